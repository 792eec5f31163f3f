/*
 * Queues advertisement events and hands them to listeners later. The Post methods only append;
 * DeliverEvents takes the queue and tells the registered listeners, in order. Each listener comes
 * with a shared anchor whose alive flag decides whether it may still be called, so a dead
 * listener's pointer is not followed. The null service answers through the same queue.
 */
#include "platform/ads/AdService.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace platform {

const char* AdResultName(AdResult r) {
  switch (r) {
    case AdResult::Failed:
      return "failed";
    case AdResult::Skipped:
      return "skipped";
    case AdResult::Finished:
      return "finished";
  }
  return "?";
}

AdService* AdService::Find(const Engine& engine) {
  for (const auto& s : engine.services())
    if (auto* ads = dynamic_cast<AdService*>(s.get())) return ads;
  return nullptr;
}

void AdService::AddListener(AdListener& listener, std::shared_ptr<Anchor> lifetime) {
  // Adding a listener again replaces its entry: it is told once per event, moves to the end and
  // uses the new anchor.
  RemoveListener(listener);
  listeners_.push_back({&listener, std::move(lifetime)});
}

void AdService::RemoveListener(AdListener& listener) {
  std::erase_if(listeners_, [&](const Registered& r) { return r.listener == &listener; });
}

size_t AdService::listenerCount() const {
  // Dead entries stay in the list until the next delivery, so only live ones are counted.
  return std::count_if(listeners_.begin(), listeners_.end(),
                       [](const Registered& r) { return r.lifetime && r.lifetime->alive; });
}

void AdService::PostReady(const std::string& placement) {
  events_.push_back({Event::Ready, placement});
}
void AdService::PostError(const std::string& message) {
  events_.push_back({Event::Error, message});
}
void AdService::PostShowStarted(const std::string& placement) {
  events_.push_back({Event::Started, placement});
}
void AdService::PostShowFinished(const std::string& placement, AdResult result) {
  events_.push_back({Event::Finished, placement, result});
}

// A listener may add or remove listeners, or cause new events, while being told: those wait for the
// next delivery.
void AdService::DeliverEvents() {
  // Pruning comes before the empty check, so dead entries go even when there is nothing to
  // deliver.
  std::erase_if(listeners_, [](const Registered& r) { return !r.lifetime || !r.lifetime->alive; });
  if (events_.empty()) return;
  std::vector<Event> events;
  // Emptying the queue first lets a listener post events without disturbing this loop.
  events.swap(events_);
  for (const Event& e : events) {
    // Copied afresh for each event: a listener added during one event misses it but hears the next
    // one of the same batch.
    auto listeners = listeners_;
    for (const Registered& r : listeners) {
      if (!r.lifetime || !r.lifetime->alive) continue;
      // Removed by an earlier listener of this delivery: no longer told.
      if (std::none_of(listeners_.begin(), listeners_.end(),
                       [&](const Registered& x) { return x.listener == r.listener; }))
        continue;
      switch (e.kind) {
        case Event::Ready:
          r.listener->OnAdReady(e.text);
          break;
        case Event::Error:
          r.listener->OnAdError(e.text);
          break;
        case Event::Started:
          r.listener->OnAdShowStarted(e.text);
          break;
        case Event::Finished:
          r.listener->OnAdShowFinished(e.text, e.result);
          break;
      }
    }
  }
}

void NullAdService::Initialize(const std::string&, bool) {
  if (!initialized_) Log::Message("Advertisements are off");
  initialized_ = true;
}

void NullAdService::Show(const std::string& placement) {
  PostError("advertisements are off");
  // A caller waiting for the show to end still gets its answer, at the next delivery and not
  // inside this call.
  PostShowFinished(placement, AdResult::Failed);
}

void NullAdService::Dump(json& out) const {
  out["ads"] = {{"service", "off"}, {"initialized", initialized_}};
}

}  // namespace platform

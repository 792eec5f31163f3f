/*
 * Keeps raw controller pointers in one flat list that Animate walks once a frame, and a cache of
 * parsed definitions keyed by path. A listed controller's serviceSlot is its index in that list,
 * so Remove finds it without a search. During the pass a removal only leaves a null hole, and the
 * list is closed up afterwards.
 */
#include "platform/animation/AnimationService.h"

#include <algorithm>

#include "platform/animation/AnimationController.h"
#include "platform/scene/SceneObject.h"

namespace platform {

std::shared_ptr<const AnimationDefinition> AnimationService::Load(const std::string& path,
                                                                  std::vector<std::string>& errors) {
  auto it = cache_.find(path);
  // The result is cached even when loading fails, and its errors are copied out on each call, so a
  // second controller naming a broken file gets the same messages as the first.
  if (it == cache_.end()) {
    Cached c;
    c.def = AnimationDefinition::LoadFile(engine_.contentDir(), path, c.errors);
    it = cache_.emplace(path, std::move(c)).first;
  }
  errors.insert(errors.end(), it->second.errors.begin(), it->second.errors.end());
  return it->second.def;
}

void AnimationService::Add(AnimationController& c) {
  if (c.serviceSlot != static_cast<size_t>(-1)) return;
  c.serviceSlot = controllers_.size();
  controllers_.push_back(&c);
}

void AnimationService::Remove(AnimationController& c) {
  size_t slot = c.serviceSlot;
  if (slot == static_cast<size_t>(-1) || slot >= controllers_.size() || controllers_[slot] != &c) return;
  c.serviceSlot = static_cast<size_t>(-1);
  if (animating_) {
    // An event or hook may disable controllers while the pass walks the list.
    controllers_[slot] = nullptr;
    holes_ = true;
    return;
  }
  controllers_[slot] = controllers_.back();
  controllers_[slot]->serviceSlot = slot;
  controllers_.pop_back();
}

size_t AnimationService::ControllerCount() const {
  return static_cast<size_t>(
      std::count_if(controllers_.begin(), controllers_.end(), [](auto* c) { return c; }));
}

void AnimationService::Animate(float dt) {
  animating_ = true;
  // Controllers added during the pass (an event cloning a template) start next frame.
  const size_t n = controllers_.size();
  // Walks by index, not iterator: Advance may lead to Add, whose push_back can move the vector's
  // storage.
  for (size_t i = 0; i < n; ++i)
    if (AnimationController* c = controllers_[i]) c->Advance(dt);
  animating_ = false;
  if (holes_) {
    holes_ = false;
    controllers_.erase(std::remove(controllers_.begin(), controllers_.end(), nullptr), controllers_.end());
    // Closing the holes shifts later entries down, so slots are renumbered: [A, null, C] becomes
    // [A, C] and C's slot goes from 2 to 1.
    for (size_t i = 0; i < controllers_.size(); ++i) controllers_[i]->serviceSlot = i;
  }
}

void AnimationService::Dump(json& out) const {
  json list = json::array();
  for (const AnimationController* c : controllers_) {
    if (!c || !c->definition()) continue;
    json states = json::array();
    for (int l = 0; l < c->LayerCount(); ++l)
      states.push_back(
          {{"state", c->CurrentState(l)}, {"time", c->StateTime(l)}, {"weight", c->GetLayerWeight(l)}});
    list.push_back({{"object", c->object().Path()},
                    {"controller", c->definition()->file},
                    {"speed", c->GetPlaybackSpeed()},
                    {"layers", states}});
  }
  out["animation"] = list;
}

}  // namespace platform

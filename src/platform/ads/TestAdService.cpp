/*
 * Simulates an ad network inside the engine: a slot for each configured placement counts down to
 * ready, and Show or ShowBanner clones an overlay template when the request passes its checks.
 * BeginFrame drives it all: it advances the slot timers, then the running video, and delivers the
 * queued listener events last. A full-screen show is one show_ record plus handles into its
 * overlay; Show fills them, UpdateVideo redraws from them, and EndShow tears them down from a
 * button click or when the overlay has vanished. The banner lives beside this with its own handle
 * and does not interrupt the game. Initialize has to come first, since requests are refused and
 * slots stay idle until then.
 */
#include "platform/ads/TestAdService.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"

namespace platform {

TestAdService::TestAdService(Engine& engine, Config config) : engine_(engine), config_(std::move(config)) {
  for (const Placement& p : config_.placements) slots_.push_back({p, config_.readyDelay, false});
}

TestAdService::Slot* TestAdService::FindSlot(const std::string& name) {
  for (Slot& s : slots_)
    if (s.placement.name == name) return &s;
  return nullptr;
}
const TestAdService::Slot* TestAdService::FindSlot(const std::string& name) const {
  return const_cast<TestAdService*>(this)->FindSlot(name);
}

// Calls made while initialised are counted but change nothing, so the first game id and test mode
// stay. After Forget, a call takes effect again and restarts the loading delay of each slot.
void TestAdService::Initialize(const std::string& gameId, bool testMode) {
  ++initializeCount_;
  if (initialized_) return;
  initialized_ = true;
  gameId_ = gameId;
  testMode_ = testMode;
  for (Slot& s : slots_) s.loading = config_.readyDelay;
  Log::Message("Test advertisements initialised for game \"{}\"", gameId);
}

// A running show and a banner on screen are left alone. The slots stop loading until Initialize is
// called again, because BeginFrame skips them meanwhile.
void TestAdService::Forget() {
  initialized_ = false;
  for (Slot& s : slots_) s.ready = false;
}

bool TestAdService::IsReady(const std::string& placement) const {
  const Slot* s = FindSlot(placement);
  return initialized_ && s && s->ready;
}

// Uses the unscaled delta because a show sets the time scale to 0, which would otherwise freeze
// its own countdown. Events posted by the steps above the final DeliverEvents go out in this same
// frame.
void TestAdService::BeginFrame() {
  const float dt = engine_.time().unscaledDeltaTime;
  if (initialized_)
    for (Slot& s : slots_) {
      // A placement reloads once its show is over.
      if (s.ready || (show_.active && show_.placement == s.placement.name)) continue;
      // With a delay of 1.5 s and frames of 0.5 s, the slot turns ready on the third frame.
      s.loading -= dt;
      if (s.loading <= 0) {
        s.ready = true;
        PostReady(s.placement.name);
      }
    }
  if (show_.active) {
    if (!video_) {
      // Its overlay went (the whole scene was cleared): the show cannot finish.
      EndShow(AdResult::Failed);
    } else {
      // Written again each frame, so a time scale that game code sets during the show does not
      // last. The value restored at the end is the one saved by Show.
      engine_.time().timeScale = 0;
      UpdateVideo(dt);
    }
  }
  DeliverEvents();
}

SceneObject* TestAdService::Overlay(const std::string& templatePath) {
  SceneObject* o = engine_.scene().CloneTemplate(templatePath, Vec3());
  if (o) engine_.scene().KeepAcrossLoads(*o);
  return o;
}

void TestAdService::Show(const std::string& placement) {
  // A refusal posts both an error and a failed finish, so a listener waiting for the end of its
  // show still hears one.
  auto fail = [&](const std::string& why) {
    Log::Warning("Test advertisement \"{}\" not shown: {}", placement, why);
    PostError(why);
    PostShowFinished(placement, AdResult::Failed);
  };
  Slot* slot = FindSlot(placement);
  if (!initialized_) return fail("the service is not initialised");
  if (!slot || slot->placement.kind == Kind::Banner) return fail("no video placement of that name");
  if (show_.active) return fail("another advertisement is showing");
  if (!slot->ready) return fail("not ready yet");
  // The loaded advertisement is spent here, before the last two checks. A show that fails on
  // either of them therefore also has to wait for a reload.
  slot->ready = false;
  slot->loading = config_.readyDelay;
  if (config_.failShows) return fail("no advertisement to show");
  SceneObject* overlay = Overlay(config_.videoTemplate);
  if (!overlay) return fail("its overlay template cannot be loaded");

  // The current time scale must be saved before Interrupt(true) sets it to 0, or the game would
  // stay stopped after the show.
  show_ = {true, placement, slot->placement.kind, 0, engine_.time().timeScale};
  Interrupt(true);
  video_ = overlay->handle();
  countdown_ = {};
  progress_ = {};
  // The countdown, progress bar, mover and hints are optional parts of the template; UpdateVideo
  // skips those whose handle is empty.
  if (SceneObject* c = overlay->FindPath("Window/Countdown"))
    if (auto* t = c->GetComponentInChildren<TextLabel>(true)) countdown_ = t->handle<TextLabel>();
  if (SceneObject* p = overlay->FindPath("Window/Progress/Fill"))
    if (auto* i = p->GetComponent<Image>()) progress_ = i->handle<Image>();
  auto bind = [&](const char* path, AdResult result) -> Handle<SceneObject> {
    SceneObject* b = overlay->FindPath(path);
    Button* button = b ? b->GetComponent<Button>() : nullptr;
    if (!button) {
      Log::Error("Test advertisement overlay has no button at \"{}\"", path);
      return {};
    }
    button->onClick.AddListener([this, result] { EndShow(result); });
    return b->handle();
  };
  skip_ = bind("Window/Skip Button", AdResult::Skipped);
  close_ = bind("Window/Close Button", AdResult::Finished);
  mover_ = {};
  if (SceneObject* m = overlay->FindPath("Window/Picture/Mover")) mover_ = m->handle();
  const bool rewarded = show_.kind == Kind::Rewarded;
  if (SceneObject* h = overlay->FindPath("Window/Rewarded Hint")) h->SetActive(rewarded);
  if (SceneObject* h = overlay->FindPath("Window/Video Hint")) h->SetActive(!rewarded);
  Log::Message("Test advertisement \"{}\" showing", placement);
  PostShowStarted(placement);
  // Puts the overlay in its opening state without waiting for a frame: full countdown, empty
  // progress bar, close button hidden.
  UpdateVideo(0);
}

// As a phone does when an advertisement takes the screen: the game's time, keys and sound stop.
void TestAdService::Interrupt(bool on) {
  engine_.time().timeScale = on ? 0 : show_.savedTimeScale;
  if (Input* input = engine_.Service<Input>()) input->HoldBack(on);
  if (AudioSystem* audio = engine_.Service<AudioSystem>()) audio->SetMuted(on);
}

// With a length of 5 s and 1.2 s elapsed, 3.8 s are left: the label reads "4" and the bar is
// filled to 0.24. Skip and close never show together, as one needs time left and the other none. A
// length of zero or less counts as already over.
void TestAdService::UpdateVideo(float dt) {
  show_.elapsed += dt;
  const float length = std::max(config_.videoLength, 0.0f);
  const float left = length - show_.elapsed;
  if (countdown_) countdown_->SetText(left > 0 ? std::to_string(static_cast<int>(std::ceil(left))) : "");
  if (progress_) progress_->SetFill(length > 0 ? show_.elapsed / length : 1);
  const bool skippable = show_.kind == Kind::Rewarded || show_.elapsed >= config_.skippableAfter;
  if (skip_) skip_->SetActive(left > 0 && skippable);
  if (close_) close_->SetActive(left <= 0);
  // The "video": a ball bouncing across the picture.
  if (mover_) {
    const float t = show_.elapsed;
    // Swings x between -260 and 260; the absolute sine keeps y between -60 and 90, which gives the
    // bounce.
    mover_->SetLocalPosition(Vec2(260 * std::sin(t * 1.7f), -60 + 150 * std::fabs(std::sin(t * 3.4f))));
  }
}

// Clearing active first makes a second call, such as another button click, do nothing. The
// placement name is kept for the log and the event, and its slot starts loading again from the
// next BeginFrame.
void TestAdService::EndShow(AdResult result) {
  if (!show_.active) return;
  show_.active = false;
  if (SceneObject* v = video_.get(); v && v->scene()) v->scene()->Destroy(*v);
  video_ = {};
  Interrupt(false);
  Log::Message("Test advertisement \"{}\" {}", show_.placement, AdResultName(result));
  PostShowFinished(show_.placement, result);
}

void TestAdService::SetBannerPosition(BannerPosition position) {
  bannerPosition_ = position;
  PlaceBanner();
}

void TestAdService::ShowBanner(const std::string& placement) {
  Slot* slot = FindSlot(placement);
  if (!initialized_ || !slot || slot->placement.kind != Kind::Banner || !slot->ready) {
    Log::Warning("Test banner \"{}\" not shown: {}", placement,
                 !initialized_ ? "the service is not initialised"
                 : !slot       ? "no banner placement of that name"
                               : "not ready yet");
    PostError("banner \"" + placement + "\" cannot be shown");
    return;
  }
  bannerPlacement_ = placement;
  // A banner already up is reused; a different placement changes the recorded name, not the
  // overlay. Unlike Show, this leaves the slot ready.
  if (!banner_) {
    SceneObject* overlay = Overlay(config_.bannerTemplate);
    if (!overlay) return;
    banner_ = overlay->handle();
  }
  PlaceBanner();
  Log::Message("Test banner \"{}\" shown", placement);
}

// Also called while the engine closes and its scene is going: the banner's own scene is asked.
void TestAdService::HideBanner() {
  if (SceneObject* b = banner_.get(); b && b->scene()) b->scene()->Destroy(*b);
  banner_ = {};
  bannerPlacement_.clear();
}

// Does nothing while no banner is up; the stored position is applied when ShowBanner calls this.
void TestAdService::PlaceBanner() {
  SceneObject* strip = banner_ ? banner_->FindChild("Banner") : nullptr;
  WidgetRect* rect = strip ? strip->GetComponent<WidgetRect>() : nullptr;
  if (!rect) return;
  Vec2 anchor{0.5f, 0};
  switch (bannerPosition_) {
    case BannerPosition::BottomCenter:
      anchor = {0.5f, 0};
      break;
    case BannerPosition::TopCenter:
      anchor = {0.5f, 1};
      break;
    case BannerPosition::BottomLeft:
      anchor = {0, 0};
      break;
    case BannerPosition::BottomRight:
      anchor = {1, 0};
      break;
    case BannerPosition::TopLeft:
      anchor = {0, 1};
      break;
    case BannerPosition::TopRight:
      anchor = {1, 1};
      break;
  }
  // Anchors and pivot share one point, so the strip's own corner or edge centre lies on the same
  // point of its parent. TopRight gives {1, 1}, and the zero offset below keeps it flush there.
  rect->anchorMin = rect->anchorMax = rect->pivot = anchor;
  strip->SetLocalPosition(Vec2(0, 0));
}

void TestAdService::Dump(json& out) const {
  json ready = json::array();
  for (const Slot& s : slots_)
    if (s.ready) ready.push_back(s.placement.name);
  out["ads"] = {{"service", "test"},
                {"initialized", initialized_},
                {"gameId", gameId_},
                {"testMode", testMode_},
                {"ready", ready},
                {"showing", show_.active ? json(show_.placement) : json()},
                {"banner", banner_ ? json(bannerPlacement_) : json()}};
}

}  // namespace platform

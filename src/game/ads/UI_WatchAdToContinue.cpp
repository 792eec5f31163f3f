/*
 * Ties the continue button to the rewarded video. OnFirstFrame either hides the object or wires
 * the click, OnLateTick keeps the button's look in step with the service, and Clicked hands
 * ContinueReward to the run's RewardedAd, which calls it after a finished video.
 */
#include "game/ads/UI_WatchAdToContinue.h"

#include "game/ads/AdSettings.h"
#include "game/ads/RewardedAd.h"
#include "game/audio/AudioManager.h"
#include "game/core/GameManager.h"
#include "game/core/LevelContext.h"
#include "game/core/UIManager.h"
#include "game/player/PlayerController.h"
#include "platform/ads/AdService.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/scene/Scene.h"
#include "platform/serialization/ComponentRegistry.h"
#include "platform/ui/Button.h"

namespace game {

REGISTER_COMPONENT(UI_WatchAdToContinue, "UI_WatchAdToContinue") {}

void UI_WatchAdToContinue::OnFirstFrame() {
  auto* b = object().GetComponent<platform::Button>();
  if (!b) {
    platform::Log::Warning("UI_WatchAdToContinue on \"{}\" has no button", object().Path());
    return;
  }
  platform::AdService* ads = Ads(*this);
  if (!ads || !ads->offersAds()) {
    object().SetActive(false);  // nothing to offer: the panel keeps only its other ways out
    return;
  }
  if (!Level(*this).HasRewardedAd()) {
    platform::Log::Warning(
        "UI_WatchAdToContinue: no RewardedAd has started in this run (the scene lacks "
        "templates/ads/RewardedAd.json); the video is not offered");
    object().SetActive(false);
    return;
  }
  // Set only once every check has passed; on the early returns it stays empty, and OnLateTick then
  // does nothing.
  button = b->handle<platform::Button>();
  auto self = handle<UI_WatchAdToContinue>();
  b->onClick.AddListener([self] {
    if (self) self->Clicked();
  });
}

// Late, so that the look follows readiness in the frame it changes.
void UI_WatchAdToContinue::OnLateTick() {
  if (!button) return;
  platform::AdService* ads = Ads(*this);
  // A video already on screen also counts as not ready, so a second request cannot start from here
  // meanwhile.
  const bool ready = ads && ads->IsReady(RewardedAd::kPlacement) && !ads->showing();
  if (button->interactable != ready) button->SetInteractable(ready);
}

void UI_WatchAdToContinue::Clicked() {
  if (AudioManager* audio = Level(*this).audio()) audio->Play("button");
  RewardedAd* ad = Level(*this).rewardedAd();
  if (!ad) return;
  // Captures the engine rather than this component, so the reward still runs if the panel is
  // destroyed while the video plays.
  ad->ShowRewardedAd([e = &engine()] { ContinueReward(*e); });
}

// Looks everything up when it runs: the video may end frames after the click.
void UI_WatchAdToContinue::ContinueReward(platform::Engine& engine) {
  // Each part is optional: a scene without a meter, player or death panel skips that step and
  // still gets the others.
  if (GameManager* meter = engine.Get<LevelContext>().meter()) meter->SetHealth(kContinueHearts);
  if (auto* player = engine.scene().FindComponent<PlayerController>()) player->Respawn();
  if (auto* holder = engine.scene().FindComponent<PlayerNoHeart>()) holder->DeathPanelState(false);
}

}  // namespace game

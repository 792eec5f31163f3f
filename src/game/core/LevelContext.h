#pragma once

#include <string>
#include <vector>

#include "platform/core/EngineService.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace platform {
class Engine;
}

namespace game {

class GameManager;
class UIManager;
class GameAssets;
class AudioManager;
class CarrierManager;
class RewardedAd;

// The pieces of the loaded land that many components work with: its meter (GameManager), its HUD
// (UIManager), its effect assets, its one pair of hands (CarrierManager), and the sound and rewarded
// video managers that live for the whole run. One per engine. Each piece joins as it is created and
// leaves as it is removed; a scene with a meter is a level, and a level that lacks its HUD, assets or
// hands is refused at load, naming the scene and the piece. The sound manager may be missing (the
// scene is then silent, with a warning); a component asking for any other missing piece logs an error.
class LevelContext : public platform::EngineService {
 public:
  explicit LevelContext(platform::Engine& engine) : engine_(engine) {}
  const char* Name() const override { return "LevelContext"; }
  void CheckScene(const std::string& label, const std::vector<std::string>& componentTypes,
                  std::vector<std::string>& errors) const override;

  // The piece, or null (logged once per scene as an error: a component needed what the scene lacks).
  GameManager* meter() const { return Need(meter_, "GameManager"); }
  UIManager* hud() const { return Need(hud_, "UIManager"); }
  GameAssets* assets() const { return Need(assets_, "GameAssets"); }
  AudioManager* audio() const { return Need(audio_, "AudioManager"); }
  CarrierManager* carrier() const { return Need(carrier_, "CarrierManager"); }
  RewardedAd* rewardedAd() const { return Need(rewardedAd_, "RewardedAd"); }
  // Whether the piece is there, for code that works without it (asked without an error).
  bool HasMeter() const { return static_cast<bool>(meter_); }
  bool HasHud() const { return static_cast<bool>(hud_); }
  bool HasAudio() const { return static_cast<bool>(audio_); }
  bool HasAssets() const { return static_cast<bool>(assets_); }
  bool HasCarrier() const { return static_cast<bool>(carrier_); }
  bool HasRewardedAd() const { return static_cast<bool>(rewardedAd_); }

  // Joining: false when a live piece of the kind is already there (a second one in a scene is an
  // error; a kept manager's copy from a later scene removes itself).
  bool Join(platform::Handle<GameManager> h) { return JoinSlot(meter_, std::move(h), "GameManager", true); }
  bool Join(platform::Handle<UIManager> h) { return JoinSlot(hud_, std::move(h), "UIManager", true); }
  bool Join(platform::Handle<GameAssets> h) { return JoinSlot(assets_, std::move(h), "GameAssets", true); }
  bool Join(platform::Handle<AudioManager> h) {
    return JoinSlot(audio_, std::move(h), "AudioManager", false);
  }
  bool Join(platform::Handle<CarrierManager> h) {
    return JoinSlot(carrier_, std::move(h), "CarrierManager", true);
  }
  bool Join(platform::Handle<RewardedAd> h) {
    return JoinSlot(rewardedAd_, std::move(h), "RewardedAd", false);
  }

 private:
  template <class T>
  T* Need(const platform::Handle<T>& slot, const char* type) const {
    if (T* p = slot.get()) return p;
    Missing(type);
    return nullptr;
  }
  template <class T>
  bool JoinSlot(platform::Handle<T>& slot, platform::Handle<T> piece, const char* type, bool onePerScene) {
    if (slot && slot.raw() != piece.raw()) {
      if (onePerScene) Second(type);
      return false;
    }
    slot = std::move(piece);
    return true;
  }
  void Missing(const char* type) const;
  void Second(const char* type) const;

  platform::Engine& engine_;
  platform::Handle<GameManager> meter_;
  platform::Handle<UIManager> hud_;
  platform::Handle<GameAssets> assets_;
  platform::Handle<AudioManager> audio_;
  platform::Handle<CarrierManager> carrier_;
  platform::Handle<RewardedAd> rewardedAd_;
  mutable std::vector<std::string> reported_;  // the pieces already reported missing in this scene
  mutable size_t reportedAtLoad_ = 0;
};

// The level context of the component's engine, or of an engine.
LevelContext& Level(const platform::Component& c);
LevelContext& Level(platform::Engine& engine);

}  // namespace game

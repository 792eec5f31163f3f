#pragma once

#include <memory>

#include "game/player/Carriable.h"
#include "game/player/IKillable.h"
#include "platform/scene/Handle.h"
#include "platform/scene/SceneObject.h"

namespace platform {
class PostProcessingVolume;
class Sprite;
}  // namespace platform

namespace game {

class FuncTimer;

// Throwable props. Each acts only on the first contact of a throw stronger than its threshold; a
// weaker throw just lands. Breaking a prop never moves the good/evil meter.

// Explodes when thrown harder than 0.5 (or when content calls OnDeath): every killable within `range`
// dies, the camera shakes and the screen flashes through the "Bomb Post Processing" volume.
class Bomb : public Carriable {
 public:
  static constexpr float kThreshold = 0.5f;
  static constexpr float kShakeFade = 0.3f;
  static constexpr float kRemoveDelay = 0.2f;  // seconds the bomb's object stays after it vanished
  static constexpr float kFlashRise = 15;      // weight per second while the flash rises
  static constexpr float kFlashFall = 1;       // weight per second while it fades

  // Set in content.
  float range = 3;
  float shake = 6;

  void OnFirstFrame() override;
  void OnContactBegin(const platform::Contact& contact) override;
  // Explodes without a throw and without the sound (bound in content).
  void OnDeath();
  // Leaves the carrier's list, puffs smoke and vanishes at once; its object goes a moment later.
  void OnDeathWithoutEffect();

  // The flash outlives the bomb: its loop and the state it drives are shared with the loop, not kept
  // in the component.
  struct Flash {
    platform::Handle<platform::PostProcessingVolume> volume;
    std::weak_ptr<FuncTimer> timer;
    bool isPostEffect = false;
    bool postEffectDown = false;
  };
  const std::shared_ptr<Flash>& flash() const { return flash_; }

 private:
  void Explode(bool withSound);
  static void PostUpdate(Flash& flash, float dt);

  platform::Handle<platform::Sprite> spriteRenderer_;
  std::shared_ptr<Flash> flash_ = std::make_shared<Flash>();
  bool exploded_ = false;
};

// A wooden crate: thrown harder than 0.9 it kills what it hits (never the hero) and breaks.
class Crate : public Carriable, public IKillable {
 public:
  static constexpr float kThreshold = 0.9f;
  void OnDeath() override;
  void OnContactBegin(const platform::Contact& contact) override;
};

// Furniture: breaks like a crate.
class Furniture : public Carriable, public IKillable {
 public:
  static constexpr float kThreshold = 0.9f;
  void OnDeath() override;
  void OnContactBegin(const platform::Contact& contact) override;
};

// A rock: thrown harder than 0.6 it kills what it hits (never the hero) and stays whole.
class Rock : public Carriable {
 public:
  static constexpr float kThreshold = 0.6f;
  void OnContactBegin(const platform::Contact& contact) override;
};

// A spear: thrown harder than 0.4 it kills every killable within 1.5 of its point, the hero included.
class Spear : public Carriable {
 public:
  static constexpr float kThreshold = 0.4f;
  static constexpr float kReach = 1.5f;

  platform::Handle<platform::SceneObject> spearHead;  // set in content

  void OnContactBegin(const platform::Contact& contact) override;
};

// An obstacle only a bomb can break: it breaks when a bomb touches it, thrown or not; blows of any
// other kind, a blast from afar included, leave it whole.
class HeavyObject : public platform::Component, public IKillable {
 public:
  void OnDeath() override;
  void OnContactBegin(const platform::Contact& contact) override;
  bool bigBomb() const { return bigBomb_; }

 private:
  bool bigBomb_ = false;
};

}  // namespace game

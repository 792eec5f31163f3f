#pragma once

#include "game/player/IKillable.h"
#include "platform/scene/Component.h"
#include "platform/scene/Event.h"
#include "platform/scene/Handle.h"
#include "platform/scene/Routine.h"
#include "platform/scene/SceneObject.h"
#include "platform/serialization/ComponentRegistry.h"

namespace platform {
class AnimationController;
}  // namespace platform

namespace game {

class Health;

// The final boss: a timer-driven thrower. It rests, then for ten seconds throws pairs of projectiles
// or calls up zombies, then rests again; it is held still while `isStopped` is set (the level script
// clears it when the fight begins). Touching it kills the player in every state.
class SmileyMan : public platform::Component, public IKillable {
 public:
  enum class State { Waiting = 0, Throwing = 1, Spawning = 2 };

  static constexpr float kRestTime = 3;            // seconds between attacks
  static constexpr float kAttackTime = 10;         // seconds of one throwing or spawning phase
  static constexpr float kThrowInterval = 2;       // seconds between two pairs of projectiles
  static constexpr float kSpawnInterval = 3;       // seconds between two zombies
  static constexpr float kProjectileSpeed = 3;     // units per second
  static constexpr float kProjectileLifetime = 5;  // seconds
  static constexpr float kDamagePerBlow = 3;

  SmileyMan();

  // Set in content.
  State bossState = State::Waiting;
  platform::Handle<platform::SceneObject> projectileSpawnPoint, projectileSpawnPoint2, zombieSpawnPoint;
  platform::TemplateRef zombie;
  platform::TemplateRef projectile;

  // Held inactive while set; set on the first frame, cleared by the level script to start the fight.
  bool isStopped = true;

  // Raised once, when the boss's hit points run out.
  platform::Event<> OnDead;

  void OnDeath() override;
  void OnFirstFrame() override;
  void OnFrameTick() override;
  void OnContactBegin(const platform::Contact& contact) override;

  // Read-outs for tests and the dump.
  State state() const { return bossState; }
  float stateTimer() const { return stateTimer_; }

 private:
  void OnReallyDead();
  void EndRoutines();
  platform::Routine ShotProjectile();
  platform::Routine SpawnZombie();
  void Throw(const platform::Handle<platform::SceneObject>& from);

  platform::Handle<Health> health_;
  platform::Handle<platform::AnimationController> animator_;
  float stateTimer_ = kRestTime;
  bool isThrow_ = false;
  bool isSpawn_ = false;
  bool isFirstTime_ = false;
};

}  // namespace game

template <>
struct platform::EnumNames<game::SmileyMan::State> {
  static std::vector<std::string> Names() { return {"Waiting", "Throwing", "Spawning"}; }
};

/*
 * Adds a hero, a checkpoint, two carriable objects and the bomb flash volume to the creature
 * world, with shortcuts for spawning, throwing and reading results. The fixed objects are handed
 * over through Extra while the base class builds the scene; further ones are spawned into the
 * running level. The shortcuts look things up anew on each call and follow the result unchecked,
 * so they need a loaded level with the hero still in it.
 */
#pragma once

#include "game/core/LevelContext.h"

#include <string>
#include <vector>

#include "game/core/GameManager.h"
#include "game/creatures/CreatureTestWorld.h"
#include "game/player/Carriable.h"
#include "game/player/CarrierManager.h"
#include "game/player/IKillable.h"
#include "game/player/PlayerController.h"
#include "platform/audio/AudioSystem.h"
#include "platform/render/CameraShake.h"

namespace creaturetest {

using game::Carriable;
using game::CarrierManager;
using game::CarrierState;
using game::GameManager;
using game::IKillable;
using game::PlayerController;
using platform::SceneObject;

// The real hero on the floor far to the left, a checkpoint, a pet and a bomb registered with the
// carrier, and the level's bomb flash volume.
struct Morality : CreatureWorld {
  // These stand between x = -17 and x = -8 on a floor that starts at x = -20, which keeps the
  // ground around x = 0 free for the tests.
  nlohmann::json Extra() override {
    return {
        {{"template", "templates/props/BombPostProcessing.json"}},
        {{"name", "Registered Bomb"}, {"template", "templates/props/Bomb.json"}, {"position", {-17, 0}}},
        {{"template", "templates/Checkpoint.json"}, {"position", {-10, 0}}},
        {{"name", "Player"}, {"template", "templates/Player.json"}, {"position", {-8, 0.01}}},
        {{"name", "Registered Pet"}, {"template", "templates/creatures/Pet.json"}, {"position", {-15, 0}}}};
  }
  SceneObject& Player() { return *scene().FindWithTag("Player"); }
  PlayerController& Hero() { return *Player().GetComponent<PlayerController>(); }
  GameManager& Gm() { return *game::Level(run.engine).meter(); }
  // Takes the short form: "creatures/Enemy" loads "templates/creatures/Enemy.json".
  SceneObject& Spawn(const std::string& templ, Vec2 at) {
    SceneObject* o = scene().CloneTemplate("templates/" + templ + ".json", Vec3(at, 0));
    EXPECT_NE(o, nullptr) << templ;
    return *o;
  }
  static IKillable* KillableOf(SceneObject& o) { return o.GetComponentInChildren<IKillable>(); }
  static SceneObject& BodyObjectOf(SceneObject& root) {
    // IKillable does not lead to the scene object by itself, so the cast goes across to the
    // component that implements it. The root must hold a killable, or there is nothing to cast.
    auto* c = dynamic_cast<platform::Component*>(KillableOf(root));
    return c->object();
  }
  // The list grows over the engine's run, so callers compare its size with an earlier one or look
  // at the last entry.
  std::vector<std::string> Sounds() {
    std::vector<std::string> out;
    for (const auto& p : run.engine.Get<platform::AudioSystem>().played()) out.push_back(p.name);
    return out;
  }
  int Count(const std::string& name) {
    int n = 0;
    for (const auto& r : scene().roots())
      if (r->name() == name && !r->IsDestroyed()) ++n;
    return n;
  }
  int Shakes() { return run.engine.Get<platform::CameraShake>().activeShakes(); }
  // A throw of `multiplier` the way the hero faces (right), as the carrier makes it.
  void Throw(Carriable& c, float multiplier) {
    // Set by hand because the creature is thrown without having been picked up first.
    game::Level(run.engine).carrier()->carrierState = CarrierState::Throwing;
    c.Throw(multiplier);
  }
};

}  // namespace creaturetest

#pragma once

#include <gtest/gtest.h>

#include "game/core/LevelContext.h"

#include <cmath>
#include <string>

#include "game/player/Carriable.h"
#include "game/player/CarrierManager.h"
#include "game/player/PlayerController.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/prefs/Preferences.h"
#include "platform/scene/Scene.h"
#include "support/TestEngine.h"

namespace playertest {

using json = nlohmann::json;

using testsupport::kDt;

// A plain carriable for tests: the base rules only, and a count of the contacts it handled.
class TestProp : public game::Carriable {
 public:
  int contacts = 0;
  void OnContactBegin(const platform::Contact& c) override {
    ++contacts;
    Carriable::OnContactBegin(c);
  }
  using Carriable::RemoveFromList;
};

// A box the size of a crate, standing on the floor at `x` (or higher with `y`).
inline json PropAt(const std::string& name, float x, float y = 0.4f) {
  return {{"name", name},
          {"position", {x, y}},
          {"components",
           {{{"type", "Body"}, {"fields", {{"mass", 1}}}},
            {{"type", "BoxCollider"}, {"fields", {{"size", {0.8, 0.8}}}}},
            {{"type", "TestProp"}}}}};
}

// A level scene made of the shipped level template, the real hero on a long floor (top at y = 0),
// a checkpoint, and whatever the test adds; played with a fresh preferences store.
class PlayerLevel : public ::testing::Test {
 protected:
  void Load(json extra = json::array(), int throwSpeed = 1) {
    t.engine.Get<platform::Preferences>().SetInt("ThrowSpeed", throwSpeed);
    input = &t.engine.Get<platform::Input>();
    json objects = {
        {{"template", "templates/AudioManager.json"}},
        {{"template", "templates/Level.json"}},
        {{"name", "Floor"},
         {"position", {0, -0.5}},
         {"components", {{{"type", "BoxCollider"}, {"fields", {{"size", {80, 1}}}}}}}},
        {{"name", "Checkpoint"}, {"template", "templates/Checkpoint.json"}, {"position", {-3, 0}}},
        {{"name", "Player"}, {"template", "templates/Player.json"}, {"position", {0, 0.01}}},
    };
    for (const auto& o : extra) objects.push_back(o);
    t.engine.scenes().AddInline("Player Test", {{"objects", objects}});
    ASSERT_TRUE(t.engine.LoadSceneNow("Player Test"));
    player = t.scene().Find("Player");
    ASSERT_NE(player, nullptr);
    pc = player->GetComponent<game::PlayerController>();
    ASSERT_NE(pc, nullptr);
    Frames(20);  // first frames, then settle on the floor
    ASSERT_NE(game::Level(t.engine).carrier(), nullptr);
    carrier = game::Level(t.engine).carrier();
  }

  void Frames(int n) { t.Frames(n, kDt); }
  void Seconds(float s) { Frames(static_cast<int>(std::lround(s / kDt))); }
  // Steps until the game clock reaches `clock` (within one frame).
  void RunUntilClock(double clock) {
    while (t.engine.time().time + kDt * 0.5 < clock) Frames(1);
  }
  double Clock() { return t.engine.time().time; }

  TestProp& Prop(const std::string& name) {
    platform::SceneObject* o = t.scene().Find(name);
    if (!o) throw std::runtime_error("no object " + name);
    return *o->GetComponent<TestProp>();
  }
  // Puts a prop at rest beside the hero before the next press.
  void Place(const std::string& name, float dx, float y = 0.4f) {
    platform::SceneObject& o = Prop(name).object();
    o.SetPosition(platform::Vec3(player->position().x + dx, y, 0));
  }

  testsupport::TestEngine t;
  platform::Input* input = nullptr;
  platform::SceneObject* player = nullptr;
  game::PlayerController* pc = nullptr;
  game::CarrierManager* carrier = nullptr;
};

}  // namespace playertest

#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/animation/AnimationController.h"
#include "platform/animation/AnimationDefinition.h"
#include "platform/core/Engine.h"
#include "platform/physics/Body.h"
#include "platform/physics/BoxCollider.h"
#include "platform/scene/Scene.h"
#include "support/TestEngine.h"

namespace creaturetest {

using platform::Vec2;
using platform::Vec3;

// One physics tick per frame, so a frame count is a tick count.
constexpr float kStep = 0.02f;

// A level with the shipped level template, the audio manager and a long floor whose top is at y = 0
// from x = -20 to x = 20.
struct CreatureWorld : testing::Test {
  testsupport::TestEngine run;

  // Objects a fixture needs in the scene file itself (carriables register on the first frame only).
  virtual nlohmann::json Extra() { return nlohmann::json::array(); }

  void SetUp() override {
    nlohmann::json objects = nlohmann::json::array();
    objects.push_back({{"template", "templates/AudioManager.json"}});
    objects.push_back({{"template", "templates/Level.json"}});
    for (const auto& o : Extra()) objects.push_back(o);
    run.engine.scenes().AddInline("Creature World",
                                  {{"settings", {{"physicsStep", kStep}}}, {"objects", objects}});
    ASSERT_TRUE(run.engine.LoadSceneNow("Creature World"));
    Floor(Vec2(0, -0.5f), Vec2(40, 1));
    run.Frames(1, kStep);
    platform::Log::ClearLines();
  }

  platform::Scene& scene() { return run.scene(); }
  void Ticks(int n) { run.Frames(n, kStep); }
  void Seconds(float s) { Ticks(static_cast<int>(s / kStep + 0.5f)); }

  platform::SceneObject& Floor(Vec2 centre, Vec2 size, const std::string& name = "Floor") {
    auto& o = scene().CreateObject(name);
    o.SetPosition(Vec3(centre, 0));
    o.AddComponent<platform::BoxCollider>().size = size;
    return o;
  }

  // A dynamic box of `size` standing with its bottom at `feet`.
  platform::SceneObject& Box(const std::string& name, Vec2 feet, Vec2 size = Vec2(0.8f, 0.8f)) {
    auto& o = scene().CreateObject(name);
    o.SetPosition(Vec3(feet, 0));
    auto& body = o.AddComponent<platform::Body>();
    body.freezeRotation = true;
    auto& c = o.AddComponent<platform::BoxCollider>();
    c.size = size;
    c.offset = Vec2(0, size.y / 2);
    return o;
  }

  // An animation controller with the given triggers and no transitions: a fired trigger stays set.
  platform::AnimationController& Triggers(platform::SceneObject& o,
                                          std::initializer_list<const char*> names) {
    nlohmann::json params = nlohmann::json::array();
    for (const char* n : names) params.push_back({{"name", n}, {"type", "trigger"}});
    nlohmann::json doc = nlohmann::json::parse(R"({
      "clips": {"Idle": {"curves": []}},
      "layers": [{"default": "Idle", "states": [{"name": "Idle", "clip": "Idle", "loop": false}], "transitions": []}]
    })");
    doc["parameters"] = params;
    std::vector<std::string> errors;
    auto def = platform::AnimationDefinition::Parse(doc, "test", errors);
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors[0]);
    auto& a = o.AddComponent<platform::AnimationController>();
    a.SetDefinition(def);
    return a;
  }
};

}  // namespace creaturetest

// The zoo of creatures and props: a silent minute, and a walk past every pen with the camera on it.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "game/player/PlayerController.h"
#include "platform/input/Input.h"
#include "platform/render/CameraShake.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Scene.h"
#include "support/TestEngine.h"

using namespace platform;

namespace {

struct Zoo : ::testing::Test {
  testsupport::TestEngine t;
  Renderer* renderer = nullptr;
  void SetUp() override {
    t.engine.Get<Input>();
    renderer = &t.engine.Get<Renderer>();
    t.engine.Get<CameraShake>();
    t.engine.scenes().LoadList(t.engine.ContentPath("scenes/build.json"));
    t.engine.scenes().LoadList(t.engine.ContentPath("scenes/extras.json"), true);
    ASSERT_TRUE(t.engine.LoadSceneNow("Zoo"));
    renderer->SetDrawing(false);
  }
  void Seconds(float s) {
    for (int i = 0; i < static_cast<int>(s * 60 + 0.5f); ++i) t.engine.RunFrame(1.0f / 60);
  }
};

TEST_F(Zoo, AMinuteOfItsLifeLogsNoWarningNorError) {
  Seconds(60);
  for (const LogLine& l : Log::Lines()) EXPECT_EQ(l.level, LogLevel::Message) << l.text;
  // The gunner kept firing at its stone the whole time, and nothing fell out of the world.
  EXPECT_NE(t.scene().Find("Gunner"), nullptr);
  EXPECT_NE(t.scene().Find("Zombie"), nullptr);
}

// Stands the hero (out of harm's way) beside each pen and checks that its creatures are on screen.
TEST_F(Zoo, EveryCreatureAndPropCanBeMet) {
  struct Stop {
    float x;
    std::vector<const char*> seen;
  };
  const std::vector<Stop> stops = {
      {0, {"Friendly", "Reverse Friendly", "Butterfly", "Pet", "Hopper", "Frog", "Grass 1", "Apple 1"}},
      {13, {"Bomb", "Crate", "Furniture", "Rock", "Enemy", "Reverse Enemy"}},
      {27, {"Spear", "Bomb Near The Block", "Heavy Object", "Gunner"}},
      {44.5f, {"Zombie", "Death Point", "Pendulum", "Grass 3"}},
  };
  const auto dir = std::filesystem::temp_directory_path() / "twofold-zoo-tour";
  std::filesystem::create_directories(dir);
  SceneObject* hero = t.scene().FindWithTag("Player");
  ASSERT_NE(hero, nullptr);
  auto* controller = hero->GetComponent<game::PlayerController>();
  SceneObject* camera = t.scene().Find("Main Camera");
  ASSERT_NE(camera, nullptr);
  int n = 0;
  for (const Stop& s : stops) {
    hero->SetPosition(Vec3(s.x, 3.5f, 0));  // drops onto the path from above
    controller->stopMoving = true;
    Seconds(2);
    const Vec2 c = camera->position().xy();
    for (const char* name : s.seen) {
      SceneObject* o = t.scene().Find(name);
      ASSERT_NE(o, nullptr) << name;
      // The picture child of the butterfly meadow wanders; its flowers are where it is.
      Vec2 p = o->position().xy();
      EXPECT_LT(std::fabs(p.x - c.x), 9.0f) << name << " at stop " << s.x;
      EXPECT_LT(std::fabs(p.y - c.y), 5.0f) << name << " at stop " << s.x;
    }
    renderer->SetDrawing(true);
    renderer->RequestScreenshot((dir / ("stop_" + std::to_string(++n) + ".png")).string());
    t.engine.RunFrame(1.0f / 60);
    renderer->SetDrawing(false);
    EXPECT_TRUE(std::filesystem::exists(dir / ("stop_" + std::to_string(n) + ".png")));
  }
}

}  // namespace

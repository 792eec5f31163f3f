// Plays the sandbox level as a person would, with the keyboard: onto the ledge, across a pit with a
// jump pressed after walking off the edge (the grace time), up the cliff with a double jump, and over
// the last pit. The same key presses are then replayed through the headless runner's input script.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "game/player/PlayerController.h"
#include "platform/input/Input.h"
#include "platform/physics/Body.h"
#include "support/TestEngine.h"

using namespace platform;
using game::PlayerController;
using testsupport::TestEngine;

namespace {

constexpr float kDt = 1.0f / 60;

struct Playthrough {
  json script = json::array();
  float graceTimeAtGapJump = -1;
  bool doubleJumped = false;
  float finalX = 0, finalY = 0;
};

Playthrough PlaySandbox() {
  TestEngine t;
  Playthrough run;
  Input& input = t.engine.Get<Input>();
  t.engine.scenes().LoadList(t.engine.ContentPath("scenes/build.json"));
  EXPECT_TRUE(t.engine.LoadSceneNow("Sandbox"));
  SceneObject* hero = t.scene().FindWithTag("Player");
  if (!hero) {
    ADD_FAILURE() << "no player in the sandbox";
    return run;
  }
  auto* pc = hero->GetComponent<PlayerController>();
  long frame = 0;
  auto key = [&](Key k, bool down) {
    input.QueueKey(k, down);
    run.script.push_back({{"t", (frame + 0.5) * kDt}, {"key", Input::KeyName(k)}, {"down", down}});
  };
  auto step = [&] {
    t.engine.RunFrame(kDt);
    ++frame;
  };
  for (int i = 0; i < 30; ++i) step();  // land on the ground
  key(Key::D, true);
  enum { ToLedge, ToGap, ToCliff, DoubleJump, ToLastPit, Done } phase = ToLedge;
  long cliffJumpFrame = 0;
  bool spaceDown = false;
  for (int i = 0; i < 60 * 12 && phase != Done; ++i) {
    const float x = hero->position().x;
    if (spaceDown) {
      key(Key::Space, false);
      spaceDown = false;
    } else if (phase == ToLedge && x > -4.3f) {
      key(Key::Space, true), spaceDown = true, phase = ToGap;
    } else if (phase == ToGap && x > 5.3f && pc->jumpTimer() < 0.2f) {
      // Already past the edge and falling: only the grace time lets this jump happen.
      run.graceTimeAtGapJump = pc->jumpTimer();
      key(Key::Space, true), spaceDown = true, phase = ToCliff;
    } else if (phase == ToCliff && x > 13.6f && pc->jumpTimer() >= 0.2f) {
      key(Key::Space, true), spaceDown = true, phase = DoubleJump, cliffJumpFrame = frame;
    } else if (phase == DoubleJump && frame - cliffJumpFrame >= 24) {
      run.doubleJumped = pc->canDoubleJump();
      key(Key::Space, true), spaceDown = true, phase = ToLastPit;
    } else if (phase == ToLastPit && x > 23.3f && pc->jumpTimer() >= 0.2f) {
      key(Key::Space, true), spaceDown = true, phase = Done;
    }
    step();
  }
  for (int i = 0; i < 120; ++i) step();  // keep walking, then stop
  key(Key::D, false);
  for (int i = 0; i < 30; ++i) step();
  run.finalX = hero->position().x;
  run.finalY = hero->position().y;
  return run;
}

TEST(SandboxRun, JumpsTheGraceTimeGapTheDoubleJumpCliffAndTheLastPit) {
  Playthrough run = PlaySandbox();
  EXPECT_GT(run.graceTimeAtGapJump, 0.0f) << "the gap jump came inside the grace time";
  EXPECT_TRUE(run.doubleJumped) << "the double jump was still allowed when pressed";
  EXPECT_GT(run.finalX, 30.0f) << "the hero ends past the last pit";
  EXPECT_GT(run.finalY, -2.2f) << "standing on the ground, not in a pit";

  // The same presses through the runner's input script give the same ending.
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("twofold-sandbox-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "input.json") << run.script.dump(1);
  const float seconds = (run.script.back()["t"].get<double>() + 0.5);
  std::string cmd = std::string("\"") + TWOFOLD_BINARY + "\" --headless --quiet --scene Sandbox --seconds " +
                    std::to_string(seconds) + " --data-dir \"" + (dir / "data").string() + "\" --input \"" +
                    (dir / "input.json").string() + "\" --dump \"" + (dir / "dump.json").string() +
                    "\" --screenshot \"" + (dir / "end.png").string() + "\"";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  std::ifstream in(dir / "dump.json");
  json dump = json::parse(in);
  float x = -100;
  for (const json& o : dump["objects"])
    if (o["tag"] == "Player") x = o["position"][0].get<float>();
  EXPECT_GT(x, 30.0f) << "replayed through the runner";
  fs::remove_all(dir);
}

}  // namespace

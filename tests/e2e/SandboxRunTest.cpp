// Plays the sandbox level as a person would, with the keyboard, and replays the same presses through
// the headless runner's input script:
//  - the jumps: onto the ledge, across a pit with a jump pressed after walking off the edge (the grace
//    time), up the cliff with a double jump, and over the last pit;
//  - carrying: a fall onto the spikes of the first pit brings the hero back at the checkpoint, where it
//    swings the sword, picks up the crate of the yard, charges and throws it right, fetches it and
//    throws it left;
//  - dying: into the spiky pits again and again until no heart is left and the death panel opens.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include "game/core/LevelContext.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "game/core/GameManager.h"
#include "game/player/Carriable.h"
#include "game/player/CarrierManager.h"
#include "game/player/PlayerController.h"
#include "platform/input/Input.h"
#include "platform/physics/Body.h"
#include "platform/scene/Scene.h"
#include "support/TestEngine.h"

using namespace platform;
using game::CarrierManager;
using game::CarrierState;
using game::GameManager;
using game::PlayerController;
using testsupport::TestEngine;
namespace fs = std::filesystem;

namespace {

using testsupport::kDt;

// The sandbox running in this process, every key press recorded as a runner script event.
struct Driver {
  TestEngine t;
  Input& input;
  SceneObject* hero = nullptr;
  PlayerController* pc = nullptr;
  json script = json::array();
  long frame = 0;

  Driver() : input(t.engine.Get<Input>()) {
    t.engine.scenes().LoadList(t.engine.ContentPath("scenes/build.json"));
    t.engine.scenes().LoadList(t.engine.ContentPath("scenes/extras.json"), true);
    EXPECT_TRUE(t.engine.LoadSceneNow("Sandbox"));
    hero = t.scene().FindWithTag("Player");
    if (hero) pc = hero->GetComponent<PlayerController>();
  }
  void Key(platform::Key k, bool down) {
    input.QueueKey(k, down);
    script.push_back({{"t", (frame + 0.5) * kDt}, {"key", Input::KeyName(k)}, {"down", down}});
  }
  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) {
      t.engine.RunFrame(kDt);
      ++frame;
    }
  }
  void Tap(platform::Key k) {
    Key(k, true);
    Step();
    Key(k, false);
    Step();
  }
  // Steps until `done` holds or `seconds` pass; false on the timeout.
  bool Until(const std::function<bool()>& done, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kDt); ++i) {
      if (done()) return true;
      Step();
    }
    return done();
  }
  float X() const { return hero->position().x; }
  int Hearts() { return game::Level(t.engine).HasMeter() ? game::Level(t.engine).meter()->Heart : -1; }
  SceneObject* Find(const std::string& name) { return t.scene().Find(name); }
  // From the start: onto the ledge and on into the spikes of the first pit; back at the checkpoint.
  void FallIntoTheFirstPit() {
    Step(30);
    Key(Key::D, true);
    Until([&] { return X() > -4.3f; }, 2);
    Tap(Key::Space);
    const int hearts = Hearts();
    EXPECT_TRUE(Until([&] { return Hearts() == hearts - 1; }, 5)) << "the first pit's spikes cost a heart";
    Key(Key::D, false);
    EXPECT_TRUE(Until([&] { return X() > 25; }, 1)) << "back at the checkpoint";
    Step(20);
  }
};

// Runs the runner on a recorded script and returns its dump (screenshots stay in `dir`).
json Replay(const json& script, const fs::path& dir, float extraSeconds, float screenshotEvery = 0) {
  fs::create_directories(dir);
  std::ofstream(dir / "input.json") << script.dump(1);
  const float seconds = script.back()["t"].get<float>() + extraSeconds;
  std::string cmd = std::string("\"") + TWOFOLD_BINARY + "\" --headless --quiet --scene Sandbox --seconds " +
                    std::to_string(seconds) + " --data-dir \"" + (dir / "data").string() + "\" --input \"" +
                    (dir / "input.json").string() + "\" --dump \"" + (dir / "dump.json").string() +
                    "\" --screenshot \"" + (dir / "end.png").string() + "\"";
  if (screenshotEvery > 0) cmd += " --screenshot-every " + std::to_string(screenshotEvery);
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  std::ifstream in(dir / "dump.json");
  return json::parse(in, nullptr, false);
}

const json* DumpedObject(const json& dump, const std::string& name) {
  for (const json& o : dump["objects"])
    if (o["name"] == name) return &o;
  return nullptr;
}
const json* DumpedFields(const json& dump, const std::string& type, const char* part = "fields") {
  for (const json& o : dump["objects"])
    for (const json& c : o["components"])
      if (c["type"] == type && c.contains(part)) return &c[part];
  return nullptr;
}

// Set TWOFOLD_KEEP_RUNS to keep a run's screenshots and dump for a look; a failed run is kept too.
void Tidy(const fs::path& dir) {
  if (!::testing::Test::HasFailure() && !std::getenv("TWOFOLD_KEEP_RUNS"))
    fs::remove_all(dir);
  else
    std::printf("runner output kept in %s\n", dir.c_str());
}

fs::path RunDir(const char* what) {
  return fs::temp_directory_path() /
         ("twofold-sandbox-" + std::string(what) + "-" + std::to_string(::getpid()));
}

TEST(SandboxRun, JumpsTheGraceTimeGapTheDoubleJumpCliffAndTheLastPit) {
  Driver d;
  ASSERT_NE(d.pc, nullptr);
  float graceTimeAtGapJump = -1;
  bool doubleJumped = false;
  d.Step(30);  // land on the ground
  const int hearts = d.Hearts();
  d.Key(Key::D, true);
  enum { ToLedge, ToGap, ToCliff, DoubleJump, ToLastPit, Done } phase = ToLedge;
  long cliffJumpFrame = 0;
  bool spaceDown = false;
  for (int i = 0; i < 60 * 12 && phase != Done; ++i) {
    const float x = d.X();
    if (spaceDown) {
      d.Key(Key::Space, false);
      spaceDown = false;
    } else if (phase == ToLedge && x > -4.3f) {
      d.Key(Key::Space, true), spaceDown = true, phase = ToGap;
    } else if (phase == ToGap && x > 5.3f && d.pc->jumpTimer() < 0.2f) {
      // Already past the edge and falling: only the grace time lets this jump happen.
      graceTimeAtGapJump = d.pc->jumpTimer();
      d.Key(Key::Space, true), spaceDown = true, phase = ToCliff;
    } else if (phase == ToCliff && x > 13.6f && d.pc->jumpTimer() >= 0.2f) {
      d.Key(Key::Space, true), spaceDown = true, phase = DoubleJump, cliffJumpFrame = d.frame;
    } else if (phase == DoubleJump && d.frame - cliffJumpFrame >= 24) {
      doubleJumped = d.pc->canDoubleJump();
      d.Key(Key::Space, true), spaceDown = true, phase = ToLastPit;
    } else if (phase == ToLastPit && x > 23.3f && d.pc->jumpTimer() >= 0.2f) {
      d.Key(Key::Space, true), spaceDown = true, phase = Done;
    }
    d.Step();
  }
  d.Step(110);  // over the last pit and on a little past the checkpoint, then stop
  d.Key(Key::D, false);
  d.Step(30);

  EXPECT_GT(graceTimeAtGapJump, 0.0f) << "the gap jump came inside the grace time";
  EXPECT_TRUE(doubleJumped) << "the double jump was still allowed when pressed";
  EXPECT_GT(d.X(), 30.0f) << "the hero ends past the last pit";
  EXPECT_GT(d.hero->position().y, -2.2f) << "standing on the ground, not in a pit";
  EXPECT_EQ(d.Hearts(), hearts) << "no spikes touched";

  const fs::path dir = RunDir("jumps");
  json dump = Replay(d.script, dir, 0.5f);
  const json* hero = DumpedObject(dump, "Player");
  ASSERT_NE(hero, nullptr);
  EXPECT_GT((*hero)["position"][0].get<float>(), 30.0f) << "replayed through the runner";
  Tidy(dir);
}

TEST(SandboxRun, PicksUpTheCrateAndThrowsItRightThenLeft) {
  Driver d;
  ASSERT_NE(d.pc, nullptr);
  d.FallIntoTheFirstPit();
  CarrierManager* carrier = game::Level(d.t.engine).carrier();
  ASSERT_NE(carrier, nullptr);
  ASSERT_NE(d.Find("Crate"), nullptr);
  Handle<SceneObject> crate = d.Find("Crate")->handle();  // the first one, nearest the checkpoint
  const float crateStart = crate->position().x;

  // A swing of the sword at the checkpoint (out of the crate's reach: a blow breaks it), then up to
  // the crate and pick it up.
  d.Tap(Key::Return);
  d.Step(20);
  d.Key(Key::D, true);
  ASSERT_TRUE(d.Until([&] { return d.X() > crateStart - 1.5f; }, 3));
  d.Key(Key::D, false);
  d.Step(10);
  d.Tap(Key::F);
  ASSERT_TRUE(crate);
  ASSERT_EQ(carrier->carrierState, CarrierState::Equiped);
  ASSERT_EQ(d.pc->myCargo.get(), crate->GetComponent<game::Carriable>());
  d.Key(Key::D, true);  // carry it a little way
  d.Step(30);
  d.Key(Key::D, false);
  d.Step(5);

  // Charge, and let go on the bar's way up at about 0.6.
  d.Key(Key::F, true);
  d.Step(2);
  ASSERT_TRUE(d.Until([&] { return carrier->throwMultiplier() < 0.05f; }, 2));
  ASSERT_TRUE(d.Until([&] { return carrier->throwMultiplier() > 0.55f; }, 2));
  d.Key(Key::F, false);
  d.Step();
  ASSERT_EQ(carrier->carrierState, CarrierState::Throwing);
  const float thrownFrom = crate->position().x;
  d.Step(90);
  const float landedRight = crate->position().x;
  EXPECT_GT(landedRight, thrownFrom + 5) << "thrown to the right";
  EXPECT_EQ(carrier->carrierState, CarrierState::Empty);

  // Fetch it, turn round and throw it left from the bar's empty half (the weakest throw).
  d.Key(Key::D, true);
  ASSERT_TRUE(d.Until([&] { return d.X() > landedRight - 1.2f; }, 4));
  d.Key(Key::D, false);
  d.Step(10);
  d.Tap(Key::F);
  ASSERT_EQ(carrier->carrierState, CarrierState::Equiped);
  d.Key(Key::A, true);
  d.Step(2);
  d.Key(Key::A, false);
  d.Key(Key::F, true);
  d.Step(2);
  ASSERT_TRUE(d.Until([&] { return carrier->throwMultiplier() > 0.5f; }, 2));
  ASSERT_TRUE(d.Until([&] { return carrier->throwMultiplier() == 0.0f; }, 2));
  d.Step(5);
  d.Key(Key::F, false);
  d.Step();
  EXPECT_FLOAT_EQ(crate->GetComponent<game::Carriable>()->lastThrowForce(), 0.3f);
  const float thrownLeftFrom = crate->position().x;
  d.Step(90);
  const float landedLeft = crate->position().x;
  EXPECT_LT(landedLeft, thrownLeftFrom - 2) << "thrown to the left";
  EXPECT_NEAR(crate->position().y, -2, 0.1f) << "lying on the ground";

  // The runner, fed the same presses, shows the crate where it landed and the hero facing left.
  const fs::path dir = RunDir("carry");
  json dump = Replay(d.script, dir, 1.5f, 0.25f);
  const json* dumpedCrate = DumpedObject(dump, "Crate");
  const json* dumpedHero = DumpedObject(dump, "Player");
  const json* carrierFields = DumpedFields(dump, "CarrierManager");
  const json* carrierState = DumpedFields(dump, "CarrierManager", "state");
  ASSERT_TRUE(dumpedCrate && dumpedHero && carrierFields && carrierState);
  EXPECT_NEAR((*dumpedCrate)["position"][0].get<float>(), landedLeft, 0.05f);
  EXPECT_NEAR((*dumpedCrate)["position"][1].get<float>(), -2, 0.1f);
  EXPECT_FLOAT_EQ((*dumpedHero)["scale"][0].get<float>(), -0.4f) << "the dump shows the facing";
  EXPECT_EQ((*carrierFields)["carrierState"], "Empty");
  EXPECT_FLOAT_EQ((*carrierState)["throwMultiplier"].get<float>(), 0.3f);
  Tidy(dir);
}

TEST(SandboxRun, LosesEveryHeartInTheSpikyPitsAndTheDeathPanelOpens) {
  Driver d;
  ASSERT_NE(d.pc, nullptr);
  d.FallIntoTheFirstPit();
  // Left from the checkpoint the last pit waits: every return from it walks straight back in.
  d.Key(Key::A, true);
  ASSERT_TRUE(d.Until([&] { return d.Hearts() <= 0; }, 60)) << "hearts left: " << d.Hearts();
  d.Key(Key::A, false);
  SceneObject* panel = d.t.scene().FindPath("Level/Canvas/Death Panel/I am Dead");
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->activeSelf());
  d.Step(40);
  EXPECT_TRUE(panel->activeSelf()) << "half a second after the last heart";
  EXPECT_LT(d.hero->position().y, -400) << "the hero stays out of sight";

  const fs::path dir = RunDir("death");
  json dump = Replay(d.script, dir, 1.0f);
  const json* dumpedPanel = DumpedObject(dump, "I am Dead");
  const json* game = DumpedFields(dump, "GameManager");
  ASSERT_TRUE(dumpedPanel && game);
  EXPECT_TRUE((*dumpedPanel)["activeSelf"].get<bool>());
  EXPECT_EQ((*game)["Heart"], 0);
  Tidy(dir);
}

}  // namespace

// Plays both boss fights with the keyboard as a person would: a small player that reads the scene
// each frame and decides which keys to hold and press (walk, jump, swing, continue the dialogue).
// The presses are recorded and replayed through the headless runner's input script, which must reach
// the same end: the slime boss burst and its doors open; the final level through to its outro.
#include <gtest/gtest.h>

#include <unistd.h>
#include <nlohmann/json.hpp>
#include "game/core/LevelContext.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "game/bosses/SlimeBoss.h"
#include "game/bosses/SmileyMan.h"
#include "game/core/GameManager.h"
#include "game/dialogue/DialogueController.h"
#include "game/dialogue/DialogueManager.h"
#include "game/player/Carriable.h"
#include "game/player/CarrierManager.h"
#include "game/player/PlayerController.h"
#include "platform/animation/AnimationController.h"
#include "platform/input/Input.h"
#include "platform/scene/Scene.h"
#include "support/TestEngine.h"

using namespace platform;
using game::PlayerController;
using testsupport::TestEngine;

namespace {

using testsupport::kDt;
namespace fs = std::filesystem;

// Drives the keys of a run and writes them down as an input script.
struct Keys {
  TestEngine& t;
  json script = json::array();
  long frame = 0;
  bool held[static_cast<int>(Key::Count)] = {};

  // Only real changes are queued and recorded, so holding a key costs one script entry. The time
  // lies in the middle of the coming frame (frame 10 gives 10.5 * kDt), half a frame from either
  // boundary, so small rounding in the replay's clock cannot move the key into a neighbouring
  // frame.
  void Set(Key k, bool down) {
    if (held[static_cast<int>(k)] == down) return;
    held[static_cast<int>(k)] = down;
    t.engine.GetOrAddService<Input>().QueueKey(k, down);
    script.push_back({{"t", (frame + 0.5) * kDt}, {"key", Input::KeyName(k)}, {"down", down}});
  }
  // Down this frame, up the next.
  void Tap(Key k) { Set(k, !held[static_cast<int>(k)]); }
  // `frame` advances after the engine has run, so keys set between two steps are stamped with the
  // frame that is about to see them.
  void Step() {
    t.engine.RunFrame(kDt);
    ++frame;
  }
  // Walk towards x (stops within `slack`); true when there.
  bool WalkTo(float from, float x, float slack) {
    // With x = 12 and slack 0.1, D is held below 11.9, A above 12.1, and neither in between. It
    // only sets keys: the caller has to step the engine and call again with the new position.
    const bool right = x > from + slack, left = x < from - slack;
    Set(Key::D, right);
    Set(Key::A, left);
    return !right && !left;
  }
  void Stop() {
    Set(Key::D, false);
    Set(Key::A, false);
  }
};

// With TWOFOLD_RUN_DIR set, the recorded scripts are kept there (to look at a run's screenshots).
void Keep(const json& script, const std::string& name) {
  if (const char* dir = std::getenv("TWOFOLD_RUN_DIR"))
    std::ofstream(fs::path(dir) / (name + ".json")) << script.dump(1);
}

// Runs the recorded script through the runner; the dump of its last frame.
json Replay(const std::string& scene, const json& script, float seconds, const std::string& tag) {
  // The process id keeps simultaneous test runs apart, and the tag keeps the replays of one
  // process apart. The game's data directory lies inside, so preferences from an earlier run
  // cannot influence the replay.
  fs::path dir = fs::temp_directory_path() / ("twofold-" + tag + "-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "input.json") << script.dump(1);
  std::string cmd = std::string("\"") + TWOFOLD_BINARY + "\" --headless --quiet --scene \"" + scene +
                    "\" --seconds " + std::to_string(seconds) + " --data-dir \"" + (dir / "data").string() +
                    "\" --input \"" + (dir / "input.json").string() + "\" --dump \"" +
                    (dir / "dump.json").string() + "\"";
  json dump;
  if (std::system(cmd.c_str()) != 0) {
    // A fatal ASSERT needs a function returning void, so the failure is recorded here and a null
    // dump goes back to the caller.
    ADD_FAILURE() << cmd;
  } else {
    std::ifstream in(dir / "dump.json");
    dump = json::parse(in);
  }
  fs::remove_all(dir);
  return dump;
}

// The result points into `dump`, which must outlive it; null means that no object has exactly this
// path.
const json* DumpObject(const json& dump, const std::string& path) {
  for (const json& o : dump["objects"])
    if (o["path"] == path) return &o;
  return nullptr;
}

// What one fight left behind. A servantsLeft of -1 stands for "not counted", so it cannot pass for
// an arena that was cleared.
struct SlimeRun {
  json script;
  float seconds = 0;
  bool bossDead = false, doorsOpen = false, petCarriable = false;
  int heartsLost = 0, servantsLeft = -1;
};

SlimeRun PlaySlimeArena() {
  TestEngine t;
  SlimeRun run;
  t.engine.scenes().LoadList(t.engine.ContentPath("scenes/build.json"));
  t.engine.scenes().LoadList(t.engine.ContentPath("scenes/extras.json"), true);
  EXPECT_TRUE(t.engine.LoadSceneNow("Slime Boss Arena"));
  Keys keys{t};
  // These waiting frames count in keys.frame too, so the replay's first key press comes equally
  // late.
  for (int i = 0; i < 30; ++i) keys.Step();
  SceneObject* hero = t.scene().FindWithTag("Player");
  // The handle turns false once the boss is destroyed, which is what ends the fight loop; a plain
  // pointer would dangle.
  auto bossHandle = t.scene().FindWithTag("Boss")->handle();
  const int hearts = game::Level(t.engine).meter()->Heart;
  SceneObject* servants = t.scene().FindPath("slime_arena/Things/Arena/Servants");
  long lastSwing = -100;
  for (int i = 0; i < 60 * 120 && bossHandle; ++i) {
    const float x = hero->position().x;
    SceneObject* boss = bossHandle.get();
    auto* slime = boss->GetComponent<game::SlimeBoss>();
    const std::string state = boss->GetComponent<AnimationController>()->CurrentState();
    // Keep clear of the spot the boss will fall on, and of the boss itself.
    float danger = 1e9f;
    // While the boss is up, its shadow gives the place to avoid; in the grounded states below, its
    // own position does. The value 1e9 means no danger, and is far enough away that the distance
    // checks never react to it.
    if (state == "Hang" || state == "Rising")
      danger = slime->currentShadow() ? slime->currentShadow()->position().x : 1e9f;
    if (state == "Rest" || state == "TakeOff" || state == "Land") danger = boss->position().x;
    // The nearest servant on this side of the danger.
    SceneObject* target = nullptr;
    for (const auto& s : servants->children()) {
      if (s->IsDestroyed()) continue;
      const float sx = s->position().x;
      // The product is negative when servant and hero stand on opposite sides of the danger: with
      // danger 5, hero 2 and servant 8 it is 3 * -3 = -9, so that servant is passed over rather
      // than reached by walking through the danger.
      if ((sx - danger) * (x - danger) < 0 && std::abs(sx - danger) < 1e8f) continue;
      if (!target || std::abs(sx - x) < std::abs(target->position().x - x)) target = s.get();
    }
    // Fleeing comes before attacking. The goal lies further out than the trigger distance: with
    // danger 10 and the hero at 9, it walks towards 6.8 and is free to attack again from 7.4 on.
    if (std::abs(x - danger) < 2.6f) {
      keys.WalkTo(x, x < danger ? danger - 3.2f : danger + 3.2f, 0.1f);
    } else if (target) {
      const float sx = target->position().x;
      // Stops short of the servant on the hero's own side: servant 10 and hero 7 give 9.35. Even
      // at the edge of the slack, 9.15, the distance is 0.85 and within the 1.0 needed for a
      // swing.
      const float stand = sx + (sx > x ? -0.65f : 0.65f);
      keys.WalkTo(x, stand, 0.2f);
      const bool facing = (sx > x) == (hero->localScale().x > 0);
      if (std::abs(sx - x) < 1.0f && facing && keys.frame - lastSwing > 20) {
        keys.Tap(Key::Return);
        lastSwing = keys.frame;
      }
    } else {
      keys.Stop();
    }
    keys.Step();
    // Tap toggles, so the key must come up again after its one frame; otherwise the next swing
    // would release it instead of pressing it.
    if (keys.held[static_cast<int>(Key::Return)]) keys.Tap(Key::Return);
  }
  keys.Stop();
  run.bossDead = !bossHandle;
  // Gives the events after the boss's death 180 frames to play out before the results are read.
  // They are part of run.seconds, so the replay runs through them as well.
  for (int i = 0; i < 60 * 3; ++i) keys.Step();
  run.doorsOpen = !t.scene().Find("Entry Door") && !t.scene().Find("Exit Door");
  run.heartsLost = hearts - game::Level(t.engine).meter()->Heart;
  run.servantsLeft = static_cast<int>(servants->children().size());
  if (SceneObject* pet = t.scene().Find("Pet"))
    if (auto* c = pet->GetComponent<game::Carriable>())
      run.petCarriable = game::Level(t.engine).carrier()->IsRegistered(*c);
  run.script = keys.script;
  run.seconds = keys.frame * kDt;
  return run;
}

TEST(BossRuns, TheSlimeBossFallsToItsServantsDeathsAndOpensItsDoors) {
  SlimeRun run = PlaySlimeArena();
  // Kept before the checks, so that a lost fight leaves its script behind too.
  Keep(run.script, "slime_run");
  std::printf("slime boss beaten in %.1f s, %d hearts lost\n", run.seconds, run.heartsLost);
  EXPECT_TRUE(run.bossDead);
  EXPECT_TRUE(run.doorsOpen);
  EXPECT_EQ(run.servantsLeft, 0);
  EXPECT_TRUE(run.petCarriable) << "the freed pet is out and can be picked up";
  EXPECT_LT(run.heartsLost, 10) << "a fight that can be won";

  json dump = Replay("Slime Boss Arena", run.script, run.seconds, "slime-run");
  EXPECT_EQ(DumpObject(dump, "slime_arena/Things/Arena/Slime Boss"), nullptr)
      << "replayed through the runner";
  // The boss must be missing from the dump altogether, whereas the opened door is still listed
  // there, as an inactive object.
  const json* door = DumpObject(dump, "slime_arena/Things/Arena/Exit Door");
  ASSERT_NE(door, nullptr);
  EXPECT_FALSE((*door)["activeSelf"].get<bool>());
}

struct FinalRun {
  json script;
  float seconds = 0;
  bool bossDead = false;
  std::string endScene;
  int heartsLost = 0;
};

// From the start of the final level: walk onto the bridge, continue through Adam's lines and the
// boss's speech, fight (zombies first, the boss while it does not throw, jumping its low shots) and
// continue through the closing lines to the outro.
FinalRun PlayFinalLevel(const std::string& scene) {
  TestEngine t;
  FinalRun run;
  t.engine.scenes().LoadList(t.engine.ContentPath("scenes/build.json"));
  EXPECT_TRUE(t.engine.LoadSceneNow(scene));
  Keys keys{t};
  for (int i = 0; i < 30; ++i) keys.Step();
  // Hero and boss are held by handles and looked up again each frame, since either may vanish
  // during the fight or with the change of scene.
  auto heroHandle = t.scene().FindWithTag("Player")->handle();
  auto* bossComponent = t.scene().FindComponent<game::SmileyMan>();
  auto bossHandle = bossComponent->object().handle();
  const int hearts = game::Level(t.engine).meter()->Heart;
  long lastSwing = -100, lastContinue = -100;
  bool fighting = false;
  for (int i = 0; i < 60 * 240 && t.engine.activeSceneName() == scene; ++i) {
    SceneObject* hero = heroHandle.get();
    if (!hero) break;
    const float x = hero->position().x, y = hero->position().y;
    auto* box = game::DialogueManager::Controller(t.engine);
    auto* boss = bossHandle ? bossHandle->GetComponent<game::SmileyMan>() : nullptr;
    // Latches at the first frame in which the boss is active. isStopped is also true before the
    // fight, so it counts as a defeat only once this is set.
    if (boss && !boss->isStopped) fighting = true;
    if (box && box->showing()) {
      keys.Stop();
      // Dialogue takes precedence over moving and fighting. X is tapped at least 26 frames apart,
      // not on every frame the box shows.
      if (keys.frame - lastContinue > 25) {
        keys.Tap(Key::X);
        lastContinue = keys.frame;
      }
    } else if (!fighting) {
      keys.Set(Key::D, x < 61);  // onto the bridge, into the start area
    } else if (boss && !boss->isStopped) {
      SceneObject* zombie = nullptr;
      SceneObject* shot = nullptr;
      for (const auto& r : t.scene().roots()) {
        if (r->IsDestroyed()) continue;
        const float rx = r->position().x;
        if (r->name() == "Zombie" && std::abs(rx - x) < 3.5f &&
            (!zombie || std::abs(rx - x) < std::abs(zombie->position().x - x)))
          zombie = r.get();
        // Picks shots close on the hero's left and less than 1 above its position: with the hero
        // at 53, one at 51.5 counts, one at 51 is still too far. Higher shots are not jumped.
        if (r->name() == "Projectile" && r->position().y < y + 1.0f && rx < x && x - rx < 1.7f)
          shot = r.get();
      }
      if (shot && std::abs(hero->GetComponent<PlayerController>()->jumpTimer() - 0.2f) < 1e-3f)
        keys.Tap(Key::Space);
      float goal = 52.95f;
      float aim = 0;  // where the swing should land
      if (zombie) {
        const float zx = zombie->position().x;
        goal = zx + (zx > x ? -0.75f : 0.75f);
        aim = zx;
      } else if (boss->state() == game::SmileyMan::State::Throwing) {
        // `aim` stays 0 here, which the swing check below reads as "nothing to hit", so the hero
        // backs off without swinging.
        goal = 60;
      } else {
        aim = 50.6f;
        // Using x itself as the goal releases both walking keys. At 52.7, for example, the goal
        // 52.95 would press D and send the hero away from its aim at 50.6.
        if (x < 53.05f && x > 52.6f) goal = x;  // in reach: hold still
      }
      keys.WalkTo(x, goal, 0.12f);
      const bool facing = (aim > x) == (hero->localScale().x > 0);
      if (aim != 0 && std::abs(aim - x) < (zombie ? 1.1f : 2.8f) && facing && keys.frame - lastSwing > 18) {
        keys.Tap(Key::Return);
        lastSwing = keys.frame;
      }
    } else {
      keys.Stop();
    }
    keys.Step();
    for (Key k : {Key::Return, Key::X, Key::Space})
      if (keys.held[static_cast<int>(k)]) keys.Tap(k);
    if (!bossHandle || (bossHandle && bossHandle->GetComponent<game::SmileyMan>()->isStopped && fighting))
      run.bossDead = true;
  }
  run.endScene = t.engine.activeSceneName();
  // The scene reached at the end may have no meter; -1 then marks the loss as unknown.
  run.heartsLost = game::Level(t.engine).meter() ? hearts - game::Level(t.engine).meter()->Heart : -1;
  run.script = keys.script;
  run.seconds = keys.frame * kDt;
  return run;
}

TEST(BossRuns, TheGoodFinalLevelsArePlayedThroughToTheGoodOutro) {
  for (const std::string scene : {"Good Ending", "Animal Lover Ending"}) {
    SCOPED_TRACE(scene);
    FinalRun run = PlayFinalLevel(scene);
    Keep(run.script, scene == "Good Ending" ? "good_ending_run" : "animal_lover_ending_run");
    std::printf("%s played in %.1f s\n", scene.c_str(), run.seconds);
    EXPECT_TRUE(run.bossDead);
    EXPECT_EQ(run.endScene, "Good Outro");
    // The extra half second leaves the replay some room to arrive in the outro before its last
    // frame is dumped.
    json dump = Replay(scene, run.script, run.seconds + 0.5f, "good-run");
    EXPECT_EQ(dump["scene"], "Good Outro") << "replayed through the runner";
  }
}

// The same player routine fights here as in the good endings; only the scene and the expected
// outro differ.
TEST(BossRuns, TheEvilFinalLevelIsPlayedThroughToTheBadOutro) {
  FinalRun run = PlayFinalLevel("Bad Ending");
  Keep(run.script, "bad_ending_run");
  std::printf("bad ending played in %.1f s\n", run.seconds);
  EXPECT_TRUE(run.bossDead);
  EXPECT_EQ(run.endScene, "Bad Outro");
  json dump = Replay("Bad Ending", run.script, run.seconds + 0.5f, "bad-run");
  EXPECT_EQ(dump["scene"], "Bad Outro") << "replayed through the runner";
}

}  // namespace

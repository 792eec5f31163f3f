// Plays the tutorial as a first-time player on a keyboard would: reads every line and continues with
// the talk key, walks with D, jumps with Space, picks rocks up and throws them with F, fights with
// Return, gathers the apples and walks through the opened door to the way to "Level 1". A screenshot
// is taken of each conversation. The same presses are then replayed through the headless runner.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include "game/core/LevelContext.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "game/core/GameManager.h"
#include "game/dialogue/DialogueController.h"
#include "game/dialogue/DialogueManager.h"
#include "game/dialogue/Language.h"
#include "game/levels/TutorialController.h"
#include "game/player/CarrierManager.h"
#include "game/player/PlayerController.h"
#include "platform/input/Input.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Scene.h"
#include "platform/ui/TextLabel.h"
#include "support/TestEngine.h"

using namespace platform;
using game::CarrierManager;
using game::CarrierState;
using game::TutorialController;
using QuestState = TutorialController::QuestState;
namespace fs = std::filesystem;

namespace {

using testsupport::kDt;

struct Playthrough {
  json script = json::array();
  std::vector<std::string> conversations;  // first line of each conversation, in order
  std::vector<std::string> shots;
  QuestState states[4] = {};
  bool doorOpened = false;
  bool levelOneLoaded = false;
  int heroDeaths = 0;
  float seconds = 0;
};

// Where a screenshot of each conversation goes: TWOFOLD_SHOTS when set (to look at them), else a
// temporary folder.
fs::path ShotDir() {
  if (const char* d = std::getenv("TWOFOLD_SHOTS")) return d;
  return fs::temp_directory_path() / ("twofold-tutorial-shots-" + std::to_string(::getpid()));
}

Playthrough PlayTutorial() {
  testsupport::TestEngine t;
  Playthrough run;
  Input& input = t.engine.GetOrAddService<Input>();
  Renderer& renderer = t.engine.GetOrAddService<Renderer>();
  renderer.SetDrawing(false);
  t.engine.scenes().LoadList(t.engine.ContentPath("scenes/build.json"));
  t.engine.scenes().AddInline("Level 1", {{"objects", json::array()}});  // built by another land
  game::Language::SetLanguage("en");
  EXPECT_TRUE(t.engine.LoadSceneNow("Tutorial"));
  auto* tc = t.scene().FindComponent<TutorialController>();
  SceneObject* hero = t.scene().FindWithTag("Player");
  if (!tc || !hero) {
    ADD_FAILURE() << "the tutorial has no script or no hero";
    return run;
  }
  const Handle<SceneObject> door = t.scene().FindPath("tutorial/Things/Door")->handle();
  fs::create_directories(ShotDir());

  long frame = 0;
  // What the bot wants held; sent once per frame, so that a key never goes up and down in one frame.
  std::set<Key> held, want;
  auto key = [&](Key k, bool down) {
    if (down)
      want.insert(k);
    else
      want.erase(k);
  };
  auto step = [&] {
    for (int k = 0; k < static_cast<int>(Key::Count); ++k) {
      const Key kk = static_cast<Key>(k);
      const bool down = want.count(kk) > 0;
      if (down == (held.count(kk) > 0)) continue;
      if (down)
        held.insert(kk);
      else
        held.erase(kk);
      input.QueueKey(kk, down);
      run.script.push_back({{"t", (frame + 0.5) * kDt}, {"key", Input::KeyName(kk)}, {"down", down}});
    }
    t.engine.RunFrame(kDt);
    ++frame;
  };
  auto walkTo = [&](float x, float tolerance = 0.25f) {
    const float dx = x - hero->position().x;
    key(Key::D, dx > tolerance);
    key(Key::A, dx < -tolerance);
    return std::abs(dx) <= tolerance;
  };
  // Jumps where the way on needs it: at the ledge and the bumps, and wherever walking right is
  // blocked (the pen's far wall, the plank).
  float windowX = 0;
  long windowStart = 0;
  auto jumpOnTheWay = [&] {
    const float x = hero->position().x, y = hero->position().y;
    const bool right = want.count(Key::D) > 0;
    // Blocked: walking right for a sixth of a second has not taken the hero 0.3 further.
    bool jump = false;
    if (!right) {
      windowStart = frame, windowX = x;
    } else if (frame - windowStart >= 10) {
      jump = x - windowX < 0.3f;
      windowStart = frame, windowX = x;
    }
    for (float edge : {1.2f, 19.0f, 27.2f})
      if (right && x > edge && x < edge + 0.5f && y < -1.9f) jump = true;
    key(Key::Space, jump && !want.count(Key::Space) && !held.count(Key::Space));
  };

  std::string lastKey;
  int lineFrames = 0, shotNumber = 0;
  const float chargeTarget = 0.72f;
  int turnFrames = 0;
  bool atSpot = false;
  long throwWait = 0;
  const std::vector<std::string> firstLines = {"tutorial_01", "tutorial_07", "tutorial_13", "tutorial_18",
                                               "tutorial_27"};

  for (int i = 0; i < 60 * 240 && !run.levelOneLoaded; ++i) {
    auto* box = game::DialogueManager::Controller(t.engine);
    const bool talking = box && box->showing();
    renderer.SetDrawing(false);
    if (talking) {
      for (Key k : {Key::D, Key::A, Key::Space, Key::F, Key::Return}) key(k, false);
      const std::string k = box->currentKey();
      if (k != lastKey) {
        lastKey = k, lineFrames = 0;
        if (std::find(firstLines.begin(), firstLines.end(), k) != firstLines.end())
          run.conversations.push_back(k);
      }
      ++lineFrames;
      const std::string full = game::Language::LoadJson(k).value_or(k);
      const bool typed = box->dialogueText && box->dialogueText->text == full;
      if (held.count(Key::X) || want.count(Key::X)) {
        key(Key::X, false);
      } else if (typed && lineFrames > 20) {
        if (std::find(firstLines.begin(), firstLines.end(), k) != firstLines.end() || k == "tutorial_08" ||
            k == "tutorial_10") {
          const std::string path = (ShotDir() / (std::to_string(++shotNumber) + "_" + k + ".png")).string();
          if (std::find(run.shots.begin(), run.shots.end(), path) == run.shots.end()) {
            renderer.SetDrawing(true);
            renderer.RequestScreenshot(path);
            run.shots.push_back(path);
            step();
            renderer.SetDrawing(false);
          } else {
            --shotNumber;
          }
        }
        key(Key::X, true);
      }
      step();
      continue;
    }
    lastKey.clear();
    key(Key::X, false);
    run.states[0] = tc->quest01State, run.states[1] = tc->quest02State;
    run.states[2] = tc->quest03State, run.states[3] = tc->quest04State;
    CarrierManager* carrier = game::Level(t.engine).carrier();
    if (tc->quest01State == QuestState::Started) {
      if (walkTo(3.5f, 0.2f)) key(Key::D, false);
      jumpOnTheWay();
    } else if (tc->quest02State == QuestState::Started && carrier) {
      key(Key::Space, false);
      if (frame < throwWait) {
        key(Key::D, false), key(Key::A, false);
      } else if (carrier->carrierState == CarrierState::Empty) {
        // The nearest rock still on this side of the pen.
        SceneObject* rock = nullptr;
        for (int r = 1; r <= 6; ++r) {
          SceneObject* o = t.scene().FindPath("tutorial/Quest 2/Rock " + std::to_string(r));
          if (o && o->activeInScene() && o->position().x < 19.5f &&
              (!rock || std::abs(o->position().x - hero->position().x) <
                            std::abs(rock->position().x - hero->position().x)))
            rock = o;
        }
        if (!rock) {
          ADD_FAILURE() << "out of rocks with enemies left";
          break;
        }
        if (turnFrames > 0) {
          key(Key::A, false), key(Key::D, false);
        } else if (walkTo(rock->position().x - 0.8f, 0.3f)) {
          key(Key::F, !want.count(Key::F));
        } else {
          key(Key::F, false);
        }
      } else if (carrier->carrierState == CarrierState::Equiped) {
        // A throw of about 0.75 drops to an enemy's height some 11.5 units on: throw from there.
        float target = 22;
        for (const auto& e : tc->enemiesQuest02)
          if (e) target = std::min(target, e->position().x);
        const float spot = std::min(11.0f, target - 11.55f);  // rocks lie between the spot and the pen
        if (!carrier->isCalculatingThrow()) {
          key(Key::F, false);
          // At the spot, turn to face the pen with a short press of D.
          if (turnFrames > 0) {
            key(Key::D, true), key(Key::A, false);
            --turnFrames;
          } else if (atSpot || walkTo(spot - 0.5f, 1.5f)) {
            atSpot = true;
            key(Key::A, false), key(Key::D, false);
            if (hero->lossyScale().x < 0)
              turnFrames = 2;
            else
              key(Key::F, !held.count(Key::F));  // a fresh press starts the charge
          }
        } else if (carrier->throwMultiplier() >= chargeTarget) {
          key(Key::F, false);
          throwWait = frame + 70;
          atSpot = false;
        }
      }
    } else if (tc->quest03State == QuestState::Started) {
      SceneObject* enemy = t.scene().FindPath("tutorial/Quest 3/Lone Enemy");
      const float ex = enemy ? enemy->position().x : hero->position().x;
      const float dx = ex - hero->position().x;
      if (dx > 1.9f) {
        key(Key::D, true), key(Key::A, false), key(Key::Return, false);
      } else {
        key(Key::D, dx > 0.9f), key(Key::A, false);
        key(Key::Return, !want.count(Key::Return));
      }
      jumpOnTheWay();
    } else if (tc->quest04State == QuestState::Started) {
      SceneObject* apple = nullptr;
      for (const auto& a : tc->apples)
        if (a && (!apple || a->position().x < apple->position().x)) apple = a.get();
      if (apple) {
        const bool there = walkTo(apple->position().x, 0.2f);
        const bool high = apple->position().y > hero->position().y + 1.2f;
        key(Key::Space, there && high && !want.count(Key::Space) && hero->position().y < -1.9f);
      }
      if (!apple || !want.count(Key::Space)) jumpOnTheWay();
    } else if (tc->quest04State == QuestState::Finished && door && !door->activeSelf()) {
      run.doorOpened = true;
      walkTo(62.0f);
      jumpOnTheWay();
    } else {
      key(Key::D, false), key(Key::A, false), key(Key::Space, false), key(Key::Return, false),
          key(Key::F, false);
    }
    const int hearts = game::Level(t.engine).HasMeter() ? game::Level(t.engine).meter()->Heart : 10;
    step();
    if (t.engine.activeSceneName() == "Level 1") {
      run.levelOneLoaded = true;  // the tutorial's objects are gone from here on
      break;
    }
    if (game::Level(t.engine).HasMeter() && game::Level(t.engine).meter()->Heart < hearts) ++run.heroDeaths;
  }
  run.seconds = frame * kDt;
  return run;
}

TEST(TutorialRun, PlaysFromTheFirstLineToTheOpenDoorAndTheWayToLevelOne) {
  Playthrough run = PlayTutorial();
  const std::vector<std::string> expected = {"tutorial_01", "tutorial_07", "tutorial_13", "tutorial_18",
                                             "tutorial_27"};
  EXPECT_EQ(run.conversations, expected);
  for (int q = 0; q < 4; ++q) EXPECT_EQ(run.states[q], QuestState::Finished) << "quest " << q + 1;
  EXPECT_TRUE(run.doorOpened);
  EXPECT_TRUE(run.levelOneLoaded) << "after " << run.seconds << " s";
  EXPECT_EQ(run.heroDeaths, 0);
  for (const std::string& shot : run.shots) EXPECT_TRUE(fs::exists(shot)) << shot;
  EXPECT_EQ(run.shots.size(), 7u);

  // The same presses through the runner: the script ends with the load of "Level 1".
  fs::path dir = fs::temp_directory_path() / ("twofold-tutorial-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "input.json") << run.script.dump(1);
  // With TWOFOLD_RUN_DIR set, the recorded script is kept there (the whole-game run replays one).
  if (const char* keep = std::getenv("TWOFOLD_RUN_DIR"))
    std::ofstream(fs::path(keep) / "tutorial_run.json") << run.script.dump(1);
  std::string cmd =
      std::string("\"") + TWOFOLD_BINARY + "\" --headless --quiet --scene Tutorial --language en --seconds " +
      std::to_string(run.seconds + 1) + " --data-dir \"" + (dir / "data").string() + "\" --input \"" +
      (dir / "input.json").string() + "\" --dump \"" + (dir / "dump.json").string() + "\"";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  std::ifstream in(dir / "dump.json");
  const std::string dump((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const json d = json::parse(dump, nullptr, false);
  bool loaded = false;
  if (d.is_object() && d.contains("sceneLoads"))
    for (const json& s : d["sceneLoads"]) loaded = loaded || s == "Level 1";
  EXPECT_TRUE(loaded || dump.find("Scene \\\"Level 1\\\" is not in the build list") != std::string::npos)
      << "replayed through the runner";
  EXPECT_NE(dump.find("Saved"), std::string::npos);
  fs::remove_all(dir);
  if (!std::getenv("TWOFOLD_SHOTS")) fs::remove_all(ShotDir());
}

}  // namespace

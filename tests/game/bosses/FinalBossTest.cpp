/*
 * Tests the final boss at two levels. The first fixture puts the boss alone on a floor and
 * releases it through its stop flag, to measure its attack and rest phases, its draws and its
 * hits. The second loads the shipped ending scenes and plays them through: the ending script is
 * triggered, each dialogue line is continued in turn, and ten hits kill the boss, which leads to
 * the closing dialogue and the outro scene. Script events hang on particular lines and on delays
 * after them, so the number of continues and the seconds between them must match the script.
 */
#include <gtest/gtest.h>

#include "game/core/LevelContext.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/bosses/EndingManager.h"
#include "game/bosses/SmileyMan.h"
#include "game/core/Fade.h"
#include "game/core/GameAssets.h"
#include "game/core/GameManager.h"
#include "game/core/Progress.h"
#include "game/core/UIManager.h"
#include "game/creatures/Projectile.h"
#include "game/dialogue/DialogueController.h"
#include "game/dialogue/DialogueManager.h"
#include "game/player/Health.h"
#include "game/player/PlayerController.h"
#include "platform/animation/AnimationController.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraShake.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Canvas.h"
#include "support/TestEngine.h"

using game::DialogueController;
using game::DialogueManager;
using game::EndingManager;
using game::GameManager;
using game::Health;
using game::PlayerController;
using game::SmileyMan;
using platform::SceneObject;
using State = game::SmileyMan::State;
using json = nlohmann::json;

namespace {

using testsupport::kDt;

// Looks at the scene's root objects and not at their children. Switched-off objects count,
// destroyed ones that are still listed do not.
int Count(platform::Scene& scene, const std::string& name) {
  int n = 0;
  for (const auto& r : scene.roots()) n += r->name() == name && !r->IsDestroyed();
  return n;
}

// The boss alone on a floor, in a level with its interface; no level script starts the fight.
struct BossFixture : testing::Test {
  testsupport::TestEngine run;
  SmileyMan* boss = nullptr;

  void SetUp() override {
    json floor = {{"name", "Floor"},
                  {"position", {57, -11, 0}},
                  {"components", {{{"type", "BoxCollider"}, {"fields", {{"size", {60, 2}}}}}}}};
    run.engine.scenes().AddInline(
        "Boss Test", {{"objects",
                       {{{"template", "templates/AudioManager.json"}},
                        {{"template", "templates/Level.json"}},
                        floor,
                        {{"template", "templates/bosses/SmileyMan.json"}, {"position", {50.6, -9.18, 0}}}}}});
    ASSERT_TRUE(run.engine.LoadSceneNow("Boss Test"));
    boss = run.scene().Find("Smiley Man")->GetComponent<SmileyMan>();
    // One frame runs while the boss is still stopped, so each test begins with a boss that has
    // already been updated once.
    run.Frames(1, kDt);
  }
  // Rounds to the nearest whole number of frames, so a time such as 2.9 s is not cut a frame short
  // by float error.
  void Seconds(float s) { run.Frames(static_cast<int>(s / kDt + 0.5f), kDt); }
};

TEST_F(BossFixture, StoppedItNeitherThrowsNorSpawnsAndHoldsItsRest) {
  EXPECT_TRUE(boss->isStopped) << "stopped from its first frame";
  // Longer than a full attack and a rest together (10 s and 3 s), so a boss that ignored the stop
  // would have shown itself.
  Seconds(20);
  EXPECT_EQ(boss->state(), State::Waiting);
  EXPECT_FLOAT_EQ(boss->stateTimer(), SmileyMan::kRestTime);
  EXPECT_EQ(Count(run.scene(), "Projectile"), 0);
  EXPECT_EQ(Count(run.scene(), "Zombie"), 0);
}

TEST_F(BossFixture, TheFirstActiveFrameAttacksAndPhasesLastTenSecondsWithThreeSecondRests) {
  boss->isStopped = false;
  run.Frames(1, kDt);
  ASSERT_NE(boss->state(), State::Waiting) << "no rest before the first attack";
  // The timer still holds the full attack time: the frame that picks the attack does not also
  // count it down.
  EXPECT_NEAR(boss->stateTimer(), SmileyMan::kAttackTime, 1e-4);

  // Phase lengths, and what each phase leaves behind.
  struct Phase {
    State state;
    float seconds;
    int projectiles, zombies;
  };
  // Filled one entry at a time as the state changes; what was made in a phase is the running total
  // minus the total at the phase's start.
  std::vector<Phase> phases;
  State current = boss->state();
  float length = 0;
  int projectilesBefore = 0, zombiesBefore = 0, projectilesMade = 0, zombiesMade = 0;
  // A projectile or zombie stays in the scene for many frames, so the handles already met are
  // remembered and each object is counted once.
  std::vector<platform::Handle<SceneObject>> seen;
  auto track = [&] {
    for (const auto& r : run.scene().roots()) {
      if (r->name() != "Projectile" && r->name() != "Zombie") continue;
      auto h = r->handle();
      if (std::find(seen.begin(), seen.end(), h) != seen.end()) continue;
      seen.push_back(h);
      (r->name() == "Projectile" ? projectilesMade : zombiesMade)++;
      // Runs on first sight of the object. Zombies have no projectile component and skip these
      // checks.
      if (auto* p = r->GetComponent<game::Projectile>()) {
        EXPECT_FLOAT_EQ(p->speed, 3);
        EXPECT_FLOAT_EQ(p->lifetime, 5);
        EXPECT_FLOAT_EQ(r->rotation(), 0);
      }
    }
  };
  // Twelve phases give six attacks and six rests, as the two alternate.
  while (phases.size() < 12) {
    run.Frames(1, kDt);
    length += kDt;
    track();
    // The frame in which the state changes is counted to the phase that ends, both in its length
    // and in what was made. That is why objects are tracked before this test.
    if (boss->state() != current) {
      phases.push_back({current, length, projectilesMade - projectilesBefore, zombiesMade - zombiesBefore});
      projectilesBefore = projectilesMade;
      zombiesBefore = zombiesMade;
      current = boss->state();
      length = 0;
    }
  }
  bool sawThrowing = false, sawSpawning = false;
  for (size_t i = 0; i < phases.size(); ++i) {
    SCOPED_TRACE(i);
    const Phase& p = phases[i];
    // Recording began after the first attack had started, so even indexes are attacks and odd ones
    // are rests.
    EXPECT_EQ(p.state == State::Waiting, i % 2 == 1) << "attacks and rests alternate";
    if (p.state == State::Waiting) {
      // A phase can end only on a frame boundary, so its measured length may be off by a frame;
      // the half frame more absorbs float error in the sum.
      EXPECT_NEAR(p.seconds, SmileyMan::kRestTime, 1.5f * kDt);
      EXPECT_EQ(p.projectiles + p.zombies, 0) << "nothing is made while it rests";
    } else {
      EXPECT_NEAR(p.seconds, SmileyMan::kAttackTime, 1.5f * kDt);
    }
    if (p.state == State::Throwing) {
      sawThrowing = true;
      EXPECT_EQ(p.projectiles, 8) << "pairs at 2, 4, 6 and 8 s";
      EXPECT_EQ(p.zombies, 0);
    }
    if (p.state == State::Spawning) {
      sawSpawning = true;
      EXPECT_EQ(p.zombies, 3) << "zombies at 3, 6 and 9 s";
      EXPECT_EQ(p.projectiles, 0);
    }
  }
  EXPECT_TRUE(sawThrowing);
  EXPECT_TRUE(sawSpawning);
}

TEST_F(BossFixture, ThrowingAndSpawningAreEquallyLikelyAndMayRepeat) {
  // Raised above the 0.5 s frames used below, so that the frame time limit does not shorten them.
  run.engine.time().maxFrameTime = 1;
  boss->isStopped = false;
  int throwing = 0, spawning = 0, repeats = 0;
  State last = State::Waiting;
  // For 300 even draws the standard deviation is the root of 300 / 4, about 8.7, which puts the
  // allowed 30 at roughly 3.5 of them.
  constexpr int kAttacks = 300;
  // Only the draw matters here: step the state machine with long frames and clear what it makes.
  while (throwing + spawning < kAttacks) {
    const State before = boss->state();
    run.Frames(1, 0.5f);
    const State now = boss->state();
    // Counts the step from rest into an attack, once per attack. Half-second frames cannot jump
    // over a phase, since the shortest lasts 3 s.
    if (before == State::Waiting && now != State::Waiting) {
      (now == State::Throwing ? throwing : spawning)++;
      // The first attack is compared with Waiting and so is never a repeat, which leaves 299 pairs
      // to compare.
      repeats += now == last;
      last = now;
    }
    for (const auto& r : run.scene().roots())
      if (r->name() == "Projectile" || r->name() == "Zombie") run.scene().Destroy(*r);
  }
  EXPECT_NEAR(throwing, kAttacks / 2, 30);  // about 3.5 standard deviations
  EXPECT_NEAR(repeats, kAttacks / 2, 30);
}

TEST_F(BossFixture, WhatAPhaseMadeStaysWhenItEndsAndAStopHoldsTheNextRest) {
  boss->isStopped = false;
  // Run to the end of the first phase of each kind; then look at what it left.
  bool checkedThrowing = false, checkedSpawning = false;
  // The guard ends the loop after 6000 rounds if one kind of attack never comes up; the check
  // after the loop then fails instead of the test hanging.
  for (int guard = 0; guard < 6000 && !(checkedThrowing && checkedSpawning); ++guard) {
    const State before = boss->state();
    run.Frames(1, kDt);
    if (before != State::Waiting && boss->state() == State::Waiting) {
      const char* made = before == State::Throwing ? "Projectile" : "Zombie";
      // Taken in the very frame the phase ended. A cleanup at the phase's end would show here as
      // zero, or as a smaller count three frames later.
      const int left = Count(run.scene(), made);
      EXPECT_GT(left, 0) << made;
      run.Frames(3, kDt);
      EXPECT_EQ(Count(run.scene(), made), left) << made << "s stay when the phase ends";
      (before == State::Throwing ? checkedThrowing : checkedSpawning) = true;
    }
  }
  EXPECT_TRUE(checkedThrowing && checkedSpawning);

  // Stopped again and released: the held 3 seconds come first this time.
  boss->isStopped = true;
  // A single stopped frame is enough to put the rest timer back to its full length, although part
  // of this rest had already passed.
  run.Frames(1, kDt);
  boss->isStopped = false;
  // 2.9 s and then 3.1 s in total bracket the 3 s rest.
  Seconds(2.9f);
  EXPECT_EQ(boss->state(), State::Waiting);
  Seconds(0.2f);
  EXPECT_NE(boss->state(), State::Waiting);
}

TEST_F(BossFixture, HitsBleedAndTheDeathIsReportedOnce) {
  int deaths = 0;
  boss->OnDead.Subscribe([&] { ++deaths; });
  auto& health = *boss->object().GetComponent<Health>();
  const int bloodBefore = Count(run.scene(), "redBloodMinimalParticle");
  // Each call lands one hit. The tenth brings the health to exactly 0, and that is the one that
  // reports the death.
  for (int i = 0; i < 10; ++i) boss->OnDeath();
  EXPECT_FLOAT_EQ(health.GetHealth(), 0);
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(Count(run.scene(), "redBloodMinimalParticle"), bloodBefore + 10);
  // Two more hits take the health from 0 to -6, 3 each, while the report must not come again.
  boss->OnDeath();
  boss->OnDeath();
  EXPECT_FLOAT_EQ(health.GetHealth(), -6) << "later hits still land";
  EXPECT_EQ(deaths, 1);
}

// The shipped final level, played through its script with the dialogue box's continue.
struct FinalLevel : testing::Test {
  testsupport::TestEngine run;
  // These point into the loaded scene. They are set anew by each load and must not be used once
  // their object is destroyed, as happens to the boss in every ending; a handle taken beforehand
  // tells whether it is gone.
  EndingManager* ending = nullptr;
  SmileyMan* boss = nullptr;
  PlayerController* player = nullptr;

  // Two frames run before the lookups, so the scene has been updated by then. A failed assertion
  // in here leaves this helper but not the test that called it.
  void Load(const std::string& scene) {
    ASSERT_TRUE(run.engine.scenes().LoadList(run.engine.ContentPath("scenes/build.json")));
    ASSERT_TRUE(run.engine.LoadSceneNow(scene));
    run.Frames(2, kDt);
    ending = run.scene().FindComponent<EndingManager>();
    boss = run.scene().FindComponent<SmileyMan>();
    player = run.scene().FindComponent<PlayerController>();
    ASSERT_TRUE(ending && boss && player);
  }
  void Seconds(float s) { run.Frames(static_cast<int>(s / kDt + 0.5f), kDt); }
  DialogueController& Box() { return *game::DialogueManager::Controller(run.engine); }
  // Lists all lines of the dialogue now in the box, in order, not just the one on show.
  std::vector<std::string> Keys() {
    std::vector<std::string> k;
    for (const auto& d : Box().dialogues) k.push_back(d.key);
    return k;
  }
  // Continue on the line on show, then let a few frames pass.
  void Next() {
    ASSERT_TRUE(Box().showing());
    // Script events tied to leaving a line are set off by this call. Tests that time such an event
    // call it directly, to avoid the three extra frames.
    Box().NextDialogue();
    run.Frames(3, kDt);
  }
  // Passes over switched-off objects, unlike the root count above. A null result therefore means
  // absent or switched off.
  SceneObject* Find(const std::string& name) { return run.scene().Find(name); }

  // Introduction and speech; the fight is on afterwards.
  void PlayToTheFight() {
    ending->Trigger();
    run.Frames(2, kDt);
    for (int i = 0; i < 5; ++i) Next();
    // After the introduction the arena camera comes on at 2 s and the speech opens a second later,
    // so 3.1 s lands just past its opening.
    Seconds(3.1f);
    for (int i = 0; i < 5; ++i) Next();
    ASSERT_FALSE(boss->isStopped);
  }
};

TEST_F(FinalLevel, TheIntroductionFreezesTheHeroShakesDropsTheBridgeAndAdamThenTheBossSpeaks) {
  Load("Good Ending");
  auto& shake = run.engine.Get<platform::CameraShake>();
  SceneObject* adam = Find("Adam");
  ASSERT_NE(adam, nullptr);
  const float badBefore = game::Level(run.engine).meter()->BadPercentage;

  ending->Trigger();
  run.Frames(2, kDt);
  EXPECT_TRUE(player->stopMoving);
  EXPECT_EQ(Keys(), (std::vector<std::string>{"npc_adam_01", "npc_adam_02", "npc_adam_03", "npc_adam_04",
                                              "npc_adam_05"}));
  for (int i = 0; i < 3; ++i) Next();
  EXPECT_EQ(shake.activeShakes(), 0);
  Next();  // leaving line 4
  EXPECT_EQ(shake.activeShakes(), 1);
  EXPECT_NE(Find("Bridge"), nullptr);
  ending->Trigger();  // the start area entered again changes nothing
  run.Frames(1, kDt);
  EXPECT_EQ(Box().currentKey(), "npc_adam_05");
  EXPECT_EQ(Box().queued(), 0u) << "no second introduction waits its turn";

  // Called directly with one frame after it, since the waits below are measured from here: about
  // 1.7 s Adam still stands, 1.85 s he is dead, 2.05 s the camera is on, 3.05 s the speech is
  // open.
  Box().NextDialogue();  // leaving line 5
  run.Frames(1, kDt);
  EXPECT_EQ(Find("Bridge"), nullptr);
  EXPECT_NEAR(boss->object().position().x, 50.6f, 1e-4);
  EXPECT_NEAR(boss->object().position().y, -9.18f, 1e-4);
  SceneObject* checkpoint = Find("Checkpoint");
  ASSERT_NE(checkpoint, nullptr);
  EXPECT_NEAR(checkpoint->position().x, 64, 1e-4);
  EXPECT_NEAR(checkpoint->position().y, -10, 1e-4);
  EXPECT_TRUE(boss->isStopped);

  Seconds(1.7f);
  EXPECT_NE(Find("Adam"), nullptr) << "Adam falls first";
  Seconds(0.15f);
  EXPECT_EQ(Find("Adam"), nullptr) << "and dies 1.8 s after the bridge";
  EXPECT_FLOAT_EQ(game::Level(run.engine).meter()->BadPercentage, badBefore + 20);
  EXPECT_EQ(Find("Arena Camera"), nullptr);
  Seconds(0.2f);
  EXPECT_NE(Find("Arena Camera"), nullptr) << "the arena camera at 2 s";
  EXPECT_FALSE(Box().showing());
  Seconds(1.0f);
  ASSERT_TRUE(Box().showing()) << "the speech a second later";
  EXPECT_EQ(Keys(),
            (std::vector<std::string>{"npc_smiley_01_good", "npc_smiley_02_good", "npc_smiley_03_good",
                                      "npc_smiley_04_good", "npc_smiley_05_good"}));
  // The speaker changes within the speech: the first line shows the giant's portrait, the third
  // the hero's.
  EXPECT_EQ(Box().dialogues[0].who, ending->badSmiley);
  EXPECT_EQ(Box().dialogues[2].who, game::Level(run.engine).assets()->goodCharacterHead);

  // Still stopped, and still deadly: the hero walks into it during the speech.
  EXPECT_EQ(Count(run.scene(), "Projectile") + Count(run.scene(), "Zombie"), 0);
  // Read just before contact, so the loss of exactly one heart is due to touching the boss.
  const int hearts = game::Level(run.engine).meter()->Heart;
  // Invulnerability would hide the contact damage this step looks for.
  player->isInvulnerable = false;
  player->object().SetPosition(boss->object().position() + platform::Vec3(1.8f, 0.5f, 0));
  Seconds(0.3f);
  EXPECT_EQ(game::Level(run.engine).meter()->Heart, hearts - 1);
  EXPECT_TRUE(boss->isStopped);

  // Four continues leave the fifth line on show. The hero must still be frozen and the bars still
  // up, as the release hangs on leaving that line.
  for (int i = 0; i < 4; ++i) Next();
  EXPECT_TRUE(player->stopMoving);
  EXPECT_NE(Find("Top Bar"), nullptr);
  Next();  // leaving line 5: the fight
  EXPECT_FALSE(player->stopMoving);
  EXPECT_FALSE(boss->isStopped);
  EXPECT_EQ(Find("Top Bar"), nullptr);
  EXPECT_NE(boss->state(), State::Waiting) << "the first attack comes at once";
}

TEST_F(FinalLevel, TheGoodGiantFreezesAndTurnsGoodUnderTheFadeThenTheGoodOutro) {
  Load("Good Ending");
  PlayToTheFight();
  // The handle turns false once the object is destroyed, so it can be tested after the component
  // pointer has become unusable.
  auto bossObject = boss->object().handle();
  for (int i = 0; i < 10; ++i) boss->OnDeath();
  run.Frames(2, kDt);
  ASSERT_TRUE(bossObject) << "frozen, not destroyed";
  EXPECT_TRUE(boss->isStopped);
  EXPECT_EQ(boss->object().GetComponent<platform::AnimationController>()->CurrentState(), "Idle")
      << "\"Pure\" ends its attack";
  // A second report would start the closing sequence again; the key list below would then not be
  // the single set of five lines.
  for (int i = 0; i < 4; ++i) boss->OnDeath();  // hits after its death report nothing more
  EXPECT_FALSE(Box().showing());
  Seconds(1.0f);
  ASSERT_TRUE(Box().showing());
  EXPECT_EQ(Keys(), (std::vector<std::string>{"npc_smiley_01_good_death", "npc_smiley_02_good_death",
                                              "npc_smiley_03_good_death", "npc_smiley_04_good_death",
                                              "npc_smiley_05_good_death"}));
  EXPECT_EQ(Box().dialogues[3].who, ending->goodSmiley);
  Next();
  Next();
  Next();  // leaving line 3: the fade
  EXPECT_TRUE(bossObject) << "the swap waits for the dark";
  EXPECT_EQ(Find("Good Smiley"), nullptr) << "only the switched-off original so far";
  // Steps until the swap has happened, at most 300 frames. The check after the loop fails if the
  // giant is still there.
  for (int i = 0; i < 300 && bossObject; ++i) run.Frames(1, kDt);
  EXPECT_FALSE(bossObject);
  ASSERT_EQ(Count(run.scene(), "Good Smiley"), 2) << "the switched-off original and its copy";
  int shown = 0;
  // The original stays switched off where the scene has it, so the place is checked on the active
  // copy, which must stand exactly where the giant was placed.
  for (const auto& r : run.scene().roots())
    if (r->name() == "Good Smiley" && r->activeSelf()) {
      ++shown;
      EXPECT_NEAR(r->position().x, 50.6f, 1e-4);
      EXPECT_NEAR(r->position().y, -9.18f, 1e-4);
    }
  EXPECT_EQ(shown, 1);
  Next();
  Box().NextDialogue();  // leaving line 5
  // The outro loads some time after the last line, so frames run until the scene name changes, at
  // most 600.
  for (int i = 0; i < 600 && run.engine.activeSceneName() != "Good Outro"; ++i) run.Frames(1, kDt);
  EXPECT_EQ(run.engine.activeSceneName(), "Good Outro");
}

TEST_F(FinalLevel, TheEvilGiantIsDestroyedAtOnceWithTheBloodAtTheScriptThenTheBadOutro) {
  Load("Bad Ending");
  PlayToTheFight();
  EXPECT_EQ(Box().showing(), false);
  Seconds(EndingManager::kTalkCameraEase);  // the view back where the fight is seen from
  SceneObject* camera = Find("Arena Camera");
  ASSERT_NE(camera, nullptr);
  const platform::Vec3 view = camera->position();
  auto bossObject = boss->object().handle();
  // Copied before the kill, as the blood is compared with the script's own place and not with the
  // boss's.
  const platform::Vec3 script = ending->object().position();
  for (int i = 0; i < 10; ++i) boss->OnDeath();
  // One frame is enough here, while the good giant must still exist after two. The boss pointer
  // must not be used from this point on.
  run.Frames(1, kDt);
  EXPECT_FALSE(bossObject);
  bool bloodAtScript = false;
  for (const auto& r : run.scene().roots())
    if (r->name() == "redBloodParticle")
      bloodAtScript |=
          std::abs(r->position().x - script.x) < 1e-4 && std::abs(r->position().y - script.y) < 1e-4;
  EXPECT_TRUE(bloodAtScript);
  Seconds(1.0f);
  ASSERT_TRUE(Box().showing());
  EXPECT_EQ(Keys(), (std::vector<std::string>{"npc_smiley_01_bad_death", "npc_smiley_02_bad_death",
                                              "npc_smiley_03_bad_death", "npc_smiley_04_bad_death",
                                              "npc_smiley_05_bad_death"}));
  for (const auto& d : Box().dialogues) EXPECT_EQ(d.who, game::Level(run.engine).assets()->badCharacterHead);
  // The camera rested at its fight position when the view was recorded, so a drop of more than one
  // unit is a deliberate move for the dialogue.
  EXPECT_LT(camera->position().y, view.y - 1) << "the view came down above the dialogue box";
  ASSERT_TRUE(game::Level(run.engine).HasHud() && game::Level(run.engine).hud()->fade);
  EXPECT_FALSE(game::Level(run.engine).hud()->fade->object().activeSelf())
      << "no fade of its own over the first line";
  EXPECT_EQ(Box().currentKey(), "npc_smiley_01_bad_death");
  for (int i = 0; i < 4; ++i) Next();
  Box().NextDialogue();
  for (int i = 0; i < 600 && run.engine.activeSceneName() != "Bad Outro"; ++i) run.Frames(1, kDt);
  EXPECT_EQ(run.engine.activeSceneName(), "Bad Outro");
}

// Where the arena's lines are spoken, the player must see both speakers: the hero's feet above the
// dialogue box and the giant's head below the view's top, from the moment each dialogue's first line
// opens; the fight itself is framed from the arena camera's own place, and every move is eased.
TEST_F(FinalLevel, BothSpeakersStandAboveTheDialogueBoxWhileTheArenaLinesAreSpoken) {
  for (const char* scene : {"Good Ending", "Animal Lover Ending", "Bad Ending"}) {
    SCOPED_TRACE(scene);
    // Set before loading, because the pets on show in the animal-lover scene depend on it.
    run.engine.Get<game::Progress>().PetCount = 3;
    Load(scene);
    auto& renderer = run.engine.Get<platform::Renderer>();
    const int height = renderer.height();
    // The world y of a screen row under the drawing camera (the world keeps its height on any aspect
    // of 16:9 or wider, as here).
    auto worldY = [&](float row) {
      // Row 0 is the top of the view and the last row its bottom. With the camera at y 0, size 5
      // and a height of 720, row 180 gives 5 - 180 / 720 * 2 * 5 = 2.5.
      auto* cam = platform::Camera::Main(run.scene());
      const float top = cam->object().position().y + cam->orthographicSize;
      return top - row / height * 2 * cam->orthographicSize;
    };
    // The upper edge of the dialogue box as a world height. It is worked out anew on each call,
    // since the camera moves between the checks.
    auto boxTop = [&] {
      platform::WidgetPlacement placement;
      EXPECT_TRUE(platform::PlacementOf(run.scene(), renderer.width(), height, Box().object(), placement));
      return worldY(placement.rect.y);
    };
    auto* bossBox = boss->object().GetComponent<platform::BoxCollider>();
    ASSERT_NE(bossBox, nullptr);
    float head = 0;  // the giant's head, once it stands in the arena (the evil one is gone by the end)
    auto expectBothInView = [&](const char* when) {
      SCOPED_TRACE(when);
      ASSERT_TRUE(Box().showing());
      EXPECT_EQ(platform::Camera::Main(run.scene())->object().name(), "Arena Camera");
      EXPECT_GT(player->object().position().y, boxTop()) << "the hero's feet above the box";
      EXPECT_LT(head, worldY(0)) << "the giant's head in view";
    };
    // Records the largest step the arena camera takes in one frame.
    ASSERT_TRUE(ending->secondCamera);
    // Reached through the script's reference, because the arena camera is still switched off here
    // and a search by name would not find it.
    SceneObject* camera = ending->secondCamera.get();
    const platform::Vec3 home = camera->position();
    // Passes the given time and returns the largest vertical step between two frames. A jump to
    // the lower view would show as one large step, an eased move as many small ones.
    auto framesWatchingTheCamera = [&](float seconds) {
      float largest = 0, last = camera->position().y;
      for (int i = 0; i < static_cast<int>(seconds / kDt + 0.5f); ++i) {
        run.Frames(1, kDt);
        largest = std::max(largest, std::abs(camera->position().y - last));
        last = camera->position().y;
      }
      return largest;
    };

    ending->Trigger();
    run.Frames(2, kDt);
    for (int i = 0; i < 5; ++i) Next();
    Seconds(2.05f);  // the arena camera comes on, and eases down before the speech opens
    // The top of the giant's collider: position plus offset plus half the height. It is taken now
    // because the giant has only just been placed in the arena, and kept because the evil one no
    // longer exists at the last check.
    head = boss->object().position().y + bossBox->offset.y + bossBox->size.y / 2;
    EXPECT_LT(framesWatchingTheCamera(1.0f), 0.1f) << "eased, not a jump";
    expectBothInView("the speech's first line");
    for (int i = 0; i < 4; ++i) Next();
    expectBothInView("the speech's last line");
    Next();  // the fight
    EXPECT_LT(framesWatchingTheCamera(1.0f), 0.1f);
    EXPECT_NEAR(camera->position().y, home.y, 1e-4) << "the fight from the camera's own place";

    // The hero waits on the arena floor where the fight left him.
    player->object().SetPosition(platform::Vec3(58, -9.98f, player->object().position().z));
    for (int i = 0; i < 10; ++i) boss->OnDeath();
    // The closing dialogue opens a second after the death, so the camera must have finished coming
    // down within that second.
    EXPECT_LT(framesWatchingTheCamera(1.05f), 0.1f);
    expectBothInView("the closing dialogue's first line");
  }
}

// The sky covers the whole view, approach and arena alike, at 16:9, on a wide phone (the world keeps
// its height and widens) and at 4:3 (the world keeps the 16:9 width and shows more above and below):
// with the cameras' clear colour made a loud magenta, none of it may show.
TEST_F(FinalLevel, TheBackdropCoversTheWholeViewAtEveryAspect) {
  struct Size {
    int w, h;
  };
  auto& renderer = run.engine.Get<platform::Renderer>();
  // Drawing is switched on for a single frame, whose pixels are then read back; the many other
  // frames these tests step need no picture.
  auto magentaPixels = [&] {
    renderer.SetDrawing(true);
    run.Frames(1, kDt);
    renderer.SetDrawing(false);
    int n = 0;
    for (uint32_t p : renderer.ReadPixels()) {
      const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      // Red and blue must both be clear and each more than three times the green. A pixel of 200,
      // 20, 180 counts, since 60 is below both; a grey of 100, 100, 100 does not.
      n += r > 60 && b > 60 && g * 3 < r && g * 3 < b;  // survives the glow and the vignette
    }
    return n;
  };
  for (const char* scene : {"Good Ending", "Bad Ending"}) {
    for (const Size size : {Size{1280, 720}, Size{2400, 1080}, Size{1024, 768}}) {
      SCOPED_TRACE(std::string(scene) + " at " + std::to_string(size.w) + "x" + std::to_string(size.h));
      Load(scene);
      renderer.SetOffscreenSize(size.w, size.h);
      ASSERT_TRUE(ending->secondCamera);
      // Both cameras are recoloured before the approach is drawn, since the arena camera takes
      // over later in the same run.
      for (SceneObject* cam : {Find("Main Camera"), ending->secondCamera.get()}) {
        ASSERT_NE(cam, nullptr);
        cam->GetComponent<platform::Camera>()->backgroundColor = {1, 0, 1, 1};
      }
      EXPECT_EQ(magentaPixels(), 0) << "the approach";
      ending->Trigger();
      run.Frames(2, kDt);
      for (int i = 0; i < 5; ++i) Next();
      // Just past the opening of the speech, when the arena camera has already eased down to its
      // lower view.
      Seconds(3.1f);
      ASSERT_TRUE(Box().showing());
      EXPECT_EQ(magentaPixels(), 0) << "the arena, framed for the speech";
    }
  }
}

// The animal-lover ending: the good ending's script with its own closing words, and the pets the hero
// found sitting around him once the giant has turned good.
TEST_F(FinalLevel, TheAnimalLoverEndingSaysItsOwnLinesAndThePetsGatherAroundTheHeroUnderTheFade) {
  run.engine.Get<game::Progress>().PetCount = 3;  // the fewest that lead here; the scene seats more
  Load("Animal Lover Ending");
  SceneObject* pets = Find("Pets");
  ASSERT_NE(pets, nullptr);
  // More seats than pets found, otherwise the later count of exactly 3 would not show that the
  // rest stay away.
  ASSERT_GT(pets->children().size(), 3u);
  const float startX = player->object().position().x;
  for (const auto& p : pets->children()) {
    if (!p->activeSelf()) continue;
    EXPECT_LT(std::abs(p->position().x - startX), 4) << p->name() << " with the hero from the start";
  }
  PlayToTheFight();
  Seconds(EndingManager::kTalkCameraEase);  // the view back where the fight is seen from
  SceneObject* camera = Find("Arena Camera");
  ASSERT_NE(camera, nullptr);
  const platform::Vec3 view = camera->position();

  for (int i = 0; i < 10; ++i) boss->OnDeath();
  Seconds(1.1f);
  ASSERT_TRUE(Box().showing());
  EXPECT_EQ(Keys(), (std::vector<std::string>{"npc_smiley_01_animal_death", "npc_smiley_02_animal_death",
                                              "npc_smiley_03_animal_death", "npc_smiley_04_animal_death",
                                              "npc_smiley_05_animal_death"}));
  EXPECT_EQ(Box().dialogues[0].who, game::Level(run.engine).assets()->goodCharacterHead);
  EXPECT_EQ(Box().dialogues[3].who, ending->goodSmiley);

  // The hero waits against the arena's left wall: the pets must still sit in the arena, not in the wall.
  player->object().SetPosition(platform::Vec3(47.4f, -9.98f, player->object().position().z));
  auto bossObject = boss->object().handle();
  Next();
  Next();
  Next();  // leaving line 3: the fade
  // The pets move in the same dark moment as the swap, so the giant's disappearance marks when
  // their places can be read.
  for (int i = 0; i < 300 && bossObject; ++i) run.Frames(1, kDt);
  ASSERT_FALSE(bossObject);
  const platform::Vec3 hero = player->object().position();
  // Counts pets that are really on show; without it the loop would pass even if no pet had come.
  int gathered = 0;
  for (const auto& p : pets->children()) {
    SCOPED_TRACE(p->name());
    if (!p->activeInScene()) continue;
    ++gathered;
    EXPECT_GE(p->position().x, 47.4f) << "inside the arena";
    // Wider than the 4 units allowed at the start, because a group pushed off the wall sits on one
    // side of him.
    EXPECT_LT(std::abs(p->position().x - hero.x), 6) << "beside the hero, the group shifted off the wall";
    EXPECT_NEAR(p->position().y, -10, 0.05f) << "on the arena floor";
  }
  EXPECT_EQ(gathered, 3) << "only the pets found come to the arena";
  EXPECT_LT(camera->position().y, view.y - 1) << "the view comes down above the dialogue box";
  Next();
  Box().NextDialogue();  // leaving line 5
  for (int i = 0; i < 600 && run.engine.activeSceneName() != "Good Outro"; ++i) run.Frames(1, kDt);
  EXPECT_EQ(run.engine.activeSceneName(), "Good Outro") << "the good ending's outro";
}

// The pets around the hero are those found, in the scene's seating order, as many as it seats.
TEST_F(FinalLevel, TheAnimalLoverEndingSeatsThePetsFoundUpToItsSeats) {
  struct Case {
    int found;
    size_t shown;  // of 5 seats
  };
  // Covers a negative count, none, the numbers around the seat limit, and 12, which must be capped
  // at 5.
  for (const Case c : {Case{-1, 0}, Case{0, 0}, Case{3, 3}, Case{4, 4}, Case{5, 5}, Case{12, 5}}) {
    SCOPED_TRACE(c.found);
    run.engine.Get<game::Progress>().PetCount = c.found;
    Load("Animal Lover Ending");
    SceneObject* pets = Find("Pets");
    ASSERT_NE(pets, nullptr);
    ASSERT_EQ(pets->children().size(), 5u);
    // Seats fill from the first one on. With 3 found, seats 0, 1 and 2 are taken and 3 and 4 stay
    // empty; for -1 and 0 no index is below 0, so all stay empty.
    for (size_t i = 0; i < pets->children().size(); ++i)
      EXPECT_EQ(pets->children()[i]->activeInScene(), i < c.shown) << "seat " << i;
  }
}

TEST_F(FinalLevel, ClosingKeysOfTheWrongCountFallBackToTheGoodLinesWithAWarning) {
  Load("Good Ending");
  // Replaced after the load but before the boss dies, with one key where five are needed.
  ending->goodDeathKeys = {"npc_smiley_01_animal_death"};
  PlayToTheFight();
  for (int i = 0; i < 10; ++i) boss->OnDeath();
  Seconds(1.1f);
  ASSERT_TRUE(Box().showing());
  // The whole default list is used, not the one given key filled up with defaults.
  EXPECT_EQ(Keys(), EndingManager::DefaultGoodDeathKeys()) << "the fade and the outro hang on lines 3 and 5";
  EXPECT_TRUE(platform::Log::Contains("goodDeathKeys needs 5 keys, has 1", platform::LogLevel::Warning));
}

}  // namespace

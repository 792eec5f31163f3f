#include <gtest/gtest.h>

#include "game/core/LevelContext.h"

#include "game/core/GameManager.h"
#include "game/player/IKillable.h"
#include "game/player/IRewardedVideo.h"
#include "game/player/PlayerLevel.h"
#include "platform/animation/AnimationController.h"
#include "platform/audio/AudioSystem.h"
#include "platform/physics/Body.h"
#include "platform/render/CameraShake.h"
#include "platform/ui/Joystick.h"

using game::GameManager;
using namespace platform;
using namespace playertest;

namespace {

// Something the sword can kill: counts its lethal blows.
class TestVictim : public Component, public game::IKillable {
 public:
  int deaths = 0;
  void OnDeath() override { ++deaths; }
};

// Stands in for the advertising side: keeps the latest reward until the test "finishes" the video.
class TestRewardedVideo : public Component, public game::IRewardedVideo {
 public:
  // Empty until ShowRewardedAd runs, and calling an empty std::function throws
  // std::bad_function_call. A later request replaces the reward kept from an earlier one.
  std::function<void()> reward;
  int requests = 0;
  void ShowRewardedAd(std::function<void()> r) override {
    ++requests;
    reward = std::move(r);
  }
};

}  // namespace

// The string is the type name that scene json refers to, so it has to match the "type" written in
// VictimAt.
REGISTER_COMPONENT(TestVictim, "TestVictim") {}
REGISTER_COMPONENT(TestRewardedVideo, "TestRewardedVideo") {}

namespace {

json VictimAt(const std::string& name, float x, bool trigger) {
  return {{"name", name},
          {"position", {x, 1}},
          {"components",
           {{{"type", "BoxCollider"}, {"fields", {{"size", {0.8, 2}}, {"isTrigger", trigger}}}},
            {{"type", "TestVictim"}}}}};
}

// The helpers look their objects up again on every call and dereference the result unchecked, so
// they need a loaded level in which the object still exists.
class Death : public PlayerLevel {
 protected:
  SceneObject& Sword() { return *player->FindChild("Sword Hit"); }
  SceneObject& DeathPanel() { return *t.scene().FindPath("Level/Canvas/Death Panel/I am Dead"); }
  GameManager& Game() { return *game::Level(t.engine).meter(); }
  TestVictim& Victim(const std::string& name) { return *t.scene().Find(name)->GetComponent<TestVictim>(); }
  // Counts by prefix: rfind with start 0 can match only at the beginning of the name. The count is
  // a running total, so a second death is expected to read 2, not 1. Without an audio service it
  // is 0.
  int Sounds(const std::string& prefix) {
    int n = 0;
    if (auto* audio = t.engine.Service<AudioSystem>())
      for (const auto& p : audio->played())
        if (p.name.rfind(prefix, 0) == 0) ++n;
    return n;
  }
};

TEST_F(Death, ASecondSwingWithinTheFirstDoesNotLengthenIt) {
  Load();
  EXPECT_FALSE(Sword().activeSelf());
  pc->Attack();
  EXPECT_TRUE(Sword().activeSelf());
  // Either answer is right, depending on whether the animation has already consumed the trigger.
  EXPECT_TRUE(player->GetComponent<AnimationController>()->IsTriggerSet("Attack") ||
              player->GetComponent<AnimationController>()->IsInState("Attack"));
  Frames(6);  // 0.1 s
  pc->Attack();
  Frames(5);
  EXPECT_TRUE(Sword().activeSelf());
  Frames(2);  // 0.217 s after the first swing: its timer ended both
  EXPECT_FALSE(Sword().activeSelf());
  // Now 19 frames, about 0.317 s, after the first swing. A timer of the second swing's own,
  // started at 0.1 s, would have run out by here too, and the sword has stayed hidden.
  Frames(6);
  EXPECT_FALSE(Sword().activeSelf());
}

TEST_F(Death, TheSwordKillsWhatItTouchesButNotTriggerAreasOrTheHero) {
  // Enemy and Area stand in the same place, so the trigger flag is the only thing that can make
  // their results differ.
  Load({VictimAt("Enemy", 0.9f, false), VictimAt("Area", 0.9f, true), VictimAt("Behind", -2.5f, false)});
  const int hearts = Game().Heart;
  input->QueueKey(Key::Return, true);
  Frames(1);
  input->QueueKey(Key::Return, false);
  Frames(3);
  EXPECT_EQ(Victim("Enemy").deaths, 1);
  EXPECT_EQ(Victim("Area").deaths, 0) << "trigger areas are not hit";
  EXPECT_EQ(Victim("Behind").deaths, 0) << "the swing reaches forward only";
  EXPECT_EQ(Game().Heart, hearts) << "the hero's own colliders are not reported to the sword";
  EXPECT_FALSE(pc->isInvulnerable);
}

TEST_F(Death, NoSwingWhileCarryingNorFromTheKeyWhileFrozen) {
  Load({PropAt("Crate", 0.6f)});
  // This press picks the crate up at once, so the Attack on the next line is already refused
  // without a frame in between.
  carrier->ThrowButtonDown();
  pc->Attack();
  EXPECT_FALSE(Sword().activeSelf()) << "refused while something is carried";
  carrier->ThrowButtonDown();
  // Charges for at least 0.2 s and at most 1.2 s, depending on the clock's fraction. The release
  // then empties the hands, so carrying cannot be the reason for the refusal checked below.
  RunUntilClock(std::floor(Clock()) + 1.2);
  carrier->ThrowButtonUp();
  pc->stopMoving = true;
  input->QueueKey(Key::Return, true);
  Frames(1);
  EXPECT_FALSE(Sword().activeSelf()) << "the keyboard is frozen with the hero";
  pc->Attack();
  EXPECT_TRUE(Sword().activeSelf()) << "the on-screen button is not";
}

TEST_F(Death, TwoBlowsInOneFrameCostOneHeartAndTheHeroComesBackAtTheCheckpointAsItIsThen) {
  Load();
  const int hearts = Game().Heart;
  pc->OnDeath();
  // The first blow has already made the hero invulnerable, so this one must add no heart loss,
  // sound or shake.
  pc->OnDeath();
  EXPECT_EQ(Game().Heart, hearts - 1);
  EXPECT_TRUE(pc->isInvulnerable);
  EXPECT_EQ(Sounds("death"), 1);
  EXPECT_EQ(t.engine.Service<CameraShake>()->activeShakes(), 1);
  EXPECT_FLOAT_EQ(player->position().x, -100);
  EXPECT_FLOAT_EQ(player->position().y, -500);
  Frames(1);
  EXPECT_NE(t.scene().Find("redBloodParticle"), nullptr);
  Frames(14);  // 0.25 s: the checkpoint moves on (a teleporter, a script)
  t.scene().Find("Checkpoint")->SetPosition(Vec3(7, 2, 0));
  // 33 frames, 0.55 s, since the death. Arriving at x = 7 shows that the checkpoint's position is
  // read at the respawn and not at the blow.
  Frames(18);
  EXPECT_NEAR(player->position().x, 7, 0.05f);
  EXPECT_NEAR(player->position().y, 2, 0.3f);
  EXPECT_GT(player->GetComponent<Body>()->velocity().y, -3.0f)
      << "arrives without the fall built up out of sight";
  EXPECT_TRUE(pc->isInvulnerable) << "0.8 s of invulnerability cover the arrival";
  // About 0.95 s after the death, past the 0.8 s of invulnerability.
  Seconds(0.4f);
  EXPECT_FALSE(pc->isInvulnerable);
  EXPECT_FALSE(DeathPanel().activeSelf());
}

TEST_F(Death, TheLastHeartOpensThePanelAndEveryLaterBlowRepeatsTheDeath) {
  Load();
  Game().Heart = 1;
  pc->OnDeath();
  EXPECT_EQ(Game().Heart, 0);
  // The last heart gives no invulnerability, which is why the later blow in this test is not
  // ignored.
  EXPECT_FALSE(pc->isInvulnerable);
  // 27 frames are 0.45 s and the 4 more below make about 0.52 s, so the panel's delay must end
  // between the two.
  Frames(27);
  EXPECT_FALSE(DeathPanel().activeSelf());
  Frames(4);
  EXPECT_TRUE(DeathPanel().activeSelf());
  EXPECT_LT(player->position().y, -499.0f) << "no respawn";

  // Hidden by hand so that finding it active again can only come from the second death.
  DeathPanel().SetActive(false);
  pc->OnDeath();  // the lower kill zone, a projectile...
  EXPECT_EQ(Game().Heart, 0) << "counted down and set back to 0";
  EXPECT_EQ(Sounds("death"), 2);
  EXPECT_FLOAT_EQ(player->position().x, -100.0f);
  Seconds(0.55f);
  EXPECT_TRUE(DeathPanel().activeSelf()) << "another panel timer";

  // The panel's continue reward: five hearts and back at the checkpoint.
  Game().SetHealth(5);
  pc->Respawn();
  Seconds(0.55f);
  EXPECT_NEAR(player->position().x, -3, 0.05f);
}

TEST_F(Death, WithoutACheckpointTheHeroComesBackWhereItFell) {
  Load();
  t.scene().Find("Checkpoint")->SetActive(false);
  // The blow moves the hero to x = -100, so coming back at 4 shows that the place of death was
  // remembered before that move.
  player->SetPosition(Vec3(4, 0.01f, 0));
  Frames(2);
  pc->OnDeath();
  Seconds(0.55f);
  EXPECT_NEAR(player->position().x, 4, 0.1f);
  EXPECT_TRUE(Log::Contains("No active \"Checkpoint\"", LogLevel::Warning));
}

TEST_F(Death, EquipmentIsGrantedOnlyWhenTheVideoWasWatchedAndShowsInLaterLevels) {
  json offer = {{"name", "Axe Trigger"}, {"position", {5, 0}}};
  json video = {{"name", "Rewarded"}, {"components", {{{"type", "TestRewardedVideo"}}}}};
  Load({offer, video});
  auto& ad = *t.scene().Find("Rewarded")->GetComponent<TestRewardedVideo>();
  SceneObject& axe = *player->FindPath("Rig/Axe");
  ASSERT_FALSE(axe.activeSelf());
  pc->EquipAxe();
  EXPECT_EQ(ad.requests, 1);
  Frames(5);
  EXPECT_FALSE(axe.activeSelf()) << "nothing before the video ends";
  // The reward takes effect inside this call: the checks below run without another frame.
  ad.reward();
  EXPECT_TRUE(axe.activeSelf());
  EXPECT_EQ(t.scene().Find("Axe Trigger"), nullptr) << "the offer is gone";
  auto& prefs = t.engine.Get<Preferences>();
  EXPECT_EQ(prefs.GetInt("axe", 0), 1);
  EXPECT_FALSE(prefs.dirty()) << "written to disk at once";
  EXPECT_EQ(prefs.GetInt("helmet", 0), 0);

  // The next level: owned pieces are worn again from the first frame.
  t.engine.LoadScene("Player Test");
  // The loaded scene is in place only after frames have run. The hero has to be found again,
  // because the earlier pointers belong to the level that was left.
  Frames(2);
  SceneObject* again = t.scene().Find("Player");
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(again->FindPath("Rig/Axe")->activeSelf());
  EXPECT_FALSE(again->FindPath("Rig/Head/Helmet")->activeSelf());
}

TEST_F(Death, KeysPressedWhilePausedDoNothingOnResume) {
  Load();
  t.engine.time().timeScale = 0;
  input->QueueKey(Key::Space, true);
  input->QueueKey(Key::Return, true);
  Frames(2);
  input->QueueKey(Key::Space, false);
  input->QueueKey(Key::Return, false);
  Frames(2);
  t.engine.time().timeScale = 1;
  // Gives a press kept from the pause time to show up as a jump or a swing.
  Frames(5);
  EXPECT_FALSE(pc->canDoubleJump()) << "no jump";
  EXPECT_FALSE(Sword().activeSelf()) << "no swing";
  EXPECT_NEAR(player->GetComponent<Body>()->velocity().y, 0, 0.5f);
}

TEST_F(Death, WithoutARewardedVideoTheOfferSaysSoAndGrantsNothing) {
  Load();
  pc->EquipHelmet();
  EXPECT_TRUE(Log::Contains("No rewarded video in the scene", LogLevel::Warning));
  EXPECT_FALSE(player->FindPath("Rig/Head/Helmet")->activeSelf());
}

// Every way the README names to walk: the move keys, the arrows, and the on-screen stick.
TEST_F(Death, EveryControlWalks) {
  Load();
  SceneObject* stickObject = t.scene().FindWithTag("Joystick");
  ASSERT_NE(stickObject, nullptr);
  auto& stick = *stickObject->GetComponent<Joystick>();
  struct Way {
    const char* name;
    std::function<void(bool)> hold;
    // Expected direction, used both for the distance and for the sign of the hero's x scale.
    float sign;
  };
  // Right and left alternate, so the hero ends near where it began. The stick is held at 0.6, with
  // some vertical tilt on the left, and must still give full speed.
  const Way ways[] = {
      {"D", [&](bool on) { input->QueueKey(Key::D, on); }, 1},
      {"A", [&](bool on) { input->QueueKey(Key::A, on); }, -1},
      {"Right", [&](bool on) { input->QueueKey(Key::Right, on); }, 1},
      {"Left", [&](bool on) { input->QueueKey(Key::Left, on); }, -1},
      {"stick right", [&](bool on) { stick.SetHeldValue(on ? Vec2(0.6f, 0) : Vec2()); }, 1},
      {"stick left", [&](bool on) { stick.SetHeldValue(on ? Vec2(-0.6f, 0.3f) : Vec2()); }, -1},
  };
  for (const Way& w : ways) {
    SCOPED_TRACE(w.name);
    const float x = player->position().x;
    w.hold(true);
    Frames(12);
    // Speed 5 for 12 frames of 1/60 s is 1 unit.
    EXPECT_NEAR(player->position().x - x, w.sign * 5 * kDt * 12, 0.01f);
    EXPECT_FLOAT_EQ(player->localScale().x, 0.4f * w.sign);
    // Let go and wait, so that no leftover motion counts towards the next control's distance.
    w.hold(false);
    Frames(5);
  }
}

}  // namespace

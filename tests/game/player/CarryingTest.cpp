#include <gtest/gtest.h>

#include "game/core/LevelContext.h"

#include <cmath>
#include <vector>

#include "game/core/UIManager.h"
#include "game/player/PlayerLevel.h"
#include "platform/animation/AnimationController.h"
#include "platform/physics/Body.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"

using game::CarrierState;
using game::UIManager;
using namespace platform;
using namespace playertest;

namespace {

class Carrying : public PlayerLevel {
 protected:
  AnimationController& Anim() { return *player->GetComponent<AnimationController>(); }
  Body& BodyOf(const std::string& name) { return *Prop(name).object().GetComponent<Body>(); }
  BoxCollider& ColliderOf(const std::string& name) {
    return *Prop(name).object().GetComponent<BoxCollider>();
  }
  const std::string& ButtonIcon() { return game::Level(t.engine).hud()->buttonThrowImage->sprite.path; }
  SceneObject& ThrowBar() { return *game::Level(t.engine).hud()->throwBarImageGO; }
  // A pick-up press of the on-screen button, the way content binds it.
  void PickUp() {
    carrier->ThrowButtonDown();
    Frames(1);
  }
  // Holds the button for `phase` of the bar's one-second cycle, then lets go.
  void ThrowAtPhase(double phase) {
    carrier->ThrowButtonDown();
    RunUntilClock(Clock() + phase);
    carrier->ThrowButtonUp();
  }
};

TEST_F(Carrying, TheFirstRegisteredObjectInReachWinsOverANearerOne) {
  Load({PropAt("Registered First", 1.8f), PropAt("Nearer", 0.6f), PropAt("Out Of Reach", 2.3f)});
  EXPECT_EQ(carrier->registeredCount(), 3);
  EXPECT_EQ(ButtonIcon(), "sprites/ui/icon_grab.png");
  PickUp();
  EXPECT_EQ(carrier->carrierState, CarrierState::Equiped);
  EXPECT_EQ(pc->myCargo.get(), &Prop("Registered First"));
  EXPECT_TRUE(pc->stopAttacking());
  EXPECT_FALSE(ColliderOf("Registered First").enabled()) << "a carried object touches nothing";
  EXPECT_FLOAT_EQ(Anim().GetLayerWeight(1), 1.0f);
  EXPECT_FLOAT_EQ(Anim().GetLayerWeight(0), 0.0f);
  EXPECT_EQ(ButtonIcon(), "sprites/ui/icon_throw.png");

  // It rides on the carry point while the hero walks.
  input->QueueKey(Key::Right, true);
  Frames(20);
  input->QueueKey(Key::Right, false);
  Frames(1);
  const Vec3 carry = player->FindChild("Carry Point")->position();
  const Vec3 at = Prop("Registered First").object().position();
  EXPECT_NEAR(at.x, carry.x, 0.2f);
  EXPECT_NEAR(at.y, carry.y, 0.2f);
}

TEST_F(Carrying, NothingInReachOrCreatedAfterTheStartIsNeverPickedUp) {
  Load({PropAt("Far Away", 8)});
  SceneObject* late = t.scene().Clone(Prop("Far Away").object(), Vec3(0.5f, 0.4f, 0), 0);
  ASSERT_NE(late, nullptr);
  Frames(2);
  PickUp();
  EXPECT_EQ(carrier->carrierState, CarrierState::Empty);
  EXPECT_FALSE(pc->myCargo);
  EXPECT_FALSE(carrier->isThrowed());
}

// Throw speed setting, facing, and the charge at release: horizontal speed is
// factor x (1500 x 0.02 x charge) x facing, and the lift always 2 units per second.
struct ThrowCase {
  int throwSpeed;
  float factor;
};
class ThrowSpeeds : public Carrying, public ::testing::WithParamInterface<ThrowCase> {};

TEST_P(ThrowSpeeds, TheThrowGoesTheWayTheHeroFacesAtItsSpeed) {
  const ThrowCase c = GetParam();
  Load({PropAt("Crate", 0.6f)}, c.throwSpeed);
  EXPECT_FLOAT_EQ(Prop("Crate").extraMultiplier(), c.factor);
  for (float facing : {1.0f, -1.0f}) {
    SCOPED_TRACE(facing);
    Place("Crate", 0.6f * facing);
    Frames(1);
    PickUp();
    ASSERT_EQ(carrier->carrierState, CarrierState::Equiped);
    input->QueueKey(facing > 0 ? Key::D : Key::A, true);
    Frames(2);
    input->QueueKey(facing > 0 ? Key::D : Key::A, false);
    ThrowAtPhase(0.25);  // the top of the bar: a full throw
    const float charge = Prop("Crate").lastThrowForce();
    EXPECT_NEAR(charge, 1.0f, 0.02f);
    const Vec2 v = BodyOf("Crate").velocity();
    EXPECT_NEAR(v.x, c.factor * 1500 * 0.02f * charge * facing, 1e-3);
    EXPECT_FLOAT_EQ(v.y, 2.0f);
    EXPECT_EQ(Prop("Crate").direction(), static_cast<int>(facing));
    EXPECT_TRUE(Prop("Crate").thrown());
    EXPECT_EQ(carrier->carrierState, CarrierState::Throwing);
    EXPECT_FALSE(pc->myCargo);
    EXPECT_FALSE(pc->stopAttacking());
    EXPECT_EQ(ButtonIcon(), "sprites/ui/icon_grab.png");
    Seconds(1.5f);  // lands and the hands are free again
    EXPECT_EQ(carrier->carrierState, CarrierState::Empty);
  }
}

INSTANTIATE_TEST_SUITE_P(Setting, ThrowSpeeds,
                         ::testing::Values(ThrowCase{0, 0.5f}, ThrowCase{1, 1.0f}, ThrowCase{2, 1.5f},
                                           ThrowCase{7, 0.0f}),
                         [](const auto& info) {
                           return "ThrowSpeed" + std::to_string(info.param.throwSpeed);
                         });

TEST_F(Carrying, TheBarRisesFromThePressAndAReleaseInItsEmptyHalfThrowsAtTheMinimum) {
  Load({PropAt("Crate", 0.6f)});
  PickUp();
  RunUntilClock(std::floor(Clock()) + 1.3);  // a moment when the game clock's own phase is high
  carrier->ThrowButtonDown();
  EXPECT_TRUE(ThrowBar().activeSelf());
  Image& fill = *game::Level(t.engine).hud()->throwBarImage;
  Frames(1);
  EXPECT_LT(carrier->throwMultiplier(), 0.15f) << "the bar starts empty at the press";
  RunUntilClock(Clock() + 0.125 - kDt);
  EXPECT_NEAR(carrier->throwMultiplier(), std::sin(0.125 * 2 * M_PI), 0.05);
  EXPECT_FLOAT_EQ(fill.fillAmount, carrier->throwMultiplier());
  RunUntilClock(Clock() + 0.5);  // 0.625 of the second: the empty half
  EXPECT_FLOAT_EQ(carrier->throwMultiplier(), 0.0f);
  carrier->ThrowButtonUp();
  EXPECT_FALSE(ThrowBar().activeSelf());
  EXPECT_FLOAT_EQ(Prop("Crate").lastThrowForce(), 0.3f);
  EXPECT_FLOAT_EQ(carrier->throwMultiplier(), 0.3f);
  EXPECT_NEAR(BodyOf("Crate").velocity().x, 1500 * 0.02f * 0.3f, 1e-3);
}

// A tap (50 ms on F) throws as gently at any moment: the charge is the time held, not the clock.
TEST_F(Carrying, TapThrowsAFifthOfASecondApartLeaveWithTheSameSpeed) {
  Load({PropAt("Crate", 0.6f)});
  std::vector<float> speeds;
  for (double moment : {0.0, 0.2, 0.4, 0.6, 0.8}) {
    RunUntilClock(std::floor(Clock()) + 1 + moment);
    Place("Crate", 0.6f);
    Frames(1);
    input->QueueKey(Key::F, true);
    Frames(1);
    input->QueueKey(Key::F, false);
    Frames(10);
    ASSERT_EQ(carrier->carrierState, CarrierState::Equiped);
    input->QueueKey(Key::F, true);
    Frames(3);
    input->QueueKey(Key::F, false);
    Frames(1);
    ASSERT_EQ(carrier->carrierState, CarrierState::Throwing);
    speeds.push_back(std::fabs(BodyOf("Crate").velocity().x));
    Seconds(0.8f);
  }
  for (float v : speeds) EXPECT_NEAR(v, 1500 * 0.02f * 0.3f, 1e-3) << "the weakest throw";
}

TEST_F(Carrying, PressesWithinPointSevenSecondsOfAThrowDoNothing) {
  Load({PropAt("Crate", 0.6f), PropAt("Rock", -0.6f)});
  PickUp();
  ThrowAtPhase(0.2);
  EXPECT_FALSE(ColliderOf("Crate").enabled());
  Frames(7);  // 0.1 s on, the thrown object touches things again
  EXPECT_TRUE(ColliderOf("Crate").enabled());
  const float charge = carrier->throwMultiplier();
  for (int i = 0; i < 2; ++i) {
    carrier->ThrowButtonDown();
    EXPECT_FALSE(ThrowBar().activeSelf());
    Frames(6);
    carrier->ThrowButtonUp();
    Frames(6);
  }
  EXPECT_EQ(carrier->carrierState, CarrierState::Throwing);
  EXPECT_FALSE(pc->myCargo) << "the rock in reach was not picked up";
  EXPECT_FLOAT_EQ(carrier->throwMultiplier(), charge) << "a press does not reset the charge";
  Seconds(0.4f);
  EXPECT_EQ(carrier->carrierState, CarrierState::Empty);
  PickUp();
  EXPECT_EQ(pc->myCargo.get(), &Prop("Rock"));
}

TEST_F(Carrying, AThrownObjectCountsAsThrownUntilItsFirstContactInTheThrowingWindow) {
  json wall = {{"name", "Wall"},
               {"position", {6, 1.5}},
               {"components", {{{"type", "BoxCollider"}, {"fields", {{"size", {1, 3}}}}}}}};
  Load({PropAt("Crate", 0.6f), wall});
  PickUp();
  ThrowAtPhase(0.25);
  ASSERT_TRUE(Prop("Crate").thrown());
  Seconds(0.4f);  // a full throw reaches the wall well within the window
  EXPECT_GT(Prop("Crate").contacts, 0);
  EXPECT_FALSE(Prop("Crate").thrown());

  // Thrown the other way, it lands only after the window: it stays "thrown" until a later throw's
  // window, as the hit rules expect.
  Seconds(1);
  Place("Crate", -0.6f);
  input->QueueKey(Key::A, true);
  Frames(2);
  input->QueueKey(Key::A, false);
  PickUp();
  ThrowAtPhase(0.6);                      // the weakest throw
  BodyOf("Crate").SetGravityScale(0.1f);  // a light thing, still in the air when the window closes
  Seconds(0.7f);
  ASSERT_EQ(carrier->carrierState, CarrierState::Empty);
  const int contactsInTheWindow = Prop("Crate").contacts;
  BodyOf("Crate").SetGravityScale(1);
  Seconds(1.5f);
  EXPECT_GT(Prop("Crate").contacts, contactsInTheWindow) << "it landed";
  EXPECT_TRUE(Prop("Crate").thrown());
  EXPECT_LT(Prop("Crate").object().position().x, -3.0f);
}

TEST_F(Carrying, AFinishedQuestEmptiesTheHandsEvenWhileCarryingSomethingElse) {
  Load({PropAt("Crate", 0.6f), PropAt("Lost Child", 6)});
  PickUp();
  carrier->ThrowButtonDown();  // charging when the child gets home
  Frames(3);
  Prop("Lost Child").QuestFinished();
  Frames(1);
  EXPECT_EQ(t.scene().Find("Lost Child"), nullptr);
  EXPECT_EQ(carrier->carrierState, CarrierState::Empty);
  EXPECT_FALSE(pc->myCargo);
  EXPECT_FALSE(pc->stopAttacking());
  EXPECT_FLOAT_EQ(player->GetComponent<AnimationController>()->GetLayerWeight(1), 0.0f);
  EXPECT_EQ(ButtonIcon(), "sprites/ui/icon_grab.png");
  EXPECT_FALSE(ThrowBar().activeSelf()) << "the bar does not keep charging empty hands";
  EXPECT_EQ(carrier->registeredCount(), 1);
  // What was carried drops to the floor instead of floating through it without a collider.
  EXPECT_TRUE(ColliderOf("Crate").enabled());
  carrier->ThrowButtonUp();
  EXPECT_FALSE(pc->myCargo) << "the release does not pick anything up";
  input->QueueKey(Key::D, true);  // step out from under it
  Seconds(1);
  EXPECT_NEAR(Prop("Crate").object().position().y, 0.4f, 0.1f) << "on the floor";
}

TEST_F(Carrying, ACarriedObjectDestroyedInTheHandsFreesThem) {
  Load({PropAt("Crate", 0.6f), PropAt("Rock", -0.6f)});
  PickUp();
  carrier->ThrowButtonDown();
  Frames(2);
  t.scene().Destroy(Prop("Crate").object());  // a projectile, a crusher, a kill zone
  Frames(2);
  EXPECT_EQ(carrier->carrierState, CarrierState::Empty);
  EXPECT_FALSE(pc->stopAttacking());
  EXPECT_FLOAT_EQ(player->GetComponent<AnimationController>()->GetLayerWeight(0), 1.0f);
  EXPECT_EQ(ButtonIcon(), "sprites/ui/icon_grab.png");
  EXPECT_FALSE(ThrowBar().activeSelf());
  carrier->ThrowButtonUp();
  EXPECT_FALSE(carrier->isThrowed());
  PickUp();
  EXPECT_EQ(pc->myCargo.get(), &Prop("Rock")) << "the next press picks up again";
}

TEST_F(Carrying, AnOldThrowsTimerLeavesANewCarryAlone) {
  Load({PropAt("Lost Child", 0.6f), PropAt("Rock", -0.6f)});
  PickUp();
  ThrowAtPhase(0.05);
  Frames(6);
  Prop("Lost Child").QuestFinished();  // the thrown child landed beside its parent
  Frames(1);
  PickUp();
  ASSERT_EQ(pc->myCargo.get(), &Prop("Rock"));
  Seconds(0.8f);  // past the first throw's 0.7 s and 0.5 s timers
  EXPECT_EQ(carrier->carrierState, CarrierState::Equiped);
  EXPECT_FLOAT_EQ(player->GetComponent<AnimationController>()->GetLayerWeight(1), 1.0f);
  ThrowAtPhase(0.25);
  EXPECT_EQ(carrier->carrierState, CarrierState::Throwing);
}

TEST_F(Carrying, TheKeyPicksUpAndThrowsButNotWhileTheHeroIsFrozen) {
  Load({PropAt("Crate", 0.6f)});
  pc->stopMoving = true;
  input->QueueKey(Key::F, true);
  Frames(1);
  input->QueueKey(Key::F, false);
  Frames(1);
  EXPECT_EQ(carrier->carrierState, CarrierState::Empty);
  pc->stopMoving = false;
  input->QueueKey(Key::F, true);
  Frames(1);
  input->QueueKey(Key::F, false);
  Frames(1);
  ASSERT_EQ(carrier->carrierState, CarrierState::Equiped);
  input->QueueKey(Key::F, true);
  Frames(10);
  EXPECT_TRUE(carrier->isCalculatingThrow());
  input->QueueKey(Key::F, false);
  Frames(1);
  EXPECT_EQ(carrier->carrierState, CarrierState::Throwing);
}

// Several fingers: the throw button held by one does not stop another from jumping or attacking, and
// a finger that slides off the throw button lets it go (the throw happens).
TEST_F(Carrying, HoldingTheThrowButtonLeavesTheOtherButtonsToOtherFingers) {
  Load({PropAt("Crate", 0.6f)});
  SceneObject* level = t.scene().Find("Level");
  ASSERT_NE(level, nullptr);
  auto centre = [&](const std::string& path) {
    WidgetPlacement place;
    EXPECT_TRUE(PlacementOf(t.scene(), 1280, 720, *level->FindPath(path), place));
    return place.rect.Center();
  };
  const Vec2 throwAt = centre("Canvas/Controls/Throw Button");
  const Vec2 jumpAt = centre("Canvas/Controls/Jump Button");
  // The jump button is bound by the level scene, not the template.
  level->FindPath("Canvas/Controls/Jump Button")->GetComponent<Button>()->onPress.AddListener([this] {
    pc->Jump();
  });

  Seconds(1.2f);  // the level-start fade covers the controls for a second
  input->PointerDown(1, throwAt);
  Frames(1);
  input->PointerUp(1, throwAt);
  Frames(1);
  ASSERT_EQ(carrier->carrierState, CarrierState::Equiped) << "bound in the template";
  input->PointerDown(1, throwAt);
  Frames(5);
  ASSERT_TRUE(carrier->isCalculatingThrow());
  input->PointerDown(2, jumpAt);
  Frames(1);
  EXPECT_TRUE(pc->canDoubleJump()) << "the second finger jumped";
  input->PointerUp(2, jumpAt);
  Frames(1);
  EXPECT_TRUE(carrier->isCalculatingThrow()) << "still charging under the first finger";
  input->PointerMove(1, throwAt + Vec2(0, -400));
  Frames(1);
  EXPECT_FALSE(carrier->isCalculatingThrow());
  EXPECT_EQ(carrier->carrierState, CarrierState::Throwing);
  input->PointerUp(1, throwAt + Vec2(0, -400));
  Frames(1);
}

}  // namespace

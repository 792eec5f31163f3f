/*
 * Drops creatures into a small physics world, steps it in fixed ticks and checks how they hop,
 * turn, glide, swing and rustle. The Movement fixture builds hoppers with ray points, an animation
 * trigger and a dust emitter; the Zombie fixture adds a tagged player and a creature that reacts
 * to its distance and side. A test sets up its objects first, runs one tick so that the components
 * start, and then measures in ticks of 0.02 s. Many checks come in pairs just before and just
 * after a moment, so a changed tick length or start order shifts them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/creatures/CreatureTestWorld.h"
#include "game/player/PlayerController.h"
#include "game/world/ButterflyWandering.h"
#include "game/world/EntityMovement.h"
#include "game/world/FrogMovement.h"
#include "game/world/GrassHopping.h"
#include "game/world/PendulumMovement.h"
#include "game/world/ZombieMovement.h"
#include "platform/physics/CircleCollider.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/Sprite.h"

using namespace creaturetest;
using namespace game;
using platform::Body;
using platform::ParticleEmitter;
using platform::SceneObject;

namespace {

// Shared fixture for the tests below; the static getters dereference what they find, so they suit
// only objects that carry the component asked for.
struct Movement : CreatureWorld {
  // A hopper 0.8 wide on the floor at x, its ray points just outside its front edges.
  template <class M = EntityMovement>
  M& Hopper(float x, int direction, float jumpForce = 4, float interval = 1) {
    SceneObject& o = Box("Hopper", Vec2(x, 0));
    SceneObject& left = scene().CreateObject("Left", &o);
    left.SetLocalPosition(Vec2(-0.45f, 0.05f));
    SceneObject& right = scene().CreateObject("Right", &o);
    right.SetLocalPosition(Vec2(0.45f, 0.05f));
    scene().CreateObject("Picture", &o).AddComponent<platform::Sprite>();
    // DustOf finds this child by its name, so the two must stay the same.
    SceneObject& dust = scene().CreateObject("Dust", &o);
    auto& pfx = dust.AddComponent<ParticleEmitter>();
    // With playing on start switched off, a live emitter later proves that a hop started it.
    pfx.playOnStart = false;
    Triggers(o, {"Jump"});
    auto& m = o.AddComponent<M>();
    // The points and the numbers are set before any tick has run, so the component starts with
    // them in place.
    m.raycastPointLeft = left.handle();
    m.raycastPointRight = right.handle();
    m.jumpPFX = pfx.template handle<ParticleEmitter>();
    m.direction = direction;
    m.jumpForce = jumpForce;
    m.jumpSecond = interval;
    return m;
  }
  static Body& BodyOf(platform::Component& c) { return *c.object().GetComponent<Body>(); }
  static platform::AnimationController& AnimOf(platform::Component& c) {
    return *c.object().GetComponent<platform::AnimationController>();
  }
  static ParticleEmitter& DustOf(platform::Component& c) {
    return *c.object().FindChild("Dust")->GetComponent<ParticleEmitter>();
  }
};

// With direction 0 there is no side to probe, hence no ray point. The 25 seconds outlast both the
// one-second hop interval and the longest turn interval of 19 seconds, so a stray hop or turn
// would have had time to happen.
TEST_F(Movement, StandingStillNeverHopsNorTurns) {
  auto& m = Hopper(0, 0);
  Seconds(25);
  EXPECT_EQ(m.direction, 0);
  EXPECT_NEAR(m.object().position().x, 0, 1e-4);
  EXPECT_FALSE(AnimOf(m).IsTriggerSet("Jump"));
  EXPECT_EQ(m.raycastPoint(), nullptr);
}

// Each kind hops with jumpForce along (direction, 1); only the general hopper raises dust.
TEST_F(Movement, HopIsAnImpulseAt45DegreesWithTriggerAndDustOnlyForTheGeneralHopper) {
  auto& hopper = Hopper(-5, 1);
  auto& frog = Hopper<FrogMovement>(5, -1);
  Ticks(1);                                    // first frames
  // The impulse of 4 is split evenly over both axes: 4 / 1.414 is about 2.83 on each for a mass of
  // 1.
  const float v = 4 / std::sqrt(2.0f) / 1.0f;  // impulse / mass, per axis
  // An interval of 1 s is 50 ticks of 0.02 s. After these 49 the trigger must still be clear, and
  // the single tick that follows must set it.
  Ticks(49);
  EXPECT_FALSE(AnimOf(hopper).IsTriggerSet("Jump")) << "the countdown has not run out after 49 ticks";
  Ticks(1);
  EXPECT_TRUE(AnimOf(hopper).IsTriggerSet("Jump"));
  EXPECT_TRUE(AnimOf(frog).IsTriggerSet("Jump"));
  EXPECT_TRUE(DustOf(hopper).IsAlive());
  EXPECT_FALSE(DustOf(frog).IsAlive());
  Vec2 hv = BodyOf(hopper).velocity(), fv = BodyOf(frog).velocity();
  EXPECT_NEAR(hv.x, v, 0.3f);
  // The upward part has only a loose lower bound, as gravity works against it, while the sideways
  // part should stay close to v.
  EXPECT_GT(hv.y, 0.5f * v);
  EXPECT_NEAR(fv.x, -v, 0.3f);
  EXPECT_GT(fv.y, 0.5f * v);
  EXPECT_FLOAT_EQ(hopper.jumpSecond, 1) << "the countdown starts again";
}

TEST_F(Movement, NoGroundAheadTurnsBackWithoutHoppingAndWaitsAFullInterval) {
  // Stands at the floor's right end: its right ray point is past the edge.
  auto& m = Hopper(19.7f, 1);
  // The right ray point is at 19.7 + 0.45 = 20.15, beyond the floor, and the left one at 19.25,
  // still above it. That is why turning round makes the next hop possible.
  Ticks(1);
  Ticks(50);
  EXPECT_EQ(m.direction, -1);
  EXPECT_EQ(m.raycastPoint(), m.raycastPointLeft.get());
  EXPECT_FALSE(AnimOf(m).IsTriggerSet("Jump"));
  // No upward speed shows that the attempt was spent on turning and not on a hop.
  EXPECT_NEAR(BodyOf(m).velocity().y, 0, 0.05f);
  // The turn used up the first interval. 49 more ticks stay short of the second one, and the next
  // two step over its end with a tick to spare.
  Ticks(49);
  EXPECT_FALSE(AnimOf(m).IsTriggerSet("Jump")) << "no second attempt before a full interval";
  Ticks(2);
  EXPECT_TRUE(AnimOf(m).IsTriggerSet("Jump"));
  EXPECT_LT(BodyOf(m).velocity().x, -1) << "hops back, away from the ledge";
}

TEST_F(Movement, TurnsBackAfterTenSecondsThenEveryNSecondsOnFlatGround) {
  auto& m = Hopper(0, 1, /*jumpForce=*/0);  // empty hops: it stays grounded and in place
  Ticks(1);
  // The interval is read after the first tick, once the component has started. It is a whole
  // number from 10 to 19, so the waits below are worked out from n instead of being fixed.
  const float n = m.turnInterval();
  EXPECT_GE(n, 10);
  EXPECT_LE(n, 19);
  EXPECT_EQ(n, std::floor(n));
  EXPECT_FALSE(m.object().GetComponentInChildren<platform::Sprite>()->flipX);
  // The first turn comes at ten seconds whatever n is: 9.9 s is just before it and 10.1 s just
  // after.
  Seconds(9.9f);
  EXPECT_EQ(m.direction, 1);
  Seconds(0.2f);
  EXPECT_EQ(m.direction, -1);
  EXPECT_EQ(m.raycastPoint(), m.raycastPointLeft.get());
  EXPECT_TRUE(m.object().GetComponentInChildren<platform::Sprite>()->flipX) << "shows the way it goes";
  // Brings the total to about n + 9.9 s, just short of the second turn at n + 10. With n = 13 that
  // is 22.9 s, and the last wait ends at 23.1 s.
  Seconds(n - 0.2f);
  EXPECT_EQ(m.direction, -1);
  Seconds(0.2f);
  EXPECT_EQ(m.direction, 1);
}

// Adds a player and a zombie to the world. Both pointers stay null until Make has run, so a test
// that skips Make must not use them.
struct Zombie : Movement {
  SceneObject* player = nullptr;
  ZombieMovement* z = nullptr;
  void Make(Vec2 zombieFeet, Vec2 playerFeet, float scaleX = 1.5f) {
    player = &Box("Player", playerFeet);
    player->SetTag("Player");
    SceneObject& o = Box("Zombie", zombieFeet);
    // The sign of the horizontal scale is the facing, and its size is the width that turning has
    // to preserve.
    o.SetLocalScale(Vec2(scaleX, 1.5f));
    SceneObject& ray = scene().CreateObject("Ray", &o);
    ray.SetLocalPosition(Vec2(0, 0.05f));
    Triggers(o, {"Jump"});
    z = &o.AddComponent<ZombieMovement>();
    z->raycastPoint = ray.handle();
    // The first tick already lets a zombie in range face the player, so tests can check its scale
    // straight after Make.
    Ticks(1);
  }
};

TEST_F(Zombie, JustOutsideRangeItNeitherTurnsNorCountsDown) {
  Make(Vec2(0, 0), Vec2(-5.02f, 0));
  // Five seconds is more than the whole countdown of 2, so one that ran out of range would show.
  Seconds(5);
  // Zero means that no side has been taken yet; the scale still has its starting value.
  EXPECT_EQ(z->direction(), 0);
  EXPECT_FLOAT_EQ(z->jumpSecond, 2);
  EXPECT_FLOAT_EQ(z->object().localScale().x, 1.5f);
  // One step closer: it faces the player at once and its countdown resumes where it stood.
  player->SetPosition(Vec3(-4.9f, 0, 0));
  Ticks(1);
  EXPECT_FLOAT_EQ(z->direction(), 1.5f);
  // One tick in range takes 0.02 off the untouched 2, leaving 1.98. Had the countdown run during
  // the five seconds, the value would be far from that.
  EXPECT_NEAR(z->jumpSecond, 2 - kStep, 1e-5);
}

// One row: where the player stands, the scale the zombie starts with, and the scale it must have
// after one tick.
struct FacingCase {
  float playerX, startScale, expectedScale;
};
class ZombieFacing : public Zombie, public testing::WithParamInterface<FacingCase> {};

// Artwork faces left: the scale is positive (its start magnitude) with the player on the left.
TEST_P(ZombieFacing, ScaleFollowsTheSideOfThePlayerAndItHopsTowardsIt) {
  const auto c = GetParam();
  Make(Vec2(0, 0), Vec2(c.playerX, 0), c.startScale);
  EXPECT_FLOAT_EQ(z->object().localScale().x, c.expectedScale);
  EXPECT_FLOAT_EQ(z->object().localScale().y, 1.5f);
  // This lasts as long as the full countdown, which already lost one tick in Make, so the hop has
  // happened by the end.
  Seconds(2);
  auto& anim = *z->object().GetComponent<platform::AnimationController>();
  EXPECT_TRUE(anim.IsTriggerSet("Jump"));
  const float vx = z->object().GetComponent<Body>()->velocity().x;
  // The product is positive just when both have the same sign: a player at -3 needs a negative
  // speed, one at 3 a positive speed.
  EXPECT_GT(vx * c.playerX, 0) << "the hop goes towards the player";
}

// Both sides are paired with both starting signs. Simply multiplying the starting scale by the
// side would fail the rows that start at -1.5, since the result depends on its magnitude alone.
INSTANTIATE_TEST_SUITE_P(Sides, ZombieFacing,
                         testing::Values(FacingCase{-3, 1.5f, 1.5f}, FacingCase{3, 1.5f, -1.5f},
                                         FacingCase{-3, -1.5f, 1.5f}, FacingCase{3, -1.5f, -1.5f}));

TEST_F(Zombie, RightAboveThePlayerItKeepsItsFacing) {
  Make(Vec2(0, 0), Vec2(-2, 0));
  EXPECT_FLOAT_EQ(z->direction(), 1.5f);
  // The player jumps over it: straight above, then to its right.
  player->GetComponent<Body>()->SetBodyType(platform::BodyType::Kinematic);
  // The horizontal gap is exactly zero, so there is no side to choose and the facing from the tick
  // before must stay.
  player->SetPosition(Vec3(0, 2.5f, 0));
  Ticks(1);
  EXPECT_FLOAT_EQ(z->direction(), 1.5f);
  EXPECT_FLOAT_EQ(z->object().localScale().x, 1.5f);
  // The distance is now about 2.7, well within range, and the player is clearly on the right, so
  // the scale flips.
  player->SetPosition(Vec3(1, 2.5f, 0));
  Ticks(1);
  EXPECT_FLOAT_EQ(z->object().localScale().x, -1.5f);
}

// No object carries the Player tag here. The component has to cope with finding none, and its
// countdown must still be at the starting 2 after five seconds.
TEST_F(Zombie, WithoutAPlayerItStaysIdle) {
  SceneObject& o = Box("Zombie", Vec2(0, 0));
  auto& zm = o.AddComponent<ZombieMovement>();
  Seconds(5);
  EXPECT_FALSE(zm.hasPlayer());
  EXPECT_FLOAT_EQ(zm.jumpSecond, 2);
}

TEST_F(Movement, ButterflyGlidesWithoutOvershootingAndHoversAtItsTarget) {
  SceneObject& point = scene().CreateObject("Flower");
  // The depths 5 and 1 differ on purpose: the loop below expects the butterfly at depth 0, taken
  // from neither the flower nor its own start.
  point.SetPosition(Vec3(3, 2, 5));
  SceneObject& b = scene().CreateObject("Butterfly");
  b.SetPosition(Vec3(0, 0, 1));
  auto& w = b.AddComponent<ButterflyWandering>();
  w.wayPoints = {point.handle()};
  w.speed = 10;  // a fifth of the way per tick
  Ticks(1);
  EXPECT_GE(w.choiceInterval(), 1);
  EXPECT_LE(w.choiceInterval(), 2);
  EXPECT_EQ(w.goesTo(), nullptr);
  // The first target is chosen within these few ticks, well before a full choice interval of at
  // least one second.
  Seconds(0.12f);
  ASSERT_EQ(w.goesTo(), &point);
  // Starts above the largest possible gap, which is about 3.6 from (0, 0) to (3, 2), so the first
  // comparison passes.
  float lastGap = 10;
  // Each tick leaves four fifths of the gap, so after 100 ticks hardly anything remains. The two
  // seconds also cover a new choice, which can only be the same single point.
  for (int i = 0; i < 100; ++i) {
    Ticks(1);
    Vec3 p = b.position();
    ASSERT_LE(p.x, 3 + 1e-5f);
    ASSERT_LE(p.y, 2 + 1e-5f);
    ASSERT_EQ(p.z, 0);
    float gap = (Vec2(3, 2) - p.xy()).Length();
    ASSERT_LE(gap, lastGap);
    lastGap = gap;
  }
  EXPECT_LT(lastGap, 1e-3f);
  w.speed = 1000;  // the factor is limited to 1: it lands on the point and stays
  point.SetPosition(Vec3(-4, 1, 0));
  Ticks(1);
  EXPECT_NEAR(b.position().x, -4, 1e-5);
  Ticks(30);
  EXPECT_NEAR(b.position().x, -4, 1e-5);
  EXPECT_NEAR(b.position().y, 1, 1e-5);
}

TEST_F(Movement, PendulumTakesTheNewPhaseStartOnTheTickTimerPassesOne) {
  SceneObject& p = scene().CreateObject("Pendulum");
  SceneObject& head = scene().CreateObject("Head", &p);
  auto& pm = p.AddComponent<PendulumMovement>();
  pm.speed = 2;
  Ticks(1);  // first frame, then the first tick: phase 0 at full speed less one step
  // The speed falls within a phase: after one step of 0.02 s the head has turned 2 x 0.98 = 1.96.
  EXPECT_NEAR(head.localRotation(), 2 * (1 - kStep), 1e-4);
  int phase = 0, boundaries = 0;
  float widest = 0;
  // Four phases of about 50 ticks need some 200; the limit of 240 ends the loop if the phase stops
  // changing, and the count of boundaries then fails.
  for (int i = 0; i < 4 * 60 && boundaries < 4; ++i) {
    const float before = head.localRotation();
    Ticks(1);
    const float step = head.localRotation() - before;
    widest = std::max(widest, head.localRotation());
    if (pm.phase() == phase) continue;
    phase = pm.phase();
    ++boundaries;
    EXPECT_FLOAT_EQ(pm.timer(), 0);
    // Indexed by the phase just entered. The step shrinks from 2 to 0 in phase 0, grows to -2 in
    // phase 1, returns to 0 in phase 2 and grows to 2 in phase 3.
    const float expected[4] = {2, 0, -2, 0};  // t = 0 in the new phase
    EXPECT_NEAR(step, expected[phase], 1e-4) << "phase " << phase;
  }
  EXPECT_EQ(boundaries, 4);
  EXPECT_EQ(phase, 0);
  // Out to about speed x 50 ticks / 2 and back: the cycle ends in the middle, within a step.
  EXPECT_NEAR(widest, 2 * 25.0f, 1.5f);
  EXPECT_LE(std::fabs(head.localRotation()), 2.01f);
}

TEST_F(Movement, GrassRustlesOnlyForKillables) {
  SceneObject& grass = scene().CreateObject("Grass");
  grass.SetPosition(Vec3(0, 0.3f, 0));
  auto& area = grass.AddComponent<platform::BoxCollider>();
  area.size = Vec2(1, 0.6f);
  // As a trigger the area lets bodies fall through and only reports them.
  area.isTrigger = true;
  auto& anim = Triggers(grass, {"Move"});
  SceneObject& leaves = scene().CreateObject("Leaves", &grass);
  auto& pfx = leaves.AddComponent<ParticleEmitter>();
  pfx.playOnStart = false;
  auto& g = grass.AddComponent<GrassHopping>();
  g.particle = pfx.handle<ParticleEmitter>();
  Ticks(1);

  SceneObject& rock = Box("Scenery", Vec2(0, 2));
  Seconds(1);
  EXPECT_FALSE(anim.IsTriggerSet("Move")) << "plain scenery fell through without a rustle";
  EXPECT_FALSE(pfx.IsAlive());
  // The box is removed before the next one drops from the same place, so the hero meets an empty
  // area.
  scene().Destroy(rock);

  SceneObject& hero = Box("Hero", Vec2(0, 2));
  // This component is what sets the hero apart from the scenery box; it makes the object count as
  // killable.
  hero.AddComponent<PlayerController>();
  Seconds(1);
  EXPECT_TRUE(anim.IsTriggerSet("Move"));
  EXPECT_TRUE(pfx.IsAlive());
}

}  // namespace

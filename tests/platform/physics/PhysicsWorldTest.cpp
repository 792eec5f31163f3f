/*
 * Drives the physics world through a test engine, one fixed step per frame, and checks the
 * positions, contact and trigger events and query results that follow. The fixture builds scenes
 * out of boxes, and small components attached to them record events, move their object or destroy
 * things from inside a callback. Steps advances the engine, after which a test reads the recorded
 * strings or the objects' state. Several tests query between steps, because rays and circles must
 * reflect changes made by code before the next step runs. The determinism test stands apart from
 * the fixture: it plays one scripted scene in separate engines and compares the final state bit by
 * bit.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/physics/Body.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CircleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "support/TestEngine.h"

namespace {

using namespace platform;

constexpr float kStep = 0.02f;  // one frame = one physics step

// Writes down every physics event its object receives.
class Recorder : public Component {
 public:
  std::vector<std::string> events;
  Vec2 lastNormal;
  // Matches the whole string, so a name that merely begins with the one asked for is not counted;
  // each comparison adds 0 or 1.
  int count(const std::string& e) const {
    int n = 0;
    for (const auto& x : events) n += x == e;
    return n;
  }
  // The normal is overwritten by each new touch, so lastNormal belongs to the latest begin and
  // says nothing about ends.
  void OnContactBegin(const Contact& c) override {
    events.push_back("begin " + c.otherObject->name());
    lastNormal = c.normal;
  }
  void OnContactEnd(const Contact& c) override { events.push_back("end " + c.otherObject->name()); }
  void OnTriggerEnter(Collider& c) override { events.push_back("enter " + c.object().name()); }
  void OnTriggerStay(Collider& c) override { events.push_back("stay " + c.object().name()); }
  void OnTriggerLeave(Collider& c) override { events.push_back("leave " + c.object().name()); }
};

// GoogleTest constructs the fixture anew for each test, so every test starts with its own engine,
// scene and layer settings.
struct PhysicsFixture : ::testing::Test {
  testsupport::TestEngine t;
  Scene& scene() { return t.scene(); }
  PhysicsWorld& world() { return t.engine.Get<PhysicsWorld>(); }
  void Steps(int n) { t.Frames(n, kStep); }

  // Without a body the collider stays static. The position is set with SetPosition even under a
  // parent; tests that want an offset from the parent call SetLocalPosition afterwards.
  SceneObject& Box(const std::string& name, Vec2 pos, Vec2 size, bool withBody,
                   SceneObject* parent = nullptr) {
    SceneObject& o = scene().CreateObject(name, parent);
    o.SetPosition(pos);
    if (withBody) o.AddComponent<Body>();
    o.AddComponent<BoxCollider>().size = size;
    return o;
  }
  // Its top face lies at y = 0 (centre -0.5 plus half the height of 1) and it spans x = -10 to 10.
  // A unit box resting on it therefore has its centre at y = 0.5.
  SceneObject& Ground() { return Box("Ground", {0, -0.5f}, {20, 1}, false); }
};

TEST_F(PhysicsFixture, BoxRestsOnGroundAndTouchesOnceOnBothSides) {
  SceneObject& ground = Ground();
  SceneObject& box = Box("Crate", {0, 3}, {1, 1}, true);
  auto& onGround = ground.AddComponent<Recorder>();
  auto& onBox = box.AddComponent<Recorder>();
  // 150 steps of 0.02 make three seconds, enough to fall 2.5 units and settle.
  Steps(150);
  EXPECT_NEAR(box.position().y, 0.5f, 0.02f);
  EXPECT_NEAR(box.GetComponent<Body>()->velocity().y, 0, 0.01f);
  // Comparing the whole list also proves that resting brings no end and no second begin.
  EXPECT_EQ(onBox.events, std::vector<std::string>{"begin Ground"});
  EXPECT_EQ(onGround.events, std::vector<std::string>{"begin Crate"});
  EXPECT_NEAR(onBox.lastNormal.y, 1, 1e-4f);  // from the ground towards the box
  // Each side is given a normal pointing towards its own object, so the two have opposite signs.
  EXPECT_NEAR(onGround.lastNormal.y, -1, 1e-4f);

  // Lifted by code: the touch ends; it falls back and touches again, once.
  box.SetPosition(Vec2{0, 4});
  // One step is enough for both sides to hear that the touch ended.
  Steps(1);
  EXPECT_EQ(onBox.count("end Ground"), 1);
  EXPECT_EQ(onGround.count("end Crate"), 1);
  Steps(150);
  EXPECT_EQ(onBox.count("begin Ground"), 2);
  EXPECT_EQ(onGround.count("begin Crate"), 2);
  EXPECT_NEAR(box.position().y, 0.5f, 0.02f);
}

// Moves its object by position every physics tick, as walking and scripted motion do.
class Mover : public Component {
 public:
  // A distance per physics tick, not a speed: 0.2 here moves the object 10 units a second at a
  // step of 0.02.
  Vec2 step;
  void OnPhysicsTick() override { object().SetPosition(object().position().xy() + step); }
};

TEST_F(PhysicsFixture, TriggerEntersStaysEveryStepAndLeaves) {
  SceneObject& area = Box("Area", {0, 0}, {2, 2}, false);
  area.GetComponent<BoxCollider>()->isTrigger = true;
  auto& onArea = area.AddComponent<Recorder>();
  SceneObject& walker = Box("Walker", {-3.1f, 0}, {0.5f, 0.5f}, true);
  // Mover adds to the current position, y included, so with gravity on the walker would sink out
  // of the area's path.
  walker.GetComponent<Body>()->SetGravityScale(0);
  walker.AddComponent<Mover>().step = {0.2f, 0};
  auto& onWalker = walker.AddComponent<Recorder>();
  Steps(40);  // from x = -2.9 to 4.9; the boxes overlap at x = -1.1 ... 1.1, twelve steps
  // The half widths 1 and 0.25 add up to a reach of 1.25, so x = -1.3 is still clear and x = -1.1
  // overlaps. The enter comes in addition to the twelve stays, not in place of the first one.
  std::vector<std::string> expected{"enter Walker"};
  for (int i = 0; i < 12; ++i) expected.push_back("stay Walker");
  expected.push_back("leave Walker");
  EXPECT_EQ(onArea.events, expected);
  // The side that is not a trigger hears the same events, naming the area.
  EXPECT_EQ(onWalker.count("enter Area"), 1);
  EXPECT_EQ(onWalker.count("stay Area"), 12);
  EXPECT_EQ(onWalker.count("leave Area"), 1);
  EXPECT_EQ(onArea.count("begin Walker"), 0);  // a trigger area pushes nothing
}

// The hero's sword: a hit area on a body that has come to rest, switched on for a moment per swing
// over a target without a body of its own. Every swing must touch it again.
TEST_F(PhysicsFixture, AHitAreaSwitchedOnOnABodyAtRestEntersEverySwing) {
  Ground();
  SceneObject& hero = Box("Hero", {0, 0.5f}, {1, 1}, true);
  SceneObject& target = Box("Target", {1.2f, 0.75f}, {0.5f, 1.5f}, false);
  // As a child of the hero the sword has no body of its own. It covers x = 0.5 to 1.5 and the
  // target x = 0.95 to 1.45, so they overlap whenever the sword is active.
  SceneObject& sword = Box("Sword", {1.0f, 0.5f}, {1, 1}, false, &hero);
  sword.GetComponent<BoxCollider>()->isTrigger = true;
  auto& onTarget = target.AddComponent<Recorder>();
  // Switched off before the first step, so that no enter is recorded ahead of the first swing.
  sword.SetActive(false);
  Steps(100);  // two seconds standing still: long enough for the body to fall asleep
  for (int swing = 1; swing <= 3; ++swing) {
    sword.SetActive(true);
    Steps(10);
    sword.SetActive(false);
    Steps(40);
    // Equality with the swing number catches a missed touch as well as a doubled one.
    EXPECT_EQ(onTarget.count("enter Sword"), swing) << "swing " << swing;
    EXPECT_EQ(onTarget.count("leave Sword"), swing) << "swing " << swing;
  }
}

TEST_F(PhysicsFixture, RayMaskAndTriggers) {
  Box("Ignored", {0, -1}, {4, 1}, false).SetLayer(2);
  Box("Floor", {0, -3}, {4, 1}, false);
  SceneObject& sensor = Box("Sensor", {0, -0.2f}, {4, 0.2f}, false);
  sensor.GetComponent<BoxCollider>()->isTrigger = true;
  // From the ray's start at y = 0 the top faces lie at -0.1 (Sensor), -0.5 (Ignored) and -2.5
  // (Floor), which gives the distances below. Mask -5 has every bit set except bit 2, the layer of
  // Ignored. A null name means that the ray must miss.
  struct Case {
    int mask;
    bool triggers;
    const char* hit;
    float distance;
  } cases[] = {
      {-5, false, "Floor", 2.5f},       {-1, false, "Ignored", 0.5f}, {-1, true, "Sensor", 0.1f},
      {1 << 2, false, "Ignored", 0.5f}, {1 << 5, false, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask);
    RayHit hit = world().RayCast({0, 0}, {0, -1}, 10, c.mask, c.triggers);
    if (!c.hit) {
      EXPECT_FALSE(hit);
      continue;
    }
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.object->name(), c.hit);
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    // The normal faces back against the ray: a ray going down meets a top face.
    EXPECT_NEAR(hit.normal.y, 1, 1e-4f);
  }
  // The sensor lies within reach as well, so this miss also shows that triggers are left out
  // unless asked for.
  EXPECT_FALSE(world().RayCast({0, 0}, {0, -1}, 2, -5));  // too short to reach the floor
  EXPECT_FALSE(world().RayCast({0, 0}, {0, 0}, 10));      // no direction
  // So far out that the ray's end rounds to its start (a hero placed at a nonsense height in a map).
  EXPECT_FALSE(world().RayCast({0, 7e14f}, {0, -1}, 0.1f));
  // Positive, yet its square underflows to zero in a float; this too must come back as a plain
  // miss.
  EXPECT_FALSE(world().RayCast({0, 0}, {0, -1}, 1e-30f));
}

// Queries catch up with only what changed since the last step: moves by code, a layer changed, a
// collider switched off or removed, and a body joining above a collider that was static.
TEST_F(PhysicsFixture, QueriesSeeWhatCodeChangedSinceTheLastStep) {
  Ground();
  SceneObject& wall = Box("Wall", {5, 2}, {1, 4}, false);
  SceneObject& post = Box("Post", {-5, 2}, {1, 4}, false);
  SceneObject& crate = Box("Crate", {0, 3}, {1, 1}, false);
  Steps(2);
  // The ray runs from x = -10 to 10 and reports the nearest hit, so the post at -5 hides the wall
  // at 5 until it is moved away. At y = 2 it passes below the crate, whose underside is at 2.5.
  auto across = [&](float y) {
    RayHit h = world().RayCast({-10, y}, {1, 0}, 20);
    return h ? h.object->name() : std::string("nothing");
  };
  EXPECT_EQ(across(2), "Post");
  // No step runs between here and the last check at this height, so each query has to pick up the
  // change by itself.
  post.SetPosition(Vec2{-5, 20});
  EXPECT_EQ(across(2), "Wall");
  wall.SetLayer(4);
  EXPECT_FALSE(world().RayCast({-10, 2}, {1, 0}, 20, ~(1 << 4)));
  wall.GetComponent<Collider>()->SetEnabled(false);
  EXPECT_EQ(across(2), "nothing");
  post.SetPosition(Vec2{-5, 2});
  // Destroy only marks the object, which still exists when the next query runs and has to be
  // skipped there. It is first put back in the ray's path, or the miss would prove nothing.
  scene().Destroy(post);
  EXPECT_EQ(across(2), "nothing") << "marked for removal: no longer seen";

  EXPECT_EQ(across(3), "Crate");
  // The collider was static until now and has to be taken over by the new body, though it was
  // added before it.
  crate.AddComponent<Body>();
  Steps(60);  // its collider now falls with it, onto the ground
  EXPECT_EQ(across(3), "nothing");
  EXPECT_EQ(across(0.4f), "Crate");
  ASSERT_TRUE(crate.GetComponent<Collider>()->body());
}

TEST_F(PhysicsFixture, CircleQueryFindsExactlyTheCollidersWithin) {
  auto circle = [&](const char* name, Vec2 pos, float r) -> SceneObject& {
    SceneObject& o = scene().CreateObject(name);
    o.SetPosition(pos);
    o.AddComponent<CircleCollider>().radius = r;
    return o;
  };
  circle("Near", {1, 0}, 0.5f);
  circle("Edge", {0, 2.4f}, 0.5f);                     // nearest point 1.9 away
  circle("Beyond", {-2.6f, 0}, 0.5f);                  // nearest point 2.1 away
  // Its nearest corner is at (1.5, 1.5), and the square root of 4.5 is 2.12. A test against the
  // bounding square alone would wrongly include it.
  Box("Corner", {1.75f, 1.75f}, {0.5f, 0.5f}, false);  // in the query's box, 2.12 from the centre
  SceneObject& trig = circle("Trigger", {0, -1}, 0.2f);
  trig.GetComponent<Collider>()->isTrigger = true;
  SceneObject& masked = circle("Layer3", {-1, 0}, 0.2f);
  masked.SetLayer(3);
  SceneObject& off = circle("Off", {0, 0.5f}, 0.2f);
  off.GetComponent<Collider>()->SetEnabled(false);

  auto names = [&](int mask) {
    std::set<std::string> out;
    for (Collider* c : world().OverlapCircle({0, 0}, 2, mask)) out.insert(c->object().name());
    return out;
  };
  // Triggers are found here without being asked for, unlike with a ray. The collider that is
  // switched off is left out.
  EXPECT_EQ(names(kAllLayers), (std::set<std::string>{"Near", "Edge", "Trigger", "Layer3"}));
  EXPECT_EQ(names(~(1 << 3)), (std::set<std::string>{"Near", "Edge", "Trigger"}));
  EXPECT_TRUE(world().OverlapCircle({0, 0}, 0, kAllLayers).empty());
}

TEST_F(PhysicsFixture, SwitchingAColliderOffEndsItsTouchesForTheOtherSideOnly) {
  SceneObject& ground = Ground();
  SceneObject& box = Box("Crate", {0, 0.6f}, {1, 1}, true);
  SceneObject& area = Box("Area", {0, 1}, {3, 3}, false);
  area.GetComponent<BoxCollider>()->isTrigger = true;
  auto& onGround = ground.AddComponent<Recorder>();
  auto& onBox = box.AddComponent<Recorder>();
  auto& onArea = area.AddComponent<Recorder>();
  Steps(30);
  ASSERT_EQ(onGround.count("begin Crate"), 1);
  ASSERT_EQ(onArea.count("enter Crate"), 1);
  // Emptied so that the check below sees only what the box hears after being switched off, which
  // must be nothing.
  onBox.events.clear();

  box.GetComponent<BoxCollider>()->SetEnabled(false);
  // The ray ends at y = 0.6. The box's top is near y = 1, so it would be hit if it still counted,
  // while the ground at y = 0 is out of reach. No step has run since the switch.
  EXPECT_FALSE(world().RayCast({0, 3}, {0, -1}, 2.4f));  // rays no longer see it
  Steps(1);
  EXPECT_EQ(onGround.count("end Crate"), 1);
  EXPECT_EQ(onArea.count("leave Crate"), 1);
  EXPECT_TRUE(onBox.events.empty());
  int staysBefore = onArea.count("stay Crate");
  Steps(10);
  EXPECT_EQ(onArea.count("stay Crate"), staysBefore);
  EXPECT_LT(box.position().y, 0.3f);  // nothing holds it up now

  // Switched on again inside the ground's reach of the area: touches begin afresh.
  box.SetPosition(Vec2{0, 0.6f});
  // Clears the speed gathered while falling, so the box comes down from rest.
  box.GetComponent<Body>()->SetVelocity({0, 0});
  box.GetComponent<BoxCollider>()->SetEnabled(true);
  Steps(15);
  EXPECT_EQ(onGround.count("begin Crate"), 2);
  EXPECT_EQ(onArea.count("enter Crate"), 2);
}

TEST_F(PhysicsFixture, DestroyedColliderTakesPartInNoFurtherEvent) {
  SceneObject& ground = Ground();
  SceneObject& box = Box("Crate", {0, 0.6f}, {1, 1}, true);
  auto& onGround = ground.AddComponent<Recorder>();
  Steps(10);
  ASSERT_EQ(onGround.events, std::vector<std::string>{"begin Crate"});
  scene().Destroy(box);
  Steps(5);
  // The list is unchanged: destroying an object sends the other side no end event, whereas
  // switching its collider off does.
  EXPECT_EQ(onGround.events, std::vector<std::string>{"begin Crate"});
  // The ground has no body, so the crate's was the only one to be released.
  EXPECT_EQ(world().bodyCount(), 0);
}

TEST_F(PhysicsFixture, KinematicBodyHangsAndFallsWhenReleased) {
  Ground();
  SceneObject& boss = Box("Boss", {0, 5}, {1, 1}, true);
  Body& body = *boss.GetComponent<Body>();
  Steps(10);
  // Proves that the body was really falling before it is made kinematic.
  ASSERT_LT(boss.position().y, 5);
  body.SetVelocity({0, 0});
  body.SetKinematic(true);
  boss.SetPosition(Vec2{2, 6});  // placed over a drop point
  Steps(100);
  // Compared exactly: a kinematic body must not drift at all, not even by rounding.
  EXPECT_EQ(boss.position().xy(), (Vec2{2, 6}));
  body.SetKinematic(false);
  Steps(150);
  EXPECT_NEAR(boss.position().x, 2, 1e-3f);
  EXPECT_NEAR(boss.position().y, 0.5f, 0.02f);
}

TEST_F(PhysicsFixture, ImpulseIsMassTimesVelocityAndFreezeHoldsRotation) {
  SceneObject& o = Box("Jumper", {0, 0}, {1, 1}, true);
  Body& body = *o.GetComponent<Body>();
  body.SetMass(2);
  body.SetGravityScale(0);
  body.AddImpulse({0, 13});
  // 13 / 2 = 6.5, read before any step, so an impulse changes the velocity at once.
  EXPECT_NEAR(body.velocity().y, 6.5f, 1e-4f);

  body.SetFreezeRotation(true);
  body.SetAngularVelocity(90);
  Steps(10);
  EXPECT_EQ(o.rotation(), 0);
  body.RemoveConstraints();
  body.SetAngularVelocity(90);
  Steps(10);
  // 90 per second over 10 steps of 0.02 is 18.
  EXPECT_NEAR(o.rotation(), 18, 0.01f);
}

// Destroys whatever it touches, and itself on any trigger.
class Killer : public Component {
 public:
  // Removes one object and creates another while contact events are being delivered, so the world
  // must cope with the scene changing under it.
  void OnContactBegin(const Contact& c) override {
    scene().Destroy(*c.otherObject);
    scene().CloneTemplate("templates/demo/Spark.json", Vec3(0, 5, 0));
  }
  // Switches off the collider that is being reported and then destroys the object receiving the
  // call.
  void OnTriggerEnter(Collider& other) override {
    other.SetEnabled(false);
    scene().Destroy(object());
  }
};

TEST_F(PhysicsFixture, CallbacksThatDestroySwitchAndCloneAreSafe) {
  SceneObject& ground = Ground();
  ground.AddComponent<Killer>();
  for (int i = 0; i < 5; ++i) {
    // The boxes stand 1.5 apart and are 1 wide, so they do not touch each other, and each starts
    // 0.3 higher than the last, so they land at different times.
    SceneObject& b = Box("Falling " + std::to_string(i), {i * 1.5f - 3, 1.0f + i * 0.3f}, {1, 1}, true);
    b.AddComponent<Recorder>();
  }
  // The ground ends at x = 10, still under the victim's left half, so falling past it depends on
  // the collider being off.
  SceneObject& mine = Box("Mine", {10, 2}, {1, 1}, false);
  mine.GetComponent<BoxCollider>()->isTrigger = true;
  mine.AddComponent<Killer>();
  SceneObject& victim = Box("Victim", {10, 4}, {0.5f, 0.5f}, true);
  Steps(120);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(scene().Find("Falling " + std::to_string(i)), nullptr);
  EXPECT_EQ(scene().Find("Mine"), nullptr);
  EXPECT_FALSE(victim.GetComponent<BoxCollider>()->enabled());
  EXPECT_LT(victim.position().y, 0);  // fell through, its collider switched off
}

// Flies along x by position from its late tick, like a fired projectile.
class Projectile : public Component {
 public:
  float speed = 6;
  // Belongs to the test and must be set before the first contact, which writes through it.
  std::vector<std::string>* hits = nullptr;
  void OnLateTick() override {
    // At speed 6 and a frame of 0.02 this is 0.12 per frame, less than the thickness of the wall
    // it has to hit.
    object().SetPosition(object().position().xy() + Vec2{speed * time().deltaTime, 0});
  }
  void OnContactBegin(const Contact& c) override {
    hits->push_back(c.otherObject->name());
    scene().Destroy(object());
  }
};

TEST_F(PhysicsFixture, ProjectileMovedByPositionReportsWallsAndCreatures) {
  Ground();
  Box("Wall", {3, 2}, {0.4f, 3}, false);
  SceneObject& creature = Box("Creature", {-3, 0.5f}, {1, 1}, true);
  auto& onCreature = creature.AddComponent<Recorder>();
  std::vector<std::string> rightHits, leftHits;
  // Returns a handle, not a reference, because the projectile destroys itself on contact; the
  // handle then tests false, which ends the loop below.
  auto fire = [&](const char* name, float speed, std::vector<std::string>& hits) -> Handle<Projectile> {
    SceneObject& p = Box(name, {speed > 0 ? 0.5f : -0.5f, 2}, {0.2f, 0.2f}, true);
    p.GetComponent<Body>()->SetGravityScale(0);
    auto& proj = p.AddComponent<Projectile>();
    proj.speed = speed;
    proj.hits = &hits;
    return proj.handle<Projectile>();
  };
  auto right = fire("Right", 6, rightHits);
  auto left = fire("Left", -6, leftHits);
  // Raised from the ground into the line of flight at y = 2; without gravity it stays there.
  creature.SetPosition(Vec2{-3, 2});
  creature.GetComponent<Body>()->SetGravityScale(0);
  for (int i = 0; i < 60 && (right || left); ++i) Steps(1);
  EXPECT_FALSE(right);
  EXPECT_FALSE(left);
  EXPECT_EQ(rightHits, std::vector<std::string>{"Wall"});
  EXPECT_EQ(leftHits, std::vector<std::string>{"Creature"});
  EXPECT_EQ(onCreature.count("begin Left"), 1);
}

TEST_F(PhysicsFixture, ChildCollidersBelongToTheNearestBodyAndReportToIt) {
  Ground();
  SceneObject& parent = scene().CreateObject("Player");
  parent.SetPosition(Vec2{0, 3});
  Body& body = parent.AddComponent<Body>();
  SceneObject& feet = Box("Feet", {0, 0}, {1, 1}, false, &parent);
  // The box's underside is now one unit below the parent, so the parent comes to rest at y = 1.
  feet.SetLocalPosition(Vec2{0, -0.5f});
  auto& onParent = parent.AddComponent<Recorder>();
  auto& onFeet = feet.AddComponent<Recorder>();
  Steps(150);
  EXPECT_EQ(feet.GetComponent<Collider>()->body(), &body);
  EXPECT_NEAR(parent.position().y, 1.0f, 0.02f);  // the child's box carries the parent
  // The parent has no collider, so it hears of the touch through its body, while the child hears
  // of it as the collider's own object.
  EXPECT_EQ(onParent.events, std::vector<std::string>{"begin Ground"});
  EXPECT_EQ(onFeet.events, std::vector<std::string>{"begin Ground"});
}

// A body that has come to rest falls asleep; a trigger area switched on under it (a sword swung by
// a hero standing still) must still find the static collider it overlaps, every time it is switched on.
TEST_F(PhysicsFixture, AnAreaSwitchedOnOnARestingBodyFindsAStaticNeighbour) {
  Ground();
  SceneObject& post = Box("Post", {1.2f, 1}, {0.4f, 2}, false);
  auto& onPost = post.AddComponent<Recorder>();
  SceneObject& hero = Box("Hero", {0, 0.5f}, {1, 1}, true);
  SceneObject& swing = Box("Swing", {0, 0}, {1, 0.6f}, false, &hero);
  // Puts the area at x = 0.4 to 1.4, across the post at 1.0 to 1.4. The hero's own box ends at 0.5
  // and never reaches it.
  swing.SetLocalPosition(Vec2{0.9f, 0.2f});
  swing.GetComponent<BoxCollider>()->isTrigger = true;
  auto& onSwing = swing.AddComponent<Recorder>();
  swing.SetActive(false);
  Steps(200);  // long enough to fall asleep
  for (int i = 1; i <= 3; ++i) {
    SCOPED_TRACE(i);
    swing.SetActive(true);
    Steps(5);
    swing.SetActive(false);
    // Gives the body time to come to rest again, so that every round starts from the same state.
    Steps(120);
    EXPECT_EQ(onSwing.count("enter Post"), i);
    EXPECT_EQ(onPost.count("enter Swing"), i);
  }
}

TEST_F(PhysicsFixture, BadInputIsRefusedWithAWarning) {
  SceneObject& flat = Box("Flat", {0, 0}, {0, 1}, false);
  SceneObject& negative = Box("Negative", {0, 2}, {-1, 1}, false);
  SceneObject& dot = scene().CreateObject("Dot");
  dot.AddComponent<CircleCollider>().radius = 0;
  // The ray runs straight down through all three places; refused shapes must not be hit.
  EXPECT_FALSE(world().RayCast({0, 5}, {0, -1}, 10));
  EXPECT_TRUE(Log::Contains("\"Flat\": size must be positive"));
  EXPECT_TRUE(Log::Contains("\"Negative\": size must be positive"));
  EXPECT_TRUE(Log::Contains("\"Dot\": radius must be positive"));
  (void)flat;
  (void)negative;

  SceneObject& o = scene().CreateObject("Heavy");
  o.SetActive(false);  // so the content value is in place before creation
  o.AddComponent<Body>().mass = -1;
  o.SetActive(true);
  EXPECT_TRUE(Log::Contains("\"Heavy\": mass -1 must be positive"));
  Body& body = *o.GetComponent<Body>();
  body.SetVelocity({1, 2});
  body.SetVelocity({std::nanf(""), 0});
  // The whole value is refused, so the valid 0 for y is not taken over either.
  EXPECT_EQ(body.velocity(), (Vec2{1, 2}));
  EXPECT_TRUE(Log::Contains("is not a number"));
  o.SetPosition(Vec2{std::nanf(""), 0});
  // The bad position must not spread into the velocity when the world steps.
  Steps(2);
  EXPECT_TRUE(std::isfinite(body.velocity().x));

  // A collider with no body, moved every frame, is found where it is now.
  SceneObject& moving = Box("Moving", {-5, 0}, {1, 1}, false);
  for (int i = 0; i < 10; ++i) {
    moving.SetPosition(Vec2{-5.0f + i, 10});
    Steps(1);
    RayHit hit = world().RayCast({-5.0f + i, 12}, {0, -1}, 5);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.object, &moving);
  }
}

TEST_F(PhysicsFixture, CollisionMatrixFromContentAndGravityFromTheScene) {
  world().ApplySettings(
      json::parse(R"({"layers": ["Default", "Ghost"], "ignore": [["Ghost", "Default"], ["Nope", 0]]})"),
      "test");
  // The bad entry is reported by its index in the list and skipped; the valid pair before it still
  // applies.
  EXPECT_TRUE(Log::Contains("test: /ignore/1: does not name two layers"));
  EXPECT_FALSE(world().LayersCollide(0, 1));
  EXPECT_TRUE(world().LayersCollide(1, 1));
  Ground();
  SceneObject& ghost = Box("Ghost", {0, 1}, {1, 1}, true);
  ghost.SetLayer(world().LayerByName("Ghost"));
  SceneObject& solid = Box("Solid", {3, 1}, {1, 1}, true);
  Steps(60);
  EXPECT_LT(ghost.position().y, -1);
  EXPECT_NEAR(solid.position().y, 0.5f, 0.02f);

  // Set in one order and read in the other: the matrix is symmetric.
  world().SetLayersCollide(0, 1, true);
  EXPECT_TRUE(world().LayersCollide(1, 0));

  t.engine.scenes().AddInline("Moon", json::parse(R"({"settings": {"gravity": -1.6}, "objects": []})"));
  ASSERT_TRUE(t.engine.LoadSceneNow("Moon"));
  // A single number is the vertical gravity, with x at zero.
  EXPECT_EQ(world().gravity(), (Vec2{0, -1.6f}));
  t.engine.scenes().AddInline("Broken", json::parse(R"({"settings": {"gravity": "down"}, "objects": []})"));
  ASSERT_TRUE(t.engine.LoadSceneNow("Broken"));
  // The scene still loads, and falls back to the default instead of keeping the previous scene's
  // -1.6.
  EXPECT_EQ(world().gravity(), (Vec2{0, PhysicsWorld::kDefaultGravity}));
  EXPECT_TRUE(Log::Contains("gravity must be a number or [x, y]"));
}

// Same scene, inputs and seed: bit-identical state after 1000 steps. `afterAnother`: the engine first
// plays a different pile for a while and lets go of it, as a scene load does, so that the run starts
// on a world with a history.
std::vector<float> ScriptedRun(uint64_t seed, bool afterAnother = false) {
  platform::EngineConfig cfg = testsupport::TestConfig();
  cfg.seed = seed;
  testsupport::TestEngine t(cfg);
  Scene& s = t.scene();
  if (afterAnother) {
    std::vector<SceneObject*> earlier;
    for (int i = 0; i < 30; ++i) {
      SceneObject& o = s.CreateObject("Earlier");
      o.SetPosition(Vec2{static_cast<float>(i % 6) - 3, 0.7f * i});
      // Every third object gets no body, so the earlier world mixes static and moving colliders.
      if (i % 3) o.AddComponent<Body>();
      o.AddComponent<CircleCollider>().radius = 0.3f;
      earlier.push_back(&o);
    }
    for (int i = 0; i < 150; ++i) {
      if (i == 60) s.Destroy(*earlier[4]);  // freed slots out of order
      t.engine.RunFrame(kStep);
    }
    for (size_t i = 0; i < earlier.size(); ++i)
      if (i != 4) s.Destroy(*earlier[i]);
    // Destroy only marks; without this the old pile would still be present when the new scene is
    // built.
    s.ApplyDestroys();
    // The layout below is drawn from this generator, so it must start from the same point as in a
    // run without a history.
    t.engine.random().Seed(seed);
  }
  SceneObject& ground = s.CreateObject("Ground");
  ground.SetPosition(Vec2{0, -0.5f});
  ground.AddComponent<BoxCollider>().size = {30, 1};
  std::vector<SceneObject*> objs;
  for (int i = 0; i < 40; ++i) {
    SceneObject& o = s.CreateObject("Box");
    // Braces evaluate from left to right, so x is drawn before y; call parentheses would leave the
    // order to the compiler.
    o.SetPosition(Vec2{t.engine.random().Range(-5.0f, 5.0f), t.engine.random().Range(1.0f, 15.0f)});
    o.SetRotation(t.engine.random().Range(0.0f, 90.0f));
    o.AddComponent<Body>();
    if (i % 2)
      o.AddComponent<BoxCollider>().size = {0.8f, 0.6f};
    else
      o.AddComponent<CircleCollider>().radius = 0.4f;
    objs.push_back(&o);
  }
  for (int i = 0; i < 1000; ++i) {
    // Kicks objects 0 to 9 in turn, at steps 0, 100 and so on up to 900.
    if (i % 100 == 0) objs[i / 100]->GetComponent<Body>()->AddImpulse({2, 5});
    if (i == 500) objs[7]->SetPosition(Vec2{0, 10});
    t.engine.RunFrame(kStep);
  }
  std::vector<float> state;
  for (SceneObject* o : objs) {
    state.push_back(o->position().x);
    state.push_back(o->position().y);
    state.push_back(o->rotation());
  }
  return state;
}

TEST(PhysicsDeterminism, SameSceneInputsAndSeedGiveIdenticalPositions) {
  // A different seed must give a different result, which shows that the comparison can fail at
  // all.
  std::vector<float> a = ScriptedRun(7), b = ScriptedRun(7), c = ScriptedRun(8), d = ScriptedRun(7, true);
  ASSERT_EQ(a.size(), b.size());
  // Compares bits, not values, so even 0 and -0 would count as different. The sizes are asserted
  // first because the byte count comes from one vector only.
  EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
  EXPECT_NE(a, c);
  ASSERT_EQ(a.size(), d.size());
  EXPECT_EQ(std::memcmp(a.data(), d.data(), a.size() * sizeof(float)), 0)
      << "the world played before left a trace";
}

}  // namespace

/*
 * Checks the order and timing of component hooks, scene queries, transforms, scene loads, handles
 * and event subscriptions against a live test engine. Recorder components append "object:hook" to
 * one shared list, and a test runs frames of a chosen length and then calls Take to compare the
 * list and empty it. A Take whose result is ignored drops the events of the setup so far.
 * Destroying an object or component only marks it, and the removal comes at the end of a frame, so
 * tests that check for the removal run a frame first.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/scene/Event.h"
#include "platform/scene/Scene.h"
#include "platform/serialization/ComponentRegistry.h"
#include "support/TestEngine.h"

using namespace platform;
using testsupport::TestEngine;

namespace {

// One list for all recorders, so the order between different objects shows as well as the order
// within one. It outlives a single test, which is why SetUp clears it.
std::vector<std::string> gEvents;

// Records every hook as "object:hook".
class Recorder : public Component {
 public:
  // Runs after "frame" is noted, so whatever the callback causes appears later in the list: in a
  // test below "B:create" follows "A:frame".
  std::function<void(Recorder&)> onFrame;
  // Must be set before the component is added to an active object, because OnCreate has already
  // run when AddComponent returns.
  std::function<void(Recorder&)> onCreate;
  void OnCreate() override {
    Note("create");
    if (onCreate) onCreate(*this);
  }
  void OnEnable() override { Note("enable"); }
  void OnFirstFrame() override { Note("first"); }
  void OnFrameTick() override {
    Note("frame");
    if (onFrame) onFrame(*this);
  }
  void OnPhysicsTick() override { Note("physics"); }
  void OnLateTick() override { Note("late"); }
  void OnDisable() override { Note("disable"); }
  void OnDestroy() override { Note("destroy"); }
  // Reads the owner's name at the moment of the call, so it works only once the component is
  // attached to an object.
  void Note(const char* hook) { gEvents.push_back(object().name() + ":" + hook); }
};

// A second component type that is not a Recorder. Casts to it must fail on a Recorder's handle,
// and the enabled list of Recorder must leave it out.
class Unrelated : public Component {};

// Moves the list out and leaves an empty one behind, so two calls in a row never report the same
// event twice.
std::vector<std::string> Take() {
  return std::exchange(gEvents, {});
}

class SceneLifecycle : public ::testing::Test {
 protected:
  void SetUp() override {
    gEvents.clear();
    t.engine.time().fixedDeltaTime = 1000;  // no physics ticks unless a test wants them
  }
  TestEngine t;
};

// The create and enable hooks run inside AddComponent, before any frame. The first-frame hook
// waits for the next frame, where it comes ahead of that frame's physics tick, and it does not
// come again in the second frame.
TEST_F(SceneLifecycle, HooksRunInFrameOrderAndFirstFrameWaitsForNextFrame) {
  // Replaces the huge step from SetUp, since this test does want physics ticks.
  t.engine.time().fixedDeltaTime = 0.02f;
  SceneObject& a = t.scene().CreateObject("A");
  a.AddComponent<Recorder>();
  EXPECT_EQ(Take(), (std::vector<std::string>{"A:create", "A:enable"}));
  // 1/50 s frames: exactly one physics step each.
  t.Frames(1, 0.02f);
  EXPECT_EQ(Take(), (std::vector<std::string>{"A:first", "A:physics", "A:frame", "A:late"}));
  t.Frames(1, 0.02f);
  EXPECT_EQ(Take(), (std::vector<std::string>{"A:physics", "A:frame", "A:late"}));
}

// B is added inside A's frame hook, so its create and enable land between A's frame and late
// ticks. B gets no late tick in that frame, although the late ticks run after it was made: ticking
// starts with its first-frame hook one frame later.
TEST_F(SceneLifecycle, ComponentCreatedDuringAFrameStartsOnTheNextOne) {
  SceneObject& a = t.scene().CreateObject("A");
  auto& r = a.AddComponent<Recorder>();
  Take();
  // Keeps the hook from making another B in the second frame. It is captured by reference, so it
  // has to live as long as the frames run.
  bool spawned = false;
  r.onFrame = [&](Recorder& self) {
    if (spawned) return;
    spawned = true;
    self.scene().CreateObject("B").AddComponent<Recorder>();
  };
  t.Frames(1, 0.01f);  // no physics step at 0.01 s
  EXPECT_EQ(Take(), (std::vector<std::string>{"A:first", "A:frame", "B:create", "B:enable", "A:late"}));
  t.Frames(1, 0.005f);
  EXPECT_EQ(Take(), (std::vector<std::string>{"B:first", "A:frame", "B:frame", "A:late", "B:late"}));
}

// Switching the parent changes only whether the child counts as active in the scene, not the
// child's own flag. That is how the child comes back with the parent, with no call on the child
// itself. Hooks reach the parent before the child in both directions.
TEST_F(SceneLifecycle, DeactivationDisablesChildrenAndReactivationEnablesWithoutNewFirstFrame) {
  SceneObject& parent = t.scene().CreateObject("P");
  SceneObject& child = t.scene().CreateObject("C", &parent);
  parent.AddComponent<Recorder>();
  child.AddComponent<Recorder>();
  t.Frames(1, 0.01f);
  Take();
  parent.SetActive(false);
  EXPECT_EQ(Take(), (std::vector<std::string>{"P:disable", "C:disable"}));
  EXPECT_TRUE(child.activeSelf());
  EXPECT_FALSE(child.activeInScene());
  t.Frames(1, 0.01f);
  EXPECT_TRUE(Take().empty());
  parent.SetActive(true);
  EXPECT_EQ(Take(), (std::vector<std::string>{"P:enable", "C:enable"}));
  t.Frames(1, 0.01f);
  // Ticks go phase by phase and not object by object: both frame ticks finish before the first
  // late tick. Neither "create" nor "first" comes back after reactivation.
  EXPECT_EQ(Take(), (std::vector<std::string>{"P:frame", "C:frame", "P:late", "C:late"}));
}

// Adding a component to an inactive object holds back even its create hook, and frames that pass
// meanwhile change nothing. Activation then starts the full sequence from the beginning.
TEST_F(SceneLifecycle, ObjectBornInactiveIsCreatedOnlyWhenActivated) {
  SceneObject& p = t.scene().CreateObject("P");
  p.SetActive(false);
  p.AddComponent<Recorder>();
  t.Frames(2, 0.01f);
  EXPECT_TRUE(Take().empty());
  p.SetActive(true);
  t.Frames(1, 0.01f);
  EXPECT_EQ(Take(), (std::vector<std::string>{"P:create", "P:enable", "P:first", "P:frame", "P:late"}));
}

// Here the object is active, so create and enable have run by the time the component is switched
// off. The first-frame hook is still owed, and it comes in the first frame after the component is
// enabled again.
TEST_F(SceneLifecycle, DisabledComponentGetsNoTicksAndStartsWhenEnabled) {
  SceneObject& a = t.scene().CreateObject("A");
  auto& r = a.AddComponent<Recorder>();
  r.SetEnabled(false);
  t.Frames(1, 0.01f);
  EXPECT_EQ(Take(), (std::vector<std::string>{"A:create", "A:enable", "A:disable"}));
  r.SetEnabled(true);
  t.Frames(1, 0.01f);
  EXPECT_EQ(Take(), (std::vector<std::string>{"A:enable", "A:first", "A:frame", "A:late"}));
}

TEST_F(SceneLifecycle, DestroyTakesEffectAtEndOfFrameAndHandlesTestFalse) {
  SceneObject& a = t.scene().CreateObject("A");
  // Carries no recorder, so it adds nothing to the event list. Its handle and the object count
  // show that it goes with its parent.
  SceneObject& child = t.scene().CreateObject("Child", &a);
  auto& rec = a.AddComponent<Recorder>();
  Handle<SceneObject> ha = a.handle();
  Handle<SceneObject> hc = child.handle();
  Handle<Recorder> hr = rec.handle<Recorder>();
  t.Frames(1, 0.01f);
  Take();
  // Set after the first frame so that the start hooks are out of the way and the list holds just
  // the frame of the destroy.
  rec.onFrame = [](Recorder& self) { self.scene().Destroy(self.object()); };
  t.Frames(1, 0.01f);
  // The late tick still comes in the frame of the destroy; removal follows at its end.
  EXPECT_EQ(Take(), (std::vector<std::string>{"A:frame", "A:late", "A:disable", "A:destroy"}));
  EXPECT_FALSE(ha);
  EXPECT_FALSE(hc);
  EXPECT_FALSE(hr);
  // Two more frames prove that the hook, which would ask for the destroy again, is no longer
  // called.
  t.Frames(2, 0.01f);
  EXPECT_TRUE(Take().empty());
  EXPECT_EQ(t.scene().ObjectCount(), 0u);
}

// Destroying a component hides it from GetComponent at once, while its handle is checked only
// after the frame that removes it. The object keeps a valid handle and ends with an empty
// component list.
TEST_F(SceneLifecycle, DestroyingOneComponentLeavesTheObject) {
  SceneObject& a = t.scene().CreateObject("A");
  auto& r = a.AddComponent<Recorder>();
  Handle<Recorder> h = r.handle<Recorder>();
  t.scene().Destroy(r);
  EXPECT_EQ(a.GetComponent<Recorder>(), nullptr) << "a marked component is no longer found";
  t.Frames(1, 0.01f);
  EXPECT_FALSE(h);
  EXPECT_TRUE(a.handle());
  EXPECT_TRUE(a.components().empty());
}

// The delay counts scaled seconds. 20 frames of 0.02 s make 0.4 s, short of 0.5; the 100 frames at
// scale 0 add nothing; 11 more bring the total to 0.62 s and the object is gone.
TEST_F(SceneLifecycle, DelayedDestroyUsesScaledTime) {
  SceneObject& a = t.scene().CreateObject("A");
  Handle<SceneObject> h = a.handle();
  t.scene().Destroy(a, 0.5f);
  t.Frames(20, 0.02f);
  EXPECT_TRUE(h);
  t.engine.time().timeScale = 0;
  t.Frames(100, 0.02f);
  EXPECT_TRUE(h) << "paused time holds a delayed destroy";
  t.engine.time().timeScale = 1;
  t.Frames(11, 0.02f);
  EXPECT_FALSE(h);
}

// At scale 0 frame ticks go on, one for each of the 10 frames, but no physics step runs and the
// scaled clock stands still. The unscaled clock still gains 11 times 0.02 s, or 0.22 s, counting
// the frame before the pause.
TEST_F(SceneLifecycle, TimeScaleZeroStopsPhysicsAndScaledClock) {
  t.engine.time().fixedDeltaTime = 0.02f;
  t.scene().CreateObject("A").AddComponent<Recorder>();
  t.Frames(1, 0.02f);
  Take();
  t.engine.time().timeScale = 0;
  double before = t.engine.time().time;
  t.Frames(10, 0.02f);
  auto events = Take();
  EXPECT_EQ(std::count(events.begin(), events.end(), "A:physics"), 0);
  EXPECT_EQ(std::count(events.begin(), events.end(), "A:frame"), 10);
  EXPECT_EQ(t.engine.time().time, before);
  EXPECT_GT(t.engine.time().unscaledTime, 0.2);
}

TEST_F(SceneLifecycle, FixedStepAccumulatesAndLongFramesAreCapped) {
  t.engine.time().fixedDeltaTime = 0.02f;
  t.scene().CreateObject("A").AddComponent<Recorder>();
  // A frame of zero length gets the first-frame hook over with and adds nothing to the physics
  // time, so the count below starts from zero.
  t.Frames(1, 0.0f);
  Take();
  t.Frames(10, 0.01f);  // 0.1 s: five steps of 0.02
  auto events = Take();
  EXPECT_EQ(std::count(events.begin(), events.end(), "A:physics"), 5);
  // With the frame cut to a third of a second, 16 whole steps of 0.02 s would fit. The count
  // expected below therefore holds only while the step limit is no higher than that; keep this in
  // mind when changing either setting.
  t.Frames(1, 5.0f);  // capped to a third of a second, and to the catch-up limit
  events = Take();
  EXPECT_EQ(std::count(events.begin(), events.end(), "A:physics"), t.engine.time().maxPhysicsStepsPerFrame);
  EXPECT_FLOAT_EQ(t.engine.time().unscaledDeltaTime, t.engine.time().maxFrameTime);
}

// Find skips inactive objects, while FindPath and FindChild return them too. The parent search
// starts at the object itself, which is why fill finds its own recorder.
TEST_F(SceneLifecycle, FindsByNameTagPathAndType) {
  SceneObject& root = t.scene().CreateObject("Canvas");
  SceneObject& fill = t.scene().CreateObject("Fill Sun", &root);
  SceneObject& hidden = t.scene().CreateObject("Hidden", &root);
  hidden.SetActive(false);
  fill.SetTag("Gauge");
  fill.AddComponent<Recorder>();
  EXPECT_EQ(t.scene().Find("Fill Sun"), &fill);
  EXPECT_EQ(t.scene().Find("Hidden"), nullptr) << "find by name sees active objects only";
  EXPECT_EQ(t.scene().FindPath("Canvas/Hidden"), &hidden);
  EXPECT_EQ(t.scene().FindWithTag("Gauge"), &fill);
  EXPECT_EQ(root.FindChild("Hidden"), &hidden);
  EXPECT_EQ(root.GetComponentInChildren<Recorder>(), fill.GetComponent<Recorder>());
  EXPECT_EQ(fill.GetComponentInParent<Recorder>(), fill.GetComponent<Recorder>());
  EXPECT_EQ(t.scene().FindComponents<Recorder>().size(), 1u);
  EXPECT_EQ(fill.Path(), "Canvas/Fill Sun");
}

// The tag index and the lists of switched-on components answer as a walk of the scene would, in
// the scene's depth-first order, through re-parenting, retagging, switching and removal.
TEST_F(SceneLifecycle, TagIndexAndEnabledListsFollowTheScene) {
  Scene& s = t.scene();
  SceneObject& a = s.CreateObject("A");
  SceneObject& b = s.CreateObject("B");
  SceneObject& b1 = s.CreateObject("B1", &b);
  SceneObject& c = s.CreateObject("C");
  for (SceneObject* o : {&a, &b1, &c}) o->SetTag("Enemy");
  // Joins names with a space after each one, the last included, so the expected strings end in a
  // space.
  auto names = [](const std::vector<SceneObject*>& list) {
    std::string out;
    for (SceneObject* o : list) out += o->name() + " ";
    return out;
  };
  EXPECT_EQ(names(s.FindAllWithTag("Enemy")), "A B1 C ");
  a.SetParent(&c);  // now last: C, then its child A
  EXPECT_EQ(s.FindWithTag("Enemy"), &b1);
  EXPECT_EQ(names(s.FindAllWithTag("Enemy")), "B1 C A ");
  // A parent sorts before its own child, and a child before its parent's next sibling. With A
  // moved under C the order is B, B1, C, A.
  EXPECT_TRUE(s.TreeOrderLess(c, a) && s.TreeOrderLess(b, b1) && s.TreeOrderLess(b1, c) &&
              !s.TreeOrderLess(a, c));
  // Takes B1 out of the tag results through its parent. B1 keeps its tag, so it is found again
  // further down once B is active.
  b.SetActive(false);
  c.SetTag("Friend");
  EXPECT_EQ(names(s.FindAllWithTag("Enemy")), "A ") << "inactive and retagged objects drop out";
  EXPECT_EQ(s.FindWithTag("Friend"), &c);
  s.Destroy(a);
  EXPECT_EQ(s.FindWithTag("Enemy"), nullptr) << "marked for removal: gone at once";
  // Lets the marked A be removed before the part on components begins.
  t.Frames(1);
  b.SetActive(true);
  EXPECT_EQ(names(s.FindAllWithTag("Enemy")), "B1 ");

  // Switched-on components, kept as they come and go.
  Recorder& rb = b1.AddComponent<Recorder>();
  c.AddComponent<Recorder>();
  c.AddComponent<Unrelated>();
  // Sorts by tree order before comparing, so the test fixes which components are listed and not
  // the order in which Enabled yields them.
  auto enabled = [&] {
    std::vector<SceneObject*> out;
    for (const auto& m : s.Enabled<Recorder>()) out.push_back(&m.item->object());
    std::sort(out.begin(), out.end(),
              [&](SceneObject* x, SceneObject* y) { return s.TreeOrderLess(*x, *y); });
    return names(out);
  };
  EXPECT_EQ(enabled(), "B1 C ");
  rb.SetEnabled(false);
  EXPECT_EQ(enabled(), "C ");
  rb.SetEnabled(true);
  // The component itself stays switched on, yet it leaves the list because its object is inactive.
  // Reactivating the object alone brings it back.
  c.SetActive(false);
  EXPECT_EQ(enabled(), "B1 ");
  c.SetActive(true);
  s.CreateObject("D").AddComponent<Recorder>();
  EXPECT_EQ(enabled(), "B1 C D ");
  // B1 goes with its parent, and its recorder with it, so rb must not be used after the next
  // frame.
  s.Destroy(b);
  t.Frames(1);
  EXPECT_EQ(enabled(), "C D ");
}

TEST_F(SceneLifecycle, WorldTransformFollowsParentWithFlipRotationAndDepth) {
  SceneObject& p = t.scene().CreateObject("P");
  SceneObject& c = t.scene().CreateObject("C", &p);
  p.SetLocalPosition(Vec3(10, 0, 1));
  p.SetLocalScale({-0.5f, 0.5f});
  c.SetLocalPosition(Vec3(2, 4, 0.5f));
  // The parent's scale applies before its position: x is 10 + (-0.5 * 2) = 9 and y is 0 + 0.5 * 4
  // = 2. Depth is added without scaling, 1 + 0.5 = 1.5.
  Vec3 w = c.position();
  EXPECT_FLOAT_EQ(w.x, 9);
  EXPECT_FLOAT_EQ(w.y, 2);
  EXPECT_FLOAT_EQ(w.z, 1.5f);
  p.SetLocalScale({1, 1});
  // A quarter turn takes the local (2, 4) to (-4, 2), and adding the parent's (10, 0) gives (6,
  // 2). The rotation brings in rounding, hence the tolerance.
  p.SetLocalRotation(90);
  w = c.position();
  EXPECT_NEAR(w.x, 6, 1e-5);
  EXPECT_NEAR(w.y, 2, 1e-5);
  // Sets a world position, so the local one has to be worked back through the parent's offset and
  // rotation. The rotation inherited from the parent stays 90.
  c.SetPosition(Vec3(0, 0, 0));
  EXPECT_NEAR(c.position().x, 0, 1e-5);
  EXPECT_NEAR(c.position().y, 0, 1e-5);
  EXPECT_NEAR(c.position().z, 0, 1e-5);
  EXPECT_FLOAT_EQ(c.rotation(), 90);
}

// LoadSceneNow has taken effect when it returns, whereas LoadScene leaves the running scene in
// place until the frame ends. "Two" was added second, and its index is 1.
TEST_F(SceneLifecycle, KeptObjectsSurviveSceneLoadsAndOthersAreDestroyed) {
  t.engine.scenes().AddInline("One", json::parse(R"({"objects":[{"name":"Level","components":[]}]})"));
  t.engine.scenes().AddInline("Two", json::parse(R"({"objects":[{"name":"Other"}]})"));
  ASSERT_TRUE(t.engine.LoadSceneNow("One"));
  SceneObject& keeper = t.scene().CreateObject("Keeper");
  keeper.AddComponent<Recorder>();
  t.scene().KeepAcrossLoads(keeper);
  SceneObject* level = t.scene().Find("Level");
  ASSERT_NE(level, nullptr);
  auto hl = level->handle();
  t.Frames(1, 0.01f);
  t.engine.LoadScene("Two");
  EXPECT_TRUE(hl) << "the load waits for the end of the frame";
  t.Frames(1, 0.01f);
  EXPECT_FALSE(hl);
  EXPECT_EQ(t.engine.activeSceneName(), "Two");
  EXPECT_EQ(t.engine.activeSceneIndex(), 1);
  EXPECT_NE(t.scene().Find("Keeper"), nullptr);
  EXPECT_NE(t.scene().Find("Other"), nullptr);
  // An unknown name logs its error at the call itself, and the frame that follows leaves "Two"
  // active.
  t.engine.LoadScene("Nowhere");
  EXPECT_TRUE(Log::Contains("\"Nowhere\" is not in the build list", LogLevel::Error));
  t.Frames(1, 0.01f);
  EXPECT_EQ(t.engine.activeSceneName(), "Two");
}

// A component may destroy its own object and create another one from inside its create hook. The
// new object survives the frame that removes the old one.
TEST_F(SceneLifecycle, CreationHookMayDestroyAndCreate) {
  SceneObject& a = t.scene().CreateObject("A");
  auto& r = a.AddComponent<Recorder>();
  (void)r;
  SceneObject& b = t.scene().CreateObject("B");
  auto hb = b.handle();
  // Built by hand because onCreate has to be in place before the hook runs. release() gives up
  // ownership here, and the unique_ptr passed to AddComponent below takes it over again.
  auto& rb = *std::make_unique<Recorder>().release();
  rb.onCreate = [](Recorder& self) {
    self.scene().Destroy(self.object());
    self.scene().CreateObject("Spawned");
  };
  b.AddComponent(std::unique_ptr<Component>(&rb));
  t.Frames(1, 0.01f);
  EXPECT_FALSE(hb);
  EXPECT_NE(t.scene().Find("Spawned"), nullptr);
}

// Handles of different component types are equal when they refer to the same component. A cast to
// a type the target does not have gives an empty handle, and a default handle equals nullptr.
TEST(Handles, CompareByTargetAndCastSafely) {
  TestEngine t;
  SceneObject& a = t.scene().CreateObject("A");
  auto& r = a.AddComponent<Recorder>();
  Handle<Component> hc = r.handle();
  Handle<Recorder> hr = hc.Cast<Recorder>();
  EXPECT_TRUE(hr);
  EXPECT_TRUE(hr == hc);
  EXPECT_FALSE(hc.Cast<Unrelated>());
  Handle<Recorder> none;
  EXPECT_FALSE(none);
  EXPECT_TRUE(none == nullptr);
}

// A component that subscribes and never unsubscribes: removing it ends the subscription, while a
// plain object's and a living component's stay.
class Listener : public Component {
 public:
  // Adds up the raised values instead of counting calls, so the total tells which events arrived:
  // 1 + 2 = 3.
  int heard = 0;
  void Hear(int n) { heard += n; }
};
// Has the same handler but is no Component, so no removal from a scene can end its subscription.
struct PlainListener {
  int heard = 0;
  void Hear(int n) { heard += n; }
};

TEST(Events, SubscriptionsEndWithTheirComponent) {
  TestEngine t;
  Event<int> event;
  SceneObject& o = t.scene().CreateObject("Ears");
  auto& gone = o.AddComponent<Listener>();
  auto& stays = o.AddComponent<Listener>();
  PlainListener plain;
  event.Subscribe(&gone, &Listener::Hear);
  event.Subscribe(&stays, &Listener::Hear);
  event.Subscribe(&plain, &PlainListener::Hear);
  event.Raise(1);
  EXPECT_EQ(gone.heard, 1);
  // Taken while the component still exists, since the reference gone may not be used after the
  // frame that removes it.
  Handle<Listener> goneHandle = gone.handle<Listener>();

  t.scene().Destroy(gone);
  t.Frames(1);
  ASSERT_FALSE(goneHandle);
  EXPECT_EQ(event.size(), 2u);
  event.Raise(2);  // under the address sanitizer, a call on the removed one would be reported
  EXPECT_EQ(stays.heard, 3);
  EXPECT_EQ(plain.heard, 3);

  // Names the same object and method as the subscription. The next value, 4, then reaches only the
  // plain listener: 3 + 4 = 7.
  event.Unsubscribe(&stays, &Listener::Hear);
  event.Raise(4);
  EXPECT_EQ(stays.heard, 3);
  EXPECT_EQ(plain.heard, 7);
}

}  // namespace

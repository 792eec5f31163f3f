/*
 * Checks the animation controller from three sides: state machines and curves played on a small
 * object tree, definitions that must be refused with an exact error path, and controllers bound by
 * scene files. Most tests parse a JSON definition, attach it to the rig, set parameters and step
 * frames of 1/8 s, then read the state, the transforms or what the helper components recorded. A
 * parameter set between frames takes effect on the next frame. The helper components are
 * registered under names of their own, because definitions refer to components, channels,
 * operations and hooks by name.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/animation/AnimationController.h"
#include "platform/animation/AnimationService.h"
#include "platform/animation/AnimationStateHook.h"
#include "platform/core/Log.h"
#include "platform/scene/Scene.h"
#include "platform/serialization/ComponentRegistry.h"
#include "support/TestEngine.h"

using namespace platform;
using testsupport::TestEngine;

namespace {

// Stands in for a drawn sprite: the channels the rendering side registers on its own types.
class TestSprite : public Component {
 public:
  float alpha = 1;
  std::string frame = "none";
  // Counts calls of the text channel's setter, not changes of value, so a controller that wrote
  // the same frame name again on each update would show up here.
  int frameSets = 0;
};

class Receiver : public Component {
 public:
  int pings = 0;
  int total = 0;
  // Engine time at each ping, which shows the frame that delivered an event and not the time the
  // event has in its clip.
  std::vector<float> pingTimes;
  void Ping() {
    ++pings;
    pingTimes.push_back(static_cast<float>(time().time));
  }
  void Count(int n) { total += n; }
  // Switches off the object that also carries the controller, so the controller is deactivated
  // from inside its own event.
  void Hide() { object().SetActive(false); }
};

// The hooks share one log, since the controller may create them itself and a test then has no
// instance to ask beforehand. The static lives as long as the process, so a test that reads the
// log must clear it first.
std::vector<std::string>& HookLog() {
  static std::vector<std::string> log;
  return log;
}

class HookA : public Component, public AnimationStateHook {
 public:
  void StateEntered(SceneObject& o) override { HookLog().push_back("A+" + o.name()); }
  void StateLeft(SceneObject& o) override { HookLog().push_back("A-" + o.name()); }
};
class HookB : public Component, public AnimationStateHook {
 public:
  void StateEntered(SceneObject& o) override { HookLog().push_back("B+" + o.name()); }
  void StateLeft(SceneObject& o) override { HookLog().push_back("B-" + o.name()); }
};
class NotAHook : public Component {};

// The alpha channel is bound straight to the field, while the sprite channel goes through a lambda
// so that each write can be counted.
REGISTER_COMPONENT(TestSprite, "AnimTestSprite") {
  type.Channel("color.a", &TestSprite::alpha).TextChannel("sprite", [](TestSprite& s, const std::string& v) {
    s.frame = v;
    ++s.frameSets;
  });
}
REGISTER_COMPONENT(Receiver, "AnimTestReceiver") {
  type.Operation("Ping", &Receiver::Ping)
      .Operation("Count", &Receiver::Count)
      .Operation("Hide", &Receiver::Hide);
}
REGISTER_COMPONENT(HookA, "AnimTestHookA") {}
REGISTER_COMPONENT(HookB, "AnimTestHookB") {}
// Registered although it implements no hook interface: the name then resolves, and a definition
// that lists it as a hook fails for being the wrong kind of component, not for being unknown.
REGISTER_COMPONENT(NotAHook, "AnimTestNotAHook") {}

// Turns each parse error into a test failure without stopping the test. A definition with mistakes
// comes back null, so it is meant for valid text only; the tests of bad definitions call Parse
// themselves.
std::shared_ptr<const AnimationDefinition> Def(const char* text) {
  std::vector<std::string> errors;
  auto def = AnimationDefinition::Parse(json::parse(text), "animations/test.json", errors);
  for (const auto& e : errors) ADD_FAILURE() << e;
  return def;
}

// dt of 1/8 s is exact in binary, so clip times land exactly on keys and event times.
constexpr float kAnimStep = 0.125f;

// An object tree Rig/Arm/Hand with a receiver for events on the root and a sprite on the hand. The
// initialisers run in declaration order and each uses members above it, so the engine must stay
// first and the objects must come before their components.
struct Rig {
  TestEngine t;
  SceneObject& root = t.scene().CreateObject("Rig");
  SceneObject& arm = t.scene().CreateObject("Arm", &root);
  SceneObject& hand = t.scene().CreateObject("Hand", &arm);
  Receiver& receiver = root.AddComponent<Receiver>();
  TestSprite& sprite = hand.AddComponent<TestSprite>();
  AnimationController* ctrl = nullptr;

  // Adds the controller last, when the receiver, the sprite and the children that a definition may
  // name are already there. Anything else a definition refers to, such as an extra child, has to
  // be created before this call.
  AnimationController& Controller(const char* text) {
    ctrl = &root.AddComponent<AnimationController>();
    ctrl->SetDefinition(Def(text));
    return *ctrl;
  }
  void Frames(int n, float dt = kAnimStep) { t.Frames(n, dt); }
};

// The machine shared by several tests. Idle is the hub: Jump and Hit return to it when their clip
// ends, Walk when the flag is cleared. Hit can be entered from any other state, and it leads back
// to Idle even if it interrupted Walk. Charged has no way back to Idle of its own, so a test that
// enters it should do so last.
const char* kStates = R"json({
  "parameters": [{"name": "Jump", "type": "trigger"}, {"name": "Move", "type": "flag"},
                 {"name": "Hit", "type": "trigger"}, {"name": "Charge", "type": "number"}],
  "clips": {"Idle": {"length": 1}, "Walk": {"length": 1}, "Jump": {"length": 0.5}, "Hit": {"length": 0.25},
            "Charged": {"length": 1}},
  "layers": [{"default": "Idle",
    "states": [{"name": "Idle", "clip": "Idle"}, {"name": "Walk", "clip": "Walk"},
               {"name": "Jump", "clip": "Jump", "loop": false}, {"name": "Hit", "clip": "Hit", "loop": false},
               {"name": "Charged", "clip": "Charged"}],
    "transitions": [
      {"from": "*", "to": "Hit", "when": [{"trigger": "Hit"}]},
      {"from": "Hit", "to": "Idle", "exitTime": true},
      {"from": "Idle", "to": "Jump", "when": [{"trigger": "Jump"}]},
      {"from": "Jump", "to": "Idle", "exitTime": true},
      {"from": "Idle", "to": "Walk", "when": [{"flag": "Move"}]},
      {"from": "Walk", "to": "Idle", "when": [{"flag": "Move", "is": false}]},
      {"from": "Idle", "to": "Charged", "when": [{"number": "Charge", "above": 0.5}]}
    ]}]})json";

TEST(AnimationController, TriggerChangesStateAndStaysSetUntilATransitionUsesIt) {
  Rig r;
  auto& c = r.Controller(kStates);
  r.Frames(1);
  EXPECT_EQ(c.CurrentState(), "Idle");
  c.FireTrigger("Jump");
  EXPECT_TRUE(c.IsTriggerSet("Jump"));
  r.Frames(1);
  EXPECT_EQ(c.CurrentState(), "Jump");
  EXPECT_FALSE(c.IsTriggerSet("Jump")) << "the transition consumed it";

  // Jump has no transition on "Jump": the trigger waits, and takes effect once Idle is back.
  c.FireTrigger("Jump");
  // The frame that entered Jump already advanced it to 0.125 s, so three more bring it to exactly
  // 0.5 s, the clip's length. The exit is taken on the frame after that, which is why the state is
  // still Jump here.
  r.Frames(3);
  EXPECT_EQ(c.CurrentState(), "Jump");
  EXPECT_TRUE(c.IsTriggerSet("Jump"));
  r.Frames(1);  // the clip's end: back to Idle, which takes the waiting trigger a frame later
  EXPECT_EQ(c.CurrentState(), "Idle");
  // At most one transition is taken per frame here: the previous frame went from Jump to Idle, and
  // the waiting trigger is used only now.
  r.Frames(1);
  EXPECT_EQ(c.CurrentState(), "Jump");
  EXPECT_FALSE(c.IsTriggerSet("Jump"));
}

TEST(AnimationController, FlagHoldsAStateUntilCleared) {
  Rig r;
  auto& c = r.Controller(kStates);
  c.SetFlag("Move", true);
  r.Frames(12);  // more than a pass of the looping clip: the flag is not consumed
  EXPECT_EQ(c.CurrentState(), "Walk");
  EXPECT_TRUE(c.GetFlag("Move"));
  c.SetFlag("Move", false);
  r.Frames(1);
  EXPECT_EQ(c.CurrentState(), "Idle");

  c.SetNumber("Charge", 0.5f);
  r.Frames(1);
  EXPECT_EQ(c.CurrentState(), "Idle") << "0.5 is not above 0.5";
  c.SetNumber("Charge", 0.75f);
  r.Frames(1);
  EXPECT_EQ(c.CurrentState(), "Charged");
}

TEST(AnimationController, ExitTimeWaitsForTheClip) {
  struct Case {
    const char* exitTime;
    int framesInState;  // frames of 1/8 s spent in the 0.5 s state before it is left
  } cases[] = {{"true", 4}, {"0.5", 2}, {"1", 4}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.exitTime);
    std::string text = std::string(R"json({"parameters": [{"name": "Go", "type": "trigger"}],
      "clips": {"Idle": {"length": 1}, "Attack": {"length": 0.5}},
      "layers": [{"states": [{"name": "Idle", "clip": "Idle"}, {"name": "Attack", "clip": "Attack", "loop": false}],
        "transitions": [{"from": "Idle", "to": "Attack", "when": [{"trigger": "Go"}]},
                        {"from": "Attack", "to": "Idle", "exitTime": )json") +
                       k.exitTime + "}]}]}";
    Rig r;
    auto& c = r.Controller(text.c_str());
    c.FireTrigger("Go");
    r.Frames(k.framesInState);
    EXPECT_EQ(c.CurrentState(), "Attack");
    r.Frames(1);
    EXPECT_EQ(c.CurrentState(), "Idle");
  }
}

TEST(AnimationController, AnyStateTransitionFromEveryStateButNotIntoItself) {
  Rig r;
  auto& c = r.Controller(kStates);
  for (bool walking : {false, true}) {
    c.SetFlag("Move", walking);
    r.Frames(2);
    ASSERT_EQ(c.CurrentState(), walking ? "Walk" : "Idle");
    c.FireTrigger("Hit");
    r.Frames(1);
    EXPECT_EQ(c.CurrentState(), "Hit");
    // Hit always returns to Idle, and with the flag still set Idle would go on to Walk. Clearing
    // it lets the three frames end in Idle: one finishes the 0.25 s clip, one makes the transition
    // and one rests.
    c.SetFlag("Move", false);
    r.Frames(3);
    EXPECT_EQ(c.CurrentState(), "Idle");
  }
  c.FireTrigger("Hit");
  r.Frames(1);
  // Fired again while Hit is already playing. Had the state been restarted, its time would read
  // 0.125 s after the next frame; it reads 0.25 s because the clip simply went on.
  c.FireTrigger("Hit");
  r.Frames(1);
  EXPECT_FLOAT_EQ(c.StateTime(), 2 * kAnimStep) << "a set trigger does not restart the state it leads to";
}

TEST(AnimationController, RestartingAnyStateTransitionReentersTheState) {
  Rig r;
  auto& c = r.Controller(R"json({"parameters": [{"name": "Shot", "type": "trigger"}],
    "clips": {"Shot": {"length": 1}},
    "layers": [{"states": [{"name": "Shot", "clip": "Shot"}],
      "transitions": [{"from": "*", "to": "Shot", "when": [{"trigger": "Shot"}], "restart": true}]}]})json");
  // No default is named, so the only state listed is the one that starts. It reaches 0.375 s here,
  // and the trigger then brings the time back to 0.125 s: zero on re-entry plus the step of that
  // same frame.
  r.Frames(3);
  c.FireTrigger("Shot");
  r.Frames(1);
  EXPECT_FLOAT_EQ(c.StateTime(), kAnimStep);
}

TEST(AnimationController, LayerWeightsChooseWhichLayerDrivesAChild) {
  Rig r;
  // Set before the controller exists, so that 5 is the hand's value before animation, the one it
  // must return to when no active layer keys it.
  r.hand.SetLocalRotation(5);
  auto& c = r.Controller(R"json({
    "clips": {"Swing": {"curves": [{"path": "Arm", "property": "rotation", "keys": [[0, 10]]},
                                   {"path": "Arm/Hand", "property": "rotation", "keys": [[0, 30]]}]},
              "Carry": {"curves": [{"path": "Arm", "property": "rotation", "keys": [[0, 80]]}]}},
    "layers": [{"name": "Base", "weight": 1, "states": [{"name": "Swing", "clip": "Swing", "loop": false}]},
               {"name": "Carrying", "weight": 0, "states": [{"name": "Carry", "clip": "Carry", "loop": false}]}]})json");
  // Layers apply in order, each blended over the result below it by its weight. With weights 1 and
  // 0.5 the arm gets 10 + (80 - 10) * 0.5 = 45. The hand is keyed by the base layer only, so it
  // stays at 30 whatever the upper layer weighs, and drops to 5 when the base weight is 0.
  struct Case {
    float base, carrying, arm, hand;
  } cases[] = {
      {1, 0, 10, 30},
      {0, 1, 80, 5},  // the base layer off: what only it keys goes back to its value before animation
      {1, 0.5f, 45, 30},
      {1, 1, 80, 30},
  };
  for (const Case& k : cases) {
    c.SetLayerWeight(0, k.base);
    c.SetLayerWeight("Carrying", k.carrying);
    r.Frames(1);
    EXPECT_FLOAT_EQ(r.arm.localRotation(), k.arm) << k.base << " / " << k.carrying;
    EXPECT_FLOAT_EQ(r.hand.localRotation(), k.hand) << k.base << " / " << k.carrying;
  }
  // Weights above 1 are clamped to 1. This call addresses the layer by index, the loop above by
  // name; both reach the same layer.
  c.SetLayerWeight(1, 7);
  EXPECT_FLOAT_EQ(c.GetLayerWeight(1), 1);
}

TEST(AnimationController, CurvesKeyTransformsActiveFlagsAndChannels) {
  Rig r;
  SceneObject& sword = r.t.scene().CreateObject("Sword", &r.arm);
  // The sword starts inactive, so the controller has to find and drive a child that is switched
  // off, or its curve could never turn it on.
  sword.SetActive(false);
  r.Controller(R"json({
    "clips": {"Go": {"length": 1, "curves": [
      {"path": "Arm", "property": "position.x", "keys": [[0, 0], [1, 10]]},
      {"path": "Arm", "property": "scale.y", "keys": [[0, 1], [1, 3]]},
      {"path": "Arm/Hand", "property": "rotation", "interpolation": "stepped", "keys": [[0, 0], [0.5, 90]]},
      {"path": "Arm/Sword", "property": "active", "keys": [[0, false], [0.5, true]]},
      {"path": "Arm/Hand", "component": "AnimTestSprite", "channel": "color.a", "keys": [[0, 1], [1, 0]]},
      {"path": "Arm/Hand", "component": "AnimTestSprite", "channel": "sprite", "keys": [[0, "a"], [0.5, "b"]]}]}},
    "layers": [{"states": [{"name": "Go", "clip": "Go", "loop": false}]}]})json");
  // Only x is keyed. Y and z are given values unlike the defaults, so a curve that wrote the whole
  // vector would be noticed.
  r.arm.SetLocalPosition(Vec3(0, 2, 3));
  // Linear curves are read at a quarter of their length: x is 0 + 10 * 0.25 = 2.5, the y scale 1 +
  // 2 * 0.25 = 1.5 and alpha 1 - 0.25 = 0.75. The stepped rotation, the active flag and the text
  // keep their first key until 0.5 s.
  r.Frames(2);  // t = 0.25
  EXPECT_FLOAT_EQ(r.arm.localPosition().x, 2.5f);
  EXPECT_FLOAT_EQ(r.arm.localPosition().y, 2) << "an unkeyed axis is kept";
  EXPECT_FLOAT_EQ(r.arm.localPosition().z, 3);
  EXPECT_FLOAT_EQ(r.arm.localScale().y, 1.5f);
  EXPECT_FLOAT_EQ(r.hand.localRotation(), 0);
  EXPECT_FALSE(sword.activeSelf());
  EXPECT_FLOAT_EQ(r.sprite.alpha, 0.75f);
  EXPECT_EQ(r.sprite.frame, "a");
  r.Frames(4);  // t = 0.75
  EXPECT_FLOAT_EQ(r.arm.localPosition().x, 7.5f);
  EXPECT_FLOAT_EQ(r.hand.localRotation(), 90);
  EXPECT_TRUE(sword.activeSelf());
  EXPECT_FLOAT_EQ(r.sprite.alpha, 0.25f);
  EXPECT_EQ(r.sprite.frame, "b");
  // Ten frames make 1.25 s, past the 1 s clip. The state does not loop, so the last keys hold and
  // x stays at 10.
  r.Frames(4);  // held at the end
  EXPECT_FLOAT_EQ(r.arm.localPosition().x, 10);
  EXPECT_EQ(r.sprite.frameSets, 2) << "a frame is set when it changes, not every frame";
}

TEST(AnimationController, BlendTimeCrossFadesBetweenStates) {
  Rig r;
  auto& c = r.Controller(R"json({"parameters": [{"name": "Go", "type": "trigger"}],
    "clips": {"A": {"curves": [{"path": "Arm", "property": "position.x", "keys": [[0, 0]]}]},
              "B": {"curves": [{"path": "Arm", "property": "position.x", "keys": [[0, 10]]}]}},
    "layers": [{"states": [{"name": "A", "clip": "A", "loop": false}, {"name": "B", "clip": "B", "loop": false}],
      "transitions": [{"from": "A", "to": "B", "when": [{"trigger": "Go"}], "blend": 0.5}]}]})json");
  r.Frames(1);
  c.FireTrigger("Go");
  // The fade advances on the frame that starts it: after 0.125 s of 0.5 s the weight of B is 0.25,
  // so x is 10 * 0.25 = 2.5. CurrentState names the target state from the first frame of the fade,
  // well before B has full weight. Four frames in all complete it.
  r.Frames(1);
  EXPECT_EQ(c.CurrentState(), "B");
  EXPECT_FLOAT_EQ(r.arm.localPosition().x, 2.5f);
  r.Frames(1);
  EXPECT_FLOAT_EQ(r.arm.localPosition().x, 5);
  r.Frames(2);
  EXPECT_FLOAT_EQ(r.arm.localPosition().x, 10);
}

// The events are deliberately not listed in time order: the one at 0.5 comes before the one at 0.
// With an argument of 1, the receiver's total equals the number of times Count ran.
const char* kEvents = R"json({
  "clips": {"Loop": {"length": 1, "events": [{"time": 0.5, "operation": "Ping"}, {"time": 0, "operation": "Count", "arg": 1}]}},
  "layers": [{"states": [{"name": "Loop", "clip": "Loop"}]}]})json";

TEST(AnimationController, EventFiresOncePerPassAtItsTimeEvenOverALongFrame) {
  struct Case {
    const char* name;
    std::vector<float> frames;
    int pings, counts;  // "Ping" at 0.5 of each pass, "Count" at 0
  } cases[] = {
      {"up to just before its time", {0.125f, 0.125f, 0.125f, 0.125f}, 0, 1},
      {"the frame that reaches it", {0.125f, 0.125f, 0.125f, 0.125f, 0.125f}, 1, 1},
      {"small frames over two passes", std::vector<float>(16, 0.125f), 2, 2},
      {"one frame over it", {0.75f}, 1, 1},
      {"one frame over two and a half passes", {2.25f}, 2, 3},
      {"long frames straddling each pass", {0.75f, 1.0f, 1.0f}, 3, 3},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Rig r;
    // Raised above the longest frame in the table, 2.25 s, so that a long frame reaches the
    // controller uncut.
    r.t.engine.time().maxFrameTime = 10;
    r.Controller(kEvents);
    for (float dt : k.frames) r.Frames(1, dt);
    EXPECT_EQ(r.receiver.pings, k.pings);
    EXPECT_EQ(r.receiver.total, k.counts);
  }
}

TEST(AnimationController, EventAtTheEndOfAOneShotClipFiresOnce) {
  Rig r;
  r.Controller(R"json({"clips": {"Fade": {"length": 0.5, "events": [{"time": 0.25, "operation": "Ping"},
                                                                   {"time": 0.5, "operation": "Count", "arg": 1}]}},
    "layers": [{"states": [{"name": "Fade", "clip": "Fade", "loop": false}]}]})json");
  // Three frames end at 0.375 s. The fourth reaches 0.5 s, the end of the clip, and there the
  // event at the end fires at once: a clip that does not loop has no following pass whose first
  // frame could deliver it.
  r.Frames(3);
  EXPECT_EQ(r.receiver.total, 0);
  r.Frames(1);
  EXPECT_EQ(r.receiver.total, 1);
  EXPECT_EQ(r.receiver.pings, 1);
  ASSERT_EQ(r.receiver.pingTimes.size(), 1u);
  EXPECT_FLOAT_EQ(r.receiver.pingTimes[0], 0.375f) << "fired by the frame that crossed 0.25";
  // The state stays at its end for eight more frames. The end event must not fire again while the
  // clip is only being held.
  r.Frames(8);
  EXPECT_EQ(r.receiver.total, 1);
}

TEST(AnimationController, EventThatDeactivatesItsObjectStopsTheController) {
  Rig r;
  auto& c =
      r.Controller(R"json({"clips": {"Out": {"length": 0.5, "events": [{"time": 0.25, "operation": "Hide"}]}},
    "layers": [{"states": [{"name": "Out", "clip": "Out"}]}]})json");
  // The event at 0.25 s fires in the third frame, the one that starts at that time, and Hide
  // switches the controller's object off in the middle of its update.
  r.Frames(3);
  EXPECT_FALSE(r.root.activeSelf());
  float frozen = c.StateTime();
  r.Frames(4);
  EXPECT_FLOAT_EQ(c.StateTime(), frozen);
  // Switching the object back on resumes the clip where it stopped; the state is neither restarted
  // nor moved ahead by the four frames spent inactive.
  r.root.SetActive(true);
  r.Frames(1);
  EXPECT_FLOAT_EQ(c.StateTime(), frozen + kAnimStep);
}

TEST(AnimationController, StateHooksAreToldOfEnterAndLeaveInOrder) {
  HookLog().clear();
  Rig r;
  // Added before the definition is set, to prove that a hook already on the object is reused and
  // not added a second time.
  HookB& existing = r.root.AddComponent<HookB>();
  auto& c = r.Controller(R"json({"parameters": [{"name": "Go", "type": "trigger"}],
    "clips": {"C": {"length": 1}},
    "layers": [{"states": [{"name": "Fly", "clip": "C", "hooks": ["AnimTestHookA", "AnimTestHookB"]},
                           {"name": "Drop", "clip": "C", "hooks": ["AnimTestHookB"]}, {"name": "Rest", "clip": "C"}],
      "transitions": [{"from": "Fly", "to": "Drop", "when": [{"trigger": "Go"}]},
                      {"from": "Drop", "to": "Rest", "when": [{"trigger": "Go"}]}]}]})json");
  EXPECT_NE(r.root.GetComponent<HookA>(), nullptr) << "a missing hook is added to the controller's object";
  EXPECT_EQ(r.root.GetComponents<HookB>().size(), 1u);
  EXPECT_EQ(r.root.GetComponent<HookB>(), &existing);
  EXPECT_TRUE(HookLog().empty()) << "the first state is entered when the controller first runs";
  r.Frames(1);
  c.FireTrigger("Go");
  r.Frames(1);
  c.FireTrigger("Go");
  r.Frames(1);
  // The first frame enters Fly, calling its hooks in the order listed. The first Go leaves Fly
  // with A and B before it enters Drop with B, and the second leaves Drop. Rest has no hooks, so
  // entering it logs nothing.
  EXPECT_EQ(HookLog(), (std::vector<std::string>{"A+Rig", "B+Rig", "A-Rig", "B-Rig", "B+Rig", "B-Rig"}));
}

TEST(AnimationController, SpeedZeroAndTimeScaleZeroFreeze) {
  Rig r;
  auto& c = r.Controller(R"json({
    "clips": {"Go": {"length": 1, "curves": [{"path": "Arm", "property": "position.x", "keys": [[0, 0], [1, 8]]}],
                     "events": [{"time": 0.5, "operation": "Ping"}]}},
    "layers": [{"states": [{"name": "Go", "clip": "Go", "speed": 2}]}]})json");
  r.Frames(1);
  EXPECT_FLOAT_EQ(r.arm.localPosition().x, 2) << "state speed 2";
  c.SetPlaybackSpeed(0);
  r.Frames(10);
  EXPECT_FLOAT_EQ(r.arm.localPosition().x, 2);
  EXPECT_EQ(r.receiver.pings, 0);
  c.SetPlaybackSpeed(0.5f);
  // The controller's speed multiplies the state's: 0.125 s * 0.5 * 2 adds 0.125 s to the clip,
  // which moves from 0.25 s to 0.375 s, and x becomes 8 * 0.375 = 3.
  r.Frames(1);
  EXPECT_FLOAT_EQ(r.arm.localPosition().x, 3);
  r.t.engine.time().timeScale = 0;
  r.Frames(10);
  EXPECT_FLOAT_EQ(r.arm.localPosition().x, 3);
  EXPECT_EQ(r.receiver.pings, 0);
  // A negative speed is clamped to 0, so clips cannot be played backwards this way.
  c.SetPlaybackSpeed(-3);
  EXPECT_FLOAT_EQ(c.GetPlaybackSpeed(), 0);
}

TEST(AnimationController, UnknownParametersFromCodeAreWarnings) {
  Rig r;
  auto& c = r.Controller(kStates);
  c.FireTrigger("Jmp");
  EXPECT_TRUE(Log::Contains("has no trigger \"Jmp\"", LogLevel::Warning));
  // Jump exists, but as a trigger. The call must leave it unset as well as warn, or the frames
  // below would carry the machine into the Jump state.
  c.SetFlag("Jump", true);
  EXPECT_TRUE(Log::Contains("\"Jump\" is not a flag", LogLevel::Warning));
  c.SetLayerWeight(3, 1);
  EXPECT_TRUE(Log::Contains("has no layer 3", LogLevel::Warning));
  r.Frames(2);
  EXPECT_EQ(c.CurrentState(), "Idle");
}

// Each document holds one mistake and is otherwise valid, so the first error is the one under
// test. That is why the clips given without a length are used by states that do not loop, and why
// the event placed too late still names a registered operation.
TEST(AnimationDefinition, MistakesAreErrorsWithFileAndPath) {
  struct Case {
    const char* doc;
    // Text expected right after the file name: the path to the offending value inside the
    // document, then the message. An array index counts from 0, so keys/1 is the second key. When
    // something is missing altogether, as with a transition that has no condition, the path stops
    // at the element that lacks it.
    const char* error;
  } cases[] = {
      {R"({"parameters": [{"name": "Jump", "type": "trigger"}], "clips": {"C": {"length": 1}},
          "layers": [{"states": [{"name": "A", "clip": "C"}],
                      "transitions": [{"from": "A", "to": "A", "when": [{"trigger": "Jmp"}]}]}]})",
       "/layers/0/transitions/0/when/0/trigger: unknown parameter \"Jmp\""},
      {R"({"parameters": [{"name": "Move", "type": "flag"}], "clips": {"C": {"length": 1}},
          "layers": [{"states": [{"name": "A", "clip": "C"}],
                      "transitions": [{"from": "A", "to": "A", "when": [{"trigger": "Move"}]}]}]})",
       "/layers/0/transitions/0/when/0/trigger: parameter \"Move\" is not a trigger"},
      {R"({"clips": {"C": {"length": 1}}, "layers": [{"states": [{"name": "A", "clip": "C"}],
          "transitions": [{"from": "A", "to": "B", "exitTime": true}]}]})",
       "/layers/0/transitions/0/to: unknown state \"B\""},
      {R"({"clips": {"C": {"length": 1}}, "layers": [{"states": [{"name": "A", "clip": "C"}],
          "transitions": [{"from": "Z", "to": "A", "exitTime": true}]}]})",
       "/layers/0/transitions/0/from: unknown state \"Z\""},
      {R"({"clips": {}, "layers": [{"default": "Nope", "states": [{"name": "A"}]}]})",
       "/layers/0/default: unknown state \"Nope\""},
      {R"({"clips": {}, "layers": [{"states": [{"name": "A", "clip": "Missing"}]}]})",
       "/layers/0/states/0/clip: unknown clip \"Missing\""},
      {R"({"clips": {"C": {"length": 1, "events": [{"time": 0.5, "operation": "NoSuchOperation"}]}},
          "layers": [{"states": [{"name": "A", "clip": "C"}]}]})",
       "/clips/C/events/0/operation: no component type has an operation \"NoSuchOperation\""},
      {R"({"clips": {"C": {"length": 1, "events": [{"time": 2, "operation": "Ping"}]}},
          "layers": [{"states": [{"name": "A", "clip": "C"}]}]})",
       "/clips/C/events/0/time: an event's time must lie within the clip"},
      {R"({"clips": {"C": {"curves": [{"path": "A", "component": "NoSuchSprite", "channel": "color.a", "keys": [[0, 1]]}]}},
          "layers": [{"states": [{"name": "A", "clip": "C", "loop": false}]}]})",
       "/clips/C/curves/0/component: unknown component \"NoSuchSprite\""},
      {R"({"clips": {"C": {"curves": [{"path": "A", "component": "AnimTestSprite", "channel": "color.q", "keys": [[0, 1]]}]}},
          "layers": [{"states": [{"name": "A", "clip": "C", "loop": false}]}]})",
       "/clips/C/curves/0/channel: \"AnimTestSprite\" has no animatable channel \"color.q\""},
      {R"({"clips": {"C": {"curves": [{"path": "A", "property": "position.z", "keys": [[0, 1]]}]}},
          "layers": [{"states": [{"name": "A", "clip": "C", "loop": false}]}]})",
       "/clips/C/curves/0/property: unknown property \"position.z\""},
      {R"({"clips": {"C": {"curves": [{"path": "A", "property": "rotation", "keys": [[0.5, 1], [0.25, 2]]}]}},
          "layers": [{"states": [{"name": "A", "clip": "C", "loop": false}]}]})",
       "/clips/C/curves/0/keys/1: key times must be finite, not negative and in order"},
      {R"({"clips": {"C": {"curves": [{"path": "A", "property": "active", "keys": [[0, 1]]}]}},
          "layers": [{"states": [{"name": "A", "clip": "C", "loop": false}]}]})",
       "/clips/C/curves/0/keys/0: expected true or false"},
      {R"({"clips": {"C": {"length": 1}}, "layers": [{"states": [{"name": "A", "clip": "C"}],
          "transitions": [{"from": "*", "to": "A"}]}]})",
       "/layers/0/transitions/0: a transition needs a condition or an exit time"},
      {R"({"clips": {"C": {"length": 1}}, "layers": [{"states": [{"name": "A", "clip": "C", "hooks": ["AnimTestNotAHook"]}]}]})",
       "/layers/0/states/0/hooks/0: \"AnimTestNotAHook\" is not an animation state hook"},
      {R"({"clips": {"C": {"length": 1}}, "layers": [{"states": [{"name": "A", "clip": "C", "hooks": ["BossFliez"]}]}]})",
       "/layers/0/states/0/hooks/0: unknown component \"BossFliez\""},
      {R"({"parameters": [{"name": "T", "type": "trigger"}], "clips": {}, "layers": [{"states": [{"name": "A"}],
          "transitions": [{"from": "A", "to": "A", "whne": [{"trigger": "T"}]}]}]})",
       "/layers/0/transitions/0/whne: unknown member \"whne\""},
      {R"({"clips": {"C": {"length": 0}}, "layers": [{"states": [{"name": "A", "clip": "C"}]}]})",
       "/layers/0/states/0/loop: a looping state needs a clip longer than 0"},
  };
  for (const Case& k : cases) {
    std::vector<std::string> errors;
    auto def = AnimationDefinition::Parse(json::parse(k.doc), "animations/bad.json", errors);
    // One mistake is enough to refuse the whole definition; no partly usable one is returned.
    EXPECT_EQ(def, nullptr) << k.error;
    ASSERT_FALSE(errors.empty()) << k.error;
    EXPECT_NE(errors[0].find(std::string("animations/bad.json: ") + k.error), std::string::npos)
        << "got: " << errors[0];
  }
}

// Scene files name definitions under content/animations/; these tests use the fixture content next
// to this file.
struct ContentEngine : TestEngine {
  // Static because it supplies the argument of the base class constructor, which runs before this
  // object's own part exists. It starts from the usual test configuration and changes only the
  // content folder.
  static EngineConfig Config() {
    EngineConfig cfg = testsupport::TestConfig();
    cfg.contentDir = (std::filesystem::path(TWOFOLD_TESTS_DIR) / "platform/animation/content").string();
    return cfg;
  }
  ContentEngine() : TestEngine(Config()) {}
  // Takes just the array of objects as JSON text, wraps it into a scene document and loads that at
  // once. The result tells whether the scene loaded, so tests of bad scenes expect false.
  bool Load(const char* objects) {
    engine.scenes().AddInline("S", json::parse(std::string(R"({"objects": )") + objects + "}"));
    return engine.LoadSceneNow("S");
  }
};

TEST(AnimationControllerContent, SceneBindsItsControllerAndPlaysIt) {
  ContentEngine e;
  ASSERT_TRUE(e.Load(R"([{"name": "Rig", "components": [{"type": "AnimTestReceiver"},
      {"type": "AnimationController", "fields": {"controller": "animations/rig.json", "playbackSpeed": 2}}],
      "children": [{"name": "Arm", "children": [{"name": "Hand", "components": [{"type": "AnimTestSprite"}]}]}]}])"));
  // The controller was created by the scene loader, which filled its fields from the scene text,
  // so the definition must be bound already, before any frame has run.
  auto* c = e.scene().FindComponent<AnimationController>();
  ASSERT_NE(c, nullptr);
  ASSERT_NE(c->definition(), nullptr);
  e.Frames(1, 0.125f);
  EXPECT_EQ(c->CurrentState(), "Swing");
  EXPECT_FLOAT_EQ(e.scene().FindPath("Rig/Arm")->localRotation(), 45)
      << "speed 2: t = 0.25 of a 0 to 180 swing";
  c->FireTrigger("Stop");
  e.Frames(1, 0.125f);
  EXPECT_EQ(c->CurrentState(), "Still");
  EXPECT_EQ(e.engine.Service<AnimationService>()->ControllerCount(), 1u);
}

TEST(AnimationControllerContent, CloneAnimatesItsOwnParts) {
  ContentEngine e;
  ASSERT_TRUE(e.Load(R"([{"name": "Rig", "components": [{"type": "AnimTestReceiver"},
      {"type": "AnimationController", "fields": {"controller": "animations/rig.json"}}],
      "children": [{"name": "Arm", "children": [{"name": "Hand", "components": [{"type": "AnimTestSprite"}]}]}]}])"));
  SceneObject* original = e.scene().FindPath("Rig");
  e.Frames(2, 0.125f);
  // Cloned after the original has played 0.25 s. After two more frames the original stands at 0.5
  // s and the copy at 0.25 s, so the arms read 90 and 45 degrees. Equal angles would mean shared
  // clip time, and an unmoved copy would mean curves still bound to the original's arm.
  SceneObject* copy = e.scene().Clone(*original, Vec3(5, 0, 0), 0);
  ASSERT_NE(copy, nullptr);
  e.Frames(2, 0.125f);
  EXPECT_FLOAT_EQ(original->FindPath("Arm")->localRotation(), 90)
      << "t = 0.5 of a 1 s swing over 180 degrees";
  EXPECT_FLOAT_EQ(copy->FindPath("Arm")->localRotation(), 45) << "the copy starts its own clip when created";
  // Fired on the copy alone: parameters belong to a controller, not to the definition that both
  // use.
  copy->GetComponent<AnimationController>()->FireTrigger("Stop");
  e.Frames(1, 0.125f);
  EXPECT_EQ(copy->GetComponent<AnimationController>()->CurrentState(), "Still");
  EXPECT_EQ(original->GetComponent<AnimationController>()->CurrentState(), "Swing");
}

// The first three scenes use a valid definition on an object that lacks something it names: a
// child, a component, or a receiver for an event's operation. The others fail earlier, on the
// definition file itself: a mistake inside it, a path that is not allowed, or a file that does not
// exist. Whichever it is, the whole scene is refused, not just the controller.
TEST(AnimationControllerContent, WhatTheDefinitionNamesMustExistOnTheObject) {
  struct Case {
    const char* objects;
    const char* error;
  } cases[] = {
      {R"([{"name": "Rig", "components": [{"type": "AnimTestReceiver"},
          {"type": "AnimationController", "fields": {"controller": "animations/rig.json"}}]}])",
       "animations/rig.json: /clips/Swing/curves/0: \"Rig\" has no child \"Arm\""},
      {R"([{"name": "Rig", "components": [{"type": "AnimTestReceiver"},
          {"type": "AnimationController", "fields": {"controller": "animations/rig.json"}}],
          "children": [{"name": "Arm", "children": [{"name": "Hand"}]}]}])",
       "animations/rig.json: /clips/Swing/curves/1: \"Hand\" has no component \"AnimTestSprite\""},
      {R"([{"name": "Rig", "components": [{"type": "AnimationController", "fields": {"controller": "animations/rig.json"}}],
          "children": [{"name": "Arm", "children": [{"name": "Hand", "components": [{"type": "AnimTestSprite"}]}]}]}])",
       "no component of \"Rig\" has an operation \"Ping\""},
      {R"([{"name": "Rig", "components": [{"type": "AnimationController", "fields": {"controller": "animations/broken.json"}}]}])",
       "/objects/0/components/0/fields/controller: animations/broken.json: /layers/0/transitions/0/to: "
       "unknown state \"Nowhere\""},
      {R"([{"name": "Rig", "components": [{"type": "AnimationController", "fields": {"controller": "animations/../../secret.json"}}]}])",
       "may not leave the animations folder"},
      {R"([{"name": "Rig", "components": [{"type": "AnimationController", "fields": {"controller": "/etc/passwd"}}]}])",
       "is a file \"animations/....json\""},
      {R"([{"name": "Rig", "components": [{"type": "AnimationController", "fields": {"controller": "animations/none.json"}}]}])",
       "animations/none.json: file not found"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.error);
    // A fresh engine for each case, so the scene name that Load registers is new every time.
    ContentEngine e;
    EXPECT_FALSE(e.Load(k.objects));
    EXPECT_TRUE(Log::Contains(k.error, LogLevel::Error));
    EXPECT_TRUE(Log::Contains("was not loaded: its file has errors", LogLevel::Error));
  }
}

}  // namespace

namespace {

// The shipped sandbox scene runs its whole script without a load error or warning.
TEST(AnimationDemoScene, PlaysTheRigAndTheFadesWithTheirCallbacks) {
  TestEngine e;
  ASSERT_TRUE(e.engine.scenes().LoadList(e.engine.ContentPath("scenes/extras.json"), true));
  ASSERT_TRUE(e.engine.LoadSceneNow("Demo Animation"));
  auto* rig = e.scene().FindPath("Hero")->GetComponent<AnimationController>();
  ASSERT_NE(rig, nullptr);
  std::vector<std::string> seen;
  // Fourteen seconds at 60 frames a second. The state is sampled after each frame and noted only
  // when it differs from the last one, so the list shows the order of the states and not how long
  // each lasted.
  for (int frame = 0; frame < 14 * 60; ++frame) {
    e.Frames(1, 1.0f / 60);
    if (seen.empty() || seen.back() != rig->CurrentState()) seen.push_back(rig->CurrentState());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"Idle", "Walk", "Idle", "Jump", "Idle", "Attack", "Idle",
                                            "Attack", "Idle", "Walk", "Idle"}));
  // One line for each of the two Attack states in the list above.
  EXPECT_EQ(Log::Count("Animation demo: swing"), 2u);
  EXPECT_TRUE(Log::Contains("covered by \"In\""));
  EXPECT_TRUE(Log::Contains("covered by \"InOut\""));
  EXPECT_FALSE(e.scene().FindPath("Fade")->activeSelf()) << "each fade ends by disabling itself";
  EXPECT_FLOAT_EQ(e.scene().FindPath("Hero")->localPosition().x, 0) << "moved back under the \"In\" fade";
  // Everything logged has to be a plain message, so a warning or error from any part of the demo
  // fails the test and prints its text.
  for (const LogLine& l : Log::Lines()) EXPECT_EQ(l.level, LogLevel::Message) << l.text;
}

}  // namespace

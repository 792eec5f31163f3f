/*
 * Drives the input service with scripted events, queued keys, pointers and a virtual game pad, and
 * checks what reaches keys, actions and widgets. The fixtures lay out a small interface whose
 * units are pixels, so a test can aim at a widget by coordinates worked out from its rectangle.
 * Events take effect when a frame runs, which is why the checks follow a call to Frames. The last
 * test goes through the headless runner instead, from command line options to the screenshots and
 * dump it writes.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <fstream>

#include "app/Runner.h"
#include "platform/input/Input.h"
#include "platform/render/RenderTestSupport.h"
#include "platform/scene/Scene.h"
#include "platform/serialization/ComponentRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/Slider.h"
#include "platform/ui/WidgetGroup.h"

namespace {

using namespace platform;
using rendertest::RenderEngine;

// Records what content-bound listeners deliver.
class InputProbe : public Component {
 public:
  std::vector<float> values;
  int clicks = 0;
  void Value(float v) { values.push_back(v); }
  void Clicked() { ++clicks; }
};
// The names given here are what content uses to bind a listener. Value takes the event's number
// and Clicked takes nothing, so both kinds of call can be tested.
REGISTER_COMPONENT(InputProbe, "InputProbe") {
  type.Operation("Value", &InputProbe::Value).Operation("Clicked", &InputProbe::Clicked);
}

// An engine with input first, as the game runs it, and an interface where one reference unit is one
// pixel: a joystick at bottom left, a button at bottom right, a slider at the top.
struct InputEngine : RenderEngine {
  InputEngine() : input(engine.Get<Input>()) {
    // Renderer was added first by RenderEngine; input must read before drawing anyway, order is free.
    canvas = &scene().CreateObject("Canvas");
    canvas->AddComponent<Canvas>().referenceResolution = {1280, 720};
    // The pivot is the centre, 100 units right of and above the bottom left corner. Pointer
    // positions count y downwards from the top, so on a screen 720 high the centre is at (100,
    // 620).
    SceneObject& j = Widget("Joystick", {0, 0}, {200, 200}, {0.5f, 0.5f}, {100, 100});
    j.SetTag("Joystick");
    j.AddComponent<Image>();
    joystick = &j.AddComponent<Joystick>();
    joystick->radius = 100;
    // Hung by its bottom right corner, 20 units in from the screen's: it covers x 1110 to 1260
    // and, in pointer coordinates, y 550 to 700, so (1180, 620) lies on it.
    SceneObject& b = Widget("Jump", {1, 0}, {150, 150}, {1, 0}, {-20, 20});
    b.AddComponent<Image>();
    button = &b.AddComponent<Button>();
    // One letter for each event keeps their order as well as their number: "PRC" is a press, a
    // release and a click.
    button->onPress.AddListener([this] { log += "P"; });
    button->onRelease.AddListener([this] { log += "R"; });
    button->onClick.AddListener([this] { log += "C"; });
    SceneObject& s = Widget("Volume", {0, 1}, {400, 40}, {0, 1}, {100, -100});
    s.AddComponent<Image>();
    slider = &s.AddComponent<Slider>();
  }
  // With both anchors at one point the widget keeps the given size whatever the canvas measures.
  // It is made under the canvas, so scripts reach it as "Canvas/" and its name.
  SceneObject& Widget(const std::string& name, Vec2 anchor, Vec2 size, Vec2 pivot, Vec2 pos) {
    SceneObject& o = scene().CreateObject(name, canvas);
    auto& r = o.AddComponent<WidgetRect>();
    r.anchorMin = r.anchorMax = anchor;
    r.size = size;
    r.pivot = pivot;
    o.SetLocalPosition(pos);
    return o;
  }
  // A refused script ends only this helper, not the test that called it, because ASSERT_TRUE
  // returns from the function it stands in.
  void Script(const std::string& text) {
    std::string error;
    ASSERT_TRUE(input.SetScript(json::parse(text), error)) << error;
  }
  // Refers to the service held by the base's engine. Bases are built first and destroyed last, so
  // the reference is valid for the fixture's whole life.
  Input& input;
  SceneObject* canvas;
  Joystick* joystick;
  Button* button;
  Slider* slider;
  std::string log;
};

constexpr float kDt = 0.1f;  // script times below are on 0.1 s frames

TEST(Input, ScriptedKeysAreHeldPressedAndReleasedOnTheirFrames) {
  InputEngine t;
  t.Script(R"([{"t": 0.2, "key": "Space", "down": true}, {"t": 0.4, "key": "Space", "down": false},
               {"t": 0.2, "key": "D", "down": true}])");
  t.Frames(1, kDt);
  EXPECT_FALSE(t.input.KeyHeld(Key::Space));
  t.Frames(1, kDt);  // t = 0.2
  EXPECT_TRUE(t.input.KeyPressed(Key::Space));
  EXPECT_TRUE(t.input.ActionPressed(Action::Jump));
  EXPECT_TRUE(t.input.ActionHeld(Action::MoveRight));
  // D alone is held, so the axis is at its full positive value.
  EXPECT_FLOAT_EQ(t.input.Horizontal(), 1);
  t.Frames(1, kDt);
  EXPECT_TRUE(t.input.KeyHeld(Key::Space));
  // Pressed is true only on the frame the key went down, while held stays true until the release.
  EXPECT_FALSE(t.input.KeyPressed(Key::Space));
  t.Frames(1, kDt);  // t = 0.4
  EXPECT_FALSE(t.input.KeyHeld(Key::Space));
  EXPECT_TRUE(t.input.KeyReleased(Key::Space));
  t.Frames(1, kDt);
  EXPECT_FALSE(t.input.KeyReleased(Key::Space));
  EXPECT_TRUE(t.input.scriptFinished());

  // A tap between two frames still counts.
  t.input.QueueKey(Key::Return, true);
  // Both edges are queued before a frame runs. The frame must report pressed and released
  // together, yet not held, as the key is up by the end.
  t.input.QueueKey(Key::Return, false);
  t.Frames(1, kDt);
  EXPECT_TRUE(t.input.KeyPressed(Key::Return));
  EXPECT_TRUE(t.input.KeyReleased(Key::Return));
  EXPECT_FALSE(t.input.KeyHeld(Key::Return));
}

TEST(Input, ScriptDrivesButtonsByPathAndRespectsInteractable) {
  InputEngine t;
  t.Script(R"([{"t": 0.1, "click": "Canvas/Jump"}, {"t": 0.2, "press": "Canvas/Jump"},
               {"t": 0.4, "release": "Canvas/Jump"}, {"t": 0.5, "click": "Canvas/Jump"},
               {"t": 0.6, "click": "Canvas/Nothing"}])");
  t.Frames(1, kDt);
  // A scripted click is a press, a release and a click, all within one frame.
  EXPECT_EQ(t.log, "PRC");
  t.Frames(1, kDt);
  EXPECT_EQ(t.log, "PRCP");
  EXPECT_TRUE(t.button->pressed());
  t.Frames(2, kDt);
  EXPECT_EQ(t.log, "PRCPRC") << "released over the button, as a finger lifted there: a click";
  // Set after the frame at 0.4 s, so the click scripted for 0.5 s meets a button that takes none.
  // The event at 0.6 s names no widget and leads only to a warning.
  t.button->SetInteractable(false);
  t.Frames(2, kDt);
  EXPECT_EQ(t.log, "PRCPRC") << "a button that is not interactable takes no clicks";
  EXPECT_TRUE(Log::Contains("\"Canvas/Nothing\" is not an active widget", LogLevel::Warning));
}

TEST(Input, PointersGoToTheTopmostWidgetAndSeveralFingersWorkAtOnce) {
  InputEngine t;
  // Finger 1 on the joystick's centre (100, 620) drags right; finger 2 presses the jump button.
  t.Script(R"([{"t": 0.1, "pointer": 1, "phase": "down", "pos": [100, 620]},
               {"t": 0.2, "pointer": 1, "phase": "move", "pos": [180, 620]},
               {"t": 0.2, "pointer": 2, "phase": "down", "pos": [1180, 620]},
               {"t": 0.3, "pointer": 1, "phase": "move", "pos": [400, 500]},
               {"t": 0.4, "pointer": 2, "phase": "up", "pos": [1180, 620]},
               {"t": 0.5, "pointer": 1, "phase": "up", "pos": [400, 500]}])");
  t.Frames(2, kDt);  // t = 0.2
  // The finger moved from x 100 to 180 with a radius of 100, which gives 80 / 100 = 0.8.
  EXPECT_NEAR(t.joystick->Horizontal(), 0.8f, 1e-4f);
  EXPECT_NEAR(t.input.JoystickValue().x, 0.8f, 1e-4f);
  EXPECT_NEAR(t.input.Horizontal(), 0.8f, 1e-4f);
  EXPECT_TRUE(t.button->pressed());
  EXPECT_EQ(t.log, "P");
  // The finger is now at (400, 500), 300 right of and 120 above the centre. Clamping keeps the
  // direction and cuts the length to 1, about (0.93, 0.37).
  t.Frames(1, kDt);  // dragged far outside: the stick stays captured, clamped to the circle
  EXPECT_NEAR(
      t.joystick->Horizontal() * t.joystick->Horizontal() + t.joystick->Vertical() * t.joystick->Vertical(),
      1, 1e-4f);
  EXPECT_GT(t.joystick->Vertical(), 0);
  t.Frames(1, kDt);
  // Finger 2 lifts over the button and clicks it while finger 1 still holds the stick, so each
  // pointer keeps its own target.
  EXPECT_EQ(t.log, "PRC");
  t.Frames(1, kDt);  // let go: springs back
  // The spring back may take several frames, so more are run before the stick has to read exactly
  // 0.
  t.Frames(5, kDt);
  EXPECT_EQ(t.joystick->Horizontal(), 0);
  EXPECT_EQ(t.joystick->Vertical(), 0);

  // A panel drawn over the button takes the pointer instead.
  SceneObject& cover = t.Widget("Cover", {1, 0}, {400, 400}, {1, 0}, {});
  // The panel covers x 880 to 1280 and y 320 to 720, the button included. It was created last
  // under the canvas and so lies on top.
  cover.AddComponent<Image>();
  t.input.PointerDown(3, {1180, 620});
  t.input.PointerUp(3, {1180, 620});
  t.Frames(1, kDt);
  EXPECT_EQ(t.log, "PRC");
  cover.GetComponent<Image>()->catchesPointer = false;
  t.input.PointerDown(3, {1180, 620});
  t.Frames(1, kDt);
  t.input.PointerUp(3, {1000, 100});  // released away from the button: no click
  t.Frames(1, kDt);
  EXPECT_EQ(t.log, "PRCPR");
}

// The level's controls: a group holding the joystick and a jump button; the pause button apart.
struct ControlsEngine : InputEngine {
  ControlsEngine() {
    SceneObject& group = Widget("Controls", {0, 0}, {0, 0}, {0, 0}, {});
    // Anchors at opposite corners with a size of 0 stretch the group over the whole canvas, so its
    // children's corner anchors still mean the screen's corners after the move below.
    group.GetComponent<WidgetRect>()->anchorMax = {1, 1};
    group.AddComponent<WidgetGroup>();
    joystick->object().SetParent(&group);
    button->object().SetParent(&group);
    SceneObject& p = Widget("Pause", {0, 1}, {80, 80}, {0, 1}, {20, -20});
    p.AddComponent<Image>();
    pause = &p.AddComponent<Button>();
    // The tests compare the renderer's widget counts, so frames are drawn here.
    renderer.SetDrawing(true);
  }
  // Asks the hit test directly and sends no pointer event: a touch would bring hidden controls
  // back and so change what is being checked.
  bool JumpUnder(Vec2 at) {
    return HitTestInterface(scene(), renderer.width(), renderer.height(), at).target == button;
  }
  Button* pause;
};

TEST(TouchControls, HideWhileKeysArePlayedAndComeBackAtTheNextTouch) {
  ControlsEngine t;
  const Vec2 jump{1180, 620}, stick{100, 620};
  t.Frames(1, kDt);
  ASSERT_TRUE(t.input.touchControlsShown()) << "headless stands for the phone";
  // Kept as the baseline: the count has to fall while the controls are hidden and return to
  // exactly this number afterwards.
  const int shownWidgets = t.renderer.stats().widgets;
  EXPECT_TRUE(t.JumpUnder(jump));

  t.input.QueueKey(Key::D, true);
  t.Frames(1, kDt);
  EXPECT_FALSE(t.input.touchControlsShown());
  EXPECT_FALSE(t.JumpUnder(jump)) << "a hidden button catches no pointer";
  EXPECT_LT(t.renderer.stats().widgets, shownWidgets) << "nor is it drawn";
  // The pause button spans 20 to 100 on both axes, so (60, 60) is its centre. It sits outside the
  // group and is not hidden with it.
  EXPECT_EQ(HitTestInterface(t.scene(), t.renderer.width(), t.renderer.height(), {60, 60}).target, t.pause)
      << "the rest of the interface stays";
  t.input.QueueKey(Key::D, false);

  // The mouse is no finger: the controls stay hidden and the click goes nowhere.
  t.input.PointerDown(0, jump);
  t.input.PointerUp(0, jump);
  t.Frames(1, kDt);
  EXPECT_FALSE(t.input.touchControlsShown());
  EXPECT_EQ(t.log, "");

  // A finger brings them back, and the tap that does so presses what it lands on.
  t.input.PointerDown(1, jump);
  t.Frames(1, kDt);
  EXPECT_TRUE(t.input.touchControlsShown());
  EXPECT_EQ(t.log, "P");
  EXPECT_EQ(t.renderer.stats().widgets, shownWidgets);
  // One finger lifts and another lands before the same frame; the click and the hold on the stick
  // must both come out of it.
  t.input.PointerUp(1, jump);
  t.input.PointerDown(2, stick);
  t.Frames(1, kDt);
  EXPECT_EQ(t.log, "PRC");
  EXPECT_TRUE(t.joystick->held());
}

TEST(TouchControls, APadPluggedInMidRunIsReadAndHidesThem) {
  ControlsEngine t;
  // Called before the pad is attached, so the test covers a device that arrives while the run is
  // already listening.
  t.input.ListenToDevices();
  t.Frames(1, kDt);
  ASSERT_EQ(t.input.padCount(), 0);
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  // All standard axes and buttons are declared, so that the button set below exists on the virtual
  // device.
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.name = "Test Pad";
  const int index = SDL_JoystickAttachVirtualEx(&desc);
  ASSERT_GE(index, 0) << SDL_GetError();
  // The test opens a handle of its own because the calls that set a virtual button need one. SDL
  // counts the opens, so this one is closed separately below.
  SDL_Joystick* stick = SDL_JoystickOpen(index);
  ASSERT_NE(stick, nullptr) << SDL_GetError();
  const SDL_JoystickID id = SDL_JoystickInstanceID(stick);
  t.Frames(1, kDt);
  EXPECT_EQ(t.input.padCount(), 1) << "picked up without a restart";
  EXPECT_TRUE(t.input.touchControlsShown()) << "plugging a pad in is not playing with it";

  // SDL applies a virtual button's state at its next joystick update, so the press is seen only
  // once a frame has run.
  SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 1);
  t.Frames(1, kDt);
  EXPECT_TRUE(t.input.KeyHeld(Key::Space)) << "pad A jumps";
  EXPECT_FALSE(t.input.touchControlsShown());
  SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 0);

  SDL_JoystickClose(stick);
  // The index is still the pad's own, as no other device was attached or removed since.
  SDL_JoystickDetachVirtual(index);
  t.Frames(1, kDt);
  EXPECT_EQ(t.input.padCount(), 0) << "pad " << id << " pulled out mid-run";
  EXPECT_FALSE(t.input.KeyHeld(Key::Space));
}

TEST(Input, ScriptedJoystickValueHoldsUntilZero) {
  InputEngine t;
  t.Script(R"([{"t": 0.1, "joystick": [0.8, 0]}, {"t": 0.5, "joystick": [0, 0]}])");
  // Runs to 0.4 s, three frames after the only event so far: a scripted stick keeps its value
  // without being repeated.
  t.Frames(4, kDt);
  EXPECT_FLOAT_EQ(t.input.JoystickValue().x, 0.8f);
  EXPECT_NEAR(t.scene().FindPath("Canvas/Joystick")->GetComponent<Joystick>()->Horizontal(), 0.8f, 1e-6f);
  t.Frames(10, kDt);
  EXPECT_EQ(t.input.JoystickValue().x, 0);
}

TEST(Slider, DragSetsTheValueAndListenersHearTheNumber) {
  InputEngine t;
  auto& probe = t.scene().CreateObject("Probe").AddComponent<InputProbe>();
  t.slider->minValue = 0;
  t.slider->maxValue = 10;
  // The two lists run in parallel: each bound call needs its entry in passesValue, here true so
  // that the probe receives the slider's number.
  t.slider->onValueChanged.content.calls.push_back({probe.object().handle(), "InputProbe", "Value", {}});
  t.slider->onValueChanged.passesValue.push_back(true);
  std::vector<float> heard;
  t.slider->onValueChanged.AddListener([&](float v) { heard.push_back(v); });
  // The slider spans x 100..500 at the top of the screen.
  t.input.PointerDown(0, {400, 120});
  // x 400 is 300 of the slider's 400 pixels from its left end, so the value is 0.75 * 10 = 7.5.
  t.Frames(1, kDt);
  // x 900 is past the right end and is clamped to 10. The release that follows changes no value
  // and so adds no event.
  t.input.PointerMove(0, {900, 120});
  t.input.PointerUp(0, {900, 120});
  t.Frames(1, kDt);
  EXPECT_EQ(heard, (std::vector<float>{7.5f, 10.0f}));
  EXPECT_EQ(probe.values, heard);
  t.slider->SetValue(10);  // no change, no event
  // Clamped to the minimum of 0, which is a change from 10, so this gives the third event.
  t.slider->SetValue(-3);
  EXPECT_EQ(t.slider->value, 0);
  EXPECT_EQ(heard.size(), 3u);
  t.slider->wholeNumbers = true;
  // 2.6 is rounded to the nearest whole number, 3. The value changes, but the count of events
  // stays as it was.
  t.slider->SetValueWithoutNotify(2.6f);
  EXPECT_EQ(t.slider->value, 3);
  EXPECT_EQ(heard.size(), 3u);
}

TEST(Slider, ContentBoundValueListenerLoadsFromAScene) {
  testsupport::TestEngine t;
  // Both calls hang on the same event though only one takes a number: a single change must reach
  // Value with 1.5 and Clicked with nothing.
  t.engine.scenes().AddInline("S", json::parse(R"({"objects": [
    {"name": "Probe", "components": [{"type": "InputProbe"}]},
    {"name": "Slider", "components": [{"type": "Slider", "fields": {"maxValue": 2, "onValueChanged": [
      {"target": "Probe", "component": "InputProbe", "operation": "Value"},
      {"target": "Probe", "component": "InputProbe", "operation": "Clicked"}]}}]}]})"));
  ASSERT_TRUE(t.engine.LoadSceneNow("S"));
  t.scene().FindPath("Slider")->GetComponent<Slider>()->SetValue(1.5f);
  auto* probe = t.scene().FindPath("Probe")->GetComponent<InputProbe>();
  EXPECT_EQ(probe->values, std::vector<float>{1.5f});
  EXPECT_EQ(probe->clicks, 1);
}

TEST(Input, BadScriptsAreRefusedWithTheEventNamed) {
  // Each pair is a script and a fragment its error must contain, so a script refused for some
  // other reason still fails the test.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"t": 1})", "list"},
      {R"([{"key": "Space", "down": true}])", "event 0"},
      {R"([{"t": -1, "key": "Space", "down": true}])", "event 0"},
      {R"([{"t": 1, "key": "Banana", "down": true}])", "unknown key"},
      {R"([{"t": 1, "key": "Space"}])", "down"},
      {R"([{"t": 1, "joystick": [1]}])", "[x, y]"},
      {R"([{"t": 1, "click": "A", "press": "B"}])", "exactly one"},
      {R"([{"t": 1, "pointer": 1, "phase": "sideways", "pos": [0, 0]}])", "phase"},
  };
  InputEngine t;
  for (const auto& [text, fragment] : cases) {
    std::string error;
    EXPECT_FALSE(t.input.SetScript(json::parse(text), error)) << text;
    EXPECT_NE(error.find(fragment), std::string::npos) << text << " -> " << error;
  }
}

TEST(HeadlessRunner, InputScriptDrivesTheDemoAndScreenshotsAreWritten) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("twofold-render-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  {
    // The inner scope closes the stream, so the script is fully on disk before the runner opens
    // it.
    std::ofstream in(dir / "input.json");
    in << R"([{"t": 0.2, "click": "Canvas/Shake Button"}, {"t": 0.3, "joystick": [0.8, 0]},
              {"t": 0.3, "key": "E", "down": true}, {"t": 0.4, "key": "E", "down": false}])";
  }
  app::RunnerOptions o;
  ASSERT_TRUE([&] {
    std::string error;
    return app::ParseOptions({"--headless", "--quiet", "--scene", "Render Demo", "--seconds", "1", "--input",
                              (dir / "input.json").string(), "--screenshot", (dir / "shot.png").string(),
                              "--screenshot-every", "0.5", "--dump", (dir / "dump.json").string()},
                             o, error);
  }());
  ASSERT_EQ(app::Run(o), 0);
  // One second with a shot every 0.5 s gives two numbered files, besides the one written under the
  // plain name.
  EXPECT_TRUE(fs::exists(dir / "shot.png"));
  EXPECT_TRUE(fs::exists(dir / "shot_0001.png"));
  EXPECT_TRUE(fs::exists(dir / "shot_0002.png"));
  std::ifstream in(dir / "dump.json");
  json d = json::parse(in);
  std::string status;
  float heroX = 0;
  for (const json& obj : d["objects"]) {
    // Relies on the text being the second component of the status object; putting another before
    // it would break this lookup.
    if (obj["path"] == "Canvas/Status") status = obj["components"][1]["fields"]["text"].get<std::string>();
    if (obj["path"] == "Hero") heroX = obj["position"][0].get<float>();
  }
  EXPECT_NE(status.find("clicks 1"), std::string::npos) << status;
  EXPECT_NE(status.find("stick +0.80"), std::string::npos) << status;
  EXPECT_NE(status.find("post off"), std::string::npos) << status;
  // The stick is set at 0.3 s and never returned to zero, so it pushes for the remaining 0.7 s or
  // so of the run.
  EXPECT_GT(heroX, 1.5f) << "the held stick walked the figure right";
  EXPECT_EQ(d["renderer"]["camera"], "Main Camera");
  fs::remove_all(dir);
}

}  // namespace

/*
 * Turns keyboard, pointer, gamepad and script input into a key state for each frame and into
 * pointer calls on interface widgets. SDL events and script events queue in pending_; BeginFrame
 * drains it in order, routes pointer events, adds the state of the pads and works out held,
 * pressed and released. Queries such as ActionHeld read those results, which stand until the next
 * BeginFrame unless Consume or ForgetKeys changes them. A press captures the widget it hits, and
 * the pointer's later moves and release go to that widget wherever the pointer is.
 */
#include "platform/input/Input.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "platform/core/Log.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/serialization/JsonText.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Joystick.h"

namespace platform {
namespace {

// The first switched-on joystick in the scene's order, found without walking the scene.
Joystick* FirstJoystick(Scene& scene) {
  // The earliest in tree order is kept, whatever order the list comes in.
  Joystick* first = nullptr;
  for (const auto& [j, comp] : scene.Enabled<Joystick>())
    if (j->IsActiveAndEnabled() && !j->IsDestroyed() &&
        (!first || scene.TreeOrderLess(j->object(), first->object())))
      first = j;
  return first;
}

struct KeyInfo {
  Key key;
  const char* name;
  SDL_Scancode scancode;
};
// Keyboard events, scripts and dumps all go through this table: a key without a row cannot be
// typed on the keyboard or scripted, and its name is "?".
constexpr KeyInfo kKeyTable[] = {
    {Key::A, "A", SDL_SCANCODE_A},
    {Key::D, "D", SDL_SCANCODE_D},
    {Key::W, "W", SDL_SCANCODE_W},
    {Key::S, "S", SDL_SCANCODE_S},
    {Key::E, "E", SDL_SCANCODE_E},
    {Key::X, "X", SDL_SCANCODE_X},
    {Key::F, "F", SDL_SCANCODE_F},
    {Key::Space, "Space", SDL_SCANCODE_SPACE},
    {Key::Return, "Return", SDL_SCANCODE_RETURN},
    {Key::Escape, "Escape", SDL_SCANCODE_ESCAPE},
    {Key::Left, "Left", SDL_SCANCODE_LEFT},
    {Key::Right, "Right", SDL_SCANCODE_RIGHT},
    {Key::Up, "Up", SDL_SCANCODE_UP},
    {Key::Down, "Down", SDL_SCANCODE_DOWN},
    {Key::F11, "F11", SDL_SCANCODE_F11},
};

// The enum value is the index, so the rows must stay in the order of the Action enumerators and
// each action needs a row.
const std::vector<Key>& KeysOf(Action a) {
  static const std::vector<Key> table[] = {{Key::A, Key::Left},
                                           {Key::D, Key::Right},
                                           {Key::W, Key::Up},
                                           {Key::S, Key::Down},
                                           {Key::Space},
                                           {Key::Return},
                                           {Key::F},
                                           {Key::X},
                                           {Key::E},
                                           {Key::Escape}};
  return table[static_cast<size_t>(a)];
}

constexpr float kStickDeadZone = 0.25f;  // pad stick: below this the stick is at rest
constexpr float kStickAsKey = 0.5f;      // pad stick: beyond this it holds the direction keys
// The pointer number for scripted click, press and release events. Script events that name a
// pointer must stay below it, so the two kinds never collide.
constexpr int kScriptPointer = 1000;

}  // namespace

Input::Input(Engine& engine) : engine_(engine) {
  if (!engine.config().headless) ListenToDevices();
}

// Returns at once after a successful start; after a failed one sdlEvents_ stays false and another
// call tries again.
void Input::ListenToDevices() {
  if (sdlEvents_) return;
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // fingers are pointers of their own
  // Pads already plugged in are announced as added devices too, so hot-plugging needs nothing more.
  if (SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) == 0)
    sdlEvents_ = true;
  else
    Log::Warning("No gamepad support: {}", SDL_GetError());
}

Input::~Input() {
  for (SDL_GameController* p : pads_) SDL_GameControllerClose(p);
}

const char* Input::KeyName(Key k) {
  for (const KeyInfo& i : kKeyTable)
    if (i.key == k) return i.name;
  return "?";
}

bool Input::KeyFromName(const std::string& name, Key& out) {
  for (const KeyInfo& i : kKeyTable)
    if (name == i.name) {
      out = i.key;
      return true;
    }
  return false;
}

bool Input::ActionHeld(Action a) const {
  for (Key k : KeysOf(a))
    if (KeyHeld(k)) return true;
  return false;
}
bool Input::ActionPressed(Action a) const {
  for (Key k : KeysOf(a))
    if (KeyPressed(k)) return true;
  return false;
}
// Takes the action away from whoever asks later in the frame. The swallowed mark keeps BeginFrame
// from reporting the key as held again while it stays down, and its release goes unreported; the
// next press counts as usual.
void Input::Consume(Action a) {
  for (Key k : KeysOf(a)) {
    const size_t i = Index(k);
    if (held_[i] || pressed_[i]) swallowed_[i] = true;
    held_[i] = pressed_[i] = false;
  }
}

void Input::Claim(Action a, const Component& owner) {
  for (const auto& [action, who] : claims_)
    if (action == a && who.raw() == &owner) return;
  // Kept as a handle, so a destroyed owner is noticed: Claimed tests it and BeginFrame drops the
  // entry.
  claims_.emplace_back(a, const_cast<Component&>(owner).handle<Component>());
}

void Input::Unclaim(const Component& owner) {
  std::erase_if(claims_, [&](const auto& c) { return c.second.raw() == &owner; });
}

// A claim whose owner is inactive does not count for the moment but stays listed, and counts again
// once the owner is active.
bool Input::Claimed(Action a) const {
  for (const auto& [action, who] : claims_)
    if (action == a && who && who->IsActiveAndEnabled()) return true;
  return false;
}

// Letting go of one key is not enough while another key of the same action is held: with A and
// Left both down, releasing A reports nothing until Left comes up too.
bool Input::ActionReleased(Action a) const {
  bool released = false;
  for (Key k : KeysOf(a)) {
    if (KeyHeld(k)) return false;
    released = released || KeyReleased(k);
  }
  return released;
}

// A joystick found by its tag goes before the first one in the scene. If the tagged one is
// switched off the result is zero; no other takes its place.
Vec2 Input::JoystickValue() const {
  if (heldBack_) return {};
  Joystick* j = nullptr;
  if (SceneObject* o = engine_.scene().FindWithTag("Joystick")) j = o->GetComponent<Joystick>();
  if (!j) j = FirstJoystick(engine_.scene());
  return j && j->IsActiveAndEnabled() ? Vec2{j->Horizontal(), j->Vertical()} : Vec2{};
}

float Input::Horizontal() const {
  float v = (ActionHeld(Action::MoveRight) ? 1.0f : 0.0f) - (ActionHeld(Action::MoveLeft) ? 1.0f : 0.0f);
  if (std::fabs(padStickX_) > std::fabs(v)) v = padStickX_;
  float j = JoystickValue().x;
  if (std::fabs(j) > std::fabs(v)) v = j;
  return Clamp(v, -1, 1);
}

// Without a renderer the default size stands in, so pointer positions and hit tests still have a
// screen to refer to.
int Input::ScreenWidth() const {
  const Renderer* r = engine_.Service<Renderer>();
  return r ? r->width() : Renderer::kDefaultWidth;
}
int Input::ScreenHeight() const {
  const Renderer* r = engine_.Service<Renderer>();
  return r ? r->height() : Renderer::kDefaultHeight;
}

void Input::QueueKey(Key k, bool down) {
  // Key::Count means "no key" and is no valid index into the key arrays, so it stops here.
  if (k == Key::Count) return;
  pending_.push_back({Pending::KeyEvent, k, down, 0, {}});
}
void Input::PointerDown(int pointer, Vec2 s) {
  pending_.push_back({Pending::Down, Key::Count, true, pointer, s});
}
void Input::PointerMove(int pointer, Vec2 s) {
  pending_.push_back({Pending::Move, Key::Count, true, pointer, s});
}
void Input::PointerUp(int pointer, Vec2 s) {
  pending_.push_back({Pending::Up, Key::Count, false, pointer, s});
}

// Device events are polled first and due script events join the same queue, so both take one path
// and act in this very frame. Pads are read after the queue because they are sampled as a state,
// not received as events.
void Input::BeginFrame() {
  // A headless run stands for the phone; a window shows the controls only on a touch screen (known
  // once video is up, after this service was made).
  if (sdlEvents_ && engine_.time().frameCount == 1 && !engine_.config().headless)
    touchControlsShown_ = SDL_GetNumTouchDevices() > 0;
  if (sdlEvents_) PollEvents();
  std::erase_if(claims_, [](const auto& c) { return !c.second; });
  RunScript();
  // Taken out before the loop: input that a widget queues while Route calls it lands in the
  // emptied pending_ and waits for the next frame.
  std::vector<Pending> events = std::move(pending_);
  pending_.clear();
  for (const Pending& p : events) {
    if (p.kind == Pending::KeyEvent) {
      keyboard_[Index(p.key)] = p.down;
      (p.down ? downEvent_ : upEvent_)[Index(p.key)] = true;
      if (p.down) touchControlsShown_ = false;
    } else {
      // A finger brings the controls back before it lands, so the tap that shows them also counts.
      if (p.kind == Pending::Down && p.pointer > 0) touchControlsShown_ = true;
      Route(p);
    }
  }
  std::array<bool, kKeys> pad{};
  PadKeys(pad);
  // Only a pad key that was up last frame hides the touch controls, so a stick kept pushed does
  // not hide them again after a finger brought them back.
  for (size_t i = 0; i < kKeys; ++i)
    if (pad[i] && !pad_[i]) touchControlsShown_ = false;
  pad_ = pad;
  // Horizontal reads padStickX_ without asking heldBack_, and PadKeys has just set it, so it is
  // cleared here.
  if (heldBack_) padStickX_ = 0;
  for (size_t i = 0; i < kKeys; ++i) {
    const bool was = held_[i], down = keyboard_[i] || pad[i], wasSwallowed = swallowed_[i];
    // While input is held back, keys that are down become swallowed, so one still down when input
    // returns counts only after it was let go. An up event clears the mark even if the key is down
    // again by now, so a quick new press is not lost.
    if (heldBack_)
      swallowed_[i] = swallowed_[i] || down || downEvent_[i];
    else if (!down || upEvent_[i])
      swallowed_[i] = false;
    const bool live = !heldBack_ && !swallowed_[i];
    held_[i] = down && live;
    // A tap that went down and up between two frames still counts as pressed and released.
    pressed_[i] = live && ((held_[i] && !was) || downEvent_[i]);
    // For a tap within one frame `was` and held_ are false and both event flags are set, so
    // pressed_ and released_ are both true. The first half also reports a release when held-back
    // input cuts off a held key; wasSwallowed keeps the end of a consumed press silent.
    released_[i] = (!held_[i] && was) || (live && !wasSwallowed && upEvent_[i] && !held_[i]);
  }
  downEvent_ = {};
  upEvent_ = {};
  if (KeyPressed(Key::F11))
    if (Renderer* r = engine_.Service<Renderer>()) r->ToggleFullscreen();
}

void Input::Route(const Pending& p) {
  Scene& scene = engine_.scene();
  const int w = ScreenWidth(), h = ScreenHeight();
  auto eventFor = [&](const WidgetPlacement& place) {
    PointerEvent e;
    e.pointer = p.pointer;
    e.screen = p.pos;
    e.targetRect = place.rect;
    e.scale = place.scale;
    e.inside = place.rect.Contains(p.pos);
    return e;
  };
  if (p.kind == Pending::Down) {
    // A second press from a pointer that is already down is ignored until its release.
    if (captured_.count(p.pointer)) return;
    PointerHit hit = HitTestInterface(scene, w, h, p.pos);
    if (!hit.target) return;
    // Captured before the widget is called, and as a handle because the widget may be destroyed
    // before the release. A target that takes no pointer calls still captures; the moves and the
    // release are then dropped.
    captured_[p.pointer] = hit.target->handle<Component>();
    if (auto* t = dynamic_cast<PointerTarget*>(hit.target)) t->OnPointerDown(eventFor(hit.placement));
    return;
  }
  auto it = captured_.find(p.pointer);
  if (it == captured_.end()) return;
  Component* c = it->second.get();
  // Erased even when the widget is gone, and before it is told, so the pointer is free for its
  // next press.
  if (p.kind == Pending::Up) captured_.erase(it);
  auto* t = c ? dynamic_cast<PointerTarget*>(c) : nullptr;
  if (!t) return;
  WidgetPlacement place;
  // Worked out anew for each event, since the widget or the screen size may have changed since the
  // press.
  PlacementOf(scene, w, h, c->object(), place);
  PointerEvent e = eventFor(place);
  if (p.kind == Pending::Move)
    t->OnPointerDrag(e);
  else
    t->OnPointerUp(e);
}

// Merges the present state of all open pads: a key is down if any pad holds it, and padStickX_
// takes the strongest sideways push.
void Input::PadKeys(std::array<bool, kKeys>& keys) const {
  const_cast<Input*>(this)->padStickX_ = 0;
  for (SDL_GameController* pad : pads_) {
    float x = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX) / 32767.0f;
    // SDL's vertical axis grows downwards; the minus sign makes up positive, to match W.
    float y = -SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY) / 32767.0f;
    // A push of 0.2 counts as 0, one of 0.4 moves padStickX_ but holds no key, and one of 0.6 does
    // both.
    if (std::fabs(x) < kStickDeadZone) x = 0;
    if (std::fabs(y) < kStickDeadZone) y = 0;
    // The raw axis reaches -32768, which divided by 32767 falls just below -1, hence the clamp.
    if (std::fabs(x) > std::fabs(padStickX_)) const_cast<Input*>(this)->padStickX_ = Clamp(x, -1, 1);
    auto button = [&](SDL_GameControllerButton b) { return SDL_GameControllerGetButton(pad, b) != 0; };
    keys[Index(Key::D)] = keys[Index(Key::D)] || x > kStickAsKey || button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    keys[Index(Key::A)] = keys[Index(Key::A)] || x < -kStickAsKey || button(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    keys[Index(Key::W)] = keys[Index(Key::W)] || y > kStickAsKey || button(SDL_CONTROLLER_BUTTON_DPAD_UP);
    keys[Index(Key::S)] = keys[Index(Key::S)] || y < -kStickAsKey || button(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    keys[Index(Key::Space)] = keys[Index(Key::Space)] || button(SDL_CONTROLLER_BUTTON_A);
    keys[Index(Key::Return)] = keys[Index(Key::Return)] || button(SDL_CONTROLLER_BUTTON_X);
    keys[Index(Key::F)] = keys[Index(Key::F)] || button(SDL_CONTROLLER_BUTTON_B);
    keys[Index(Key::X)] = keys[Index(Key::X)] || button(SDL_CONTROLLER_BUTTON_Y);
    keys[Index(Key::E)] = keys[Index(Key::E)] || button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    keys[Index(Key::Escape)] = keys[Index(Key::Escape)] || button(SDL_CONTROLLER_BUTTON_START);
  }
}

void Input::SetFocus(bool on) {
  // Several events can report the same change, such as minimized after focus lost; the listeners
  // hear of it once.
  if (focused_ == on) return;
  focused_ = on;
  if (!on) {
    // Keys held when focus went away never see their release.
    for (size_t i = 0; i < kKeys; ++i)
      if (keyboard_[i]) QueueKey(static_cast<Key>(i), false);
  }
  // A copy, so a listener may add or remove listeners without upsetting the loop.
  auto listeners = focusListeners_;
  for (auto& fn : listeners) fn(on);
}

void Input::PollEvents() {
  if (!sdlEvents_) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) HandleSdlEvent(e);
}

bool Input::WaitForEvent(double seconds) {
  // Written as a negation so that NaN is turned away too, which `seconds <= 0` would let through.
  if (!(seconds > 0)) return false;
  if (!sdlEvents_) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    return false;
  }
  // At least 1 ms, because 0.0004 s would be cut to 0 and not wait at all. The null event leaves
  // what arrived in the queue for PollEvents.
  return SDL_WaitEventTimeout(nullptr, std::max(1, static_cast<int>(seconds * 1000))) != 0;
}

void Input::HandleSdlEvent(const SDL_Event& e) {
  // Mouse positions come in window units, which can differ from output pixels: in a window 800
  // wide with an output 1600 wide, sx is 2 and x = 100 becomes 200.
  auto toPixels = [&](int x, int y) {
    float sx = 1, sy = 1;
    // Motion events carry windowID at the same place as button events, so this serves both.
    if (SDL_Window* win = SDL_GetWindowFromID(e.button.windowID)) {
      int ww = 0, wh = 0;
      SDL_GetWindowSize(win, &ww, &wh);
      if (ww > 0 && wh > 0) {
        sx = static_cast<float>(ScreenWidth()) / ww;
        sy = static_cast<float>(ScreenHeight()) / wh;
      }
    }
    return Vec2{x * sx, y * sy};
  };
  switch (e.type) {
    case SDL_QUIT:
      quit_ = true;
      engine_.Quit();
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      SetFocus(false);
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      SetFocus(true);
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED ||
          e.window.event == SDL_WINDOWEVENT_HIDDEN)
        SetFocus(false);
      else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || e.window.event == SDL_WINDOWEVENT_RESTORED)
        SetFocus(true);
      else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        if (Renderer* r = engine_.Service<Renderer>()) r->RefreshOutputSize();
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // BeginFrame takes a down event alone as a press, so auto-repeat would look like pressing
      // again and again.
      if (e.key.repeat) break;
      for (const KeyInfo& i : kKeyTable)
        if (i.scancode == e.key.keysym.scancode) QueueKey(i.key, e.type == SDL_KEYDOWN);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // Mouse events that SDL derives from touches are skipped, since the fingers arrive as events
      // of their own.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      if (e.type == SDL_MOUSEBUTTONDOWN)
        PointerDown(0, toPixels(e.button.x, e.button.y));
      else
        PointerUp(0, toPixels(e.button.x, e.button.y));
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which != SDL_TOUCH_MOUSEID && (e.motion.state & SDL_BUTTON_LMASK))
        PointerMove(0, toPixels(e.motion.x, e.motion.y));
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Finger positions run from 0 to 1 across the window: 0.5 on a screen 1280 wide is pixel
      // 640.
      Vec2 pos{e.tfinger.x * ScreenWidth(), e.tfinger.y * ScreenHeight()};
      if (e.type == SDL_FINGERDOWN) {
        // Picks the lowest number from 1 up that no finger uses, 0 being the mouse. With fingers
        // on 1 and 3 it ends at 2, since the break leaves before ++id.
        int id = 1;
        for (bool taken = true; taken; ++id) {
          taken = false;
          for (auto& [f, n] : fingers_) taken = taken || n == id;
          if (!taken) break;
        }
        fingers_[e.tfinger.fingerId] = id;
        PointerDown(id, pos);
      } else {
        auto it = fingers_.find(e.tfinger.fingerId);
        if (it == fingers_.end()) break;
        if (e.type == SDL_FINGERMOTION) {
          PointerMove(it->second, pos);
        } else {
          PointerUp(it->second, pos);
          fingers_.erase(it);
        }
      }
      break;
    }
    case SDL_CONTROLLERDEVICEADDED:
      if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
        pads_.push_back(pad);
        Log::Message("Gamepad connected: {}",
                     SDL_GameControllerName(pad) ? SDL_GameControllerName(pad) : "?");
      }
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      // Here `which` is an instance id, not the device index it is in the added event, so each
      // open pad is asked for its own id.
      for (size_t i = 0; i < pads_.size(); ++i)
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pads_[i])) == e.cdevice.which) {
          SDL_GameControllerClose(pads_[i]);
          pads_.erase(pads_.begin() + static_cast<long>(i));
          break;
        }
      break;
    default:
      break;
  }
}

bool Input::LoadScript(const std::string& path, std::string& error) {
  json doc;
  if (!ReadJsonFile(path, doc, error)) {
    error = "input script " + path + ": " + error;
    return false;
  }
  if (!SetScript(doc, error)) {
    error = "input script " + path + ": " + error;
    return false;
  }
  return true;
}

// Queued pointer events stay. A pad button still down is read again by the next BeginFrame and
// counts as a new press there, unless it is swallowed.
void Input::ForgetKeys() {
  keyboard_ = {};
  held_ = {};
  pressed_ = {};
  released_ = {};
  downEvent_ = {};
  upEvent_ = {};
  pending_.erase(std::remove_if(pending_.begin(), pending_.end(),
                                [](const Pending& p) { return p.kind == Pending::KeyEvent; }),
                 pending_.end());
}

// The whole list is checked before script_ is replaced, so a bad one leaves the current script as
// it was. ApplyScriptEvent relies on these checks and reads the members without testing them
// again. `startAt` is added to each event's time.
bool Input::SetScript(const json& events, std::string& error, double startAt) {
  if (!events.is_array()) {
    error = "expected a list of events";
    return false;
  }
  std::vector<ScriptEvent> parsed;
  // Screen pixels and stick values far outside any screen are typing mistakes, and would not fit a float.
  auto number = [](const json& v, double limit) {
    return v.is_number() && std::fabs(v.get<double>()) <= limit;
  };
  for (size_t i = 0; i < events.size(); ++i) {
    const json& e = events[i];
    auto fail = [&](const std::string& why) {
      error = "event " + std::to_string(i) + ": " + why;
      return false;
    };
    if (!e.is_object() || !e.contains("t") || !e["t"].is_number() || !(e["t"].get<double>() >= 0) ||
        !(e["t"].get<double>() <= 1e9))
      return fail("needs a time \"t\" of 0 or more (seconds)");
    // Counted, so that an event with no kind and one with two are both refused; with exactly one,
    // `kind` names it.
    int kinds = 0;
    const char* kind = nullptr;
    for (const char* k : {"key", "joystick", "click", "press", "release", "pointer"})
      if (e.contains(k)) ++kinds, kind = k;
    if (kinds != 1) return fail("needs exactly one of key, joystick, click, press, release, pointer");
    const std::string_view kindName = kind;
    // Refusing unknown members gets a misspelt name reported instead of ignored; names that start
    // with "_" are let through.
    for (auto it = e.begin(); it != e.end(); ++it) {
      const std::string& k = it.key();
      const bool belongs = k == "t" || k == kindName || k.starts_with("_") ||
                           (kindName == "key" && k == "down") ||
                           (kindName == "pointer" && (k == "phase" || k == "pos"));
      if (!belongs) return fail("unknown member \"" + k + "\" for a " + std::string(kindName) + " event");
    }
    Key key = Key::Count;
    if (e.contains("key") && (!e["key"].is_string() || !KeyFromName(e["key"].get<std::string>(), key)))
      return fail("unknown key " + e["key"].dump());
    if (e.contains("key") && !(e.contains("down") && e["down"].is_boolean()))
      return fail("a key event needs \"down\"");
    if (e.contains("joystick") && !(e["joystick"].is_array() && e["joystick"].size() == 2 &&
                                    number(e["joystick"][0], 1) && number(e["joystick"][1], 1)))
      return fail("\"joystick\" needs [x, y], each from -1 to 1");
    for (const char* k : {"click", "press", "release"})
      if (e.contains(k) && !e[k].is_string()) return fail(std::string("\"") + k + "\" needs an object path");
    if (e.contains("pointer")) {
      const json& id = e["pointer"];
      if (!id.is_number_integer() || id.get<long long>() < 0 || id.get<long long>() >= kScriptPointer)
        return fail("\"pointer\" needs a pointer number from 0 to " + std::to_string(kScriptPointer - 1));
      const json* phase = e.contains("phase") ? &e["phase"] : nullptr;
      if (!phase || !phase->is_string() || (*phase != "down" && *phase != "move" && *phase != "up"))
        return fail("\"phase\" must be down, move or up");
      if (!(e.contains("pos") && e["pos"].is_array() && e["pos"].size() == 2 && number(e["pos"][0], 1e6) &&
            number(e["pos"][1], 1e6)))
        return fail("\"pos\" needs [x, y] in screen pixels");
    }
    // The position in the given list goes along, so a warning can name the event as written even
    // after sorting.
    parsed.push_back({e["t"].get<double>() + startAt, e, i});
  }
  // Stable, so events with equal times run in the order listed: a down and an up both at t = 1
  // keep their order.
  std::stable_sort(parsed.begin(), parsed.end(),
                   [](const ScriptEvent& a, const ScriptEvent& b) { return a.t < b.t; });
  script_ = std::move(parsed);
  nextScriptEvent_ = 0;
  return true;
}

void Input::RunScript() {
  // The unscaled clock keeps a script running while timeScale is 0. The small allowance below
  // covers rounding in the summed frame times: at 0.0999999 an event set for 0.1 already runs.
  const double now = engine_.time().unscaledTime;
  while (nextScriptEvent_ < script_.size() && script_[nextScriptEvent_].t <= now + 1e-6)
    ApplyScriptEvent(script_[nextScriptEvent_++]);
}

void Input::ApplyScriptEvent(const ScriptEvent& s) {
  const json& e = s.event;
  Scene& scene = engine_.scene();
  if (e.contains("key")) {
    Key k = Key::Count;
    KeyFromName(e["key"].get<std::string>(), k);
    QueueKey(k, e["down"].get<bool>());
  } else if (e.contains("joystick")) {
    Joystick* j = nullptr;
    if (SceneObject* o = scene.FindWithTag("Joystick")) j = o->GetComponent<Joystick>();
    if (!j) j = scene.FindComponent<Joystick>();
    if (!j)
      Log::Warning("Input script event {}: no joystick in the scene", s.index);
    else
      j->SetHeldValue({e["joystick"][0].get<float>(), e["joystick"][1].get<float>()});
  } else if (e.contains("pointer")) {
    const std::string phase = e["phase"].get<std::string>();
    Vec2 pos{e["pos"][0].get<float>(), e["pos"][1].get<float>()};
    int id = e["pointer"].get<int>();
    if (phase == "down")
      PointerDown(id, pos);
    else if (phase == "move")
      PointerMove(id, pos);
    else
      PointerUp(id, pos);
  } else {
    // The code below tells the verbs apart by their first letter: 'c', 'p' or 'r'.
    const char* verb = e.contains("click") ? "click" : e.contains("press") ? "press" : "release";
    const std::string path = e[verb].get<std::string>();
    SceneObject* o = scene.FindPath(path);
    Component* target = nullptr;
    if (o && o->activeInScene())
      for (const auto& c : o->components())
        if (dynamic_cast<PointerTarget*>(c.get()) && c->IsActiveAndEnabled()) {
          target = c.get();
          break;
        }
    if (!target) {
      Log::Warning("Input script event {}: \"{}\" is not an active widget that takes presses", s.index, path);
      return;
    }
    // Buttons are driven directly, without the pointer queue or a hit test, so a widget lying over
    // one does not take the press.
    if (auto* b = dynamic_cast<Button*>(target)) {
      if (verb[0] == 'c')
        b->Click();
      else if (verb[0] == 'p')
        b->Press();
      else
        b->Release(true);
      return;
    }
    // Other widgets get a pointer at their centre.
    WidgetPlacement place;
    if (!PlacementOf(scene, ScreenWidth(), ScreenHeight(), *o, place)) return;
    Vec2 c = place.rect.Center();
    // A press sends only the down, a release only the up, and a click both in that order. All
    // share one pointer number, so a later release event ends what a press began.
    if (verb[0] != 'r') PointerDown(kScriptPointer, c);
    if (verb[0] != 'p') PointerUp(kScriptPointer, c);
  }
}

void Input::Dump(json& out) const {
  json held = json::array();
  for (size_t i = 0; i < kKeys; ++i)
    if (held_[i]) held.push_back(KeyName(static_cast<Key>(i)));
  out["input"] = {{"held", held}, {"scriptEventsLeft", script_.size() - nextScriptEvent_}};
  // Written only when true; a dump without this member means that input is not held back.
  if (heldBack_) out["input"]["heldBack"] = true;
}

}  // namespace platform

#pragma once

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/scene/Handle.h"
#include "platform/ui/TouchControls.h"

typedef struct _SDL_GameController SDL_GameController;
union SDL_Event;

namespace platform {

class Component;

// The keys the game reads. Gamepads drive the same keys (below), so code that reads a key also
// answers to the pad.
enum class Key { A, D, W, S, E, X, F, Space, Return, Escape, Left, Right, Up, Down, F11, Count };

// What the keys mean to the game; each is held while any of its keys is.
//   MoveLeft A / Left / pad stick and d-pad     MoveRight D / Right / pad
//   Jump Space / pad A     Attack Return / pad X     Throw F / pad B (pick-up and throw)
//   Talk X / pad Y         Enter E / pad right shoulder     Pause Escape / pad Start
enum class Action { MoveLeft, MoveRight, MoveUp, MoveDown, Jump, Attack, Throw, Talk, Enter, Pause, Count };

// Keyboard, mouse, touch and gamepad, read once at the start of each frame, plus a timed script of
// the same events for headless runs. Pointers (the mouse is pointer 0, fingers 1 and up) are routed
// to the topmost interface widget under them, several at once.
//
// Script: [{"t": 0.5, "key": "Space", "down": true}, {"t": 1, "joystick": [0.8, 0]},
//          {"t": 2, "click": "Canvas/Pause Button"}, {"t": 3, "press": "Canvas/Throw"},
//          {"t": 3.5, "release": "Canvas/Throw"},
//          {"t": 4, "pointer": 1, "phase": "down" | "move" | "up", "pos": [x, y]}]   (screen pixels)
// `t` is seconds of the interface clock (unscaled, so a paused game still takes input).
class Input final : public EngineService, public TouchControls {
 public:
  explicit Input(Engine& engine);
  ~Input() override;
  const char* Name() const override { return "Input"; }
  void BeginFrame() override;
  void Dump(json& out) const override;

  bool KeyHeld(Key k) const { return held_[Index(k)]; }
  bool KeyPressed(Key k) const { return pressed_[Index(k)]; }    // went down this frame
  bool KeyReleased(Key k) const { return released_[Index(k)]; }  // went up this frame
  bool ActionHeld(Action a) const;
  bool ActionPressed(Action a) const;
  bool ActionReleased(Action a) const;
  // -1..1 from the keys, the pad's stick and d-pad, and the on-screen joystick.
  float Horizontal() const;
  // The pads' left stick, -1..1 past its dead zone (the strongest pad); 0 without a pad.
  float PadStickX() const { return padStickX_; }
  // The on-screen joystick of the scene (tagged "Joystick", else the first one); 0 when none.
  Vec2 JoystickValue() const;

  static const char* KeyName(Key k);
  static bool KeyFromName(const std::string& name, Key& out);

  // While held back (a full-screen advertisement covers the game) every key and action reads as up
  // and the pad's stick and the on-screen joystick as centred; a key pressed or held meanwhile counts
  // again only once it has been released. Pointers still reach the widgets on top. From the next frame.
  void HoldBack(bool on) { heldBack_ = on; }
  bool heldBack() const { return heldBack_; }

  // Takes an action's press for the rest of the frame: its keys read as up until released, so the
  // key that pressed a menu button does nothing else (a jump as the pause panel closes).
  void Consume(Action a);

  // While a component holds a claim on an action (a dialogue box on screen holds the keys that move it
  // on), play does not take that action's presses, whichever of the two reads the keys first in a
  // frame. A claim ends with Unclaim, or once its owner is disabled or destroyed.
  void Claim(Action a, const Component& owner);
  void Unclaim(const Component& owner);
  bool Claimed(Action a) const;
  // Pressed this frame and free for play: not claimed (what the hero reads).
  bool PlayPressed(Action a) const { return ActionPressed(a) && !Claimed(a); }

  // Timed script; false and a message when it is not a list of known events.
  bool LoadScript(const std::string& path, std::string& error);
  // `startAt`: the interface clock's reading that the script's time 0 stands for.
  bool SetScript(const json& events, std::string& error, double startAt = 0);
  // Every key up at once, with no release seen: a script starting anew finds what a fresh run finds.
  void ForgetKeys();
  bool scriptFinished() const { return nextScriptEvent_ >= script_.size(); }

  // Device events, queued for the next frame (also what the SDL loop calls).
  void QueueKey(Key k, bool down);
  void PointerDown(int pointer, Vec2 screen);
  void PointerMove(int pointer, Vec2 screen);
  void PointerUp(int pointer, Vec2 screen);

  // Reads window, keyboard, mouse, touch and pad events (windowed runs); the game loop calls it also
  // while the game is suspended, to notice focus coming back.
  void PollEvents();
  // Waits up to `seconds` for a device event (without taking it); true when one came.
  bool WaitForEvent(double seconds);
  bool focused() const { return focused_; }
  bool quitRequested() const { return quit_; }
  // Reads the system's devices (pads connected and removed, keys, touches). Windowed runs do from the
  // start; a headless run may ask, to try a pad.
  void ListenToDevices();
  int padCount() const { return static_cast<int>(pads_.size()); }

  // The on-screen joystick and buttons (the interface group holding the joystick) show on a touch
  // screen and once a finger touches the screen, and hide while keys or a pad are used.
  bool touchControlsShown() const override { return touchControlsShown_; }
  void SetTouchControlsShown(bool on) { touchControlsShown_ = on; }
  // Called with false when the window loses focus or the app goes to the background, true when back
  // (the preferences store flushes itself on false).
  void AddFocusListener(std::function<void(bool)> fn) { focusListeners_.push_back(std::move(fn)); }

 private:
  static size_t Index(Key k) { return static_cast<size_t>(k); }
  static constexpr size_t kKeys = static_cast<size_t>(Key::Count);
  struct Pending {
    enum Kind { KeyEvent, Down, Move, Up } kind;
    Key key = Key::Count;
    bool down = false;
    int pointer = 0;
    Vec2 pos;
  };
  struct ScriptEvent {
    double t;
    json event;
    size_t index;
  };
  void HandleSdlEvent(const SDL_Event& e);
  void RunScript();
  void ApplyScriptEvent(const ScriptEvent& e);
  void Route(const Pending& p);
  void PadKeys(std::array<bool, kKeys>& keys) const;
  void SetFocus(bool on);
  int ScreenWidth() const;
  int ScreenHeight() const;

  Engine& engine_;
  bool sdlEvents_ = false;
  std::array<bool, kKeys> held_{}, pressed_{}, released_{};
  std::array<bool, kKeys> keyboard_{}, scripted_{}, pad_{};
  std::array<bool, kKeys> downEvent_{}, upEvent_{};
  std::array<bool, kKeys> swallowed_{};  // down while held back, and not released since
  bool heldBack_ = false;
  std::vector<Pending> pending_;
  std::vector<std::pair<Action, Handle<Component>>> claims_;
  std::map<int, Handle<Component>> captured_;  // pointer -> the widget it pressed
  std::map<int64_t, int> fingers_;             // touch finger -> its pointer number
  std::vector<ScriptEvent> script_;
  size_t nextScriptEvent_ = 0;
  std::vector<SDL_GameController*> pads_;
  float padStickX_ = 0;
  bool focused_ = true, quit_ = false;
  bool touchControlsShown_ = true;
  std::vector<std::function<void(bool)>> focusListeners_;
};

}  // namespace platform

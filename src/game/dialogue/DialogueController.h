#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "game/dialogue/Dialogue.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace platform {
class Button;
class Image;
class TextLabel;
class WidgetGroup;
}  // namespace platform

namespace game {

class NPCController;

// The dialogue box: shows one line at a time, types it a character per frame, moves on when the
// continue button is clicked (or its key pressed: Return or the talk key, pad X or Y) and closes
// after the last line. Activating the box's object starts `dialogues` at line 0; deactivating it,
// by the last continue or otherwise, closes it.
class DialogueController : public platform::Component {
 public:
  // A sequence waiting for the box (DialogueManager's requests). `before` runs just before its
  // first line starts, `after` right after.
  struct Request {
    std::vector<Dialogue> lines;
    platform::Handle<NPCController> npc;
    std::function<void()> before, after;
  };

  std::vector<Dialogue> dialogues;
  platform::Handle<platform::TextLabel> dialogueText;
  platform::Handle<platform::Image> dialogueImage;
  platform::Handle<platform::Button> continueButton;
  platform::Handle<NPCController> npc;
  int index = 0;
  int maxIndex = 0;
  platform::RoutineId typingRoutine = 0;

  // Bound to the continue button.
  void NextDialogue();

  // Starts the sequence now, or queues it behind the one on show. An empty one is refused.
  void Show(Request request);
  bool showing() const { return begun_; }
  size_t queued() const { return queue_.size(); }
  // The key of the line on show (empty while closed).
  const std::string& currentKey() const;
  // Runs once when the sequence on show closes (a character removed mid-conversation leaves its
  // release of the player here).
  void AtClose(std::function<void()> fn) { atClose_.push_back(std::move(fn)); }

  void OnEnable() override;
  void OnDisable() override;
  void OnFrameTick() override;

 private:
  void Start(Request request);
  void Begin();
  void Finish();
  void Init(int i);
  platform::Routine TypeSlowly(std::string text);
  void ShowControls(bool on);

  std::deque<Request> queue_;
  std::vector<std::function<void()>> atClose_;
  bool begun_ = false;
  bool closePending_ = false;
  long startedFrame_ = -1;
  platform::Handle<platform::WidgetGroup> controls_;  // the group of the on-screen controls, once found
  float controlsOpacity_ = 1;
  bool controlsHidden_ = false;
};

}  // namespace game

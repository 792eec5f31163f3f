#include "game/dialogue/DialogueController.h"

#include <fmt/format.h>

#include "game/dialogue/Language.h"
#include "game/dialogue/NPCController.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/serialization/ComponentRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/WidgetGroup.h"

namespace game {

using platform::Action;
using platform::Key;

REGISTER_COMPONENT(DialogueController, "DialogueController") {
  type.Field("dialogues", &DialogueController::dialogues)
      .Field("dialogueText", &DialogueController::dialogueText)
      .Field("dialogueImage", &DialogueController::dialogueImage)
      .Field("continueButton", &DialogueController::continueButton)
      .Field("index", &DialogueController::index)
      .Field("maxIndex", &DialogueController::maxIndex)
      .Operation("NextDialogue", &DialogueController::NextDialogue);
}

namespace {

// One code point per step, so a half-typed line is always valid text.
std::vector<std::string> SplitCharacters(const std::string& s) {
  std::vector<std::string> out;
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    n = std::min(n, s.size() - i);
    out.push_back(s.substr(i, n));
    i += n;
  }
  return out;
}

}  // namespace

const std::string& DialogueController::currentKey() const {
  static const std::string none;
  if (!begun_ || index < 0 || index >= static_cast<int>(dialogues.size())) return none;
  return dialogues[index].key;
}

void DialogueController::Show(Request request) {
  if (request.lines.empty()) {
    platform::Log::Error("No dialogue has been implemented!");
    return;
  }
  if (begun_) {
    // The character on show, or one already waiting, asking again: its lines go on as they are.
    if (request.npc) {
      if (request.npc == npc) return;
      for (const Request& r : queue_)
        if (r.npc == request.npc) return;
    }
    queue_.push_back(std::move(request));
    return;
  }
  Start(std::move(request));
}

void DialogueController::Start(Request request) {
  if (request.before) request.before();
  dialogues = std::move(request.lines);
  npc = request.npc;
  if (!object().activeSelf())
    object().SetActive(true);  // the enable step begins the sequence
  else if (!begun_)
    Begin();
  if (!begun_) {
    platform::Log::Error("The dialogue box \"{}\" cannot be shown: it sits in an inactive object",
                         object().Path());
    npc = {};
    return;
  }
  if (request.after) request.after();
}

void DialogueController::OnEnable() {
  if (!begun_) Begin();
}

void DialogueController::Begin() {
  closePending_ = false;
  if (dialogues.empty()) {
    // Opened with nothing to say: close again rather than leave an empty box up.
    platform::Log::Error("No dialogue has been implemented!");
    closePending_ = true;
    return;
  }
  begun_ = true;
  // The keys that move the box on are its own while it shows: Return does not swing the sword, nor X
  // open another talk.
  if (auto* input = engine().Service<platform::Input>()) {
    input->Claim(Action::Attack, *this);
    input->Claim(Action::Talk, *this);
  }
  index = 0;
  maxIndex = static_cast<int>(dialogues.size()) - 1;
  startedFrame_ = time().frameCount;
  ShowControls(false);
  Init(0);
}

// The on-screen controls share the bottom of the screen with the box: they give way while it shows
// (its continue button is what a thumb needs then) and come back when it closes.
void DialogueController::ShowControls(bool on) {
  platform::WidgetGroup* group = controls_.get();
  if (!group) {
    platform::SceneObject* o = scene().FindWithTag("Joystick");
    while (o && !o->GetComponent<platform::WidgetGroup>()) o = o->parent();
    if (!o) return;
    group = o->GetComponent<platform::WidgetGroup>();
    controls_ = group->handle<platform::WidgetGroup>();
    controlsOpacity_ = group->opacity;
  }
  if (!on && !controlsHidden_) controlsOpacity_ = group->opacity;
  group->opacity = on ? controlsOpacity_ : 0;
  group->interactable = on;
  controlsHidden_ = !on;
}

void DialogueController::Init(int i) {
  if (i < 0 || i >= static_cast<int>(dialogues.size())) {
    // Only reachable when code swapped `dialogues` under a running sequence.
    platform::Log::Error("Dialogue line {} does not exist; the box closes", i);
    object().SetActive(false);
    return;
  }
  if (dialogueText) dialogueText->SetText("");
  const Dialogue& line = dialogues[i];
  std::optional<std::string> text = Language::LoadJson(line.key);
  if (!text) {
    std::string who = npc ? npc->object().name() + " (NPCController)" : std::string();
    platform::Log::Error("{} {} hatalı!", who, i);
    text = line.key;
  }
  if (dialogueText) dialogueText->layoutText = *text;
  typingRoutine = StartRoutine(TypeSlowly(*text));
  if (dialogueImage) {
    dialogueImage->sprite = line.who;
    // A line without a portrait shows no blank square.
    dialogueImage->object().SetActive(static_cast<bool>(line.who));
  }
}

platform::Routine DialogueController::TypeSlowly(std::string text) {
  for (const std::string& ch : SplitCharacters(text)) {
    if (dialogueText) dialogueText->SetText(dialogueText->GetText() + ch);
    const float frame = time().deltaTime;
    if (frame > 0)
      co_await platform::WaitSeconds(frame);
    else
      co_await platform::WaitUntil([this] { return time().timeScale > 0; });  // paused: hold the line
  }
}

void DialogueController::NextDialogue() {
  if (!begun_) return;  // a stray click on a closed box
  // A copy: the callback may start another sequence or close the box.
  std::function<void()> onContinue = dialogues[index].onContinue;
  if (onContinue) onContinue();
  if (!begun_) return;
  if (index >= maxIndex) {
    if (queue_.empty()) {
      object().SetActive(false);
      return;
    }
    // The next sequence takes over the open box; this one closes as if the box had.
    Finish();
    Request next = std::move(queue_.front());
    queue_.pop_front();
    Start(std::move(next));
    return;
  }
  ++index;
  StopRoutine(typingRoutine);
  Init(index);
}

void DialogueController::Finish() {
  if (begun_) ShowControls(true);
  begun_ = false;
  if (auto* input = engine().Service<platform::Input>()) input->Unclaim(*this);
  closePending_ = false;
  index = 0;
  maxIndex = 0;
  platform::Handle<NPCController> who = npc;
  npc = {};
  StopAllRoutines();
  typingRoutine = 0;
  if (who) who->OnDialogueFinished();
  std::vector<std::function<void()>> atClose = std::move(atClose_);
  atClose_.clear();
  for (auto& fn : atClose) fn();
}

void DialogueController::OnDisable() {
  const bool wasShowing = begun_;
  Finish();
  if (!wasShowing || queue_.empty()) return;
  // Closed from outside with sequences waiting: the next opens on the following frame, once the
  // deactivation has run its course.
  auto self = handle<DialogueController>();
  CallLater(
      [self] {
        if (!self || self->begun_ || self->queue_.empty()) return;
        Request next = std::move(self->queue_.front());
        self->queue_.pop_front();
        self->Start(std::move(next));
      },
      0);
}

void DialogueController::OnFrameTick() {
  if (closePending_) {
    closePending_ = false;
    object().SetActive(false);
    return;
  }
  // Not on the frame the sequence began: the press that opened it must not also skip its first line.
  if (!begun_ || time().frameCount == startedFrame_ || time().timeScale <= 0) return;
  auto* input = engine().Service<platform::Input>();
  if (!input || !(input->ActionPressed(Action::Talk) || input->KeyPressed(Key::Return))) return;
  // Taken here, so a tick later in the frame does not act on it either (the box may close now).
  input->Consume(Action::Talk);
  input->Consume(Action::Attack);
  if (continueButton && continueButton->IsActiveAndEnabled() && continueButton->interactable)
    continueButton->Click();
  else
    NextDialogue();
}

}  // namespace game

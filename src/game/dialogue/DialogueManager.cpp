/*
 * Finds the scene's dialogue box and hands it requests; DialogueController::Show then decides
 * whether to start or queue them. Without a box the request is dropped after the error is logged,
 * and its callbacks do not run.
 */
#include "game/dialogue/DialogueManager.h"

#include "game/core/LevelContext.h"
#include "game/core/UIManager.h"
#include "game/dialogue/DialogueController.h"
#include "game/dialogue/NPCController.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace game {

using platform::Handle;
using platform::SceneObject;

DialogueController* DialogueManager::Controller(platform::Engine& engine) {
  UIManager* ui = engine.Get<LevelContext>().hud();
  if (!ui) {
    platform::Log::Error("No dialogue box: the scene has no UIManager");
    return nullptr;
  }
  if (ui->dialogueController) return ui->dialogueController.get();
  if (ui->dialogueBox)
    if (auto* c = ui->dialogueBox->GetComponent<DialogueController>()) {
      // Kept in the UIManager, so the next lookup takes the short way above.
      ui->dialogueController = c->handle<DialogueController>();
      return c;
    }
  platform::Log::Error("No dialogue box: the UIManager names no dialogue controller");
  return nullptr;
}

void DialogueManager::Create(platform::Engine& engine, std::vector<Dialogue> list) {
  DialogueController* box = Controller(engine);
  if (!box) return;
  // With no character named, the box cannot recognise a repeat: the same list sent twice plays
  // twice.
  box->Show(DialogueController::Request{std::move(list), {}, {}, {}});
}

// Copies the lines, so moving them into the request leaves the character's own intact for its next
// talk.
DialogueManager::DialogueManager(NPCController& npc) : dialogues(npc.dialogues), camera(npc.myCamera) {}

void DialogueManager::CreateForNPC(NPCController& npc, std::function<void()> onCreated) {
  DialogueManager manager(npc);
  manager.Show(npc, std::move(onCreated));
}

void DialogueManager::Show(NPCController& npc, std::function<void()> onCreated) {
  DialogueController* box = Controller(npc.engine());
  if (!box) return;
  // The manager is a local of CreateForNPC and is gone when a queued request starts, so the
  // callback holds its own handle.
  Handle<SceneObject> cam = camera;
  box->Show(DialogueController::Request{std::move(dialogues), npc.handle<NPCController>(),
                                        [cam] {
                                          if (cam) cam->SetActive(true);
                                        },
                                        std::move(onCreated)});
}

}  // namespace game

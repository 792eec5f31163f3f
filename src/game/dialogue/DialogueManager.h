#pragma once

#include <functional>
#include <vector>

#include "game/dialogue/Dialogue.h"
#include "platform/scene/Handle.h"
#include "platform/scene/SceneObject.h"

namespace platform {
class Engine;
}

namespace game {

class NPCController;
class DialogueController;

// Hands a sequence to the scene's dialogue box. While the box shows a sequence, a new one waits its
// turn and starts when that one closes, so no line and no callback of either is ever lost; a
// character that asks again while its own conversation shows (or waits) is not queued twice.
class DialogueManager {
 public:
  std::vector<Dialogue> dialogues;
  platform::Handle<platform::SceneObject> camera;

  // An empty list shows nothing and logs an error.
  static void Create(platform::Engine& engine, std::vector<Dialogue> list);
  // The character's `dialogues` as they stand now; its camera goes on with the first line, and
  // `onCreated` (may be empty) runs right after that line has started.
  static void CreateForNPC(NPCController& npc, std::function<void()> onCreated);

  // The scene's dialogue box controller, or null with an error logged.
  static DialogueController* Controller(platform::Engine& engine);

  explicit DialogueManager(NPCController& npc);

 private:
  void Show(NPCController& npc, std::function<void()> onCreated);
};

}  // namespace game

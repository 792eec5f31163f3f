#pragma once

#include <vector>

#include "game/dialogue/Dialogue.h"
#include "game/player/IKillable.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/scene/SceneObject.h"
#include "platform/serialization/EditorEvent.h"

namespace game {

class Health;

// A villager: talks when the player stands in its area and presses talk (X, pad Y or the talk
// button of its marker), may ask for its lost child back, bleeds when hit and dies of its wounds.
class NPCController : public platform::Component, public IKillable {
 public:
  static constexpr float kQuestDistance = 2.0f;
  static constexpr float kHitDamage = 3;
  static constexpr float kQuestReward = 15;
  static constexpr float kDeathPenalty = 20;

  platform::Handle<platform::SceneObject> interact;
  platform::Handle<platform::SceneObject> myCamera;
  std::vector<Dialogue> dialogues;
  platform::Handle<platform::SceneObject> myLostChild;
  std::vector<Dialogue> questCompletedDialogues;
  platform::EditorEvent onQuestCompleted;
  platform::Handle<Health> health;
  bool isDialogueReady = false;
  bool isQuestCompleted = false;
  bool isTalking = false;

  // Bound to the stay and leave events of the talk area around the character.
  void OnStay();
  void OnExit();
  // The dialogue box calls this when the character's conversation closes.
  void OnDialogueFinished();
  void OnDeath() override;
  void OnReallyDead();

  void OnFirstFrame() override;
  void OnFrameTick() override;
  void OnDestroy() override;

 private:
  void StartConversation();
  void WaitingForQuest();
  void OnDialogueCreated();

  long finishedFrame_ = -1;
};

}  // namespace game

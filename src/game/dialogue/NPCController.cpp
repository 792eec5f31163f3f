/*
 * Runs a villager from greeting to death. The talk area's events switch isDialogueReady, and while
 * it is set either the talk action or the marker's button asks DialogueManager for a conversation.
 * Its callback stops the player and sets isTalking; OnDialogueFinished undoes both, or OnDestroy
 * hands the release to the box if the villager goes first. OnFrameTick also watches for the lost
 * child, whose return swaps the lines and raises the meter. Hits spend health, and the OnDead
 * event of Health leads to OnReallyDead, which removes the object.
 */
#include "game/dialogue/NPCController.h"

#include "game/audio/AudioManager.h"
#include "game/core/GameAssets.h"
#include "game/core/GameManager.h"
#include "game/core/LevelContext.h"
#include "game/core/UIManager.h"
#include "game/dialogue/DialogueController.h"
#include "game/dialogue/DialogueManager.h"
#include "game/player/Carriable.h"
#include "game/player/Health.h"
#include "game/player/PlayerController.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Scene.h"
#include "platform/serialization/ComponentRegistry.h"
#include "platform/ui/Button.h"

namespace game {

using platform::Handle;
using platform::SceneObject;

REGISTER_COMPONENT(NPCController, "NPCController") {
  type.Field("interact", &NPCController::interact)
      .Field("myCamera", &NPCController::myCamera)
      .Field("dialogues", &NPCController::dialogues)
      .Field("myLostChild", &NPCController::myLostChild)
      .Field("questCompletedDialogues", &NPCController::questCompletedDialogues)
      .Field("onQuestCompleted", &NPCController::onQuestCompleted)
      .Field("isDialogueReady", &NPCController::isDialogueReady)
      .Field("isQuestCompleted", &NPCController::isQuestCompleted)
      .Field("isTalking", &NPCController::isTalking)
      .Operation("OnStay", &NPCController::OnStay)
      .Operation("OnExit", &NPCController::OnExit)
      .Operation("OnDialogueFinished", &NPCController::OnDialogueFinished)
      .Operation("OnDeath", &NPCController::OnDeath)
      .Operation("OnReallyDead", &NPCController::OnReallyDead);
}

namespace {
PlayerController* FindPlayer(platform::Scene& scene) {
  return scene.FindComponent<PlayerController>(true);
}
}  // namespace

void NPCController::OnFirstFrame() {
  if (Health* h = object().GetComponent<Health>()) {
    health = h->handle<Health>();
    h->OnDead.Subscribe(this, &NPCController::OnReallyDead);
  }
  if (!interact) return;
  platform::Button* talk = interact->GetComponentInChildren<platform::Button>(true);
  if (!talk) {
    platform::Log::Warning("NPCController on \"{}\": its marker holds no talk button", object().Path());
    return;
  }
  // The listener is stored on the button, so it holds a handle rather than this and does nothing
  // once the villager is gone.
  auto self = handle<NPCController>();
  talk->onClick.AddListener([self] {
    if (self && self->isDialogueReady) self->StartConversation();
  });
}

void NPCController::StartConversation() {
  auto self = handle<NPCController>();
  // isTalking changes in the callback, not here: until DialogueManager reports the box created,
  // the player is not yet held.
  DialogueManager::CreateForNPC(*this, [self] {
    if (self) self->OnDialogueCreated();
  });
}

void NPCController::OnDialogueCreated() {
  // With the player at x 2 and the villager at x 5, 2 < 5 holds and the sprite is mirrored to face
  // left.
  if (PlayerController* p = FindPlayer(scene())) {
    p->stopMoving = true;
    // Its art faces right: turn to whoever it talks to.
    if (auto* sprite = object().GetComponent<platform::Sprite>())
      sprite->flipX = p->object().position().x < object().position().x;
  }
  isTalking = true;
}

void NPCController::OnDialogueFinished() {
  if (myCamera) myCamera->SetActive(false);
  if (PlayerController* p = FindPlayer(scene())) p->stopMoving = false;
  isTalking = false;
  // If the box closes in frame 120, OnFrameTick ignores the talk action during frame 120 and takes
  // it again from 121; the button's listener does not look at this.
  finishedFrame_ = time().frameCount;
}

void NPCController::OnFrameTick() {
  auto* input = engine().Service<platform::Input>();
  // Not on the frame a conversation closed: the press that closed it is not a new request.
  if (input && input->PlayPressed(platform::Action::Talk) && isDialogueReady &&
      finishedFrame_ != time().frameCount)
    StartConversation();
  WaitingForQuest();
}

void NPCController::WaitingForQuest() {
  if (!myLostChild || isQuestCompleted) return;
  SceneObject& child = *myLostChild;
  // Depth is left out, and the limit itself is outside: at 2.0 apart the quest stays open, at 1.9
  // it completes.
  if (platform::Vec2::Distance(object().position().xy(), child.position().xy()) >= kQuestDistance) return;
  isQuestCompleted = true;
  dialogues = questCompletedDialogues;
  if (auto* carriable = child.GetComponent<Carriable>())
    carriable->QuestFinished();
  else
    platform::Log::Warning("The lost child \"{}\" is not carriable; it stays where it is", child.name());
  myLostChild = {};
  onQuestCompleted.Invoke();
  if (GameAssets* assets = Level(*this).assets())
    assets->Spawn(assets->heartsEverywhereParticle, object().position());
  if (GameManager* meter = Level(*this).meter()) meter->IncreaseGood(kQuestReward);
}

void NPCController::OnStay() {
  isDialogueReady = true;
  // The marker hides during the talk and returns with the first stay event after
  // OnDialogueFinished clears isTalking.
  if (interact) interact->SetActive(!isTalking);
}

void NPCController::OnExit() {
  isDialogueReady = false;
  if (interact) interact->SetActive(false);
}

// Despite the name this is one hit: it deals 3 damage, and a villager without a Health component
// just bleeds.
void NPCController::OnDeath() {
  if (GameAssets* assets = Level(*this).assets())
    assets->Spawn(assets->redBloodMinimalParticle, object().position());
  if (health) health->TakeDamage(kHitDamage);
}

void NPCController::OnReallyDead() {
  if (object().IsDestroyed()) return;  // already dying: the meter moves once
  if (AudioManager* audio = Level(*this).audio()) audio->PlaySFX("death1");
  if (GameManager* meter = Level(*this).meter()) meter->IncreaseBad(kDeathPenalty);
  if (GameAssets* assets = Level(*this).assets())
    assets->Spawn(assets->redBloodParticle, object().position());
  if (health) health->OnDead.Unsubscribe(this, &NPCController::OnReallyDead);
  scene().Destroy(object());
}

// Removed while its own conversation shows: the box goes on to the end of the lines, and the
// player is released when it closes, as the character would have done.
void NPCController::OnDestroy() {
  if (!isTalking || !Level(*this).hud() || !Level(*this).hud()->dialogueController) return;
  DialogueController& box = *Level(*this).hud()->dialogueController;
  if (!box.showing()) return;
  Handle<PlayerController> player;
  if (PlayerController* p = FindPlayer(scene())) player = p->handle<PlayerController>();
  // The closure carries just the player's handle because this component will not exist when the
  // box closes, and the player may be gone by then too.
  box.AtClose([player] {
    if (player) player->stopMoving = false;
  });
}

}  // namespace game

/*
 * Runs the tutorial as a chain in which conversations and quests start one another. A delayed
 * timer opens Conversation1; the callback on its last line sets quest01State to Started, which
 * lets CheckQuest1 look for its goal on each frame tick. When the goal is met, the check marks the
 * quest Finished, clears its objects away and opens the next conversation, and so on until
 * Conversation5 removes the door. The four state fields are the only link between the two halves:
 * callbacks write Started, checks write Finished.
 */
#include "game/levels/TutorialController.h"

#include <algorithm>

#include "game/core/FuncTimer.h"
#include "game/core/GameAssets.h"
#include "game/core/LevelContext.h"
#include "game/dialogue/Dialogue.h"
#include "game/dialogue/DialogueManager.h"
#include "platform/scene/Scene.h"
#include "platform/serialization/ComponentRegistry.h"

namespace platform {
// A specialization has to be declared before any code that instantiates it, so this stands ahead
// of the registration below.
template <>
struct EnumNames<game::TutorialController::QuestState> {
  // Listed in the order of the enumerators' values, Null 0, Started 1, Finished 2; a new state
  // belongs at the same place in both.
  static std::vector<std::string> Names() { return {"Null", "Started", "Finished"}; }
};
}  // namespace platform

namespace game {

using platform::Handle;
using platform::SceneObject;
using QuestState = TutorialController::QuestState;

// The strings are the registered names and are independent of the C++ members. Renaming a member
// leaves its string as it is, so the spelling "assistan" has to be kept wherever that name is
// used.
REGISTER_COMPONENT(TutorialController, "TutorialController") {
  type.Field("assistan", &TutorialController::assistan)
      .Field("quest01Stuff", &TutorialController::quest01Stuff)
      .Field("reachPointQuest01", &TutorialController::reachPointQuest01)
      .Field("quest02Stuff", &TutorialController::quest02Stuff)
      .Field("quest02Point", &TutorialController::quest02Point)
      .Field("enemiesQuest02", &TutorialController::enemiesQuest02)
      .Field("enemiesQuest02Array", &TutorialController::enemiesQuest02Array)
      .Field("quest03Stuff", &TutorialController::quest03Stuff)
      .Field("enemyQuest03", &TutorialController::enemyQuest03)
      .Field("quest03Point", &TutorialController::quest03Point)
      .Field("quest04Stuff", &TutorialController::quest04Stuff)
      .Field("apples", &TutorialController::apples)
      .Field("applesArray", &TutorialController::applesArray)
      .Field("jumpButton", &TutorialController::jumpButton)
      .Field("equipButton", &TutorialController::equipButton)
      .Field("attackButton", &TutorialController::attackButton)
      .Field("goodBadBar", &TutorialController::goodBadBar)
      .Field("appleHeartBar", &TutorialController::appleHeartBar)
      .Field("lockedDoor", &TutorialController::lockedDoor)
      .Field("equipButtonTemplate", &TutorialController::equipButtonTemplate)
      .Field("throwButtonTemplate", &TutorialController::throwButtonTemplate)
      .Field("quest01State", &TutorialController::quest01State)
      .Field("quest02State", &TutorialController::quest02State)
      .Field("quest03State", &TutorialController::quest03State)
      .Field("quest04State", &TutorialController::quest04State);
}

namespace {

// Brings a prepared group to its marker by taking over the marker's whole position. If either
// handle is empty, the group stays where it is.
void MoveTo(const Handle<SceneObject>& stuff, const Handle<SceneObject>& point) {
  if (stuff && point) stuff->SetPosition(point->position());
}

}  // namespace

void TutorialController::OnFirstFrame() {
  // The timer fires later, when this component may be gone. The handle then tests false and the
  // callback does nothing, where a captured this would dangle. The conversations capture self for
  // the same reason.
  auto self = handle<TutorialController>();
  FuncTimer::Create(
      scene(),
      [self] {
        if (self) self->Conversation1();
      },
      kFirstConversationDelay);
}

// With the states starting at Null, at most one quest is Started at a time, so the other checks
// return at their first test.
void TutorialController::OnFrameTick() {
  CheckQuest1();
  CheckQuest2();
  CheckQuest3();
  CheckQuest4();
}

// The conversations. A callback runs as the player continues its line.

void TutorialController::Conversation1() {
  auto self = handle<TutorialController>();
  DialogueManager::Create(
      engine(),
      {Dialogue::D(assistan, "tutorial_01"), Dialogue::D(GameAssets::GoodHead(*this), "tutorial_02"),
       Dialogue::D(GameAssets::GoodHead(*this), "tutorial_03"), Dialogue::D(assistan, "tutorial_04"),
       Dialogue::D(assistan, "tutorial_05"), Dialogue::D(assistan, "tutorial_06", [self] {
         if (!self) return;
         SetActive(self->jumpButton, true);
         SetActive(self->quest01Stuff, true);
         // Set on the last line only, so standing at the goal while the assistant is still talking
         // does not finish the quest.
         self->quest01State = QuestState::Started;
       })});
}

void TutorialController::Conversation2() {
  auto self = handle<TutorialController>();
  // Builds a callback that switches one display on or off. The member pointer is resolved when the
  // callback runs, so it reads the field's value at that moment; the inner lambda copies all it
  // needs, since show itself is gone once this method returns.
  auto show = [self](Handle<SceneObject> TutorialController::*display, bool on) {
    return [self, display, on] {
      if (self) SetActive((*self).*display, on);
    };
  };
  DialogueManager::Create(
      engine(), {Dialogue::D(assistan, "tutorial_07", show(&TutorialController::equipButtonTemplate, true)),
                 Dialogue::D(assistan, "tutorial_08", show(&TutorialController::equipButtonTemplate, false)),
                 Dialogue::D(assistan, "tutorial_09", show(&TutorialController::throwButtonTemplate, true)),
                 Dialogue::D(assistan, "tutorial_10"),
                 Dialogue::D(assistan, "tutorial_11", show(&TutorialController::throwButtonTemplate, false)),
                 Dialogue::D(assistan, "tutorial_12", [self] {
                   if (!self) return;
                   SetActive(self->equipButton, true);
                   // The group is moved into place here, not switched on, and only then does its
                   // count begin.
                   MoveTo(self->quest02Stuff, self->quest02Point);
                   self->quest02State = QuestState::Started;
                 })});
}

void TutorialController::Conversation3() {
  auto self = handle<TutorialController>();
  DialogueManager::Create(engine(),
                          {Dialogue::D(assistan, "tutorial_13"), Dialogue::D(assistan, "tutorial_14"),
                           Dialogue::D(assistan, "tutorial_15"),
                           Dialogue::D(assistan, "tutorial_16",
                                       [self] {
                                         if (self) MoveTo(self->quest03Stuff, self->quest03Point);
                                       }),
                           Dialogue::D(assistan, "tutorial_17", [self] {
                             if (!self) return;
                             SetActive(self->attackButton, true);
                             self->quest03State = QuestState::Started;
                           })});
}

void TutorialController::Conversation4() {
  auto self = handle<TutorialController>();
  DialogueManager::Create(engine(),
                          {Dialogue::D(assistan, "tutorial_18"), Dialogue::D(assistan, "tutorial_19"),
                           Dialogue::D(assistan, "tutorial_20"),
                           Dialogue::D(assistan, "tutorial_21",
                                       [self] {
                                         if (self) SetActive(self->appleHeartBar, true);
                                       }),
                           Dialogue::D(assistan, "tutorial_22"), Dialogue::D(assistan, "tutorial_23"),
                           Dialogue::D(assistan, "tutorial_24"),
                           Dialogue::D(assistan, "tutorial_25",
                                       [self] {
                                         if (self) SetActive(self->quest04Stuff, true);
                                       }),
                           Dialogue::D(assistan, "tutorial_26", [self] {
                             // Apples already gone by now still count: the first check after this
                             // strikes them off.
                             if (self) self->quest04State = QuestState::Started;
                           })});
}

void TutorialController::Conversation5() {
  auto self = handle<TutorialController>();
  DialogueManager::Create(engine(),
                          {Dialogue::D(assistan, "tutorial_27"), Dialogue::D(assistan, "tutorial_28", [self] {
                             if (self) SetActive(self->lockedDoor, false);
                           })});
}

// The quest checks, in order, every frame.

void TutorialController::CheckQuest1() {
  // Without a reach point the quest stays Started and waits. The same holds below while no object
  // tagged "Player" is found.
  if (quest01State != QuestState::Started || !reachPointQuest01) return;
  SceneObject* hero = scene().FindWithTag("Player");
  if (!hero) return;
  // Measured in the xy plane, so a difference in depth does not matter. The limit itself is
  // outside: a hero 0.49 away has arrived, one at exactly 0.5 has not.
  if (platform::Vec2::Distance(hero->position().xy(), reachPointQuest01->position().xy()) >= kReachDistance)
    return;
  // Finished is set before the conversation opens. If the state stayed Started, every later frame
  // would pass the test again and open another copy of the conversation.
  quest01State = QuestState::Finished;
  SetActive(quest01Stuff, false);
  Conversation2();
}

void TutorialController::CheckQuest2() {
  if (quest02State != QuestState::Started) return;
  if (!GroupDone(enemiesQuest02, enemiesQuest02Array)) return;
  quest02State = QuestState::Finished;
  SetActive(quest02Stuff, false);
  Conversation3();
}

void TutorialController::CheckQuest3() {
  // An empty handle means the enemy is gone, so a handle that was never assigned finishes the
  // quest at its first check.
  if (quest03State != QuestState::Started || enemyQuest03) return;
  quest03State = QuestState::Finished;
  SetActive(quest03Stuff, false);
  Conversation4();
  SetActive(goodBadBar, true);
}

void TutorialController::CheckQuest4() {
  if (quest04State != QuestState::Started) return;
  if (!GroupDone(apples, applesArray)) return;
  quest04State = QuestState::Finished;
  SetActive(quest04Stuff, false);
  Conversation5();
}

// Shrinks left as members disappear, while all stays the fixed set to compare against. With three
// apples of which two vanish in one frame, a single call strikes off both and leaves one. A list
// that is empty from the start counts as done at once, so a quest without members finishes at its
// first check.
bool TutorialController::GroupDone(std::vector<Handle<SceneObject>>& left,
                                   const std::vector<Handle<SceneObject>>& all) {
  if (left.empty()) return true;
  for (const Handle<SceneObject>& member : all)
    if (!member) std::erase(left, member);
  // A member the fixed set forgot is struck off too, so a slip in the scene cannot lock the quest.
  std::erase_if(left, [](const Handle<SceneObject>& h) { return !h; });
  return false;
}

}  // namespace game

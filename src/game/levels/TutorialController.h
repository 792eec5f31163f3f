#pragma once

#include <vector>

#include "platform/render/SpriteRef.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/scene/SceneObject.h"

namespace game {

// The tutorial's script: five conversations with the assistant joined by four quests (reach a point,
// clear a group of enemies, kill one enemy, collect apples). Each conversation brings in the control
// or meter it talks about; the last one opens the door. Nothing is saved.
class TutorialController : public platform::Component {
 public:
  enum class QuestState { Null = 0, Started = 1, Finished = 2 };

  static constexpr float kFirstConversationDelay = 1.0f;
  static constexpr float kReachDistance = 0.5f;

  platform::SpriteRef assistan;
  platform::Handle<platform::SceneObject> quest01Stuff;
  platform::Handle<platform::SceneObject> reachPointQuest01;
  platform::Handle<platform::SceneObject> quest02Stuff;
  platform::Handle<platform::SceneObject> quest02Point;
  std::vector<platform::Handle<platform::SceneObject>> enemiesQuest02;
  std::vector<platform::Handle<platform::SceneObject>> enemiesQuest02Array;
  platform::Handle<platform::SceneObject> quest03Stuff;
  platform::Handle<platform::SceneObject> enemyQuest03;
  platform::Handle<platform::SceneObject> quest03Point;
  platform::Handle<platform::SceneObject> quest04Stuff;
  std::vector<platform::Handle<platform::SceneObject>> apples;
  std::vector<platform::Handle<platform::SceneObject>> applesArray;
  platform::Handle<platform::SceneObject> jumpButton;
  platform::Handle<platform::SceneObject> equipButton;
  platform::Handle<platform::SceneObject> attackButton;
  platform::Handle<platform::SceneObject> goodBadBar;
  platform::Handle<platform::SceneObject> appleHeartBar;
  platform::Handle<platform::SceneObject> lockedDoor;
  platform::Handle<platform::SceneObject> equipButtonTemplate;
  platform::Handle<platform::SceneObject> throwButtonTemplate;

  QuestState quest01State = QuestState::Null;
  QuestState quest02State = QuestState::Null;
  QuestState quest03State = QuestState::Null;
  QuestState quest04State = QuestState::Null;

  void OnFirstFrame() override;
  void OnFrameTick() override;

 private:
  void Conversation1();
  void Conversation2();
  void Conversation3();
  void Conversation4();
  void Conversation5();
  void CheckQuest1();
  void CheckQuest2();
  void CheckQuest3();
  void CheckQuest4();
  // The emptiness test comes before the strike-off, so a group finishes on the frame after its last
  // member was struck off.
  static bool GroupDone(std::vector<platform::Handle<platform::SceneObject>>& left,
                        const std::vector<platform::Handle<platform::SceneObject>>& all);
};

}  // namespace game

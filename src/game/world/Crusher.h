#pragma once

#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/scene/SceneObject.h"
#include "platform/serialization/EditorEvent.h"

namespace platform {
class TextLabel;
}

namespace game {

// A crushing machine: kills every killable thing that enters its circle, and counts the creatures
// tagged `questTargetTag` that go in; with two crushed its quest is done, its blades run down, its
// area closes and `onQuestFinished` fires.
class Crusher : public platform::Component {
 public:
  static constexpr int kMaxCarry = 2;
  static constexpr float kBladeStopTime = 1.0f;  // seconds the blades take to run down
  static constexpr float kBladeSlowdown = 3.0f;  // playback speed lost per second
  static constexpr float kStoppedSpeed = 1e-4f;

  platform::Handle<platform::TextLabel> questCounter;
  std::string questTargetTag;
  const int maxCarry = kMaxCarry;
  platform::EditorEvent onQuestFinished;
  int killedCount = 0;
  bool isQuestCompleted = false;

  // Completes the quest; every call does it all again, the editor event included.
  void QuestCompleted();

  void OnTriggerEnter(platform::Collider& other) override;

 private:
  void ShowCount(int n);
  // Each creature counts once, however often it (or another of its colliders) enters.
  std::vector<platform::Handle<platform::SceneObject>> counted_;
};

}  // namespace game

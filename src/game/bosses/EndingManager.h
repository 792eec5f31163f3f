#pragma once

#include <functional>

#include "platform/render/SpriteRef.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/scene/SceneObject.h"

namespace game {

class NPCController;
class PlayerController;
class SmileyMan;

// The final level's script, one fixed sequence chained by dialogue continuations and timers: Adam's
// warning, the shake, the platform's fall and Adam's death, the boss's speech, the fight, and the
// closing dialogue of the good or the evil variant, which fades to the outro.
class EndingManager : public platform::Component {
 public:
  static constexpr float kShakeMagnitude = 3, kShakeRoughness = 3, kShakeFade = 3.5f;
  static constexpr float kAdamDeathDelay = 1.8f;   // after the platform goes
  static constexpr float kSecondCameraDelay = 2;   // after the platform goes
  static constexpr float kSpeechDelay = 1;         // after the second camera
  static constexpr float kClosingDelay = 1;        // after the boss's death
  // Positions in the final level's layout (depth 0).
  static constexpr float kBossX = 50.6f, kBossY = -9.18f;
  static constexpr float kCheckpointX = 64, kCheckpointY = -10;

  // Set in content.
  bool isGoodEnding = false;
  platform::SpriteRef adamSpr, goodSmiley, badSmiley;
  platform::Handle<platform::SceneObject> topBar;
  platform::Handle<NPCController> npc;
  platform::Handle<platform::SceneObject> platform;
  platform::Handle<platform::SceneObject> secondCamera;
  platform::Handle<SmileyMan> smileyman;
  platform::Handle<platform::SceneObject> checkpoint;
  platform::Handle<platform::SceneObject> goodSmileyGo;

  // Found on the first frame: the scene object tagged "Player".
  platform::Handle<PlayerController> player;

  // Bound to the editor event that starts the introduction; the introduction runs once.
  void Trigger();

  void OnFirstFrame() override;
  void OnDestroy() override;

 private:
  // Wraps a step of the sequence so that it does nothing once this script is gone.
  std::function<void()> Step(void (EndingManager::*step)());

  void Shake();
  void RemovePlatform();
  void SmileyManDialogues();
  void ActivateBoss();
  void Smileyman_OnDead();
  void GoodClosingDialogue();
  void EvilClosingDialogue();
  void NowGoodSmiley();
  void FadeToEndingOutro();

  bool isTriggered_ = false;
};

}  // namespace game

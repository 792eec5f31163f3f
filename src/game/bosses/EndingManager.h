#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Math.h"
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
  static constexpr float kAdamDeathDelay = 1.8f;  // after the platform goes
  static constexpr float kSecondCameraDelay = 2;  // after the platform goes
  static constexpr float kSpeechDelay = 1;        // after the second camera
  static constexpr float kClosingDelay = 1;       // after the boss's death
  // How long the second camera takes to settle where the arena's lines are spoken, and back for the
  // fight; shorter than the speech and closing delays, so each first line opens on the settled view.
  static constexpr float kTalkCameraEase = 0.8f;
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
  // The good variant's five closing lines, in order; a scene may give the ending its own words. The
  // portraits and the steps between the lines stay as they are.
  std::vector<std::string> goodDeathKeys = DefaultGoodDeathKeys();
  // Optional: a group of companions, one child a seat, of which the first few show
  // (the pets the hero found) from the first frame. Under the fade to the good form the group
  // comes to sit around the hero, each shown child on the ground below it, the group kept within
  // companionsRange (world x, both ends) so that none ends inside a wall.
  platform::Handle<platform::SceneObject> companions;
  platform::Vec2 companionsRange{-1e6f, 1e6f};
  // Where the second camera eases while the arena's lines are spoken (from its activation to the
  // fight, and from the boss's death to the end), so that the speakers stand above the dialogue box
  // rather than behind it; the fight is seen from the camera's own place.
  platform::Vec2 talkCameraShift{0, 0};

  // Found on the first frame: the scene object tagged "Player".
  platform::Handle<PlayerController> player;

  // Bound to the editor event that starts the introduction; the introduction runs once.
  void Trigger();

  static std::vector<std::string> DefaultGoodDeathKeys();

  void OnFirstFrame() override;
  void OnFrameTick() override;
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
  void ShowFoundCompanions();
  // Starts easing the second camera towards its talking place (true) or its own place (false).
  void ShowMeter(bool on);
  void EaseTalkCamera(bool talking);
  void GatherCompanions();

  bool isTriggered_ = false;
  platform::Vec3 cameraHome_;             // the second camera's own place, taken when it comes on
  platform::Vec2 cameraFrom_, cameraTo_;  // offsets from home of the ease under way
  float cameraEase_ = 1;                  // 0..1 through that ease; 1 when settled
};

}  // namespace game

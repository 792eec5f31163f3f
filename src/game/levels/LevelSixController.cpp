/*
 * Plays the sixth level's story as a chain in which each step starts the next through a dialogue's
 * last line, a timer or a fade. Trigger picks the side from the stored sum. The good side goes
 * from the opening lines through SecondTrigger to ActivateGoodPlatforms; the evil side goes from
 * its own opening through TriggerEvil_Second, TriggerEvil_SecondDialogue, TriggerEvil_Third,
 * ChangeTheHero and TriggerEvil_Fourth. Both end in ShowWorld. Later and WhileCovered carry the
 * waiting, with After and FadeAfter built on them, and go through a handle so that a step is
 * dropped if the controller has gone.
 */
#include "game/levels/LevelSixController.h"

#include <vector>

#include "game/core/FuncTimer.h"
#include "game/core/GameAssets.h"
#include "game/core/GameManager.h"
#include "game/core/LevelContext.h"
#include "game/core/Progress.h"
#include "game/core/UIManager.h"
#include "game/dialogue/Dialogue.h"
#include "game/dialogue/DialogueManager.h"
#include "game/player/PlayerController.h"
#include "platform/core/Log.h"
#include "platform/physics/Body.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Scene.h"
#include "platform/serialization/ComponentRegistry.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"

namespace game {

using platform::Log;
using platform::SpriteRef;

REGISTER_COMPONENT(LevelSixController, "LevelSixController") {
  type.Field("player", &LevelSixController::player)
      .Field("badPlayer", &LevelSixController::badPlayer)
      .Field("newWorld", &LevelSixController::newWorld)
      .Field("newBadWorld", &LevelSixController::newBadWorld)
      .Field("leftEyeBall", &LevelSixController::leftEyeBall)
      .Field("rightEyeBall", &LevelSixController::rightEyeBall)
      .Field("cameraGO", &LevelSixController::cameraGO)
      .Field("leftArm", &LevelSixController::leftArm)
      .Field("rightArm", &LevelSixController::rightArm)
      .Field("leftLeg", &LevelSixController::leftLeg)
      .Field("rightLeg", &LevelSixController::rightLeg)
      .Field("body", &LevelSixController::body)
      .Field("head", &LevelSixController::head)
      .Field("leftArmSpr", &LevelSixController::leftArmSpr)
      .Field("rightArmSpr", &LevelSixController::rightArmSpr)
      .Field("leftLegSpr", &LevelSixController::leftLegSpr)
      .Field("rightLegSpr", &LevelSixController::rightLegSpr)
      .Field("bodySpr", &LevelSixController::bodySpr)
      .Field("headSpr", &LevelSixController::headSpr)
      .Field("goodEvilBar", &LevelSixController::goodEvilBar)
      .Field("goodEvilCharacterImage", &LevelSixController::goodEvilCharacterImage)
      .Field("badCharacterHeadForTheBar", &LevelSixController::badCharacterHeadForTheBar)
      .Operation("Trigger", &LevelSixController::Trigger)
      .Operation("ActivateNewBar", &LevelSixController::ActivateNewBar);
}

void LevelSixController::Trigger() {
  if (triggered_) {
    Log::Warning("LevelSixController.Trigger called again; the scene already runs");
    return;
  }
  triggered_ = true;
  // An empty player field is filled from the scene's PlayerController; if there is none either,
  // the chain still runs and the steps that move the hero skip that part.
  if (!player)
    if (PlayerController* pc = FindPlayer()) player = pc->object().handle();
  const int sum = engine().Get<Progress>().GetSum();
  Log::Message("{}", sum);
  // With the limit at 3, a sum of 2 takes the evil side and 3 takes the good one; the logged words
  // mean bad ending and good ending.
  if (sum < kGoodVerdictsForGoodSide) {
    Log::Message("Kötü son");
    StartEvilSide();
  } else {
    Log::Message("Güzel son");
    StartGoodSide();
  }
}

void LevelSixController::ActivateNewBar() {
  if (!goodEvilBar) return;
  if (auto* group = goodEvilBar->GetComponent<platform::WidgetGroup>())
    group->opacity = 1;
  else
    Log::Warning("The new good/evil meter \"{}\" has no WidgetGroup to show", goodEvilBar->name());
  // StartEvilSide sets isBad, so unless the scene's data has set it already, a call before Trigger
  // leaves the portrait alone. A missing WidgetGroup does not stop the swap.
  if (isBad && goodEvilCharacterImage && badCharacterHeadForTheBar)
    goodEvilCharacterImage->sprite = badCharacterHeadForTheBar;
}

// The good side.

void LevelSixController::StartGoodSide() {
  OpeningLines("lvl_06_good_01", "lvl_06_good_02", &LevelSixController::SecondTrigger);
}

void LevelSixController::SecondTrigger() {
  // Held from here through the 3 second wait and all seven lines; the callback on the last line is
  // what leads to the release in ActivateGoodPlatforms.
  HoldPlayer(true);
  Later(kGoodSecondDialogueDelay, [](LevelSixController& me) {
    auto self = me.handle<LevelSixController>();
    std::vector<Dialogue> lines;
    for (const char* key : {"lvl_06_good_03", "lvl_06_good_04", "lvl_06_good_05", "lvl_06_good_06",
                            "lvl_06_good_07", "lvl_06_good_08"})
      lines.push_back(Dialogue::D(GameAssets::GoodHead(me), key));
    lines.push_back(Dialogue::D(GameAssets::GoodHead(me), "lvl_06_good_09", [self] {
      if (self) self->ActivateGoodPlatforms();
    }));
    DialogueManager::Create(me.engine(), std::move(lines));
  });
}

void LevelSixController::ActivateGoodPlatforms() {
  HoldPlayer(false);
  WhileCovered([](LevelSixController& me) { me.ShowWorld(me.newWorld); });
}

// The evil side.

void LevelSixController::StartEvilSide() {
  isBad = true;
  OpeningLines("lvl_06_evil_01", "lvl_06_evil_02", &LevelSixController::TriggerEvil_Second);
}

void LevelSixController::TriggerEvil_Second() {
  // TriggerEvil_Second itself comes 3 seconds after the opening's last line, so the fade that
  // brings in the double starts about 6 seconds after it.
  FadeAfter(kEvilDoubleFadeDelay, [](LevelSixController& me) {
    SetActive(me.badPlayer, true);
    me.After(kEvilSecondDialogueDelay, &LevelSixController::TriggerEvil_SecondDialogue);
  });
}

void LevelSixController::TriggerEvil_SecondDialogue() {
  // The release comes in TriggerEvil_Fourth, so the hero stays held through two dialogues, the
  // change and the waits between them.
  HoldPlayer(true);
  auto self = handle<LevelSixController>();
  const SpriteRef good = GameAssets::GoodHead(*this), bad = GameAssets::BadHead(*this);
  DialogueManager::Create(engine(), {Dialogue::D(good, "lvl_06_evil_03"), Dialogue::D(bad, "lvl_06_evil_04"),
                                     Dialogue::D(good, "lvl_06_evil_05"), Dialogue::D(bad, "lvl_06_evil_06"),
                                     Dialogue::D(bad, "lvl_06_evil_07"), Dialogue::D(bad, "lvl_06_evil_08"),
                                     Dialogue::D(good, "lvl_06_evil_09", [self] {
                                       if (self) self->TriggerEvil_Third();
                                     })});
}

void LevelSixController::TriggerEvil_Third() {
  if (player) {
    if (GameAssets* assets = Level(*this).assets())
      assets->Spawn(assets->redBloodParticle, player->position());
    // Remembered before the move, which overwrites it: a hero at (40, 5) goes to (137, 20) with
    // its depth kept, and ChangeTheHero returns it to (40, 5) at depth 0.
    rememberedPosition_ = player->position().xy();
    MovePlayer(platform::Vec3(kOffstagePoint, player->position().z));
  } else {
    Log::Warning("LevelSixController has no player to change");
  }
  FadeAfter(kEvilChangeFadeDelay, [](LevelSixController& me) { me.ChangeTheHero(); });
}

// Under the fade: the hero takes the double's looks and place, then the double speaks.
void LevelSixController::ChangeTheHero() {
  SetActive(leftEyeBall, false);
  SetActive(rightEyeBall, false);
  // Each body part is paired with its replacement; a new part needs its entry here as well as its
  // two fields. Parts with an empty handle are skipped.
  const std::pair<platform::Handle<platform::Sprite>*, SpriteRef*> parts[] = {
      {&head, &headSpr},         {&body, &bodySpr},       {&leftArm, &leftArmSpr},
      {&rightArm, &rightArmSpr}, {&leftLeg, &leftLegSpr}, {&rightLeg, &rightLegSpr}};
  for (const auto& [part, picture] : parts)
    if (*part) (*part)->sprite = *picture;
  if (player) MovePlayer(platform::Vec3(rememberedPosition_, 0));
  SetActive(badPlayer, false);
  Later(kEvilThirdDialogueDelay, [](LevelSixController& me) {
    auto self = me.handle<LevelSixController>();
    const SpriteRef bad = GameAssets::BadHead(me);
    DialogueManager::Create(me.engine(),
                            {Dialogue::D(bad, "lvl_06_evil_10"), Dialogue::D(bad, "lvl_06_evil_11"),
                             Dialogue::D(bad, "lvl_06_evil_12", [self] {
                               if (self) self->TriggerEvil_Fourth();
                             })});
  });
}

void LevelSixController::TriggerEvil_Fourth() {
  Later(kEvilLastFadeDelay, [](LevelSixController& me) {
    // Released here, 1.5 seconds after the last line and before the fade; the meter turns evil in
    // the same covered step that shows the world.
    me.HoldPlayer(false);
    me.WhileCovered([](LevelSixController& covered) {
      covered.ShowWorld(covered.newBadWorld);
      if (GameManager* meter = Level(covered).meter()) meter->BecomeTheEvil();
    });
  });
}

// Helpers.

PlayerController* LevelSixController::FindPlayer() const {
  return scene().FindComponent<PlayerController>(true);
}

void LevelSixController::HoldPlayer(bool held) const {
  // The flag is set on the PlayerController found now, so this works with an empty player field.
  // Holds are not counted: one release ends any number of them.
  if (PlayerController* pc = FindPlayer())
    pc->stopMoving = held;
  else
    Log::Warning("LevelSixController found no player to {}", held ? "hold" : "release");
}

// A moved hero keeps no speed: it waits where it is put instead of falling on from it.
void LevelSixController::MovePlayer(platform::Vec3 to) const {
  // Callers must check player first, as both do; it is dereferenced here without a test.
  player->SetPosition(to);
  if (auto* rb = player->GetComponent<platform::Body>()) rb->SetVelocity({0, 0});
}

// Without a fade the step runs at once, so the chain never stalls with the hero held.
void LevelSixController::FadeInOut(std::function<void()> whileCovered) {
  UIManager* ui = Level(*this).hud();
  if (ui && ui->fade) {
    ui->FadeInOut(std::move(whileCovered));
    return;
  }
  Log::Warning("No fade in the scene: the sixth level's step runs without it");
  whileCovered();
}

void LevelSixController::Later(float delay, std::function<void(LevelSixController&)> step) {
  auto self = handle<LevelSixController>();
  FuncTimer::Create(
      scene(),
      [self, step = std::move(step)] {
        // The controller may have been destroyed during the delay; its handle then tests false and
        // the step is dropped, which ends the chain.
        if (self) step(*self);
      },
      delay);
}

void LevelSixController::After(float delay, void (LevelSixController::*step)()) {
  Later(delay, [step](LevelSixController& me) { (me.*step)(); });
}

void LevelSixController::WhileCovered(std::function<void(LevelSixController&)> step) {
  auto self = handle<LevelSixController>();
  FadeInOut([self, step = std::move(step)] {
    if (self) step(*self);
  });
}

void LevelSixController::FadeAfter(float delay, std::function<void(LevelSixController&)> whileCovered) {
  // The step is copied into WhileCovered, not moved, because a plain lambda's captures are const.
  // The controller is checked twice: when the delay ends and again when the screen is covered.
  Later(delay,
        [whileCovered = std::move(whileCovered)](LevelSixController& me) { me.WhileCovered(whileCovered); });
}

// Each side opens on two of the hero's lines; the next step follows a while after the second.
void LevelSixController::OpeningLines(const char* first, const char* second,
                                      void (LevelSixController::*next)()) {
  // The keys are kept as bare pointers for 5 seconds, so callers must pass strings that live that
  // long, such as literals. The next step comes 3 seconds after the second line.
  Later(kFirstDialogueDelay, [first, second, next](LevelSixController& me) {
    auto self = me.handle<LevelSixController>();
    DialogueManager::Create(me.engine(), {Dialogue::D(GameAssets::GoodHead(me), first),
                                          Dialogue::D(GameAssets::GoodHead(me), second, [self, next] {
                                            if (self) self->After(kSecondStepDelay, next);
                                          })});
  });
}

// The scene's own camera gives way to the new world's.
void LevelSixController::ShowWorld(const platform::Handle<platform::SceneObject>& world) {
  // Called by both sides inside WhileCovered, so the camera change happens under the fade when
  // there is one.
  if (cameraGO) scene().Destroy(*cameraGO);
  SetActive(world, true);
}

}  // namespace game

#include "game/bosses/EndingManager.h"

#include <algorithm>

#include "game/bosses/SmileyMan.h"
#include "game/core/FuncTimer.h"
#include "game/core/GameAssets.h"
#include "game/core/LevelContext.h"
#include "game/core/Progress.h"
#include "game/core/UIManager.h"
#include "game/dialogue/DialogueManager.h"
#include "game/dialogue/NPCController.h"
#include "game/player/PlayerController.h"
#include "platform/animation/AnimationController.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraShake.h"
#include "platform/scene/Scene.h"
#include "platform/serialization/ComponentRegistry.h"

namespace game {

using platform::SceneObject;
using platform::SpriteRef;
using platform::Vec3;

REGISTER_COMPONENT(EndingManager, "EndingManager") {
  type.Field("isGoodEnding", &EndingManager::isGoodEnding)
      .Field("adamSpr", &EndingManager::adamSpr)
      .Field("goodSmiley", &EndingManager::goodSmiley)
      .Field("badSmiley", &EndingManager::badSmiley)
      .Field("topBar", &EndingManager::topBar)
      .Field("npc", &EndingManager::npc)
      .Field("platform", &EndingManager::platform)
      .Field("secondCamera", &EndingManager::secondCamera)
      .Field("smileyman", &EndingManager::smileyman)
      .Field("checkpoint", &EndingManager::checkpoint)
      .Field("goodSmileyGo", &EndingManager::goodSmileyGo)
      .Field("goodDeathKeys", &EndingManager::goodDeathKeys)
      .Field("companions", &EndingManager::companions)
      .Field("companionsRange", &EndingManager::companionsRange)
      .Field("talkCameraShift", &EndingManager::talkCameraShift)
      .Operation("Trigger", &EndingManager::Trigger);
}

namespace {
constexpr size_t kClosingLines = 5;
// Companions look for the ground from just above the hero's feet (inside his own collider, which a ray
// leaving it does not hit), as far down as a fall in the arena.
constexpr float kGroundRayLift = 0.3f, kGroundRayLength = 8;
constexpr int kGroundRayMask = -5;  // every layer but layer 2
}  // namespace

std::vector<std::string> EndingManager::DefaultGoodDeathKeys() {
  return {"npc_smiley_01_good_death", "npc_smiley_02_good_death", "npc_smiley_03_good_death",
          "npc_smiley_04_good_death", "npc_smiley_05_good_death"};
}

std::function<void()> EndingManager::Step(void (EndingManager::*step)()) {
  // Captures a handle instead of this; the member pointer is called through it only if the script
  // still exists.
  return [self = handle<EndingManager>(), step] {
    if (self) (self.get()->*step)();
  };
}

void EndingManager::OnFirstFrame() {
  if (smileyman) smileyman->OnDead.Subscribe(this, &EndingManager::Smileyman_OnDead);
  if (SceneObject* p = scene().FindWithTag("Player"))
    if (auto* pc = p->GetComponent<PlayerController>()) player = pc->handle<PlayerController>();
  ShowFoundCompanions();
}

void EndingManager::ShowFoundCompanions() {
  if (!companions) return;
  // The scene seats a fixed number; more pets found than that fill every seat.
  const auto& seats = companions->children();
  const size_t shown = static_cast<size_t>(
      std::clamp<int>(engine().Get<Progress>().PetCount, 0, static_cast<int>(seats.size())));
  for (size_t i = 0; i < seats.size(); ++i) seats[i]->SetActive(i < shown);
}

void EndingManager::OnDestroy() {
  if (smileyman) smileyman->OnDead.Unsubscribe(this, &EndingManager::Smileyman_OnDead);
}

void EndingManager::Trigger() {
  // Walking into the start area again must not replay Adam's death or move the arena back.
  if (isTriggered_) return;
  isTriggered_ = true;
  if (player) player->stopMoving = true;
  DialogueManager::Create(
      engine(),
      {Dialogue::D(adamSpr, "npc_adam_01"), Dialogue::D(adamSpr, "npc_adam_02"),
       Dialogue::D(adamSpr, "npc_adam_03"), Dialogue::D(adamSpr, "npc_adam_04", Step(&EndingManager::Shake)),
       Dialogue::D(adamSpr, "npc_adam_05", Step(&EndingManager::RemovePlatform))});
}

void EndingManager::Shake() {
  engine().Get<platform::CameraShake>().ShakeOnce(kShakeMagnitude, kShakeRoughness, kShakeFade, kShakeFade);
}

void EndingManager::RemovePlatform() {
  if (smileyman) smileyman->object().SetPosition(Vec3(kBossX, kBossY, 0));
  if (platform) scene().Destroy(*platform);
  if (checkpoint) checkpoint->SetPosition(Vec3(kCheckpointX, kCheckpointY, 0));
  FuncTimer::Create(
      scene(),
      [adam = npc] {
        if (adam) adam->OnReallyDead();
      },
      kAdamDeathDelay);
  FuncTimer::Create(
      scene(),
      [self = handle<EndingManager>()] {
        if (!self) return;
        if (self->secondCamera) {
          self->secondCamera->SetActive(true);
          self->cameraHome_ = self->secondCamera->position();
        }
        self->EaseTalkCamera(true);
        self->SmileyManDialogues();
      },
      kSecondCameraDelay);
}

void EndingManager::SmileyManDialogues() {
  FuncTimer::Create(
      scene(),
      [self = handle<EndingManager>()] {
        if (!self) return;
        EndingManager& m = *self;
        const SpriteRef bad = m.badSmiley;
        const SpriteRef hero = m.isGoodEnding ? GameAssets::GoodHead(m) : GameAssets::BadHead(m);
        const char* v = m.isGoodEnding ? "good" : "bad";
        auto key = [v](int n) { return "npc_smiley_0" + std::to_string(n) + "_" + v; };
        DialogueManager::Create(m.engine(), {Dialogue::D(bad, key(1)), Dialogue::D(bad, key(2)),
                                             Dialogue::D(hero, key(3)), Dialogue::D(hero, key(4)),
                                             Dialogue::D(bad, key(5), m.Step(&EndingManager::ActivateBoss))});
      },
      kSpeechDelay);
}

void EndingManager::ActivateBoss() {
  EaseTalkCamera(false);
  if (player) player->stopMoving = false;
  if (topBar) topBar->SetActive(false);
  if (smileyman) smileyman->isStopped = false;
}

void EndingManager::Smileyman_OnDead() {
  EaseTalkCamera(true);
  if (isGoodEnding) {
    FuncTimer::Create(scene(), Step(&EndingManager::GoodClosingDialogue), kClosingDelay);
    if (smileyman) {
      smileyman->isStopped = true;
      if (auto* a = smileyman->object().GetComponent<platform::AnimationController>()) a->FireTrigger("Pure");
    }
  } else {
    if (GameAssets* assets = Level(*this).assets())
      assets->Spawn(assets->redBloodParticle, object().position());
    if (smileyman) scene().Destroy(smileyman->object());
    FuncTimer::Create(scene(), Step(&EndingManager::EvilClosingDialogue), kClosingDelay);
  }
}

void EndingManager::GoodClosingDialogue() {
  const SpriteRef hero = GameAssets::GoodHead(*this);
  auto fadeToGoodForm = [self = handle<EndingManager>()] {
    if (!self) return;
    if (UIManager* hud = Level(*self).hud()) hud->FadeInOut(self->Step(&EndingManager::NowGoodSmiley));
  };
  std::vector<std::string> keys = goodDeathKeys;
  if (keys.size() != kClosingLines) {
    // The fade and the outro hang on lines 3 and 5; a wrong count would lose one or the other.
    platform::Log::Warning(
        "EndingManager: goodDeathKeys needs {} keys, has {}; the usual closing lines are shown",
        kClosingLines, keys.size());
    keys = DefaultGoodDeathKeys();
  }
  DialogueManager::Create(engine(),
                          {Dialogue::D(hero, keys[0]), Dialogue::D(hero, keys[1]),
                           Dialogue::D(hero, keys[2], fadeToGoodForm), Dialogue::D(goodSmiley, keys[3]),
                           Dialogue::D(goodSmiley, keys[4], Step(&EndingManager::FadeToEndingOutro))});
}

void EndingManager::EvilClosingDialogue() {
  const SpriteRef hero = GameAssets::BadHead(*this);
  DialogueManager::Create(
      engine(), {Dialogue::D(hero, "npc_smiley_01_bad_death"), Dialogue::D(hero, "npc_smiley_02_bad_death"),
                 Dialogue::D(hero, "npc_smiley_03_bad_death"), Dialogue::D(hero, "npc_smiley_04_bad_death"),
                 Dialogue::D(hero, "npc_smiley_05_bad_death", Step(&EndingManager::FadeToEndingOutro))});
}

void EndingManager::NowGoodSmiley() {
  if (smileyman) scene().Destroy(smileyman->object());
  if (!goodSmileyGo) return;
  // The good form waits in the scene switched off; its copy is the one that shows.
  if (SceneObject* good = scene().Clone(*goodSmileyGo, goodSmileyGo->position(), 0)) good->SetActive(true);
  GatherCompanions();
}

void EndingManager::EaseTalkCamera(bool talking) {
  if (!secondCamera) return;
  // From wherever an ease cut short left it, so that a turn never jumps.
  cameraFrom_ = (secondCamera->position() - cameraHome_).xy();
  cameraTo_ = talking ? talkCameraShift : platform::Vec2(0, 0);
  cameraEase_ = 0;
  // The talking view is lower, which puts the giant's head where the meter is at the top left; the
  // lines do not need the meter, and it comes back once the view is home again.
  if (talking) ShowMeter(false);
}

void EndingManager::ShowMeter(bool on) {
  UIManager* hud = Level(*this).hud();
  if (hud && hud->goodEvilCounterArea) hud->goodEvilCounterArea->SetActive(on);
}

void EndingManager::OnFrameTick() {
  if (cameraEase_ >= 1) return;
  if (!secondCamera) {
    cameraEase_ = 1;
    return;
  }
  cameraEase_ = std::min(1.0f, cameraEase_ + time().deltaTime / kTalkCameraEase);
  const float s = cameraEase_ * cameraEase_ * (3 - 2 * cameraEase_);  // smoothstep: no jolt at either end
  secondCamera->SetPosition(cameraHome_ + Vec3(cameraFrom_ + (cameraTo_ - cameraFrom_) * s, 0));
  if (cameraEase_ >= 1 && cameraTo_.x == 0 && cameraTo_.y == 0) ShowMeter(true);
}

void EndingManager::GatherCompanions() {
  if (!companions || !player) return;
  SceneObject& group = *companions;
  const platform::Vec3 hero = player->object().position();
  float left = 0, right = 0;
  for (const auto& c : group.children()) {
    if (!c->activeSelf()) continue;
    left = std::min(left, c->localPosition().x);
    right = std::max(right, c->localPosition().x);
  }
  // A range narrower than the group centres it there rather than pushing a pet into a wall.
  const float lo = companionsRange.x - left, hi = companionsRange.y - right;
  const float x =
      lo <= hi ? std::clamp(hero.x, lo, hi) : (companionsRange.x + companionsRange.y - left - right) / 2;
  group.SetPosition(Vec3(x, hero.y, group.position().z));
  auto& world = engine().Get<platform::PhysicsWorld>();
  for (const auto& c : group.children()) {
    if (!c->activeSelf()) continue;
    const platform::Vec2 from(c->position().x, hero.y + kGroundRayLift);
    // Where the hero stands mid-jump or on a ledge, each sits on the ground below it instead.
    if (auto hit = world.RayCast(from, platform::Vec2(0, -1), kGroundRayLength, kGroundRayMask))
      c->SetPosition(platform::Vec2(c->position().x, hit.point.y));
  }
  group.SetActive(true);
}

void EndingManager::FadeToEndingOutro() {
  const char* outro = isGoodEnding ? "Good Outro" : "Bad Outro";
  if (!Level(*this).hud()) {
    engine().LoadScene(outro);
    return;
  }
  Level(*this).hud()->FadeIn([&engine = engine(), outro] { engine.LoadScene(outro); });
}

}  // namespace game

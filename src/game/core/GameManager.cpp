#include "game/core/GameManager.h"

#include <array>

#include "game/audio/AudioManager.h"
#include "game/core/FuncTimer.h"
#include "game/core/GameAssets.h"
#include "game/core/Progress.h"
#include "game/core/UIManager.h"
#include "game/dialogue/Dialogue.h"
#include "game/dialogue/DialogueManager.h"
#include "platform/scene/Scene.h"
#include "platform/serialization/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/animation/AnimationController.h"
#include "platform/render/Camera.h"
#include "platform/render/PostProcessingLayer.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"

namespace game {

using platform::Handle;
using platform::Image;
using platform::Log;

GameManager* GameManager::main = nullptr;

REGISTER_COMPONENT(GameManager, "GameManager") {
  type.Field("Heart", &GameManager::Heart)
      .Field("Apple", &GameManager::Apple)
      .Field("isDarkLevel", &GameManager::isDarkLevel)
      .Field("GoodPercentage", &GameManager::GoodPercentage)
      .Field("BadPercentage", &GameManager::BadPercentage)
      .Field("appleCountText", &GameManager::appleCountText)
      .Field("heartCountText", &GameManager::heartCountText)
      .Field("sun", &GameManager::sun)
      .Field("goodAnimator", &GameManager::goodAnimator)
      .Field("badAnimator", &GameManager::badAnimator)
      .Operation("IncreaseGood", &GameManager::IncreaseGood)
      .Operation("IncreaseBad", &GameManager::IncreaseBad)
      .Operation("BecomeTheEvil", &GameManager::BecomeTheEvil)
      .Operation("AppleCollected", &GameManager::AppleCollected)
      .Operation("GainedHeart", &GameManager::GainedHeart)
      .Operation("DecreaseHeart", &GameManager::DecreaseHeart)
      .Operation("SetHealth", &GameManager::SetHealth)
      .Operation("SaveHeart", &GameManager::SaveHeart)
      .Operation("PetCollected", &GameManager::PetCollected)
      .Operation("ChangeTimeScale", &GameManager::ChangeTimeScale)
      .Operation("ActivationTrue", &GameManager::ActivationTrue)
      .Operation("ActivationFalse", &GameManager::ActivationFalse)
      .Operation("DestroyThis", &GameManager::DestroyThis)
      .Operation("LevelEndDialogue", &GameManager::LevelEndDialogue)
      .Operation("LevelEndDialogue02Good", &GameManager::LevelEndDialogue02Good)
      .Operation("LevelEndDialogue03Good", &GameManager::LevelEndDialogue03Good)
      .Operation("LevelEndDialogue04Good", &GameManager::LevelEndDialogue04Good)
      .Operation("LevelEndDialogue05Good", &GameManager::LevelEndDialogue05Good)
      .Operation("LevelEndDialogue06Good", &GameManager::LevelEndDialogue06Good)
      .Operation("NextSceneWithFade", &GameManager::NextSceneWithFade)
      .Operation("LoadScene", &GameManager::LoadScene);
}

void GameManager::OnCreate() {
  if (main && main != this) Log::Error("A second GameManager was created in one scene");
  main = this;
}

void GameManager::OnDestroy() {
  if (main == this) main = nullptr;
}

void GameManager::OnFirstFrame() {
  FindGauges(true);
  StartMusic();
  ApplyGraphics();
  Heart = engine().Get<Progress>().GetHeart();
  Apple = engine().Get<Progress>().GetApple();
  ShowCounters();
  if (UIManager::main) UIManager::main->LevelStartFade();
}

// The gauges may appear later in the level (a lookup by name sees active objects only); each missing
// one is looked for on its own, and one found late shows at once the score it missed (the tutorial
// shows its meter only after the first kills).
void GameManager::OnFrameTick() {
  if (!fillSun_ && LookUpGauge("Fill Sun", fillSun_)) fillSun_->SetFill(GoodPercentage / 100.0f);
  if (!fillMoon_ && LookUpGauge("Fill Moon", fillMoon_)) fillMoon_->SetFill(BadPercentage / 100.0f);
}

bool GameManager::LookUpGauge(const char* name, Handle<Image>& into) {
  if (into) return true;
  platform::SceneObject* o = scene().Find(name);
  Image* img = o ? o->GetComponent<Image>() : nullptr;
  if (img) into = img->handle<Image>();
  return img != nullptr;
}

// At the start the moon gauge is looked for only once the sun gauge was found.
void GameManager::FindGauges(bool logFailure) {
  bool found = LookUpGauge("Fill Sun", fillSun_) && LookUpGauge("Fill Moon", fillMoon_);
  if (!found && logFailure) Log::Message("Fill Sun ve Fill moon yok!");
}

void GameManager::StartMusic() {
  static constexpr std::array<const char*, 5> kMusic = {"music_a_1", "music_a_2", "music_a_3", "music_b_1",
                                                        "music_b_2"};
  const char* music = kMusic[static_cast<size_t>(random().Range(0, static_cast<int>(kMusic.size())))];
  AudioManager* audio = AudioManager::main;
  if (!audio) {
    Log::Warning("No AudioManager in the scene: the level plays without sound");
    return;
  }
  if (isDarkLevel) {
    audio->StopPlaying("nature");
    audio->Play("night");
    audio->PlayMusic(music, 0.5f);
  } else {
    audio->StopPlaying("night");
    audio->Play("nature");
    // The music source keeps the pitch of the last land; a dark one left it at half.
    audio->PlayMusic(music, 1.0f);
  }
}

void GameManager::ApplyGraphics() {
  const int graphics = engine().Get<Progress>().GetGraphics();
  Log::Message("graph = {}", graphics);
  // The main camera: the active one with the highest priority, as drawing picks it.
  platform::Camera* camera = platform::Camera::Main(scene());
  platform::PostProcessingLayer* layer = camera ? camera->object().GetComponent<platform::PostProcessingLayer>() : nullptr;
  if (!layer) {
    Log::Message("Post Layer is null");
    return;
  }
  layer->SetOn(graphics == 1);
}

void GameManager::ShowCounters() {
  if (appleCountText) appleCountText->SetText(std::to_string(Apple));
  if (heartCountText) heartCountText->SetText(std::to_string(Heart));
}

void GameManager::IncreaseGood(float amount) { Increase(&GameManager::GoodPercentage, fillSun_, goodAnimator, amount); }
void GameManager::IncreaseBad(float amount) { Increase(&GameManager::BadPercentage, fillMoon_, badAnimator, amount); }

// Each increase eases its gauge for two seconds, once per frame, towards the newest score.
void GameManager::Increase(float GameManager::*score, Handle<Image>& fill,
                           Handle<platform::AnimationController>& animator, float amount) {
  this->*score += amount;
  if (!fill) return;
  if (animator) animator->FireTrigger("Move");
  Handle<Image> gauge = fill;
  auto self = handle<GameManager>();
  FuncTimer::CreateTimedLoop(scene(),
      [self, gauge, score] {
        if (!self || !gauge) return;
        const float t = std::min(self->time().deltaTime, 1.0f);
        const float target = (*self).*score / 100.0f;
        gauge->SetFill(platform::Lerp(gauge->fillAmount, target, t));
      },
      kGaugeEaseInterval, kGaugeEaseTime);
}

void GameManager::BecomeTheEvil() {
  GoodPercentage = 0;
  BadPercentage = 2000;
  if (fillSun_) fillSun_->SetFill(1);
  if (fillMoon_) fillMoon_->SetFill(1);
  // The gauges' own colours are in their pictures, so the sun gauge takes the moon's picture too.
  if (fillSun_ && fillMoon_) {
    fillSun_->color = fillMoon_->color;
    fillSun_->sprite = fillMoon_->sprite;
  }
  if (sun && GameAssets::i && GameAssets::i->moonSpr) sun->sprite = GameAssets::i->moonSpr;
}

void GameManager::AppleCollected() {
  Apple += 1;
  ShowCounters();
  if (Apple >= kApplesPerHeart) {
    Apple = 0;
    ShowCounters();
    GainedHeart(1);
  }
}

void GameManager::GainedHeart(int amount) {
  Heart += amount;
  ShowCounters();
}

void GameManager::DecreaseHeart(int amount) {
  Heart -= amount;
  ShowCounters();
}

void GameManager::SetHealth(int amount) {
  Heart = amount;
  ShowCounters();
}

void GameManager::SaveHeart() {
  engine().Get<Progress>().SaveHeartAndApple(Heart, Apple);
  Log::Message("Saved");
  Log::Message("Apple is = {}", Apple);
  Log::Message("Heart is = {}", Heart);
}

void GameManager::PetCollected() {
  engine().Get<Progress>().PetCount += 1;
  Log::Message("{}", engine().Get<Progress>().PetCount);
}

void GameManager::ChangeTimeScale(int index) { time().timeScale = static_cast<float>(index); }

void GameManager::ActivationTrue(platform::SceneObject* game) {
  if (game) game->SetActive(true);
}
void GameManager::ActivationFalse(platform::SceneObject* game) {
  if (game) game->SetActive(false);
}
void GameManager::DestroyThis(platform::SceneObject* game) {
  if (game) scene().Destroy(*game);
}

// Closing dialogues. The verdict is read once, as the dialogue starts, and stored at that moment.
void GameManager::ClosingDialogue(int level, std::initializer_list<EndLine> good, std::initializer_list<EndLine> evil,
                                  std::function<void()> goodLast, std::function<void()> evilLast) {
  const bool isGood = IsGoodVerdict();
  const GameAssets* assets = GameAssets::i;
  if (!assets) Log::Warning("No GameAssets in the scene: the closing dialogue has no portraits");
  std::vector<Dialogue> lines;
  for (const EndLine& l : isGood ? good : evil) {
    platform::SpriteRef head;
    if (assets) head = l.goodHead ? assets->goodCharacterHead : assets->badCharacterHead;
    lines.push_back(Dialogue::D(head, l.key));
  }
  std::function<void()>& last = isGood ? goodLast : evilLast;
  if (last && !lines.empty()) lines.back().onContinue = std::move(last);
  DialogueManager::Create(std::move(lines));
  if (level >= 1 && level <= 5) engine().Get<Progress>().ChangeLevelValue(level, isGood ? 1 : 0);
}

void GameManager::LevelEndDialogue() {
  ClosingDialogue(1, {{"lvl_01_ending_good_01", true}, {"lvl_01_ending_good_02", true}},
                  {{"lvl_01_ending_evil_01", true}, {"lvl_01_ending_evil_02", false}});
}

void GameManager::LevelEndDialogue02Good() {
  ClosingDialogue(2, {{"lvl_02_good_ending_good_01", true}, {"lvl_02_good_ending_good_02", true}},
                  {{"lvl_02_good_ending_evil_01", true}, {"lvl_02_good_ending_evil_02", false}});
}

void GameManager::LevelEndDialogue03Good() {
  ClosingDialogue(3, {{"lvl_03_good_ending_good_01", true}}, {{"lvl_03_good_ending_evil_01", false}});
}

void GameManager::LevelEndDialogue04Good() {
  ClosingDialogue(4, {{"lvl_04_good_ending_good_01", true}}, {{"lvl_04_good_ending_evil_01", false}});
}

void GameManager::LevelEndDialogue05Good() {
  ClosingDialogue(5, {{"lvl_05_good_ending_good_01", true}, {"lvl_05_good_ending_good_02", true}},
                  {{"lvl_05_good_ending_evil_01", false}, {"lvl_05_good_ending_evil_02", false}});
}

void GameManager::LevelEndDialogue06Good() {
  auto self = handle<GameManager>();
  ClosingDialogue(
      0, {{"lvl_06_good_ending_good_01", true}, {"lvl_06_good_ending_good_02", true}},
      {{"lvl_06_good_ending_evil_01", false}, {"lvl_06_good_ending_evil_02", false}},
      [self] {
        if (self) self->GoToEnding(self->EndingByPets());
      },
      [self] {
        if (self) self->GoToEnding("Bad Ending");
      });
}

std::string GameManager::EndingByPets() const {
  return engine().Get<Progress>().PetCount < kPetsForAnimalLoverEnding ? "Good Ending" : "Animal Lover Ending";
}

std::string GameManager::DecideTheNextScene(int nextLevelCode) const {
  return "Level " + std::to_string(nextLevelCode) + (IsGoodVerdict() ? " Good" : " Evil");
}

// Timed scene changes: each step is a one-shot timer on this scene, so a load that happens earlier
// by another way drops the rest of the chain.
void GameManager::NextSceneWithFade(int nextLevelCode) {
  auto self = handle<GameManager>();
  FuncTimer::Create(scene(),
      [self, nextLevelCode] {
        if (!self) return;
        self->ShowLevelEndFade();
        self->LoadAfter(self->DecideTheNextScene(nextLevelCode), kNextSceneLoadDelay);
      },
      kNextSceneFadeDelay);
}

void GameManager::LoadScene(const std::string& name) {
  auto self = handle<GameManager>();
  FuncTimer::Create(scene(),
      [self, name] {
        if (!self) return;
        self->ShowLevelEndFade();
        self->LoadAfter(name, kLoadSceneLoadDelay);
      },
      kLoadSceneFadeDelay);
}

void GameManager::GoToEnding(const std::string& name) {
  auto self = handle<GameManager>();
  FuncTimer::Create(scene(),
      [self, name] {
        if (!self) return;
        self->ShowLevelEndFade();
        self->LoadAfter(name, kEndingLoadDelay);
      },
      kEndingFadeDelay);
}

void GameManager::LateLoad(const std::string& name) { LoadAfter(name, kLateLoadDelay); }

void GameManager::ShowLevelEndFade() {
  if (UIManager::main) UIManager::main->LevelEndFade();
  else Log::Warning("No UIManager in the scene: the level ends without its fade");
}

void GameManager::LoadAfter(const std::string& name, float delay) {
  auto self = handle<GameManager>();
  FuncTimer::Create(scene(),
      [self, name] {
        if (self) self->engine().LoadScene(name);
      },
      delay);
}

}  // namespace game

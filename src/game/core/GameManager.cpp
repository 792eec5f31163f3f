/*
 * Keeps the score of the level being played and turns it into what the player sees and where the
 * game goes next. The first frame takes hearts and apples from Progress and sets up sound and
 * graphics; afterwards, operations bound in content change the counts and the good and evil
 * scores. Those scores fill the gauges, and comparing them picks both the closing dialogue and the
 * day or night scene of a land. Scene changes run as chained one-shot timers whose callbacks check
 * a handle to this component before using it.
 */
#include "game/core/GameManager.h"

#include <array>

#include "game/audio/AudioManager.h"
#include "game/core/FuncTimer.h"
#include "game/core/GameAssets.h"
#include "game/core/Lands.h"
#include "game/core/LevelContext.h"
#include "game/core/Progress.h"
#include "game/core/UIManager.h"
#include "game/dialogue/Dialogue.h"
#include "game/dialogue/DialogueManager.h"
#include "platform/animation/AnimationController.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/PostProcessingLayer.h"
#include "platform/scene/Scene.h"
#include "platform/serialization/ComponentRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"

namespace game {

using platform::Handle;
using platform::Image;
using platform::Log;

// The quoted names are what content binds to, so a member can be renamed in C++ but its string has
// to stay as content spells it. A score given in content is the level's starting score.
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
      .Operation("CloseLand", &GameManager::CloseLand)
      .Operation("CloseThisLand", &GameManager::CloseThisLand)
      .Operation("LevelEndDialogue", &GameManager::LevelEndDialogue)
      .Operation("LevelEndDialogue02Good", &GameManager::LevelEndDialogue02Good)
      .Operation("LevelEndDialogue03Good", &GameManager::LevelEndDialogue03Good)
      .Operation("LevelEndDialogue04Good", &GameManager::LevelEndDialogue04Good)
      .Operation("LevelEndDialogue05Good", &GameManager::LevelEndDialogue05Good)
      .Operation("LevelEndDialogue06Good", &GameManager::LevelEndDialogue06Good)
      .Operation("NextSceneWithFade", &GameManager::NextSceneWithFade)
      .Operation("LoadScene", &GameManager::LoadScene);
}

// If another live GameManager already holds the slot, Join keeps that one and logs an error; this
// one then carries on without being the level's meter.
void GameManager::OnCreate() {
  Level(*this).Join(handle<GameManager>());
}

void GameManager::OnFirstFrame() {
  FindGauges(true);
  StartMusic();
  ApplyGraphics();
  // The stored counts replace the values the fields had until now, so they must be read before
  // ShowCounters writes the labels.
  Heart = engine().Get<Progress>().GetHeart();
  Apple = engine().Get<Progress>().GetApple();
  ShowCounters();
  if (UIManager* hud = Level(*this).hud()) hud->LevelStartFade();
}

// The gauges may appear later in the level (a lookup by name sees active objects only); each missing
// one is looked for on its own, and one found late shows at once the score it missed (the tutorial
// shows its meter only after the first kills).
void GameManager::OnFrameTick() {
  // The score is out of 100 and the fill out of 1, so a GoodPercentage of 30 gives 0.3. The handle
  // test comes first, which ends the search by name as soon as the gauge is found.
  if (!fillSun_ && LookUpGauge("Fill Sun", fillSun_)) fillSun_->SetFill(GoodPercentage / 100.0f);
  if (!fillMoon_ && LookUpGauge("Fill Moon", fillMoon_)) fillMoon_->SetFill(BadPercentage / 100.0f);
}

// Returns true with `into` set once an Image of that name exists. An object found without an Image
// counts as missing and leaves `into` empty, so the next frame tries again.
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
  // The track is drawn before the sound manager is asked for, so a silent scene uses up one random
  // draw as well. The range follows the size of the list.
  const char* music = kMusic[static_cast<size_t>(random().Range(0, static_cast<int>(kMusic.size())))];
  AudioManager* audio = Level(*this).audio();
  if (!audio) return;
  if (isDarkLevel) {
    // The sound manager outlives the scene, so the ambience of the previous land may still be
    // playing and has to be stopped by name before the other one starts.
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
  platform::PostProcessingLayer* layer =
      camera ? camera->object().GetComponent<platform::PostProcessingLayer>() : nullptr;
  if (!layer) {
    Log::Message("Post Layer is null");
    return;
  }
  // Writes the state both ways, so a layer that content left on is switched off for any setting
  // but 1.
  layer->SetOn(graphics == 1);
}

void GameManager::ShowCounters() {
  if (appleCountText) appleCountText->SetText(std::to_string(Apple));
  if (heartCountText) heartCountText->SetText(std::to_string(Heart));
}

// The score is passed as a pointer to member, not as a value, so that Increase can both add to it
// and read it again in later frames.
void GameManager::IncreaseGood(float amount) {
  Increase(&GameManager::GoodPercentage, fillSun_, goodAnimator, amount);
}
void GameManager::IncreaseBad(float amount) {
  Increase(&GameManager::BadPercentage, fillMoon_, badAnimator, amount);
}

// Each increase eases its gauge for two seconds, once per frame, towards the newest score.
void GameManager::Increase(float GameManager::*score, Handle<Image>& fill,
                           Handle<platform::AnimationController>& animator, float amount) {
  // The score counts even while its gauge is missing; OnFrameTick shows the total once the gauge
  // turns up. The animation and the easing are skipped in that case.
  this->*score += amount;
  if (!fill) return;
  if (animator) animator->FireTrigger("Move");
  // The callback runs after this call has returned, so it gets its own copies of the handles
  // instead of the reference parameters, and tests both each time because either object may be
  // gone by then.
  Handle<Image> gauge = fill;
  auto self = handle<GameManager>();
  FuncTimer::CreateTimedLoop(
      scene(),
      [self, gauge, score] {
        if (!self || !gauge) return;
        // The frame time serves as the share of the remaining gap to close, capped at 1 so that a
        // long frame can't overshoot. With a fill of 0.2, a target of 0.6 and a frame of 0.05 s,
        // the fill moves by 0.4 * 0.05 to 0.22.
        const float t = std::min(self->time().deltaTime, 1.0f);
        const float target = (*self).*score / 100.0f;
        gauge->SetFill(platform::Lerp(gauge->fillAmount, target, t));
      },
      kGaugeEaseInterval, kGaugeEaseTime);
}

// A score of 2000 against 0 keeps the verdict evil through later good deeds: after
// IncreaseGood(50) the test is 50 >= 2000, still false.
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
  if (sun && Level(*this).assets() && Level(*this).assets()->moonSpr)
    sun->sprite = Level(*this).assets()->moonSpr;
}

void GameManager::AppleCollected() {
  Apple += 1;
  ShowCounters();
  // The tenth apple becomes a heart. With 9 apples and 10 hearts, one more apple makes 10, which
  // resets Apple to 0 and raises Heart to 11. The reset leaves Apple within the 0 to 9 that
  // Progress::GetApple accepts.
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

// OnFirstFrame reads the stored counts, so hearts and apples carry over to another level only as
// they were when last saved.
void GameManager::SaveHeart() {
  engine().Get<Progress>().SaveHeartAndApple(Heart, Apple);
  Log::Message("Saved");
  Log::Message("Apple is = {}", Apple);
  Log::Message("Heart is = {}", Heart);
}

void GameManager::PetCollected() {
  // The pet count lives in Progress, not in this component, so it isn't tied to one scene;
  // CloseLand's last line compares it with the land's petsForEnding.
  engine().Get<Progress>().PetCount += 1;
  Log::Message("{}", engine().Get<Progress>().PetCount);
}

// The timers of this class run on scaled time, so a value of 0 also holds back a scene change that
// is already under way.
void GameManager::ChangeTimeScale(int index) {
  time().timeScale = static_cast<float>(index);
}

void GameManager::ActivationTrue(platform::SceneObject* game) {
  if (game) game->SetActive(true);
}
void GameManager::ActivationFalse(platform::SceneObject* game) {
  if (game) game->SetActive(false);
}
void GameManager::DestroyThis(platform::SceneObject* game) {
  if (game) scene().Destroy(*game);
}

// The end of a land, as content/lands.json tells it. The verdict is read once, as the dialogue starts,
// and stored at that moment in the land's verdict slot.
void GameManager::CloseLand(int number) {
  const Land* land = engine().Get<Lands>().Find(number);
  if (!land) {
    Log::Error("Land {} is not in {}: it has no closing dialogue", number, Lands::kFile);
    return;
  }
  // Equal scores count as good, so a level in which neither score moved (0 against 0) closes with
  // the good dialogue.
  const bool isGood = IsGoodVerdict();
  const GameAssets* assets = Level(*this).assets();
  std::vector<Dialogue> lines;
  // The portrait is chosen line by line from the table, so either dialogue can mix both heads.
  // Without assets the lines are still shown, with an unset portrait.
  for (const LandLine& l : isGood ? land->good : land->evil) {
    platform::SpriteRef head;
    if (assets) head = l.goodHead ? assets->goodCharacterHead : assets->badCharacterHead;
    lines.push_back(Dialogue::D(head, l.key));
  }
  if (!land->goodEnding.empty() && !lines.empty()) {
    // The ending is chosen as the last line is passed, by the pets found by then.
    auto self = handle<GameManager>();
    // The callback keeps copies of the scene names and the pet threshold, not the Land pointer, so
    // it doesn't depend on the table staying in place. An evil verdict gets an empty petsEnding,
    // which rules out the pets ending however many were found.
    lines.back().onContinue = [self, ending = isGood ? land->goodEnding : land->evilEnding,
                               petsEnding = isGood ? land->petsEnding : std::string(),
                               pets = land->petsForEnding] {
      if (!self) return;
      const bool withPets = !petsEnding.empty() && self->engine().Get<Progress>().PetCount >= pets;
      self->GoToEnding(withPets ? petsEnding : ending);
    };
  }
  // The list is moved away here, so the ending callback has to be attached to its last line before
  // this call.
  DialogueManager::Create(engine(), std::move(lines));
  if (land->verdictSlot) engine().Get<Progress>().ChangeLevelValue(land->verdictSlot, isGood ? 1 : 0);
}

// Finds the land by the active scene's name, so one binding serves the day and the night scene
// alike. Land numbers are unique in the table, so CloseLand finds the same entry again.
void GameManager::CloseThisLand() {
  const Land* land = engine().Get<Lands>().ForScene(engine().activeSceneName());
  if (!land) {
    Log::Error("Scene \"{}\" is no land of {}: it has no closing dialogue", engine().activeSceneName(),
               Lands::kFile);
    return;
  }
  CloseLand(land->number);
}

void GameManager::LevelEndDialogue() {
  CloseLand(1);
}
void GameManager::LevelEndDialogue02Good() {
  CloseLand(2);
}
void GameManager::LevelEndDialogue03Good() {
  CloseLand(3);
}
void GameManager::LevelEndDialogue04Good() {
  CloseLand(4);
}
void GameManager::LevelEndDialogue05Good() {
  CloseLand(5);
}
void GameManager::LevelEndDialogue06Good() {
  CloseLand(6);
}

std::string GameManager::DecideTheNextScene(int nextLevelCode) const {
  const Land* land = engine().Get<Lands>().Find(nextLevelCode);
  if (!land) {
    Log::Error("Land {} is not in {}: there is no scene to go on to", nextLevelCode, Lands::kFile);
    return "";
  }
  return land->SceneFor(IsGoodVerdict());
}

// Timed scene changes: each step is a one-shot timer on this scene, so a load that happens earlier
// by another way drops the rest of the chain.
void GameManager::NextSceneWithFade(int nextLevelCode) {
  auto self = handle<GameManager>();
  FuncTimer::Create(
      scene(),
      [self, nextLevelCode] {
        if (!self) return;
        // The scores are read here, five seconds after the call, and the name is then fixed: a
        // score that changes during the last 1.5 s no longer matters. An unknown land gives an
        // empty name, and the level goes on without fade or load.
        const std::string next = self->DecideTheNextScene(nextLevelCode);
        if (next.empty()) return;
        self->ShowLevelEndFade();
        self->LoadAfter(next, kNextSceneLoadDelay);
      },
      kNextSceneFadeDelay);
}

// The scene is named outright, so the verdict plays no part. The load comes two seconds after the
// call: one until the fade, one more until LoadAfter fires.
void GameManager::LoadScene(const std::string& name) {
  auto self = handle<GameManager>();
  FuncTimer::Create(
      scene(),
      [self, name] {
        if (!self) return;
        self->ShowLevelEndFade();
        self->LoadAfter(name, kLoadSceneLoadDelay);
      },
      kLoadSceneFadeDelay);
}

// Reached from the last line of a closing dialogue. The fade starts five seconds later and the
// ending loads one second after that, six in all.
void GameManager::GoToEnding(const std::string& name) {
  auto self = handle<GameManager>();
  FuncTimer::Create(
      scene(),
      [self, name] {
        if (!self) return;
        self->ShowLevelEndFade();
        self->LoadAfter(name, kEndingLoadDelay);
      },
      kEndingFadeDelay);
}

void GameManager::LateLoad(const std::string& name) {
  LoadAfter(name, kLateLoadDelay);
}

// Without a HUD the fade is skipped and the error logged, but the callers still go on to load the
// scene.
void GameManager::ShowLevelEndFade() {
  if (UIManager* hud = Level(*this).hud()) hud->LevelEndFade();
}

void GameManager::LoadAfter(const std::string& name, float delay) {
  auto self = handle<GameManager>();
  FuncTimer::Create(
      scene(),
      [self, name] {
        if (self) self->engine().LoadScene(name);
      },
      delay);
}

}  // namespace game

/*
 * Plays an ending from one clock: the first frame stores the ending's flags, prepares the pictures
 * and queues one-shot timers for the fade, the texts and the return to the menu. The frame tick
 * keeps its own count in elapsed_ and moves the credits with it. Both advance by the same scaled
 * delta time, so the roll stays in step with the timers that show the credits and the ending text.
 */
#include "game/bosses/Outro.h"

#include "game/core/Fade.h"
#include "game/core/FuncTimer.h"
#include "game/core/Progress.h"
#include "platform/animation/AnimationController.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/Preferences.h"
#include "platform/scene/SceneObject.h"
#include "platform/serialization/ComponentRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"

#include <algorithm>

namespace game {

REGISTER_COMPONENT(Outro, "Outro") {
  type.Field("isBadEnding", &Outro::isBadEnding)
      .Field("fade", &Outro::fade)
      .Field("outroText", &Outro::outroText)
      .Field("endingText", &Outro::endingText)
      .Field("animalLoverEndingText", &Outro::animalLoverEndingText)
      .Field("pets", &Outro::pets)
      .Field("journey", &Outro::journey)
      .Field("sunIcon", &Outro::sunIcon)
      .Field("moonIcon", &Outro::moonIcon)
      .Field("credits", &Outro::credits)
      .Field("creditsTravel", &Outro::creditsTravel);
}

namespace {
// Lands below this number have a stored verdict; the last takes its verdict from isBadEnding.
constexpr int kLands = 6;
}  // namespace

// Each land's stored verdict as a sun or a moon, the sixth the ending's own side, and how many of each.
void Outro::ShowJourney() {
  if (!journey) return;
  const platform::Preferences& store = engine().Get<platform::Preferences>();
  int suns = 0, moons = 0;
  for (int land = 1; land <= kLands; ++land) {
    // 1 good, 0 evil; a land with no verdict (a run begun at a later land) shows nothing.
    const int verdict =
        land < kLands ? store.GetInt(fmt::format("Level0{}", land), -1) : (isBadEnding ? 0 : 1);
    platform::SceneObject* badge = journey->FindChild(fmt::format("Land {}", land));
    // A land without a badge is left out of the counts too, since the tally comes later. Stored
    // verdicts 1, 0, none, 1, 1 and a good ending give 4 suns and 1 moon.
    if (!badge) continue;
    badge->SetActive(verdict == 0 || verdict == 1);
    if (verdict != 0 && verdict != 1) continue;
    (verdict == 1 ? suns : moons) += 1;
    if (auto* image = badge->GetComponent<platform::Image>())
      image->sprite = verdict == 1 ? sunIcon : moonIcon;
  }
  for (auto [name, count] : {std::pair{"Sun Count", suns}, std::pair{"Moon Count", moons}})
    if (platform::SceneObject* o = journey->FindChild(name))
      if (auto* label = o->GetComponent<platform::TextLabel>()) label->SetText(std::to_string(count));
}

void Outro::OnFrameTick() {
  // Counts while the credits are still hidden, because the share below is measured from the start
  // of the outro. At 10 s it is (10 - 3) / (17 - 3) = 0.5, which puts the credits 1200 of their
  // 2400 units up.
  elapsed_ += time().deltaTime;
  if (!credits || !credits->activeSelf()) return;
  if (creditsStart_ < 0) creditsStart_ = credits->localPosition().y;
  const float share =
      std::clamp((elapsed_ - kOutroTextTime) / (kEndingTextTime - kOutroTextTime), 0.0f, 1.0f);
  const platform::Vec3 p = credits->localPosition();
  credits->SetLocalPosition(platform::Vec3(p.x, creditsStart_ + creditsTravel * share, p.z));
}

void Outro::OnFirstFrame() {
  // The animal-lover ending ends in the good outro; only the scene it came from tells them apart.
  const auto& history = engine().sceneLoadHistory();
  // The last entry is taken as this outro and the one before it as the scene it followed. The size
  // check comes first because size() - 2 is unsigned and would wrap around on a shorter history.
  const bool animalLover = history.size() >= 2 && history[history.size() - 2] == kAnimalLoverScene;
  if (platform::Preferences* s = &engine().Get<platform::Preferences>()) {
    s->SetInt(isBadEnding ? "Bad" : "Good", 1);
    if (animalLover) s->SetInt("Animal", 1);
    // An ending is the one piece of progress a player must never lose.
    s->SaveInBackground();
  }

  // The trigger goes straight to the animator, not through Fade::FadeOut, so a callback stored in
  // the fade is left alone.
  platform::Handle<Fade> f = fade;
  FuncTimer::Create(
      scene(),
      [f] {
        if (!f) return;
        if (auto* animator = f->object().GetComponent<platform::AnimationController>())
          animator->FireTrigger("Out");
      },
      kFadeUpTime);
  if (pets) {
    pets->SetActive(animalLover);
    int shown = 0;
    const int found = engine().Get<Progress>().PetCount;
    // With 2 pets found, the children at index 0 and 1 are shown and the rest hidden.
    for (const auto& pet : pets->children()) pet->SetActive(shown++ < found);
  }
  ShowJourney();
  platform::Handle<platform::SceneObject> outro = outroText;
  platform::Handle<platform::SceneObject> roll = credits;
  platform::Handle<platform::SceneObject> ending =
      animalLover && animalLoverEndingText ? animalLoverEndingText : endingText;
  FuncTimer::Create(
      scene(),
      [outro, roll] {
        if (outro) outro->SetActive(true);
        if (roll) roll->SetActive(true);
      },
      kOutroTextTime);
  // kEndingTextTime also ends the credits' roll, so changing it changes their speed.
  FuncTimer::Create(
      scene(),
      [ending] {
        if (ending) ending->SetActive(true);
      },
      kEndingTextTime);
  platform::Engine* e = &engine();
  FuncTimer::Create(
      scene(), [e] { e->LoadScene("Main Menu"); }, kMenuTime);
}

}  // namespace game

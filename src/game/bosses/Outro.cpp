#include "game/bosses/Outro.h"

#include "game/core/Fade.h"
#include "game/core/FuncTimer.h"
#include "game/core/Progress.h"
#include "platform/animation/AnimationController.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/Preferences.h"
#include "platform/serialization/ComponentRegistry.h"

namespace game {

REGISTER_COMPONENT(Outro, "Outro") {
  type.Field("isBadEnding", &Outro::isBadEnding)
      .Field("fade", &Outro::fade)
      .Field("outroText", &Outro::outroText)
      .Field("endingText", &Outro::endingText)
      .Field("animalLoverEndingText", &Outro::animalLoverEndingText);
}

void Outro::OnFirstFrame() {
  // The animal-lover ending ends in the good outro; only the scene it came from tells them apart.
  const auto& history = engine().sceneLoadHistory();
  const bool animalLover = history.size() >= 2 && history[history.size() - 2] == kAnimalLoverScene;
  if (platform::Preferences* s = &engine().Get<platform::Preferences>()) {
    s->SetInt(isBadEnding ? "Bad" : "Good", 1);
    if (animalLover) s->SetInt("Animal", 1);
    // An ending is the one piece of progress a player must never lose.
    s->SaveInBackground();
  }

  platform::Handle<Fade> f = fade;
  FuncTimer::Create(scene(),
      [f] {
        if (!f) return;
        if (auto* animator = f->object().GetComponent<platform::AnimationController>()) animator->FireTrigger("Out");
      },
      kFadeUpTime);
  platform::Handle<platform::SceneObject> outro = outroText;
  platform::Handle<platform::SceneObject> ending = animalLover && animalLoverEndingText ? animalLoverEndingText : endingText;
  FuncTimer::Create(scene(),
      [outro] {
        if (outro) outro->SetActive(true);
      },
      kOutroTextTime);
  FuncTimer::Create(scene(),
      [ending] {
        if (ending) ending->SetActive(true);
      },
      kEndingTextTime);
  platform::Engine* e = &engine();
  FuncTimer::Create(scene(), [e] { e->LoadScene("Main Menu"); }, kMenuTime);
}

}  // namespace game

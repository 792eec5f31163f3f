/*
 * Sets up the scene's timers on the first frame and lets their callbacks do the rest through
 * shared counters and handles. The spark loop records the first clone for the removal timer, and
 * the last timer stops that loop before it loads the next scene. The small components below show
 * ticking, surviving a load and arriving in a scene.
 */
#include "app/demo/TimerDemo.h"

#include "game/core/FuncTimer.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/scene/Scene.h"

namespace demo {

using game::FuncTimer;
using platform::Log;

REGISTER_COMPONENT(TimerDemo, "TimerDemo") {
  type.Field("sparkTemplate", &TimerDemo::sparkTemplate)
      .Field("interval", &TimerDemo::interval)
      .Field("changeAfter", &TimerDemo::changeAfter)
      .Field("nextScene", &TimerDemo::nextScene)
      .Field("sparksMade", &TimerDemo::sparksMade)
      .Field("pulses", &TimerDemo::pulses)
      .Field("sparksRemoved", &TimerDemo::sparksRemoved);
}

REGISTER_COMPONENT(Spinner, "Spinner") {
  type.Field("degreesPerSecond", &Spinner::degreesPerSecond);
}
REGISTER_COMPONENT(KeptCounter, "KeptCounter") {
  type.Field("frames", &KeptCounter::frames);
}
REGISTER_COMPONENT(SceneGreeter, "SceneGreeter") {
  type.Field("greeting", &SceneGreeter::greeting);
}

void TimerDemo::OnFirstFrame() {
  // The timers are created on the scene, not on this component, so each callback checks the handle
  // before touching it.
  auto self = handle<TimerDemo>();
  loop_ = FuncTimer::CreateLoop(
      scene(),
      [self] {
        if (!self) return;
        // The count so far gives the position and the name: the third spark is "Spark 2" at x = 2.
        platform::SceneObject* spark = self->scene().CloneTemplate(
            self->sparkTemplate.path, platform::Vec3(static_cast<float>(self->sparksMade), 0, 0));
        // A failed clone leaves the count alone, so the next try reuses the same number.
        if (!spark) return;
        spark->SetName("Spark " + std::to_string(self->sparksMade));
        if (self->sparksMade == 0) self->firstSpark_ = spark->handle();
        ++self->sparksMade;
      },
      interval);
  FuncTimer::Create(
      scene(),
      [self] {
        // If no spark has been made by then, this does nothing and does not try again.
        if (!self || !self->firstSpark_) return;
        self->scene().Destroy(*self->firstSpark_);
        ++self->sparksRemoved;
        Log::Message("First spark removed");
      },
      1.2f);
  FuncTimer::CreateTimedLoop(
      scene(),
      [self] {
        if (self) ++self->pulses;
      },
      0.1f, 1.0f);
  // Without a next scene no timer is made to stop the loop, so sparks keep coming.
  if (!nextScene.empty()) {
    FuncTimer::Create(
        scene(),
        [self] {
          if (!self) return;
          FuncTimer::DestroyLoop(self->loop_);
          Log::Message("Moving on to \"{}\" after {} sparks", self->nextScene, self->sparksMade);
          self->engine().LoadScene(self->nextScene);
        },
        changeAfter);
  }
}

void Spinner::OnFrameTick() {
  object().SetLocalRotation(object().localRotation() + degreesPerSecond * time().deltaTime);
}

void KeptCounter::OnCreate() {
  // Otherwise the object would go with its scene, and the count with it.
  scene().KeepAcrossLoads(object());
}

void SceneGreeter::OnFirstFrame() {
  Log::Message("{} in \"{}\"", greeting, engine().activeSceneName());
}

}  // namespace demo

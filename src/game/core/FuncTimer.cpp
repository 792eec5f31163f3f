#include "game/core/FuncTimer.h"

#include "platform/core/Engine.h"
#include "platform/scene/Routine.h"
#include "platform/scene/Scene.h"

namespace game {

// The timer's own countdown, not the routine's WaitSeconds: a loop restarts its interval when it fires
// (the overshoot is dropped) and a one-shot is due at zero, not a hair above it.
platform::Routine FuncTimer::Run(platform::Scene& scene, std::shared_ptr<FuncTimer> timer, Step step) {
  for (;;) {
    co_await platform::WaitFrame();
    if (!timer->Advance(step, scene.engine().time().deltaTime)) co_return;
  }
}

FuncTimer::FuncTimer(std::function<void()> action_, float time_) : action(std::move(action_)), time(time_) {}

std::shared_ptr<FuncTimer> FuncTimer::Make(platform::Scene& scene, std::function<void()> action, float time,
                                           Step step) {
  auto timer = std::make_shared<FuncTimer>(std::move(action), time);
  timer->life = scene.contentAnchor();
  scene.StartSceneRoutine(Run(scene, timer, step));
  return timer;
}

void FuncTimer::Create(platform::Scene& scene, std::function<void()> action, float time) {
  Make(scene, std::move(action), time, Step::Once);
}

std::shared_ptr<FuncTimer> FuncTimer::CreateLoop(platform::Scene& scene, std::function<void()> action,
                                                 float time) {
  auto t = Make(scene, std::move(action), time, Step::Loop);
  t->tempTime = time;
  return t;
}

std::shared_ptr<FuncTimer> FuncTimer::CreateTimedLoop(platform::Scene& scene, std::function<void()> action,
                                                      float time, float deathTime) {
  auto t = Make(scene, std::move(action), time, Step::TimedLoop);
  t->tempTime = time;
  t->bigTime = deathTime;
  return t;
}

void FuncTimer::DestroyLoop(const std::shared_ptr<FuncTimer>& timer) {
  if (timer) timer->DestroySelf();
}

bool FuncTimer::Advance(Step step, float dt) {
  if (step == Step::TimedLoop) {
    bigTime -= dt;
    if (bigTime <= 0) DestroySelf();
  }
  if (isDestroyed) return false;
  time -= dt;
  if (time > 0) return true;
  if (step == Step::Once) {
    if (action) action();
    DestroySelf();
    return false;
  }
  time = tempTime;
  if (action) action();
  return !isDestroyed;
}

// A timer its scene's load dropped stays as it is: inert, with isDestroyed clear.
void FuncTimer::DestroySelf() {
  if (isDestroyed || !life || !life->alive) return;
  isDestroyed = true;
}

}  // namespace game

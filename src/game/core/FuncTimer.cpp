#include "game/core/FuncTimer.h"

#include "platform/scene/Scene.h"
#include "platform/serialization/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace game {

using platform::Engine;
using platform::Log;

REGISTER_COMPONENT(FuncTimer::TimerHook, "TimerHook") {}

FuncTimer::FuncTimer(std::function<void()> action_, float time_)
    : action(std::move(action_)), time(time_), isDestroyed(false) {}

std::shared_ptr<FuncTimer> FuncTimer::Make(std::function<void()> action, float time, const std::string& name,
                                           Step step) {
  Engine* engine = Engine::Current();
  if (!engine) {
    Log::Error("FuncTimer \"{}\" needs a running scene", name);
    return nullptr;
  }
  auto timer = std::make_shared<FuncTimer>(std::move(action), time);
  platform::SceneObject& tick = engine->scene().CreateObject(name);
  auto& hook = tick.AddComponent<TimerHook>();
  timer->tickObject = tick.handle();
  // The hook owns the timer: it lives exactly as long as its tick object.
  switch (step) {
    case Step::Once: hook.onUpdate = [timer] { timer->Update(); }; break;
    case Step::Loop: hook.onUpdate = [timer] { timer->LoopUpdate(); }; break;
    case Step::TimedLoop: hook.onUpdate = [timer] { timer->TimedLoopUpdate(); }; break;
  }
  return timer;
}

void FuncTimer::Create(std::function<void()> action, float time) {
  Make(std::move(action), time, "Function Timer", Step::Once);
}

std::shared_ptr<FuncTimer> FuncTimer::CreateLoop(std::function<void()> action, float time) {
  auto t = Make(std::move(action), time, "Function Looper", Step::Loop);
  if (t) t->tempTime = time;
  return t;
}

std::shared_ptr<FuncTimer> FuncTimer::CreateTimedLoop(std::function<void()> action, float time, float deathTime) {
  return CreateTimedLoop(std::move(action), time, deathTime, "Timed Loop Function");
}

std::shared_ptr<FuncTimer> FuncTimer::CreateTimedLoop(std::function<void()> action, float time, float deathTime,
                                                      const std::string& name) {
  auto t = Make(std::move(action), time, name, Step::TimedLoop);
  if (t) {
    t->tempTime = time;
    t->bigTime = deathTime;
  }
  return t;
}

void FuncTimer::DestroyLoop(const std::shared_ptr<FuncTimer>& timer) {
  if (timer) timer->DestroySelf();
}

float FuncTimer::FrameTime() {
  Engine* e = Engine::Current();
  return e ? e->time().deltaTime : 0.0f;
}

void FuncTimer::Update() {
  if (isDestroyed) return;
  time -= FrameTime();
  if (time <= 0) {
    if (action) action();
    DestroySelf();
  }
}

void FuncTimer::LoopUpdate() {
  if (isDestroyed) return;
  time -= FrameTime();
  if (time <= 0) {
    time = tempTime;
    if (action) action();
  }
}

void FuncTimer::TimedLoopUpdate() {
  bigTime -= FrameTime();
  if (bigTime <= 0) DestroySelf();
  if (isDestroyed) return;
  time -= FrameTime();
  if (time <= 0) {
    time = tempTime;
    if (action) action();
  }
}

// A timer whose tick object went with its scene stays as it is: inert, with isDestroyed clear.
void FuncTimer::DestroySelf() {
  platform::SceneObject* o = tickObject.get();
  if (isDestroyed || !o) return;
  isDestroyed = true;
  o->scene()->Destroy(*o);
}

}  // namespace game

/*
 * Forwards a component's requests to the scene its object belongs to, which keeps the routines and
 * timed calls. Calls that schedule or cancel work first check for an object and a scene and
 * otherwise do nothing, while the plain accessors dereference both unchecked and so need an
 * attached component. Operations called by name go through one process-wide registry pointer,
 * which may be null.
 */
#include "platform/scene/Component.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/scene/ComponentTypes.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace platform {
namespace {

const ComponentTypes* gComponentTypes = nullptr;

}  // namespace

const ComponentTypes* ComponentTypes::Installed() {
  return gComponentTypes;
}
void ComponentTypes::Install(const ComponentTypes* types) {
  gComponentTypes = types;
}

Component::Component() : anchor_(std::make_shared<Anchor>()) {}
Component::~Component() {
  // Handles share the anchor and can outlive the component; from here their get() returns null.
  anchor_->alive = false;
}

Scene& Component::scene() const {
  return *object_->scene();
}
Engine& Component::engine() const {
  return object_->scene()->engine();
}
Time& Component::time() const {
  return engine().time();
}
Random& Component::random() const {
  return engine().random();
}

const std::string& Component::TypeName() const {
  // Static because the function returns a reference.
  static const std::string unnamed = "(unregistered component)";
  return type_ && gComponentTypes ? gComponentTypes->NameOf(*type_) : unnamed;
}

bool Component::IsActiveAndEnabled() const {
  return enabled_ && object_ && object_->activeInScene();
}

void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
  // Set before the scene is told, so IsActiveAndEnabled already gives the new answer during that
  // call.
  enabled_ = on;
  if (object_ && object_->scene()) object_->scene()->ComponentEnabledChanged(*this);
}

void Component::WatchObject(bool on) {
  // Repeated calls must not count twice: two watching components make watchers_ 2, and a second
  // WatchObject(true) from either leaves it at 2.
  if (watching_ == on || !object_) return;
  watching_ = on;
  object_->watchers_ += on ? 1 : -1;
}

RoutineId Component::StartRoutine(Routine routine) {
  if (!object_ || !object_->scene()) {
    Log::Warning("A routine cannot start on a component that is not in a scene");
    // The routine is destroyed on return without having run a step, since it starts suspended.
    return 0;
  }
  return scene().StartRoutine(*this, std::move(routine));
}
void Component::StopRoutine(RoutineId id) {
  if (object_ && object_->scene()) scene().StopRoutine(*this, id);
}
void Component::StopAllRoutines() {
  if (object_ && object_->scene()) scene().StopAllRoutines(*this);
}

void Component::CallLater(std::function<void()> fn, float delay) {
  if (object_ && object_->scene()) scene().AddCall(*this, std::move(fn), delay, 0, false);
}
void Component::CallRepeating(std::function<void()> fn, float delay, float interval) {
  if (object_ && object_->scene()) scene().AddCall(*this, std::move(fn), delay, interval, true);
}
void Component::CallOperationLater(const std::string& operation, float delay) {
  CallLater(
      [this, operation] {
        if (gComponentTypes) gComponentTypes->Invoke(*this, operation);
      },
      delay);
}
void Component::CallOperationRepeating(const std::string& operation, float delay, float interval) {
  CallRepeating(
      [this, operation] {
        if (gComponentTypes) gComponentTypes->Invoke(*this, operation);
      },
      delay, interval);
}
void Component::CancelCalls() {
  if (object_ && object_->scene()) scene().CancelCalls(*this);
}

}  // namespace platform

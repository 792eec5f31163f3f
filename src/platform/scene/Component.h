#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/scene/Handle.h"
#include "platform/scene/Routine.h"

namespace platform {

class SceneObject;
class Scene;
class Engine;
struct Time;
class Random;
class Collider;
struct Contact;
struct ComponentType;

using RoutineId = unsigned long;

// The base of every behaviour on a scene object. The scene calls the hooks below in the frame order
// written down in Engine.cpp; a hook is only called while the component is enabled and its object is
// active in the scene (creation and destruction excepted).
class Component {
 public:
  Component();
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  SceneObject& object() const { return *object_; }
  Scene& scene() const;
  Engine& engine() const;
  Time& time() const;
  Random& random() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  bool IsActiveAndEnabled() const;
  // Marked for removal at the end of this frame (or already removed).
  bool IsDestroyed() const { return destroyMarked_; }
  const ComponentType* type() const { return type_; }
  const std::string& TypeName() const;

  template <class T = Component>
  Handle<T> handle() {
    T* p = dynamic_cast<T*>(this);
    return p ? Handle<T>(p, anchor_) : Handle<T>();
  }
  const std::shared_ptr<Anchor>& anchor() const { return anchor_; }

  // Resumable routines run after the frame ticks. They end when the component is removed or its
  // object is deactivated. The routine's first step runs inside this call.
  RoutineId StartRoutine(Routine routine);
  void StopRoutine(RoutineId id);
  void StopAllRoutines();

  // Delayed and repeating calls on scaled time; they end with the component.
  void CallLater(std::function<void()> fn, float delay);
  void CallRepeating(std::function<void()> fn, float delay, float interval);
  // The same for a registered operation of this component, by name.
  void CallOperationLater(const std::string& operation, float delay);
  void CallOperationRepeating(const std::string& operation, float delay, float interval);
  void CancelCalls();

  // Life-cycle hooks.
  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnFirstFrame() {}
  virtual void OnFrameTick() {}
  virtual void OnPhysicsTick() {}
  virtual void OnLateTick() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  // Physics events, dispatched after the physics step on the components of the collider's object
  // and of its body's object. A callback may destroy, clone, move and load scenes.
  virtual void OnContactBegin(const Contact&) {}
  virtual void OnContactEnd(const Contact&) {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerStay(Collider&) {}
  virtual void OnTriggerLeave(Collider&) {}

 protected:
  // While watching, OnObjectChanged is called whenever this component's object (or a parent) is
  // moved by code, changes layer, or is marked for removal, and when this component is: services
  // that mirror objects (physics) update only what changed instead of polling the whole world.
  void WatchObject(bool on);
  virtual void OnObjectChanged() {}

 private:
  friend class Scene;
  friend class SceneObject;

  SceneObject* object_ = nullptr;
  const ComponentType* type_ = nullptr;
  std::shared_ptr<Anchor> anchor_;
  bool enabled_ = true;
  bool created_ = false;
  bool enableFired_ = false;  // OnEnable delivered and OnDisable not yet
  bool started_ = false;
  bool startQueued_ = false;
  bool destroyMarked_ = false;
  bool registered_ = false;  // in the scene's tick list
  bool watching_ = false;
};

}  // namespace platform

#pragma once

#include <cstdint>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace platform {

class Body;
class PhysicsWorld;

// A shape on a scene object. It belongs to the nearest Body on its object or a parent; without one it
// is static and follows its object when code moves it. Switching the component off (SetEnabled(false)
// or deactivating the object) takes it out of the world at once: contacts end, rays and queries stop
// seeing it. Trigger, friction and bounciness set by code take effect at the next physics step;
// a change of offset or size, when the object next moves (queries see moves at once).
class Collider : public Component {
 public:
  enum class Shape { Box, Circle };

  Vec2 offset;             // in the object's local space (scaled and rotated with it)
  bool isTrigger = false;  // a trigger area senses overlaps (enter/stay/leave) and pushes nothing
  float friction = 0.4f;
  float bounciness = 0;  // 0 = no bounce, 1 = full

  virtual Shape shape() const = 0;
  // The Body this collider is attached to, or null for a static collider (this call only).
  Body* body() const;

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void OnObjectChanged() override;
  friend class PhysicsWorld;
  PhysicsWorld* world_ = nullptr;  // the engine's service; outlives the scene
  int32_t slot_ = -1;
};

}  // namespace platform

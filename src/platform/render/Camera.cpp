#include "platform/render/Camera.h"

#include "platform/serialization/ComponentRegistry.h"

REGISTER_COMPONENT(platform::Camera, "Camera") {
  type.Field("priority", &platform::Camera::priority)
      .Field("orthographicSize", &platform::Camera::orthographicSize)
      .Field("backgroundColor", &platform::Camera::backgroundColor)
      .Channel("orthographicSize", &platform::Camera::orthographicSize);
}

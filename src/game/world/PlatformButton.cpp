/*
 * Fires the platform's "Open" trigger the first time an object tagged "Player" enters, then
 * destroys the button's own object.
 */
#include "game/world/PlatformButton.h"

#include "platform/animation/AnimationController.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Scene.h"
#include "platform/serialization/ComponentRegistry.h"

namespace game {

REGISTER_COMPONENT(PlatformButton, "PlatformButton") {
  type.Field("platform", &PlatformButton::platform);
}

void PlatformButton::OnFirstFrame() {
  if (!platform) return;
  // The controller sits on the platform, not on the button, so the opening does not depend on the
  // button staying in the scene.
  if (auto* a = platform->GetComponent<platform::AnimationController>())
    animator = a->handle<platform::AnimationController>();
  else
    platform::Log::Warning("PlatformButton \"{}\": its platform has no animation controller",
                           object().Path());
}

void PlatformButton::OnTriggerEnter(platform::Collider& other) {
  if (used_ || other.object().tag() != "Player") return;
  // Set before anything else happens, so a second entry finds the button spent. The button goes
  // even when there is no animator to open.
  used_ = true;
  if (animator) animator->FireTrigger("Open");
  scene().Destroy(object());
}

}  // namespace game

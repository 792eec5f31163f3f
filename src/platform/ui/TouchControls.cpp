/*
 * Searches the engine's services with dynamic_cast and settles on the first that implements
 * TouchControls, or null.
 */
#include "platform/ui/TouchControls.h"

#include "platform/core/Engine.h"

namespace platform {

const TouchControls* FindTouchControls(const Engine& engine) {
  for (const auto& service : engine.services())
    if (const auto* touch = dynamic_cast<const TouchControls*>(service.get())) return touch;
  return nullptr;
}

}  // namespace platform

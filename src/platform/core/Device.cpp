/*
 * Settles the device kind at compile time from SDL's platform macros.
 */
#include "platform/core/Device.h"

#include <SDL_platform.h>

namespace platform {

bool IsDesktopBuild() {
#if defined(__ANDROID__) || defined(__IPHONEOS__)
  return false;
#else
  return true;
#endif
}

}  // namespace platform

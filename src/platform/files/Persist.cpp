/*
 * In an Emscripten build, passes the path to Module.twofoldPersist if that is defined; elsewhere
 * does nothing.
 */
#include "platform/files/Persist.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace platform {

void PersistWrites([[maybe_unused]] const std::string& path) {
#ifdef __EMSCRIPTEN__
  EM_ASM(
      {
        if (Module.twofoldPersist) Module.twofoldPersist(UTF8ToString($0));
      },
      path.c_str());
#endif
}

}  // namespace platform

// The browser page's side of the engine (compiled into the browser build only).
#include <SDL.h>
#include <emscripten.h>

#include <string>

#include "platform/core/Engine.h"
#include "platform/serialization/Dump.h"

// The page is being hidden, and may be closed without another frame: what a phone tells an app
// going to the background, answered at once by the listeners SDL calls as the event is pushed (the
// store saves).
extern "C" EMSCRIPTEN_KEEPALIVE void twofold_page_hidden() {
  SDL_Event event{};
  event.type = SDL_APP_WILLENTERBACKGROUND;
  SDL_PushEvent(&event);
}

// The running game as the headless runner's dump describes it, for the page's tests; valid until
// the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* twofold_dump() {
  static std::string text;
  platform::Engine* engine = platform::Engine::Current();
  text = engine ? platform::DumpEngine(*engine).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)
                : "{}";
  return text.c_str();
}

#pragma once

#include <string>

namespace platform {
class Engine;
}

namespace app {

// Makes every service of the game once, in the order the engine's frame runs them. The runner, the
// tests and the benchmarks all start from this list, so they run what the player runs.
// `ads` picks the advertising service: "test" (labelled test advertisements), "off", or empty for the
// build's default.
void CreateServices(platform::Engine& engine, const std::string& ads = "");

}  // namespace app

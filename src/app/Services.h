#pragma once

namespace platform {
class Engine;
}

namespace app {

// Makes every service of the game once, in the order the engine's frame runs them. The runner, the
// tests and the benchmarks all start from this list, so they run what the player runs.
void CreateServices(platform::Engine& engine);

}  // namespace app

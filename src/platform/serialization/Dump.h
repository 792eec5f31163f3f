#pragma once

#include <nlohmann/json.hpp>

namespace platform {

class Engine;

// A JSON snapshot of the running game: every object with its registered fields, the log, the scene
// loads, and what each service adds.
nlohmann::json DumpEngine(const Engine& engine);

}  // namespace platform

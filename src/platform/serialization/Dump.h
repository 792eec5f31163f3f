#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>

namespace platform {

class Engine;

// A JSON snapshot of the running game: every object with its registered fields, the log, the scene
// loads, and what each service adds.
nlohmann::json DumpEngine(const Engine& engine);
// A hash of the whole dump: equal runs give equal hashes frame for frame.
uint64_t DumpHash(const Engine& engine);

}  // namespace platform

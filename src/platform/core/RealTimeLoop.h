#pragma once

#include <functional>

namespace platform {

class Engine;

// Runs frames at the display's pace (vsync) until the game quits or `limitSeconds` of play have
// passed (negative: no limit). An unfocused or suspended game waits and its clock stands.
// `beforeFrame` is called with the seconds played so far, before each frame.
void RunRealTime(Engine& engine, double limitSeconds, const std::function<void(double elapsed)>& beforeFrame);

}  // namespace platform

#pragma once

namespace platform {

// The engine's clock. Read it through Engine::time(); nothing in the game reads the system clock.
struct Time {
  float deltaTime = 0;          // this frame's time scaled by timeScale (the fixed step inside physics ticks)
  float unscaledDeltaTime = 0;  // this frame's time before scaling, after the cap
  float fixedDeltaTime = 0.02f;      // the physics step
  float timeScale = 1;               // 0 stops timers, routines, animation and physics
  float maxFrameTime = 1.0f / 3.0f;  // one slow frame never advances the game by more than this
  int maxPhysicsStepsPerFrame = 8;   // catch-up limit so a slow machine does not spiral
  double time = 0;                   // game clock: sum of scaled frame times
  double unscaledTime = 0;           // interface clock
  double fixedTime = 0;              // sum of physics steps taken
  long frameCount = 0;
  long fixedStepCount = 0;  // physics steps taken since the start
  // How far this frame lies between the last two physics steps (0: at the older, 1: at the newer);
  // drawing places bodies there, so motion stays even when frames and steps do not line up.
  float stepFraction = 0;
  bool inPhysicsTick = false;
};

// What one frame cost, in seconds of wall time (the runner's --stats).
struct FrameCost {
  double simulation = 0;  // input, first frames, physics, ticks, routines, end of frame
  double animation = 0;   // the services' Animate phase
  double drawing = 0;     // the services' Render phase (presenting included)
};

}  // namespace platform

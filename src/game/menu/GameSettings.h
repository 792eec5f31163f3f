#pragma once

#include <optional>
#include <string>

namespace platform {
class Engine;
class Preferences;
}  // namespace platform

namespace game {

// The settings added beside the original few: camera shake, flashes and the size of the on-screen
// controls. Stored as positions of their selectors; the defaults keep the game as it plays without them.
class GameSettings {
 public:
  static constexpr const char* kShakeKey = "ShakeStrength";     // 0 off, 1 half, 2 full
  static constexpr const char* kFlashesKey = "ReducedFlashes";  // 0 full flashes, 1 gentle ones
  static constexpr const char* kControlsKey = "ControlsSize";   // 0 small, 1 normal, 2 large
  static constexpr int kShakeDefault = 2;
  static constexpr int kFlashesDefault = 0;
  static constexpr int kControlsDefault = 1;
  // Share of a post-processing volume's weight that reduced flashes let through.
  static constexpr float kReducedFlashStrength = 0.25f;

  static int Shake(const platform::Preferences& store);
  static int Flashes(const platform::Preferences& store);
  static int ControlsSize(const platform::Preferences& store);
  static float ShakeScale(const platform::Preferences& store);     // 0, 0.5 or 1
  static float FlashStrength(const platform::Preferences& store);  // 1, or kReducedFlashStrength
  static float ControlsScale(const platform::Preferences& store);  // 0.8, 1 or 1.25

  // Hands the stored settings to the camera shake, the drawing and every set of on-screen controls of
  // the running scene. Called when a scene's interface starts and whenever one of them changes.
  static void Apply(platform::Engine& engine);

  // The position a selector of `code` starts on when nothing is stored; none for an unknown code.
  static std::optional<int> DefaultPosition(const std::string& code);
  // Whether `code` is one of our settings, which a selector may store the moment it moves.
  static bool IsOwnSetting(const std::string& code);

  // Desktop builds have a window to leave; phones leave through the system.
  static bool IsDesktop();
};

}  // namespace game

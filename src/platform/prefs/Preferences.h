#pragma once

#include <map>
#include <string>
#include <variant>

#include "platform/core/Engine.h"

namespace platform {

// The persistent preferences store: ints, floats and strings by key, kept in one file of the
// persistent data folder. Changes stay in memory until Save(), the end of the run, or the program
// being sent to the background; every write to disk replaces the file atomically, so a crash at any
// moment leaves either the old or the new contents.
class Preferences : public EngineService {
 public:
  using Value = std::variant<int, float, std::string>;
  using Values = std::map<std::string, Value, std::less<>>;
  static constexpr const char* kFileName = "preferences.json";

  explicit Preferences(Engine& engine);           // the file in the engine's data folder
  explicit Preferences(std::string filePath);     // an explicit file (tools, tests)
  ~Preferences() override;
  Preferences(const Preferences&) = delete;
  Preferences& operator=(const Preferences&) = delete;
  const char* Name() const override { return "preferences"; }

  // A key holding a value of another type reads as the default, as a missing key does.
  int GetInt(std::string_view key, int fallback = 0) const;
  float GetFloat(std::string_view key, float fallback = 0.0f) const;
  std::string GetString(std::string_view key, const std::string& fallback = "") const;
  bool HasKey(std::string_view key) const;

  void SetInt(const std::string& key, int value);
  // Non-finite numbers cannot be stored (the file would not read back); they are refused and logged.
  void SetFloat(const std::string& key, float value);
  void SetString(const std::string& key, const std::string& value);
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // Writes to disk now when anything changed; false (and a logged error) when the write failed.
  bool Save();
  bool dirty() const { return dirty_; }
  const std::string& filePath() const { return path_; }
  const Values& values() const { return values_; }

  // The file format, kept apart for the reader's tests and fuzzing.
  static bool Parse(std::string_view text, Values& out, std::string& error);
  static std::string Serialize(const Values& values);

 private:
  void Load();
  void WatchBackground();
  std::string path_;
  Values values_;
  bool dirty_ = false;
  bool watching_ = false;
};

}  // namespace platform

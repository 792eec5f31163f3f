#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace platform {

using json = nlohmann::json;
class Engine;

// The build list: every scene the game can load, by name and by index. Extra scenes (demos, test
// scenes) are found by name only: no index reaches them, and they sort after the build list.
class SceneRegistry {
 public:
  explicit SceneRegistry(const Engine& engine) : engine_(engine) {}

  void Add(const std::string& name, const std::string& file, bool extra = false);
  // A scene defined in code (demo scenes, tests) rather than in a file.
  void AddInline(const std::string& name, json document);
  // Reads [{"name": ..., "file": ...}, ...]; false and a logged error when unreadable.
  bool LoadList(const std::string& listPath, bool extra = false);
  std::optional<int> IndexOf(const std::string& name) const;
  bool Contains(const std::string& name) const { return IndexOf(name).has_value(); }
  const std::string& NameAt(int index) const { return entries_.at(index).name; }
  const std::string& FileAt(int index) const { return entries_.at(index).file; }
  const json* InlineAt(int index) const {
    const auto& e = entries_.at(index);
    return e.hasInline ? &e.document : nullptr;
  }
  // Scenes of the build list; extra scenes sit at positions from Count() on.
  int Count() const { return buildCount_; }
  bool IsExtra(int index) const { return index >= buildCount_; }
  int Total() const { return static_cast<int>(entries_.size()); }

 private:
  struct Entry {
    std::string name, file;
    bool hasInline = false;
    json document;
  };
  void Insert(Entry entry, bool extra);
  const Engine& engine_;
  std::vector<Entry> entries_;
  int buildCount_ = 0;
};

}  // namespace platform

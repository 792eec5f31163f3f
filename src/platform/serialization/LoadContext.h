#pragma once

#include <nlohmann/json.hpp>

#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/scene/Handle.h"

namespace platform {

using json = nlohmann::json;
class Engine;

class SceneObject;

// Where a reference path of a file is looked up: the top objects of a scene file, or the root of a
// template ("" and "." name the root itself, "Arm/Hand" a descendant).
struct RefScope {
  std::vector<SceneObject*> roots;
  bool templateScope = false;
  SceneObject* Resolve(const std::string& path) const;
};

// State of one load: the file, the JSON path being read, errors, and the reference fix-ups that run
// once the whole tree exists.
class LoadContext {
 public:
  LoadContext(Engine* engine, std::string file) : engine_(engine), file_(std::move(file)) {}

  Engine* engine() const { return engine_; }
  const std::string& file() const { return file_; }
  std::string Pointer() const;
  void Error(const std::string& message);
  bool failed() const { return !errors_.empty(); }
  const std::vector<std::string>& errors() const { return errors_; }
  std::vector<std::string> TakeErrors();

  // An exception that escaped the reading code (a value of an unexpected type, say): reported at the
  // JSON path where it was thrown, so that a reader never lets one leave it.
  void ErrorFromException(const std::exception& e);
  void NoteUnwinding() {
    if (!unwinding_) unwoundAt_ = Pointer(), unwinding_ = true;
  }

  void Push(const std::string& seg) { path_.push_back(seg); }
  void Push(size_t index) { path_.push_back(std::to_string(index)); }
  void Pop() { path_.pop_back(); }

  // Reference fix-ups; each gets the JSON pointer it came from for its error message.
  void Defer(std::function<void(LoadContext&)> fixup);
  void RunFixups();

  // One fault repeated over a whole map (an unknown class on every object, say) is listed this many
  // times, then counted in one closing line.
  static constexpr int kMaxErrorsPerCause = 10;
  // Objects built in this load, templates' objects included (SceneLoader refuses past its limit).
  int objectsBuilt = 0;

  std::shared_ptr<RefScope> scope;
  // Objects outside a cloned tree, referred to by index ({"$external": N}).
  const std::vector<Handle<SceneObject>>* externals = nullptr;
  int templateDepth = 0;

 private:
  Engine* engine_;
  std::string file_;
  std::vector<std::string> path_;
  std::vector<std::string> errors_;
  std::map<std::string, int, std::less<>> causes_;  // each message, how many times it was given
  std::string unwoundAt_;
  bool unwinding_ = false;
  std::vector<std::pair<std::vector<std::string>, std::function<void(LoadContext&)>>> fixups_;
};

// RAII step into a member or element of the JSON being read.
class JsonPathGuard {
 public:
  template <class K>
  JsonPathGuard(LoadContext& ctx, K key) : ctx_(ctx), exceptions_(std::uncaught_exceptions()) {
    ctx_.Push(key);
  }
  ~JsonPathGuard() {
    if (std::uncaught_exceptions() > exceptions_) ctx_.NoteUnwinding();
    ctx_.Pop();
  }
  JsonPathGuard(const JsonPathGuard&) = delete;
  JsonPathGuard& operator=(const JsonPathGuard&) = delete;

 private:
  LoadContext& ctx_;
  int exceptions_;
};

// How references are written when a tree is serialised: for a clone (relative to the cloned root,
// outside objects by index) or for a dump (scene paths).
struct SaveContext {
  const SceneObject* root = nullptr;
  std::vector<Handle<SceneObject>>* externals = nullptr;
  bool forDump = false;
  json WriteReference(SceneObject* target) const;
};

}  // namespace platform

#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/core/Engine.h"
#include "platform/files/Files.h"
#include "platform/input/Input.h"
#include "platform/prefs/Preferences.h"
#include "platform/scene/Scene.h"
#include "support/TestEngine.h"

namespace menutest {

using testsupport::kDt;

// The game as shipped: its build list, a data folder of the test's own and a chosen device language.
struct Game {
  std::string dataDir = testsupport::FreshDataDir();
  std::unique_ptr<testsupport::TestEngine> run;

  explicit Game(const std::string& device = "en-US") { Start(device); }

  // A new run of the program on the same data folder (what a restart of the game sees).
  void Start(const std::string& device = "en-US") {
    run.reset();
    auto cfg = testsupport::TestConfig();
    cfg.dataDir = dataDir;
    run = std::make_unique<testsupport::TestEngine>(cfg);
    run->cleaner.path.clear();  // the folder outlives this run; ~Game removes it
    engine().Get<platform::Input>();
    engine().Get<platform::Files>().SetDeviceLanguage(device);
    engine().scenes().LoadList(engine().ContentPath("scenes/build.json"));
    // Stand-ins for the scenes that the menu and the outros load and that other work provides.
    for (const char* name : {"Tutorial", "Animal Lover Ending", "Good Ending"})
      if (!engine().scenes().Contains(name))
        engine().scenes().AddInline(name, {{"objects", nlohmann::json::array()}});
  }
  ~Game() {
    run.reset();
    testsupport::DataDirCleaner{dataDir};
  }

  platform::Engine& engine() { return run->engine; }
  platform::Scene& scene() { return run->scene(); }
  platform::Preferences& prefs() { return engine().Get<platform::Preferences>(); }
  void Load(const std::string& name) {
    if (!engine().LoadSceneNow(name)) throw std::runtime_error("scene " + name + " does not load");
  }
  void Frames(int n) { run->Frames(n, kDt); }
  void Seconds(float s) { Frames(static_cast<int>(std::lround(s / kDt))); }

  platform::SceneObject& At(const std::string& path) {
    platform::SceneObject* o = scene().FindPath(path);
    if (!o) throw std::runtime_error("no object at " + path);
    return *o;
  }
  template <class T>
  T& Get(const std::string& path) {
    T* c = At(path).GetComponent<T>();
    if (!c) throw std::runtime_error("no such component at " + path);
    return *c;
  }
  int Loads(const std::string& name) const {
    int n = 0;
    for (const auto& s : run->engine.sceneLoadHistory()) n += s == name;
    return n;
  }
};

inline const std::string kSettings = "Canvas/Settings Panel/Window/";

}  // namespace menutest

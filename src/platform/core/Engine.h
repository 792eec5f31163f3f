#pragma once

#include <atomic>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/core/EngineConfig.h"
#include "platform/core/EngineService.h"
#include "platform/core/Random.h"
#include "platform/core/SceneHost.h"
#include "platform/core/SceneRegistry.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/core/Time.h"

namespace platform {

// Lives above core (scene/Scene.h); the engine drives it through its SceneHost.
class Scene;

class Engine {
 public:
  explicit Engine(EngineConfig config = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The running engine, for the game's static helpers (timers, save system). One at a time.
  static Engine* Current();

  Scene& scene() { return *scene_; }
  Time& time() { return time_; }
  Random& random() { return random_; }
  SceneRegistry& scenes() { return scenes_; }
  TemplateLibrary& templates() { return templates_; }
  const EngineConfig& config() const { return config_; }
  const std::string& contentDir() const { return config_.contentDir; }
  std::string ContentPath(const std::string& relative) const;
  // The loaded scene file's "settings" object.
  const json& sceneSettings() const { return sceneSettings_; }

  // Services are made once, by the app's one list (app/Services.h), in the frame order of RunFrame;
  // within a phase they run in that order. Null when the engine has none of the type.
  template <class S>
  S* Service() const {
    auto it = serviceIndex_.find(typeid(S));
    return it == serviceIndex_.end() ? nullptr : static_cast<S*>(it->second);
  }
  // A service the caller needs. A missing one is a logged error; it is then made, so the caller
  // still works, and runs after every listed service.
  template <class S>
  S& Get() {
    if (S* s = Service<S>()) return *s;
    S& made = AddService<S>(*this);
    ReportUnlistedService(made);
    return made;
  }
  // Adds a service at the end of the list. One of the same type is replaced where it stands (a
  // test's loopback device, say); do that before a scene is loaded, as components keep references.
  template <class S, class... A>
  S& AddService(A&&... args) {
    auto s = std::make_unique<S>(std::forward<A>(args)...);
    S& ref = *s;
    auto it = serviceIndex_.find(typeid(S));
    if (it != serviceIndex_.end()) {
      for (auto& slot : services_)
        if (slot.get() == it->second) slot = std::move(s);
    } else {
      services_.push_back(std::move(s));
    }
    serviceIndex_[typeid(S)] = &ref;
    return ref;
  }
  // Old spelling of Get.
  template <class S>
  S& GetOrAddService() {
    return Get<S>();
  }
  const std::vector<std::unique_ptr<EngineService>>& services() const { return services_; }

  // One whole frame of `realDt` seconds of wall time.
  void RunFrame(float realDt);
  // Where the last frame's time went.
  const FrameCost& lastFrameCost() const { return lastFrameCost_; }

  // Requests a load at the end of the frame; unknown names and indices are logged and ignored.
  void LoadScene(const std::string& name);
  void LoadScene(int index);
  // Loads now, outside a frame (start-up); false if the scene is unknown or its file has errors.
  bool LoadSceneNow(const std::string& name);
  const std::string& activeSceneName() const { return activeSceneName_; }
  int activeSceneIndex() const { return activeSceneIndex_; }
  const std::vector<std::string>& sceneLoadHistory() const { return loadHistory_; }
  // Names asked for that are not in the build list, in order (each also logged as an error).
  const std::vector<std::string>& refusedLoads() const { return refusedLoads_; }
  bool loadPending() const { return pendingLoad_.has_value(); }
  // Called at the end of a frame with the name of the scene about to replace the current one, while
  // the current one still stands (the runner snapshots a level as it is left).
  void SetBeforeLoad(std::function<void(const std::string& next)> fn) { beforeLoad_ = std::move(fn); }

  void Quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_ || quitSignal() != 0; }
  // Safe in a signal handler: the run ends after its frame, saving as the close button does.
  static void QuitFromSignal(int signal) { quitSignal_.store(signal, std::memory_order_relaxed); }
  // The signal that asked the run to end; 0 when none did.
  static int quitSignal() { return quitSignal_.load(std::memory_order_relaxed); }

 private:
  // The scene list and templates are read by the layer that reads content, through the host.
  friend class SceneRegistry;
  friend class TemplateLibrary;
  bool ReadJson(const std::string& path, json& out, std::string& error) const {
    return host_->ReadJson(path, out, error);
  }
  bool PerformLoad(int index);
  void ReportUnlistedService(const EngineService& service) const;

  EngineConfig config_;
  Time time_;
  Random random_;
  SceneRegistry scenes_;
  TemplateLibrary templates_;
  std::vector<std::unique_ptr<EngineService>> services_;
  std::map<std::type_index, EngineService*> serviceIndex_;
  std::unique_ptr<SceneHost> host_;
  Scene* scene_ = nullptr;
  json sceneSettings_ = json::object();
  std::string activeSceneName_;
  int activeSceneIndex_ = -1;
  std::optional<int> pendingLoad_;
  std::vector<std::string> loadHistory_;
  std::vector<std::string> refusedLoads_;
  std::function<void(const std::string&)> beforeLoad_;
  double physicsAccumulator_ = 0;
  FrameCost lastFrameCost_;
  bool quitRequested_ = false;
  static inline std::atomic<int> quitSignal_{0};
};

}  // namespace platform

#include "platform/core/Engine.h"

#include <SDL.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include "platform/core/Log.h"

namespace platform {
namespace {

Engine* gCurrent = nullptr;
SceneHost::Maker gSceneHostMaker = nullptr;

// Pictures and their resampled copies are large blocks that live as long as a scene. glibc raises its
// mapping threshold each time such a block is freed, so later ones come from the heap, where a
// scene's pictures end up scattered among blocks that stay and the pages are never given back: a run
// that changes scenes for hours grows although it holds no more. A fixed threshold (glibc's own
// starting value) keeps every large block on pages of its own, returned to the system when freed.
void KeepLargeBlocksMapped() {
#ifdef __GLIBC__
  static const bool once = mallopt(M_MMAP_THRESHOLD, 128 * 1024) != 0;
  (void)once;
#endif
}

std::string FindContentDir() {
  if (const char* env = std::getenv("TWOFOLD_CONTENT"); env && *env) return env;
  namespace fs = std::filesystem;
  if (char* base = SDL_GetBasePath()) {
    fs::path exe(base);
    SDL_free(base);
    for (fs::path p : {exe / "content", exe / ".." / "content", exe / ".." / ".." / "content"})
      if (fs::exists(p / "scenes")) return fs::weakly_canonical(p).string();
  }
#ifdef TWOFOLD_SOURCE_CONTENT
  return TWOFOLD_SOURCE_CONTENT;
#else
  return "content";
#endif
}

// Content paths come from packaged files; still, a path must stay inside the content folder.
bool IsSafeRelativePath(const std::string& p) {
  if (p.empty() || p[0] == '/' || p[0] == '\\') return false;
  std::filesystem::path path(p);
  for (const auto& part : path)
    if (part == "..") return false;
  return p.find(':') == std::string::npos;
}

}  // namespace

void SceneRegistry::Insert(Entry entry, bool extra) {
  if (Contains(entry.name)) {
    Log::Error("Scene \"{}\" is in the build list twice", entry.name);
    return;
  }
  if (extra) {
    entries_.push_back(std::move(entry));
  } else {
    entries_.insert(entries_.begin() + buildCount_, std::move(entry));
    ++buildCount_;
  }
}

void SceneRegistry::Add(const std::string& name, const std::string& file, bool extra) {
  Insert({name, file, false, {}}, extra);
}

void SceneRegistry::AddInline(const std::string& name, json document) {
  Insert({name, "", true, std::move(document)}, false);
}

bool SceneRegistry::LoadList(const std::string& listPath, bool extra) {
  json doc;
  std::string error;
  if (!engine_.ReadJson(listPath, doc, error)) {
    Log::Error("Scene list {}: {}", listPath, error);
    return false;
  }
  if (!doc.is_array()) {
    Log::Error("Scene list {}: /: not a list of {{\"name\", \"file\"}}", listPath);
    return false;
  }
  for (size_t i = 0; i < doc.size(); ++i) {
    const json& e = doc[i];
    std::string why;
    if (!e.is_object())
      why = "expected {\"name\", \"file\"}";
    else if (!e.contains("name") || !e["name"].is_string() || e["name"].get<std::string>().empty())
      why = "\"name\" must be the scene's name";
    else if (!e.contains("file") || !e["file"].is_string())
      why = "\"file\" must be the path of its scene file";
    else if (!IsSafeRelativePath(e["file"].get<std::string>()))
      why = "\"file\" must be a path inside the content folder";
    else
      for (auto it = e.begin(); it != e.end() && why.empty(); ++it)
        if (it.key() != "name" && it.key() != "file" && !it.key().starts_with("_"))
          why = "unknown member \"" + it.key() + "\"";
    if (!why.empty()) {
      std::string raw = e.dump(-1, ' ', false, json::error_handler_t::replace);
      if (raw.size() > 120) raw = raw.substr(0, 117) + "...";
      Log::Error("Scene list {}: /{}: {}; entry {} left out", listPath, i, why, raw);
      continue;
    }
    Add(e["name"].get<std::string>(), e["file"].get<std::string>(), extra);
  }
  return true;
}

std::optional<int> SceneRegistry::IndexOf(const std::string& name) const {
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].name == name) return static_cast<int>(i);
  return std::nullopt;
}

const json* TemplateLibrary::Get(const std::string& path, std::string& error) {
  auto it = cache_.find(path);
  if (it != cache_.end()) return it->second.get();
  if (!IsSafeRelativePath(path)) {
    error = "template path \"" + path + "\" must be relative to the content folder";
    return nullptr;
  }
  auto doc = std::make_unique<json>();
  std::string why;
  if (!engine_.ReadJson(engine_.ContentPath(path), *doc, why)) {
    error = "template \"" + path + "\" " + (why == "not found" ? why : "is unusable: " + why);
    return nullptr;
  }
  const json* p = doc.get();
  cache_[path] = std::move(doc);
  return p;
}

void SceneHost::Install(Maker maker) {
  gSceneHostMaker = maker;
}

std::unique_ptr<SceneHost> SceneHost::Make(Engine& engine) {
  if (!gSceneHostMaker) {
    // The layers are linked whole, so this is a build that left the scene layer out.
    Log::Error("No scene layer is linked in: the engine has no scene to run");
    std::abort();
  }
  return gSceneHostMaker(engine);
}

Engine::Engine(EngineConfig config)
    : config_(std::move(config)), random_(config_.seed), scenes_(*this), templates_(*this) {
  if (config_.contentDir.empty()) config_.contentDir = FindContentDir();
  KeepLargeBlocksMapped();
  // Engines share nothing; the latest one made is the current one of the few static helpers left.
  gCurrent = this;
  Log::SetFrameSource(&time_.frameCount);
  host_ = SceneHost::Make(*this);
  scene_ = &host_->scene();
}

Engine::~Engine() {
  // Components' destruction hooks may still use services, so the scene goes first.
  host_.reset();
  scene_ = nullptr;
  // Later services may lean on earlier ones (the renderer on input's window events), so last first.
  while (!services_.empty()) services_.pop_back();
  Log::SetFrameSource(nullptr);
  if (gCurrent == this) gCurrent = nullptr;
}

Engine* Engine::Current() {
  return gCurrent;
}

void Engine::ReportUnlistedService(const EngineService& service) const {
  Log::Error(
      "Service \"{}\" is not in the engine's list of services; made on first use, it runs after the others",
      service.Name());
}

std::string Engine::ContentPath(const std::string& relative) const {
  return config_.contentDir + "/" + relative;
}

// One frame, in this order (what each phase may touch):
//  1. input: services read devices and scripts;
//  2. first-frame hooks of components that have not had one (created in an earlier frame);
//  3. physics, as many fixed steps as the scaled frame time asks: the components' physics ticks,
//     then each service's step (the physics world steps and dispatches its queued callbacks);
//  4. frame ticks;
//  5. resumable routines, delayed and repeating calls, delayed destroys;
//  6. late ticks;
//  7. animation (services' Animate);
//  8. end of frame: destroys take effect, then a requested scene load;
//  9. drawing: bodies the physics moved are drawn between their last two steps, at
//     time().stepFraction (set after phase 3); everything else where it is.
// Objects created anywhere in 2-8 get their first frame at the start of the next frame.
// Services run in the order of the app's one list (app/Services.cpp). They are walked by index, as one made
// on first use (a logged error) joins the end of the list inside a hook.
void Engine::RunFrame(float realDt) {
  using Clock = std::chrono::steady_clock;
  const auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
  const Clock::time_point start = Clock::now();
  if (!(realDt >= 0)) realDt = 0;  // also catches NaN
  time_.unscaledDeltaTime = std::min(realDt, time_.maxFrameTime);
  time_.timeScale = std::max(time_.timeScale, 0.0f);
  time_.deltaTime = time_.unscaledDeltaTime * time_.timeScale;
  time_.time += time_.deltaTime;
  time_.unscaledTime += time_.unscaledDeltaTime;
  ++time_.frameCount;

  for (size_t i = 0; i < services_.size(); ++i) services_[i]->BeginFrame();

  host_->RunFirstFrames();

  const float step = time_.fixedDeltaTime > 0 ? time_.fixedDeltaTime : 0.02f;
  physicsAccumulator_ += time_.deltaTime;
  int steps = 0;
  while (physicsAccumulator_ >= step - 1e-7 && steps < time_.maxPhysicsStepsPerFrame) {
    const float frameDt = time_.deltaTime;
    time_.deltaTime = step;
    time_.inPhysicsTick = true;
    host_->RunPhysicsTicks();
    for (size_t i = 0; i < services_.size(); ++i) services_[i]->PhysicsStep(step);
    time_.inPhysicsTick = false;
    time_.deltaTime = frameDt;
    physicsAccumulator_ -= step;
    time_.fixedTime += step;
    ++time_.fixedStepCount;
    ++steps;
  }
  if (steps == time_.maxPhysicsStepsPerFrame)
    physicsAccumulator_ = std::min<double>(physicsAccumulator_, step);
  time_.stepFraction = static_cast<float>(std::clamp(physicsAccumulator_ / step, 0.0, 1.0));

  host_->RunFrameTicks();
  host_->RunRoutinesAndCalls(time_.deltaTime);
  host_->RunLateTicks();
  const Clock::time_point simulated = Clock::now();
  for (size_t i = 0; i < services_.size(); ++i) services_[i]->Animate(time_.deltaTime);
  const Clock::time_point animated = Clock::now();

  host_->ApplyDestroys();
  if (pendingLoad_) {
    int index = *pendingLoad_;
    pendingLoad_.reset();
    if (beforeLoad_) beforeLoad_(scenes_.NameAt(index));
    PerformLoad(index);
  }
  for (size_t i = 0; i < services_.size(); ++i) services_[i]->EndOfFrame();
  const Clock::time_point ended = Clock::now();
  for (size_t i = 0; i < services_.size(); ++i) services_[i]->Render();
  lastFrameCost_ = {seconds(simulated - start) + seconds(ended - animated), seconds(animated - simulated),
                    seconds(Clock::now() - ended)};
}

void Engine::LoadScene(const std::string& name) {
  auto index = scenes_.IndexOf(name);
  if (!index) {
    Log::Error("Scene \"{}\" is not in the build list; not loaded", name);
    refusedLoads_.push_back(name);
    return;
  }
  pendingLoad_ = *index;
}

void Engine::LoadScene(int index) {
  // An extra scene has no index of its own, but restarting it (by the active index) must work.
  if (index < 0 || (index >= scenes_.Count() && index != activeSceneIndex_)) {
    Log::Error("Scene index {} is not in the build list; not loaded", index);
    return;
  }
  pendingLoad_ = index;
}

bool Engine::LoadSceneNow(const std::string& name) {
  auto index = scenes_.IndexOf(name);
  if (!index) {
    Log::Error("Scene \"{}\" is not in the build list; not loaded", name);
    return false;
  }
  return PerformLoad(*index);
}

bool Engine::PerformLoad(int index) {
  const std::string& name = scenes_.NameAt(index);
  json settings;
  std::vector<std::string> errors;
  if (!host_->PrepareLoad(scenes_.InlineAt(index), scenes_.FileAt(index), "scene \"" + name + "\"", settings,
                          errors)) {
    for (const auto& e : errors) Log::Error("{}", e);
    Log::Error("Scene \"{}\" was not loaded: its file has errors", name);
    return false;
  }
  sceneSettings_ = std::move(settings);
  float stepSetting = 0.02f;
  if (sceneSettings_.contains("physicsStep") && sceneSettings_["physicsStep"].is_number()) {
    double s = sceneSettings_["physicsStep"].get<double>();
    if (s > 0.001 && s <= 0.1)
      stepSetting = static_cast<float>(s);
    else
      Log::Warning("Scene \"{}\": physicsStep {} out of range; 0.02 used", name, s);
  }
  time_.fixedDeltaTime = stepSetting;
  physicsAccumulator_ = 0;
  time_.stepFraction = 0;
  activeSceneName_ = name;
  activeSceneIndex_ = index;
  loadHistory_.push_back(name);
  host_->ReplaceContent();
  Log::Message("Scene \"{}\" loaded", name);
  for (size_t i = 0; i < services_.size(); ++i) services_[i]->SceneLoaded();
  return true;
}

}  // namespace platform

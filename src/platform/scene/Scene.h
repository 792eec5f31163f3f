#pragma once

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/scene/Routine.h"
#include "platform/scene/SceneObject.h"

namespace platform {

class Engine;

// Builds objects from content for Clone and CloneTemplate. The loader sits above the scene, so the
// engine's scene host (serialization/EngineScene.cpp) provides it.
class ObjectSource {
 public:
  // A copy of a live object's tree (its registered fields; references inside it point into the copy).
  virtual std::unique_ptr<SceneObject> Copy(SceneObject& original, std::vector<std::string>& errors) = 0;
  virtual std::unique_ptr<SceneObject> FromTemplate(const std::string& path,
                                                    std::vector<std::string>& errors) = 0;

 protected:
  ~ObjectSource() = default;
};

// Owns every scene object of the running game: the loaded scene's and the ones kept across loads.
// Structural changes that would invalidate iteration (removal, scene loads) are applied at the end of
// the frame; objects and components created during a frame get their first frame at the next one.
class Scene {
 public:
  explicit Scene(Engine& engine);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  Engine& engine() const { return engine_; }
  void SetObjectSource(ObjectSource* source) { objects_ = source; }

  // A new, empty, active object at the top of the scene (or under `parent`).
  SceneObject& CreateObject(const std::string& name, SceneObject* parent = nullptr);
  // Takes a tree built off-scene (the loader's output), attaches it and runs its creation hooks.
  SceneObject& Adopt(std::unique_ptr<SceneObject> root, SceneObject* parent = nullptr);

  // Clone a live object (its registered fields; references inside the copy point into the copy).
  SceneObject* Clone(SceneObject& original, Vec3 position, float rotation, SceneObject* parent = nullptr);
  // Clone a template file under content/ ("templates/Apple.json"); null and a logged error if it fails.
  SceneObject* CloneTemplate(const std::string& templatePath, Vec3 position, float rotation = 0,
                             SceneObject* parent = nullptr);

  // Removal takes effect at the end of the current frame.
  void Destroy(SceneObject& object);
  void Destroy(SceneObject& object, float delay);
  void Destroy(Component& component);
  void KeepAcrossLoads(SceneObject& object);

  // Lookups.
  SceneObject* Find(const std::string& name) const;        // active objects only
  SceneObject* FindPath(const std::string& path) const;    // "Canvas/Fill Sun", inactive ones too
  SceneObject* FindWithTag(const std::string& tag) const;  // active objects only
  std::vector<SceneObject*> FindAllWithTag(const std::string& tag) const;
  template <class T>
  T* FindComponent(bool includeInactive = false) const {
    for (const auto& r : roots_)
      if (T* t = r->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindComponents(bool includeInactive = false) const {
    std::vector<T*> out;
    for (const auto& r : roots_) r->GetComponentsInChildren<T>(out, includeInactive);
    return out;
  }
  const std::vector<std::unique_ptr<SceneObject>>& roots() const { return roots_; }
  size_t ObjectCount() const;

  // A routine of the scene itself rather than of a component: it runs in the routines' phase until it
  // ends or the scene's content is replaced (a load) or cleared, whatever happens to its starter.
  // Its first step runs inside this call.
  RoutineId StartSceneRoutine(Routine routine);
  // Alive while the current content stands; dead once a load or a clear replaced it.
  const std::shared_ptr<Anchor>& contentAnchor() const { return contentAnchor_; }
  // Every component that is a T and is switched on (enabled, on an active object: between its
  // enable and disable hooks), kept up to date as components come and go, so that finding them costs
  // nothing per object in the scene. In no particular order; sort with TreeOrderLess where the order
  // matters. The first call for a T builds the list with one walk of the scene.
  template <class T>
  struct Member {
    T* item;
    Component* component;
  };
  template <class T>
  const std::vector<Member<T>>& Enabled() {
    for (auto& [type, reg] : registries_)
      if (type == std::type_index(typeid(T))) return static_cast<Registry<T>&>(*reg).items;
    auto reg = std::make_unique<Registry<T>>();
    Registry<T>& ref = *reg;
    registries_.emplace_back(std::type_index(typeid(T)), std::move(reg));
    FillRegistry(ref);
    return ref.items;
  }
  // Whether `a` comes before `b` in the scene's depth-first order (a parent before its children).
  bool TreeOrderLess(const SceneObject& a, const SceneObject& b) const;

  // Frame phases, called by the engine in its frame order (benchmarks time them one by one).
  void RunFirstFrames();
  void RunPhysicsTicks();
  void RunFrameTicks();
  void RunRoutinesAndCalls(float dt);
  void RunLateTicks();
  void ApplyDestroys();
  // Replaces everything not kept across loads by `newRoots` (already built and valid).
  void ReplaceContent(std::vector<std::unique_ptr<SceneObject>> newRoots);
  // Removes everything, kept objects too (engine shutdown).
  void Clear();

  // Moves `object` under `newParent` (null: to the top of the scene); a move under itself or its own
  // descendants is refused with a warning. Activity follows the new parent.
  void Reparent(SceneObject& object, SceneObject* newParent, bool keepWorldPosition = false);

 private:
  // Reached through Component's and SceneObject's own operations only.
  friend class Component;
  friend class SceneObject;
  RoutineId StartRoutine(Component& owner, Routine routine);
  void StopRoutine(Component& owner, RoutineId id);
  void StopAllRoutines(Component& owner);
  void AddCall(Component& owner, std::function<void()> fn, float delay, float interval, bool repeat);
  void CancelCalls(Component& owner);
  void ComponentEnabledChanged(Component& c);
  void ObjectActiveChanged(SceneObject& o, bool wasActive);
  void TagChanged(SceneObject& o, const std::string& newTag);

  struct RegistryBase {
    virtual ~RegistryBase() = default;
    virtual void Add(Component& c) = 0;
    virtual void Remove(Component& c) = 0;
  };
  template <class T>
  struct Registry final : RegistryBase {
    std::vector<Member<T>> items;
    std::unordered_map<const Component*, size_t> at;
    void Add(Component& c) override {
      if (T* t = dynamic_cast<T*>(&c); t && at.emplace(&c, items.size()).second) items.push_back({t, &c});
    }
    void Remove(Component& c) override {
      auto it = at.find(&c);
      if (it == at.end()) return;
      const size_t i = it->second;
      at.erase(it);
      if (i + 1 != items.size()) {
        items[i] = items.back();
        at[items[i].component] = i;
      }
      items.pop_back();
    }
  };
  void FillRegistry(RegistryBase& reg);
  size_t SiblingIndex(const SceneObject& o) const;

  struct RoutineEntry {
    Component* owner;
    std::shared_ptr<Anchor> anchor;
    RoutineId id;
    Routine::HandleType handle;
    bool stopped = false;
    long lastStepFrame = -1;
  };
  struct CallEntry {
    Component* owner;
    std::shared_ptr<Anchor> anchor;
    std::function<void()> fn;
    float remaining;
    float interval;
    bool repeat;
    bool cancelled = false;
    long createdFrame = -1;
  };
  struct DelayedDestroy {
    Handle<SceneObject> target;
    float remaining;
  };

  void Register(SceneObject& o);
  void RunCreation(SceneObject& o);
  void FireEnable(Component& c);
  void FireDisable(Component& c);
  void QueueStart(Component& c);
  void MarkDestroy(SceneObject& o);
  void RenewContentAnchor();

  Engine& engine_;
  ObjectSource* objects_ = nullptr;
  std::vector<std::unique_ptr<SceneObject>> roots_;
  std::vector<Component*> components_;  // tick order: order of registration
  std::vector<Component*> startQueue_;
  std::vector<SceneObject*> destroyQueue_;  // marked; valid until removed here
  std::vector<Component*> componentDestroyQueue_;
  std::vector<RoutineEntry> routines_;
  std::vector<CallEntry> calls_;
  std::vector<DelayedDestroy> delayedDestroys_;
  RoutineId nextRoutineId_ = 1;
  std::shared_ptr<Anchor> contentAnchor_ = std::make_shared<Anchor>();
  std::vector<std::pair<std::type_index, std::unique_ptr<RegistryBase>>> registries_;
  std::unordered_map<std::string, std::vector<SceneObject*>> tagged_;
  mutable bool rootOrderStale_ = true;
};

}  // namespace platform

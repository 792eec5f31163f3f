#pragma once

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace platform {

class Scene;

// A node of the scene: owns its components and its children. Created and removed only through Scene.
class SceneObject {
 public:
  SceneObject(std::string name);
  ~SceneObject();
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  const std::string& name() const { return name_; }
  void SetName(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string t);
  int layer() const { return layer_; }
  void SetLayer(int l);

  // Own flag and the effective one (own flag of this object and every parent).
  bool activeSelf() const { return activeSelf_; }
  bool activeInScene() const { return activeInScene_; }
  void SetActive(bool on);
  bool IsDestroyed() const { return destroyMarked_; }
  bool keptAcrossLoads() const;

  Scene* scene() const { return scene_; }
  Handle<SceneObject> handle() { return Handle<SceneObject>(this, anchor_); }
  const std::shared_ptr<Anchor>& anchor() const { return anchor_; }

  // Hierarchy.
  SceneObject* parent() const { return parent_; }
  const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }
  SceneObject* FindChild(const std::string& name) const;
  // Slash-separated path below this object ("Arm/Hand"); "" or "." is this object.
  SceneObject* FindPath(const std::string& path) const;
  // Path from the scene's top ("Canvas/Fill Sun").
  std::string Path() const;
  SceneObject& Root();
  // Re-parents keeping the local transform (null moves it to the top of the scene).
  void SetParent(SceneObject* newParent, bool keepWorldPosition = false);
  bool IsDescendantOf(const SceneObject& other) const;

  // Transform: local values are relative to the parent.
  Vec3 localPosition() const { return localPosition_; }
  float localRotation() const { return localRotation_; }  // degrees about depth
  Vec2 localScale() const { return localScale_; }
  void SetLocalPosition(Vec3 p) {
    localPosition_ = p;
    Moved();
  }
  void SetLocalPosition(Vec2 p) {
    localPosition_ = Vec3(p, localPosition_.z);
    Moved();
  }
  void SetLocalRotation(float deg) {
    localRotation_ = deg;
    Moved();
  }
  void SetLocalScale(Vec2 s) {
    localScale_ = s;
    Moved();
  }
  Affine2 LocalMatrix() const { return Affine2::FromTRS(localPosition_.xy(), localRotation_, localScale_); }
  Affine2 WorldMatrix() const;
  Vec3 position() const;  // world position with depth
  void SetPosition(Vec3 p);
  void SetPosition(Vec2 p) { SetPosition(Vec3(p, position().z)); }
  float rotation() const;  // world rotation in degrees
  void SetRotation(float deg);
  Vec2 lossyScale() const;
  // Bumped whenever this object's transform is set by code; physics uses it to push bodies.
  unsigned long transformVersion() const { return transformVersion_; }
  // Bumped whenever this object or anything below it is moved by code, switched on or off, gains or
  // loses a child or a component, or has a component switched (caches of a whole branch use it).
  unsigned long branchVersion() const { return branchVersion_; }
  void BranchChanged();

  // Where drawing shows this object: its world transform, except that a body the physics moved in the
  // last step (on this object or the nearest parent that has one) is placed between its pose before
  // and after that step, at the frame's step fraction. Logic reads the true transform above.
  Affine2 DrawnWorldMatrix() const;
  Vec2 DrawnPosition() const;
  // The physics world's record of the last step's motion. Moving the object by code afterwards (a
  // teleport, a respawn, a carried object held in place) voids it, so that move is drawn at once.
  void RecordStepMotion(Vec2 from, float fromDeg, Vec2 to, float toDeg, long step);
  // For an object code keeps at a point of another, moving one (a carried object at the carrier's
  // hands): until it is moved again, it is drawn shifted as `leader` is drawn, so the two stay together.
  void DrawAlongWith(SceneObject& leader);

  // Components.
  template <class T, class... A>
  T& AddComponent(A&&... args) {
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    T& ref = *c;
    AddComponent(std::move(c));
    return ref;
  }
  Component& AddComponent(std::unique_ptr<Component> c);
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (!c->destroyMarked_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (!c->destroyMarked_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  // This object first, then its children depth-first.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (includeInactive || activeInScene_)
      if (T* t = GetComponent<T>()) return t;
    for (const auto& ch : children_)
      if (T* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (includeInactive || activeInScene_)
      for (T* t : GetComponents<T>()) out.push_back(t);
    for (const auto& ch : children_) ch->GetComponentsInChildren<T>(out, includeInactive);
  }
  // This object first, then its parents.
  template <class T>
  T* GetComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->parent_)
      if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  Component* GetComponentByTypeName(const std::string& typeName) const;

 private:
  friend class Scene;
  friend class Component;
  friend struct SceneObjectAccess;

  void Moved();
  void MarkMoved();
  void NotifyWatchers();
  void RefreshActive(bool parentActive);

  std::string name_;
  std::string tag_;
  int layer_ = 0;
  int watchers_ = 0;  // components watching this object (Component::WatchObject)
  // Place among its siblings, for tree-order comparisons; renumbered when the list has changed.
  mutable size_t siblingIndex_ = 0;
  mutable bool childOrderStale_ = true;
  bool activeSelf_ = true;
  bool activeInScene_ = false;  // false until adopted by a scene
  bool destroyMarked_ = false;
  bool kept_ = false;
  Scene* scene_ = nullptr;
  SceneObject* parent_ = nullptr;
  std::vector<std::unique_ptr<SceneObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  std::shared_ptr<Anchor> anchor_;
  Vec3 localPosition_;
  float localRotation_ = 0;
  Vec2 localScale_{1, 1};
  unsigned long transformVersion_ = 0;
  unsigned long branchVersion_ = 0;
  struct StepMotion {
    Vec2 from, to;
    float fromDeg = 0, toDeg = 0;
    unsigned long version = 0;
    long step = -1;
  };
  StepMotion motion_;
  Handle<SceneObject> drawLeader_;
  unsigned long drawLeaderVersion_ = 0;
  // The shift from the true to the drawn pose of this object's branch; false when there is none.
  bool DrawShift(Affine2& shift, int depth) const;
};

// Sets a referenced object's own flag if the object still exists.
inline void SetActive(const Handle<SceneObject>& o, bool on) {
  if (o) o->SetActive(on);
}

}  // namespace platform

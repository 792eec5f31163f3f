/*
 * Implements one node of the scene tree, with its activity, transform, tag and components. World
 * values are worked out on demand by walking up the parents, so there is no cached matrix to
 * refresh. Changes are announced by counters instead: branchVersion_ rises from an object up to
 * its root, while transformVersion_ rises down through its children. Work on scene-wide lists goes
 * through scene_, which is null until a tree is attached. DrawShift adds a drawing offset between
 * physics steps without touching the stored transform.
 */
#include "platform/scene/SceneObject.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/scene/ComponentTypes.h"
#include "platform/scene/Scene.h"

namespace platform {

SceneObject::SceneObject(std::string name) : name_(std::move(name)), anchor_(std::make_shared<Anchor>()) {}

// The anchor is shared and may outlive the object; its flag tells the remaining holders that the
// object is gone.
SceneObject::~SceneObject() {
  anchor_->alive = false;
}

bool SceneObject::keptAcrossLoads() const {
  const SceneObject* o = this;
  while (o->parent_) o = o->parent_;
  return o->kept_;
}

void SceneObject::SetActive(bool on) {
  if (activeSelf_ == on) return;
  activeSelf_ = on;
  BranchChanged();
  // Off-scene only the object's own switch is stored; Scene::Adopt works out the activity when the
  // tree is attached.
  if (!scene_) return;
  bool parentActive = parent_ ? parent_->activeInScene_ : true;
  RefreshActive(parentActive);
}

// An object is active in the scene only if its own switch and all those above it are on. Its own
// hooks fire before its children are visited.
void SceneObject::RefreshActive(bool parentActive) {
  bool now = parentActive && activeSelf_;
  bool was = activeInScene_;
  if (now != was) {
    activeInScene_ = now;
    scene_->ObjectActiveChanged(*this, was);
  }
  // The flag is read anew for each child because a hook may have changed it, and the index keeps
  // the loop valid if a hook adds children.
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->RefreshActive(activeInScene_);
}

SceneObject* SceneObject::FindChild(const std::string& name) const {
  for (const auto& c : children_)
    if (!c->destroyMarked_ && c->name_ == name) return c.get();
  return nullptr;
}

// Empty segments and "." are skipped, so "A//B" equals "A/B" and an empty path gives the object
// itself. Inactive children are found too.
SceneObject* SceneObject::FindPath(const std::string& path) const {
  const SceneObject* o = this;
  size_t start = 0;
  while (o && start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string seg = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (!seg.empty() && seg != ".") o = o->FindChild(seg);
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return const_cast<SceneObject*>(o);
}

std::string SceneObject::Path() const {
  if (!parent_) return name_;
  return parent_->Path() + "/" + name_;
}

SceneObject& SceneObject::Root() {
  SceneObject* o = this;
  while (o->parent_) o = o->parent_;
  return *o;
}

// An object does not count as its own descendant, so Reparent tests that case separately.
bool SceneObject::IsDescendantOf(const SceneObject& other) const {
  for (const SceneObject* o = parent_; o; o = o->parent_)
    if (o == &other) return true;
  return false;
}

void SceneObject::SetParent(SceneObject* newParent, bool keepWorldPosition) {
  if (newParent == parent_) return;
  if (!scene_) {
    Log::Warning("Scene object \"{}\" is not in a scene and cannot be re-parented", name_);
    return;
  }
  scene_->Reparent(*this, newParent, keepWorldPosition);
}

// Lets a holder compare one number on an ancestor to learn whether something below it has changed.
void SceneObject::BranchChanged() {
  for (SceneObject* o = this; o; o = o->parent_) ++o->branchVersion_;
}

void SceneObject::NotifyWatchers() {
  for (size_t i = 0; i < components_.size(); ++i)
    if (components_[i]->watching_) components_[i]->OnObjectChanged();
}

void SceneObject::SetLayer(int l) {
  if (layer_ == l) return;
  layer_ = l;
  if (watchers_) NotifyWatchers();
}

void SceneObject::SetTag(std::string t) {
  if (tag_ == t) return;
  if (scene_) scene_->TagChanged(*this, t);
  tag_ = std::move(t);
}

void SceneObject::Moved() {
  BranchChanged();
  MarkMoved();
}

// Children are marked as well, since their world place moves with the parent even though their
// local values stay the same.
void SceneObject::MarkMoved() {
  ++transformVersion_;
  if (watchers_) NotifyWatchers();
  for (auto& c : children_) c->MarkMoved();
}

Affine2 SceneObject::WorldMatrix() const {
  Affine2 m = LocalMatrix();
  // Each parent is multiplied in on the left, so a point passes through the innermost transform
  // first.
  for (const SceneObject* p = parent_; p; p = p->parent_) m = p->LocalMatrix() * m;
  return m;
}

// Stores the current transform version, so call it after the step has placed the object; any later
// move makes the record stale.
void SceneObject::RecordStepMotion(Vec2 from, float fromDeg, Vec2 to, float toDeg, long step) {
  motion_ = {from, to, fromDeg, toDeg, transformVersion_, step};
}

void SceneObject::DrawAlongWith(SceneObject& leader) {
  if (&leader == this) return;
  drawLeader_ = leader.handle();
  drawLeaderVersion_ = transformVersion_;
}

bool SceneObject::DrawShift(Affine2& shift, int depth) const {
  // Leaders may follow one another in a circle, and the depth limit ends that chain.
  if (!scene_ || depth > 8) return false;
  const Time& t = scene_->engine().time();
  for (const SceneObject* o = this; o; o = o->parent_) {
    const StepMotion& m = o->motion_;
    if (m.step >= 0 && m.step == t.fixedStepCount && m.version == o->transformVersion_) {
      const float a = t.stepFraction;
      const Vec2 at = m.from + (m.to - m.from) * a;
      // The remainder picks the shorter turn. From 350 to 10 degrees is 20, and at a = 0.25 the
      // remaining 15 are turned back, which draws the object at 355.
      const float turn = std::remainder(m.toDeg - m.fromDeg, 360.0f) * (1 - a);
      // The world matrix already holds the end of the step, so the shift leads back from there:
      // going from x = 0 to 10 at a = 0.25, it moves the drawing by -7.5.
      shift = Affine2::FromTRS(at, -turn, {1, 1}) * Affine2::FromTRS(-m.to, 0, {1, 1});
      return true;
    }
    if (o->drawLeader_ && o->drawLeaderVersion_ == o->transformVersion_)
      return o->drawLeader_->DrawShift(shift, depth + 1);
    // Moved by code since the last step (or never moved by physics): drawn where it is.
    if (m.step >= 0) return false;
  }
  return false;
}

Affine2 SceneObject::DrawnWorldMatrix() const {
  Affine2 shift;
  return DrawShift(shift, 0) ? shift * WorldMatrix() : WorldMatrix();
}

Vec2 SceneObject::DrawnPosition() const {
  const Affine2 m = DrawnWorldMatrix();
  return {m.tx, m.ty};
}

Vec3 SceneObject::position() const {
  if (!parent_) return localPosition_;  // the same value, without the turn's sine and cosine
  Affine2 m = WorldMatrix();
  float z = localPosition_.z;
  // The matrix is two-dimensional, so depth is summed separately and ignores scale and rotation.
  for (const SceneObject* p = parent_; p; p = p->parent_) z += p->localPosition_.z;
  return {m.tx, m.ty, z};
}

void SceneObject::SetPosition(Vec3 p) {
  if (!parent_) {
    localPosition_ = p;
  } else {
    // Takes the world point into the parent's space: under an unturned, unscaled parent at x = 3,
    // world 5 becomes local 2.
    Vec2 local = parent_->WorldMatrix().Inverse().Apply(p.xy());
    localPosition_ = Vec3(local, p.z - parent_->position().z);
  }
  Moved();
}

// A plain sum that is not wrapped, so 350 under 20 gives 370.
float SceneObject::rotation() const {
  float r = localRotation_;
  for (const SceneObject* p = parent_; p; p = p->parent_) r += p->localRotation_;
  return r;
}

void SceneObject::SetRotation(float deg) {
  localRotation_ = parent_ ? deg - parent_->rotation() : deg;
  Moved();
}

// Multiplies the scales axis by axis and ignores any rotation between the levels.
Vec2 SceneObject::lossyScale() const {
  Vec2 s = localScale_;
  for (const SceneObject* p = parent_; p; p = p->parent_)
    s = {s.x * p->localScale_.x, s.y * p->localScale_.y};
  return s;
}

Component& SceneObject::AddComponent(std::unique_ptr<Component> c) {
  Component& ref = *c;
  // Set before the scene is told, because ComponentEnabledChanged reads the object through the
  // component.
  c->object_ = this;
  if (!c->type_)
    if (const ComponentTypes* types = ComponentTypes::Installed())
      c->type_ = types->Find(std::type_index(typeid(ref)));
  components_.push_back(std::move(c));
  if (scene_) scene_->ComponentEnabledChanged(ref);  // registers it and runs creation if active
  return ref;
}

// Returns the first match in the order of adding; components without a known type are passed over.
Component* SceneObject::GetComponentByTypeName(const std::string& typeName) const {
  for (const auto& c : components_)
    if (!c->destroyMarked_ && c->type_ && ComponentTypes::Installed()->NameOf(*c->type_) == typeName)
      return c.get();
  return nullptr;
}

}  // namespace platform

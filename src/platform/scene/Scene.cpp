/*
 * Runs the life of a tree of scene objects, from attaching them through hooks and frame phases to
 * their removal. New trees pass through Register, which enters their tags and components into
 * scene-wide lists, and then RunCreation, which turns them on from the top down. Enabling a
 * component queues it for RunFirstFrames, and the tick phases call only components that have
 * started. Destroy marks and queues; ApplyDestroys later fires the last hooks, clears the raw
 * pointers out of the lists and frees the memory. Those lists point into trees owned by roots_, so
 * nothing may be freed before it is unlinked.
 */
#include "platform/scene/Scene.h"

#include <algorithm>
#include <unordered_set>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace platform {

namespace {

// A scene made outside an engine has no loader.
std::unique_ptr<SceneObject> NoObjectSource(std::vector<std::string>& errors) {
  // Callers log whatever is in `errors` and return null, so a null result without an entry here
  // would fail silently.
  errors.push_back("no loader builds objects for this scene");
  return nullptr;
}

}  // namespace

Scene::Scene(Engine& engine) : engine_(engine) {}

// Clearing in the destructor body lets the disable and destruction hooks run while all the scene's
// members still exist.
Scene::~Scene() {
  Clear();
}

SceneObject& Scene::CreateObject(const std::string& name, SceneObject* parent) {
  return Adopt(std::make_unique<SceneObject>(name), parent);
}

// The reference is taken first because `root` is empty once the parent's list or roots_ owns the
// object. The parent link, list entry and registration are all in place before RunCreation, so
// hooks already see the object in the tree.
SceneObject& Scene::Adopt(std::unique_ptr<SceneObject> root, SceneObject* parent) {
  SceneObject& ref = *root;
  root->parent_ = parent;
  if (parent) {
    parent->children_.push_back(std::move(root));
    parent->childOrderStale_ = true;
  } else {
    roots_.push_back(std::move(root));
    rootOrderStale_ = true;
  }
  Register(ref);
  ref.BranchChanged();
  // RefreshActive fires hooks only on a change, so the root must start as inactive for creation
  // and enabling to run.
  ref.activeInScene_ = false;
  RunCreation(ref);
  return ref;
}

void Scene::Register(SceneObject& o) {
  o.scene_ = this;
  if (!o.tag_.empty()) tagged_[o.tag_].push_back(&o);
  for (auto& c : o.components_) {
    c->object_ = &o;
    // components_ is the tick list, and a second entry would tick the component twice per frame.
    // The tag list above has no such guard, so an object must be registered only once.
    if (!c->registered_) {
      c->registered_ = true;
      components_.push_back(c.get());
    }
  }
  for (auto& ch : o.children_) {
    ch->parent_ = &o;
    Register(*ch);
  }
}

// Activation walks parents before children and fires creation, then enabling, per component.
void Scene::RunCreation(SceneObject& o) {
  // A root counts as having an active parent. Under an inactive parent nothing changes here, and
  // the creation hooks wait until that parent is activated.
  bool parentActive = o.parent_ ? o.parent_->activeInScene_ : true;
  o.RefreshActive(parentActive);
}

// RefreshActive calls this after it has set the new flag. The loops use indexes because a hook may
// add a component and so move the vector.
void Scene::ObjectActiveChanged(SceneObject& o, bool wasActive) {
  if (!wasActive && o.activeInScene_) {
    for (size_t i = 0; i < o.components_.size(); ++i) {
      Component& c = *o.components_[i];
      if (c.destroyMarked_) continue;
      if (!c.created_) {
        // Set before the hook, so that a hook which leads back into ComponentEnabledChanged does
        // not run creation a second time.
        c.created_ = true;
        c.OnCreate();
        if (!o.activeInScene_) return;  // the creation hook deactivated its own object
      }
      if (c.enabled_ && !c.enableFired_) FireEnable(c);
    }
  } else if (wasActive && !o.activeInScene_) {
    for (size_t i = 0; i < o.components_.size(); ++i) {
      Component& c = *o.components_[i];
      if (c.enableFired_) FireDisable(c);
      // Deactivating the object ends its routines for good; activating it again does not resume
      // them. FireDisable by itself leaves them running.
      StopAllRoutines(c);
    }
  }
}

// Serves both a component just added by AddComponent and a change of the enabled switch. On an
// inactive object it only registers the component; ObjectActiveChanged catches up with the hooks
// later.
void Scene::ComponentEnabledChanged(Component& c) {
  SceneObject& o = *c.object_;
  o.BranchChanged();
  if (!c.registered_) {
    c.registered_ = true;
    components_.push_back(&c);
  }
  if (!o.activeInScene_ || c.destroyMarked_) return;
  if (!c.created_) {
    c.created_ = true;
    c.OnCreate();
  }
  // The flags are read again here because OnCreate may have switched the component or its object
  // off, or already caused the enabling.
  if (c.enabled_ && !c.enableFired_ && o.activeInScene_)
    FireEnable(c);
  else if (!c.enabled_ && c.enableFired_)
    FireDisable(c);
}

// The flag and the registries are updated before the hook, so OnEnable already finds its own
// component through Enabled(). FillRegistry relies on the same flag, which keeps late-built
// registries in step with older ones.
void Scene::FireEnable(Component& c) {
  c.enableFired_ = true;
  for (auto& r : registries_) r.second->Add(c);
  c.OnEnable();
  if (!c.started_) QueueStart(c);
}

// The component has left the registries by the time OnDisable runs. An entry in startQueue_ stays
// behind, and RunFirstFrames passes over it if the component is still off.
void Scene::FireDisable(Component& c) {
  c.enableFired_ = false;
  for (auto& r : registries_) r.second->Remove(c);
  c.OnDisable();
}

// Enabling, disabling and enabling again before the next first-frame phase leaves one entry, not
// two.
void Scene::QueueStart(Component& c) {
  if (c.startQueued_) return;
  c.startQueued_ = true;
  startQueue_.push_back(&c);
}

SceneObject* Scene::Clone(SceneObject& original, Vec3 position, float rotation, SceneObject* parent) {
  std::vector<std::string> errors;
  std::unique_ptr<SceneObject> copy = objects_ ? objects_->Copy(original, errors) : NoObjectSource(errors);
  if (!copy) {
    for (const auto& e : errors) Log::Error("Clone of \"{}\": {}", original.name(), e);
    return nullptr;
  }
  // Placed before Adopt so that creation hooks see the final values. Both are local to `parent`,
  // and are world values only when it is null.
  copy->localPosition_ = position;
  copy->localRotation_ = rotation;
  return &Adopt(std::move(copy), parent);
}

SceneObject* Scene::CloneTemplate(const std::string& templatePath, Vec3 position, float rotation,
                                  SceneObject* parent) {
  std::vector<std::string> errors;
  std::unique_ptr<SceneObject> obj =
      objects_ ? objects_->FromTemplate(templatePath, errors) : NoObjectSource(errors);
  if (!obj) {
    for (const auto& e : errors) Log::Error("{}", e);
    return nullptr;
  }
  obj->localPosition_ = position;
  obj->localRotation_ = rotation;
  return &Adopt(std::move(obj), parent);
}

// The whole subtree is marked at once, so lookups skip it from now on although its memory stays
// until ApplyDestroys. Watchers are told after the object's own components are marked.
void Scene::MarkDestroy(SceneObject& o) {
  o.destroyMarked_ = true;
  for (auto& c : o.components_) c->destroyMarked_ = true;
  if (o.watchers_) o.NotifyWatchers();
  for (auto& ch : o.children_) MarkDestroy(*ch);
}

void Scene::Destroy(SceneObject& object) {
  // A child of an already destroyed object is marked too and stops here. In the other order, child
  // first and then parent, both are queued and ApplyDestroys sorts it out.
  if (object.destroyMarked_) return;
  object.BranchChanged();
  MarkDestroy(object);
  destroyQueue_.push_back(&object);
}

void Scene::Destroy(SceneObject& object, float delay) {
  if (delay <= 0) {
    Destroy(object);
    return;
  }
  // A handle is kept rather than a pointer because the object may be removed in some other way
  // before the delay runs out.
  delayedDestroys_.push_back({object.handle(), delay});
}

void Scene::Destroy(Component& component) {
  if (component.destroyMarked_) return;
  component.destroyMarked_ = true;
  if (component.watching_) component.OnObjectChanged();
  component.object().BranchChanged();
  componentDestroyQueue_.push_back(&component);
}

void Scene::KeepAcrossLoads(SceneObject& object) {
  // ReplaceContent looks at the flag on roots only, so keeping a child means keeping the whole
  // tree it belongs to.
  object.Root().kept_ = true;
}

namespace {
// Depth-first search that tests an object before its children. An inactive or destroyed object
// hides its entire subtree.
template <class Pred>
SceneObject* FindFirst(const std::vector<std::unique_ptr<SceneObject>>& list, const Pred& pred) {
  for (const auto& o : list) {
    if (o->IsDestroyed() || !o->activeInScene()) continue;
    if (pred(*o)) return o.get();
    if (SceneObject* r = FindFirst(o->children(), pred)) return r;
  }
  return nullptr;
}
// Counts inactive objects and those waiting for removal as well.
size_t CountTree(const std::vector<std::unique_ptr<SceneObject>>& list) {
  size_t n = 0;
  for (const auto& o : list) n += 1 + CountTree(o->children());
  return n;
}
}  // namespace

SceneObject* Scene::Find(const std::string& name) const {
  return FindFirst(roots_, [&](const SceneObject& o) { return o.name() == name; });
}

SceneObject* Scene::FindPath(const std::string& path) const {
  size_t slash = path.find('/');
  // Without a slash the length is npos and `first` is the whole path. "Canvas/Fill Sun" splits
  // into "Canvas" and "Fill Sun".
  std::string first = path.substr(0, slash);
  for (const auto& r : roots_) {
    if (r->IsDestroyed() || r->name() != first) continue;
    if (slash == std::string::npos) return r.get();
    // Several roots may share a name, so a miss under one goes on to the next instead of ending
    // the search.
    if (SceneObject* o = r->FindPath(path.substr(slash + 1))) return o;
  }
  return nullptr;
}

SceneObject* Scene::FindWithTag(const std::string& tag) const {
  auto it = tagged_.find(tag);
  if (it == tagged_.end()) return nullptr;
  // The tag list is in order of tagging, not tree order, so every match is compared to find the
  // earliest in the tree.
  SceneObject* first = nullptr;
  for (SceneObject* o : it->second)
    if (!o->IsDestroyed() && o->activeInScene() && (!first || TreeOrderLess(*o, *first))) first = o;
  return first;
}

std::vector<SceneObject*> Scene::FindAllWithTag(const std::string& tag) const {
  std::vector<SceneObject*> out;
  auto it = tagged_.find(tag);
  if (it == tagged_.end()) return out;
  for (SceneObject* o : it->second)
    if (!o->IsDestroyed() && o->activeInScene()) out.push_back(o);
  std::sort(out.begin(), out.end(), [&](SceneObject* a, SceneObject* b) { return TreeOrderLess(*a, *b); });
  return out;
}

// Must run while o.tag_ still holds the old tag, since that is the key of the list the object is
// removed from.
void Scene::TagChanged(SceneObject& o, const std::string& newTag) {
  if (!o.tag_.empty())
    if (auto it = tagged_.find(o.tag_); it != tagged_.end()) std::erase(it->second, &o);
  if (!newTag.empty()) tagged_[newTag].push_back(&o);
}

// Indexes are renumbered only when the sibling list has changed since the last query, so the many
// comparisons of one sort cost a single pass per list.
size_t Scene::SiblingIndex(const SceneObject& o) const {
  const SceneObject* p = o.parent_;
  bool& stale = p ? p->childOrderStale_ : rootOrderStale_;
  if (stale) {
    const auto& list = p ? p->children_ : roots_;
    for (size_t i = 0; i < list.size(); ++i) list[i]->siblingIndex_ = i;
    stale = false;
  }
  return o.siblingIndex_;
}

// Lifts the deeper object to the other's depth, then climbs both until they share a parent, and
// compares those siblings. For A/B/C against A/D, C is lifted to B, and B and D are compared under
// A. Roots share the null parent, which ends the climb.
bool Scene::TreeOrderLess(const SceneObject& a, const SceneObject& b) const {
  if (&a == &b) return false;
  auto depth = [](const SceneObject* o) {
    int d = 0;
    for (; o->parent_; o = o->parent_) ++d;
    return d;
  };
  const SceneObject* x = &a;
  const SceneObject* y = &b;
  int dx = depth(x), dy = depth(y);
  for (; dx > dy; --dx) x = x->parent_;
  for (; dy > dx; --dy) y = y->parent_;
  if (x == y) return depth(&a) < depth(&b);  // one holds the other: the parent comes first
  while (x->parent_ != y->parent_) {
    x = x->parent_;
    y = y->parent_;
  }
  return SiblingIndex(*x) < SiblingIndex(*y);
}

// Picks up components whose enable hook has fired, which are the ones FireEnable would have added
// had the registry existed then.
void Scene::FillRegistry(RegistryBase& reg) {
  auto fill = [&](auto& self, SceneObject& o) -> void {
    for (auto& c : o.components_)
      if (c->enableFired_) reg.Add(*c);
    for (auto& ch : o.children_) self(self, *ch);
  };
  for (auto& r : roots_) fill(fill, *r);
}

size_t Scene::ObjectCount() const {
  return CountTree(roots_);
}

// ---- frame phases ----

void Scene::RunFirstFrames() {
  // Components that enable during a first-frame hook start next frame, never inside this loop.
  std::vector<Component*> queue;
  queue.swap(startQueue_);
  for (Component* c : queue) {
    // Cleared before the checks, so that a component skipped for being off can be queued again
    // when it is next enabled.
    c->startQueued_ = false;
    if (c->started_ || c->destroyMarked_) continue;
    if (!c->IsActiveAndEnabled()) continue;  // started when it is next enabled
    // Set before the hook, so switching the component off and on inside it does not queue another
    // start.
    c->started_ = true;
    c->OnFirstFrame();
  }
}

void Scene::RunPhysicsTicks() {
  // The count is fixed up front, so components registered by a tick wait for the next pass. Access
  // is by index because such additions may move the vector; removals are left to ApplyDestroys.
  size_t n = components_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = components_[i];
    if (c->started_ && c->enabled_ && c->object_->activeInScene_) c->OnPhysicsTick();
  }
}

void Scene::RunFrameTicks() {
  size_t n = components_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = components_[i];
    // The flags are read just before each call, so a component switched off by an earlier tick is
    // skipped in this same pass.
    if (c->started_ && c->enabled_ && c->object_->activeInScene_) c->OnFrameTick();
  }
}

void Scene::RunLateTicks() {
  size_t n = components_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = components_[i];
    if (c->started_ && c->enabled_ && c->object_->activeInScene_) c->OnLateTick();
  }
}

// Takes the coroutine handle over from `routine`, so each path must either store or destroy it.
// The first step runs inside this call, and a routine that ends there gets an id but no entry. An
// id of 0 means nothing was started.
RoutineId Scene::StartRoutine(Component& owner, Routine routine) {
  Routine::HandleType h = routine.Release();
  if (!h) return 0;
  if (owner.destroyMarked_ || !owner.object_->activeInScene_) {
    Log::Warning("Routine not started: \"{}\" is inactive or destroyed", owner.object_->name());
    h.destroy();
    return 0;
  }
  RoutineId id = nextRoutineId_++;
  h.resume();
  if (h.done()) {
    h.destroy();
    return id;
  }
  // The current frame is recorded as the last step, which stops RunRoutinesAndCalls from stepping
  // the routine again in the same frame.
  routines_.push_back({&owner, owner.anchor_, id, h, false, engine_.time().frameCount});
  return id;
}

RoutineId Scene::StartSceneRoutine(Routine routine) {
  Routine::HandleType h = routine.Release();
  if (!h) return 0;
  RoutineId id = nextRoutineId_++;
  h.resume();
  if (h.done()) {
    h.destroy();
    return id;
  }
  // With no owner, the stop functions for components never match this entry. It ends by itself or
  // when contentAnchor_ is marked dead.
  routines_.push_back({nullptr, contentAnchor_, id, h, false, engine_.time().frameCount});
  return id;
}

// Only marks the entry, because the call may come from a routine that is being stepped.
// RunRoutinesAndCalls or ApplyDestroys frees the coroutine later.
void Scene::StopRoutine(Component& owner, RoutineId id) {
  for (auto& r : routines_)
    if (r.owner == &owner && r.id == id) r.stopped = true;
}

void Scene::StopAllRoutines(Component& owner) {
  for (auto& r : routines_)
    if (r.owner == &owner) r.stopped = true;
}

void Scene::AddCall(Component& owner, std::function<void()> fn, float delay, float interval, bool repeat) {
  calls_.push_back(
      {&owner, owner.anchor_, std::move(fn), delay, interval, repeat, false, engine_.time().frameCount});
}

void Scene::CancelCalls(Component& owner) {
  for (auto& c : calls_)
    if (c.owner == &owner) c.cancelled = true;
}

// Repeated float subtraction lands a hair above zero (0.5 - 5 x 0.1); such a wait is due.
constexpr float kDueEpsilon = 1e-5f;

// Waits count from the frame after the one in which they began, so a wait of one frame or of a
// duration shorter than a frame resumes on the next frame, as the caller would expect.
void Scene::RunRoutinesAndCalls(float dt) {
  const long frame = engine_.time().frameCount;
  // Routines started by a step are appended and wait for the next frame. Entries are indexed
  // afresh each time because that may move the vector; `w` lives in the coroutine's promise and is
  // not affected.
  size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    if (routines_[i].stopped || !routines_[i].anchor->alive) continue;
    if (routines_[i].lastStepFrame == frame) continue;
    Routine::HandleType h = routines_[i].handle;
    RoutineWait& w = h.promise().wait;
    bool ready = false;
    switch (w.kind) {
      case RoutineWait::Kind::Frame:
        ready = true;
        break;
      case RoutineWait::Kind::Seconds:
        // A wait of 0.25 s with frames of 0.1 s goes to 0.15, 0.05 and then -0.05, and resumes on
        // the third frame.
        w.seconds -= dt;
        ready = w.seconds <= kDueEpsilon;
        break;
      case RoutineWait::Kind::Until:
        ready = !w.condition || w.condition();
        break;
    }
    // The stop flag is checked again because the condition may have stopped this very routine.
    if (!ready || routines_[i].stopped) continue;
    routines_[i].lastStepFrame = frame;
    h.resume();
    if (h.done()) routines_[i].stopped = true;
  }
  // Coroutines are destroyed only after the loop, when none of them is running and no index is in
  // use.
  std::erase_if(routines_, [](RoutineEntry& r) {
    if (!r.stopped && r.anchor->alive) return false;
    r.handle.destroy();
    return true;
  });

  n = calls_.size();
  for (size_t i = 0; i < n; ++i) {
    if (calls_[i].cancelled || !calls_[i].anchor->alive || calls_[i].createdFrame == frame) continue;
    calls_[i].remaining -= dt;
    if (calls_[i].remaining > kDueEpsilon) continue;
    if (calls_[i].repeat) {
      // The overshoot carries over: with an interval of 0.5, a call 0.02 late waits 0.48 next, so
      // the rate does not drift. The floor of zero limits an interval shorter than a frame to one
      // call per frame instead of building up a backlog.
      calls_[i].remaining = std::max(calls_[i].remaining + calls_[i].interval, 0.0f);
    } else {
      calls_[i].cancelled = true;
    }
    std::function<void()> fn = calls_[i].fn;  // the call may add calls and move the vector
    fn();
  }
  std::erase_if(calls_, [](const CallEntry& c) { return c.cancelled || !c.anchor->alive; });

  n = delayedDestroys_.size();
  for (size_t i = 0; i < n; ++i) {
    DelayedDestroy& d = delayedDestroys_[i];
    if (!d.target) continue;
    d.remaining -= dt;
    if (d.remaining <= kDueEpsilon) {
      Destroy(*d.target);
      // An emptied handle is what the erase below looks for.
      d.target = {};
    }
  }
  std::erase_if(delayedDestroys_, [](const DelayedDestroy& d) { return !d.target; });
}

// ---- removal ----

namespace {
// Lists parents before children, which is also the order in which the removal hooks fire.
void CollectTree(SceneObject& o, std::vector<SceneObject*>& objs) {
  objs.push_back(&o);
  for (const auto& ch : o.children()) CollectTree(*ch, objs);
}
}  // namespace

void Scene::ApplyDestroys() {
  // Destruction hooks may destroy more; repeat until nothing is left to remove.
  for (int guard = 0; guard < 64 && (!destroyQueue_.empty() || !componentDestroyQueue_.empty()); ++guard) {
    // Swapping the queues out lets hooks queue further removals for the next round. Should the
    // round limit be reached, the rest stays queued for the next call.
    std::vector<Component*> compQueue;
    compQueue.swap(componentDestroyQueue_);
    std::vector<SceneObject*> objQueue;
    objQueue.swap(destroyQueue_);

    // Keep only the top-most of the marked objects; their subtrees go with them.
    std::unordered_set<SceneObject*> marked(objQueue.begin(), objQueue.end());
    std::vector<SceneObject*> tops;
    // If B lies under A and both were queued, only A becomes a top; B is collected once, as part
    // of A's tree.
    for (SceneObject* o : objQueue) {
      bool underMarked = false;
      for (SceneObject* p = o->parent_; p; p = p->parent_)
        if (marked.count(p)) underMarked = true;
      if (!underMarked) tops.push_back(o);
    }
    std::vector<SceneObject*> dying;
    for (SceneObject* o : tops) CollectTree(*o, dying);
    std::unordered_set<Component*> dyingComps;
    for (SceneObject* o : dying)
      for (auto& c : o->components_) dyingComps.insert(c.get());
    // A component queued on its own whose object is dying too is dropped here, or its destruction
    // hook would run twice.
    std::erase_if(compQueue, [&](Component* c) { return dyingComps.count(c) > 0; });
    for (Component* c : compQueue) dyingComps.insert(c);

    // Hooks: disabling first, then destruction, while every dying object still exists.
    for (SceneObject* o : dying)
      for (size_t i = 0; i < o->components_.size(); ++i)
        if (o->components_[i]->enableFired_) FireDisable(*o->components_[i]);
    for (Component* c : compQueue)
      if (c->enableFired_) FireDisable(*c);
    // A component that was never created, because its object was never active, gets no destruction
    // hook.
    for (SceneObject* o : dying)
      for (size_t i = 0; i < o->components_.size(); ++i)
        if (o->components_[i]->created_) o->components_[i]->OnDestroy();
    for (Component* c : compQueue)
      if (c->created_) c->OnDestroy();

    // Unlink from every list before memory goes.
    for (Component* c : dyingComps) {
      c->anchor_->alive = false;
      c->registered_ = false;
    }
    for (SceneObject* o : dying) o->anchor_->alive = false;
    // Tags are gathered first so that each affected tag list is scanned once, however many objects
    // die with that tag.
    std::unordered_set<SceneObject*> dyingTagged;
    std::unordered_set<std::string> dyingTags;
    for (SceneObject* o : dying)
      if (!o->tag_.empty()) dyingTagged.insert(o), dyingTags.insert(o->tag_);
    for (const std::string& tag : dyingTags)
      if (auto it = tagged_.find(tag); it != tagged_.end())
        std::erase_if(it->second, [&](SceneObject* t) { return dyingTagged.count(t) > 0; });
    std::erase_if(components_, [&](Component* c) { return dyingComps.count(c) > 0; });
    std::erase_if(startQueue_, [&](Component* c) { return dyingComps.count(c) > 0; });
    // Scene routines have a null owner, which is never in the set, so they survive this step.
    for (auto& r : routines_)
      if (dyingComps.count(r.owner)) r.stopped = true;
    std::erase_if(routines_, [](RoutineEntry& r) {
      if (!r.stopped) return false;
      r.handle.destroy();
      return true;
    });
    std::erase_if(calls_, [&](const CallEntry& c) { return dyingComps.count(c.owner) > 0; });

    // Frees the components removed on their own. This has to follow the clean-up above, which
    // still compares their pointers.
    for (Component* c : compQueue) {
      auto& list = c->object_->components_;
      std::erase_if(list, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
    }
    // One pass over each list that loses objects: a scene change removes every root at once.
    std::unordered_set<SceneObject*> topSet(tops.begin(), tops.end());
    std::unordered_set<std::vector<std::unique_ptr<SceneObject>>*> lists;
    for (SceneObject* o : tops) {
      lists.insert(o->parent_ ? &o->parent_->children_ : &roots_);
      (o->parent_ ? o->parent_->childOrderStale_ : rootOrderStale_) = true;
    }
    for (auto* list : lists)
      std::erase_if(*list, [&](const std::unique_ptr<SceneObject>& p) { return topSet.count(p.get()) > 0; });
  }
}

// Removes the old content at once rather than at the end of the frame, so it must not be called
// from inside a tick or routine loop, whose indexes it would upset.
void Scene::ReplaceContent(std::vector<std::unique_ptr<SceneObject>> newRoots) {
  for (auto& r : roots_)
    if (!r->kept_) Destroy(*r);
  // A pending delayed destroy or call of the old scene must not reach into the new one.
  ApplyDestroys();
  RenewContentAnchor();
  // Plain pointers are kept because the entries of newRoots are empty after the move.
  std::vector<SceneObject*> added;
  for (auto& r : newRoots) {
    r->parent_ = nullptr;
    added.push_back(r.get());
    roots_.push_back(std::move(r));
  }
  rootOrderStale_ = true;
  // Everything is attached before any creation hook runs, so that creation may find any object.
  for (SceneObject* r : added) {
    Register(*r);
    r->activeInScene_ = false;
  }
  for (SceneObject* r : added) RunCreation(*r);
}

// A fresh anchor is made instead of reusing the old one, so whoever holds the old one sees it dead
// for good.
void Scene::RenewContentAnchor() {
  contentAnchor_->alive = false;
  contentAnchor_ = std::make_shared<Anchor>();
}

void Scene::Clear() {
  for (auto& r : roots_) Destroy(*r);
  ApplyDestroys();
  RenewContentAnchor();
  // Scene routines outlast ApplyDestroys, and clearing the vector would not free their coroutines,
  // so each is destroyed by hand.
  for (auto& r : routines_) r.handle.destroy();
  routines_.clear();
  calls_.clear();
  delayedDestroys_.clear();
  roots_.clear();
  rootOrderStale_ = true;
  tagged_.clear();
  components_.clear();
  startQueue_.clear();
}

void Scene::Reparent(SceneObject& object, SceneObject* newParent, bool keepWorldPosition) {
  if (newParent == object.parent_) return;
  // Such a move would cut the branch off from the roots and close a loop of parents, on which each
  // upward walk would run forever.
  if (newParent == &object || (newParent && newParent->IsDescendantOf(object))) {
    Log::Warning("Scene object \"{}\" cannot become a child of itself", object.name());
    return;
  }
  if (object.scene_ != this || (newParent && newParent->scene_ != this)) {
    Log::Warning("Scene object \"{}\" can only be re-parented within its own scene", object.name());
    return;
  }
  // World values must be read while the old parent is still linked.
  const Vec3 worldPos = object.position();
  const float worldRot = object.rotation();
  object.BranchChanged();  // the old parents lose it; Moved() below tells the new ones
  auto& from = object.parent_ ? object.parent_->children_ : roots_;
  auto it = std::find_if(from.begin(), from.end(), [&](const auto& p) { return p.get() == &object; });
  if (it == from.end()) return;
  // Ownership is moved out before the erase, which would otherwise delete the object.
  std::unique_ptr<SceneObject> self = std::move(*it);
  from.erase(it);
  (object.parent_ ? object.parent_->childOrderStale_ : rootOrderStale_) = true;
  object.parent_ = newParent;
  (newParent ? newParent->children_ : roots_).push_back(std::move(self));
  (newParent ? newParent->childOrderStale_ : rootOrderStale_) = true;
  if (keepWorldPosition) {
    // Runs after the parent link has changed, because SetPosition works out the local value from
    // the current parent.
    object.SetPosition(worldPos);
    object.SetRotation(worldRot);
  }
  object.Moved();
  // Comes last, so hooks fired by a change of activity find the object in its final place.
  object.RefreshActive(newParent ? newParent->activeInScene_ : true);
}

}  // namespace platform

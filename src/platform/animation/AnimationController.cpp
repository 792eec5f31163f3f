/*
 * Plays a layered state machine of animation clips on an object and its children. SetDefinition
 * takes a loaded definition, resets parameters and layers, and has Bind resolve the targets to
 * live objects and channels. Advance then moves each layer on: it tries transitions, steps the
 * clip time and fires clip events, and finally ApplyPose blends the layers and writes the result.
 * Hooks and events run outside code that may replace the definition in mid-step, so generation_
 * and the def_ pointer are compared after such calls. The per-target arrays all share the index
 * order of the definition's targets.
 */
#include "platform/animation/AnimationController.h"

#include <algorithm>
#include <cmath>

#include "platform/animation/AnimationService.h"
#include "platform/animation/AnimationStateHook.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/serialization/EditorEvent.h"

namespace platform {

// Operations can be called by name from clip events. As InvokeEvent searches the components of
// this same object, a clip can fire a trigger on its own controller.
REGISTER_COMPONENT(AnimationController, "AnimationController") {
  type.Field("controller", &AnimationController::controller)
      .Field("playbackSpeed", &AnimationController::playbackSpeed)
      .Operation("FireTrigger", &AnimationController::FireTrigger)
      .Operation("ResetTrigger", &AnimationController::ResetTrigger)
      .Operation("SetPlaybackSpeed", &AnimationController::SetPlaybackSpeed);
}

namespace {

// A frame longer than this many passes of a looping clip fires the events of the last ones only
// (frames are capped at a third of a second, so only clips shorter than ~5 ms get here).
constexpr long kMaxPassesPerStep = 64;

SceneObject* ResolveTarget(SceneObject& root, const std::string& path) {
  return path.empty() ? &root : root.FindPath(path);
}

// Load-time counterpart of the search in InvokeEvent. Hook types count too, because Bind may add
// those components later. An event without an argument matches by name alone, one with an argument
// also by the argument's kind.
bool HasOperation(const SceneObject& o, const AnimationEvent& e, const std::vector<std::string>& hookTypes) {
  auto offers = [&e](const ComponentType* t) {
    if (!t) return false;
    ArgKind kind = static_cast<ArgKind>(e.arg.index());
    return (kind == ArgKind::None ? t->FindOperation(e.operation) : t->FindOperation(e.operation, kind)) !=
           nullptr;
  };
  for (const auto& c : o.components())
    if (!c->IsDestroyed() && offers(c->type())) return true;
  for (const std::string& h : hookTypes)
    if (offers(ComponentRegistry::Instance().Find(h))) return true;
  return false;
}

}  // namespace

// The path is stored once its definition has loaded; after an error the previous path stays, while
// null clears it. The definition itself is not installed here: OnCreate does that from the path.
void FieldCodec<AnimationControllerRef>::Read(const json& j, AnimationControllerRef& v, LoadContext& ctx) {
  if (j.is_null()) {
    v.path.clear();
    return;
  }
  if (!j.is_string())
    return ctx.Error("expected the path of an animation controller (\"animations/X.json\")");
  std::string path = j.get<std::string>();
  if (std::string why = AnimationDefinition::CheckPath(path); !why.empty()) return ctx.Error(why);
  if (!ctx.engine()) return ctx.Error("animation controllers load only inside an engine");
  std::vector<std::string> errors;
  auto def = ctx.engine()->Get<AnimationService>().Load(path, errors);
  for (const std::string& e : errors) ctx.Error(e);
  if (!def) return;
  v.path = path;
  AnimationController* owner = v.owner;
  if (!owner) return;
  // Curves and events name things on the owner's object and its children, which exist only once the
  // whole file is read.
  ctx.Defer([owner, def](LoadContext& c) {
    SceneObject& root = owner->object();
    for (const AnimationTarget& t : def->targets) {
      SceneObject* o = ResolveTarget(root, t.path);
      if (!o) {
        c.Error(def->file + ": " + t.jsonPath + ": \"" + root.name() + "\" has no child \"" + t.path + "\"");
        continue;
      }
      if (t.kind != TargetKind::Transform && !o->GetComponentByTypeName(t.component))
        c.Error(def->file + ": " + t.jsonPath + ": \"" + o->name() + "\" has no component \"" + t.component +
                "\"");
    }
    for (const AnimationClip& clip : def->clips)
      for (size_t i = 0; i < clip.events.size(); ++i)
        if (!HasOperation(root, clip.events[i], def->hookTypes))
          c.Error(def->file + ": /clips/" + clip.name + "/events (at " +
                  fmt::format("{}", clip.events[i].time) + " s): no component of \"" + root.name() +
                  "\" has an operation \"" + clip.events[i].operation + "\"");
  });
}

// Lets the field codec get from the reference back to this controller, and so to the object whose
// children it checks.
AnimationController::AnimationController() {
  controller.owner = this;
}

AnimationController::~AnimationController() = default;

// On failure the errors are logged and the current path and definition stay in use.
bool AnimationController::SetController(const std::string& path) {
  std::vector<std::string> errors;
  auto def = engine().Get<AnimationService>().Load(path, errors);
  for (const std::string& e : errors) Log::Error("{}", e);
  if (!def) return false;
  controller.path = path;
  SetDefinition(std::move(def));
  return true;
}

// Resets parameters, layer weights and states to those of the new definition; a null definition
// leaves the controller idle. The default states are not entered here but at the next Advance.
void AnimationController::SetDefinition(std::shared_ptr<const AnimationDefinition> definition) {
  def_ = std::move(definition);
  // Tells CallHooks, Enter and FireEvents, which may be running further up the call stack, that
  // their layers and indices are out of date.
  ++generation_;
  params_.clear();
  layers_.clear();
  started_ = false;
  if (!def_) return;
  // Triggers start unset whatever default the definition gives them.
  for (const AnimationParameter& p : def_->parameters)
    params_.push_back(p.kind == ParameterKind::Trigger ? 0 : p.defaultValue);
  for (const AnimationLayer& l : def_->layers) {
    LayerRuntime rt;
    rt.weight = l.weight;
    layers_.push_back(rt);
  }
  Bind();
}

// A definition installed before creation is kept rather than replaced from the path.
void AnimationController::OnCreate() {
  if (!def_ && !controller.path.empty()) SetController(controller.path);
}

void AnimationController::OnEnable() {
  engine().Get<AnimationService>().Add(*this);
}

void AnimationController::OnDisable() {
  if (auto* s = engine().Service<AnimationService>()) s->Remove(*this);
}

void AnimationController::OnDestroy() {
  if (auto* s = engine().Service<AnimationService>()) s->Remove(*this);
}

// Resolves each target once, so that ApplyPose needs no lookups by path or name. A target that
// cannot be resolved is logged and stays unbound; its array slot remains so that curve indices
// still fit. Rest values are what the objects hold at this moment: when the definition is switched
// during an animation, the last applied pose becomes the new rest pose.
void AnimationController::Bind() {
  const size_t n = def_->targets.size();
  bindings_.assign(n, Binding{});
  rest_.assign(n, 0);
  value_.assign(n, 0);
  delta_.assign(n, 0);
  text_.assign(n, nullptr);
  appliedText_.assign(n, nullptr);
  SceneObject& root = object();
  for (size_t i = 0; i < n; ++i) {
    const AnimationTarget& t = def_->targets[i];
    Binding& b = bindings_[i];
    SceneObject* o = ResolveTarget(root, t.path);
    if (!o) {
      Log::Error("{}: {}: \"{}\" has no child \"{}\"", def_->file, t.jsonPath, root.Path(), t.path);
      continue;
    }
    b.object = o->handle();
    if (t.kind == TargetKind::Transform) {
      switch (t.property) {
        case TransformProperty::PositionX:
          rest_[i] = o->localPosition().x;
          break;
        case TransformProperty::PositionY:
          rest_[i] = o->localPosition().y;
          break;
        case TransformProperty::Rotation:
          rest_[i] = o->localRotation();
          break;
        case TransformProperty::ScaleX:
          rest_[i] = o->localScale().x;
          break;
        case TransformProperty::ScaleY:
          rest_[i] = o->localScale().y;
          break;
        case TransformProperty::Active:
          rest_[i] = o->activeSelf() ? 1.0f : 0.0f;
          break;
      }
      b.bound = true;
      continue;
    }
    Component* c = o->GetComponentByTypeName(t.component);
    if (!c) {
      Log::Error("{}: {}: \"{}\" has no component \"{}\"", def_->file, t.jsonPath, o->Path(), t.component);
      continue;
    }
    b.component = c->handle();
    if (t.kind == TargetKind::FloatChannel) {
      b.floatChannel = c->type()->FindFloatChannel(t.channel);
      if (b.floatChannel) rest_[i] = b.floatChannel->get(*c);
    } else {
      // String channels have no rest value; their text is left alone until a curve supplies some.
      b.stringChannel = c->type()->FindStringChannel(t.channel);
    }
    b.bound = b.floatChannel || b.stringChannel;
  }
  hooks_.clear();
  for (const std::string& name : def_->hookTypes) {
    Component* c = root.GetComponentByTypeName(name);
    if (!c) {
      const ComponentType* type = ComponentRegistry::Instance().Find(name);
      if (type && type->make) c = &root.AddComponent(type->make());
    }
    // An empty handle is stored for a missing hook, because CallHooks finds hooks by their
    // position in hookTypes.
    hooks_.push_back(c ? c->handle() : Handle<Component>());
  }
}

// Turns a name into an index into params_, or logs a warning and returns -1 when the definition,
// the name or the kind does not fit. The text in what serves the message alone.
int AnimationController::Parameter(const std::string& name, ParameterKind kind, const char* what) const {
  if (!def_) {
    Log::Warning("Animation controller on \"{}\" has no definition; {} \"{}\" ignored", object().Path(), what,
                 name);
    return -1;
  }
  int i = def_->FindParameter(name);
  if (i < 0) {
    Log::Warning("Animation controller on \"{}\" ({}) has no {} \"{}\"", object().Path(), def_->file, what,
                 name);
    return -1;
  }
  if (def_->parameters[i].kind != kind) {
    Log::Warning("Animation controller on \"{}\" ({}): \"{}\" is not a {}", object().Path(), def_->file, name,
                 what);
    return -1;
  }
  return i;
}

// The trigger stays set over any number of frames until a transition that tests it is taken or
// ResetTrigger clears it.
void AnimationController::FireTrigger(const std::string& name) {
  if (int i = Parameter(name, ParameterKind::Trigger, "trigger"); i >= 0) params_[i] = 1;
}
void AnimationController::ResetTrigger(const std::string& name) {
  if (int i = Parameter(name, ParameterKind::Trigger, "trigger"); i >= 0) params_[i] = 0;
}
bool AnimationController::IsTriggerSet(const std::string& name) const {
  int i = Parameter(name, ParameterKind::Trigger, "trigger");
  return i >= 0 && params_[i] > 0.5f;
}
void AnimationController::SetFlag(const std::string& name, bool value) {
  if (int i = Parameter(name, ParameterKind::Flag, "flag"); i >= 0) params_[i] = value ? 1.0f : 0.0f;
}
bool AnimationController::GetFlag(const std::string& name) const {
  int i = Parameter(name, ParameterKind::Flag, "flag");
  return i >= 0 && params_[i] > 0.5f;
}
void AnimationController::SetNumber(const std::string& name, float value) {
  if (int i = Parameter(name, ParameterKind::Number, "number"); i >= 0) params_[i] = value;
}
float AnimationController::GetNumber(const std::string& name) const {
  int i = Parameter(name, ParameterKind::Number, "number");
  return i >= 0 ? params_[i] : 0.0f;
}

// Weights are held to 0..1, so 1.5 becomes 1. An index out of range is logged and ignored.
void AnimationController::SetLayerWeight(int layer, float weight) {
  if (layer < 0 || layer >= LayerCount()) {
    Log::Warning("Animation controller on \"{}\" has no layer {}", object().Path(), layer);
    return;
  }
  layers_[layer].weight = std::clamp(weight, 0.0f, 1.0f);
}

void AnimationController::SetLayerWeight(const std::string& layer, float weight) {
  if (def_)
    for (size_t i = 0; i < def_->layers.size(); ++i)
      if (def_->layers[i].name == layer) return SetLayerWeight(static_cast<int>(i), weight);
  Log::Warning("Animation controller on \"{}\" has no layer \"{}\"", object().Path(), layer);
}

float AnimationController::GetLayerWeight(int layer) const {
  return layer >= 0 && layer < LayerCount() ? layers_[layer].weight : 0.0f;
}

// The empty name stands for an unknown layer or one that has not entered a state. The reference
// points into the definition, so copy the name if it must outlive a switch.
const std::string& AnimationController::CurrentState(int layer) const {
  static const std::string none;
  if (!def_ || layer < 0 || layer >= LayerCount() || layers_[layer].state < 0) return none;
  return def_->layers[layer].states[layers_[layer].state].name;
}

// Time since the state was entered, scaled by playback and state speed. It keeps growing over
// loops and past the end of a clip.
float AnimationController::StateTime(int layer) const {
  return layer >= 0 && layer < LayerCount() ? static_cast<float>(layers_[layer].elapsed) : 0.0f;
}

// Flags and triggers are stored as 0 or 1 in the same float array as numbers, hence the comparison
// with 0.5.
bool AnimationController::Holds(const AnimationCondition& c) const {
  float v = params_[c.parameter];
  switch (c.kind) {
    case AnimationCondition::Kind::Trigger:
    case AnimationCondition::Kind::FlagTrue:
      return v > 0.5f;
    case AnimationCondition::Kind::FlagFalse:
      return v <= 0.5f;
    case AnimationCondition::Kind::Above:
      return v > c.threshold;
    case AnimationCondition::Kind::Below:
      return v < c.threshold;
  }
  return false;
}

// Takes at most one transition per call. Transitions from any state go before those of the current
// state, and within a list the first that is ready wins, so their order in the definition is their
// priority.
bool AnimationController::TryTransitions(int li) {
  const AnimationLayer& layer = def_->layers[li];
  LayerRuntime& rt = layers_[li];
  auto ready = [&](const AnimationTransition& t) {
    // Without this, a flag that stays true would re-enter the same state on each frame and hold
    // its clip at the start.
    if (t.from < 0 && t.to == rt.state && !t.restart) return false;
    // The exit time counts in clip lengths. For a looping clip of 2 s, 1.5 means 3 s played: one
    // pass plus 1 s. A clip that does not loop stops at its end, so there the value is capped at
    // 1, as a larger one could never be reached. A state without a clip has length 0 and passes at
    // once.
    if (t.exitTime >= 0) {
      const AnimationState& s = layer.states[rt.state];
      float len = s.clip >= 0 ? def_->clips[s.clip].length : 0;
      float played = s.loop ? rt.passes * len + rt.time : rt.time;
      if (played < std::min(t.exitTime, s.loop ? t.exitTime : 1.0f) * len) return false;
    }
    for (const AnimationCondition& c : t.conditions)
      if (!Holds(c)) return false;
    return true;
  };
  const AnimationTransition* take = nullptr;
  for (const AnimationTransition& t : layer.anyTransitions)
    if (ready(t)) {
      take = &t;
      break;
    }
  if (!take)
    for (const AnimationTransition& t : layer.stateTransitions[rt.state])
      if (ready(t)) {
        take = &t;
        break;
      }
  if (!take) return false;
  // Just the triggers of the transition taken are used up; others stay set. This comes before
  // Enter so that a trigger fired by a hook during the change is not wiped.
  for (const AnimationCondition& c : take->conditions)
    if (c.kind == AnimationCondition::Kind::Trigger) params_[c.parameter] = 0;
  Enter(li, take->to, take->blend);
  return true;
}

void AnimationController::CallHooks(const AnimationState& state, bool enter) {
  const unsigned generation = generation_;
  for (const std::string& name : state.hooks) {
    if (generation != generation_) return;  // a hook replaced the definition
    auto it = std::find(def_->hookTypes.begin(), def_->hookTypes.end(), name);
    // A name missing from hookTypes gives the index one past the end, which the next check skips.
    size_t i = static_cast<size_t>(it - def_->hookTypes.begin());
    if (i >= hooks_.size()) continue;
    Component* c = hooks_[i].get();
    auto* hook = dynamic_cast<AnimationStateHook*>(c);
    if (!hook || c->IsDestroyed()) continue;
    if (enter)
      hook->StateEntered(object());
    else
      hook->StateLeft(object());
  }
}

// The leave hooks run while the old state is still current, the enter hooks once the new one is in
// place, so CurrentState agrees with each. If a leave hook replaces the definition, the change is
// dropped.
void AnimationController::Enter(int li, int state, float blend) {
  const unsigned generation = generation_;
  const AnimationLayer& layer = def_->layers[li];
  const int old = layers_[li].state;
  if (old >= 0) {
    CallHooks(layer.states[old], false);
    if (generation != generation_) return;
  }
  // Fetched after the leave hooks, since SetDefinition rebuilds layers_ and would invalidate an
  // earlier reference.
  LayerRuntime& rt = layers_[li];
  // The old state keeps its clip time and goes on playing while it fades out. Only one outgoing
  // state is held: a change during a fade drops the earlier one and fades from the state that was
  // coming in.
  if (blend > 0 && old >= 0) {
    rt.previous = old;
    rt.previousTime = rt.time;
    rt.blendTime = 0;
    rt.blendDuration = blend;
  } else {
    rt.previous = -1;
  }
  rt.state = state;
  rt.time = 0;
  rt.elapsed = 0;
  rt.passes = 0;
  rt.finished = false;
  CallHooks(layer.states[state], true);
}

// Fires the events between two clip times, with the start included and the end left out. An event
// at 0.3 s is thus skipped by a step from 0.2 to 0.3 and fired by the following one, never by
// both. The last step of a clip that does not loop includes its end, as no step follows.
void AnimationController::FireEvents(const AnimationClip& clip, bool loop, float from, float to,
                                     LayerRuntime& rt) {
  const float len = clip.length;
  const unsigned generation = generation_;
  auto fire = [&](float a, float b, bool inclusiveEnd) {
    for (const AnimationEvent& e : clip.events) {
      // An event that switched this controller off or replaced its definition ends the step.
      if (generation != generation_ || !IsActiveAndEnabled()) return;
      float t = loop && e.time >= len ? 0.0f : e.time;  // the end of a loop is the start of the next pass
      if (t >= a && (t < b || (inclusiveEnd && t <= b))) InvokeEvent(e);
    }
  };
  if (!loop) {
    if (rt.finished) return;
    if (to >= len) {
      // Set before firing: an event may replace the definition, after which rt no longer refers to
      // a live layer.
      rt.finished = true;
      fire(from, len, true);
    } else {
      fire(from, to, false);
    }
    return;
  }
  // Cuts the step into passes. With length 1, from 0.75 to 2.25 gives 0.75 to 1, then 0 to 1, then
  // 0 to 0.25, so an event at 0.1 fires twice. When the step ends exactly on a pass boundary, the
  // last range is empty and events at 0 wait for the next step.
  long passes = static_cast<long>(std::floor(to / len));
  long first = std::max(0L, passes - kMaxPassesPerStep);
  for (long p = first; p <= passes; ++p) {
    float a = std::max(from - static_cast<float>(p) * len, 0.0f);
    float b = std::min(to - static_cast<float>(p) * len, len);
    if (b > a) fire(a, b, false);
  }
}

void AnimationController::InvokeEvent(const AnimationEvent& e) {
  // Every component of the object that offers the operation is called, in component order.
  bool any = false;
  // Collected as handles before any call, because an operation may add or remove components of the
  // object. Those gone by their turn are skipped.
  std::vector<Handle<Component>> targets;
  for (const auto& c : object().components())
    if (!c->IsDestroyed() && c->type()) {
      ArgKind kind = static_cast<ArgKind>(e.arg.index());
      if ((kind == ArgKind::None ? c->type()->FindOperation(e.operation)
                                 : c->type()->FindOperation(e.operation, kind)))
        targets.push_back(c->handle());
    }
  for (const Handle<Component>& h : targets)
    if (Component* c = h.get()) {
      any = true;
      InvokeOperation(*c, e.operation, e.arg);
    }
  if (!any)
    Log::Warning("Animation event \"{}\" of {}: no component of \"{}\" has it", e.operation, def_->file,
                 object().Path());
}

// Runs one frame. A replaced definition ends it at once without writing a pose, as the indices in
// use belong to the old one; the new definition starts at the next call.
void AnimationController::Advance(float dt) {
  if (!def_) return;
  // Events and hooks may replace the definition; keep this one alive for the pass.
  std::shared_ptr<const AnimationDefinition> def = def_;
  if (!started_) {
    // Set before entering the states: if a hook calls SetDefinition, that resets it to false and
    // the new default states are entered next time.
    started_ = true;
    for (size_t l = 0; l < layers_.size(); ++l) {
      Enter(static_cast<int>(l), def->layers[l].defaultState, 0);
      if (def_ != def) return;
    }
  }
  const float scaled = dt * playbackSpeed;
  for (size_t l = 0; l < layers_.size(); ++l) {
    TryTransitions(static_cast<int>(l));
    if (def_ != def) return;
    if (!IsActiveAndEnabled()) break;  // a hook switched it off: keep the pose of the last frame
    LayerRuntime& rt = layers_[l];
    const AnimationLayer& layer = def->layers[l];
    const AnimationState& s = layer.states[rt.state];
    // The fade runs on playback speed alone, while the outgoing clip also follows its own state's
    // speed. Its time is not wrapped here; ClipTime does that when sampling.
    if (rt.previous >= 0) {
      rt.previousTime += scaled * layer.states[rt.previous].speed;
      rt.blendTime += scaled;
      if (rt.blendTime >= rt.blendDuration) rt.previous = -1;
    }
    const float step = scaled * s.speed;
    // A speed of zero or below holds the state where it is, but transitions have been tried by now
    // and can still leave it.
    if (step <= 0) continue;
    rt.elapsed += step;
    // A state without a clip still counts its elapsed time, which StateTime reports.
    if (s.clip < 0) continue;
    const AnimationClip& clip = def->clips[s.clip];
    const float from = rt.time;
    const float to = from + step;
    // With a length of 0.5, a time of 0.4 and a step of 0.7, the end is 1.1: two wraps are added
    // to passes and the time becomes 0.1.
    if (s.loop) {
      const float wraps = std::floor(to / clip.length);
      rt.passes += static_cast<long>(wraps);
      rt.time = to - wraps * clip.length;
    } else {
      rt.time = std::min(to, clip.length);
    }
    // A layer of weight 0 keeps its time and its transitions going but fires no events.
    if (rt.weight > 0 && !clip.events.empty()) {
      FireEvents(clip, s.loop, from, to, rt);
      if (def_ != def) return;
    }
  }
  ApplyPose();
}

// Maps a running time into the clip: looping states wrap, others hold their last moment.
float AnimationController::ClipTime(const AnimationState& s, float time) const {
  if (s.clip < 0) return 0;
  float len = def_->clips[s.clip].length;
  if (s.loop) return len > 0 ? std::fmod(time, len) : 0.0f;
  return std::min(time, len);
}

// Blends one state's curves in with strength k. Direct mode moves the value itself: from 10
// towards a sample of 20 with k 0.5 gives 15. Otherwise the change is gathered in delta_, so that
// a second state can be measured against the same untouched value.
void AnimationController::Accumulate(int li, int state, float time, float k, bool direct) {
  const AnimationState& s = def_->layers[li].states[state];
  if (s.clip < 0) return;
  const float t = ClipTime(s, time);
  for (const AnimationCurve& curve : def_->clips[s.clip].curves) {
    const int b = curve.target;
    if (!bindings_[b].bound) continue;
    if (!curve.textKeys.empty()) {
      // Text cannot be mixed, so it is taken from a strength of one half up. Halfway through a
      // fade at full weight both states qualify, and the incoming one wins because it is added
      // last.
      if (k >= 0.5f) text_[b] = curve.SampleText(t);
      continue;
    }
    const float v = curve.Sample(t);
    if (direct)
      value_[b] += k * (v - value_[b]);
    else
      delta_[b] += k * (v - value_[b]);
  }
}

// Starts from the rest values each frame, so blending never builds on its own earlier result. A
// bound number or transform that no curve currently drives is therefore written back to its rest
// value, overriding changes made by other code.
void AnimationController::ApplyPose() {
  std::copy(rest_.begin(), rest_.end(), value_.begin());
  std::fill(text_.begin(), text_.end(), nullptr);
  for (size_t l = 0; l < layers_.size(); ++l) {
    const LayerRuntime& rt = layers_[l];
    if (rt.weight <= 0 || rt.state < 0) continue;
    const int li = static_cast<int>(l);
    if (rt.previous < 0) {
      Accumulate(li, rt.state, rt.time, rt.weight, true);
      continue;
    }
    // A cross-fade mixes both states against the same value from the layers below.
    const float a = std::clamp(rt.blendTime / rt.blendDuration, 0.0f, 1.0f);
    // With 10 from below, an old sample of 20, a new one of 40 and a quarter of the fade done, the
    // deltas are 7.5 and 7.5. The result is 25, the same as 0.75 * 20 + 0.25 * 40.
    Accumulate(li, rt.previous, rt.previousTime, rt.weight * (1 - a), false);
    Accumulate(li, rt.state, rt.time, rt.weight * a, false);
    for (size_t b = 0; b < delta_.size(); ++b) {
      value_[b] += delta_[b];
      // Cleared for the next layer that fades; Bind supplies the first zeros.
      delta_[b] = 0;
    }
  }
  for (size_t i = 0; i < bindings_.size(); ++i) {
    const Binding& b = bindings_[i];
    if (!b.bound) continue;
    SceneObject* o = b.object.get();
    // Objects destroyed since Bind are passed over, and the rest of the pose still applies.
    if (!o) continue;
    const float v = value_[i];
    const AnimationTarget& t = def_->targets[i];
    if (t.kind == TargetKind::Transform) {
      switch (t.property) {
        case TransformProperty::PositionX:
        case TransformProperty::PositionY: {
          // The whole vector is read back so that the axis not being written keeps its current
          // value. The setter is called just when the value really changes, here and for the other
          // properties.
          Vec3 p = o->localPosition();
          float& axis = t.property == TransformProperty::PositionX ? p.x : p.y;
          if (axis != v) {
            axis = v;
            o->SetLocalPosition(p);
          }
          break;
        }
        case TransformProperty::Rotation:
          if (o->localRotation() != v) o->SetLocalRotation(v);
          break;
        case TransformProperty::ScaleX:
        case TransformProperty::ScaleY: {
          Vec2 s = o->localScale();
          float& axis = t.property == TransformProperty::ScaleX ? s.x : s.y;
          if (axis != v) {
            axis = v;
            o->SetLocalScale(s);
          }
          break;
        }
        case TransformProperty::Active:
          // A blended value switches at one half: mixing 1 and 0 at a strength of 0.4 gives 0.6,
          // which is still active.
          if (o->activeSelf() != (v >= 0.5f)) o->SetActive(v >= 0.5f);
          break;
      }
      continue;
    }
    Component* c = b.component.get();
    if (!c) continue;
    if (b.floatChannel) {
      if (b.floatChannel->get(*c) != v) b.floatChannel->set(*c, v);
    } else if (b.stringChannel && text_[i] && text_[i] != appliedText_[i]) {
      // Strings are compared by address with the last one written. Text set by other code thus
      // stays until the curve reaches a different key.
      appliedText_[i] = text_[i];
      b.stringChannel->set(*c, *text_[i]);
    }
  }
}

}  // namespace platform

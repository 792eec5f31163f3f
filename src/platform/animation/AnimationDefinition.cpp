/*
 * Turns an animation JSON document into a definition made of flat lists that refer to each other
 * by index, and samples its curves by time. LoadFile checks the path and reads the file, then
 * Parse runs the file-local Parser over the document. The Parser fills one definition and reports
 * problems to one LoadContext, mostly carrying on after a bad entry so that a single load can list
 * several mistakes. Names are resolved to indices while parsing, so parameters and clips must be
 * read before the layers that use them. A single reported error makes Parse return null, so a
 * partly filled definition does not reach the caller.
 */
#include "platform/animation/AnimationDefinition.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <initializer_list>

#include <fmt/format.h>

#include "platform/animation/AnimationStateHook.h"
#include "platform/serialization/JsonText.h"

namespace platform {

// Holds the first value before the first key and the last value from the last key on. With linear
// keys (0, 0), (1, 10), (1, 20), (2, 30), time 0.5 gives 5 and time 1 gives 20, since of two keys
// at one time between the ends the later one wins.
float AnimationCurve::Sample(float t) const {
  if (keys.empty()) return 0;
  if (t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  // The two returns above leave t strictly between the first and last key times, so the first key
  // later than t exists and has a key before it; `it - 1` and `*it` are both valid.
  auto it =
      std::upper_bound(keys.begin(), keys.end(), t, [](float v, const FloatKey& k) { return v < k.time; });
  const FloatKey& b = *it;
  const FloatKey& a = *(it - 1);
  // A stepped curve keeps the earlier key's value until the next key's time is reached. The time
  // comparison keeps the division below from dividing by zero.
  if (stepped || b.time <= a.time) return a.value;
  return Lerp(a.value, b.value, (t - a.time) / (b.time - a.time));
}

// Text cannot be blended, so this picks the last key at or before t, or the first key when t lies
// before it. The pointer refers to the string stored in the curve, so it is valid only while the
// curve and its keys stay in place; null means the curve has no text keys.
const std::string* AnimationCurve::SampleText(float t) const {
  if (textKeys.empty()) return nullptr;
  auto it = std::upper_bound(textKeys.begin(), textKeys.end(), t,
                             [](float v, const StringKey& k) { return v < k.time; });
  if (it == textKeys.begin()) return &textKeys.front().value;
  return &(it - 1)->value;
}

// Linear search that gives the index of the first match, or -1. The Parser uses the negative
// result both to reject unknown names and to detect a name that is already taken.
int AnimationLayer::FindState(const std::string& n) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == n) return static_cast<int>(i);
  return -1;
}

// The index found here is what a parsed condition stores in place of the name, so the order of
// `parameters` must not change once layers have been parsed.
int AnimationDefinition::FindParameter(const std::string& n) const {
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == n) return static_cast<int>(i);
  return -1;
}

// States store this index, so clips have to be in the list before a state that names them is
// parsed.
int AnimationDefinition::FindClip(const std::string& n) const {
  for (size_t i = 0; i < clips.size(); ++i)
    if (clips[i].name == n) return static_cast<int>(i);
  return -1;
}

namespace {

using json = nlohmann::json;

// Members starting with an underscore are notes for people editing the file: CheckMembers accepts
// them in each object it checks, and Clips does not read them as clips.
bool IsComment(const std::string& key) {
  return !key.empty() && key[0] == '_';
}

// A typo in a member name would otherwise silently fall back to a default.
void CheckMembers(const json& j, std::initializer_list<const char*> allowed, LoadContext& ctx) {
  // Callers test is_object() first, because asking an iterator over a JSON array for its key
  // throws.
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (IsComment(it.key())) continue;
    bool ok = false;
    for (const char* a : allowed) ok = ok || it.key() == a;
    if (!ok) {
      JsonPathGuard g(ctx, it.key());
      ctx.Error("unknown member \"" + it.key() + "\"");
    }
  }
}

// False means either that the member is absent, which reports nothing, or that it is bad, which
// does. In both cases `out` keeps its value, so callers preset the default and can ignore the
// result.
bool ReadFloat(const json& j, const char* key, float& out, LoadContext& ctx) {
  if (!j.contains(key)) return false;
  JsonPathGuard g(ctx, key);
  if (!j[key].is_number()) {
    ctx.Error("expected a number");
    return false;
  }
  double d = j[key].get<double>();
  // Compared as a double before narrowing, since 1e39 fits a double but not a float. The negated
  // form also catches NaN, for which `<=` is false.
  if (!(std::fabs(d) <= FLT_MAX)) {
    ctx.Error("expected a finite number");
    return false;
  }
  out = static_cast<float>(d);
  return true;
}

// `required` changes only what happens when the member is absent; a value of the wrong type is
// reported either way. `out` is written only on success.
bool ReadString(const json& j, const char* key, std::string& out, LoadContext& ctx, bool required) {
  if (!j.contains(key)) {
    if (required) ctx.Error(std::string("missing \"") + key + "\"");
    return false;
  }
  JsonPathGuard g(ctx, key);
  if (!j[key].is_string()) {
    ctx.Error("expected a string");
    return false;
  }
  out = j[key].get<std::string>();
  return true;
}

bool ReadBool(const json& j, const char* key, bool& out, LoadContext& ctx) {
  if (!j.contains(key)) return false;
  JsonPathGuard g(ctx, key);
  if (!j[key].is_boolean()) {
    ctx.Error("expected true or false");
    return false;
  }
  out = j[key].get<bool>();
  return true;
}

// Matches the exact spelling and leaves `p` alone when nothing matches; the caller reports the
// error, as it knows the place in the document.
bool ParseProperty(const std::string& s, TransformProperty& p) {
  static const std::pair<const char*, TransformProperty> names[] = {
      {"position.x", TransformProperty::PositionX}, {"position.y", TransformProperty::PositionY},
      {"rotation", TransformProperty::Rotation},    {"scale.x", TransformProperty::ScaleX},
      {"scale.y", TransformProperty::ScaleY},       {"active", TransformProperty::Active}};
  for (const auto& [n, v] : names)
    if (s == n) {
      p = v;
      return true;
    }
  return false;
}

// Walks the document once and appends to the definition it was given. Most methods return nothing,
// because success is judged at the end from the context's errors; those returning bool tell their
// caller whether to keep the item.
class Parser {
 public:
  Parser(AnimationDefinition& def, LoadContext& ctx) : def_(def), ctx_(ctx) {}

  // The order of the three sections is fixed here, not by the file: conditions look up parameters
  // and states look up clips, so reading layers earlier would report valid names as unknown.
  void Run(const json& doc) {
    if (!doc.is_object()) {
      ctx_.Error("expected an object with \"parameters\", \"clips\" and \"layers\"");
      return;
    }
    CheckMembers(doc, {"parameters", "clips", "layers"}, ctx_);
    if (doc.contains("parameters")) Parameters(doc["parameters"]);
    if (doc.contains("clips")) Clips(doc["clips"]);
    if (!doc.contains("layers")) {
      ctx_.Error("missing \"layers\"");
      return;
    }
    Layers(doc["layers"]);
  }

 private:
  void Parameters(const json& list) {
    JsonPathGuard g(ctx_, "parameters");
    if (!list.is_array()) return ctx_.Error("expected a list of parameters");
    for (size_t i = 0; i < list.size(); ++i) {
      JsonPathGuard gi(ctx_, i);
      const json& p = list[i];
      if (!p.is_object()) {
        ctx_.Error("expected {\"name\", \"type\"}");
        continue;
      }
      CheckMembers(p, {"name", "type", "default"}, ctx_);
      AnimationParameter par;
      std::string type;
      if (!ReadString(p, "name", par.name, ctx_, true) || !ReadString(p, "type", type, ctx_, true)) continue;
      // Lookup returns the first match, so a second parameter of the same name could not be
      // reached by name.
      if (def_.FindParameter(par.name) >= 0) {
        ctx_.Error("parameter \"" + par.name + "\" is defined twice");
        continue;
      }
      // The three kinds share one float default: a flag is stored as 1 or 0 and a number as
      // itself. A trigger given a default is reported but still added, so conditions naming it do
      // not cause a second error.
      if (type == "trigger") {
        par.kind = ParameterKind::Trigger;
        if (p.contains("default")) {
          JsonPathGuard gd(ctx_, "default");
          ctx_.Error("a trigger has no default");
        }
      } else if (type == "flag") {
        par.kind = ParameterKind::Flag;
        bool b = false;
        ReadBool(p, "default", b, ctx_);
        par.defaultValue = b ? 1.0f : 0.0f;
      } else if (type == "number") {
        par.kind = ParameterKind::Number;
        ReadFloat(p, "default", par.defaultValue, ctx_);
      } else {
        JsonPathGuard gt(ctx_, "type");
        ctx_.Error("unknown parameter type \"" + type + "\" (trigger, flag or number)");
        continue;
      }
      def_.parameters.push_back(std::move(par));
    }
  }

  void Clips(const json& clips) {
    JsonPathGuard g(ctx_, "clips");
    if (!clips.is_object()) return ctx_.Error("expected {\"ClipName\": clip}");
    // nlohmann::json keeps object members sorted by key and unique, so clip indices follow the
    // names' order, not the file's, and no test for duplicates is needed.
    for (auto it = clips.begin(); it != clips.end(); ++it) {
      if (IsComment(it.key())) continue;
      JsonPathGuard gc(ctx_, it.key());
      Clip(it.key(), it.value());
    }
  }

  // Works in a fixed order: curves first, since they supply the default length, then the length,
  // then the events, whose times are checked against it. A clip with bad curves is still stored,
  // so states naming it resolve without follow-up errors.
  void Clip(const std::string& name, const json& c) {
    AnimationClip clip;
    clip.name = name;
    if (!c.is_object()) {
      ctx_.Error("expected a clip object");
      return;
    }
    CheckMembers(c, {"length", "curves", "events"}, ctx_);
    float lastKey = 0;
    if (c.contains("curves")) {
      JsonPathGuard gc(ctx_, "curves");
      const json& list = c["curves"];
      if (!list.is_array()) {
        ctx_.Error("expected a list of curves");
      } else {
        for (size_t i = 0; i < list.size(); ++i) {
          JsonPathGuard gi(ctx_, i);
          AnimationCurve curve;
          if (Curve(list[i], curve)) {
            // A curve fills either `keys` or `textKeys`, and Curve succeeds only with at least one
            // key, so back() on the other list is valid when `keys` is empty.
            float end = curve.keys.empty() ? curve.textKeys.back().time : curve.keys.back().time;
            lastKey = std::max(lastKey, end);
            clip.curves.push_back(std::move(curve));
          }
        }
      }
    }
    // Without a "length" the clip ends at its latest key: curves ending at 0.8 and 1.2 give 1.2.
    // ReadFloat overwrites this only when the member holds a valid number, and that number may be
    // shorter or longer than the last key.
    clip.length = lastKey;
    if (ReadFloat(c, "length", clip.length, ctx_) && clip.length < 0) {
      JsonPathGuard gl(ctx_, "length");
      ctx_.Error("a clip's length cannot be negative");
    }
    if (c.contains("events")) Events(c["events"], clip);
    def_.clips.push_back(std::move(clip));
  }

  // Parses one curve and links it to an entry in the definition's target list. On false the caller
  // drops the curve, and no target has been added for it.
  bool Curve(const json& j, AnimationCurve& curve) {
    if (!j.is_object()) {
      ctx_.Error("expected a curve object");
      return false;
    }
    CheckMembers(j, {"path", "property", "component", "channel", "interpolation", "keys"}, ctx_);
    AnimationTarget target;
    target.jsonPath = ctx_.Pointer();
    ReadString(j, "path", target.path, ctx_, false);
    // "." and an absent path both name the controller's own object; storing both as the empty
    // string gives them the same path in the target comparison below.
    if (target.path == ".") target.path.clear();
    std::string property, interpolation = "linear";
    bool hasProperty = ReadString(j, "property", property, ctx_, false);
    bool hasComponent = ReadString(j, "component", target.component, ctx_, false);
    bool hasChannel = ReadString(j, "channel", target.channel, ctx_, false);
    // The two sides are equal when both forms are given or neither is, and both cases are errors.
    // A component without a channel, or the reverse, passes here and is caught in the channel
    // branch.
    if (hasProperty == (hasComponent || hasChannel)) {
      ctx_.Error("a curve names either a \"property\" or a \"component\" and its \"channel\"");
      return false;
    }
    if (hasProperty) {
      target.kind = TargetKind::Transform;
      if (!ParseProperty(property, target.property)) {
        JsonPathGuard gp(ctx_, "property");
        ctx_.Error("unknown property \"" + property +
                   "\" (position.x, position.y, rotation, scale.x, scale.y or active)");
        return false;
      }
    } else {
      if (!hasComponent || !hasChannel) {
        ctx_.Error("a channel curve needs both \"component\" and \"channel\"");
        return false;
      }
      const ComponentType* type = ComponentRegistry::Instance().Find(target.component);
      if (!type) {
        JsonPathGuard gc(ctx_, "component");
        ctx_.Error("unknown component \"" + target.component + "\"");
        return false;
      }
      // The registry decides whether a channel holds numbers or text, and that kind decides which
      // key values are accepted, so this must run before Keys.
      if (type->FindFloatChannel(target.channel))
        target.kind = TargetKind::FloatChannel;
      else if (type->FindStringChannel(target.channel))
        target.kind = TargetKind::StringChannel;
      else {
        JsonPathGuard gc(ctx_, "channel");
        ctx_.Error("\"" + target.component + "\" has no animatable channel \"" + target.channel + "\"");
        return false;
      }
    }
    if (ReadString(j, "interpolation", interpolation, ctx_, false) && interpolation != "linear" &&
        interpolation != "stepped") {
      JsonPathGuard gi(ctx_, "interpolation");
      ctx_.Error("interpolation is \"linear\" or \"stepped\"");
      return false;
    }
    // Text and on/off values have nothing in between, so their curves are stepped even if the file
    // says "linear".
    curve.stepped = interpolation == "stepped" || target.kind == TargetKind::StringChannel ||
                    (target.kind == TargetKind::Transform && target.property == TransformProperty::Active);
    if (!Keys(j, target, curve)) return false;

    // Curves whose targets compare equal share one entry, across all clips of the definition. When
    // none is found, the distance to end() is the index the new entry is about to get: with three
    // targets stored, the curve gets 3 and the push fills slot 3. The index is taken before the
    // push because growing the vector invalidates `found`.
    auto found = std::find(def_.targets.begin(), def_.targets.end(), target);
    curve.target = static_cast<int>(found - def_.targets.begin());
    if (found == def_.targets.end()) def_.targets.push_back(std::move(target));
    return true;
  }

  // Checks each key even after a bad one, so that all of them are reported, and returns false if
  // one failed. Valid keys may already be in the curve by then; the caller discards it.
  bool Keys(const json& j, const AnimationTarget& target, AnimationCurve& curve) {
    if (!j.contains("keys")) {
      ctx_.Error("missing \"keys\"");
      return false;
    }
    JsonPathGuard g(ctx_, "keys");
    const json& keys = j["keys"];
    if (!keys.is_array() || keys.empty()) {
      ctx_.Error("expected a non-empty list of [time, value] keys");
      return false;
    }
    bool ok = true;
    // Starting below zero lets the first key sit at time 0. Equal times pass, which is how a curve
    // jumps from one value to another; only going backwards is refused, as the sampling search
    // needs sorted times.
    float last = -1;
    for (size_t i = 0; i < keys.size(); ++i) {
      JsonPathGuard gi(ctx_, i);
      const json& k = keys[i];
      if (!k.is_array() || k.size() != 2 || !k[0].is_number() ||
          !(std::fabs(k[0].get<double>()) <= FLT_MAX)) {
        ctx_.Error("expected [time, value]");
        ok = false;
        continue;
      }
      float t = k[0].get<float>();
      if (!std::isfinite(t) || t < 0 || t < last) {
        ctx_.Error("key times must be finite, not negative and in order");
        ok = false;
        continue;
      }
      last = t;
      const json& v = k[1];
      if (target.kind == TargetKind::StringChannel) {
        if (!v.is_string()) {
          ctx_.Error("expected a text value");
          ok = false;
          continue;
        }
        // Only text goes to `textKeys`; on/off keys become 1 or 0 and share `keys` with the
        // numbers.
        curve.textKeys.push_back({t, v.get<std::string>()});
      } else if (target.kind == TargetKind::Transform && target.property == TransformProperty::Active) {
        if (!v.is_boolean()) {
          ctx_.Error("expected true or false");
          ok = false;
          continue;
        }
        curve.keys.push_back({t, v.get<bool>() ? 1.0f : 0.0f});
      } else {
        if (!v.is_number() || !(std::fabs(v.get<double>()) <= FLT_MAX)) {
          ctx_.Error("expected a number");
          ok = false;
          continue;
        }
        curve.keys.push_back({t, v.get<float>()});
      }
    }
    return ok;
  }

  // Needs the clip's final length, as both ends of 0..length are accepted for an event. A bad
  // event is reported and skipped.
  void Events(const json& list, AnimationClip& clip) {
    JsonPathGuard g(ctx_, "events");
    if (!list.is_array()) return ctx_.Error("expected a list of events");
    for (size_t i = 0; i < list.size(); ++i) {
      JsonPathGuard gi(ctx_, i);
      const json& e = list[i];
      if (!e.is_object()) {
        ctx_.Error("expected {\"time\", \"operation\"}");
        continue;
      }
      CheckMembers(e, {"time", "operation", "arg"}, ctx_);
      AnimationEvent ev;
      if (!ReadFloat(e, "time", ev.time, ctx_)) {
        // ReadFloat also returns false after reporting a bad value, so only the silent case, an
        // absent member, needs a message here.
        if (!e.contains("time")) ctx_.Error("missing \"time\"");
        continue;
      }
      if (ev.time < 0 || ev.time > clip.length) {
        JsonPathGuard gt(ctx_, "time");
        ctx_.Error("an event's time must lie within the clip (0 to " + fmt::format("{}", clip.length) + ")");
        continue;
      }
      if (!ReadString(e, "operation", ev.operation, ctx_, true)) continue;
      ArgKind kind = ArgKind::None;
      if (e.contains("arg")) {
        JsonPathGuard ga(ctx_, "arg");
        const json& a = e["arg"];
        // The integer test must come before the general number test, which is true for integers as
        // well; otherwise an argument of 3 would be stored as a float straight away.
        if (a.is_boolean())
          ev.arg = a.get<bool>(), kind = ArgKind::Bool;
        else if (a.is_number_integer())
          ev.arg = a.get<int>(), kind = ArgKind::Int;
        else if (a.is_number() && std::fabs(a.get<double>()) <= FLT_MAX)
          ev.arg = a.get<float>(), kind = ArgKind::Float;
        else if (a.is_string())
          ev.arg = a.get<std::string>(), kind = ArgKind::String;
        else {
          ctx_.Error("an event's argument is a number, a text or true/false");
          continue;
        }
      }
      // The operation lives on some component of the controller's object, which is not known here:
      // at least one registered type must offer it.
      bool offered = false;
      for (const ComponentType* t : ComponentRegistry::Instance().All()) {
        const OperationInfo* op =
            kind == ArgKind::None ? t->FindOperation(ev.operation) : t->FindOperation(ev.operation, kind);
        // An integer such as 3 is first matched against operations taking an integer, and the
        // float form is accepted only if this type lacks one. Other argument kinds must match
        // exactly.
        if (!op && kind == ArgKind::Int) op = t->FindOperation(ev.operation, ArgKind::Float);
        if (op) {
          offered = true;
          break;
        }
      }
      if (!offered) {
        JsonPathGuard go(ctx_, "operation");
        ctx_.Error("no component type has an operation \"" + ev.operation + "\"" +
                   (kind == ArgKind::None ? std::string() : std::string(" taking ") + ArgKindName(kind)));
        continue;
      }
      if (kind == ArgKind::Int) {
        // An integer literal may feed an operation taking a float.
        bool intOp = false;
        // Looks at all registered types, not just the one that ended the search above. If one of
        // them takes an integer the argument stays 3; if only float versions exist it becomes 3.0.
        for (const ComponentType* t : ComponentRegistry::Instance().All())
          intOp = intOp || t->FindOperation(ev.operation, ArgKind::Int);
        if (!intOp) ev.arg = static_cast<float>(std::get<int>(ev.arg));
      }
      clip.events.push_back(std::move(ev));
    }
    // Sorts by time, and the stable sort keeps events at the same time in the order the file lists
    // them.
    std::stable_sort(clip.events.begin(), clip.events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
  }

  void Layers(const json& list) {
    JsonPathGuard g(ctx_, "layers");
    if (!list.is_array() || list.empty()) return ctx_.Error("expected a non-empty list of layers");
    for (size_t i = 0; i < list.size(); ++i) {
      JsonPathGuard gi(ctx_, i);
      Layer(list[i]);
    }
  }

  // Reads states before the default state and the transitions, which refer to them by name. A
  // transition may therefore name a state that stands anywhere in this layer's list, but not one
  // of another layer.
  void Layer(const json& j) {
    if (!j.is_object()) return ctx_.Error("expected a layer object");
    CheckMembers(j, {"name", "weight", "default", "states", "transitions"}, ctx_);
    AnimationLayer layer;
    ReadString(j, "name", layer.name, ctx_, false);
    if (ReadFloat(j, "weight", layer.weight, ctx_) && (layer.weight < 0 || layer.weight > 1)) {
      JsonPathGuard gw(ctx_, "weight");
      ctx_.Error("a layer's weight lies between 0 and 1");
    }
    if (!j.contains("states") || !j["states"].is_array() || j["states"].empty()) {
      ctx_.Error("a layer needs a non-empty list of \"states\"");
      return;
    }
    {
      JsonPathGuard gs(ctx_, "states");
      const json& states = j["states"];
      for (size_t i = 0; i < states.size(); ++i) {
        JsonPathGuard gi(ctx_, i);
        State(states[i], layer);
      }
    }
    // Keeps one transition list per state, at the same index as the state. It has to be sized
    // after the last state is added and before Transition indexes into it.
    layer.stateTransitions.resize(layer.states.size());
    std::string def;
    if (ReadString(j, "default", def, ctx_, false)) {
      layer.defaultState = layer.FindState(def);
      if (layer.defaultState < 0) {
        JsonPathGuard gd(ctx_, "default");
        ctx_.Error("unknown state \"" + def + "\"");
        // The load has already failed at this point; resetting to 0 only keeps a negative index
        // out of the layer.
        layer.defaultState = 0;
      }
    }
    if (j.contains("transitions")) {
      JsonPathGuard gt(ctx_, "transitions");
      const json& list = j["transitions"];
      if (!list.is_array()) {
        ctx_.Error("expected a list of transitions");
      } else {
        for (size_t i = 0; i < list.size(); ++i) {
          JsonPathGuard gi(ctx_, i);
          Transition(list[i], layer);
        }
      }
    }
    def_.layers.push_back(std::move(layer));
  }

  // Adds the state only if it has a name not yet used in this layer; the same name may appear in
  // different layers. Later mistakes, such as an unknown clip, are reported but the state is still
  // added, so transitions naming it resolve.
  void State(const json& j, AnimationLayer& layer) {
    if (!j.is_object()) return ctx_.Error("expected a state object");
    CheckMembers(j, {"name", "clip", "speed", "loop", "hooks"}, ctx_);
    AnimationState s;
    if (!ReadString(j, "name", s.name, ctx_, true)) return;
    if (layer.FindState(s.name) >= 0) return ctx_.Error("state \"" + s.name + "\" is defined twice");
    std::string clip;
    if (ReadString(j, "clip", clip, ctx_, false)) {
      s.clip = def_.FindClip(clip);
      if (s.clip < 0) {
        JsonPathGuard gc(ctx_, "clip");
        ctx_.Error("unknown clip \"" + clip + "\"");
      }
    }
    if (ReadFloat(j, "speed", s.speed, ctx_) && s.speed < 0) {
      JsonPathGuard gs(ctx_, "speed");
      ctx_.Error("a state's speed cannot be negative");
    }
    ReadBool(j, "loop", s.loop, ctx_);
    // Looping wraps time at the clip's length, which needs a length above 0. The index test comes
    // first because an unknown clip has left -1 here, which must not be used to index `clips`.
    if (s.loop && s.clip >= 0 && def_.clips[s.clip].length <= 0) {
      JsonPathGuard gl(ctx_, "loop");
      ctx_.Error("a looping state needs a clip longer than 0");
    }
    if (j.contains("hooks")) {
      JsonPathGuard gh(ctx_, "hooks");
      const json& hooks = j["hooks"];
      if (!hooks.is_array()) {
        ctx_.Error("expected a list of hook component types");
      } else {
        for (size_t i = 0; i < hooks.size(); ++i) {
          JsonPathGuard gi(ctx_, i);
          if (!hooks[i].is_string()) {
            ctx_.Error("expected the name of a component type");
            continue;
          }
          std::string name = hooks[i].get<std::string>();
          if (!IsHookType(name)) continue;
          s.hooks.push_back(name);
          // `hookTypes` gathers each type once for the whole definition, while a state's own list
          // keeps what the file says. The controller holds its hook components parallel to
          // `hookTypes`, so the order of first appearance matters.
          if (std::find(def_.hookTypes.begin(), def_.hookTypes.end(), name) == def_.hookTypes.end())
            def_.hookTypes.push_back(name);
        }
      }
    }
    layer.states.push_back(std::move(s));
  }

  // Reports the reason itself, so the caller just skips the entry when this is false.
  bool IsHookType(const std::string& name) {
    const ComponentType* type = ComponentRegistry::Instance().Find(name);
    if (!type || !type->make) {
      ctx_.Error("unknown component \"" + name + "\"");
      return false;
    }
    // The registry does not record interfaces; a bare instance (never attached, no hooks run) tells.
    std::unique_ptr<Component> probe = type->make();
    // The cast yields null for an instance that does not implement the hook interface. The probe
    // is destroyed on return, but its constructor has run, so hook components must tolerate being
    // built without an owner.
    if (!dynamic_cast<AnimationStateHook*>(probe.get())) {
      ctx_.Error("\"" + name + "\" is not an animation state hook");
      return false;
    }
    return true;
  }

  // Collects the errors of one transition in `ok` and files it only if there were none. Missing
  // endpoints end it at once, as nothing further can be resolved.
  void Transition(const json& j, AnimationLayer& layer) {
    if (!j.is_object()) return ctx_.Error("expected a transition object");
    CheckMembers(j, {"from", "to", "when", "exitTime", "blend", "restart"}, ctx_);
    AnimationTransition t;
    std::string from, to;
    if (!ReadString(j, "from", from, ctx_, true) || !ReadString(j, "to", to, ctx_, true)) return;
    bool ok = true;
    if (from != "*") {
      t.from = layer.FindState(from);
      if (t.from < 0) {
        JsonPathGuard gf(ctx_, "from");
        ctx_.Error("unknown state \"" + from + "\"");
        ok = false;
      }
    }
    t.to = layer.FindState(to);
    if (t.to < 0) {
      JsonPathGuard gt(ctx_, "to");
      ctx_.Error("unknown state \"" + to + "\"");
      ok = false;
    }
    // Stored as a fraction of the clip, with a negative number meaning no exit time: true becomes
    // 1, the clip's end, false becomes -1, and 0.5 is halfway. Numbers above 1 are accepted; a
    // negative number in the file is an error.
    if (j.contains("exitTime")) {
      JsonPathGuard ge(ctx_, "exitTime");
      const json& e = j["exitTime"];
      if (e.is_boolean())
        t.exitTime = e.get<bool>() ? 1.0f : -1.0f;
      else if (e.is_number() && e.get<double>() >= 0 && e.get<double>() <= FLT_MAX)
        t.exitTime = e.get<float>();
      else {
        ctx_.Error("exitTime is true, false or a fraction of the clip");
        ok = false;
      }
    }
    if (ReadFloat(j, "blend", t.blend, ctx_) && t.blend < 0) {
      JsonPathGuard gb(ctx_, "blend");
      ctx_.Error("a blend time cannot be negative");
      ok = false;
    }
    ReadBool(j, "restart", t.restart, ctx_);
    if (j.contains("when")) {
      JsonPathGuard gw(ctx_, "when");
      const json& list = j["when"];
      if (!list.is_array()) {
        ctx_.Error("expected a list of conditions");
        ok = false;
      } else {
        for (size_t i = 0; i < list.size(); ++i) {
          JsonPathGuard gi(ctx_, i);
          AnimationCondition c;
          if (Condition(list[i], c))
            t.conditions.push_back(c);
          else
            ok = false;
        }
      }
    }
    if (t.conditions.empty() && t.exitTime < 0) {
      ctx_.Error("a transition needs a condition or an exit time, or it would fire every frame");
      ok = false;
    }
    // This return must stay ahead of the filing below: an unknown source state also has a negative
    // index and would otherwise be stored as a transition from any state.
    if (!ok) return;
    // Both lists keep the file's order, so the position of transitions in the document is
    // preserved.
    if (t.from < 0)
      layer.anyTransitions.push_back(std::move(t));
    else
      layer.stateTransitions[t.from].push_back(std::move(t));
  }

  // Turns one condition into a parameter index and a test. The member naming the parameter also
  // says what kind it must be, and a parameter declared with another kind is an error, so {"flag":
  // "speed"} fails if "speed" is a number.
  bool Condition(const json& j, AnimationCondition& c) {
    if (!j.is_object()) {
      ctx_.Error(
          "expected {\"trigger\": T}, {\"flag\": F, \"is\": b} or {\"number\": N, \"above\"/\"below\": x}");
      return false;
    }
    CheckMembers(j, {"trigger", "flag", "is", "number", "above", "below"}, ctx_);
    std::string name;
    ParameterKind kind;
    const char* key;
    if (j.contains("trigger"))
      kind = ParameterKind::Trigger, key = "trigger";
    else if (j.contains("flag"))
      kind = ParameterKind::Flag, key = "flag";
    else if (j.contains("number"))
      kind = ParameterKind::Number, key = "number";
    else {
      ctx_.Error("a condition names a \"trigger\", a \"flag\" or a \"number\"");
      return false;
    }
    if (!ReadString(j, key, name, ctx_, true)) return false;
    JsonPathGuard gk(ctx_, key);
    c.parameter = def_.FindParameter(name);
    if (c.parameter < 0) {
      ctx_.Error("unknown parameter \"" + name + "\"");
      return false;
    }
    if (def_.parameters[c.parameter].kind != kind) {
      ctx_.Error("parameter \"" + name + "\" is not a " + key);
      return false;
    }
    if (kind == ParameterKind::Trigger) {
      c.kind = AnimationCondition::Kind::Trigger;
    } else if (kind == ParameterKind::Flag) {
      // A flag condition without "is" tests for true; {"flag": "grounded", "is": false} becomes
      // FlagFalse.
      bool is = true;
      ReadBool(j, "is", is, ctx_);
      c.kind = is ? AnimationCondition::Kind::FlagTrue : AnimationCondition::Kind::FlagFalse;
    } else if (ReadFloat(j, "above", c.threshold, ctx_)) {
      c.kind = AnimationCondition::Kind::Above;
    } else if (ReadFloat(j, "below", c.threshold, ctx_)) {
      c.kind = AnimationCondition::Kind::Below;
    } else {
      ctx_.Error("a number condition needs \"above\" or \"below\"");
      return false;
    }
    return true;
  }

  AnimationDefinition& def_;
  LoadContext& ctx_;
};

}  // namespace

// Returns either a complete definition or null with the reasons appended to `errors`, which is not
// cleared first. The result is shared as const, so several controllers can use one definition
// while keeping their playing state to themselves.
std::shared_ptr<const AnimationDefinition> AnimationDefinition::Parse(const json& doc,
                                                                      const std::string& file,
                                                                      std::vector<std::string>& errors) {
  auto def = std::make_shared<AnimationDefinition>();
  def->file = file;
  LoadContext ctx(nullptr, file);
  // The JSON library reports misuse and failed conversions by throwing; catching here turns that
  // into an ordinary load error, kept together with those already collected.
  try {
    Parser(*def, ctx).Run(doc);
  } catch (const std::exception& e) {
    ctx.ErrorFromException(e);
  }
  if (ctx.failed()) {
    for (auto& e : ctx.TakeErrors()) errors.push_back(std::move(e));
    return nullptr;
  }
  return def;
}

// Returns an empty string for an acceptable path and otherwise the reason. It looks only at the
// text and does not touch the disk.
std::string AnimationDefinition::CheckPath(const std::string& path) {
  // The prefix has 11 characters and the suffix 5, so a length above 16 demands at least one
  // character between them: "animations/a.json" has 17 and passes, "animations/.json" has 16 and
  // does not. The prefix test coming first also keeps `size() - 5` from wrapping around on short
  // strings.
  if (path.rfind("animations/", 0) != 0 || path.size() <= 16 ||
      path.compare(path.size() - 5, 5, ".json") != 0)
    return "an animation controller is a file \"animations/....json\" under the content folder";
  // Two dots are refused wherever they occur, so a file name such as "a..b.json" is rejected too.
  if (path.find("..") != std::string::npos || path.find('\\') != std::string::npos ||
      path.find("//") != std::string::npos || path.find('\0') != std::string::npos)
    return "an animation controller's path may not leave the animations folder";
  return {};
}

// Checks the path before it is joined to the content folder, so a refused path causes no file
// access. Messages from here begin with the content-relative path, and the same path is handed to
// Parse as the definition's file name.
std::shared_ptr<const AnimationDefinition> AnimationDefinition::LoadFile(const std::string& contentDir,
                                                                         const std::string& path,
                                                                         std::vector<std::string>& errors) {
  if (std::string why = CheckPath(path); !why.empty()) {
    errors.push_back(path + ": " + why);
    return nullptr;
  }
  json doc;
  std::string error;
  if (!ReadJsonFile(contentDir + "/" + path, doc, error)) {
    errors.push_back(path + ": " + (error == "not found" ? "file not found" : error));
    return nullptr;
  }
  return Parse(doc, path, errors);
}

}  // namespace platform

#pragma once

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

#include "platform/serialization/ComponentRegistry.h"

namespace platform {

// An animation controller's definition, read once from content/animations/*.json and shared by every
// controller that names the file. Immutable after loading.
//
// {
//   "parameters": [{"name": "Jump", "type": "trigger"}, {"name": "Move", "type": "flag", "default": false},
//                  {"name": "Charge", "type": "number", "default": 0}],
//   "clips": {
//     "Walk": {"length": 0.8,   // optional: the last key's time otherwise
//              "curves": [{"path": "LegL", "property": "rotation", "keys": [[0, -20], [0.4, 20]]},
//                         {"path": "Body", "component": "Sprite", "channel": "color.a",
//                          "interpolation": "stepped", "keys": [[0, 1], [0.5, 0]]},
//                         {"path": "Body", "component": "Sprite", "channel": "sprite", "keys": [[0,
//                         "walk_0"]]},
//                         {"path": "Sword", "property": "active", "keys": [[0, false], [0.1, true]]}],
//              "events": [{"time": 0.3, "operation": "EventTrigger", "arg": 1}]}},
//   "layers": [{"name": "Base", "weight": 1, "default": "Idle",
//               "states": [{"name": "Idle", "clip": "Idle", "speed": 1, "loop": true, "hooks":
//               ["BossFlies"]}], "transitions": [{"from": "Idle", "to": "Walk", "when": [{"flag": "Move",
//               "is": true}],
//                                "exitTime": true, "blend": 0.1, "restart": false}]}]
// }
//
// "property" is one of position.x, position.y, rotation, scale.x, scale.y, active (of the object at
// "path", "" being the controller's own object); otherwise "component" + "channel" name an animatable
// channel of a registered component type. "from": "*" is a transition from any state. Conditions:
// {"trigger": T}, {"flag": F, "is": bool}, {"number": N, "above": x} / {"number": N, "below": x}.
// "exitTime": true waits for the clip's end, a number for that fraction of it.
enum class ParameterKind { Trigger, Flag, Number };
enum class TransformProperty { PositionX, PositionY, Rotation, ScaleX, ScaleY, Active };
enum class TargetKind { Transform, FloatChannel, StringChannel };

struct AnimationParameter {
  std::string name;
  ParameterKind kind = ParameterKind::Trigger;
  float defaultValue = 0;  // flags: 0 or 1
};

// What one curve writes; identical targets of different clips share one entry, so a controller keeps
// one value per entry.
struct AnimationTarget {
  std::string path;
  TargetKind kind = TargetKind::Transform;
  TransformProperty property = TransformProperty::PositionX;
  std::string component;  // channel targets
  std::string channel;
  std::string jsonPath;  // where it was first named, for bind-time errors
  bool operator==(const AnimationTarget& o) const {
    return path == o.path && kind == o.kind && property == o.property && component == o.component &&
           channel == o.channel;
  }
};

struct FloatKey {
  float time;
  float value;
};
struct StringKey {
  float time;
  std::string value;
};

struct AnimationCurve {
  int target = -1;  // index into AnimationDefinition::targets
  bool stepped = false;
  std::vector<FloatKey> keys;       // transforms and float channels; active as 0 / 1
  std::vector<StringKey> textKeys;  // string channels (always stepped)
  float Sample(float t) const;
  const std::string* SampleText(float t) const;
};

struct AnimationEvent {
  float time = 0;
  std::string operation;
  OpArg arg;
};

struct AnimationClip {
  std::string name;
  float length = 0;
  std::vector<AnimationCurve> curves;
  std::vector<AnimationEvent> events;  // sorted by time
};

struct AnimationCondition {
  enum class Kind { Trigger, FlagTrue, FlagFalse, Above, Below };
  Kind kind = Kind::Trigger;
  int parameter = -1;
  float threshold = 0;
};

struct AnimationTransition {
  int from = -1;  // state index in the layer; -1: any state
  int to = -1;
  std::vector<AnimationCondition> conditions;
  float exitTime = -1;   // fraction of the clip; negative: does not wait
  float blend = 0;       // seconds of cross-fade
  bool restart = false;  // an any-state transition may re-enter the current state
};

struct AnimationState {
  std::string name;
  int clip = -1;
  float speed = 1;
  bool loop = true;
  std::vector<std::string> hooks;  // registered component types implementing AnimationStateHook
};

struct AnimationLayer {
  std::string name;
  float weight = 1;
  int defaultState = 0;
  std::vector<AnimationState> states;
  std::vector<AnimationTransition> anyTransitions;                 // checked first, in file order
  std::vector<std::vector<AnimationTransition>> stateTransitions;  // per state, in file order
  int FindState(const std::string& name) const;
};

struct AnimationDefinition {
  std::string file;
  std::vector<AnimationParameter> parameters;
  std::vector<AnimationClip> clips;
  std::vector<AnimationLayer> layers;
  std::vector<AnimationTarget> targets;
  std::vector<std::string> hookTypes;  // every hook type named by a state, once

  int FindParameter(const std::string& name) const;
  int FindClip(const std::string& name) const;

  // Parses and checks a definition; errors carry `file` and the JSON path. Null when any error.
  static std::shared_ptr<const AnimationDefinition> Parse(const nlohmann::json& doc, const std::string& file,
                                                          std::vector<std::string>& errors);
  // Reads content/<path>; `path` must be "animations/....json" inside the content folder.
  static std::shared_ptr<const AnimationDefinition> LoadFile(const std::string& contentDir,
                                                             const std::string& path,
                                                             std::vector<std::string>& errors);
  // Why a content path may not be used ("" when it may).
  static std::string CheckPath(const std::string& path);
};

}  // namespace platform

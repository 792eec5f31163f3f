#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/animation/AnimationDefinition.h"
#include "platform/scene/Component.h"
#include "platform/serialization/ComponentRegistry.h"

namespace platform {

class AnimationController;
class AnimationStateHook;

// The content field naming a controller's definition ("animations/Player.json"). Reading it loads and
// checks the definition, so a bad definition is an error of the scene file that uses it; the paths and
// components its curves name are checked against the owner's object once the file's tree is built.
struct AnimationControllerRef {
  std::string path;
  AnimationController* owner = nullptr;  // the component holding this field; set by its constructor
};
template <>
struct FieldCodec<AnimationControllerRef> {
  static void Read(const json& j, AnimationControllerRef& v, LoadContext& ctx);
  static json Write(const AnimationControllerRef& v, SaveContext&) {
    return v.path.empty() ? json() : json(v.path);
  }
};

// Plays an animation definition on its own object and its children: parameters (triggers, flags,
// numbers), layers with weights, states with clips, transitions, events and state hooks. Advanced by
// the AnimationService in the animation phase of the frame with scaled frame time, so time scale 0 and
// playback speed 0 both freeze it. Every property a definition keys is owned by the controller: it is
// written each frame (an unkeyed one goes back to the value it had when the controller bound), so code
// should not also set it. Events fire only from layers whose weight is above 0; a layer cross-fading out
// of a state fires none of that state's events.
class AnimationController : public Component {
 public:
  AnimationController();
  ~AnimationController() override;

  // Content fields.
  AnimationControllerRef controller;
  float playbackSpeed = 1;

  // Loads (through the service's cache) and binds a definition now; errors are logged. False when the
  // definition cannot be used.
  bool SetController(const std::string& path);
  // Binds an already loaded definition (tests, benchmarks).
  void SetDefinition(std::shared_ptr<const AnimationDefinition> definition);
  const AnimationDefinition* definition() const { return def_.get(); }

  // Parameters. Unknown names and wrong kinds are logged warnings. A trigger stays set until a
  // transition that tests it is taken.
  void FireTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  bool IsTriggerSet(const std::string& name) const;
  void SetFlag(const std::string& name, bool value);
  bool GetFlag(const std::string& name) const;
  void SetNumber(const std::string& name, float value);
  float GetNumber(const std::string& name) const;

  // Layers by index (0 is the base layer) or name; weights are clamped to 0..1.
  void SetLayerWeight(int layer, float weight);
  void SetLayerWeight(const std::string& layer, float weight);
  float GetLayerWeight(int layer) const;
  int LayerCount() const { return static_cast<int>(layers_.size()); }

  // Multiplies every state's speed; not below 0.
  void SetPlaybackSpeed(float speed) { playbackSpeed = speed < 0 ? 0 : speed; }
  float GetPlaybackSpeed() const { return playbackSpeed; }

  // The state a layer plays ("" before a definition is bound) and its time in seconds since entry.
  const std::string& CurrentState(int layer = 0) const;
  bool IsInState(const std::string& state, int layer = 0) const { return CurrentState(layer) == state; }
  float StateTime(int layer = 0) const;

  // One step of `dt` scaled seconds: transitions, time and events, then the pose. Called by the service.
  void Advance(float dt);

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Set by the service while the controller is in its list.
  size_t serviceSlot = static_cast<size_t>(-1);

 private:
  struct Binding {
    Handle<SceneObject> object;
    Handle<Component> component;
    const FloatChannel* floatChannel = nullptr;
    const StringChannel* stringChannel = nullptr;
    bool bound = false;
  };
  struct LayerRuntime {
    float weight = 1;
    int state = -1;
    float time = 0;         // clip time: wrapped for a looping state, held at the end otherwise
    double elapsed = 0;     // seconds of state time since entry
    long passes = 0;        // completed passes of a looping clip
    bool finished = false;  // a non-looping clip has fired its events through its end
    int previous = -1;      // state being faded out
    float previousTime = 0;
    float blendTime = 0, blendDuration = 0;
  };

  void Bind();
  void Start();
  int Parameter(const std::string& name, ParameterKind kind, const char* what) const;
  bool Holds(const AnimationCondition& c) const;
  bool TryTransitions(int layerIndex);
  void Enter(int layerIndex, int state, float blend);
  void CallHooks(const AnimationState& state, bool enter);
  void InvokeEvent(const AnimationEvent& e);
  void FireEvents(const AnimationClip& clip, bool loop, float from, float to, LayerRuntime& rt);
  void Accumulate(int layerIndex, int state, float time, float coefficient, bool direct);
  void ApplyPose();
  float ClipTime(const AnimationState& s, float time) const;

  std::shared_ptr<const AnimationDefinition> def_;
  std::vector<float> params_;
  std::vector<LayerRuntime> layers_;
  std::vector<Binding> bindings_;
  std::vector<float> rest_, value_, delta_;
  std::vector<const std::string*> text_, appliedText_;
  std::vector<Handle<Component>> hooks_;  // parallel to def_->hookTypes
  bool started_ = false;
  unsigned generation_ = 0;  // bumped by SetDefinition, so callbacks can tell
};

}  // namespace platform

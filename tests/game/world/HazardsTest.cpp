/*
 * Moves simple bodies in and out of trigger areas and checks what the guillotine, crusher,
 * platform button and trigger components do about it. The World fixture creates the bodies and
 * areas, and Victim counts the lethal blows without dying, so one creature can be hit repeatedly.
 * Creatures are placed by setting their position, and a few frames must run after each move before
 * the physics reports an entry or exit. CrusherTest builds on World with a counter label, spinning
 * blades and a listener that records when the quest finished.
 */
#include <gtest/gtest.h>

#include "game/player/IKillable.h"
#include "game/world/Crusher.h"
#include "game/world/Guillotine.h"
#include "game/world/GuillotineHead.h"
#include "game/world/PlatformButton.h"
#include "game/world/TriggerAnAction.h"
#include "game/world/TriggerZone.h"
#include "platform/animation/AnimationController.h"
#include "platform/core/Log.h"
#include "platform/physics/Body.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CircleCollider.h"
#include "platform/scene/Scene.h"
#include "platform/ui/TextLabel.h"
#include "support/TestEngine.h"

using namespace platform;
using game::Crusher;
using game::Guillotine;

namespace {

using testsupport::kDt;

// Something a lethal blow can reach; counts the blows.
struct Victim : Component, game::IKillable {
  int deaths = 0;
  std::function<void()> onDeath;
  void OnDeath() override {
    // The count goes up before the hook runs, so a hook already sees the blow included.
    ++deaths;
    // Calling an empty std::function throws, and most victims have no hook.
    if (onDeath) onDeath();
  }
};

// Owns the engine, and with it the scene whose objects the helpers return by reference; such a
// reference must not be used once its object is destroyed.
class World : public ::testing::Test {
 protected:
  void Frames(int n) { t.Frames(n, kDt); }
  // A floating body that code moves about; killable unless told otherwise.
  SceneObject& Creature(const char* name, Vec2 at, const char* tag = "", bool killable = true) {
    SceneObject& o = t.scene().CreateObject(name);
    o.SetTag(tag);
    o.SetLocalPosition(at);
    // Without gravity a body stays where a test puts it, so entries and exits happen only when the
    // test moves it.
    o.AddComponent<Body>().SetGravityScale(0);
    o.AddComponent<BoxCollider>().size = {0.5f, 0.5f};
    if (killable) o.AddComponent<Victim>();
    return o;
  }
  // Only for creatures made killable: without a Victim the lookup gives null and this would
  // dereference it.
  static int Deaths(SceneObject& o) { return o.GetComponent<Victim>()->deaths; }
  SceneObject& Area(const char* name, Vec2 at, Vec2 size) {
    SceneObject& o = t.scene().CreateObject(name);
    o.SetLocalPosition(at);
    auto& c = o.AddComponent<BoxCollider>();
    c.size = size;
    c.isTrigger = true;
    return o;
  }
  testsupport::TestEngine t;
};

TEST_F(World, GuillotineKillsOnlyWhatEntersWhileReady) {
  SceneObject& g = t.scene().CreateObject("Guillotine");
  auto& guillotine = g.AddComponent<Guillotine>();
  // The blade with its trigger area is a child, while the Waiting or Ready state is kept on the
  // parent; the tests drive the parent and watch what the child does.
  SceneObject& blade = t.scene().CreateObject("Blade", &g);
  auto& area = blade.AddComponent<BoxCollider>();
  area.size = {1, 1};
  area.isTrigger = true;
  blade.AddComponent<game::GuillotineHead>();
  SceneObject& rabbit = Creature("Rabbit", {5, 0});
  Frames(2);
  EXPECT_EQ(guillotine.guillotineState, Guillotine::GuillotineState::Waiting);

  rabbit.SetPosition(Vec2(0, 0));  // into the blade while it waits
  Frames(3);
  EXPECT_EQ(Deaths(rabbit), 0);
  // Becoming ready is not an entry. The rabbit has been inside since before, so it has to leave
  // and come back to be hit.
  guillotine.Ready();  // already inside: spared
  Frames(3);
  EXPECT_EQ(Deaths(rabbit), 0);
  rabbit.SetPosition(Vec2(5, 0));
  Frames(3);
  rabbit.SetPosition(Vec2(0, 0));  // enters again while Ready
  Frames(3);
  EXPECT_EQ(Deaths(rabbit), 1);
  guillotine.Wait();
  // The same way out and in as before, now while waiting, so the state alone accounts for the
  // missing second blow.
  rabbit.SetPosition(Vec2(5, 0));
  Frames(3);
  rabbit.SetPosition(Vec2(0, 0));
  Frames(3);
  EXPECT_EQ(Deaths(rabbit), 1);
}

// The shipped guillotine: its animation turns it dangerous and harmless in a loop, at its speed.
TEST_F(World, TheGuillotineTemplateAnimationCallsReadyAndWait) {
  SceneObject* g = t.scene().CloneTemplate("templates/world/Guillotine.json", Vec3(0, 0, 0));
  ASSERT_NE(g, nullptr);
  // Set before the first frame; the check after that frame shows that it has reached the animation
  // controller.
  g->GetComponent<Guillotine>()->speed = 2;
  Frames(1);
  EXPECT_FLOAT_EQ(g->GetComponent<AnimationController>()->GetPlaybackSpeed(), 2);
  int turnsReady = 0, turnsWaiting = 0;
  auto last = g->GetComponent<Guillotine>()->guillotineState;
  for (int i = 0; i < 6 * 60; ++i) {
    Frames(1);
    auto now = g->GetComponent<Guillotine>()->guillotineState;
    // The conditional yields one of the two counters itself, and the increment applies to that
    // one. Counting changes of state, not frames, makes one long Ready phase count once.
    if (now != last) (now == Guillotine::GuillotineState::Ready ? turnsReady : turnsWaiting)++;
    last = now;
  }
  EXPECT_GE(turnsReady, 3);
  EXPECT_GE(turnsWaiting, 3);
  EXPECT_FALSE(Log::Contains("", LogLevel::Warning));
}

class CrusherTest : public World {
 protected:
  // Builds the crusher at the origin with a trigger circle of radius 1, and runs one frame so that
  // its components start before a test throws anything in.
  void SetUp() override {
    SceneObject& c = t.scene().CreateObject("Crusher");
    auto& circle = c.AddComponent<CircleCollider>();
    circle.radius = 1;
    circle.isTrigger = true;
    crusher = &c.AddComponent<Crusher>();
    crusher->questTargetTag = "Lost";
    SceneObject& counter = t.scene().CreateObject("Counter");
    crusher->questCounter = counter.AddComponent<TextLabel>().handle<TextLabel>();
    SceneObject& blades = t.scene().CreateObject("Blades", &c);
    blades_ = &blades.AddComponent<AnimationController>();
    blades_->SetPlaybackSpeed(3);
    // Keeps the kill count as it was at the moment of the event, which shows whether the last kill
    // had been counted by then.
    crusher->onQuestFinished.AddListener([this] {
      ++finished;
      finishedWithCount = crusher->killedCount;
    });
    Frames(1);
    // Drops the lines logged during set-up, so a later log check can only match what the test
    // itself caused.
    Log::ClearLines();
  }
  // Throws a creature in and takes it out again.
  void Through(SceneObject& o) {
    // Expects a creature that starts outside the circle, or there would be no entry. Leaving again
    // lets a second call count as a new entry.
    o.SetPosition(Vec2(0, 0));
    Frames(3);
    o.SetPosition(Vec2(10, 0));
    Frames(3);
  }
  std::string Counter() const { return crusher->questCounter->text; }
  Crusher* crusher = nullptr;
  AnimationController* blades_ = nullptr;
  // -1 cannot be a real count, so it shows that the event never fired.
  int finished = 0, finishedWithCount = -1;
};

// Two creatures with the tag complete the quest. The test goes through an untagged one, a first
// tagged one twice, and the second tagged one, which closes the crusher.
TEST_F(CrusherTest, CountsTaggedCreaturesOnceKillsEverythingAndClosesWhenDone) {
  SceneObject& other = Creature("Spiky", {10, 0}, "Enemy");
  Through(other);
  EXPECT_EQ(Deaths(other), 1);
  EXPECT_EQ(crusher->killedCount, 0);
  EXPECT_EQ(Counter(), "");

  SceneObject& first = Creature("Lost One", {10, 0}, "Lost");
  Through(first);
  EXPECT_EQ(Deaths(first), 1);
  EXPECT_EQ(Counter(), "1/2");
  EXPECT_TRUE(Log::Contains("Lost One başarıyla öldürüldü.", LogLevel::Message));
  Through(first);  // the same creature again (it survived its blow) does not count twice
  EXPECT_EQ(crusher->killedCount, 1);

  SceneObject& second = Creature("Lost Two", {10, 0}, "Lost");
  // The hook runs at the moment of the blow, when the completion event must already have fired;
  // checking after the pass could not tell the order.
  second.GetComponent<Victim>()->onDeath = [&] {
    EXPECT_EQ(finished, 1) << "killed before the quest completed";
  };
  Through(second);
  EXPECT_EQ(Counter(), "2/2");
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(finishedWithCount, 2);
  EXPECT_EQ(Deaths(second), 1);
  EXPECT_TRUE(crusher->isQuestCompleted);
  EXPECT_FALSE(crusher->object().GetComponent<CircleCollider>()->enabled());

  SceneObject& late = Creature("Late", {10, 0}, "Lost");
  Through(late);  // the area is off: nothing more enters it
  EXPECT_EQ(Deaths(late), 0);
  EXPECT_EQ(crusher->killedCount, 2);
}

TEST_F(CrusherTest, BladesRunDownWithinASecondAndASecondCompletionRepeatsTheEvent) {
  // Called directly, without a single kill: the counter must still show the full 2/2.
  crusher->QuestCompleted();
  EXPECT_EQ(Counter(), "2/2");
  EXPECT_EQ(finished, 1);
  // At 30 frames the speed lies between 3 and 0, so the blades slow down gradually; at 65 frames
  // they stand still.
  Frames(30);
  EXPECT_GT(blades_->GetPlaybackSpeed(), 0);
  EXPECT_LT(blades_->GetPlaybackSpeed(), 3);
  Frames(35);
  EXPECT_FLOAT_EQ(blades_->GetPlaybackSpeed(), 0);

  // Clears the text and switches the area back on, so the second call has to set both again for
  // the checks to pass.
  crusher->questCounter->SetText("");
  crusher->object().GetComponent<CircleCollider>()->SetEnabled(true);
  crusher->QuestCompleted();
  EXPECT_EQ(finished, 2);
  EXPECT_EQ(Counter(), "2/2");
  EXPECT_FALSE(crusher->object().GetComponent<CircleCollider>()->enabled());
  Frames(70);
  EXPECT_FLOAT_EQ(blades_->GetPlaybackSpeed(), 0);
}

TEST_F(World, PlatformButtonOpensItsPlatformOnceForThePlayerOnly) {
  SceneObject* platform = t.scene().CloneTemplate("templates/world/Platform.json", Vec3(4, 0, 0));
  ASSERT_NE(platform, nullptr);
  SceneObject& button = Area("Button", {0, 0}, {1, 0.5f});
  auto& pb = button.AddComponent<game::PlatformButton>();
  pb.platform = platform->handle();
  auto* anim = platform->GetComponent<AnimationController>();
  // Has neither the Player tag nor a Victim, so it shows that a body alone does not press the
  // button.
  SceneObject& crate = Creature("Crate", {0, 3}, "", false);
  Frames(2);
  crate.SetPosition(Vec2(0, 0));
  Frames(3);
  EXPECT_FALSE(button.IsDestroyed());

  SceneObject& hero = Creature("Hero", {0, 3}, "Player", false);
  Frames(2);
  hero.SetPosition(Vec2(0, 0));
  Frames(2);
  // The button removes itself once pressed, which is why it works only once. It is looked up by
  // path because the earlier reference may no longer be used.
  EXPECT_EQ(t.scene().FindPath("Button"), nullptr);
  // The platform outlives the button, and its animation gets time to reach the open state.
  Frames(60);
  EXPECT_EQ(anim->CurrentState(), "Open");
}

TEST_F(World, TriggerAreasFireForThePlayerOnEnterEveryPhysicsStepAndExit) {
  SceneObject& area = Area("Area", {0, 0}, {2, 2});
  auto& action = area.AddComponent<game::TriggerAnAction>();
  auto& zone = area.AddComponent<game::TriggerZone>();
  // One set of counts for each component, so that both can be compared on the same area and the
  // same visit.
  struct Counts {
    int enter = 0, stay = 0, exit = 0;
  } a, z;
  action.actionEnter.AddListener([&] { ++a.enter; });
  action.actionStay.AddListener([&] { ++a.stay; });
  action.actionExit.AddListener([&] { ++a.exit; });
  // Here a plain function is assigned, where the other component takes listeners; the lambdas
  // refer to local counts and must not be called after the test ends.
  zone.actionEnter = [&] { ++z.enter; };
  zone.actionStay = [&] { ++z.stay; };
  zone.actionExit = [&] { ++z.exit; };

  // Starts inside the area and stays for 30 frames, so it would have raised enter, stay and exit
  // if the tag were ignored.
  SceneObject& creature = Creature("Creature", {0, 0}, "Enemy");
  Frames(30);
  creature.SetPosition(Vec2(10, 0));
  SceneObject& hero = Creature("Hero", {10, 5}, "Player", false);
  Frames(3);
  // Counts only go up, so a sum of zero means that all six are zero.
  EXPECT_EQ(a.enter + a.stay + a.exit + z.enter + z.stay + z.exit, 0);

  hero.SetPosition(Vec2(0, 0));
  Frames(10);  // well inside, the entry announced
  // Measured on the physics clock, since the number of frames need not equal the number of physics
  // steps.
  const double from = t.engine.time().fixedTime;
  const int stayedBefore = a.stay;
  Frames(30);
  const int steps =
      static_cast<int>(std::lround((t.engine.time().fixedTime - from) / t.engine.time().fixedDeltaTime));
  // One stay call for each step: a call per frame, or a skipped step, would break the equality.
  EXPECT_EQ(a.stay - stayedBefore, steps);
  // Keeps the comparison from passing on nothing, as zero calls in zero steps would.
  EXPECT_GT(steps, 20);
  hero.SetPosition(Vec2(10, 0));
  Frames(3);
  for (const Counts* c : {&a, &z}) {
    EXPECT_EQ(c->enter, 1);
    EXPECT_EQ(c->exit, 1);
  }
  EXPECT_EQ(z.stay, a.stay);
}

}  // namespace

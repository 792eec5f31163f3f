/*
 * Checks how scene text becomes objects: field values, references, event calls, templates, clones,
 * error messages and size limits. Two test components registered below supply the fields and
 * operations that the JSON names. SceneLoader returns a result with either root objects or errors,
 * and the roots reach the running scene when a test hands them to ReplaceContent. References and
 * event calls are checked after that step, by comparing them with what the scene finds.
 */
#include <gtest/gtest.h>

#include <cctype>

#include "platform/scene/Scene.h"
#include "platform/serialization/ComponentRegistry.h"
#include "platform/serialization/EditorEvent.h"
#include "platform/serialization/SceneLoader.h"
#include "support/TestEngine.h"

using namespace platform;
using testsupport::TestEngine;

namespace {

// Stands for the enum kind of field. The text holds a name, and the strings for it come from the
// EnumNames specialization below.
enum class Mood { Calm, Angry };

struct Entry {
  std::string name;
  // Keeps this default when a record in the text leaves the volume out, as the "land" entry does.
  float volume = 1;
};

}  // namespace

// Specializations of platform templates cannot be declared inside the unnamed namespace, so it is
// closed here and opened again after them. They must also come before the registration of
// Settings, which uses both types.
template <>
struct platform::EnumNames<Mood> {
  // The list holds nothing but strings, so position is the link to the enumerator: Calm is 0 and
  // Angry is 1. Keep both in the same order.
  static std::vector<std::string> Names() { return {"Calm", "Angry"}; }
};
template <>
struct platform::RecordFields<Entry> {
  // Ties the keys of a record in the text to members of Entry. A key that is not listed here has
  // no member to go to.
  static void Describe(RecordBuilder<Entry>& b) {
    b.Field("name", &Entry::name).Field("volume", &Entry::volume);
  }
};

namespace {

// Receives the event calls. Its operations take no argument, a number, a string and an object, and
// each leaves its result in a different member, so one call cannot be mistaken for another.
class Target : public Component {
 public:
  int hits = 0;
  int lastAmount = 0;
  std::string said;
  Handle<SceneObject> lastObject;
  void Hit() { ++hits; }
  void Add(int n) { lastAmount = n; }
  void Say(const std::string& s) { said = s; }
  // A null object is stored as an empty handle instead of being dereferenced.
  void Take(SceneObject* o) { lastObject = o ? o->handle() : Handle<SceneObject>(); }
};

// Has one member for each kind of value under test, from plain numbers to references, a template
// path and an event. The defaults differ from the values in the binding test, so a field that was
// not bound shows up there.
class Settings : public Component {
 public:
  int count = 3;
  float speed = 1.5f;
  bool flag = false;
  std::string label = "x";
  Vec2 offset;
  Color tint;
  Mood mood = Mood::Calm;
  std::vector<Entry> entries;
  Handle<SceneObject> friendObject;
  Handle<Target> target;
  TemplateRef spawn;
  EditorEvent onDone;
};

// The string is the name used for "type" and "component" in scene text. An event can call an
// operation only by a name listed here; "Fly" is not among them, and one of the error cases relies
// on that.
REGISTER_COMPONENT(Target, "TestTarget") {
  type.Operation("Hit", &Target::Hit)
      .Operation("Add", &Target::Add)
      .Operation("Say", &Target::Say)
      .Operation("Take", &Target::Take)
      .Field("hits", &Target::hits);
}

// Each string is the key expected under "fields". A key without an entry, such as "cnt", is an
// error and is not skipped.
REGISTER_COMPONENT(Settings, "TestSettings") {
  type.Field("count", &Settings::count)
      .Field("speed", &Settings::speed)
      .Field("flag", &Settings::flag)
      .Field("label", &Settings::label)
      .Field("offset", &Settings::offset)
      .Field("tint", &Settings::tint)
      .Field("mood", &Settings::mood)
      .Field("entries", &Settings::entries)
      .Field("friendObject", &Settings::friendObject)
      .Field("target", &Settings::target)
      .Field("spawn", &Settings::spawn)
      .Field("onDone", &Settings::onDone);
}

// Points the content folder at the test fixtures, a path set at build time. Template paths such as
// templates/Crate.json are resolved from there.
EngineConfig FixtureConfig() {
  EngineConfig cfg;
  cfg.contentDir = TWOFOLD_TEST_FIXTURES;
  return cfg;
}

TEST(SceneLoader, BindsEveryFieldKindReferencesAndEvents) {
  TestEngine t(FixtureConfig());
  ASSERT_TRUE(Log::Lines().empty());
  // References are written as object paths. "friendObject" binds the object itself, while "target"
  // names the object "Game" and binds the Target component on it. The last event argument points
  // at "Config", the very object being loaded, so references have to be resolved after the objects
  // exist.
  LoadResult r = SceneLoader::FromText(&t.engine, R"({
    "settings": {"physicsStep": 0.01},
    "objects": [
      {"name": "Game", "tag": "GameTag", "layer": 5, "position": [1, 2, 3], "rotation": 45, "scale": [2, 2],
       "components": [{"type": "TestTarget"}],
       "children": [{"name": "Hidden", "active": false}]},
      {"name": "Config", "components": [{"type": "TestSettings", "fields": {
        "count": 7, "speed": 2.5, "flag": true, "label": "hello", "offset": [0.5, -1],
        "tint": "#FF000080", "mood": "Angry",
        "entries": [{"name": "jump", "volume": 0.5}, {"name": "land"}],
        "friendObject": "Game/Hidden", "target": "Game",
        "spawn": "templates/Crate.json",
        "onDone": [{"target": "Game", "component": "TestTarget", "operation": "Hit"},
                   {"target": "Game", "component": "TestTarget", "operation": "Add", "arg": 10},
                   {"target": "Game", "component": "TestTarget", "operation": "Say", "arg": "hi"},
                   {"target": "Game", "component": "TestTarget", "operation": "Take", "arg": {"object": "Config"}}]
      }}]}
    ]})",
                                       "inline");
  // The message after << is evaluated only when the check fails, so front() is not called on an
  // empty error list.
  ASSERT_TRUE(r.ok()) << r.errors.front();
  ASSERT_EQ(r.roots.size(), 2u);
  // Moves the loaded objects into the scene, which leaves nothing to use in r.roots. The lookups
  // below depend on this step.
  t.scene().ReplaceContent(std::move(r.roots));
  SceneObject* game = t.scene().Find("Game");
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(game->tag(), "GameTag");
  EXPECT_EQ(game->layer(), 5);
  EXPECT_EQ(game->localPosition(), Vec3(1, 2, 3));
  EXPECT_FLOAT_EQ(game->localRotation(), 45);
  auto* s = t.scene().FindComponent<Settings>();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->count, 7);
  EXPECT_FLOAT_EQ(s->speed, 2.5f);
  EXPECT_TRUE(s->flag);
  EXPECT_EQ(s->label, "hello");
  EXPECT_EQ(s->offset, Vec2(0.5f, -1));
  EXPECT_FLOAT_EQ(s->tint.r, 1);
  // The last two hex digits are alpha: 0x80 is 128, and 128 / 255 is about 0.502, hence the
  // tolerance. Red is FF and comes out as exactly 1.
  EXPECT_NEAR(s->tint.a, 0.5f, 0.01f);
  EXPECT_EQ(s->mood, Mood::Angry);
  ASSERT_EQ(s->entries.size(), 2u);
  EXPECT_FLOAT_EQ(s->entries[0].volume, 0.5f);
  EXPECT_FLOAT_EQ(s->entries[1].volume, 1.0f) << "missing record fields keep their defaults";
  // The referenced object is inactive, so it is looked up by path: a search by name would not
  // return it.
  EXPECT_EQ(s->friendObject.get(), t.scene().FindPath("Game/Hidden"));
  EXPECT_EQ(s->target.get(), game->GetComponent<Target>());
  EXPECT_EQ(s->spawn.path, "templates/Crate.json");
  // Runs the four listed calls. Hit is listed once, so a count of 1 also shows that loading alone
  // did not call it.
  s->onDone.Invoke();
  auto* target = game->GetComponent<Target>();
  EXPECT_EQ(target->hits, 1);
  EXPECT_EQ(target->lastAmount, 10);
  EXPECT_EQ(target->said, "hi");
  EXPECT_EQ(target->lastObject.get(), t.scene().Find("Config"));
}

// One faulty document and the error it must give. The text in what also becomes part of the test's
// name.
struct BadCase {
  const char* what;
  const char* json;
  const char* expected;  // fragment of the first error
};

class SceneLoaderErrors : public ::testing::TestWithParam<BadCase> {};

// One fault anywhere leaves the result without any roots, so a caller never gets half a scene.
// Only the first error is compared with the expected fragment.
TEST_P(SceneLoaderErrors, NameFileAndPathAndLoadNothing) {
  TestEngine t(FixtureConfig());
  // The last argument is just the name that messages begin with; the text itself comes from the
  // test case.
  LoadResult r = SceneLoader::FromText(&t.engine, GetParam().json, "scenes/bad.json");
  ASSERT_FALSE(r.ok()) << GetParam().what;
  EXPECT_TRUE(r.roots.empty());
  EXPECT_NE(r.errors.front().find(GetParam().expected), std::string::npos) << r.errors.front();
  // Searching backwards from position 0 can match only at the very start, so this checks that the
  // message begins with the file name.
  EXPECT_EQ(r.errors.front().rfind("scenes/bad.json: ", 0), 0u) << r.errors.front();
}

// Expected texts are fragments, some with the path to the faulty value. Indices in a path count
// from 0, so /objects/0/components/0 is the first component of the first object. The template
// cases depend on the fixtures folder.
INSTANTIATE_TEST_SUITE_P(
    Cases, SceneLoaderErrors,
    ::testing::Values(
        BadCase{"not json", "{", "not valid JSON"},
        BadCase{"unknown component", R"({"objects":[{"name":"A","components":[{"type":"Nope"}]}]})",
                "/objects/0/components/0: unknown component \"Nope\""},
        BadCase{"unknown field",
                R"({"objects":[{"components":[{"type":"TestSettings","fields":{"cnt":1}}]}]})",
                "/objects/0/components/0/fields/cnt: \"TestSettings\" has no field \"cnt\""},
        BadCase{"type mismatch",
                R"({"objects":[{"components":[{"type":"TestSettings","fields":{"count":"7"}}]}]})",
                "/fields/count: expected a number"},
        BadCase{"fraction for int",
                R"({"objects":[{"components":[{"type":"TestSettings","fields":{"count":1.5}}]}]})",
                "expected a whole number"},
        BadCase{"dangling reference",
                R"({"objects":[{"components":[{"type":"TestSettings","fields":{"friendObject":"Gone"}}]}]})",
                "/fields/friendObject: no object at \"Gone\""},
        BadCase{
            "reference lacks component",
            R"({"objects":[{"name":"A"},{"components":[{"type":"TestSettings","fields":{"target":"A"}}]}]})",
            "has no component of the referenced type"},
        BadCase{
            "unknown operation",
            R"({"objects":[{"name":"A","components":[{"type":"TestTarget"}]},{"components":[{"type":"TestSettings",
                   "fields":{"onDone":[{"target":"A","component":"TestTarget","operation":"Fly"}]}}]}]})",
            "has no operation \"Fly\""},
        BadCase{
            "wrong argument",
            R"({"objects":[{"name":"A","components":[{"type":"TestTarget"}]},{"components":[{"type":"TestSettings",
                   "fields":{"onDone":[{"target":"A","component":"TestTarget","operation":"Hit","arg":true}]}}]}]})",
            "does not take a bool"},
        BadCase{"missing template", R"({"objects":[{"template":"templates/None.json"}]})", "not found"},
        BadCase{"escaping template path", R"({"objects":[{"template":"../secret.json"}]})",
                "must be relative to the content folder"},
        BadCase{"self-including template", R"({"objects":[{"template":"templates/Loop.json"}]})",
                "nested too deeply"},
        BadCase{"bad layer", R"({"objects":[{"layer":40}]})", "layers are 0 to 31"},
        BadCase{"unknown enum value",
                R"({"objects":[{"components":[{"type":"TestSettings","fields":{"mood":"Sad"}}]}]})",
                "unknown value \"Sad\""},
        BadCase{"typo in object", R"({"objects":[{"nmae":"A"}]})", "unknown member \"nmae\""}),
    [](const auto& info) {
      // Test names may hold only letters, digits and underscores, so "not json" becomes
      // "not_json". Names must also be unique: two cases whose descriptions differ only in
      // punctuation would clash. The cast is needed because isalnum is undefined for negative char
      // values.
      std::string n;
      for (char c : std::string(info.param.what)) n += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return n;
    });

// Values given by an instance win over those of its template. A path under "overrides" starts at
// the instance's root, so "Lid" is its direct child.
TEST(SceneLoader, TemplateInstanceOverridesAndCloneKeepsInternalReferences) {
  TestEngine t(FixtureConfig());
  LoadResult r = SceneLoader::FromText(&t.engine, R"({"objects":[
      {"template": "templates/Crate.json", "name": "Crate A", "position": [4, 0],
       "fields": {"TestSettings": {"count": 9}},
       "overrides": [{"path": "Lid", "active": false}]}]})",
                                       "inline");
  ASSERT_TRUE(r.ok()) << r.errors.front();
  t.scene().ReplaceContent(std::move(r.roots));
  SceneObject* crate = t.scene().Find("Crate A");
  ASSERT_NE(crate, nullptr);
  auto* s = crate->GetComponent<Settings>();
  EXPECT_EQ(s->count, 9);
  EXPECT_EQ(s->label, "crate") << "template values stay where the instance says nothing";
  EXPECT_FALSE(crate->FindChild("Lid")->activeSelf());
  EXPECT_EQ(s->friendObject.get(), crate->FindChild("Lid"))
      << "template references resolve inside the template";

  // Copies the live object with its current values, so the count of 9 from the instance carries
  // over. The position and rotation given here replace those of the original.
  SceneObject* copy = t.scene().Clone(*crate, Vec3(10, 1, 0), 0);
  ASSERT_NE(copy, nullptr);
  auto* cs = copy->GetComponent<Settings>();
  EXPECT_EQ(cs->count, 9);
  EXPECT_EQ(cs->friendObject.get(), copy->FindChild("Lid")) << "a clone's references point into the clone";
  EXPECT_EQ(copy->position(), Vec3(10, 1, 0));

  // Starts again from the template and not from the crate in the scene, so the count is 3: the 9
  // above belonged to that one instance.
  SceneObject* fromTemplate = t.scene().CloneTemplate("templates/Crate.json", Vec3(-2, 0, 0), 30);
  ASSERT_NE(fromTemplate, nullptr);
  EXPECT_EQ(fromTemplate->GetComponent<Settings>()->count, 3);
  EXPECT_FLOAT_EQ(fromTemplate->rotation(), 30);
  // A missing template gives a null pointer and a logged error, so callers have to check the
  // result before using it.
  EXPECT_EQ(t.scene().CloneTemplate("templates/None.json", Vec3()), nullptr);
  EXPECT_TRUE(Log::Contains("not found", LogLevel::Error));
}

// The new scene is loaded in full before the old one is given up. When that fails, "Good" stays
// active with its objects, and the log holds both the refusal and the reason for it.
TEST(SceneLoader, SceneWithErrorsDoesNotReplaceTheRunningOne) {
  TestEngine t(FixtureConfig());
  t.engine.scenes().AddInline("Good", json::parse(R"({"objects":[{"name":"Alive"}]})"));
  t.engine.scenes().AddInline("Bad",
                              json::parse(R"({"objects":[{"name":"X","components":[{"type":"Nope"}]}]})"));
  ASSERT_TRUE(t.engine.LoadSceneNow("Good"));
  t.engine.LoadScene("Bad");
  // LoadScene only asks for the change, so a frame has to pass before the outcome can be checked.
  t.Frames(1);
  EXPECT_EQ(t.engine.activeSceneName(), "Good");
  EXPECT_NE(t.scene().Find("Alive"), nullptr);
  EXPECT_EQ(t.scene().Find("X"), nullptr);
  EXPECT_TRUE(Log::Contains("Scene \"Bad\" was not loaded", LogLevel::Error));
  EXPECT_TRUE(Log::Contains("unknown component \"Nope\"", LogLevel::Error));
}

}  // namespace

// A scene past the limits is refused with one message saying which, and one fault repeated on every
// object of a crowd is listed a few times and then counted, not printed once per object.
TEST(SceneLoader, CrowdsPastTheLimitsAreRefusedAndARepeatedFaultIsCounted) {
  // Made without FixtureConfig, so the crate template below is looked up in the content folder
  // that TestEngine uses by default.
  TestEngine t;
  // Repeats one object description n times under "objects", so a fault in it occurs n times as
  // well.
  auto crowd = [](int n, const json& object) {
    json objects = json::array();
    for (int i = 0; i < n; ++i) objects.push_back(object);
    return json{{"objects", objects}};
  };
  struct Case {
    const char* what;
    json doc;
    std::vector<std::string> errors;  // each a part of one error line, in order
  };
  // In these brace lists a list of pairs that start with a string becomes an object, and other
  // lists become arrays. This one reads {"components": [{"type": "Body"}]}, so dropping a pair of
  // braces would change its meaning.
  const json body = {{"components", {{{"type", "Body"}}}}};
  const json crate = {{"template", "templates/props/Crate.json"}};
  // The texts hold the limits as plain numbers, so a changed constant needs changes here too.
  // 25000 empty objects fail at index 20000, the 20001st. 10001 crates are within the object limit
  // by themselves and pass it through the objects in their template; they break the body limit
  // too, hence two errors. Of 500 equal faults the first 10 are listed and the other 490 share one
  // line.
  const Case cases[] = {
      {"objects",
       crowd(SceneLoader::kMaxObjectsPerScene + 5000, json::object()),
       {"objects/20000: more than 20000 objects; a scene may have 20000 at most"}},
      {"objects of templates",
       crowd(SceneLoader::kMaxObjectsPerScene / 2 + 1, crate),
       {"/template/(templates/props/Crate.json)/children/0: more than 20000 objects",
        "physics bodies; a scene may have 1000 at most"}},
      {"bodies",
       crowd(SceneLoader::kMaxBodiesPerScene + 1, body),
       {"1001 physics bodies; a scene may have 1000 at most"}},
      {"a repeated fault",
       crowd(500, {{"components", {{{"type", "NoSuchThing"}}}}}),
       {"objects/0/components/0", "objects/1/", "objects/2/", "objects/3/", "objects/4/", "objects/5/",
        "objects/6/", "objects/7/", "objects/8/", "objects/9/",
        "490 more times: unknown component \"NoSuchThing\""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoadResult r = SceneLoader::FromJson(&t.engine, c.doc, "scenes/crowd.json");
    EXPECT_TRUE(r.roots.empty());
    // Must stop the test on a mismatch, because the loop below indexes both lists together. The
    // exact count also shows that no further lines were printed for the crowd.
    ASSERT_EQ(r.errors.size(), c.errors.size());
    for (size_t i = 0; i < c.errors.size(); ++i)
      EXPECT_NE(r.errors[i].find(c.errors[i]), std::string::npos) << r.errors[i];
  }
  // The limit itself is still allowed: 1000 bodies load, and one more is refused above.
  EXPECT_TRUE(
      SceneLoader::FromJson(&t.engine, crowd(SceneLoader::kMaxBodiesPerScene, body), "scenes/crowd.json")
          .ok());
}

// Every reader of content on damaged files: each fault is an error naming the file, the JSON path and
// the problem; nothing throws, nothing overflows the stack, nothing is accepted half-read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "platform/animation/AnimationDefinition.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/SpriteSheet.h"
#include "platform/serialization/JsonText.h"
#include "platform/serialization/SceneLoader.h"
#include "support/TestEngine.h"

namespace fs = std::filesystem;
using namespace platform;

namespace {

// A content folder on disk that lasts as long as the object. Declare it before the engine that
// reads from it: locals are destroyed in reverse order, so the engine is gone before the folder is
// removed.
struct TempContent {
  fs::path dir;
  TempContent() {
    // The process id keeps test processes running side by side apart; the random number does so
    // for several folders within one process, as when a test makes one per case.
    dir = fs::temp_directory_path() /
          ("twofold-content-" + std::to_string(::getpid()) + "-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
  }
  ~TempContent() { fs::remove_all(dir); }
  // Opening a stream does not create folders, so the parents are made first. The stream is a
  // temporary and closes at the end of the statement, so the text is on disk before a reader opens
  // it.
  void Write(const std::string& rel, const std::string& text) const {
    fs::create_directories((dir / rel).parent_path());
    std::ofstream(dir / rel, std::ios::binary) << text;
  }
  EngineConfig Config() const {
    EngineConfig cfg = testsupport::TestConfig();
    cfg.contentDir = dir.string();
    return cfg;
  }
};

// Nested(2, "[", "", "]") gives "[[]]". It loops instead of recursing, so depths such as 200000
// cost the test itself no stack.
std::string Nested(int depth, const std::string& open, const std::string& leaf, const std::string& close) {
  std::string s;
  for (int i = 0; i < depth; ++i) s += open;
  s += leaf;
  for (int i = 0; i < depth; ++i) s += close;
  return s;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const auto& l : lines) all += l + "\n";
  return all;
}

// Each fragment must appear in one and the same error line.
void ExpectOneErrorWith(const std::vector<std::string>& errors, const std::vector<std::string>& fragments) {
  for (const std::string& e : errors) {
    bool all = true;
    // One absent fragment rules the line out, so parts scattered over two errors do not count as a
    // match. Further errors beside the matching one are allowed.
    for (const std::string& f : fragments) all = all && e.find(f) != std::string::npos;
    if (all) return;
  }
  // This records a failure without ending the test, so the remaining cases still run; the caller's
  // SCOPED_TRACE tells which case it was.
  ADD_FAILURE() << "no error with all of the expected parts among:\n" << Joined(errors);
}

// Reads whatever the log holds at this moment, so call Log::ClearLines before the step under test
// or an earlier error could satisfy the check.
std::vector<std::string> ErrorLines() {
  std::vector<std::string> out;
  for (const auto& l : Log::Lines())
    if (l.level == LogLevel::Error) out.push_back(l.text);
  return out;
}

// Left without its closing brace so that a case can add members and then close it. The "columns"
// cases add that member a second time and count on the later value being the one read. Four tiles
// means local ids 0 to 3, which makes id 9 a fault.
const std::string kTileset =
    R"({"tilewidth": 64, "tileheight": 64, "tilecount": 4, "columns": 2, "image": "t.png")";
// Stops right after "layers": so that the case's array and a final brace complete it. With
// firstgid 1 and four tiles, map ids 1 to 4 name a tile and 7 does not. At 2 x 1 cells, a layer
// carries two ids.
const std::string kMapHead = R"({"orientation": "orthogonal", "width": 2, "height": 1, "tilewidth": 64,
  "tileheight": 64, "tilesets": [{"firstgid": 1, "source": "t.tsj"}], "layers": )";

}  // namespace

TEST(ContentReaders, SpriteSheetFaultsNameTheirPath) {
  struct Case {
    const char* doc;
    std::vector<std::string> parts;
  };
  // Every document here is well-formed JSON, so the refusal has to come from the sheet reader and
  // not from the parser. The last one is wrong at its root, which is reported as the path "/".
  const Case cases[] = {
      {R"({"pixelsPerUnit": "big", "frames": {}})", {"/pixelsPerUnit", "above 0"}},
      {R"({"pixelsPerUnit": 0, "frames": {}})", {"/pixelsPerUnit", "above 0"}},
      {R"({"pixelsPerUnit": -64, "frames": {}})", {"/pixelsPerUnit", "above 0"}},
      {R"({"frames": {"a": {"rect": ["0", "0", "8", "8"]}}})", {"/frames/a/rect", "whole pixels"}},
      {R"({"frames": {"a": {"rect": [0, 0, 0, 8]}}})", {"/frames/a/rect", "above 0"}},
      {R"({"frames": {"a": {"rect": [0, 0, 8, 8], "pivot": [0.5, null]}}})", {"/frames/a/pivot", "[x, y]"}},
      {R"({"frames": {"a": {"rect": [0, 0, 8, 8], "pivot": [1e300, 0]}}})", {"/frames/a/pivot"}},
      {R"({"frames": [1]})", {"/frames", "FrameName"}},
      {R"([])", {"sprites/s.json: /:"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.doc);
    LoadContext ctx(nullptr, "sprites/s.json");
    SpriteSheet sheet;
    // A marker frame put in beforehand: if the reader filled the sheet while still checking it, a
    // refused document could replace or drop this entry.
    sheet.frames["kept"] = {};
    EXPECT_FALSE(ReadSpriteSheet(json::parse(c.doc), sheet, ctx));
    EXPECT_EQ(sheet.frames.count("kept"), 1u);  // nothing half-read
    std::vector<std::string> parts = c.parts;
    parts.push_back("sprites/s.json");
    ExpectOneErrorWith(ctx.errors(), parts);
  }
  LoadContext ctx(nullptr, "sprites/s.json");
  SpriteSheet sheet;
  // The four rect numbers all differ, so h == 4 pins the order x, y, width, height; with the last
  // two swapped it would be 3.
  ASSERT_TRUE(ReadSpriteSheet(json::parse(R"({"pixelsPerUnit": 32, "frames": {"a": {"rect": [1, 2, 3, 4],
      "pivot": [0.5, 0]}}, "tileSize": 64})"),
                              sheet, ctx));
  EXPECT_EQ(sheet.pixelsPerUnit, 32);
  EXPECT_EQ(sheet.frames["a"].h, 4);
}

TEST(ContentReaders, TilesetsAndMapsReportNonsenseAtItsPath) {
  struct Case {
    std::string tileset, layers;
    std::vector<std::string> parts;
  };
  const std::string ground =
      R"([{"type": "tilelayer", "name": "G", "width": 2, "height": 1, "data": [1, 2]}])";
  const std::vector<Case> cases = {
      {kTileset + R"(, "columns": 0})", ground, {"(maps/t.tsj)/columns", "at least 1"}},
      {kTileset + R"(, "columns": -1})", ground, {"(maps/t.tsj)/columns", "at least 1"}},
      {kTileset + R"(, "tiles": [{"id": 9}]})", ground, {"(maps/t.tsj)/tiles/0", "tile id 9"}},
      {kTileset + R"(, "tiles": [{"id": 0, "properties": [{"name": "solid", "value": "yes"}]}]})",
       ground,
       {"(maps/t.tsj)/tiles/0", "\"solid\" must be true or false"}},
      {Nested(200000, "[", "", "]"), ground, {"maps/t.tsj", "nested deeper than"}},
      {kTileset + "}",
       R"([{"type": "tilelayer", "width": 2, "height": 1, "data": [1, 7]}])",
       {"(maps/m.tmj)/layers/0", "tile id 7"}},
      {kTileset + "}",
       R"([{"type": "tilelayer", "width": 2, "height": 1, "data": [1, 1],
         "properties": [{"name": "physicsLayer", "value": 40}]}])",
       {"(maps/m.tmj)/layers/0", "0 to 31"}},
      // Library calls deep in the translation that meet the wrong type still end as errors.
      {kTileset + "}",
       R"([{"type": "objectgroup", "objects": [{"class": "Crate", "x": "left"}]}])",
       {"(maps/m.tmj)/layers/0/objects/0"}},
      {kTileset + "}", R"([{"type": 5}])", {"(maps/m.tmj)/layers/0"}},
  };
  for (const Case& c : cases) {
    // Only the start of the tileset goes into the trace, because the nested case is 400000
    // characters long.
    SCOPED_TRACE(c.tileset.substr(0, 120) + " | " + c.layers);
    TempContent content;
    content.Write("maps/t.tsj", c.tileset);
    content.Write("maps/m.tmj", kMapHead + c.layers + "}");
    // The template exists so that the "Crate" object is left with one fault, its "x" being text.
    content.Write("templates/Crate.json", R"({"name": "Crate"})");
    testsupport::TestEngine t(content.Config());
    LoadResult r = SceneLoader::FromText(&t.engine, R"({"map": "maps/m.tmj"})", "scenes/s.json");
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.roots.empty());
    std::vector<std::string> parts = c.parts;
    // The scene only names the map, yet the error must lead all the way down: scene file, /map/,
    // then the tileset or map file in parentheses with the path inside it.
    parts.push_back("scenes/s.json: /map/");
    ExpectOneErrorWith(r.errors, parts);
  }
}

TEST(ContentReaders, ScenesAndTemplatesRefuseDeepTreesAndBrokenFiles) {
  TempContent content;
  // 60 objects deep in each of two templates, one inside the other: 120 levels of objects.
  const std::string chain =
      Nested(60, R"({"name": "L", "children": [)", R"({"template": "templates/Inner.json"})", "]}");
  // Each level is an object holding an array, so 60 levels plus the leaf nest 121 deep as JSON,
  // within the parser's 256. Each template is also within the 100 levels of objects by itself;
  // only counting on through the template reference reaches the limit.
  content.Write("templates/Outer.json", chain);
  content.Write("templates/Inner.json",
                Nested(60, R"({"name": "L", "children": [)", R"({"name": "Leaf"})", "]}"));
  content.Write("templates/Broken.json", R"({"name": "B", "children": [)");
  // A folder with a file's name exists but cannot be read as one, so this tests the read failing
  // rather than the file being absent.
  fs::create_directories(content.dir / "templates" / "Folder.json");
  content.Write("scenes/deep.json",
                R"({"objects": [)" + Nested(20000, R"({"children": [)", "{}", "]}") + "]}");
  testsupport::TestEngine t(content.Config());
  struct Case {
    std::string scene;
    std::vector<std::string> parts;
  };
  const std::vector<Case> cases = {
      {R"({"objects": [{"template": "templates/Outer.json"}]})",
       {"s.json: /objects/0/", "nested deeper than 100"}},
      {R"({"objects": [{"template": "templates/Broken.json"}]})",
       {"templates/Broken.json", "not valid JSON (at line 1"}},
      {R"({"objects": [{"template": "templates/Folder.json"}]})",
       {"templates/Folder.json", "Is a directory"}},
      {R"({"objects": [{"name": "A", "position": [1e300, 0, 0]}]})", {"s.json: /objects/0/position"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    LoadResult r = SceneLoader::FromText(&t.engine, c.scene, "s.json");
    EXPECT_TRUE(r.roots.empty());
    ExpectOneErrorWith(r.errors, c.parts);
  }
  // This file goes past the limit on the JSON text, 256, and not the one on objects, 100: its
  // 20000 levels are refused while parsing, before any object is considered.
  LoadResult deep = SceneLoader::LoadSceneFile(t.engine, "scenes/deep.json");
  ExpectOneErrorWith(deep.errors, {"scenes/deep.json", "nested deeper than 256"});
}

TEST(ContentReaders, TheBuildListAndPhysicsSettingsNameTheirFile) {
  TempContent content;
  content.Write("scenes/deep.json", Nested(50000, "[", "", "]"));
  // Entry 0 is good. The others each have one fault: a name that is a number, a path leading out
  // of the content folder, a misspelt member, and an entry that is no object.
  content.Write("scenes/build.json",
                R"([{"name": "A", "file": "scenes/a.json"}, {"name": 3, "file": "x.json"},
      {"name": "B", "file": "../b.json"}, {"name": "C", "file": "c.json", "lvel": 2}, 7])");
  // Must be in place before the engine and its services are created, as the error about it is
  // expected right after that, with no further call.
  fs::create_directories(content.dir / "physics.json");
  Log::ClearLines();
  EngineConfig cfg = content.Config();
  // Declared ahead of the engine so that it is destroyed after it, once the engine has finished
  // with its data folder.
  testsupport::DataDirCleaner cleaner{cfg.dataDir};
  Engine engine(cfg);
  app::CreateServices(engine);
  ExpectOneErrorWith(ErrorLines(), {"physics.json", "Is a directory"});
  Log::ClearLines();
  EXPECT_FALSE(engine.scenes().LoadList(engine.ContentPath("scenes/deep.json")));
  ExpectOneErrorWith(ErrorLines(), {"scenes/deep.json", "nested deeper than"});
  Log::ClearLines();
  // Unlike the unparsable list above, one with bad entries still loads: it returns true, keeps
  // "A", and reports each refused entry by its index.
  EXPECT_TRUE(engine.scenes().LoadList(engine.ContentPath("scenes/build.json")));
  EXPECT_TRUE(engine.scenes().Contains("A"));
  EXPECT_FALSE(engine.scenes().Contains("B"));
  EXPECT_FALSE(engine.scenes().Contains("C"));
  const auto errors = ErrorLines();
  ExpectOneErrorWith(errors, {"scenes/build.json: /1:", "\"name\""});
  ExpectOneErrorWith(errors, {"scenes/build.json: /2:", "inside the content folder"});
  ExpectOneErrorWith(errors, {"scenes/build.json: /3:", "unknown member \"lvel\""});
  ExpectOneErrorWith(errors, {"scenes/build.json: /4:"});
}

TEST(ContentReaders, AnimationsRefuseNumbersNoFloatHoldsAndDeepFiles) {
  TempContent content;
  content.Write("animations/deep.json", Nested(100000, R"({"a": )", "1", "}"));
  // Everything but the key's value is in order. 1e300 is a valid JSON number that a double holds,
  // but a float ends near 3.4e38, so it has to be refused rather than become infinity.
  const std::string big =
      R"({"parameters": [], "clips": {"C": {"length": 1, "curves": [{"property": "position.x",
      "keys": [[0, 1e300]]}]}}, "layers": [{"name": "Base", "states": [{"name": "S", "clip": "C"}]}]})";
  content.Write("animations/big.json", big);
  std::vector<std::string> errors;
  EXPECT_FALSE(AnimationDefinition::LoadFile(content.dir.string(), "animations/deep.json", errors));
  ExpectOneErrorWith(errors, {"animations/deep.json", "nested deeper than"});
  // Emptied so that the next check can be met only by an error from the second file.
  errors.clear();
  EXPECT_FALSE(AnimationDefinition::LoadFile(content.dir.string(), "animations/big.json", errors));
  ExpectOneErrorWith(errors, {"animations/big.json", "/clips/C/curves/0/keys/0", "expected a number"});
}

TEST(ContentReaders, InputScriptsRefuseUnknownMembersAndValuesOutOfRange) {
  TempContent content;
  testsupport::TestEngine t(content.Config());
  auto& input = t.engine.Get<Input>();
  // Members are checked by kind of event: "down" passes on the key event, where only "repeat" is
  // unknown, but is itself unknown on a click.
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {R"([{"t": 1, "key": "Space", "down": true, "repeat": 3}])", {"event 0", "unknown member \"repeat\""}},
      {R"([{"t": 1, "click": "A", "down": true}])", {"event 0", "unknown member \"down\""}},
      {R"([{"t": 1, "pointer": 5000, "phase": "down", "pos": [0, 0]}])", {"event 0", "0 to 999"}},
      {R"([{"t": 1, "pointer": 1, "phase": 3, "pos": [0, 0]}])", {"event 0", "phase"}},
      {R"([{"t": 1, "joystick": [1e300, 0]}])", {"event 0", "-1 to 1"}},
      {R"([{"t": 1, "pointer": 1, "phase": "up", "pos": [1e300, 0]}])", {"event 0", "pos"}},
      {R"([{"t": 1e300, "key": "Space", "down": true}])", {"event 0", "\"t\""}},
  };
  for (const auto& [text, parts] : cases) {
    SCOPED_TRACE(text);
    // Every case overwrites the same file and loads it into the same Input, so a refused script
    // must not get in the way of the next load.
    content.Write("in.json", text);
    std::string error;
    EXPECT_FALSE(input.LoadScript((content.dir / "in.json").string(), error));
    // The reader returns a single message, so the file name, the event's index and the problem
    // must all be in it.
    std::vector<std::string> withFile = parts;
    withFile.push_back("in.json");
    ExpectOneErrorWith({error}, withFile);
  }
  std::string error;
  fs::create_directories(content.dir / "folder.json");
  EXPECT_FALSE(input.LoadScript((content.dir / "folder.json").string(), error));
  EXPECT_NE(error.find("Is a directory"), std::string::npos) << error;
}

// The sandbox played from one fixed input script must give the same game frame for frame: twice in
// one process (nothing carried over from the first engine) and in two processes (nothing taken from
// the machine). The hash covers the whole dump, live particles included.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include "platform/input/Input.h"
#include "platform/render/Renderer.h"
#include "platform/serialization/Dump.h"
#include "support/TestEngine.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// A frame of 1/30 s plays as much with half the dumps (each costs a good part of a frame).
constexpr int kFrames = 130;
constexpr float kFrameTime = 1.0f / 30;
constexpr uint64_t kSeed = 11;

// Walks, jumps (twice in the air), attacks and tries to pick something up, with the joystick too.
json Script() {
  return json::parse(R"([
    {"t": 0.3, "key": "D", "down": true},
    {"t": 0.9, "key": "Space", "down": true}, {"t": 1.0, "key": "Space", "down": false},
    {"t": 1.3, "key": "Space", "down": true}, {"t": 1.35, "key": "Space", "down": false},
    {"t": 2.0, "key": "Return", "down": true}, {"t": 2.1, "key": "Return", "down": false},
    {"t": 2.5, "key": "D", "down": false},
    {"t": 2.6, "joystick": [-0.7, 0]},
    {"t": 3.4, "joystick": [0, 0]},
    {"t": 3.5, "key": "F", "down": true}, {"t": 4.2, "key": "F", "down": false},
    {"t": 4.5, "key": "Right", "down": true},
    {"t": 5.0, "key": "Space", "down": true}, {"t": 5.1, "key": "Space", "down": false},
    {"t": 6.5, "key": "Right", "down": false}
  ])");
}

std::vector<uint64_t> PlayInProcess() {
  EngineConfig cfg = testsupport::TestConfig();
  cfg.seed = kSeed;
  testsupport::TestEngine t(cfg);
  Input& input = t.engine.Get<Input>();
  t.engine.Get<Renderer>().SetDrawing(false);
  t.engine.scenes().LoadList(t.engine.ContentPath("scenes/build.json"));
  std::vector<uint64_t> hashes;
  if (!t.engine.LoadSceneNow("Sandbox")) {
    ADD_FAILURE() << "the sandbox does not load";
    return hashes;
  }
  std::string error;
  EXPECT_TRUE(input.SetScript(Script(), error)) << error;
  for (int f = 0; f < kFrames; ++f) {
    t.engine.RunFrame(kFrameTime);
    hashes.push_back(DumpHash(t.engine));
  }
  return hashes;
}

std::vector<uint64_t> PlayInOwnProcess(const fs::path& dir, const std::string& name) {
  const fs::path script = dir / "script.json", out = dir / (name + ".txt");
  std::string cmd = std::string("\"") + TWOFOLD_BINARY + "\" --headless --quiet --scene Sandbox --frames " +
                    std::to_string(kFrames) + " --frame-time " + std::to_string(kFrameTime) + " --seed " +
                    std::to_string(kSeed) + " --data-dir \"" + (dir / (name + "-data")).string() +
                    "\" --input \"" + script.string() + "\" --frame-hashes \"" + out.string() + "\"";
  std::vector<uint64_t> hashes;
  if (std::system(cmd.c_str()) != 0) {
    ADD_FAILURE() << cmd;
    return hashes;
  }
  std::ifstream in(out);
  for (uint64_t h; in >> h;) hashes.push_back(h);
  return hashes;
}

// The first frame at which two runs part, or -1.
int FirstDifference(const std::vector<uint64_t>& a, const std::vector<uint64_t>& b) {
  for (size_t i = 0; i < std::max(a.size(), b.size()); ++i)
    if (i >= a.size() || i >= b.size() || a[i] != b[i]) return static_cast<int>(i);
  return -1;
}

TEST(Determinism, SandboxScriptPlaysTheSameTwiceInOneProcess) {
  const std::vector<uint64_t> first = PlayInProcess();
  const std::vector<uint64_t> second = PlayInProcess();
  ASSERT_EQ(first.size(), static_cast<size_t>(kFrames));
  EXPECT_EQ(FirstDifference(first, second), -1);
}

TEST(Determinism, SandboxScriptPlaysTheSameInTwoProcesses) {
  const fs::path dir = fs::temp_directory_path() / ("twofold-determinism-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "script.json") << Script().dump();
  auto other = std::async(std::launch::async, [&] { return PlayInOwnProcess(dir, "b"); });
  const std::vector<uint64_t> a = PlayInOwnProcess(dir, "a"), b = other.get();
  ASSERT_EQ(a.size(), static_cast<size_t>(kFrames));
  EXPECT_EQ(FirstDifference(a, b), -1);
  fs::remove_all(dir);
}

// The hash is only worth comparing if it sees what moves: frames differ from one another, and the
// hero's dust is in it.
TEST(Determinism, HashFollowsThePlayAndTheParticles) {
  EngineConfig cfg = testsupport::TestConfig();
  testsupport::TestEngine t(cfg);
  t.engine.scenes().LoadList(t.engine.ContentPath("scenes/build.json"));
  ASSERT_TRUE(t.engine.LoadSceneNow("Sandbox"));
  t.Frames(30);
  const uint64_t before = DumpHash(t.engine);
  t.Frames(1);
  EXPECT_NE(DumpHash(t.engine), before);

  bool sawParticles = false;
  const json dump = DumpEngine(t.engine);
  for (const json& o : dump["objects"])
    for (const json& c : o["components"])
      if (c["type"] == "ParticleEmitter") sawParticles = sawParticles || c["state"].contains("particles");
  EXPECT_TRUE(sawParticles) << "particle emitters write their live particles to the dump";
}

}  // namespace

// Every scene of the build list and of the extras list loads and runs for two seconds without a warning or an
// error.
#include <gtest/gtest.h>

#include "platform/input/Input.h"
#include "platform/render/Renderer.h"
#include "support/TestEngine.h"

using namespace platform;

namespace {

std::vector<std::string> SceneNames() {
  testsupport::TestEngine t;
  t.engine.scenes().LoadList(t.engine.ContentPath("scenes/build.json"));
  t.engine.scenes().LoadList(t.engine.ContentPath("scenes/extras.json"), true);
  std::vector<std::string> names;
  for (int i = 0; i < t.engine.scenes().Total(); ++i) names.push_back(t.engine.scenes().NameAt(i));
  return names;
}

class ShippedScene : public ::testing::TestWithParam<std::string> {};

TEST_P(ShippedScene, LoadsAndRunsCleanly) {
  testsupport::TestEngine t;
  t.engine.Get<Input>();
  auto& renderer = t.engine.Get<Renderer>();
  renderer.SetDrawing(true);
  t.engine.scenes().LoadList(t.engine.ContentPath("scenes/build.json"));
  t.engine.scenes().LoadList(t.engine.ContentPath("scenes/extras.json"), true);
  ASSERT_TRUE(t.engine.LoadSceneNow(GetParam()));
  renderer.SetDrawing(false);
  for (int i = 0; i < 119; ++i) t.engine.RunFrame(1.0f / 60);
  renderer.SetDrawing(true);  // one drawn frame: every sprite and font must be found
  t.engine.RunFrame(1.0f / 60);
  for (const LogLine& l : Log::Lines()) EXPECT_EQ(l.level, LogLevel::Message) << GetParam() << ": " << l.text;
}

INSTANTIATE_TEST_SUITE_P(BuildList, ShippedScene, ::testing::ValuesIn(SceneNames()), [](const auto& info) {
  std::string n;
  for (char c : info.param) n += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return n;
});

}  // namespace

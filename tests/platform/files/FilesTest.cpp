#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "platform/core/Engine.h"
#include "platform/files/Files.h"

namespace fs = std::filesystem;
using platform::Files;

namespace {
struct TempDir {
  fs::path path;
  TempDir() {
    path = fs::temp_directory_path() / ("twofold-files-" + std::to_string(::getpid()) + "-" +
                                        std::to_string(std::random_device{}()));
    fs::create_directories(path);
  }
  ~TempDir() { fs::remove_all(path); }
};
void WriteText(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
}  // namespace

TEST(Files, FetchReadsAPackagedFileOnceAndVersionsItsContents) {
  TempDir content, data;
  WriteText(content.path / "data.json", "one");
  platform::EngineConfig cfg;
  cfg.contentDir = content.path.string();
  cfg.dataDir = (data.path / "nested").string();
  platform::Engine engine(cfg);
  Files& files = engine.AddService<Files>(engine);
  EXPECT_EQ(files.dataDir(), cfg.dataDir);
  EXPECT_TRUE(fs::is_directory(cfg.dataDir));

  auto first = files.Fetch("data.json");
  ASSERT_TRUE(first);
  EXPECT_EQ(*first.bytes, "one");
  WriteText(content.path / "data.json", "two");
  EXPECT_EQ(*files.Fetch("data.json").bytes, "one");  // packaged files do not change during a run

  files.ForgetFetched();
  auto same = files.Fetch("data.json");
  EXPECT_EQ(*same.bytes, "two");
  EXPECT_NE(same.version, first.version);
  files.ForgetFetched();
  EXPECT_EQ(files.Fetch("data.json").version, same.version);  // read again, unchanged

  files.SetFetchFailure(true);
  auto failed = files.Fetch("data.json");
  EXPECT_FALSE(failed);
  EXPECT_FALSE(failed.error.empty());
  files.SetFetchFailure(false);
  EXPECT_FALSE(files.Fetch("missing.json"));
  for (const char* bad : {"../secret", "/etc/passwd", "a/../../b", "c:/x", ""}) EXPECT_FALSE(files.Fetch(bad)) << bad;
}

TEST(Files, AtomicWriteReplacesTheFileAndLeavesNoTemporary) {
  TempDir dir;
  const std::string file = (dir.path / "f.txt").string();
  ASSERT_TRUE(Files::WriteFileAtomic(file, "old"));
  ASSERT_TRUE(Files::WriteFileAtomic(file, "new"));
  EXPECT_EQ(*Files::ReadFile(file), "new");
  EXPECT_FALSE(fs::exists(file + ".tmp"));
  std::string error;
  EXPECT_FALSE(Files::WriteFileAtomic((dir.path / "no" / "f.txt").string(), "x", &error));
  EXPECT_FALSE(error.empty());
}

TEST(Files, DeviceLanguageComesFromTheOverrideThenTheEnvironment) {
  platform::EngineConfig cfg;
  cfg.contentDir = TWOFOLD_CONTENT_DIR;
  platform::Engine engine(cfg);
  Files& files = engine.AddService<Files>(engine);
  ::setenv("TWOFOLD_LANGUAGE", "pl-PL", 1);
  EXPECT_EQ(files.DeviceLanguage(), "pl-PL");
  files.SetDeviceLanguage("zh-Hant");
  EXPECT_EQ(files.DeviceLanguage(), "zh-Hant");
  ::unsetenv("TWOFOLD_LANGUAGE");
  files.SetDeviceLanguage("");
  EXPECT_FALSE(files.DeviceLanguage().empty());  // the system's, or "en"
}

/*
 * Exercises the file service against real files: cached reads of packaged content, atomic writes,
 * guarded reads of arbitrary paths, the device language and the choice of the user's data folder.
 * Fetch and the language need a service added to an engine, while reading, writing and the folder
 * choice are static and run without one. Files are made in temporary folders that delete
 * themselves. Two tests change environment variables, which belong to the whole process, so they
 * must put them back or clear them before they end.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <pwd.h>
#include <filesystem>
#include <fstream>

#include <cstdlib>
#include <optional>
#include <random>

#include "platform/core/Engine.h"
#include "platform/files/Files.h"

namespace fs = std::filesystem;
using platform::Files;

namespace {
struct TempDir {
  fs::path path;
  TempDir() {
    path = fs::temp_directory_path() /
           ("twofold-files-" + std::to_string(::getpid()) + "-" + std::to_string(std::random_device{}()));
    fs::create_directories(path);
  }
  ~TempDir() { fs::remove_all(path); }
};
// The temporary stream is destroyed at the end of the statement, which flushes and closes the file
// before the next line reads it.
void WriteText(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}
}  // namespace

TEST(Files, FetchReadsAPackagedFileOnceAndVersionsItsContents) {
  TempDir content, data;
  WriteText(content.path / "data.json", "one");
  platform::EngineConfig cfg;
  cfg.contentDir = content.path.string();
  // This folder does not exist yet; adding the service is expected to create it.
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
  // The version follows the contents, not the number of reads: "one" and "two" differ, while
  // reading "two" again below gives the same version.
  EXPECT_NE(same.version, first.version);
  files.ForgetFetched();
  EXPECT_EQ(files.Fetch("data.json").version, same.version);  // read again, unchanged

  // data.json has just been fetched and is still remembered, so this also shows that a forced
  // failure comes before the remembered bytes.
  files.SetFetchFailure(true);
  auto failed = files.Fetch("data.json");
  EXPECT_FALSE(failed);
  EXPECT_FALSE(failed.error.empty());
  files.SetFetchFailure(false);
  EXPECT_FALSE(files.Fetch("missing.json"));
  // None of these may name a file: they climb out of the content folder, start at a root or a
  // drive, or are empty. "a/../../b" starts inside and still ends above it.
  for (const char* bad : {"../secret", "/etc/passwd", "a/../../b", "c:/x", ""})
    EXPECT_FALSE(files.Fetch(bad)) << bad;
}

TEST(Files, AtomicWriteReplacesTheFileAndLeavesNoTemporary) {
  TempDir dir;
  const std::string file = (dir.path / "f.txt").string();
  ASSERT_TRUE(Files::WriteFileAtomic(file, "old"));
  ASSERT_TRUE(Files::WriteFileAtomic(file, "new"));
  EXPECT_EQ(*Files::ReadFile(file), "new");
  // Listing the folder finds a leftover temporary under whatever name it was given.
  for (const auto& e : fs::directory_iterator(dir.path)) EXPECT_EQ(e.path().filename(), "f.txt");
  std::string error;
  // The folder "no" does not exist, so the write has to fail and say why; it is not created on the
  // way.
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
  // An empty override counts as none, and with the variable unset as well the answer must still
  // not be empty.
  files.SetDeviceLanguage("");
  EXPECT_FALSE(files.DeviceLanguage().empty());  // the system's, or "en"
}

// What cannot be read whole and safely is reported, never taken for an empty or a complete file.
TEST(Files, ReadFileReportsFailuresPartWayAndRefusesWhatIsNotARegularFileOfASaneSize) {
  TempDir dir;
  const fs::path fifo = dir.path / "fifo", zero = dir.path / "zero", huge = dir.path / "huge",
                 folder = dir.path / "folder";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", zero);
  WriteText(huge, "");
  // One byte over the limit is the smallest size that must be refused.
  fs::resize_file(huge, Files::kMaxReadBytes + 1);  // sparse: no disk, no time
  fs::create_directory(folder);
  struct Case {
    fs::path path;
    Files::ReadStatus status;
    const char* why;
  };
  const Case cases[] = {
      {"/proc/self/mem", Files::ReadStatus::kFailed, "Input/output error"},  // opens, then fails to read
      {folder, Files::ReadStatus::kFailed, "Is a directory"},
      {fifo, Files::ReadStatus::kRefused, "not a regular file"},  // would wait for a writer
      {zero, Files::ReadStatus::kRefused, "not a regular file"},  // would never end
      {huge, Files::ReadStatus::kRefused, "larger than 64 MB"},
      {dir.path / "none", Files::ReadStatus::kMissing, "No such file"},
  };
  // Each path goes through both forms: ReadFile gives the reason as text, Read gives the status as
  // well and must leave no partial bytes behind.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.string());
    std::string error;
    EXPECT_FALSE(Files::ReadFile(c.path.string(), &error));
    EXPECT_NE(error.find(c.why), std::string::npos) << error;
    std::string bytes, why;
    EXPECT_EQ(Files::Read(c.path.string(), bytes, why), c.status);
    EXPECT_TRUE(bytes.empty());
  }
  WriteText(dir.path / "small", "abc");
  // The limit is inclusive: the 3 bytes of "abc" are refused at 2 and read at 3.
  EXPECT_FALSE(Files::ReadFile((dir.path / "small").string(), nullptr, 2));
  EXPECT_EQ(*Files::ReadFile((dir.path / "small").string(), nullptr, 3), "abc");
}

// An empty or relative XDG_DATA_HOME is unset by the XDG rules (not the root, not the working
// folder), and with no HOME the user's own home is used: never a folder shared with other users.
TEST(Files, TheUserDataFolderFollowsTheXdgRulesAndIsNeverAShareFolder) {
  // The value is copied into a string because setenv and unsetenv may invalidate the pointer that
  // getenv returned.
  auto saved = [](const char* name) -> std::optional<std::string> {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
  };
  const std::optional<std::string> home = saved("HOME"), xdg = saved("XDG_DATA_HOME");
  // The password entry gives the home folder without HOME, which is the expected answer when HOME
  // is unset or empty.
  const passwd* pw = ::getpwuid(::getuid());
  ASSERT_NE(pw, nullptr);
  const std::string own = std::string(pw->pw_dir) + "/.local/share/twofold/twofold";
  struct Case {
    const char *home, *xdg;
    std::string folder;
  };
  const Case cases[] = {
      {"/home/ada", "/data/ada", "/data/ada/twofold/twofold"},
      {"/home/ada", "", "/home/ada/.local/share/twofold/twofold"},
      {"/home/ada", "relative/share", "/home/ada/.local/share/twofold/twofold"},
      {nullptr, nullptr, own},
      {"", "", own},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.home ? c.home : "(no HOME)") + " " + (c.xdg ? c.xdg : "(no XDG_DATA_HOME)"));
    // A null pointer removes the variable and "" sets it to an empty value; the cases need both,
    // as the two are different states to getenv.
    c.home ? ::setenv("HOME", c.home, 1) : ::unsetenv("HOME");
    c.xdg ? ::setenv("XDG_DATA_HOME", c.xdg, 1) : ::unsetenv("XDG_DATA_HOME");
    std::string why;
    const std::string folder = Files::UserDataFolder(why);
    EXPECT_EQ(folder, c.folder);
    EXPECT_FALSE(folder.starts_with(fs::temp_directory_path().string()));
  }
  // The loop uses only EXPECT checks, so a failed case still reaches these lines and later tests
  // see the environment they started with.
  home ? ::setenv("HOME", home->c_str(), 1) : ::unsetenv("HOME");
  xdg ? ::setenv("XDG_DATA_HOME", xdg->c_str(), 1) : ::unsetenv("XDG_DATA_HOME");
}

/*
 * Checks what a preferences store leaves on disk after it is saved, closed, killed in mid-write or
 * opened on a file it cannot use. Most tests seed a scratch folder, open a store in an inner
 * scope, and then open a second one on the same path, so the closing write is part of what is
 * checked. The log is shared by the whole process, so it is cleared just before the step whose
 * messages matter. Listing the whole folder is how stray temporaries, or copies moved aside
 * without cause, are caught.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>

#include "platform/core/Log.h"
#include "platform/files/Files.h"
#include "platform/prefs/Preferences.h"

namespace fs = std::filesystem;
using platform::Log;
using platform::Preferences;

namespace {

// A scratch folder for one test, named from the process id and a random number so that parallel
// runs do not meet. Declare it before any store in it: locals are destroyed in reverse order, so
// the store's closing write still finds its folder.
struct PrefsDir {
  fs::path path;
  PrefsDir() {
    path = fs::temp_directory_path() /
           ("twofold-prefs-" + std::to_string(::getpid()) + "-" + std::to_string(std::random_device{}()));
    fs::create_directories(path);
  }
  ~PrefsDir() { fs::remove_all(path); }
  std::string File() const { return (path / Preferences::kFileName).string(); }
};

// The stream is a temporary, closed at the end of the statement, so the whole text is in the file
// before a store opens it. Binary mode keeps the bytes exact for later comparison.
void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Sorted because a directory iterator gives no fixed order. Entries are listed without being
// opened, so a fifo or a link among them does no harm.
std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

TEST(Preferences, ValuesPersistByTypeAndMissingOrMistypedKeysReadAsTheDefault) {
  PrefsDir dir;
  {
    Preferences p(dir.File());
    p.SetInt("Heart", 7);
    p.SetFloat("music_volume", 0.25f);
    p.SetString("lang", "zh-TW");
    // A quote, a letter outside ASCII, a backslash and a newline: all but the letter must be
    // escaped in JSON, so a slip in writing or reading shows here.
    p.SetString("quote", "\"ş\\\n");
    // The type is part of the lookup. The stored 0.25 is neither converted nor cut to 0; the
    // caller's default 3 comes back.
    EXPECT_EQ(p.GetInt("music_volume", 3), 3);  // a float is not an int
    EXPECT_EQ(p.GetString("Heart", "none"), "none");
    ASSERT_TRUE(p.Save());
  }
  Preferences p(dir.File());
  EXPECT_EQ(p.GetInt("Heart", 10), 7);
  EXPECT_FLOAT_EQ(p.GetFloat("music_volume", 0.5f), 0.25f);
  EXPECT_EQ(p.GetString("lang"), "zh-TW");
  EXPECT_EQ(p.GetString("quote"), "\"ş\\\n");
  EXPECT_EQ(p.GetInt("missing"), 0);
  EXPECT_EQ(p.GetInt("missing", 10), 10);
  EXPECT_FLOAT_EQ(p.GetFloat("missing", 1.0f), 1.0f);
  EXPECT_EQ(p.GetString("missing"), "");
}

TEST(Preferences, UnsavedChangesAreWrittenWhenTheStoreCloses) {
  PrefsDir dir;
  { Preferences(dir.File()).SetInt("axe", 1); }
  // The store above was a temporary that never called Save, so the 1 can only have been written as
  // it was destroyed.
  EXPECT_EQ(Preferences(dir.File()).GetInt("axe"), 1);
}

TEST(Preferences, DeleteAllEmptiesTheFileToo) {
  PrefsDir dir;
  {
    Preferences p(dir.File());
    p.SetInt("Level01", 1);
    p.SetString("SavedLevel", "Tutorial");
    // Puts both entries on disk first. Without this, the empty store found at the end would not
    // show that the later save replaced them.
    p.Save();
    p.DeleteAll();
    EXPECT_FALSE(p.HasKey("Level01"));
    p.Save();
  }
  Preferences p(dir.File());
  EXPECT_TRUE(p.values().empty());
}

TEST(Preferences, NonFiniteFloatsAreRefusedSoTheFileStaysReadable) {
  PrefsDir dir;
  {
    Preferences p(dir.File());
    p.SetFloat("sound_volume", 0.75f);
    Log::ClearLines();
    // JSON has no form for NaN or infinity. A refused set leaves the earlier 0.75 in place, and
    // for a key not yet stored, as in the next call, it creates no entry.
    p.SetFloat("sound_volume", std::numeric_limits<float>::quiet_NaN());
    p.SetFloat("music_volume", std::numeric_limits<float>::infinity());
    EXPECT_TRUE(Log::Contains("not a finite number", platform::LogLevel::Error));
  }
  Preferences p(dir.File());
  EXPECT_FLOAT_EQ(p.GetFloat("sound_volume"), 0.75f);
  EXPECT_FALSE(p.HasKey("music_volume"));
}

TEST(Preferences, AnUnusableFileIsMovedAsideAndTheGameStartsWithDefaults) {
  const std::vector<std::string> damaged = {
      "",
      "{\"version\": 1, \"val",  // cut short before any entry
      "\x00\x01garbage",
      "[1, 2, 3]",
      "{\"version\": 0, \"values\": {}}",
      "{\"version\": 1, \"values\": [1]}",
      "{\"version\": 1, \"values\": [1], }",
  };
  for (const std::string& text : damaged) {
    SCOPED_TRACE(text);
    PrefsDir dir;
    WriteText(dir.File(), text);
    Log::ClearLines();
    {
      Preferences p(dir.File());
      EXPECT_TRUE(p.values().empty());
      EXPECT_TRUE(Log::Contains("is unusable", platform::LogLevel::Error));
      // The file is already gone once the constructor returns, before anything new has been
      // written.
      EXPECT_FALSE(fs::exists(dir.File()));
      // This change makes the closing write create a fresh store at the original path, beside the
      // copy moved aside.
      p.SetInt("Heart", 4);
    }
    int aside = 0;
    for (const auto& e : fs::directory_iterator(dir.path))
      if (e.path().filename().string().starts_with(std::string(Preferences::kFileName) + ".damaged-")) {
        ++aside;
        // The copy must hold the original bytes, so nothing that might still be recovered by hand
        // is lost.
        EXPECT_EQ(*platform::Files::ReadFile(e.path().string()), text);
      }
    EXPECT_EQ(aside, 1);
    EXPECT_EQ(Preferences(dir.File()).GetInt("Heart"), 4);
  }
}

TEST(Preferences, AFileThatCannotBeReadIsLeftAloneAndNeverWrittenOver) {
  const std::string stored = R"({"version": 1, "values": {"Heart": {"int": 4}}})";
  for (int error : {EIO, EACCES}) {
    SCOPED_TRACE(std::strerror(error));
    PrefsDir dir;
    WriteText(dir.File(), stored);
    Log::ClearLines();
    // The failure is set for the whole class, not for one store. It is switched on just before the
    // constructor and off right after it, so only the read at opening fails and the later
    // reopening works normally.
    Preferences::SetReadFailureForTesting(error);
    {
      Preferences p(dir.File());
      Preferences::SetReadFailureForTesting(0);
      EXPECT_TRUE(p.readOnly());
      EXPECT_EQ(p.GetInt("Heart", 10), 10);
      EXPECT_TRUE(Log::Contains(std::strerror(error), platform::LogLevel::Error));
      // A read error says nothing about the contents. Treating it as damage would move a good file
      // aside and start the player from defaults.
      EXPECT_FALSE(Log::Contains("not valid JSON"));
      EXPECT_FALSE(Log::Contains("is unusable"));
      p.SetInt("Heart", 9);
      EXPECT_EQ(p.GetInt("Heart"), 9);  // the run goes on with its changes in memory
      EXPECT_FALSE(p.Save());
      // The background path must refuse just as the plain save did, and so must the closing write
      // when the scope ends with the 9 still unsaved.
      p.SaveInBackground();
      p.WaitForBackgroundSave();
      EXPECT_TRUE(Log::Contains("not saved", platform::LogLevel::Error));
    }
    EXPECT_EQ(Names(dir.path), std::vector<std::string>{Preferences::kFileName});
    EXPECT_EQ(*platform::Files::ReadFile(dir.File()), stored);
    Preferences again(dir.File());
    EXPECT_FALSE(again.readOnly());
    EXPECT_EQ(again.GetInt("Heart"), 4);
  }
}

TEST(Preferences, AFolderInPlaceOfTheFileIsAReadErrorNotDamage) {
  PrefsDir dir;
  fs::create_directory(dir.File());
  Log::ClearLines();
  {
    Preferences p(dir.File());
    EXPECT_TRUE(p.readOnly());
    // Reading a folder as a file fails with EISDIR, so this takes the read-only path, and the
    // closing write must leave the folder where it is.
    EXPECT_TRUE(Log::Contains(std::strerror(EISDIR), platform::LogLevel::Error));
    p.SetInt("Heart", 9);
  }
  EXPECT_EQ(Names(dir.path), std::vector<std::string>{Preferences::kFileName});
}

// Nothing the game wrote: read as damage, moved aside at once, and a good store written in its place.
TEST(Preferences, ADeviceAFifoOrAHugeFileIsRefusedAsDamaged) {
  // A plain read would wait for a writer on the fifo and would never reach the end of /dev/zero,
  // so these must be refused without reading to the end. The huge file is one byte over the limit,
  // the smallest size that must fail.
  const std::pair<const char*, std::function<void(const std::string&)>> cases[] = {
      {"fifo", [](const std::string& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }},
      {"link to /dev/zero", [](const std::string& f) { fs::create_symlink("/dev/zero", f); }},
      {"huge",
       [](const std::string& f) {
         WriteText(f, "");
         fs::resize_file(f, Preferences::kMaxFileBytes + 1);
       }},
  };
  for (const auto& [what, make] : cases) {
    SCOPED_TRACE(what);
    PrefsDir dir;
    make(dir.File());
    Log::ClearLines();
    {
      Preferences p(dir.File());
      EXPECT_TRUE(p.values().empty());
      // Unlike after a read error, the store stays writable, because the unusable entry has been
      // moved out of its way.
      EXPECT_FALSE(p.readOnly());
      EXPECT_TRUE(Log::Contains("is unusable", platform::LogLevel::Error));
      p.SetInt("Heart", 4);
    }
    EXPECT_EQ(Preferences(dir.File()).GetInt("Heart"), 4);
    EXPECT_EQ(Names(dir.path).size(), 2u);  // the store and the copy moved aside
  }
}

TEST(Preferences, AStoreTooLargeToReadBackIsNotWritten) {
  PrefsDir dir;
  {
    Preferences p(dir.File());
    p.SetInt("Heart", 4);
    ASSERT_TRUE(p.Save());
    // The text alone fills the limit, so the keys and braces around it push the file over.
    p.SetString("notes", std::string(Preferences::kMaxFileBytes, 'x'));
    Log::ClearLines();
    EXPECT_FALSE(p.Save());
    EXPECT_TRUE(Log::Contains("more than a store may hold", platform::LogLevel::Error));
    // With the large entry gone the store fits again, and the closing write can go through.
    p.DeleteKey("notes");
  }
  EXPECT_EQ(Preferences(dir.File()).GetInt("Heart"), 4);
}

TEST(Preferences, EntriesThatDoNotReadAreLeftOutAndEveryOtherEntryIsKept) {
  // In order: a fraction or a string for an int, a number above the int limit of 2147483647, one
  // above the float limit of about 3.4e38, two types at once, no type, no object, an unknown type
  // and a null.
  const std::vector<std::string> badEntries = {
      R"({"int": 5.0})",
      R"({"int": "3"})",
      R"({"int": 99999999999})",
      R"({"float": 1e300})",
      R"({"int": 1, "float": 2})",
      R"({})",
      R"(7)",
      R"({"bool": true})",
      R"({"string": null})",
  };
  for (const std::string& bad : badEntries) {
    SCOPED_TRACE(bad);
    PrefsDir dir;
    // The bad entry sits between two good ones and three more, so a reader that stopped at it
    // would return 2 values and not 5.
    WriteText(dir.File(), R"({"version": 1, "values": {"Apple": {"int": 12}, "Heart": {"int": 4},
        "ThrowSpeed": )" + bad +
                              R"(, "axe": {"int": 1}, "lang": {"string": "tr"},
        "sound_volume": {"float": 0.5}}})");
    Log::ClearLines();
    {
      Preferences p(dir.File());
      EXPECT_FALSE(p.HasKey("ThrowSpeed"));
      EXPECT_EQ(p.values().size(), 5u);
      EXPECT_EQ(p.GetInt("Heart", 10), 4);
      EXPECT_EQ(p.GetInt("Apple"), 12);
      EXPECT_EQ(p.GetInt("axe"), 1);
      EXPECT_EQ(p.GetString("lang"), "tr");
      EXPECT_FLOAT_EQ(p.GetFloat("sound_volume"), 0.5f);
      EXPECT_TRUE(Log::Contains("\"ThrowSpeed\"", platform::LogLevel::Error));
      EXPECT_FALSE(Log::Contains("is unusable"));
      // The text is valid JSON throughout, so no copy is moved aside; the log names the entry that
      // was left out.
      EXPECT_EQ(Names(dir.path), std::vector<std::string>{Preferences::kFileName});
      // Forces a rewrite, so the reopening below reads the store's own output and not the seeded
      // text.
      p.SetInt("Apple", 13);
    }
    Preferences p(dir.File());
    EXPECT_EQ(p.GetInt("Heart"), 4);
    EXPECT_EQ(p.GetInt("Apple"), 13);
  }
}

TEST(Preferences, EveryMovedAsideCopyHasItsOwnNameAndOnlyTheNewestAreKept) {
  PrefsDir dir;
  const std::string prefix = std::string(Preferences::kFileName) + ".damaged-";
  WriteText((dir.path / (prefix + "1700000000")).string(), "old");  // an earlier build's name
  // The prefix alone does not make a file one of the store's copies. This one must neither be
  // pruned nor count towards the limit.
  WriteText((dir.path / (prefix + "notes")).string(), "not ours");
  // Two more than are kept, so pruning has to happen. With a limit of 5 there are 7 loads, and
  // "broken 2" to "broken 6" remain.
  const int loads = Preferences::kDamagedCopiesKept + 2;
  for (int i = 0; i < loads; ++i) {  // far quicker than a second apart
    WriteText(dir.File(), "broken " + std::to_string(i));
    Preferences p(dir.File());
    EXPECT_TRUE(p.values().empty());
  }
  std::set<std::string> kept;
  // Counted apart from the set, which would hide two copies with the same text.
  int copies = 0;
  for (const std::string& name : Names(dir.path)) {
    if (!name.starts_with(prefix) || name == prefix + "notes") continue;
    ++copies;
    kept.insert(*platform::Files::ReadFile((dir.path / name).string()));
  }
  std::set<std::string> newest;
  for (int i = loads - Preferences::kDamagedCopiesKept; i < loads; ++i)
    newest.insert("broken " + std::to_string(i));
  EXPECT_EQ(copies, Preferences::kDamagedCopiesKept);
  EXPECT_EQ(kept, newest);
  EXPECT_TRUE(fs::exists(dir.path / (prefix + "notes")));
}

// A clock set back (by hand, or by the network at boot) must not make the copy just moved aside sort
// as the oldest and be pruned at once.
TEST(Preferences, TheNewestMovedAsideCopyIsKeptWhenTheClockWentBack) {
  PrefsDir dir;
  const std::string prefix = std::string(Preferences::kFileName) + ".damaged-";
  const long long tomorrow =
      std::chrono::duration_cast<std::chrono::milliseconds>(
          (std::chrono::system_clock::now() + std::chrono::hours(24)).time_since_epoch())
          .count();
  // Fills the folder to its limit with copies dated a day ahead, so moving one more aside forces
  // one out.
  for (int i = 0; i < Preferences::kDamagedCopiesKept; ++i)
    WriteText((dir.path / (prefix + std::to_string(tomorrow) + "-" + std::to_string(i))).string(),
              "earlier " + std::to_string(i));
  WriteText(dir.File(), "broken now");
  Preferences p(dir.File());
  std::set<std::string> kept;
  for (const std::string& name : Names(dir.path))
    if (name.starts_with(prefix)) kept.insert(*platform::Files::ReadFile((dir.path / name).string()));
  // "earlier 0" goes, the oldest of the dated copies. Ordering by the present clock alone would
  // have dropped "broken now", the only copy of what was just moved aside.
  EXPECT_EQ(kept, (std::set<std::string>{"earlier 1", "earlier 2", "earlier 3", "earlier 4", "broken now"}));
}

// A writer killed at any moment leaves the file holding one complete generation of values.
TEST(Preferences, SurvivesTheWriterBeingKilledAtRandomMoments) {
  PrefsDir dir;
  const std::string file = dir.File();
  std::mt19937 rng(12345);
  // Up to 4 ms of further writing after the first save, so the kills land at different points of a
  // write.
  std::uniform_int_distribution<int> delayUs(0, 4000);
  int lastSeen = 0, changes = 0;
  for (int round = 0; round < 200; ++round) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child's loop has no exit, so it ends only by the kill and never runs the parent's
    // cleanup of the folder.
    if (child == 0) {
      platform::Log::SetConsole(false);
      Preferences p(file);
      // Goes on from the stored generation, so the numbers rise across rounds and an older file
      // coming back can be noticed.
      for (int gen = p.GetInt("a") + 1;; ++gen) {
        p.SetInt("a", gen);
        // The length changes with the generation, so a mix of two writes would not match.
        // Generation 301 gives one "x" followed by "301".
        p.SetString("text", std::string(static_cast<size_t>(gen % 300), 'x') + std::to_string(gen));
        p.SetFloat("f", static_cast<float>(gen) * 0.5f);
        p.SetInt("b", gen);
        p.Save();
        if (gen == p.GetInt("b") && ready[1] >= 0) {
          // Told once the first write is done, so the kill lands among writes, not during start-up.
          [[maybe_unused]] ssize_t n = ::write(ready[1], "w", 1);
          ::close(ready[1]);
          ready[1] = -1;
        }
      }
    }
    ::close(ready[1]);
    char byte = 0;
    // The parent has closed its own write end, so a child that dies early makes this read return 0
    // and fail the test instead of waiting forever.
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    ::usleep(static_cast<useconds_t>(delayUs(rng)));
    ::kill(child, SIGKILL);
    // The child is reaped before the store is opened, so no writer is still at work while the
    // values are compared.
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    Log::ClearLines();
    Preferences p(file);
    ASSERT_FALSE(Log::Contains("is unusable")) << "round " << round;
    int a = p.GetInt("a");
    // "a" is set first and "b" last but both go out in one save, so a difference would mean a
    // half-written generation.
    ASSERT_EQ(p.GetInt("b"), a) << "round " << round;
    ASSERT_FLOAT_EQ(p.GetFloat("f"), static_cast<float>(a) * 0.5f);
    if (a > 0) {
      ASSERT_EQ(p.GetString("text"), std::string(static_cast<size_t>(a % 300), 'x') + std::to_string(a));
    }
    ASSERT_GE(a, lastSeen);  // never older than what an earlier round found
    if (a != lastSeen) ++changes;
    lastSeen = a;
  }
  // The kills must have landed while writing was going on, not only before the first write.
  EXPECT_GT(changes, 50);
  // One write in each of the 200 rounds would reach exactly 200, so passing needs some round to
  // have written more than once.
  EXPECT_GT(lastSeen, 200);
  // Each kill may leave a write's own temporary; the next copy to open the store clears them.
  EXPECT_EQ(Names(dir.path), std::vector<std::string>{Preferences::kFileName});
}

// One fault in the text costs the entry it is in, never the others; the original is kept beside.
TEST(Preferences, OneFaultInTheTextLosesOnlyItsOwnEntryAndTheOriginalIsKeptBeside) {
  // The head ends after a comma and the tail closes the entry, the values and the whole object, so
  // a faulty entry can be put between them.
  const std::string head = R"({"version": 1, "values": {"Apple": {"int": 12}, "Heart": {"int": 4}, )";
  const std::string tail = R"("lang": {"string": "tr"}}})";
  struct Case {
    const char* what;
    std::string text;
    const char* dropped;  // the entry left out, if any
  };
  const Case cases[] = {
      {"invalid UTF-8 in one string", head + "\"name\": {\"string\": \"a\xff\xfe b\"}, " + tail, "\"name\""},
      {"one entry nested 300 deep",
       head + "\"deep\": " + std::string(300, '[') + std::string(300, ']') + ", " + tail, "\"deep\""},
      {"a trailing comma", head + R"("lang": {"string": "tr"},}})", nullptr},
      {"garbage after the end", head + tail + "\n}}garbage\x01", nullptr},
      {"cut short", head + R"("lang": {"string": "tr"}, "axe": {"in)", "\"axe\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PrefsDir dir;
    WriteText(dir.File(), c.text);
    Log::ClearLines();
    {
      Preferences p(dir.File());
      EXPECT_FALSE(p.readOnly());
      EXPECT_EQ(p.GetInt("Heart", 10), 4);
      EXPECT_EQ(p.GetInt("Apple"), 12);
      EXPECT_EQ(p.GetString("lang"), "tr");
      // Apple, Heart and lang survive in every case, including the one cut short, where the break
      // falls inside "axe" after lang is complete.
      EXPECT_EQ(p.values().size(), 3u);
      if (c.dropped) EXPECT_TRUE(Log::Contains(c.dropped, platform::LogLevel::Error));
      EXPECT_TRUE(Log::Contains("entries that could be read are kept", platform::LogLevel::Error));
    }
    // The original beside the repaired store, which now reads without a fault.
    std::vector<std::string> names = Names(dir.path);
    ASSERT_EQ(names.size(), 2u);
    // The store's name is the beginning of the copy's name, and the shorter of the two sorts
    // first.
    EXPECT_EQ(names[0], Preferences::kFileName);
    EXPECT_EQ(*platform::Files::ReadFile((dir.path / names[1]).string()), c.text);
    Log::ClearLines();
    Preferences again(dir.File());
    EXPECT_EQ(again.GetInt("Heart"), 4);
    EXPECT_EQ(again.values().size(), 3u);
    // No value was set above, so the store repaired its file unasked; otherwise this opening would
    // report the same fault again.
    EXPECT_FALSE(Log::Contains("Preferences file"));
  }
}

// A newer version's store holds the player's newest progress in a format this one cannot read.
TEST(Preferences, AStoreFromANewerVersionIsNeverMovedPrunedOrWrittenOver) {
  PrefsDir dir;
  const std::string stored = R"({"version": 999, "values": {"Heart": {"int": 4}, "future": {"list": [1]}}})";
  WriteText(dir.File(), stored);
  // More runs than copies are kept, so if each opening moved the file aside, pruning would have
  // begun to delete the player's saves.
  for (int run = 0; run < Preferences::kDamagedCopiesKept + 2; ++run) {
    Log::ClearLines();
    Preferences p(dir.File());
    EXPECT_EQ(p.readOnlyReason(), Preferences::ReadOnly::kNewerVersion);
    EXPECT_TRUE(Log::Contains("saved by a newer version", platform::LogLevel::Error));
    EXPECT_NE(p.NoticeForPlayer().find("newer version"), std::string::npos);
    // The Heart entry has a form this version knows, yet the default is returned: nothing is taken
    // in part from a newer store.
    EXPECT_EQ(p.GetInt("Heart", 10), 10);
    p.SetInt("Heart", 9);
    EXPECT_FALSE(p.Save());
  }
  EXPECT_EQ(Names(dir.path), std::vector<std::string>{Preferences::kFileName});
  EXPECT_EQ(*platform::Files::ReadFile(dir.File()), stored);
}

// A store linked into another folder (a synced one) keeps its link, and the link's target the saves.
TEST(Preferences, ALinkedStoreIsWrittenThroughToTheLinksTarget) {
  for (bool relative : {false, true}) {
    SCOPED_TRACE(relative ? "relative link" : "absolute link");
    PrefsDir dir;
    fs::create_directory(dir.path / "synced");
    const fs::path target = dir.path / "synced" / "twofold.json";
    WriteText(target.string(), R"({"version": 1, "values": {"Heart": {"int": 4}}})");
    // A relative link counts from the folder that holds it, not from the working directory, so the
    // two forms test different ways of finding the target.
    fs::create_symlink(relative ? fs::path("synced/twofold.json") : target, dir.File());
    {
      Preferences p(dir.File());
      EXPECT_EQ(p.GetInt("Heart"), 4);
      p.SetInt("Heart", 6);
      EXPECT_TRUE(p.Save());
      // Left unsaved on purpose, so the closing write is shown to go through the link as well as
      // the plain save.
      p.SetInt("Apple", 2);
    }
    // Renaming a finished temporary onto the link's own path would replace the link with a plain
    // file and leave the target with old values.
    EXPECT_TRUE(fs::is_symlink(dir.File()));
    Preferences fromTarget(target.string());
    EXPECT_EQ(fromTarget.GetInt("Heart"), 6);
    EXPECT_EQ(fromTarget.GetInt("Apple"), 2);
    EXPECT_EQ(Names(target.parent_path()), std::vector<std::string>{"twofold.json"});
  }
}

// A temporary name planted beforehand (a link to another file of the player's) is never written
// through, and the temporaries of killed writes do not pile up.
TEST(Preferences, APlantedTemporaryIsNeverFollowedAndStaleOnesAreCleared) {
  PrefsDir dir;
  const fs::path victim = dir.path / "notes.txt";
  WriteText(victim.string(), "the player's notes");
  // A write that opened this name would follow the link and overwrite the notes.
  fs::create_symlink(victim, dir.File() + ".tmp");  // the name every write once used
  WriteText(dir.File() + ".tmp-1-2", "from a killed write");
  {
    Preferences p(dir.File());
    p.SetInt("Heart", 4);
    EXPECT_TRUE(p.Save());
    p.SetInt("Heart", 5);
    EXPECT_TRUE(p.Save());
  }
  EXPECT_EQ(*platform::Files::ReadFile(victim.string()), "the player's notes");
  // Both planted names are gone while the file the link pointed to remains, so clearing removes
  // the link itself and not its target.
  EXPECT_EQ(Names(dir.path), (std::vector<std::string>{"notes.txt", Preferences::kFileName}));
  EXPECT_EQ(Preferences(dir.File()).GetInt("Heart"), 5);
}

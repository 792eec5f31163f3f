#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Jobs.h"

namespace platform {

// The persistent preferences store: ints, floats and strings by key, kept in one file of the
// persistent data folder. Changes stay in memory until Save(), the end of the run, or the program
// being sent to the background; every write to disk replaces the file atomically, so a crash at any
// moment leaves either the old or the new contents.
class Preferences : public EngineService {
 public:
  using Value = std::variant<int, float, std::string>;
  using Values = std::map<std::string, Value, std::less<>>;
  static constexpr const char* kFileName = "preferences.json";

  explicit Preferences(Engine& engine);        // the file in the engine's data folder
  explicit Preferences(std::string filePath);  // an explicit file (tools, tests)
  ~Preferences() override;
  Preferences(const Preferences&) = delete;
  Preferences& operator=(const Preferences&) = delete;
  const char* Name() const override { return "preferences"; }

  // A key holding a value of another type reads as the default, as a missing key does.
  int GetInt(std::string_view key, int fallback = 0) const;
  float GetFloat(std::string_view key, float fallback = 0.0f) const;
  std::string GetString(std::string_view key, const std::string& fallback = "") const;
  bool HasKey(std::string_view key) const;

  void SetInt(const std::string& key, int value);
  // Non-finite numbers cannot be stored (the file would not read back); they are refused and logged.
  void SetFloat(const std::string& key, float value);
  void SetString(const std::string& key, const std::string& value);
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // Writes to disk now when anything changed; false (and a logged error) when the write failed, or
  // when the store is not this run's to write (see readOnly()): a store never read is never written
  // over.
  // Waits first for a background write still running, so the file never goes back in time.
  bool Save();
  // The same write as a background job, for callers that write while the player drags a control:
  // the values as they are now are written, and requests made while a write runs fold into one.
  // A failure is logged at the end of a frame and the values are written again by the next Save().
  void SaveInBackground();
  // Blocks until no background write is pending or running.
  void WaitForBackgroundSave();
  void EndOfFrame() override;
  bool dirty() const { return dirty_; }
  // Why this run saves nothing: the file was there but could not be read, or was saved by a newer
  // version of the game (both left untouched, the run plays on defaults), another copy of the game
  // has the data folder (this one plays on what the store held when it started), or there is no
  // data folder at all.
  enum class ReadOnly { kNo, kUnreadable, kNewerVersion, kAnotherCopy, kNoFolder };
  bool readOnly() const { return readOnly_ != ReadOnly::kNo; }
  ReadOnly readOnlyReason() const { return readOnly_; }
  // What to tell the player when the run saves nothing; empty otherwise.
  std::string NoticeForPlayer() const;
  const std::string& filePath() const { return path_; }
  const Values& values() const { return values_; }

  // The file format, kept apart for the reader's tests and fuzzing. Only a file that is not a
  // preferences document fails; an entry that does not read is left out and described in `dropped`.
  // Text that is not valid JSON as a whole (a bad byte in one string, one entry nested too deep, a
  // stray comma, bytes after the end) is read entry by entry, and `salvaged` says so.
  struct ParseReport {
    std::vector<std::string> dropped;
    bool salvaged = false;
    long long newerVersion = 0;  // set when the document was refused for a version newer than ours
  };
  static bool Parse(std::string_view text, Values& out, std::string& error, ParseReport* report = nullptr);
  static constexpr int kFormatVersion = 1;
  static std::string Serialize(const Values& values);

  // Tests: every later load fails to read the file with this errno value (0 reads normally again).
  static void SetReadFailureForTesting(int error);
  // How many moved-aside copies of damaged files are kept; older ones are removed.
  static constexpr int kDamagedCopiesKept = 5;
  // A store is a few dozen entries; anything past this is not one.
  static constexpr size_t kMaxFileBytes = 4u << 20;

 private:
  void Load();
  void TakeFolder();
  bool MoveAside(const std::string& reason, bool valuesKept = false);
  bool RefuseWrite();
  void WatchBackground();
  void WritePending();
  void ReportBackgroundFailure();
  std::string path_;
  Values values_;
  bool dirty_ = false;
  bool watching_ = false;
  bool watchingDisplay_ = false;
  ReadOnly readOnly_ = ReadOnly::kNo;
  bool refusalLogged_ = false;
  int folderLock_ = -1;  // the data folder, locked while this store is open

  // The background writer: one worker, so writes land in the order asked for. What it shares with
  // the main thread is guarded by writerMutex_.
  std::unique_ptr<JobQueue> writer_;
  std::mutex writerMutex_;
  std::optional<std::string> pendingBytes_;
  std::string writerError_;
};

}  // namespace platform

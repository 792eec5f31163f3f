#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/core/Engine.h"

namespace platform {

// The packaged data folder (read-only content), the persistent data folder, fetching a packaged file,
// and the device's language.
class Files : public EngineService {
 public:
  explicit Files(Engine& engine);
  const char* Name() const override { return "files"; }

  const std::string& packagedDir() const { return packagedDir_; }
  // Created on first use: EngineConfig::dataDir, else the user's data folder. Empty when the user has
  // none (no home folder): nothing is saved then, and dataDirError() says why.
  const std::string& dataDir();
  const std::string& dataDirError() const { return dataDirError_; }
  // The user's own data folder, by the platform's rules (on Linux $XDG_DATA_HOME when absolute, else
  // the home folder's .local/share); empty, with `why`, when the user has none. Creates nothing.
  static std::string UserDataFolder(std::string& why);
  // Empty when there is no data folder.
  std::string DataPath(const std::string& fileName) {
    return dataDir().empty() ? std::string() : dataDir() + "/" + fileName;
  }

  struct Fetched {
    std::shared_ptr<const std::string> bytes;  // null when the fetch failed
    std::string error;
    uint64_t version = 0;  // changes whenever the bytes differ from the previous successful fetch
    explicit operator bool() const { return bytes != nullptr; }
  };
  // A packaged file by its path relative to the packaged folder. Packaged files do not change while
  // the game runs, so a file is read once; ForgetFetched() drops what was read.
  Fetched Fetch(const std::string& relativePath);
  void ForgetFetched() {
    for (auto& [path, entry] : fetched_) entry.stale = true;
  }
  // Tests: make every fetch fail as an unreachable package would.
  void SetFetchFailure(bool fail) { fetchFails_ = fail; }

  // The device's preferred language as a tag ("de-DE", "zh-Hant", "zh"): the override when set
  // (--language, tests), else $TWOFOLD_LANGUAGE, else the system's first preferred locale, else "en".
  std::string DeviceLanguage() const;
  void SetDeviceLanguage(const std::string& tag) { languageOverride_ = tag; }

  // Files from outside the program are read whole only when they are regular files of a sane size: a
  // device, a FIFO or a huge file would block or exhaust memory.
  static constexpr size_t kMaxReadBytes = 64u << 20;
  enum class ReadStatus { kRead, kMissing, kFailed, kRefused };
  // kMissing: no such file; kFailed: it exists but reading failed (errno in `errnum`), at open or part
  // way through; kRefused: not a regular file, or larger than `maxBytes`. `error` says why.
  static ReadStatus Read(const std::string& path, std::string& out, std::string& error,
                         size_t maxBytes = kMaxReadBytes, int* errnum = nullptr);
  // Reads a whole file; nullopt with `error` set when it cannot be read or is refused.
  static std::optional<std::string> ReadFile(const std::string& path, std::string* error = nullptr,
                                             size_t maxBytes = kMaxReadBytes);
  // Writes `path` in place (outputs the user names: a dump, a screenshot), every failure reported.
  static bool WriteFile(const std::string& path, const std::string& bytes, std::string* error = nullptr);
  // Replaces `path` atomically: a temporary file of this write's own in the same folder, flushed to
  // disk, renamed over it. When `path` is a link, the link's target is replaced and the link kept.
  static bool WriteFileAtomic(const std::string& path, const std::string& bytes,
                              std::string* error = nullptr);
  // Removes the temporaries that writes to `path` left behind when killed part way. Only for a caller
  // that knows no other write to `path` is running.
  static void RemoveTemporaries(const std::string& path);
  // `path` with its links followed to the file they name (which may not exist yet).
  static std::optional<std::string> LinkTarget(const std::string& path, std::string* error = nullptr);
  static constexpr const char* kTemporaryInfix = ".tmp-";
  // A relative path that stays inside its folder (no "..", no root, no drive).
  static bool IsSafeRelativePath(const std::string& p);

 private:
  Engine& engine_;
  std::string packagedDir_;
  std::string dataDir_;
  std::string dataDirError_;
  bool dataDirReady_ = false;
  bool fetchFails_ = false;
  std::optional<std::string> languageOverride_;
  uint64_t nextVersion_ = 1;
  struct Entry {
    std::shared_ptr<const std::string> bytes;
    uint64_t version = 0;
    bool stale = false;
  };
  std::unordered_map<std::string, Entry> fetched_;
};

}  // namespace platform

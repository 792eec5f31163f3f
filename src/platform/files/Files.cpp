/*
 * Serves read-only packaged content, finds the writable data folder and reports the device
 * language. A packaged path is checked as text first, then read through the static readers, and
 * its bytes are kept in a shared buffer with a version number, so later fetches of the same path
 * cost no disk access until the entry is marked stale. The static readers and writers use no
 * object state and call POSIX directly, turning failures into text for the caller. Reads are
 * bounded in size and limited to regular files, and writes come in two kinds: straight into the
 * target, or through a temporary file renamed over it.
 */
#include "platform/files/Files.h"

#include <SDL.h>
#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/core/Log.h"

namespace platform {
namespace fs = std::filesystem;

Files::Files(Engine& engine) : engine_(engine), packagedDir_(engine.contentDir()) {}

// The folder is worked out once and then returned as it stands. The ready flag is set before the
// work, so a folder that could not be created is logged once and not tried again, and the caller
// still gets its path. Code that writes there has to handle the failure itself.
const std::string& Files::dataDir() {
  if (dataDirReady_) return dataDir_;
  dataDirReady_ = true;
  dataDir_ = engine_.config().dataDir;
  if (dataDir_.empty()) {
    if (char* pref = SDL_GetPrefPath("twofold", "twofold")) {
      dataDir_ = pref;
      // SDL allocates this string, so it is freed once copied. SDL ends the path with a separator,
      // which the loop below strips because DataPath adds its own; the size check keeps a bare "/"
      // from becoming empty.
      SDL_free(pref);
      while (dataDir_.size() > 1 && dataDir_.back() == '/') dataDir_.pop_back();
    } else {
      dataDir_ = (fs::temp_directory_path() / "twofold").string();
      Log::Warning("No user data folder ({}); using {}", SDL_GetError(), dataDir_);
    }
  }
  // The error_code overload reports a failure instead of throwing, and an existing folder is not
  // an error.
  std::error_code ec;
  fs::create_directories(dataDir_, ec);
  if (ec) Log::Error("Data folder {} cannot be created: {}", dataDir_, ec.message());
  return dataDir_;
}

// The simulated failure is tested before the cache, so it also hides files that were read earlier.
// On success the caller shares ownership of the bytes, which therefore outlive a later replacement
// of the cache entry.
Files::Fetched Files::Fetch(const std::string& relativePath) {
  Fetched out;
  if (fetchFails_) {
    out.error = "the package cannot be reached";
    return out;
  }
  if (!IsSafeRelativePath(relativePath)) {
    out.error = "\"" + relativePath + "\" is not a path inside the package";
    return out;
  }
  auto it = fetched_.find(relativePath);
  if (it != fetched_.end() && !it->second.stale) {
    out.bytes = it->second.bytes;
    out.version = it->second.version;
    return out;
  }
  auto bytes = ReadFile(packagedDir_ + "/" + relativePath, &out.error);
  // A failed read leaves the old entry in place, still stale, so the next fetch tries the disk
  // again and can still compare against the last good bytes.
  if (!bytes) return out;
  Entry& e = fetched_[relativePath];
  // The version moves only when the content does. If a file fetched as version 1 is marked stale
  // and read again unchanged, it stays at 1 and keeps its old buffer; if it differs, it takes the
  // next number. Numbers come from one counter for all paths, so they need not be consecutive for
  // one file.
  if (!e.bytes || *e.bytes != *bytes) {
    e.bytes = std::make_shared<const std::string>(std::move(*bytes));
    e.version = nextVersion_++;
  }
  e.stale = false;
  out.bytes = e.bytes;
  out.version = e.version;
  return out;
}

std::string Files::DeviceLanguage() const {
  // An override set to an empty tag counts as not set, and so does an empty environment variable.
  if (languageOverride_ && !languageOverride_->empty()) return *languageOverride_;
  if (const char* env = std::getenv("TWOFOLD_LANGUAGE"); env && *env) return env;
  std::string tag = "en";
  if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
    // Only the first locale is looked at, as SDL lists them by preference. Language "de" with
    // country "DE" gives "de-DE"; without a country the tag is just "de".
    if (locales[0].language) {
      tag = locales[0].language;
      if (locales[0].country) tag += std::string("-") + locales[0].country;
    }
    SDL_free(locales);
  }
  return tag;
}

Files::ReadStatus Files::Read(const std::string& path, std::string& out, std::string& error, size_t maxBytes,
                              int* errnum) {
  out.clear();
  // The error number is passed in by value, so callers can save errno before a close that might
  // overwrite it.
  auto failed = [&](int e, ReadStatus status) {
    if (errnum) *errnum = e;
    error = std::strerror(e);
    return status;
  };
  // Non-blocking, so that opening a FIFO returns at once instead of waiting for a writer.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return failed(errno, errno == ENOENT ? ReadStatus::kMissing : ReadStatus::kFailed);
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    int e = errno;
    ::close(fd);
    return failed(e, ReadStatus::kFailed);
  }
  // Opening a directory read-only succeeds on POSIX, so it has to be recognised here and is
  // reported as a failure with EISDIR rather than as a refusal.
  if (S_ISDIR(st.st_mode)) {
    ::close(fd);
    return failed(EISDIR, ReadStatus::kFailed);
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    // A refusal is a decision made here and not a system error, so the error number is cleared to
    // 0.
    if (errnum) *errnum = 0;
    error = "not a regular file";
    return ReadStatus::kRefused;
  }
  auto tooLarge = [&] {
    ::close(fd);
    out.clear();
    if (errnum) *errnum = 0;
    // The limit is shown in whole megabytes: 64 << 20 bytes prints as 64, and a limit below one
    // megabyte prints as 1 instead of 0.
    error = fmt::format("larger than {} MB", maxBytes >> 20 ? maxBytes >> 20 : 1);
    return ReadStatus::kRefused;
  };
  // The reported size is checked first so that an oversized file is turned away before memory is
  // reserved for it.
  if (static_cast<unsigned long long>(st.st_size) > maxBytes) return tooLarge();
  out.reserve(static_cast<size_t>(st.st_size));
  char buffer[16384];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      int e = errno;
      ::close(fd);
      out.clear();
      return failed(e, ReadStatus::kFailed);
    }
    if (n == 0) break;
    // The size may have been wrong or the file may grow while it is read.
    if (out.size() + static_cast<size_t>(n) > maxBytes) return tooLarge();
    out.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return ReadStatus::kRead;
}

// The error string is written only on failure; a successful read leaves the caller's text as it
// was.
std::optional<std::string> Files::ReadFile(const std::string& path, std::string* error, size_t maxBytes) {
  std::string bytes, why;
  if (Read(path, bytes, why, maxBytes) != ReadStatus::kRead) {
    if (error) *error = why;
    return std::nullopt;
  }
  return bytes;
}

// The target is truncated on opening, so a failure part way leaves a shortened file behind. Use
// WriteFileAtomic where the old content must survive.
bool Files::WriteFile(const std::string& path, const std::string& bytes, std::string* error) {
  auto fail = [&](int fd) {
    if (error) *error = std::strerror(errno);
    if (fd >= 0) ::close(fd);
    return false;
  };
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return fail(-1);
  // A write may accept fewer bytes than asked, so the loop resumes from what was taken. An
  // interrupted call is repeated with the same range.
  for (size_t done = 0; done < bytes.size();) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return fail(fd);
    done += static_cast<size_t>(n);
  }
  // Network and some local file systems report a full disk only here.
  if (::close(fd) != 0) return fail(-1);
  return true;
}

bool Files::WriteFileAtomic(const std::string& path, const std::string& bytes, std::string* error) {
  auto fail = [&](const char* what) {
    if (error) *error = std::string(what) + ": " + std::strerror(errno);
    return false;
  };
  fs::path target(path);
  // A bare file name has no parent path, so the current folder stands in for it when the folder is
  // flushed at the end.
  fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  std::string tmp = path + ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return fail("cannot create the temporary file");
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      ::unlink(tmp.c_str());
      return fail("cannot write the temporary file");
    }
    done += static_cast<size_t>(n);
  }
  // The data must reach the disk before the rename. Otherwise a crash could leave the new name
  // pointing at a file whose content was never written.
  if (::fsync(fd) != 0) {
    ::close(fd);
    ::unlink(tmp.c_str());
    return fail("cannot flush the temporary file");
  }
  ::close(fd);
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    ::unlink(tmp.c_str());
    return fail("cannot replace the file");
  }
  // The rename itself is only durable once the folder's entry is on disk.
  int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // The new file is already in place here, so failing to open or flush the folder does not turn
  // the result into a failure.
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

// The test is on the text alone and does not touch the disk. Whole path components are compared
// with "..", so "a..b/c" passes, while "a/../b" is refused even though it would end up inside the
// folder.
bool Files::IsSafeRelativePath(const std::string& p) {
  if (p.empty() || p[0] == '/' || p[0] == '\\') return false;
  if (p.find(':') != std::string::npos || p.find('\\') != std::string::npos) return false;
  for (const auto& part : fs::path(p))
    if (part == "..") return false;
  return true;
}

}  // namespace platform

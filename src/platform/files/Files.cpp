/*
 * Finds the user's data folder, serves packaged files through a cache and does the raw reading and
 * writing with POSIX calls. Fetch checks the path, answers from fetched_ while the entry is fresh
 * and otherwise goes through ReadFile to Read, which accepts only regular files of limited size.
 * WriteFileAtomic and RemoveTemporaries both resolve links with LinkTarget and use the same infix
 * in names, so the second finds what an interrupted first left behind. The data folder is worked
 * out once, on the first dataDir() call, and the outcome is kept.
 */
#include "platform/files/Files.h"

#include <SDL.h>
#include <fcntl.h>
#include <fmt/format.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/core/Log.h"

namespace platform {
namespace fs = std::filesystem;

Files::Files(Engine& engine) : engine_(engine), packagedDir_(engine.contentDir()) {}

// On the desktop the XDG rules are applied here rather than left to SDL,
// which takes an empty or relative XDG_DATA_HOME as given (the root, or the working folder) and
// without HOME has no folder to offer; a folder shared with other users is never a fallback.
std::string Files::UserDataFolder(std::string& why) {
#if defined(__linux__) && !defined(__ANDROID__)
  auto absolute = [](const char* v) { return v != nullptr && v[0] == '/'; };
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); absolute(xdg))
    return std::string(xdg) + "/twofold/twofold";
  std::string home;
  // An unset or relative HOME falls through to the user database entry for the real user id.
  if (const char* h = std::getenv("HOME"); absolute(h))
    home = h;
  else if (const passwd* pw = ::getpwuid(::getuid()); pw && absolute(pw->pw_dir))
    home = pw->pw_dir;
  if (home.empty()) {
    why = "no home folder is known for this user";
    return "";
  }
  return home + "/.local/share/twofold/twofold";
#else
  char* pref = SDL_GetPrefPath("twofold", "twofold");
  if (!pref) {
    why = SDL_GetError();
    return "";
  }
  // Copied before SDL_free releases the original. SDL ends the path with a separator, which is
  // stripped because DataPath adds its own.
  std::string dir = pref;
  SDL_free(pref);
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
#endif
}

const std::string& Files::dataDir() {
  if (dataDirReady_) return dataDir_;
  // Set before anything can fail, so a failed search is made and logged once; later calls return
  // the empty string at once.
  dataDirReady_ = true;
  dataDir_ = engine_.config().dataDir;
  if (dataDir_.empty()) {
    dataDir_ = UserDataFolder(dataDirError_);
    if (dataDir_.empty()) {
      Log::Error("No user data folder ({}); nothing will be saved in this run", dataDirError_);
      return dataDir_;
    }
  }
  std::error_code ec;
  fs::create_directories(dataDir_, ec);
  if (ec) Log::Error("Data folder {} cannot be created: {}", dataDir_, ec.message());
  return dataDir_;
}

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
  // The bytes are shared, not copied: a caller's pointer keeps them alive even after the entry
  // gets new ones.
  if (it != fetched_.end() && !it->second.stale) {
    out.bytes = it->second.bytes;
    out.version = it->second.version;
    return out;
  }
  // A failed read leaves a stale entry as it was, so its bytes and version are still there to
  // compare with at the next successful fetch.
  auto bytes = ReadFile(packagedDir_ + "/" + relativePath, &out.error);
  if (!bytes) return out;
  Entry& e = fetched_[relativePath];
  // The version moves on only when the content differs. A file forgotten and read again with the
  // same bytes keeps its pointer and its version, say 3; with other bytes it takes the next number
  // of a counter shared by all files.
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
  if (languageOverride_ && !languageOverride_->empty()) return *languageOverride_;
  if (const char* env = std::getenv("TWOFOLD_LANGUAGE"); env && *env) return env;
  std::string tag = "en";
  if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
    // SDL ends the list with an entry whose language is null, so an empty list leaves the tag at
    // "en".
    if (locales[0].language) {
      tag = locales[0].language;
      if (locales[0].country) tag += std::string("-") + locales[0].country;
    }
    SDL_free(locales);
  }
  return tag;
}

// `out` holds the whole file on kRead and is empty otherwise, never a part of it. `errnum` gets
// the system's error number on kMissing and kFailed, 0 on kRefused, and is left alone on success.
Files::ReadStatus Files::Read(const std::string& path, std::string& out, std::string& error, size_t maxBytes,
                              int* errnum) {
  out.clear();
  auto failed = [&](int e, ReadStatus status) {
    if (errnum) *errnum = e;
    error = std::strerror(e);
    return status;
  };
  // Non-blocking, so that opening a FIFO returns at once instead of waiting for a writer.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return failed(errno, errno == ENOENT ? ReadStatus::kMissing : ReadStatus::kFailed);
  struct stat st {};
  // Asked of the open descriptor rather than the path, so the checks and the read concern the same
  // file even if the name changes hands meanwhile.
  if (::fstat(fd, &st) != 0) {
    // Kept because close may overwrite errno.
    int e = errno;
    ::close(fd);
    return failed(e, ReadStatus::kFailed);
  }
  if (S_ISDIR(st.st_mode)) {
    ::close(fd);
    return failed(EISDIR, ReadStatus::kFailed);
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    if (errnum) *errnum = 0;
    error = "not a regular file";
    return ReadStatus::kRefused;
  }
  auto tooLarge = [&] {
    ::close(fd);
    out.clear();
    if (errnum) *errnum = 0;
    // Whole megabytes, at least 1: a limit of 64 << 20 prints 64, one of 1000 bytes prints 1.
    error = fmt::format("larger than {} MB", maxBytes >> 20 ? maxBytes >> 20 : 1);
    return ReadStatus::kRefused;
  };
  // Tested before the reserve, so an oversized file costs no memory.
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

std::optional<std::string> Files::ReadFile(const std::string& path, std::string* error, size_t maxBytes) {
  std::string bytes, why;
  if (Read(path, bytes, why, maxBytes) != ReadStatus::kRead) {
    if (error) *error = why;
    return std::nullopt;
  }
  return bytes;
}

// Truncates the file on opening, so a failure part way leaves it cut short; WriteFileAtomic keeps
// the old content until the new is complete.
bool Files::WriteFile(const std::string& path, const std::string& bytes, std::string* error) {
  auto fail = [&](int fd) {
    if (error) *error = std::strerror(errno);
    if (fd >= 0) ::close(fd);
    return false;
  };
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return fail(-1);
  // write may take fewer bytes than offered; the loop carries on from where it stopped.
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

std::optional<std::string> Files::LinkTarget(const std::string& path, std::string* error) {
  std::string at = path;
  // The hop limit ends a cycle, such as a link that names itself.
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at;  // missing: created here
    std::error_code ec;
    fs::path next = fs::read_symlink(at, ec);
    if (ec) {
      if (error) *error = "cannot read the link " + at + ": " + ec.message();
      return std::nullopt;
    }
    // A relative target counts from the link's own folder, not the working folder: /a/link naming
    // b/file gives /a/b/file.
    at = (next.is_absolute() ? next : fs::path(at).parent_path() / next).string();
  }
  if (error) *error = "too many levels of links from " + path;
  return std::nullopt;
}

bool Files::WriteFileAtomic(const std::string& path, const std::string& bytes, std::string* error) {
  auto fail = [&](const char* what) {
    if (error) *error = std::string(what) + ": " + std::strerror(errno);
    return false;
  };
  // A link (a store linked into a synced folder) is written through: its target is what is replaced.
  std::optional<std::string> resolved = LinkTarget(path, error);
  if (!resolved) return false;
  const std::string& file = *resolved;
  fs::path target(file);
  fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  // A name of this write's own, created exclusively and never through a link: two writers never share
  // a temporary, and a name planted beforehand is refused instead of followed.
  static std::atomic<unsigned> serial{0};
  std::string tmp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    // The name extends the target's path, so both lie in one folder and rename can swap them in a
    // single step. For "save.json", process 42 and serial 0 it is "save.json.tmp-42-0".
    tmp = fmt::format("{}{}{}-{}", file, kTemporaryInfix, ::getpid(), serial++);
    fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    // Only a name already taken is worth another serial; other errors end the attempts.
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return fail("cannot create the temporary file");
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      // close and unlink may change errno, which fail() reads, so it is saved here and put back.
      const int e = errno;
      ::close(fd);
      ::unlink(tmp.c_str());
      errno = e;
      return fail("cannot write the temporary file");
    }
    done += static_cast<size_t>(n);
  }
  // Has to come before the rename: otherwise a power cut could leave the final name on a file
  // whose data never reached the disk.
  if (::fsync(fd) != 0) {
    const int e = errno;
    ::close(fd);
    ::unlink(tmp.c_str());
    errno = e;
    return fail("cannot flush the temporary file");
  }
  ::close(fd);
  if (::rename(tmp.c_str(), file.c_str()) != 0) {
    const int e = errno;
    ::unlink(tmp.c_str());
    errno = e;
    return fail("cannot replace the file");
  }
  // The rename itself is only durable once the folder's entry is on disk.
  int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // The new file is already in place, so a folder that cannot be opened does not turn success into
  // failure.
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

void Files::RemoveTemporaries(const std::string& path) {
  std::optional<std::string> resolved = LinkTarget(path);
  if (!resolved) return;
  const fs::path file(*resolved);
  const std::string prefix = file.filename().string() + kTemporaryInfix;
  const std::string older = file.filename().string() + ".tmp";  // an earlier build's one shared name
  std::error_code ec;
  // An unreadable folder sets `ec` and ends the loop quietly.
  for (fs::directory_iterator it(file.has_parent_path() ? file.parent_path() : fs::path("."), ec), end;
       !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // unlink removes a planted link itself, never what it points to.
    if (name.starts_with(prefix) || name == older) ::unlink(it->path().c_str());
  }
}

bool Files::IsSafeRelativePath(const std::string& p) {
  if (p.empty() || p[0] == '/' || p[0] == '\\') return false;
  if (p.find(':') != std::string::npos || p.find('\\') != std::string::npos) return false;
  // Compared part by part: "a..b" passes, while "a/../b" is refused although it would end up
  // inside.
  for (const auto& part : fs::path(p))
    if (part == "..") return false;
  return true;
}

}  // namespace platform

#include "platform/prefs/Preferences.h"

#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "platform/core/Log.h"
#include "platform/files/Files.h"
#include "platform/files/Persist.h"
#include "platform/serialization/JsonText.h"

namespace platform {
namespace {

// Shared by every instance; 0 means no injected error. Load reads it, so it has to be set before
// the store is constructed.
std::atomic<int> injectedReadError{0};

// "<millis>-<n>" of a moved-aside copy, or the older "<seconds>"; nullopt for names not ours.
std::optional<std::pair<long long, int>> AsideOrder(std::string_view suffix) {
  auto digits = [](std::string_view t) {
    return !t.empty() && t.size() < 19 &&
           std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  size_t dash = suffix.find('-');
  if (dash == std::string_view::npos)
    return digits(suffix) ? std::optional(std::pair(std::stoll(std::string(suffix)) * 1000, -1))
                          : std::nullopt;
  std::string_view ms = suffix.substr(0, dash), n = suffix.substr(dash + 1);
  if (!digits(ms) || !digits(n) || n.size() > 6) return std::nullopt;
  return std::pair(std::stoll(std::string(ms)), std::stoi(std::string(n)));
}

int OnAppEvent(void* self, SDL_Event* event) {
  // Mobile systems may end a program in the background without warning: persist on the way there.
  if (event->type == SDL_APP_WILLENTERBACKGROUND || event->type == SDL_APP_TERMINATING)
    static_cast<Preferences*>(self)->Save();
  return 0;
}

// A lost X display (the server gone, the window killed) ends the program inside the X library, which
// calls its fatal-error handler and then exits; SDL offers no event for it. Our handler writes the
// store first and then hands over to the one it replaced. The library is looked up only when SDL
// has loaded it, so nothing links against it.
using DisplayLostHandler = int (*)(void* display);
using SetDisplayLostHandler = DisplayLostHandler (*)(DisplayLostHandler);
DisplayLostHandler previousDisplayLost = nullptr;
Preferences* storeOnDisplayLoss = nullptr;

int OnDisplayLost(void* display) {
  if (Preferences* store = storeOnDisplayLoss) {
    storeOnDisplayLoss = nullptr;  // once, however the library goes on
    Log::Error("The connection to the display is lost; the game saves and closes");
    store->Save();
  }
  return previousDisplayLost ? previousDisplayLost(display) : 0;
}

SetDisplayLostHandler DisplayLostSetter() {
#ifdef __EMSCRIPTEN__
  return nullptr;  // a browser has no display connection to lose, and no dlopen
#endif
  void* x11 = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (!x11) return nullptr;
  auto set = reinterpret_cast<SetDisplayLostHandler>(::dlsym(x11, "XSetIOErrorHandler"));
  ::dlclose(x11);  // SDL keeps it loaded
  return set;
}

}  // namespace

Preferences::Preferences(Engine& engine) : path_(engine.Get<Files>().DataPath(kFileName)) {
  if (path_.empty()) {
    readOnly_ = ReadOnly::kNoFolder;  // Files has said why
  } else {
    TakeFolder();
    Load();
  }
  WatchBackground();
  // A player at a window is told before playing a run whose progress would silently vanish.
  if (const std::string notice = NoticeForPlayer(); !notice.empty() && !engine.config().headless)
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, "Twofold", notice.c_str(), nullptr);
}

Preferences::Preferences(std::string filePath) : path_(std::move(filePath)) {
  TakeFolder();
  Load();
}

Preferences::~Preferences() {
  if (watching_) SDL_DelEventWatch(&OnAppEvent, this);
  if (watchingDisplay_ && storeOnDisplayLoss == this) {
    storeOnDisplayLoss = nullptr;
    if (SetDisplayLostHandler set = DisplayLostSetter()) set(previousDisplayLost);
  }
  writer_.reset();  // a pending write is finished first
  ReportBackgroundFailure();
  Save();
  if (folderLock_ >= 0) ::close(folderLock_);  // and with it the lock
}

// One game per data folder: a second copy writing the same store would silently undo the first
// one's progress (each holds its own values in memory), and merging two runs' progress has no right
// answer. The second copy is told and plays without saving. The lock goes with the process, so a
// crashed copy never leaves a stale one behind.
void Preferences::TakeFolder() {
  const std::filesystem::path file(path_);
  const std::string folder = file.has_parent_path() ? file.parent_path().string() : ".";
  folderLock_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderLock_ < 0) return;  // no folder: the first write fails and says so
  if (::flock(folderLock_, LOCK_EX | LOCK_NB) == 0) {
    // Nothing else writes here now: what killed writes left behind can go.
    Files::RemoveTemporaries(path_);
    return;
  }
  const int error = errno;
  ::close(folderLock_);
  folderLock_ = -1;
  if (error == EWOULDBLOCK) {
    readOnly_ = ReadOnly::kAnotherCopy;
    Log::Error("Another copy of the game is using the data folder {}; this one plays on but saves nothing",
               folder);
  }
  // Any other failure: a file system without locks, where this copy goes on as the only one.
}

std::string Preferences::NoticeForPlayer() const {
  switch (readOnly_) {
    case ReadOnly::kNo:
      return "";
    case ReadOnly::kUnreadable:
      return "Your saved game could not be read. It is left as it is; progress and settings of this "
             "session will not be saved.\n\n" +
             path_;
    case ReadOnly::kNewerVersion:
      return "Your saved game was made by a newer version of Twofold. It is left as it is; progress and "
             "settings of this session will not be saved.\n\n" +
             path_;
    case ReadOnly::kAnotherCopy:
      return "Twofold is already running and using your saved game. This copy can be played, but its "
             "progress and settings will not be saved.";
    case ReadOnly::kNoFolder:
      return "There is no folder to save your game in (no home folder). Progress and settings of this "
             "session will not be saved.";
  }
  return "";
}

void Preferences::WatchBackground() {
  SDL_AddEventWatch(&OnAppEvent, this);
  watching_ = true;
}

void Preferences::SetReadFailureForTesting(int error) {
  injectedReadError = error;
}

void Preferences::Load() {
  std::string text, why;
  int readError = ::access(path_.c_str(), F_OK) == 0 ? injectedReadError.load() : 0;
  Files::ReadStatus status =
      readError ? Files::ReadStatus::kFailed : Files::Read(path_, text, why, kMaxFileBytes, &readError);
  if (status == Files::ReadStatus::kFailed && readError == ENOENT) status = Files::ReadStatus::kMissing;
  switch (status) {
    case Files::ReadStatus::kMissing:
      return;  // a fresh install
    case Files::ReadStatus::kFailed:
      // The file may be perfectly good (a passing I/O fault, a permission): leave it untouched.
      if (readOnly_ == ReadOnly::kNo) readOnly_ = ReadOnly::kUnreadable;
      Log::Error(
          "Preferences file {} cannot be read ({}); it is left as it is, the game starts with "
          "defaults and changes made in this run will not be saved",
          path_, std::strerror(readError));
      return;
    case Files::ReadStatus::kRefused:
      // Nothing the game wrote: a device, a FIFO or a file far larger than any store.
      if (readOnly_ == ReadOnly::kNo) MoveAside(why);
      return;
    case Files::ReadStatus::kRead:
      break;
  }
  std::string error;
  ParseReport report;
  if (Parse(text, values_, error, &report)) {
    for (const std::string& why : report.dropped) Log::Error("Preferences file {}: {}; left out", path_, why);
    // Another copy's store is only read; the copy that owns the folder repairs it.
    if (!report.salvaged || readOnly_ != ReadOnly::kNo) return;
    if (MoveAside("not valid JSON as a whole", true))
      dirty_ = true;  // the repaired store replaces it
    else
      readOnly_ = ReadOnly::kUnreadable;  // never written over
    return;
  }
  values_.clear();
  if (report.newerVersion) {
    // Its format is not ours to read, and what it holds is the player's newest progress.
    if (readOnly_ == ReadOnly::kNo) readOnly_ = ReadOnly::kNewerVersion;
    Log::Error(
        "Preferences file {} was saved by a newer version of the game (format {}); it is left as it "
        "is, the game starts with defaults and changes made in this run will not be saved",
        path_, report.newerVersion);
    return;
  }
  if (readOnly_ == ReadOnly::kNo) MoveAside(error);
}

// Keeps the damaged file for a post-mortem rather than overwrite it at the next save. False when it
// could not be moved.
bool Preferences::MoveAside(const std::string& reason, bool valuesKept) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::system_clock::now().time_since_epoch())
                      .count();
  const std::string prefix = path_ + ".damaged-";
  const fs::path file(path_);
  const std::string namePrefix = file.filename().string() + ".damaged-";
  std::vector<std::pair<std::pair<long long, int>, fs::path>> copies;
  std::error_code listError;
  for (fs::directory_iterator it(file.has_parent_path() ? file.parent_path() : fs::path("."), listError), end;
       !listError && it != end; it.increment(listError)) {
    const std::string name = it->path().filename().string();
    if (!name.starts_with(namePrefix)) continue;
    if (auto order = AsideOrder(std::string_view(name).substr(namePrefix.size())))
      copies.emplace_back(*order, it->path());
  }
  std::sort(copies.begin(), copies.end());
  // Names never go back in time, even when the clock does (set back by hand or by the network), so
  // the newest copy always sorts last and is never the one pruned.
  long long stamp = ms;
  int first = 0;
  if (!copies.empty() && copies.back().first.first >= ms) {
    stamp = copies.back().first.first;
    first = copies.back().first.second + 1;
  }
  std::string aside;
  int n = first;
  for (;; ++n) {
    aside = prefix + std::to_string(stamp) + "-" + std::to_string(n);
    if (!fs::exists(aside, ec) || n > first + 9999) break;
  }
  fs::rename(path_, aside, ec);
  if (ec) {
    if (valuesKept)
      Log::Error(
          "Preferences file {} is damaged ({}) and cannot be moved aside ({}); the entries that could "
          "be read are used, and it is not written over",
          path_, reason, ec.message());
    else
      Log::Error(
          "Preferences file {} is unusable ({}) and cannot be moved aside ({}); starting with defaults",
          path_, reason, ec.message());
    return false;
  }
  if (valuesKept)
    Log::Error("Preferences file {} is damaged ({}); moved to {}, the {} entries that could be read are kept",
               path_, reason, aside, values_.size());
  else
    Log::Error("Preferences file {} is unusable ({}); moved to {}, starting with defaults", path_, reason,
               aside);

  copies.emplace_back(std::pair(stamp, n), fs::path(aside));  // the newest, so it stays sorted
  if (copies.size() <= static_cast<size_t>(kDamagedCopiesKept)) return true;
  for (size_t i = 0; i + kDamagedCopiesKept < copies.size(); ++i) {
    std::error_code removeError;
    fs::remove(copies[i].second, removeError);
  }
  return true;
}

bool Preferences::RefuseWrite() {
  if (readOnly_ == ReadOnly::kNo) return false;
  if (!refusalLogged_) {
    static constexpr const char* kWhy[] = {
        "", "it could not be read at start", "it was saved by a newer version",
        "another copy of the game is using its folder", "there is no data folder"};
    Log::Error(
        "Preferences not saved: {} is not written over ({}); changes made in this run are lost when it ends",
        path_.empty() ? std::string("the store") : path_, kWhy[static_cast<int>(readOnly_)]);
    refusalLogged_ = true;
  }
  return true;
}

// The getters do not convert: a key stored as a float or string gives the fallback here, just as a
// missing key does.
int Preferences::GetInt(std::string_view key, int fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  const int* v = std::get_if<int>(&it->second);
  return v ? *v : fallback;
}

float Preferences::GetFloat(std::string_view key, float fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  const float* v = std::get_if<float>(&it->second);
  return v ? *v : fallback;
}

std::string Preferences::GetString(std::string_view key, const std::string& fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  const std::string* v = std::get_if<std::string>(&it->second);
  return v ? *v : fallback;
}

bool Preferences::HasKey(std::string_view key) const {
  return values_.find(key) != values_.end();
}

void Preferences::SetInt(const std::string& key, int value) {
  // Replaces the value together with its type, so a key holds one type at a time.
  values_[key] = value;
  dirty_ = true;
}

void Preferences::SetFloat(const std::string& key, float value) {
  // JSON has no NaN or infinity; such a value would be written as null and dropped by the next
  // Parse. The earlier value stays.
  if (!std::isfinite(value)) {
    Log::Error("Preference \"{}\" not stored: {} is not a finite number", key, value);
    return;
  }
  values_[key] = value;
  dirty_ = true;
}

void Preferences::SetString(const std::string& key, const std::string& value) {
  values_[key] = value;
  dirty_ = true;
}

void Preferences::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  // Deleting an absent key leaves dirty_ alone and causes no write.
  if (it == values_.end()) return;
  values_.erase(it);
  dirty_ = true;
}

void Preferences::DeleteAll() {
  values_.clear();
  dirty_ = true;
}

void Preferences::SaveInBackground() {
  if (!dirty_ || RefuseWrite()) return;
  {
    std::string bytes = Serialize(values_);
    if (bytes.size() > kMaxFileBytes) {
      Log::Error("Preferences not saved: {} bytes is more than a store may hold", bytes.size());
      return;
    }
    std::lock_guard lock(writerMutex_);
    pendingBytes_ = std::move(bytes);
  }
  dirty_ = false;
  if (!writer_) writer_ = JobQueue::Make(1);
  writer_->Post([this] { WritePending(); });
}

// Requests made while a write runs fold into one: a job finding nothing pending has been overtaken.
void Preferences::WritePending() {
  std::string bytes;
  {
    std::lock_guard lock(writerMutex_);
    if (!pendingBytes_) return;
    bytes = std::move(*pendingBytes_);
    pendingBytes_.reset();
  }
  std::string error;
  const bool ok = Files::WriteFileAtomic(path_, bytes, &error);
  if (ok) PersistWrites(path_);
  std::lock_guard lock(writerMutex_);
  if (!ok) writerError_ = error;
}

void Preferences::WaitForBackgroundSave() {
  if (writer_) writer_->Wait();
}

// The log and the store belong to the main thread: a failed background write is reported here.
void Preferences::ReportBackgroundFailure() {
  std::string error;
  {
    std::lock_guard lock(writerMutex_);
    // Swapping takes the error out, so one failure is reported once.
    error.swap(writerError_);
  }
  if (error.empty()) return;
  Log::Error("Preferences cannot be written to {}: {}", path_, error);
  dirty_ = true;
}

void Preferences::EndOfFrame() {
  ReportBackgroundFailure();
  // After the first frame, when the window (and with it the display connection) is open.
  if (watching_ && !watchingDisplay_ && !storeOnDisplayLoss) {
    watchingDisplay_ = true;
    if (SetDisplayLostHandler set = DisplayLostSetter()) {
      storeOnDisplayLoss = this;
      previousDisplayLost = set(&OnDisplayLost);
    }
  }
}

bool Preferences::Save() {
  WaitForBackgroundSave();
  ReportBackgroundFailure();
  if (!dirty_) return true;
  if (RefuseWrite()) return false;
  std::string error, bytes = Serialize(values_);
  if (bytes.size() > kMaxFileBytes) {
    // Written, it would be refused at the next start and every value lost with it.
    Log::Error("Preferences not saved: {} bytes is more than a store may hold", bytes.size());
    return false;
  }
  if (!Files::WriteFileAtomic(path_, bytes, &error)) {
    Log::Error("Preferences cannot be written to {}: {}", path_, error);
    return false;
  }
  PersistWrites(path_);
  dirty_ = false;
  return true;
}

// {"version": 1, "values": {"key": {"int": 3} | {"float": 0.5} | {"string": "x"}}}
std::string Preferences::Serialize(const Values& values) {
  json v = json::object();
  for (const auto& [key, value] : values) {
    if (const int* i = std::get_if<int>(&value))
      v[key] = {{"int", *i}};
    else if (const float* f = std::get_if<float>(&value))
      v[key] = {{"float", *f}};
    else
      v[key] = {{"string", std::get<std::string>(value)}};
  }
  json doc = {{"version", kFormatVersion}, {"values", std::move(v)}};
  // Invalid UTF-8 in a stored string must not make the whole file unwritable.
  return doc.dump(1, ' ', false, json::error_handler_t::replace) + "\n";
}

namespace {

// The store's text read by brackets and strings alone, for a file that is not valid JSON as a whole,
// so that one bad entry does not hide the others.
class Scanner {
 public:
  explicit Scanner(std::string_view t) : t_(t) {}
  struct Member {
    std::string_view key;  // with its quotes; empty when there was none
    std::string_view value;
  };
  // The members of the object at `i` ('{'), up to its end or the end of the text.
  std::vector<Member> Members(size_t i) const {
    std::vector<Member> out;
    ++i;
    for (;;) {
      i = Space(i);
      if (i >= t_.size() || t_[i] == '}') return out;
      if (t_[i] == ',') {  // a stray or a trailing comma
        ++i;
        continue;
      }
      Member m;
      if (t_[i] == '"') {
        const size_t k = String(i);
        if (k == npos) return out;
        m.key = t_.substr(i, k - i);
        i = Space(k);
        if (i < t_.size() && t_[i] == ':') i = Space(i + 1);
      }
      size_t end = Value(i);
      // Cut short: an object keeps the members before the cut, anything else is lost.
      if (end == npos && (i >= t_.size() || t_[i] != '{')) return out;
      if (end == npos) end = t_.size();
      m.value = t_.substr(i, end - i);
      while (!m.value.empty() && IsSpace(m.value.back())) m.value.remove_suffix(1);
      if (!m.key.empty() || !m.value.empty()) out.push_back(m);
      if (end == t_.size() || t_[end] == '}') return out;
      i = t_[end] == ']' ? end + 1 : end;  // a stray bracket is stepped over
    }
  }
  static constexpr size_t npos = std::string_view::npos;

 private:
  static bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
  size_t Space(size_t i) const {
    while (i < t_.size() && IsSpace(t_[i])) ++i;
    return i;
  }
  // Past the closing quote of the string at `i`.
  size_t String(size_t i) const {
    for (++i; i < t_.size(); ++i) {
      if (t_[i] == '\\')
        ++i;
      else if (t_[i] == '"')
        return i + 1;
    }
    return npos;
  }
  // The end of the value at `i`: the comma or closing bracket after it, outside strings and brackets.
  size_t Value(size_t i) const {
    int depth = 0;
    while (i < t_.size()) {
      const char c = t_[i];
      if (c == '"') {
        i = String(i);
        if (i == npos) return npos;
        continue;
      }
      if (c == '{' || c == '[')
        ++depth;
      else if ((c == '}' || c == ']') && depth-- == 0)
        return i;
      else if (c == ',' && depth == 0)
        return i;
      ++i;
    }
    return npos;
  }
  std::string_view t_;
};

// At most 80 bytes of `raw` for the log, with any byte that is not part of valid UTF-8 as '?'.
std::string Shown(std::string_view raw) {
  std::string text(raw.substr(0, 80));
  if (raw.size() > 80) text = text.substr(0, 77) + "...";
  std::string out;
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    const size_t n = c < 0x80                        ? 1
                     : (c >> 5) == 0x6 && c >= 0xC2  ? 2
                     : (c >> 4) == 0xE               ? 3
                     : (c >> 3) == 0x1E && c <= 0xF4 ? 4
                                                     : 0;
    bool ok = n > 0 && i + n <= text.size();
    for (size_t k = 1; ok && k < n; ++k) ok = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
    if (ok && n > 2) {  // no overlong forms, surrogates or code points past U+10FFFF
      const auto d = static_cast<unsigned char>(text[i + 1]);
      ok = !((c == 0xE0 && d < 0xA0) || (c == 0xED && d >= 0xA0) || (c == 0xF0 && d < 0x90) ||
             (c == 0xF4 && d >= 0x90));
    }
    if (ok)
      out.append(text, i, n);
    else
      out += '?';
    i += ok ? n : 1;
  }
  return out;
}

}  // namespace

bool Preferences::Parse(std::string_view text, Values& out, std::string& error, ParseReport* report) {
  ParseReport ignored;
  ParseReport& r = report ? *report : ignored;
  r = ParseReport{};
  // The document's members: whole when it parses, else one by one.
  std::vector<std::pair<std::string, json>> entries;
  json doc;
  json version, values;
  if (ParseJsonText(text, doc, error)) {
    if (!doc.is_object()) {
      error = "not a preferences document";
      return false;
    }
    if (doc.contains("version")) version = doc["version"];
    if (doc.contains("values")) values = doc["values"];
    if (values.is_object())
      for (auto& [key, entry] : values.items()) entries.emplace_back(key, std::move(entry));
  } else {
    const std::string whole = error;
    const size_t start = text.find_first_not_of(" \t\r\n");
    if (start == std::string_view::npos || text[start] != '{') return false;
    Scanner scan(text);
    std::string why;
    for (const Scanner::Member& m : scan.Members(start)) {
      if (m.key == "\"version\"") ParseJsonText(m.value, version, why, false);
      if (m.key != "\"values\"" || m.value.empty() || m.value[0] != '{') continue;
      values = json::object();  // as in JSON, the last of two members of one name is the one read
      entries.clear();
      for (const Scanner::Member& e : scan.Members(static_cast<size_t>(m.value.data() - text.data()))) {
        json key, entry;
        if (!ParseJsonText(e.key, key, why, false) || !key.is_string()) {
          r.dropped.push_back("an entry with an unreadable name is dropped: " + Shown(e.key));
          continue;
        }
        if (!ParseJsonText(e.value, entry, why, false)) {
          r.dropped.push_back("entry \"" + key.get<std::string>() + "\" is " + why + ": " + Shown(e.value));
          continue;
        }
        entries.emplace_back(key.get<std::string>(), std::move(entry));
      }
    }
    if (!version.is_number_integer() || !values.is_object()) {
      error = whole;
      return false;
    }
    r.salvaged = true;
  }
  if (!version.is_number_integer() || !values.is_object()) {
    error = "not a preferences document";
    return false;
  }
  if (!version.is_number_unsigned() || version.get<unsigned long long>() != kFormatVersion) {
    error = "unknown format version " + version.dump();
    if (version.is_number_unsigned() && version.get<unsigned long long>() > kFormatVersion)
      r.newerVersion =
          static_cast<long long>(std::min<unsigned long long>(version.get<unsigned long long>(), INT64_MAX));
    r.dropped.clear();
    return false;
  }
  Values read;
  for (const auto& [key, entry] : entries) {
    auto drop = [&r, &name = key, &given = entry](const char* why) {
      r.dropped.push_back("entry \"" + name + "\" " + why + ": " +
                          Shown(given.dump(-1, ' ', false, json::error_handler_t::replace)));
    };
    if (!entry.is_object() || entry.size() != 1) {
      drop("is not a typed value");
      continue;
    }
    const std::string& type = entry.begin().key();
    const json& value = entry.begin().value();
    if (type == "int" && value.is_number_integer()) {
      bool tooBig = value.is_number_unsigned() && value.get<unsigned long long>() > INT32_MAX;
      long long n = tooBig ? 0 : value.get<long long>();
      if (tooBig || n < INT32_MIN || n > INT32_MAX) {
        drop("is out of range");
        continue;
      }
      read[key] = static_cast<int>(n);
    } else if (type == "float" && value.is_number()) {
      double d = value.get<double>();
      if (!std::isfinite(static_cast<float>(d))) {
        drop("is out of range");
        continue;
      }
      read[key] = static_cast<float>(d);
    } else if (type == "string" && value.is_string()) {
      read[key] = value.get<std::string>();
    } else {
      drop("has a bad value");
    }
  }
  out = std::move(read);
  return true;
}

}  // namespace platform

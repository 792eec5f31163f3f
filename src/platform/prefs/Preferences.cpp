#include "platform/prefs/Preferences.h"

#include <SDL.h>
#include <fcntl.h>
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

constexpr int kFormatVersion = 1;

std::atomic<int> injectedReadError{0};

// "<millis>-<n>" of a moved-aside copy, or the older "<seconds>"; nullopt for names not ours.
std::optional<std::pair<long long, int>> AsideOrder(std::string_view suffix) {
  auto digits = [](std::string_view t) {
    return !t.empty() && t.size() < 19 && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  size_t dash = suffix.find('-');
  if (dash == std::string_view::npos)
    return digits(suffix) ? std::optional(std::pair(std::stoll(std::string(suffix)) * 1000, -1)) : std::nullopt;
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

}  // namespace

Preferences::Preferences(Engine& engine)
    : path_(engine.Get<Files>().DataPath(kFileName)) {
  Load();
  WatchBackground();
}

Preferences::Preferences(std::string filePath) : path_(std::move(filePath)) { Load(); }

Preferences::~Preferences() {
  if (watching_) SDL_DelEventWatch(&OnAppEvent, this);
  writer_.reset();  // a pending write is finished first
  ReportBackgroundFailure();
  Save();
}

void Preferences::WatchBackground() {
  SDL_AddEventWatch(&OnAppEvent, this);
  watching_ = true;
}

void Preferences::SetReadFailureForTesting(int error) { injectedReadError = error; }

void Preferences::Load() {
  std::string text, why;
  int readError = ::access(path_.c_str(), F_OK) == 0 ? injectedReadError.load() : 0;
  Files::ReadStatus status = readError ? Files::ReadStatus::kFailed
                                       : Files::Read(path_, text, why, kMaxFileBytes, &readError);
  if (status == Files::ReadStatus::kFailed && readError == ENOENT) status = Files::ReadStatus::kMissing;
  switch (status) {
    case Files::ReadStatus::kMissing:
      return;  // a fresh install
    case Files::ReadStatus::kFailed:
      // The file may be perfectly good (a passing I/O fault, a permission): leave it untouched.
      readFailed_ = true;
      Log::Error("Preferences file {} cannot be read ({}); it is left as it is, the game starts with "
                 "defaults and changes made in this run will not be saved",
                 path_, std::strerror(readError));
      return;
    case Files::ReadStatus::kRefused:
      // Nothing the game wrote: a device, a FIFO or a file far larger than any store.
      MoveAside(why);
      return;
    case Files::ReadStatus::kRead:
      break;
  }
  std::string error;
  std::vector<std::string> dropped;
  if (Parse(text, values_, error, &dropped)) {
    for (const std::string& why : dropped) Log::Error("Preferences file {}: {}; left out", path_, why);
    return;
  }
  values_.clear();
  MoveAside(error);
}

// Keeps the damaged file for a post-mortem rather than overwrite it at the next save.
void Preferences::MoveAside(const std::string& reason) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::system_clock::now().time_since_epoch()).count();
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
    Log::Error("Preferences file {} is unusable ({}) and cannot be moved aside ({}); starting with defaults",
               path_, reason, ec.message());
    return;
  }
  Log::Error("Preferences file {} is unusable ({}); moved to {}, starting with defaults", path_, reason, aside);

  copies.emplace_back(std::pair(stamp, n), fs::path(aside));  // the newest, so it stays sorted
  if (copies.size() <= static_cast<size_t>(kDamagedCopiesKept)) return;
  for (size_t i = 0; i + kDamagedCopiesKept < copies.size(); ++i) {
    std::error_code removeError;
    fs::remove(copies[i].second, removeError);
  }
}

bool Preferences::RefuseWrite() {
  if (!readFailed_) return false;
  if (!refusalLogged_) {
    Log::Error("Preferences not saved: {} could not be read at start and is not written over; "
               "changes made in this run are lost when it ends",
               path_);
    refusalLogged_ = true;
  }
  return true;
}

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

bool Preferences::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void Preferences::SetInt(const std::string& key, int value) {
  values_[key] = value;
  dirty_ = true;
}

void Preferences::SetFloat(const std::string& key, float value) {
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
    error.swap(writerError_);
  }
  if (error.empty()) return;
  Log::Error("Preferences cannot be written to {}: {}", path_, error);
  dirty_ = true;
}

void Preferences::EndOfFrame() { ReportBackgroundFailure(); }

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
    if (const int* i = std::get_if<int>(&value)) v[key] = {{"int", *i}};
    else if (const float* f = std::get_if<float>(&value)) v[key] = {{"float", *f}};
    else v[key] = {{"string", std::get<std::string>(value)}};
  }
  json doc = {{"version", kFormatVersion}, {"values", std::move(v)}};
  // Invalid UTF-8 in a stored string must not make the whole file unwritable.
  return doc.dump(1, ' ', false, json::error_handler_t::replace) + "\n";
}

bool Preferences::Parse(std::string_view text, Values& out, std::string& error,
                        std::vector<std::string>* dropped) {
  json doc;
  if (!ParseJsonText(text, doc, error)) return false;
  if (!doc.is_object() || !doc.contains("version") || !doc["version"].is_number_integer() ||
      !doc.contains("values") || !doc["values"].is_object()) {
    error = "not a preferences document";
    return false;
  }
  if (doc["version"].get<long long>() != kFormatVersion) {
    error = "unknown format version " + doc["version"].dump();
    return false;
  }
  Values read;
  for (const auto& [key, entry] : doc["values"].items()) {
    auto drop = [dropped, &name = key, &given = entry](const char* why) {
      if (!dropped) return;
      std::string raw = given.dump(-1, ' ', false, json::error_handler_t::replace);
      if (raw.size() > 80) raw = raw.substr(0, 77) + "...";
      dropped->push_back("entry \"" + name + "\" " + why + ": " + raw);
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

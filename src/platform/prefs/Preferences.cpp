#include "platform/prefs/Preferences.h"

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <filesystem>

#include "platform/core/Log.h"
#include "platform/files/Files.h"

namespace platform {
namespace {

constexpr int kFormatVersion = 1;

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
  if (writer_.joinable()) {
    {
      std::lock_guard lock(writerMutex_);
      stopWriter_ = true;
    }
    writerWake_.notify_all();
    writer_.join();  // a pending write is finished first
  }
  ReportBackgroundFailure();
  Save();
}

void Preferences::WatchBackground() {
  SDL_AddEventWatch(&OnAppEvent, this);
  watching_ = true;
}

void Preferences::Load() {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::exists(path_, ec)) return;  // a fresh install
  std::string error;
  auto text = Files::ReadFile(path_, &error);
  if (text && Parse(*text, values_, error)) return;
  values_.clear();
  // Keep the damaged file for a post-mortem rather than overwrite it at the next save.
  auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                   std::chrono::system_clock::now().time_since_epoch()).count();
  std::string aside = path_ + ".damaged-" + std::to_string(stamp);
  fs::rename(path_, aside, ec);
  if (ec)
    Log::Error("Preferences file {} is unusable ({}) and cannot be moved aside ({}); starting with defaults",
               path_, error, ec.message());
  else
    Log::Error("Preferences file {} is unusable ({}); moved to {}, starting with defaults", path_, error, aside);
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
  if (!dirty_) return;
  {
    std::lock_guard lock(writerMutex_);
    pendingBytes_ = Serialize(values_);
    if (!writer_.joinable()) writer_ = std::thread([this] { WriterLoop(); });
  }
  dirty_ = false;
  writerWake_.notify_all();
}

void Preferences::WriterLoop() {
  std::unique_lock lock(writerMutex_);
  for (;;) {
    writerWake_.wait(lock, [this] { return pendingBytes_ || stopWriter_; });
    if (!pendingBytes_) return;  // stopping with nothing left to write
    std::string bytes = std::move(*pendingBytes_);
    pendingBytes_.reset();
    writing_ = true;
    lock.unlock();
    std::string error;
    const bool ok = Files::WriteFileAtomic(path_, bytes, &error);
    lock.lock();
    writing_ = false;
    if (!ok) writerError_ = error;
    writerIdle_.notify_all();
  }
}

void Preferences::WaitForBackgroundSave() {
  std::unique_lock lock(writerMutex_);
  writerIdle_.wait(lock, [this] { return !pendingBytes_ && !writing_; });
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
  std::string error;
  if (!Files::WriteFileAtomic(path_, Serialize(values_), &error)) {
    Log::Error("Preferences cannot be written to {}: {}", path_, error);
    return false;
  }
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

bool Preferences::Parse(std::string_view text, Values& out, std::string& error) {
  json doc = json::parse(text.begin(), text.end(), nullptr, false);
  if (doc.is_discarded()) {
    error = "not valid JSON";
    return false;
  }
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
    if (!entry.is_object() || entry.size() != 1) {
      error = "entry \"" + key + "\" is not a typed value";
      return false;
    }
    const std::string& type = entry.begin().key();
    const json& value = entry.begin().value();
    if (type == "int" && value.is_number_integer()) {
      bool tooBig = value.is_number_unsigned() && value.get<unsigned long long>() > INT32_MAX;
      long long n = tooBig ? 0 : value.get<long long>();
      if (tooBig || n < INT32_MIN || n > INT32_MAX) {
        error = "entry \"" + key + "\" is out of range";
        return false;
      }
      read[key] = static_cast<int>(n);
    } else if (type == "float" && value.is_number()) {
      double d = value.get<double>();
      if (!std::isfinite(static_cast<float>(d))) {
        error = "entry \"" + key + "\" is out of range";
        return false;
      }
      read[key] = static_cast<float>(d);
    } else if (type == "string" && value.is_string()) {
      read[key] = value.get<std::string>();
    } else {
      error = "entry \"" + key + "\" has a bad value";
      return false;
    }
  }
  out = std::move(read);
  return true;
}

}  // namespace platform

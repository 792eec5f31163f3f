/*
 * Sends every log line through Write to an in-memory record and, when they are on, to a console
 * logger and a file logger. All of it works on one shared state, made on first use. SetFile and
 * CloseFile bracket the file's life, and the first failure between them is held until CloseFile
 * reports and clears it.
 */
#include "platform/core/Log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <filesystem>

namespace platform {
namespace {

// The record is bounded so that a long run that logs every frame cannot eat memory.
constexpr size_t kMaxLines = 20000;

struct LogState {
  std::vector<LogLine> lines;
  std::shared_ptr<spdlog::logger> console;
  std::shared_ptr<spdlog::logger> file;
  std::string filePath, fileError;
  bool consoleOn = true;
  // Borrowed, not owned: the counter must outlive its use here or be replaced with null first, as
  // the engine does when it is destroyed.
  const long* frame = nullptr;

  LogState() {
    console = spdlog::stderr_color_mt("twofold");
    console->set_pattern("[%^%l%$] %v");
  }
};

LogState& State() {
  static LogState state;
  return state;
}

spdlog::level::level_enum ToSpd(LogLevel l) {
  switch (l) {
    case LogLevel::Message:
      return spdlog::level::info;
    case LogLevel::Warning:
      return spdlog::level::warn;
    case LogLevel::Error:
      return spdlog::level::err;
  }
  return spdlog::level::info;
}

}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
  LogState& s = State();
  // Drops the older half in one go, so the cost of shifting lines is rare: at 20000 lines the
  // first 10000 go, and the new line makes 10001.
  if (s.lines.size() >= kMaxLines) s.lines.erase(s.lines.begin(), s.lines.begin() + kMaxLines / 2);
  s.lines.push_back({level, std::string(text), s.frame ? *s.frame : -1});
  // The text is passed as an argument, not as the format, so braces in it are printed as they are.
  if (s.consoleOn) s.console->log(ToSpd(level), "{}", text);
  if (s.file) s.file->log(ToSpd(level), "{}", text);
}

const std::vector<LogLine>& Log::Lines() {
  return State().lines;
}
void Log::ClearLines() {
  State().lines.clear();
}

bool Log::Contains(std::string_view fragment, LogLevel level) {
  for (const LogLine& l : State().lines)
    if (l.level == level && l.text.find(fragment) != std::string::npos) return true;
  return false;
}

bool Log::Contains(std::string_view fragment) {
  return Count(fragment) > 0;
}

size_t Log::Count(std::string_view fragment) {
  size_t n = 0;
  for (const LogLine& l : State().lines)
    if (l.text.find(fragment) != std::string::npos) ++n;
  return n;
}

bool Log::SetFile(const std::string& path) {
  LogState& s = State();
  s.file.reset();
  // spdlog keeps loggers by name and throws when a name is registered twice, so the old one must
  // go before the file is opened again.
  spdlog::drop("twofold-file");
  s.filePath = path;
  s.fileError.clear();
  // The sink would create missing folders; a log goes only where the user pointed.
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  // An empty folder means a bare file name, which lands in the working directory.
  if (!folder.empty() && !std::filesystem::is_directory(folder, ec)) {
    s.fileError = "the folder " + folder.string() + " does not exist";
    Write(LogLevel::Error, fmt::format("Log file {} cannot be opened: {}", path, s.fileError));
    return false;
  }
  try {
    s.file = spdlog::basic_logger_mt("twofold-file", path, true);
    s.file->set_pattern("%Y-%m-%d %H:%M:%S.%e [%l] %v");
    // Warnings and errors reach the file at once; plain messages may wait in the buffer until a
    // later flush.
    s.file->flush_on(spdlog::level::warn);
    // A full disk shows as a failed write or flush; the first is kept for CloseFile().
    s.file->set_error_handler([](const std::string& message) {
      if (State().fileError.empty()) State().fileError = message;
    });
  } catch (const spdlog::spdlog_ex& e) {
    s.file.reset();
    s.fileError = e.what();
    Write(LogLevel::Error, fmt::format("Log file {} cannot be opened: {}", path, e.what()));
    return false;
  }
  return true;
}

bool Log::CloseFile(std::string* error) {
  LogState& s = State();
  if (s.file) {
    // Flushed before fileError is read below, so that a failure in this last write still counts.
    s.file->flush();
    s.file.reset();
    spdlog::drop("twofold-file");
  }
  // After a failed SetFile there is no file to close, yet the reason is still reported here once;
  // a second call returns true.
  if (error) *error = s.fileError;
  const bool ok = s.fileError.empty();
  s.fileError.clear();
  return ok;
}

void Log::SetConsole(bool on) {
  State().consoleOn = on;
}
void Log::SetFrameSource(const long* frameCounter) {
  State().frame = frameCounter;
}

const char* Log::LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Message:
      return "message";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "message";
}

}  // namespace platform

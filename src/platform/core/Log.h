#pragma once

#include <fmt/format.h>

#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class LogLevel { Message, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
  long frame;  // engine frame count when written, -1 outside a running engine
};

// The game's log: console, an optional log file, and an in-memory record that tests and the dump read.
class Log {
 public:
  static void Write(LogLevel level, std::string_view text);

  template <class... A>
  static void Message(fmt::format_string<A...> f, A&&... args) {
    Write(LogLevel::Message, fmt::format(f, std::forward<A>(args)...));
  }
  template <class... A>
  static void Warning(fmt::format_string<A...> f, A&&... args) {
    Write(LogLevel::Warning, fmt::format(f, std::forward<A>(args)...));
  }
  template <class... A>
  static void Error(fmt::format_string<A...> f, A&&... args) {
    Write(LogLevel::Error, fmt::format(f, std::forward<A>(args)...));
  }

  static const std::vector<LogLine>& Lines();
  static void ClearLines();
  // True if a recorded line at `level` contains `fragment`.
  static bool Contains(std::string_view fragment, LogLevel level);
  static bool Contains(std::string_view fragment);
  static size_t Count(std::string_view fragment);

  // Also writes to `path`; false (and an error line) when it cannot be opened, or its folder is missing.
  static bool SetFile(const std::string& path);
  // Flushes and closes the log file; false with the first write failure (a full disk, say).
  static bool CloseFile(std::string* error = nullptr);
  static void SetConsole(bool on);
  static void SetFrameSource(const long* frameCounter);
  static const char* LevelName(LogLevel level);
};

}  // namespace platform

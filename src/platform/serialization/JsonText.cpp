/*
 * Turns text or a file into a JSON document, with failures reported as a message instead of an
 * exception. A cheap scan bounds the nesting before the parser sees the text, and ReadJsonFile
 * goes through the same ParseJsonText. On failure out is left untouched.
 */
#include "platform/serialization/JsonText.h"

#include <fmt/format.h>

#include "platform/files/Files.h"

namespace platform {
namespace {

// Depth of brackets outside strings; linear, so it costs far less than the parse it guards.
bool NestsTooDeep(std::string_view text) {
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      // Skips the escaped character, so that \" does not end the string.
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxJsonDepth) return true;
    } else if (c == ']' || c == '}') {
      // Stray closers can take this below zero; the parser stops at the first of them anyway.
      --depth;
    }
  }
  return false;
}

}  // namespace

bool ParseJsonText(std::string_view text, json& out, std::string& error, bool locate) {
  if (NestsTooDeep(text)) {
    error = fmt::format("nested deeper than {} levels", kMaxJsonDepth);
    return false;
  }
  // With exceptions off, a fault comes back as a discarded value.
  json doc = json::parse(text.begin(), text.end(), nullptr, false);
  if (doc.is_discarded() && !locate) {
    error = "not valid JSON";
    return false;
  }
  if (doc.is_discarded()) {
    // Parsed again for the position of the fault; only bad files pay for it.
    try {
      [[maybe_unused]] json again = json::parse(text.begin(), text.end());
      error = "not valid JSON";
    } catch (const json::exception& e) {
      std::string what = e.what();
      const size_t at = what.find("at line");
      error = at == std::string::npos ? "not valid JSON"
                                      : "not valid JSON (" + what.substr(at, what.find(':', at) - at) + ")";
    }
    return false;
  }
  out = std::move(doc);
  return true;
}

bool ReadJsonFile(const std::string& path, json& out, std::string& error) {
  std::string text, why;
  switch (Files::Read(path, text, why)) {
    case Files::ReadStatus::kRead:
      break;
    case Files::ReadStatus::kMissing:
      error = "not found";
      return false;
    case Files::ReadStatus::kFailed:
      error = "cannot be read (" + why + ")";
      return false;
    case Files::ReadStatus::kRefused:
      error = "refused: " + why;
      return false;
  }
  return ParseJsonText(text, out, error);
}

}  // namespace platform

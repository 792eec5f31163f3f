#pragma once

#include <array>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/core/Engine.h"

namespace game {

// Texts by language code and key, as read from the localisation file.
using LocalisationTable = std::unordered_map<std::string, std::unordered_map<std::string, std::string>>;

// Texts by key in the current language. The working copy of "data.json" in the data folder is
// refreshed from the packaged copy, and lookups answer from it; the parsed file is kept until either
// copy changes, so a lookup costs two map searches.
class Language {
 public:
  static constexpr const char* kFile = "data.json";

  // The 14 languages: code and the text key that names it in the language selector. The selector's
  // entries follow this order, so its stored position "Language" is an index here.
  struct Entry {
    const char* code;
    const char* selectorKey;
  };
  static constexpr std::array<Entry, 14> kTable = {{{"tr", "turkish"},
                                                    {"de", "german"},
                                                    {"es", "spanish"},
                                                    {"fr", "french"},
                                                    {"pt", "portuguese"},
                                                    {"ru", "russian"},
                                                    {"zh-CN", "chinese"},
                                                    {"zh-TW", "chinese-tw"},
                                                    {"ja", "japanese"},
                                                    {"ko", "korean"},
                                                    {"id", "indonesian"},
                                                    {"pl", "polish"},
                                                    {"it", "italian"},
                                                    {"en", "english"}}};
  // Position of a language code in kTable; -1 when it is none of the 14.
  static int TablePosition(std::string_view code);

  // The text of `key` in the current language; none when the language or the key is missing (logged
  // once for each key and language), or when the file cannot be read (logged once per failure).
  static std::optional<std::string> LoadJson(const std::string& key);
  // As LoadJson; `fileFailed` tells a file that cannot be read or parsed from a missing text.
  static std::optional<std::string> Lookup(const std::string& key, bool& fileFailed);
  static std::string GetLanguage();
  static void SetLanguage(const std::string& lang);

  // The language code for a device locale tag ("de-DE", "zh_TW", "zh-Hant-HK"); "en" for any other.
  static std::string CodeForDeviceLanguage(std::string_view tag);

  // Reads the file's text: root object, language code, key, string. A leading byte-order mark is
  // skipped; members of another shape are ignored. False with `error` when the text is not a JSON
  // object.
  static bool Parse(std::string_view text, LocalisationTable& out, std::string& error);

 private:
  static void RequestToAndroid(const std::string& file);
};

// Per-engine state of the lookups: the parsed working copy and which fetch it came from.
class LocalisationCache : public platform::EngineService {
 public:
  explicit LocalisationCache(platform::Engine& engine) : engine(engine) {}
  const char* Name() const override { return "localisation"; }

  platform::Engine& engine;
  LocalisationTable table;
  bool loaded = false;          // `table` holds the working copy
  uint64_t fetchedVersion = 0;  // the packaged bytes the working copy was written from
  std::string lastError;        // the failure last logged, so a lasting one is logged once
  std::set<std::pair<std::string, std::string>> reportedMissing;  // language and key of texts missing
};

}  // namespace game

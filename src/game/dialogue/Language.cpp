/*
 * Looks up text keys in the current language, in a parsed table that the engine's
 * LocalisationCache holds. Each lookup first goes through RequestToAndroid, which fetches the
 * packaged file and reloads the table when its version has changed, or falls back on the working
 * copy when the fetch fails. A missing text or an unusable file gives nullopt. The language itself
 * is a code in the preferences; CodeForDeviceLanguage derives one from a device's locale tag.
 */
#include "game/dialogue/Language.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "platform/core/Log.h"
#include "platform/files/Files.h"
#include "platform/prefs/Preferences.h"
#include "platform/render/Text.h"
#include "platform/serialization/JsonText.h"

namespace game {

using platform::Log;

namespace {

LocalisationCache* Cache() {
  platform::Engine* engine = platform::Engine::Current();
  if (!engine) {
    Log::Error("Texts looked up with no engine running");
    return nullptr;
  }
  return &engine->Get<LocalisationCache>();
}

// Lookups repeat often, so the same error in a row is logged once. A successful load clears
// lastError, and a failure that returns after it is logged again.
void Fail(LocalisationCache& c, const std::string& error) {
  if (c.lastError == error) return;
  c.lastError = error;
  Log::Error("{}", error);
}

}  // namespace

bool Language::Parse(std::string_view text, LocalisationTable& out, std::string& error) {
  // A UTF-8 byte order mark is not JSON text, so it is cut off before parsing.
  if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF &&
      static_cast<unsigned char>(text[1]) == 0xBB && static_cast<unsigned char>(text[2]) == 0xBF)
    text.remove_prefix(3);
  platform::json doc;
  if (!platform::ParseJsonText(text, doc, error)) return false;
  if (!doc.is_object()) {
    error = "the root is not an object";
    return false;
  }
  // Filled aside and moved out at the end: `out` stays untouched when parsing fails.
  LocalisationTable table;
  for (auto lang = doc.begin(); lang != doc.end(); ++lang) {
    if (!lang.value().is_object()) continue;
    // Creates the language even if it has no usable text. With {"tr": {"a": "x", "b": 5}, "de":
    // {}} the table holds "a" under "tr" and an empty "de", so a lookup in "de" is reported as a
    // missing key, not as a missing language.
    auto& texts = table[lang.key()];
    for (auto entry = lang.value().begin(); entry != lang.value().end(); ++entry)
      if (entry.value().is_string()) texts[entry.key()] = entry.value().get<std::string>();
  }
  out = std::move(table);
  return true;
}

// Refreshes the working copy from the packaged one and keeps its parsed form. Nothing is read or
// parsed again while the packaged bytes are those the working copy was made from.
void Language::RequestToAndroid(const std::string& file) {
  LocalisationCache* c = Cache();
  if (!c) return;
  auto& files = c->engine.Get<platform::Files>();
  const std::string working = files.DataPath(file);
  platform::Files::Fetched fetched = files.Fetch(file);
  if (fetched) {
    if (c->loaded && c->fetchedVersion == fetched.version) return;
    std::string error;
    // A failed write costs only the offline copy: the table is still built from the fetched bytes.
    if (!platform::Files::WriteFileAtomic(working, *fetched.bytes, &error))
      Log::Warning("Working copy {} cannot be written: {}", working, error);
    LocalisationTable table;
    if (!Parse(*fetched.bytes, table, error)) {
      // The working copy is now this broken file too; keep answering from nothing until it changes.
      c->table.clear();
      c->loaded = false;
      c->fetchedVersion = fetched.version;
      Fail(*c, "Localisation file " + files.packagedDir() + "/" + file + " cannot be parsed: " + error);
      return;
    }
    c->table = std::move(table);
    // The new file may lack other texts, so each gap may be reported afresh.
    c->reportedMissing.clear();
    c->loaded = true;
    c->fetchedVersion = fetched.version;
    c->lastError.clear();
    return;
  }
  // The package cannot be reached: answer from the working copy an earlier run or lookup left.
  if (c->loaded) return;
  std::string error;
  auto text = platform::Files::ReadFile(working, &error);
  if (!text) {
    Fail(*c, "Localisation file " + working + " cannot be read (" + error +
                 ") and the packaged copy cannot be fetched (" + fetched.error + ")");
    return;
  }
  LocalisationTable table;
  if (!Parse(*text, table, error)) {
    Fail(*c, "Localisation file " + working + " cannot be parsed: " + error);
    return;
  }
  c->table = std::move(table);
  c->loaded = true;
  // This table came from no fetch; once the package can be reached again, a version other than 0
  // replaces it.
  c->fetchedVersion = 0;
  c->lastError.clear();
}

// Both failures return nullopt; `fileFailed` tells a table that could not be loaded from a key
// that is not in it.
std::optional<std::string> Language::Lookup(const std::string& key, bool& fileFailed) {
  fileFailed = false;
  RequestToAndroid(kFile);
  LocalisationCache* c = Cache();
  if (!c || !c->loaded) {
    fileFailed = true;
    return std::nullopt;
  }
  // Read at every lookup, so a change of language shows from the next text on.
  const std::string code = GetLanguage();
  auto lang = c->table.find(code);
  const bool found = lang != c->table.end() && lang->second.count(key) != 0;
  if (!found) {
    // No other language stands in, so the label is blank: said once for each key and language.
    if (c->reportedMissing.emplace(code, key).second)
      Log::Error(
          "No text \"{}\" in language \"{}\" of {}{}", key, code, kFile,
          lang == c->table.end() ? " (the language has no texts at all)" : " (missing, or not a string)");
    return std::nullopt;
  }
  return lang->second.find(key)->second;
}

std::optional<std::string> Language::LoadJson(const std::string& key) {
  bool fileFailed = false;
  return Lookup(key, fileFailed);
}

std::string Language::GetLanguage() {
  platform::Engine* engine = platform::Engine::Current();
  if (!engine) return "";
  return engine->Get<platform::Preferences>().GetString("lang");
}

void Language::SetLanguage(const std::string& lang) {
  if (platform::Engine* engine = platform::Engine::Current())
    engine->Get<platform::Preferences>().SetString("lang", lang);
  // Runs even with no engine, when the preference cannot be stored.
  platform::Text::SetLanguage(lang);  // the font follows the language
}

// The match is exact, letter case included; -1 means the code is not in the table.
int Language::TablePosition(std::string_view code) {
  for (size_t i = 0; i < kTable.size(); ++i)
    if (code == kTable[i].code) return static_cast<int>(i);
  return -1;
}

std::string Language::CodeForDeviceLanguage(std::string_view tag) {
  // Starts with one empty part, so parts[0] exists even for an empty tag, which ends up as "en".
  std::vector<std::string> parts(1);
  for (char ch : tag) {
    if (ch == '-' || ch == '_')
      parts.emplace_back();
    else if (ch == '.' || ch == '@')
      break;  // POSIX "de_DE.UTF-8@euro"
    else
      parts.back() += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  }
  const std::string& lang = parts[0];
  // "in" is the old code for Indonesian, which some devices still report. Regions play no part
  // here: "pt-BR" gives "pt".
  static const std::pair<const char*, const char*> direct[] = {
      {"tr", "tr"}, {"de", "de"}, {"es", "es"}, {"fr", "fr"}, {"pt", "pt"}, {"ru", "ru"},
      {"ja", "ja"}, {"ko", "ko"}, {"id", "id"}, {"in", "id"}, {"pl", "pl"}, {"it", "it"}};
  for (const auto& [device, code] : direct)
    if (lang == device) return code;
  if (lang == "zh") {
    // The script decides; a region that writes only one script implies it.
    for (size_t i = 1; i < parts.size(); ++i) {
      // The first part that decides wins, and the script stands before the region: "zh-Hant-CN"
      // gives "zh-TW", while "zh_CN.UTF-8" gives "zh-CN" by its region.
      const std::string& p = parts[i];
      if (p == "hans" || p == "cn" || p == "sg") return "zh-CN";
      if (p == "hant" || p == "tw" || p == "hk" || p == "mo") return "zh-TW";
    }
  }
  return "en";
}

}  // namespace game

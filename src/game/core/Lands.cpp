/*
 * Reads the table of lands from JSON, checks it as a whole and answers lookups by number, by scene
 * and by verdict slot. The constructor reads and parses the file and hands it to Load, which has
 * ReadLand check each entry and then checks the entries against each other. The first error stops
 * the load, and the table is replaced only when everything fits. After a failed first load it
 * stays empty and each lookup comes back with nothing.
 */
#include "game/core/Lands.h"

#include <algorithm>
#include <optional>
#include <set>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/files/Files.h"

namespace game {

using platform::json;

namespace {

// Both sides need at least one line. Lines read before a bad one stay in `out`, which does no harm
// because Load drops the whole table on an error.
bool ReadLines(const json& closing, const char* side, std::vector<LandLine>& out, std::string& error) {
  const json* lines = closing.is_object() && closing.contains(side) ? &closing[side] : nullptr;
  if (!lines || !lines->is_array() || lines->empty()) {
    error = fmt::format("\"closing\" needs a non-empty list \"{}\"", side);
    return false;
  }
  for (const json& l : *lines) {
    const std::string portrait = l.is_object() ? l.value("portrait", "") : "";
    if (!l.is_object() || !l.contains("key") || !l["key"].is_string() ||
        (portrait != "good" && portrait != "bad")) {
      error = fmt::format("each \"{}\" line needs a \"key\" and a \"portrait\" of \"good\" or \"bad\"", side);
      return false;
    }
    // The portrait belongs to the line and not to the side: a line in the "evil" list may still
    // show the good head.
    out.push_back({l["key"].get<std::string>(), portrait == "good"});
  }
  return true;
}

// An absent optional field succeeds and leaves `out` as it was, but a field that is present has to
// hold a non-empty string even when it is optional.
bool ReadString(const json& o, const char* field, std::string& out, bool required, std::string& error) {
  if (!o.contains(field)) {
    if (required) error = fmt::format("\"{}\" is missing", field);
    return !required;
  }
  if (!o[field].is_string() || o[field].get<std::string>().empty()) {
    error = fmt::format("\"{}\" must be a scene name", field);
    return false;
  }
  out = o[field].get<std::string>();
  return true;
}

// An absent field succeeds and keeps the default of 0. The callers pass a minimum of 1, so a 0
// afterwards can only mean "not given", which is how ReadLand spots a missing number.
bool ReadInt(const json& o, const char* field, int& out, int min, std::string& error) {
  if (!o.contains(field)) return true;
  // The range is checked as long long before the value is narrowed to int, so 5000000000 is
  // refused, not cut down to some other number.
  if (!o[field].is_number_integer() || o[field].get<long long>() < min || o[field].get<long long>() > 99) {
    error = fmt::format("\"{}\" must be a whole number from {} to 99", field, min);
    return false;
  }
  out = o[field].get<int>();
  return true;
}

bool ReadLand(const json& o, Land& land, std::string& error) {
  if (!o.is_object()) {
    error = "a land must be an object";
    return false;
  }
  // "land" is read first so that Load can name the land by its number when a later field is wrong.
  if (!ReadInt(o, "land", land.number, 1, error) || !ReadInt(o, "verdictSlot", land.verdictSlot, 1, error) ||
      !ReadInt(o, "next", land.next, 1, error) || !ReadString(o, "day", land.day, true, error) ||
      !ReadString(o, "night", land.night, false, error))
    return false;
  if (land.number == 0) {
    error = "\"land\" (its number) is missing";
    return false;
  }
  // An absent "closing" becomes a null value, which ReadLines reports as a missing list.
  const json closing = o.value("closing", json());
  if (!ReadLines(closing, "good", land.good, error) || !ReadLines(closing, "evil", land.evil, error))
    return false;
  if (o.contains("endings")) {
    const json& e = o["endings"];
    // A failing ReadString has already written its message; `error` is still empty only if
    // "endings" is no object, and then the general message is used.
    if (!e.is_object() || !ReadString(e, "good", land.goodEnding, true, error) ||
        !ReadString(e, "evil", land.evilEnding, true, error))
      return error.empty() ? (error = "\"endings\" must be an object", false) : false;
    if (e.contains("withPets")) {
      const json& p = e["withPets"];
      if (!p.is_object() || !ReadString(p, "scene", land.petsEnding, true, error) ||
          !ReadInt(p, "pets", land.petsForEnding, 1, error))
        return error.empty() ? (error = "\"withPets\" must be an object", false) : false;
      if (land.petsForEnding == 0) {
        error = "\"withPets\" needs \"pets\"";
        return false;
      }
    }
  }
  // Equal sides mean both or neither were given. With next = 3 and no endings this compares true
  // with false and passes.
  if ((land.next != 0) == !land.goodEnding.empty()) {
    error = "a land needs either \"next\" (the land that follows) or \"endings\", not both";
    return false;
  }
  return true;
}

}  // namespace

Lands::Lands(platform::Engine& engine) {
  const std::string path = engine.ContentPath(kFile);
  std::string error;
  const std::optional<std::string> text = platform::Files::ReadFile(path, &error);
  // With exceptions switched off, broken JSON gives a discarded value, which is tested below.
  const json document = text ? json::parse(*text, nullptr, false) : json();
  if (text && document.is_discarded()) error = "not valid JSON";
  if (!text || document.is_discarded() || !Load(document, error))
    platform::Log::Error("{}: {}; no land can end", path, error);
}

bool Lands::Load(const json& document, std::string& error) {
  const json* list = document.is_object() && document.contains("lands") ? &document["lands"] : nullptr;
  if (!list || !list->is_array()) {
    error = "expected {\"lands\": [...]}";
    return false;
  }
  std::vector<Land> lands;
  std::set<int> numbers, slots;
  for (size_t i = 0; i < list->size(); ++i) {
    Land land;
    if (!ReadLand((*list)[i], land, error)) {
      // An entry whose number could not be read is named by its place counted from one, so the
      // third becomes "#3".
      error = fmt::format("land {}: {}",
                          land.number ? std::to_string(land.number) : "#" + std::to_string(i + 1), error);
      return false;
    }
    if (!numbers.insert(land.number).second) {
      error = fmt::format("land {} is listed twice", land.number);
      return false;
    }
    // Slot 0 means nothing is stored, so several lands may share it.
    if (land.verdictSlot && !slots.insert(land.verdictSlot).second) {
      error = fmt::format("land {}: verdict slot {} is another land's", land.number, land.verdictSlot);
      return false;
    }
    lands.push_back(std::move(land));
  }
  // Checked after the loop because a land may point to one listed further down.
  for (const Land& l : lands)
    if (l.next && !numbers.count(l.next)) {
      error = fmt::format("land {}: the next land, {}, is not listed", l.number, l.next);
      return false;
    }
  // This replaces the old entries, so pointers that Find or ForScene returned earlier must not be
  // used after a successful Load.
  lands_ = std::move(lands);
  return true;
}

const Land* Lands::Find(int number) const {
  for (const Land& l : lands_)
    if (l.number == number) return &l;
  return nullptr;
}

const Land* Lands::ForScene(const std::string& scene) const {
  for (const Land& l : lands_)
    if (l.day == scene || l.night == scene) return &l;
  return nullptr;
}

// Load refuses shared slots, so the result has no duplicates: lands with slots 3, 0 and 1 give 1,
// 3.
std::vector<int> Lands::VerdictSlots() const {
  std::vector<int> slots;
  for (const Land& l : lands_)
    if (l.verdictSlot) slots.push_back(l.verdictSlot);
  std::sort(slots.begin(), slots.end());
  return slots;
}

}  // namespace game

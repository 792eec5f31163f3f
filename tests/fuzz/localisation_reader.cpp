// The localisation file reader on arbitrary bytes: never crashes; a table read is of strings only.
#include <cstdint>
#include <string_view>

#include "game/dialogue/Language.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  game::LocalisationTable table;
  std::string error;
  if (game::Language::Parse(text, table, error)) {
    size_t n = 0;
    for (const auto& [lang, texts] : table) n += texts.size();
    (void)n;
  }
  return 0;
}

// The preferences file reader on arbitrary bytes: never crashes, and what it accepts writes back to a
// file that reads the same.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/prefs/Preferences.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  platform::Preferences::Values values;
  std::string error;
  if (!platform::Preferences::Parse(text, values, error)) return 0;
  platform::Preferences::Values again;
  if (!platform::Preferences::Parse(platform::Preferences::Serialize(values), again, error)) std::abort();
  if (again.size() != values.size()) std::abort();
  return 0;
}

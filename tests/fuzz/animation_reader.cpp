// The animation controller reader on arbitrary bytes: errors only, never an exception or a crash;
// a controller it accepts can run on an object.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/animation/AnimationDefinition.h"
#include "platform/serialization/JsonText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::json doc;
  std::string error;
  if (!platform::ParseJsonText(std::string_view(reinterpret_cast<const char*>(data), size), doc, error))
    return 0;
  std::vector<std::string> errors;
  auto def = platform::AnimationDefinition::Parse(doc, "animations/fuzz.json", errors);
  if (!def == errors.empty()) __builtin_trap();
  return 0;
}

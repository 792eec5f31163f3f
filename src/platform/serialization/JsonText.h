#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace platform {

using json = nlohmann::json;

// Copying, comparing and printing a document recurse once per level of nesting, so text from outside
// the program is refused past this depth before it is parsed. Shipped content nests about 20 deep.
constexpr int kMaxJsonDepth = 256;

// Parses `text`; false with `error` ("not valid JSON ...", "nested deeper than ...") otherwise. With
// `locate` off a fault is not placed (a second parse), for callers reading many small pieces.
bool ParseJsonText(std::string_view text, json& out, std::string& error, bool locate = true);

// Reads and parses a file (a regular file of a sane size: see Files::Read); false with `error`,
// which does not repeat the path.
bool ReadJsonFile(const std::string& path, json& out, std::string& error);

}  // namespace platform

#pragma once

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <string>

namespace platform {

using json = nlohmann::json;
class Engine;

// Parsed template files, read once.
class TemplateLibrary {
 public:
  explicit TemplateLibrary(const Engine& engine) : engine_(engine) {}
  // Null with `error` set when the file is missing, unreadable or not JSON.
  const json* Get(const std::string& path, std::string& error);

 private:
  const Engine& engine_;
  std::map<std::string, std::unique_ptr<json>> cache_;
};

}  // namespace platform

#include "app/Runner.h"

#include <cmath>
#include <fstream>
#include <iostream>

#include "platform/Dump.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/files/Files.h"

namespace app {

using platform::Engine;
using platform::Log;

const char* Usage() {
  return "usage: twofold [--headless] [--scene NAME] [--seconds S | --frames N] [--frame-time DT]\n"
         "               [--seed N] [--data-dir DIR] [--content DIR] [--dump FILE] [--log FILE] [--quiet]\n"
         "               [--language CODE]\n";
}

bool ParseOptions(const std::vector<std::string>& args, RunnerOptions& o, std::string& error) {
  auto value = [&](size_t& i) -> const std::string* {
    if (i + 1 >= args.size()) {
      error = args[i] + " needs a value";
      return nullptr;
    }
    return &args[++i];
  };
  auto number = [&](const std::string& s, double& out) {
    try {
      size_t used = 0;
      out = std::stod(s, &used);
      if (used != s.size() || !std::isfinite(out)) throw std::invalid_argument(s);
      return true;
    } catch (...) {
      error = "not a number: " + s;
      return false;
    }
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const std::string* v = nullptr;
    double d = 0;
    if (a == "--headless") o.headless = true;
    else if (a == "--quiet") o.quiet = true;
    else if (a == "--scene") { if (!(v = value(i))) return false; o.scene = *v; }
    else if (a == "--data-dir") { if (!(v = value(i))) return false; o.dataDir = *v; }
    else if (a == "--content") { if (!(v = value(i))) return false; o.contentDir = *v; }
    else if (a == "--dump") { if (!(v = value(i))) return false; o.dumpFile = *v; }
    else if (a == "--log") { if (!(v = value(i))) return false; o.logFile = *v; }
    else if (a == "--language") { if (!(v = value(i))) return false; o.language = *v; }
    else if (a == "--seconds") {
      if (!(v = value(i)) || !number(*v, d)) return false;
      if (d < 0) { error = "--seconds must not be negative"; return false; }
      o.seconds = static_cast<float>(d);
    } else if (a == "--frames") {
      if (!(v = value(i)) || !number(*v, d)) return false;
      if (d < 0) { error = "--frames must not be negative"; return false; }
      o.frames = static_cast<long>(d);
    } else if (a == "--frame-time") {
      if (!(v = value(i)) || !number(*v, d)) return false;
      if (d <= 0 || d > 1) { error = "--frame-time must be in (0, 1]"; return false; }
      o.frameTime = static_cast<float>(d);
    } else if (a == "--seed") {
      if (!(v = value(i)) || !number(*v, d)) return false;
      o.seed = static_cast<unsigned long long>(d);
    } else {
      error = "unknown option " + a;
      return false;
    }
  }
  return true;
}

int Run(const RunnerOptions& o) {
  if (o.quiet) Log::SetConsole(false);
  if (!o.logFile.empty()) Log::SetFile(o.logFile);
  platform::EngineConfig config;
  config.contentDir = o.contentDir;
  config.dataDir = o.dataDir;
  config.seed = o.seed;
  config.headless = o.headless;
  Engine engine(config);
  if (!o.language.empty()) engine.GetOrAddService<platform::Files>().SetDeviceLanguage(o.language);
  if (!engine.scenes().LoadList(engine.ContentPath("scenes/build.json"))) return 2;
  if (engine.scenes().Count() == 0) {
    Log::Error("The build list is empty");
    return 2;
  }
  const std::string first = o.scene.empty() ? engine.scenes().NameAt(0) : o.scene;
  if (!engine.LoadSceneNow(first)) return 2;

  long frames = o.frames ? *o.frames : o.seconds ? std::lround(*o.seconds / o.frameTime) : -1;
  if (frames < 0) {
    if (!o.headless) Log::Message("No window yet: running the scene headless for 10 seconds");
    frames = std::lround(10.0f / o.frameTime);
  }
  for (long f = 0; f < frames && !engine.quitRequested(); ++f) engine.RunFrame(o.frameTime);

  if (!o.dumpFile.empty()) {
    std::ofstream out(o.dumpFile, std::ios::binary | std::ios::trunc);
    if (!out) {
      Log::Error("Dump file {} cannot be written", o.dumpFile);
      return 3;
    }
    out << platform::DumpEngine(engine).dump(1) << "\n";
  }
  return 0;
}

}  // namespace app

#include "platform/serialization/Dump.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/serialization/SceneLoader.h"

namespace platform {
namespace {

void DumpObject(const SceneObject& o, json& out) {
  SaveContext save;
  save.forDump = true;
  Vec3 p = o.position();
  json comps = json::array();
  for (const auto& c : o.components()) {
    if (c->IsDestroyed()) continue;
    json entry{{"type", c->TypeName()},
               {"enabled", c->enabled()},
               {"fields", SceneLoader::SerializeComponentFields(*c, save)}};
    if (c->type() && !c->type()->state.empty()) {
      json& state = entry["state"];
      for (const auto& s : c->type()->state) state[s.name] = s.write(c.get(), save);
    }
    comps.push_back(std::move(entry));
  }
  out.push_back({{"name", o.name()},
                 {"path", o.Path()},
                 {"tag", o.tag()},
                 {"layer", o.layer()},
                 {"activeSelf", o.activeSelf()},
                 {"activeInScene", o.activeInScene()},
                 {"kept", o.keptAcrossLoads()},
                 {"position", {p.x, p.y, p.z}},
                 {"rotation", o.rotation()},
                 {"scale", {o.localScale().x, o.localScale().y}},  // local: its sign is a facing
                 {"components", comps}});
  for (const auto& ch : o.children())
    if (!ch->IsDestroyed()) DumpObject(*ch, out);
}

}  // namespace

json DumpEngine(const Engine& engineConst) {
  Engine& engine = const_cast<Engine&>(engineConst);
  json out;
  out["scene"] = engine.activeSceneName();
  out["sceneIndex"] = engine.activeSceneIndex();
  out["sceneLoads"] = engine.sceneLoadHistory();
  const Time& t = engine.time();
  out["time"] = {{"frames", t.frameCount}, {"time", t.time}, {"unscaledTime", t.unscaledTime},
                 {"timeScale", t.timeScale}};
  json objects = json::array();
  for (const auto& r : engine.scene().roots())
    if (!r->IsDestroyed()) DumpObject(*r, objects);
  out["objects"] = objects;
  json log = json::array();
  for (const LogLine& l : Log::Lines())
    log.push_back({{"level", Log::LevelName(l.level)}, {"text", l.text}, {"frame", l.frame}});
  out["log"] = log;
  for (const auto& s : engine.services()) s->Dump(out);
  return out;
}

uint64_t DumpHash(const Engine& engine) {
  // FNV-1a: stable across runs and builds, unlike std::hash.
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : DumpEngine(engine).dump()) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

}  // namespace platform

#include "platform/serialization/Dump.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/serialization/SceneLoader.h"

namespace platform {
namespace {

// Built member by member and moved into place: a braced list would copy every nested value, and the
// determinism test dumps every frame.
void DumpObject(const SceneObject& o, json& out) {
  SaveContext save;
  save.forDump = true;
  json comps = json::array();
  for (const auto& c : o.components()) {
    if (c->IsDestroyed()) continue;
    json entry = json::object();
    entry["type"] = c->TypeName();
    entry["enabled"] = c->enabled();
    entry["fields"] = SceneLoader::SerializeComponentFields(*c, save);
    if (c->type() && !c->type()->state.empty()) {
      json& state = entry["state"];
      for (const auto& s : c->type()->state) state[s.name] = s.write(c.get(), save);
    }
    comps.push_back(std::move(entry));
  }
  const Vec3 p = o.position();
  json entry = json::object();
  entry["name"] = o.name();
  entry["path"] = o.Path();
  entry["tag"] = o.tag();
  entry["layer"] = o.layer();
  entry["activeSelf"] = o.activeSelf();
  entry["activeInScene"] = o.activeInScene();
  entry["kept"] = o.keptAcrossLoads();
  entry["position"] = json::array({p.x, p.y, p.z});
  entry["rotation"] = o.rotation();
  const Vec2 scale = o.localScale();  // local: the sign of x is a facing
  entry["scale"] = json::array({scale.x, scale.y});
  entry["components"] = std::move(comps);
  out.push_back(std::move(entry));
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
  out["sceneLoadsRefused"] = engine.refusedLoads();
  const Time& t = engine.time();
  out["time"] = {{"frames", t.frameCount}, {"time", t.time}, {"unscaledTime", t.unscaledTime},
                 {"timeScale", t.timeScale}};
  json objects = json::array();
  for (const auto& r : engine.scene().roots())
    if (!r->IsDestroyed()) DumpObject(*r, objects);
  out["objects"] = std::move(objects);
  json log = json::array();
  for (const LogLine& l : Log::Lines())
    log.push_back({{"level", Log::LevelName(l.level)}, {"text", l.text}, {"frame", l.frame}});
  out["log"] = std::move(log);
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

/*
 * Builds a JSON picture of the running engine and can reduce it to a 64-bit hash for comparing
 * states. DumpEngine walks the roots, and DumpObject appends every object not marked destroyed to
 * one flat array, parents before children. DumpHash then feeds that tree straight into the hash,
 * so whatever the dump contains, log and time included, affects the result.
 */
#include "platform/serialization/Dump.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/scene/Scene.h"
#include "platform/serialization/SceneLoader.h"

namespace platform {
namespace {

// Built member by member and moved into place: a braced list would copy every nested value, and the
// determinism test dumps every frame.
void DumpObject(const SceneObject& o, json& out) {
  SaveContext save;
  // Makes WriteReference give full scene paths instead of paths relative to a root.
  save.forDump = true;
  json comps = json::array();
  for (const auto& c : o.components()) {
    // A component marked destroyed can still be in the list, so it is skipped here.
    if (c->IsDestroyed()) continue;
    json entry = json::object();
    entry["type"] = c->TypeName();
    entry["enabled"] = c->enabled();
    entry["fields"] = SceneLoader::SerializeComponentFields(*c, save);
    // The "state" key appears only for types that registered run-time state; a component may also
    // have no registered type.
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
  // Children go into the same array, so the nesting shows only in "path". A destroyed child takes
  // its whole branch out of the dump.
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
  out["time"] = {{"frames", t.frameCount},
                 {"time", t.time},
                 {"unscaledTime", t.unscaledTime},
                 {"timeScale", t.timeScale}};
  json objects = json::array();
  for (const auto& r : engine.scene().roots())
    if (!r->IsDestroyed()) DumpObject(*r, objects);
  out["objects"] = std::move(objects);
  json log = json::array();
  for (const LogLine& l : Log::Lines())
    log.push_back({{"level", Log::LevelName(l.level)}, {"text", l.text}, {"frame", l.frame}});
  out["log"] = std::move(log);
  // Services receive the whole document, not a section of their own, and run last, so their keys
  // must differ from those above.
  for (const auto& s : engine.services()) s->Dump(out);
  return out;
}

namespace {

// FNV-1a: stable across runs and builds, unlike std::hash.
struct Fnv {
  uint64_t h = 1469598103934665603ull;
  void Bytes(const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) {
      // FNV-1a mixes the byte in before multiplying. The product wraps modulo 2^64, which is well
      // defined for unsigned numbers.
      h ^= p[i];
      h *= 1099511628211ull;
    }
  }
  template <class T>
  void Value(const T& v) {
    // Feeds the raw bytes, so T must be a plain value without padding, as the integers and doubles
    // used here are.
    Bytes(&v, sizeof v);
  }
  void Text(const std::string& s) {
    // The length goes first so that "ab" then "c" differs from "a" then "bc".
    Value(s.size());
    Bytes(s.data(), s.size());
  }
};

// Every type, key, length and value of the tree, read where it stands: writing the text first cost
// more than building the dump. Lengths go in too, so two different trees never feed the same bytes.
void HashTree(const json& j, Fnv& f) {
  // The type goes in first, so integer 1 and float 1.0 hash differently, as do null and false.
  f.Value(static_cast<uint8_t>(j.type()));
  switch (j.type()) {
    case json::value_t::object:
      f.Value(j.size());
      // The object is a sorted map, so keys are visited in order and the order of insertion does
      // not matter.
      for (const auto& [key, value] : j.get_ref<const json::object_t&>()) {
        f.Text(key);
        HashTree(value, f);
      }
      break;
    case json::value_t::array:
      f.Value(j.size());
      for (const json& e : j.get_ref<const json::array_t&>()) HashTree(e, f);
      break;
    case json::value_t::string:
      f.Text(j.get_ref<const std::string&>());
      break;
    case json::value_t::boolean:
      f.Value(static_cast<uint8_t>(j.get<bool>()));
      break;
    case json::value_t::number_integer:
      f.Value(j.get<int64_t>());
      break;
    case json::value_t::number_unsigned:
      f.Value(j.get<uint64_t>());
      break;
    case json::value_t::number_float:
      // Compares bit for bit, with no tolerance: even 0.0 and -0.0 give different hashes.
      f.Value(j.get<double>());
      break;
    case json::value_t::binary:
      f.Value(j.get_binary().size());
      f.Bytes(j.get_binary().data(), j.get_binary().size());
      break;
    case json::value_t::null:
    case json::value_t::discarded:
      break;
  }
}

}  // namespace

uint64_t DumpHash(const Engine& engine) {
  Fnv f;
  HashTree(DumpEngine(engine), f);
  return f.h;
}

}  // namespace platform

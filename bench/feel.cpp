// The hero's feel in figures, from scripted key presses on the real hero, level template and camera:
// how early a jump may be pressed before landing, how far past a ledge a jump still goes, the time
// to a jump's apex, the speed after a long fall, the camera's lead and bob, and the spread of quick
// throws. Prints one JSON object; run from a release build (`build/rel/bench/feel`).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>

#include "app/Services.h"
#include "game/player/CarrierManager.h"
#include "game/player/PlayerController.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/physics/Body.h"
#include "platform/render/Camera.h"
#include "platform/scene/Scene.h"

namespace {

using platform::json;
using platform::Key;
using platform::Vec3;
constexpr float kDt = 1.0f / 60;

// A floor from x = -40 to 10 (top at y = 0), a lower one from 10 on (top at -3), and the level's
// camera set-up (the first land's following camera).
struct World {
  std::unique_ptr<platform::Engine> engine;
  platform::Input* input = nullptr;
  platform::SceneObject* hero = nullptr;
  game::PlayerController* pc = nullptr;
  platform::Body* body = nullptr;
  platform::SceneObject* camera = nullptr;

  explicit World(json extra = json::array()) {
    platform::EngineConfig cfg;
    cfg.contentDir = TWOFOLD_CONTENT_DIR;
    cfg.dataDir = "/tmp/twofold-feel-data";
    cfg.headless = true;
    engine = std::make_unique<platform::Engine>(cfg);
    app::CreateServices(*engine);
    input = &engine->Get<platform::Input>();
    json objects = {
        {{"name", "Main Camera"},
         {"position", {0, 0, -10}},
         {"components",
          {{{"type", "Camera"}, {"fields", {{"priority", 10}}}},
           {{"type", "CameraFollow"},
            {"fields",
             {{"offset", {0, 1.2}},
              {"smoothing", 5},
              {"minPosition", {-30, -20}},
              {"maxPosition", {200, 30}}}}}}}},
        {{"template", "templates/AudioManager.json"}},
        {{"template", "templates/Level.json"}},
        {{"name", "Floor"},
         {"position", {-15, -0.5}},
         {"components", {{{"type", "BoxCollider"}, {"fields", {{"size", {50, 1}}}}}}}},
        {{"name", "Low"},
         {"position", {60, -3.5}},
         {"components", {{{"type", "BoxCollider"}, {"fields", {{"size", {100, 1}}}}}}}},
        {{"name", "Checkpoint"}, {"template", "templates/Checkpoint.json"}, {"position", {-3, 0}}},
        {{"name", "Player"}, {"template", "templates/Player.json"}, {"position", {0, 0.01}}},
    };
    for (const auto& o : extra) objects.push_back(o);
    engine->scenes().AddInline("Feel", {{"settings", {{"physicsStep", 0.02}}}, {"objects", objects}});
    engine->LoadSceneNow("Feel");
    hero = engine->scene().Find("Player");
    pc = hero->GetComponent<game::PlayerController>();
    body = hero->GetComponent<platform::Body>();
    camera = engine->scene().Find("Main Camera");
    Frames(40);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine->RunFrame(kDt);
  }
  void Tap(Key k) {
    input->QueueKey(k, true);
    Frames(1);
    input->QueueKey(k, false);
  }
  void PlaceAt(float x, float y) {
    body->SetVelocity({0, 0});
    hero->SetPosition(Vec3(x, y, 0));
  }
  float Y() const { return hero->position().y; }
};

// Frames before landing (from a 5-unit drop) at which a one-frame Space tap still makes a jump.
int JumpBuffer() {
  int best = 0;
  // The landing frame, unpressed.
  int landing = 0;
  {
    World w;
    w.PlaceAt(0, 5);
    w.Frames(1);
    // The first frame the ground rays touch again (the grace time refreshed).
    for (int f = 2; f < 200; ++f) {
      w.Frames(1);
      if (w.pc->jumpTimer() >= game::PlayerController::kGroundGraceTime - 1e-4f) {
        landing = f;
        break;
      }
    }
  }
  for (int early = 1; early <= 12; ++early) {
    World w;
    w.PlaceAt(0, 5);
    w.Frames(landing - early - 1);  // the tap runs the next frame
    w.Tap(Key::Space);
    w.Frames(early + 8);
    if (w.Y() > 0.5f)
      best = early;
    else
      break;
  }
  return best;
}

// How far the hero's centre may stand past the ledge at x = 10 and still jump.
float LedgeCheck() {
  float best = -1;
  for (int i = 0; i <= 30; ++i) {
    const float past = i * 0.01f;
    World w;
    w.PlaceAt(10 + past, 0.01f);
    w.Frames(30);               // longer than the grace time
    if (w.Y() < -0.05f) break;  // fell
    w.Tap(Key::Space);
    w.Frames(10);
    if (w.Y() > 0.5f) best = past;
  }
  return best;
}

struct JumpFigures {
  float apexTime = 0, height = 0, cameraBob = 0;
};
JumpFigures GroundJump() {
  World w;
  w.Frames(120);
  const float y0 = w.Y(), cam0 = w.camera->position().y;
  JumpFigures out;
  w.Tap(Key::Space);
  float top = y0, camTop = cam0;
  for (int f = 1; f < 180; ++f) {
    w.Frames(1);
    if (w.Y() > top) {
      top = w.Y();
      out.apexTime = (f + 1) * kDt;
    }
    camTop = std::max(camTop, w.camera->position().y);
  }
  out.height = top - y0;
  out.cameraBob = camTop - cam0;
  return out;
}

// Downward speed just before landing after a 20-unit drop.
float FallSpeed() {
  World w;
  w.PlaceAt(0, 20);
  float fastest = 0;
  for (int f = 0; f < 200 && w.Y() > 0.3f; ++f) {
    w.Frames(1);
    fastest = std::max(fastest, -w.body->velocity().y);
  }
  return fastest;
}

// Camera x minus hero x after walking right for 3 s, and after turning left for 3 s.
std::pair<float, float> CameraLead() {
  World w;
  w.PlaceAt(-25, 0.01f);
  w.Frames(60);
  w.input->QueueKey(Key::D, true);
  w.Frames(180);
  const float right = w.camera->position().x - w.hero->position().x;
  w.input->QueueKey(Key::D, false);
  w.input->QueueKey(Key::A, true);
  w.Frames(180);
  const float left = w.camera->position().x - w.hero->position().x;
  return {right, left};
}

// Horizontal speeds of 50 ms throw taps at ten moments 0.1 s apart.
std::pair<float, float> TapThrowSpread() {
  json crateObject = {{"name", "Crate"}, {"template", "templates/props/Crate.json"}, {"position", {1, 0.5}}};
  World w(json::array({crateObject}));
  platform::SceneObject* crate = w.engine->scene().Find("Crate");
  auto* crateBody = crate->GetComponent<platform::Body>();
  float lo = 1e9f, hi = 0;
  for (int i = 0; i < 10; ++i) {
    crateBody->SetVelocity({0, 0});
    crate->SetPosition(Vec3(w.hero->position().x + 1, 0.5f, 0));
    w.Frames(6 + i % 2 * 6);  // 0.1 s or 0.2 s later each time
    w.Tap(Key::F);            // pick up
    w.Frames(10);
    w.input->QueueKey(Key::F, true);
    w.Frames(3);
    w.input->QueueKey(Key::F, false);
    w.Frames(1);
    const float vx = std::fabs(crateBody->velocity().x);
    lo = std::min(lo, vx);
    hi = std::max(hi, vx);
    w.Frames(50);  // the carrier is empty again
  }
  return {lo, hi};
}

}  // namespace

int main() {
  platform::Log::SetConsole(false);
  const JumpFigures jump = GroundJump();
  const auto lead = CameraLead();
  const auto spread = TapThrowSpread();
  json out = {{"jumpBufferFrames", JumpBuffer()},     {"ledgeCheckUnits", LedgeCheck()},
              {"jumpApexSeconds", jump.apexTime},     {"jumpHeight", jump.height},
              {"cameraBob", jump.cameraBob},          {"fallSpeedAfter20", FallSpeed()},
              {"cameraLeadWalkingRight", lead.first}, {"cameraLeadWalkingLeft", lead.second},
              {"tapThrowSpeedMin", spread.first},     {"tapThrowSpeedMax", spread.second}};
  std::printf("%s\n", out.dump(1).c_str());
  return 0;
}

// One 1280x720 frame through the software renderer (the headless one): 500 sprites, a tenth of them
// rotated, 50 text labels and 20 widgets.
#include <benchmark/benchmark.h>

#include "Ratios.h"

#include <SDL.h>
#include <SDL_image.h>
#include <fmt/format.h>

#include <cmath>

#include "app/Services.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"

namespace {

using namespace platform;

// Both the engine's sprites and the bare SDL copies choose by i % 3, so 500 sprites use the
// pictures 167, 167 and 166 times in either case.
const char* const kPictures[] = {"sprites/demo/crate.png", "sprites/demo/tile.png", "sprites/demo/hero.png"};

// Builds the scene once and runs one frame, so the timed loops start on a warm engine. With
// interface false it stops after the sprites and labels stays empty, so code that indexes labels
// needs the default.
struct Rig {
  explicit Rig(bool interface = true)
      : engine(Config()), renderer((app::CreateServices(engine), engine.Get<Renderer>())) {
    Log::SetConsole(false);
    Scene& s = engine.scene();
    s.CreateObject("Camera").AddComponent<Camera>();
    Random& rnd = engine.random();
    // Centres stay within 9 units sideways and 5 up or down, inside a view of 18 by 10.125 units.
    // Every tenth sprite is turned, 50 in all. As 3 and 7 share no factor, each picture occurs at
    // each of the seven sorting orders.
    for (int i = 0; i < 500; ++i) {
      SceneObject& o = s.CreateObject("Sprite");
      o.SetPosition(Vec2{rnd.Range(-9.0f, 9.0f), rnd.Range(-5.0f, 5.0f)});
      if (i % 10 == 0) o.SetLocalRotation(rnd.Range(5.0f, 85.0f));
      auto& sp = o.AddComponent<Sprite>();
      sp.sprite.path = kPictures[i % 3];
      sp.sortingOrder = i % 7;
    }
    if (!interface) {
      engine.RunFrame(1.0f / 60);
      return;
    }
    SceneObject& canvas = s.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    const char* texts[] = {"Level 3: the forest path", "Seviye üç: orman yolu", "Уровень три: лесная тропа",
                           "第三关：森林小路", "レベル3：森の小道"};
    const char* langs[] = {"en", "tr", "ru", "zh-CN", "ja"};
    // Three columns 640 apart and rows 60 apart leave gaps around labels of 600 by 40, so none
    // overlap. The last, i = 49, is in column 1 and row 16, at (660, -980).
    for (int i = 0; i < 50; ++i) {
      SceneObject& o = s.CreateObject("Label", &canvas);
      auto& r = o.AddComponent<WidgetRect>();
      r.anchorMin = r.anchorMax = {0, 1};
      r.pivot = {0, 1};
      r.size = {600, 40};
      o.SetLocalPosition(Vec2{20.0f + (i % 3) * 640.0f, -20.0f - (i / 3) * 60.0f});
      auto& l = o.AddComponent<TextLabel>();
      // Text and language share the index, so every fifth label from labels[4] on is Japanese; the
      // typing benchmark relies on that.
      l.text = texts[i % 5];
      l.language = langs[i % 5];
      l.fontSize = 32;
      labels.push_back(&l);
    }
    // Two rows of ten, 170 apart for a size of 160. The radial fill falls on i = 0, 5, 10 and 15,
    // which covers the button and the ring twice each.
    for (int i = 0; i < 20; ++i) {
      SceneObject& o = s.CreateObject("Widget", &canvas);
      auto& r = o.AddComponent<WidgetRect>();
      r.anchorMin = r.anchorMax = {1, 0};
      r.size = {160, 160};
      o.SetLocalPosition(Vec2{-100.0f - (i % 10) * 170.0f, 100.0f + (i / 10) * 170.0f});
      auto& img = o.AddComponent<Image>();
      img.sprite.path = i % 2 ? "sprites/demo/ui.png#ring" : "sprites/demo/ui.png#button";
      if (i % 5 == 0) {
        img.fillMethod = FillMethod::Radial;
        img.fillAmount = 0.6f;
      }
    }
    engine.RunFrame(1.0f / 60);  // first frames, textures and glyphs loaded
  }
  static EngineConfig Config() {
    EngineConfig c;
    c.contentDir = TWOFOLD_CONTENT_DIR;
    c.headless = true;
    return c;
  }
  // The engine has to be declared before the renderer reference: members are initialised in this
  // order, and the reference is fetched from the engine once CreateServices has run.
  Engine engine;
  Renderer& renderer;
  // Plain pointers to components in the engine's scene, usable only while this Rig lives.
  std::vector<TextLabel*> labels;
};

void BM_RenderFrame(benchmark::State& state) {
  Rig rig;
  for (auto _ : state) rig.engine.RunFrame(1.0f / 60);
  state.counters["sprites"] = rig.renderer.stats().sprites;
  state.counters["rotated"] = rig.renderer.stats().rotated;
  state.counters["widgets"] = rig.renderer.stats().widgets;
}
BENCHMARK(BM_RenderFrame)->Unit(benchmark::kMillisecond);

// The dialogue box types a character a frame: one label's text changes every frame.
void BM_RenderFrameTypingLabel(benchmark::State& state) {
  Rig rig;
  const std::string line =
      "ダイアログの行が一文字ずつ表示されます。The line types itself out letter by letter.";
  size_t n = 0;
  for (auto _ : state) {
    // n runs from 1 to line.size() and then back to 1, so the label is never empty and its text
    // differs from the frame before.
    n = n % line.size() + 1;
    rig.labels[4]->SetText(line.substr(0, n));
    rig.engine.RunFrame(1.0f / 60);
  }
}
BENCHMARK(BM_RenderFrameTypingLabel)->Unit(benchmark::kMillisecond);

// Worst case: every label changes every frame.
void BM_RenderFrameAllLabelsChange(benchmark::State& state) {
  Rig rig;
  int frame = 0;
  for (auto _ : state) {
    ++frame;
    // The frame number makes each text new in every frame and the index makes it differ from the
    // other labels, so no label can reuse a text from the last frame or from its neighbour.
    for (size_t i = 0; i < rig.labels.size(); ++i)
      rig.labels[i]->SetText(fmt::format("Score {} / {}", frame, i));
    rig.engine.RunFrame(1.0f / 60);
  }
}
BENCHMARK(BM_RenderFrameAllLabelsChange)->Unit(benchmark::kMillisecond);

// The 500 sprites alone, through the engine, and the same pictures at the same places and sizes drawn
// by bare SDL calls (the floor for this renderer); the ratio of the two is reported.
void BM_Sprites500Engine(benchmark::State& state) {
  Rig rig(false);
  for (auto _ : state) rig.engine.RunFrame(1.0f / 60);
  state.counters["sprites"] = rig.renderer.stats().sprites;
}
// The minimum time becomes part of the benchmark's name, which main spells out; change both
// together.
BENCHMARK(BM_Sprites500Engine)->Unit(benchmark::kMillisecond)->MinTime(2);

// `prescaled`: each picture is first resampled to its size on screen, so every unrotated sprite is a
// 1:1 copy (what the engine does on this renderer); otherwise SDL scales it while copying.
void Sprites500BareSdl(benchmark::State& state, bool prescaled) {
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
  SDL_Texture* textures[3];
  int sizes[3][2];
  for (int i = 0; i < 3; ++i) {
    SDL_Surface* loaded = IMG_Load((std::string(TWOFOLD_CONTENT_DIR) + "/" + kPictures[i]).c_str());
    // Pictures are brought to the target's pixel format first. The texture takes its own copy of
    // the pixels, so both surfaces can be freed at once.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    textures[i] = SDL_CreateTextureFromSurface(r, argb);
    SDL_SetTextureBlendMode(textures[i], SDL_BLENDMODE_BLEND);
    sizes[i][0] = argb->w;
    sizes[i][1] = argb->h;
    SDL_FreeSurface(argb);
    SDL_FreeSurface(loaded);
  }
  // The engine's view: 720 pixels for 10.125 units, pictures at 64 texture pixels a unit.
  const float scale = 720 / 10.125f / 64;
  if (prescaled)
    for (int i = 0; i < 3; ++i) {
      SDL_Surface* loaded = IMG_Load((std::string(TWOFOLD_CONTENT_DIR) + "/" + kPictures[i]).c_str());
      SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
      // The scale is about 1.111, so a picture 64 pixels wide becomes 71.1 and is rounded to 71.
      // The sizes array keeps the original measures, from which the placement below works.
      const int w = static_cast<int>(std::lround(argb->w * scale)),
                h = static_cast<int>(std::lround(argb->h * scale));
      SDL_Surface* sized = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
      SDL_SoftStretchLinear(argb, nullptr, sized, nullptr);
      SDL_DestroyTexture(textures[i]);
      textures[i] = SDL_CreateTextureFromSurface(r, sized);
      // Blend mode belongs to the texture, so the replacement needs it set again.
      SDL_SetTextureBlendMode(textures[i], SDL_BLENDMODE_BLEND);
      SDL_FreeSurface(sized);
      SDL_FreeSurface(argb);
      SDL_FreeSurface(loaded);
    }
  struct Placed {
    int picture;
    SDL_FRect dst;
    double angle;
  };
  std::vector<Placed> placed;
  Random rnd;
  for (int i = 0; i < 500; ++i) {
    // Random numbers are drawn in the order Rig draws them: x, y, then an angle for every tenth
    // sprite. Another order would give different places even from the same generator state.
    const float x = rnd.Range(-9.0f, 9.0f), y = rnd.Range(-5.0f, 5.0f);
    const double angle = i % 10 == 0 ? rnd.Range(5.0f, 85.0f) : 0;
    const int p = i % 3;
    const float w = sizes[p][0] * scale, h = sizes[p][1] * scale;
    // Turns a centre in units, y up, into a top left corner in pixels, y down. A 64-pixel picture
    // at (1, 1) is 71.1 wide and lands at (675.6, 253.3).
    SDL_FRect dst{640 + x * 64 * scale - w / 2, 360 - y * 64 * scale - h / 2, w, h};
    // Whole pixels make the rectangle match the resampled texture exactly, so the example becomes
    // (676, 253) with size 71 and no scaling is left.
    if (prescaled) dst = {std::round(dst.x), std::round(dst.y), std::round(w), std::round(h)};
    // SDL turns clockwise for positive angles, hence the sign. An unrotated sprite gets -0.0,
    // which still equals 0 in the test that picks the plain copy.
    placed.push_back({p, dst, -angle});
  }
  for (auto _ : state) {
    SDL_SetRenderDrawColor(r, 153, 212, 240, 255);
    SDL_RenderClear(r);
    for (const Placed& p : placed) {
      if (p.angle == 0)
        SDL_RenderCopyF(r, textures[p.picture], nullptr, &p.dst);
      else
        SDL_RenderCopyExF(r, textures[p.picture], nullptr, &p.dst, p.angle, nullptr, SDL_FLIP_NONE);
    }
    // SDL may queue draw calls; flushing here makes the drawing happen within the iteration that
    // is timed.
    SDL_RenderFlush(r);
  }
  // Destroying the renderer also frees its textures. It goes before the surface it draws into.
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(target);
}
void BM_Sprites500BareSdl(benchmark::State& state) {
  Sprites500BareSdl(state, false);
}
void BM_Sprites500BareSdlPrescaled(benchmark::State& state) {
  Sprites500BareSdl(state, true);
}
BENCHMARK(BM_Sprites500BareSdl)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_Sprites500BareSdlPrescaled)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace

// Both names include the suffix that MinTime(2) adds. The unscaled SDL variant is measured too but
// is not part of the ratio.
int main(int argc, char** argv) {
  // The pre-scaled bare copies are the floor: the engine resamples its pictures the same way.
  return bench::RunWithRatios(
      argc, argv,
      {{"500 sprites, engine over bare SDL of pre-scaled pictures", "BM_Sprites500Engine/min_time:2.000",
        "BM_Sprites500BareSdlPrescaled/min_time:2.000", 1.25}});
}

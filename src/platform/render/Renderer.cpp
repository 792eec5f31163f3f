#include "platform/render/Renderer.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <thread>

#include "platform/core/Jobs.h"
#include "platform/core/Log.h"
#include "platform/files/Files.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraShake.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/Picture.h"
#include "platform/render/PostProcessingLayer.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteSheet.h"
#include "platform/render/WorldDrawable.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/serialization/JsonText.h"

namespace platform {
namespace {

Renderer::InterfacePass gInterfacePass;

constexpr int kBrightPassPower = 8;  // 0.9 keeps 43%, 0.7 keeps 6%

// A large fully opaque rectangle of a picture: grown from its centre while whole rows and columns
// stay opaque (good for the rounded, outlined shapes of the art).
void OpaqueCore(SDL_Surface* s, int& ox, int& oy, int& ow, int& oh) {
  ox = oy = ow = oh = 0;
  if (!s || s->w <= 0 || s->h <= 0) return;
  auto opaque = [&](int x, int y) {
    return (reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch)[x] >>
            24) == 255;
  };
  int x0 = s->w / 2, x1 = x0, y0 = s->h / 2, y1 = y0;  // inclusive bounds
  if (!opaque(x0, y0)) return;
  auto rowOpaque = [&](int y) {
    for (int x = x0; x <= x1; ++x)
      if (!opaque(x, y)) return false;
    return true;
  };
  auto colOpaque = [&](int x) {
    for (int y = y0; y <= y1; ++y)
      if (!opaque(x, y)) return false;
    return true;
  };
  for (bool grew = true; grew;) {
    grew = false;
    if (y0 > 0 && rowOpaque(y0 - 1)) --y0, grew = true;
    if (y1 < s->h - 1 && rowOpaque(y1 + 1)) ++y1, grew = true;
    if (x0 > 0 && colOpaque(x0 - 1)) --x0, grew = true;
    if (x1 < s->w - 1 && colOpaque(x1 + 1)) ++x1, grew = true;
  }
  ox = x0;
  oy = y0;
  ow = x1 - x0 + 1;
  oh = y1 - y0 + 1;
}

Uint8 Byte(float v) {
  return static_cast<Uint8>(std::lround(Clamp01(v) * 255.0f));
}

// The tint stays on the texture until the next call, and textures are shared between draws, so
// each draw has to set it again even when it wants plain white.
void Modulate(SDL_Texture* t, Color c) {
  SDL_SetTextureColorMod(t, Byte(c.r), Byte(c.g), Byte(c.b));
  SDL_SetTextureAlphaMod(t, Byte(c.a));
}

SDL_FRect ToSdl(const ScreenRect& r) {
  return {r.x, r.y, r.w, r.h};
}

}  // namespace

// The world turns opposite to the camera, and screen y grows downwards, hence the two minus signs.
// On a 1920x1080 view at scale 100 centred on the origin, the point (1, 2) lands at 960 + 100 =
// 1060 and 540 - 200 = 340.
Vec2 View::WorldToScreen(Vec2 world) const {
  Vec2 d = world - center;
  if (rotation != 0) {
    float r = -rotation * kDegToRad, c = std::cos(r), s = std::sin(r);
    d = {d.x * c - d.y * s, d.x * s + d.y * c};
  }
  return {width * 0.5f + d.x * scale, height * 0.5f - d.y * scale};
}

// Undoes WorldToScreen step by step in reverse, so in the same view (1060, 340) goes back to (1,
// 2). The scale must not be zero.
Vec2 View::ScreenToWorld(Vec2 screen) const {
  Vec2 d{(screen.x - width * 0.5f) / scale, (height * 0.5f - screen.y) / scale};
  if (rotation != 0) {
    float r = rotation * kDegToRad, c = std::cos(r), s = std::sin(r);
    d = {d.x * c - d.y * s, d.x * s + d.y * c};
  }
  return center + d;
}

namespace {
// Keeps a cache of drawn copies under `limit` entries and `byteLimit` bytes of pixels, with room for
// one of `incoming` bytes, by dropping the ones used longest ago.
template <class Map>
void EvictLeastRecentlyUsed(Map& cache, size_t limit, size_t byteLimit, size_t incoming, long& copiesAlive) {
  size_t bytes = incoming;
  for (const auto& [key, c] : cache) bytes += c.Bytes();
  while (!cache.empty() && (cache.size() >= limit || bytes > byteLimit)) {
    auto oldest = cache.begin();
    for (auto i = cache.begin(); i != cache.end(); ++i)
      if (i->second.lastUsed < oldest->second.lastUsed) oldest = i;
    bytes -= oldest->second.Bytes();
    if (oldest->second.texture) {
      SDL_DestroyTexture(oldest->second.texture);
      --copiesAlive;
    }
    cache.erase(oldest);
  }
}
}  // namespace

Renderer::Renderer(Engine& engine) : engine_(engine) {
  // OpenWindow leaves window_ and renderer_ either both set or both null, so a missing renderer
  // here means a headless run or a failed window, and drawing goes to the offscreen surface
  // instead.
  if (!engine.config().headless) OpenWindow();
  if (!renderer_) {
    offscreen_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888);
    if (offscreen_) renderer_ = SDL_CreateSoftwareRenderer(offscreen_);
    if (!renderer_) Log::Error("No offscreen renderer: {}", SDL_GetError());
  }
  RefreshOutputSize();
  SDL_RendererInfo info;
  if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0) {
    software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    // SDL's software renderer may claim a vsync it cannot keep.
    vsync_ = window_ && !software_ && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    driverName_ = info.name ? info.name : "";
  }
  // IMG_Init has to run here, before Preload's threads decode pictures at the same time.
  if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) Log::Error("PNG support missing: {}", IMG_GetError());
  text_ = std::make_unique<Text>(renderer_);
}

// Asks OpenGL itself for the name of its renderer, since SDL reports the same driver whether a
// graphics card or the processor does the work. The context of the renderer just created must be
// current; whatever cannot be found out counts as not software.
bool Renderer::IsSoftwareGl(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (!renderer || SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return false;
  if (std::string(info.name).rfind("opengl", 0) != 0) return false;
  using GetString = const unsigned char* (*)(unsigned int);
  auto glGetString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (!glGetString) return false;
  constexpr unsigned int kGlRenderer = 0x1F01;
  const unsigned char* name = glGetString(kGlRenderer);
  if (!name) return false;
  const std::string gl(reinterpret_cast<const char*>(name));
  Log::Message("OpenGL renderer: {}", gl);
  for (const char* soft : {"llvmpipe", "softpipe", "lavapipe", "Software Rasterizer", "SWR"})
    if (gl.find(soft) != std::string::npos) return true;
  return false;
}

namespace {
// False only where a device node proves there is none (Linux: no DRM render node, no NVIDIA device);
// elsewhere the OpenGL probe decides.
bool HasGraphicsDevice() {
#ifdef __linux__
  std::error_code ec;
  if (std::filesystem::exists("/dev/nvidia0", ec)) return true;
  for (const auto& e : std::filesystem::directory_iterator("/dev/dri", ec))
    if (e.path().filename().string().rfind("renderD", 0) == 0 ||
        e.path().filename().string().rfind("card", 0) == 0)
      return true;
  return false;
#else
  return true;
#endif
}
}  // namespace

void Renderer::OpenWindow() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    Log::Error("No video: {}; drawing offscreen", SDL_GetError());
    return;
  }
  std::string choice = engine_.config().renderer;
  if (choice.empty()) choice = "auto";
  int driver = -1;
  if (choice != "auto" && choice != "software") {
    for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
      SDL_RendererInfo info;
      if (SDL_GetRenderDriverInfo(i, &info) == 0 && info.name && choice == info.name) driver = i;
    }
    if (driver < 0) {
      Log::Warning("Renderer \"{}\" is not available here; chosen automatically", choice);
      choice = "auto";
    }
  }
  auto open = [&] {
    window_ = SDL_CreateWindow("Twofold", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kDefaultWidth,
                               kDefaultHeight, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) Log::Error("The window cannot open: {}; drawing offscreen", SDL_GetError());
    return window_ != nullptr;
  };
  // Without a graphics device OpenGL can only be emulated: no need to pay for a context to find out.
  if (choice == "auto" && !HasGraphicsDevice()) {
    Log::Message("No graphics device: drawing with SDL's software renderer");
    choice = "software";
  }
  // A pure software renderer: without this, SDL still presents its pixels through OpenGL.
  if (choice == "software") SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (!open()) return;
  if (choice != "software") {
    renderer_ = SDL_CreateRenderer(
        window_, driver, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
    if (renderer_ && choice == "auto" && IsSoftwareGl(renderer_)) {
      // OpenGL emulated on the processor costs several times SDL's own software renderer; the window
      // is made again, as one that has had an OpenGL context keeps presenting through it.
      Log::Message("OpenGL runs in software here: drawing with SDL's software renderer instead");
      SDL_DestroyRenderer(renderer_);
      renderer_ = nullptr;
      SDL_DestroyWindow(window_);
      window_ = nullptr;
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
      if (!open()) return;
    }
  }
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    Log::Error("No renderer for the window: {}", SDL_GetError());
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    return;
  }
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer_, &info) == 0) Log::Message("Renderer: {}", info.name);
}

int Renderer::refreshRate() const {
  SDL_DisplayMode mode;
  if (!window_) return 0;
  const int display = SDL_GetWindowDisplayIndex(window_);
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
    return mode.refresh_rate;
  return 0;
}

// Order matters: destroying the renderer takes its textures with it, so the cached pointers are
// released first, and the software renderer draws into offscreen_, which has to outlive it.
Renderer::~Renderer() {
  ReleaseTextures();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (offscreen_) SDL_FreeSurface(offscreen_);
  if (window_) SDL_DestroyWindow(window_);
}

void Renderer::ReleaseTextures() {
  text_.reset();
  for (auto& slot : targets_)
    if (slot.texture) SDL_DestroyTexture(slot.texture);
  for (auto& slot : targets_) slot = {};
  if (vignette_) SDL_DestroyTexture(vignette_);
  vignette_ = nullptr;
  DropCopies();
  std::vector<SDL_Texture*> mirrored;
  for (auto& [ref, f] : frames_)
    if (f && f->mirrored) mirrored.push_back(f->mirrored);
  std::sort(mirrored.begin(), mirrored.end());
  mirrored.erase(std::unique(mirrored.begin(), mirrored.end()), mirrored.end());
  for (SDL_Texture* t : mirrored) SDL_DestroyTexture(t);
  frames_.clear();
  for (auto& [file, t] : textures_) {
    if (t.texture) SDL_DestroyTexture(t.texture);
    if (t.surface) SDL_FreeSurface(t.surface);
  }
  textures_.clear();
  textureUse_.clear();
}

// The size is asked in output pixels, which on a high-density display can be more than the
// window's own units. A failed or zero answer keeps the last good size.
void Renderer::RefreshOutputSize() {
  if (!renderer_) return;
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer_, &w, &h) == 0 && w > 0 && h > 0) {
    width_ = w;
    height_ = h;
  }
}

void Renderer::SetOffscreenSize(int w, int h) {
  if (window_ || w <= 0 || h <= 0) return;
  // Textures belong to the renderer: they go with it.
  ReleaseTextures();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  ++generation_;
  if (offscreen_) SDL_FreeSurface(offscreen_);
  width_ = w;
  height_ = h;
  offscreen_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  renderer_ = offscreen_ ? SDL_CreateSoftwareRenderer(offscreen_) : nullptr;
  text_ = std::make_unique<Text>(renderer_);
}

void Renderer::SetSize(int w, int h) {
  if (!window_) {
    SetOffscreenSize(w, h);
    return;
  }
  SDL_SetWindowSize(window_, w, h);
  RefreshOutputSize();
}

void Renderer::SetFullscreen(bool on) {
  if (!window_) return;
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0)
    fullscreen_ = on;
  else
    Log::Warning("Fullscreen cannot be switched: {}", SDL_GetError());
  RefreshOutputSize();
}

namespace {
// Safe on any thread. A failure is left as the thread's SDL error, as a failed load always was.
SDL_Surface* DecodePicture(const std::string& path) {
  std::string error;
  SDL_Surface* picture = LoadPicture(path, error);
  if (!picture) SDL_SetError("%s", error.c_str());
  return picture;
}
}  // namespace

void Renderer::Preload(const std::vector<std::string>& files) {
  if (!renderer_) return;
  std::vector<std::string> wanted;
  for (const std::string& f : files)
    if (!textures_.count(f) && IsContentRelativePath(f) &&
        std::find(wanted.begin(), wanted.end(), f) == wanted.end())
      wanted.push_back(f);
  if (wanted.size() < 2) return;
  std::vector<SDL_Surface*> decoded(wanted.size(), nullptr);
  const size_t workers =
      std::min<size_t>({wanted.size(), std::max(2u, std::thread::hardware_concurrency()) - 1, 4});
  {
    std::unique_ptr<JobQueue> jobs = JobQueue::Make(workers);
    const bool threaded = !jobs->inlined();
    std::atomic<size_t> next{0};
    for (size_t w = 0; w < workers; ++w)
      jobs->Post([&] {
        for (size_t i = next++; i < wanted.size(); i = next++)
          decoded[i] = DecodePicture(engine_.ContentPath(wanted[i]));
        // A failed decode leaves its message in SDL's storage for this thread, which SDL frees only
        // for threads it made itself or when asked.
        if (threaded) SDL_TLSCleanup();
      });
    jobs->Wait();
  }
  for (size_t i = 0; i < wanted.size(); ++i)
    if (decoded[i]) AddTexture(wanted[i], decoded[i]);
}

void Renderer::DropCopies() {
  for (auto* cache : {&scaled_, &pictures_}) {
    for (auto& [key, sc] : *cache)
      if (sc.texture) {
        SDL_DestroyTexture(sc.texture);
        --copiesAlive_;
      }
    cache->clear();
  }
}

void Renderer::SceneLoaded() {
  DropCopies();
  snapTouchRoom_ = true;
  ++sceneCount_;
  trimAtDraw_ = drawCount_ + 2;
  if (!drawing_ && !window_) return;  // a headless run that draws nothing now reads what it draws later
  std::vector<std::string> files;
  for (Sprite* s : engine_.scene().FindComponents<Sprite>())
    if (s->sprite) files.push_back(s->sprite.File());
  if (gInterfacePass.pictures) gInterfacePass.pictures(engine_.scene(), files);
  Preload(files);
  // What the new scene shows is its own, drawn yet or not.
  for (const std::string& f : files) {
    auto t = textures_.find(f);
    if (t != textures_.end() && t->second.texture) textureUse_[t->second.texture] = sceneCount_;
  }
}

// Stores the file even when decoding or upload failed, so that it is not tried again at each draw;
// callers get null. The surface is kept beside the texture because ScaledCopy, Mirrored and
// DrawRadial work on its pixels.
Renderer::Texture* Renderer::AddTexture(const std::string& file, SDL_Surface* surface) {
  Texture t;
  t.surface = surface;
  if (t.surface) {
    t.texture = SDL_CreateTextureFromSurface(renderer_, t.surface);
    t.w = t.surface->w;
    t.h = t.surface->h;
    if (t.texture) SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
  }
  Texture& stored = textures_[file] = t;
  return stored.texture ? &stored : nullptr;
}

Renderer::Texture* Renderer::LoadTexture(const std::string& file) {
  auto it = textures_.find(file);
  if (it != textures_.end()) return it->second.texture ? &it->second : nullptr;
  return AddTexture(file, DecodePicture(engine_.ContentPath(file)));
}

// Keeps the outcome for each path, failures included. The returned frame lives in frames_ and ends
// when ReleaseUnusedTextures or ReleaseTextures drops it, so it should be asked for at each draw
// rather than kept.
const SpriteFrame* Renderer::Frame(const SpriteRef& ref) {
  if (!ref || !renderer_) return nullptr;
  auto it = frames_.find(ref.path);
  if (it != frames_.end()) {
    // Marks the texture as used by this scene, which is what saves it from ReleaseUnusedTextures.
    if (it->second) textureUse_[it->second->texture] = sceneCount_;
    return it->second.get();
  }
  // The null entry in frames_ ends later lookups early. reportedMissing_ outlives that entry, so a
  // sprite that fails again after a change of renderer is not logged twice.
  auto missing = [&](const std::string& why) -> const SpriteFrame* {
    if (!reportedMissing_[ref.path]) Log::Error("Sprite \"{}\" cannot be drawn: {}", ref.path, why);
    reportedMissing_[ref.path] = true;
    frames_[ref.path] = nullptr;
    return nullptr;
  };
  const std::string file = ref.File();
  if (!IsContentRelativePath(file)) return missing("not a path inside the content folder");
  Texture* tex = LoadTexture(file);
  if (!tex) return missing(fmt::format("{} cannot be read ({})", file, IMG_GetError()));
  auto f = std::make_unique<SpriteFrame>();
  f->texture = tex->texture;
  f->textureWidth = tex->w;
  f->textureHeight = tex->h;
  f->w = tex->w;
  f->h = tex->h;
  const std::string name = ref.FrameName();
  if (!name.empty()) {
    std::string sheetFile = file.substr(0, file.rfind('.')) + ".json";
    auto sit = sheets_.find(sheetFile);
    if (sit == sheets_.end()) {
      Sheet sheet;
      json doc;
      std::string error;
      LoadContext ctx(&engine_, sheetFile);
      SpriteSheet read;
      if (!ReadJsonFile(engine_.ContentPath(sheetFile), doc, error)) {
        Log::Error("Sprite sheet {}: {}", sheetFile, error);
      } else if (!ReadSpriteSheet(doc, read, ctx)) {
        for (const std::string& e : ctx.errors()) Log::Error("Sprite sheet {}", e);
      } else {
        sheet.pixelsPerUnit = read.pixelsPerUnit;
        for (const auto& [key, fr] : read.frames) {
          SpriteFrame sf;
          sf.x = fr.x;
          sf.y = fr.y;
          sf.w = fr.w;
          sf.h = fr.h;
          sf.pivot = fr.pivot;
          sf.pixelsPerUnit = read.pixelsPerUnit;
          sheet.frames[key] = sf;
        }
      }
      // An unreadable sheet is stored too, empty, so its file is read and its errors logged once;
      // a frame asked of it then ends in missing.
      sit = sheets_.emplace(sheetFile, std::move(sheet)).first;
    }
    auto fit = sit->second.frames.find(name);
    if (fit == sit->second.frames.end()) return missing("no frame \"" + name + "\" in " + sheetFile);
    const SpriteFrame& sf = fit->second;
    f->x = sf.x;
    f->y = sf.y;
    f->w = sf.w;
    f->h = sf.h;
    f->pivot = sf.pivot;
    f->pixelsPerUnit = sf.pixelsPerUnit;
  }
  SpriteFrame* p = f.get();
  textureUse_[p->texture] = sceneCount_;
  frames_[ref.path] = std::move(f);
  return p;
}

const Renderer::Texture* Renderer::TextureOf(SDL_Texture* t) const {
  for (auto& [name, tex] : textures_)
    if (tex.texture == t) return &tex;
  return nullptr;
}

// Mirrors the whole picture rather than one frame and gives the result to the frames of that
// texture, so flipping ten frames of a sheet costs one extra texture. A frame made later finds it
// through the first loop.
SDL_Texture* Renderer::Mirrored(const SpriteFrame& frame) {
  if (frame.mirrored) return frame.mirrored;
  SDL_Texture* made = nullptr;
  for (auto& [ref, f] : frames_)
    if (f && f->texture == frame.texture && f->mirrored) made = f->mirrored;
  const Texture* tex = made ? nullptr : TextureOf(frame.texture);
  if (tex && tex->surface) {
    SDL_Surface* copy = SDL_DuplicateSurface(tex->surface);
    if (copy) {
      SDL_LockSurface(copy);
      for (int y = 0; y < copy->h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(copy->pixels) + y * copy->pitch);
        std::reverse(row, row + copy->w);
      }
      SDL_UnlockSurface(copy);
      made = SDL_CreateTextureFromSurface(renderer_, copy);
      if (made) SDL_SetTextureBlendMode(made, SDL_BLENDMODE_BLEND);
      SDL_FreeSurface(copy);
    }
  }
  for (auto& [ref, f] : frames_)
    if (f && f->texture == frame.texture) f->mirrored = made;
  return made;
}

const Renderer::Scaled* Renderer::ScaledCopy(const SpriteFrame& f, int dw, int dh, bool mirrored) {
  ScaledKey key{f.texture, f.x, f.y, f.w, f.h, dw, dh, mirrored};
  auto it = scaled_.find(key);
  if (it != scaled_.end()) {
    it->second.lastUsed = drawCount_;
    return it->second.texture ? &it->second : nullptr;
  }
  const Texture* tex = TextureOf(f.texture);
  if (!tex || !tex->surface) return nullptr;
  EvictLeastRecentlyUsed(scaled_, kMaxScaledCopies, kMaxScaledBytes, size_t(dw) * dh * 4, copiesAlive_);
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, dw, dh, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!out) return nullptr;
  SDL_Rect src{f.x, f.y, f.w, f.h};
  SDL_SoftStretchLinear(tex->surface, &src, out, nullptr);
  if (mirrored) {
    SDL_LockSurface(out);
    for (int y = 0; y < out->h; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(out->pixels) + y * out->pitch);
      std::reverse(row, row + out->w);
    }
    SDL_UnlockSurface(out);
  }
  Scaled sc = Upload(out);
  sc.lastUsed = drawCount_;
  Scaled& stored = scaled_[key] = sc;
  return stored.texture ? &stored : nullptr;
}

const Renderer::Scaled* Renderer::RotatedCopy(const SpriteFrame& f, int dw, int dh, bool mirrored, int angle,
                                              int& bw, int& bh) {
  if (angle == 0) {
    // A turn that rounds to no turn is the upright copy; under its own key it would replace that copy
    // in the cache and strand its texture.
    bw = dw;
    bh = dh;
    return ScaledCopy(f, dw, dh, mirrored);
  }
  const float r = angle * kDegToRad, c = std::fabs(std::cos(r)), sn = std::fabs(std::sin(r));
  bw = static_cast<int>(std::ceil(dw * c + dh * sn)) + 2;
  bh = static_cast<int>(std::ceil(dw * sn + dh * c)) + 2;
  ScaledKey key{f.texture, f.x, f.y, f.w, f.h, dw, dh, mirrored, angle};
  auto it = scaled_.find(key);
  if (it != scaled_.end()) {
    it->second.lastUsed = drawCount_;
    return it->second.texture ? &it->second : nullptr;
  }
  const Scaled* upright = ScaledCopy(f, dw, dh, mirrored);
  if (!upright || !SDL_RenderTargetSupported(renderer_)) return nullptr;
  SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, bw, bh);
  if (!t) return nullptr;
  SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
  SDL_SetRenderTarget(renderer_, t);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
  SDL_RenderClear(renderer_);
  SDL_SetTextureBlendMode(upright->texture, SDL_BLENDMODE_NONE);
  SDL_SetTextureColorMod(upright->texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(upright->texture, 255);
  SDL_Rect d{(bw - dw) / 2, (bh - dh) / 2, dw, dh};
  SDL_RenderCopyEx(renderer_, upright->texture, nullptr, &d, angle, nullptr, SDL_FLIP_NONE);
  SDL_SetTextureBlendMode(upright->texture, SDL_BLENDMODE_BLEND);
  Scaled sc;
  if (SDL_Surface* px = SDL_CreateRGBSurfaceWithFormat(0, bw, bh, 32, SDL_PIXELFORMAT_ARGB8888)) {
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, px->pixels, px->pitch) == 0)
      OpaqueCore(px, sc.opaqueX, sc.opaqueY, sc.opaqueW, sc.opaqueH);
    SDL_FreeSurface(px);
  }
  SDL_SetRenderTarget(renderer_, previous);
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  EvictLeastRecentlyUsed(scaled_, kMaxScaledCopies, kMaxScaledBytes, size_t(bw) * bh * 4, copiesAlive_);
  sc.texture = t;
  ++copiesAlive_;
  sc.w = bw;
  sc.h = bh;
  sc.lastUsed = drawCount_;
  return &(scaled_[key] = sc);
}

Renderer::Scaled Renderer::Upload(SDL_Surface* s) {
  Scaled sc;
  sc.w = s->w;
  sc.h = s->h;
  OpaqueCore(s, sc.opaqueX, sc.opaqueY, sc.opaqueW, sc.opaqueH);
  sc.texture = SDL_CreateTextureFromSurface(renderer_, s);
  SDL_FreeSurface(s);
  if (sc.texture) {
    SDL_SetTextureBlendMode(sc.texture, SDL_BLENDMODE_BLEND);
    ++copiesAlive_;
  }
  return sc;
}

void Renderer::DrawCopy(const Scaled& sc, const SDL_Rect& d, Color c) {
  // An opaque, untinted picture: its opaque core is a plain copy, only the rim is blended.
  const bool plain = c.r >= 1 && c.g >= 1 && c.b >= 1 && c.a >= 1;
  Modulate(sc.texture, c);
  if (!plain || sc.opaqueW * sc.opaqueH * 4 < d.w * d.h) {
    CountPixels(d.x, d.y, d.w, d.h, true);
    SDL_RenderCopy(renderer_, sc.texture, nullptr, &d);
    return;
  }
  const int x0 = sc.opaqueX, y0 = sc.opaqueY, x1 = sc.opaqueX + sc.opaqueW, y1 = sc.opaqueY + sc.opaqueH;
  const SDL_Rect rim[4] = {
      {0, 0, d.w, y0}, {0, y1, d.w, d.h - y1}, {0, y0, x0, y1 - y0}, {x1, y0, d.w - x1, y1 - y0}};
  for (const SDL_Rect& r : rim) {
    if (r.w <= 0 || r.h <= 0) continue;
    SDL_Rect to{d.x + r.x, d.y + r.y, r.w, r.h};
    CountPixels(to.x, to.y, to.w, to.h, true);
    SDL_RenderCopy(renderer_, sc.texture, &r, &to);
  }
  SDL_SetTextureBlendMode(sc.texture, SDL_BLENDMODE_NONE);
  SDL_Rect core{x0, y0, sc.opaqueW, sc.opaqueH}, to{d.x + x0, d.y + y0, sc.opaqueW, sc.opaqueH};
  CountPixels(to.x, to.y, to.w, to.h, false);
  SDL_RenderCopy(renderer_, sc.texture, &core, &to);
  SDL_SetTextureBlendMode(sc.texture, SDL_BLENDMODE_BLEND);
}

Camera* Renderer::drawingCamera() const {
  return camera_.get();
}

void Renderer::CountPixels(float x, float y, float w, float h, bool blended) {
  const float x0 = std::max(x, 0.0f), y0 = std::max(y, 0.0f);
  const float x1 = std::min(x + w, static_cast<float>(width_)),
              y1 = std::min(y + h, static_cast<float>(height_));
  if (!(x1 > x0 && y1 > y0)) return;
  const long long n = std::llround((x1 - x0) * (y1 - y0));
  stats_.pixels += n;
  if (blended) stats_.blendedPixels += n;
  ++stats_.copies;
}

void Renderer::DrawFrame(const SpriteFrame& f, const ScreenRect& dst, Color c, float angle, bool flipX,
                         bool flipY) {
  SDL_Rect src{f.x, f.y, f.w, f.h};
  SDL_FRect d = ToSdl(dst);
  if (angle == 0 && !flipY) {
    const int dw = static_cast<int>(std::lround(dst.w)), dh = static_cast<int>(std::lround(dst.h));
    if (software_ && dw > 0 && dh > 0 && dw <= 4096 && dh <= 4096)
      if (const Scaled* sc = ScaledCopy(f, dw, dh, flipX)) {
        DrawCopy(*sc, {static_cast<int>(std::lround(dst.x)), static_cast<int>(std::lround(dst.y)), dw, dh},
                 c);
        return;
      }
    SDL_Texture* t = f.texture;
    if (flipX) {
      if (SDL_Texture* m = Mirrored(f)) {
        t = m;
        src.x = f.textureWidth - f.x - f.w;
      }
    }
    Modulate(t, c);
    CountPixels(d.x, d.y, d.w, d.h, true);
    SDL_RenderCopyF(renderer_, t, &src, &d);
    return;
  }
  if (software_ && !flipY) {
    const int dw = static_cast<int>(std::lround(dst.w)), dh = static_cast<int>(std::lround(dst.h));
    const int deg = static_cast<int>(std::lround(angle)) % 360;
    int bw = 0, bh = 0;
    if (dw > 0 && dh > 0 && dw <= 2048 && dh <= 2048)
      if (const Scaled* sc = RotatedCopy(f, dw, dh, flipX, deg < 0 ? deg + 360 : deg, bw, bh)) {
        const Vec2 centre = dst.Center();
        SDL_Rect d{static_cast<int>(std::lround(centre.x - bw * 0.5f)),
                   static_cast<int>(std::lround(centre.y - bh * 0.5f)), bw, bh};
        DrawCopy(*sc, d, c);
        return;
      }
  }
  Modulate(f.texture, c);
  int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
  CountPixels(d.x, d.y, d.w, d.h, true);
  SDL_RenderCopyExF(renderer_, f.texture, &src, &d, angle, nullptr, static_cast<SDL_RendererFlip>(flip));
}

void Renderer::DrawFrameRegion(const SpriteFrame& f, float u0, float v0, float u1, float v1,
                               const ScreenRect& dst, Color c) {
  if (software_ && u1 > u0 && v1 > v0) {
    // A part of the whole picture resampled to the size it would have on screen.
    const int fw = static_cast<int>(std::lround(dst.w / (u1 - u0))),
              fh = static_cast<int>(std::lround(dst.h / (v1 - v0)));
    if (fw > 0 && fh > 0 && fw <= 4096 && fh <= 4096 && (fw != f.w || fh != f.h))
      if (const Scaled* sc = ScaledCopy(f, fw, fh, false)) {
        SDL_Texture* t = sc->texture;
        SDL_Rect src{static_cast<int>(std::lround(u0 * fw)), static_cast<int>(std::lround(v0 * fh)),
                     std::max(1, static_cast<int>(std::lround(dst.w))),
                     std::max(1, static_cast<int>(std::lround(dst.h)))};
        SDL_Rect d{static_cast<int>(std::lround(dst.x)), static_cast<int>(std::lround(dst.y)), src.w, src.h};
        Modulate(t, c);
        CountPixels(d.x, d.y, d.w, d.h, true);
        SDL_RenderCopy(renderer_, t, &src, &d);
        return;
      }
  }
  SDL_Rect src{f.x + static_cast<int>(std::lround(u0 * f.w)), f.y + static_cast<int>(std::lround(v0 * f.h)),
               std::max(1, static_cast<int>(std::lround((u1 - u0) * f.w))),
               std::max(1, static_cast<int>(std::lround((v1 - v0) * f.h)))};
  SDL_FRect d = ToSdl(dst);
  Modulate(f.texture, c);
  CountPixels(d.x, d.y, d.w, d.h, true);
  SDL_RenderCopyF(renderer_, f.texture, &src, &d);
}

void Renderer::FillRect(const ScreenRect& dst, Color c) {
  SDL_SetRenderDrawBlendMode(renderer_, c.a >= 1 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer_, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a));
  SDL_FRect d = ToSdl(dst);
  CountPixels(d.x, d.y, d.w, d.h, c.a < 1);
  SDL_RenderFillRectF(renderer_, &d);
}

void Renderer::DrawRadial(const SpriteFrame* f, const ScreenRect& dst, float fill, bool anticlockwise,
                          Color c) {
  const int w = static_cast<int>(std::lround(dst.w)), h = static_cast<int>(std::lround(dst.h));
  if (w <= 0 || h <= 0 || w > 4096 || h > 4096) return;
  const int step = static_cast<int>(std::lround(Clamp01(fill) * 1024));
  ScaledKey key{f ? f->texture : nullptr,
                f ? f->x : 0,
                f ? f->y : 0,
                f ? f->w : 0,
                f ? f->h : 0,
                w,
                h,
                anticlockwise,
                step};
  auto it = pictures_.find(key);
  if (it == pictures_.end()) {
    EvictLeastRecentlyUsed(pictures_, kMaxPictures, kMaxScaledBytes / 4, size_t(w) * h * 4, copiesAlive_);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return;
    const Texture* tex = f ? TextureOf(f->texture) : nullptr;
    if (tex && tex->surface) {
      SDL_Rect src{f->x, f->y, f->w, f->h};
      SDL_SoftStretchLinear(tex->surface, &src, s, nullptr);
    } else {
      SDL_FillRect(s, nullptr, 0xFFFFFFFF);
    }
    // Pixels past the swept angle become transparent.
    const float limit = step / 1024.0f * 360.0f;
    SDL_LockSurface(s);
    for (int y = 0; y < h; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
      for (int x = 0; x < w; ++x) {
        float dx = (x + 0.5f) - w * 0.5f, dy = (y + 0.5f) - h * 0.5f;
        if (anticlockwise) dx = -dx;
        float a = std::atan2(dx, -dy) * kRadToDeg;
        if (a < 0) a += 360;
        if (a > limit) row[x] &= 0x00FFFFFF;
      }
    }
    SDL_UnlockSurface(s);
    Scaled sc = Upload(s);
    if (!sc.texture) return;
    it = pictures_.emplace(key, sc).first;
  }
  it->second.lastUsed = drawCount_;
  DrawCopy(it->second, {static_cast<int>(std::lround(dst.x)), static_cast<int>(std::lround(dst.y)), w, h}, c);
}

void Renderer::DrawTexture(SDL_Texture* t, const ScreenRect& dst, Color c) {
  Modulate(t, c);
  SDL_FRect d = ToSdl(dst);
  CountPixels(d.x, d.y, d.w, d.h, true);
  SDL_RenderCopyF(renderer_, t, nullptr, &d);
}

// Reuses the slot's texture while the size stays the same and replaces it after a resize. Old
// contents remain, so the user has to cover or clear the whole target; null means it could not be
// made.
SDL_Texture* Renderer::Target(int slot, int w, int h) {
  TargetSlot& s = targets_[slot];
  if (s.texture && s.w == w && s.h == h) return s.texture;
  if (s.texture) SDL_DestroyTexture(s.texture);
  s.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
  s.w = w;
  s.h = h;
  if (s.texture) SDL_SetTextureScaleMode(s.texture, SDL_ScaleModeLinear);
  return s.texture;
}

void Renderer::EnsureVignette() {
  if (vignette_) return;
  const int n = 128;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, n, n, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return;
  SDL_LockSurface(s);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
      // Divided by the square root of 2, the distance is 1 at the very corners. Darkening starts
      // at 0.45; at 0.725, halfway to the corner, t is 0.5 and the alpha about half.
      float d = std::sqrt(dx * dx + dy * dy) / std::sqrt(2.0f);
      float t = Clamp01((d - 0.45f) / 0.55f);
      float a = t * t * (3 - 2 * t);
      reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch)[x] =
          static_cast<uint32_t>(std::lround(a * 255)) << 24;
    }
  SDL_UnlockSurface(s);
  vignette_ = SDL_CreateTextureFromSurface(renderer_, s);
  SDL_FreeSurface(s);
  if (vignette_) {
    SDL_SetTextureBlendMode(vignette_, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(vignette_, SDL_ScaleModeLinear);
  }
}

// Files that failed to load stay as null entries, so they are not read again. Frames go with their
// texture because they hold its pointer, and its mark goes too, as a later texture may get the
// same address.
void Renderer::ReleaseUnusedTextures() {
  for (auto t = textures_.begin(); t != textures_.end();) {
    SDL_Texture* tex = t->second.texture;
    auto use = textureUse_.find(tex);
    if (!tex || (use != textureUse_.end() && use->second == sceneCount_)) {
      ++t;
      continue;
    }
    SDL_Texture* mirrored = nullptr;
    for (auto f = frames_.begin(); f != frames_.end();) {
      if (f->second && f->second->texture == tex) {
        if (f->second->mirrored) mirrored = f->second->mirrored;
        f = frames_.erase(f);
      } else {
        ++f;
      }
    }
    if (mirrored) SDL_DestroyTexture(mirrored);
    SDL_DestroyTexture(tex);
    if (t->second.surface) SDL_FreeSurface(t->second.surface);
    if (use != textureUse_.end()) textureUse_.erase(use);
    t = textures_.erase(t);
  }
  // Disarms the check in Render until the next SceneLoaded.
  trimAtDraw_ = -1;
#ifdef __GLIBC__
  // The allocator keeps freed pages of the old scene otherwise, and a phone counts them against us.
  malloc_trim(0);
#endif
}

void Renderer::Render() {
  if (!renderer_ || !drawing_) return;
  if (window_) RefreshOutputSize();
  stats_ = {};
  ++drawCount_;
  Scene& scene = engine_.scene();

  Camera* cam = Camera::Main(scene);
  camera_ = cam ? cam->handle<Camera>() : Handle<Camera>();

  PostProcessingLayer* layer = cam ? cam->object().GetComponent<PostProcessingLayer>() : nullptr;
  const bool post = layer && layer->IsOn() && SDL_RenderTargetSupported(renderer_);
  SDL_Texture* worldTarget = post ? Target(0, width_, height_) : nullptr;
  SDL_SetRenderTarget(renderer_, worldTarget);
  Color bg = cam ? cam->backgroundColor : Color{0, 0, 0, 1};
  SDL_SetRenderDrawColor(renderer_, Byte(bg.r), Byte(bg.g), Byte(bg.b), 255);
  SDL_RenderClear(renderer_);
  CountPixels(0, 0, static_cast<float>(width_), static_cast<float>(height_), false);
  if (cam) DrawWorld(cam);
  if (post && worldTarget) {
    SDL_SetRenderTarget(renderer_, nullptr);
    PostProcess(*cam, worldTarget);
    stats_.postProcessed = true;
  }
  DrawInterface();
  if (!pendingShots_.empty()) {
    for (const std::string& p : pendingShots_) SaveScreenshot(p);
    pendingShots_.clear();
  }
  if (window_) SDL_RenderPresent(renderer_);
  // The second draw: the new scene's first-frame hooks have set their pictures by then.
  if (trimAtDraw_ >= 0 && drawCount_ >= trimAtDraw_) ReleaseUnusedTextures();
}

void Renderer::Animate(float) {
  const float target = touchRoomWanted_ ? kTouchRoom : 0;
  touchRoomWanted_ = false;
  constexpr float kEasePerSecond = 6;
  const float t = std::clamp(kEasePerSecond * engine_.time().unscaledDeltaTime, 0.0f, 1.0f);
  touchRoom_ = snapTouchRoom_ ? target : touchRoom_ + (target - touchRoom_) * t;
  if (std::abs(target - touchRoom_) < 1e-3f) touchRoom_ = target;
  snapTouchRoom_ = false;
}

void Renderer::DrawWorld(Camera* cam) {
  Scene& scene = engine_.scene();
  view_.width = width_;
  view_.height = height_;
  const float size = std::max(cam->orthographicSize, 0.01f);
  view_.scale = std::min(height_ / (2 * size), width_ / (2 * size * kMinAspect));
  view_.center = cam->object().position().xy();
  // Room for the on-screen controls below the framing, less what a taller screen shows there already.
  const float shownBelow = height_ / (2 * view_.scale) - size;
  const float room = std::max(0.0f, touchRoom_ - shownBelow);
  view_.center.y -= room;
  view_.rotation = cam->object().rotation();
  if (const CameraShake* shake = engine_.Service<CameraShake>()) {
    view_.center += shake->offset();
    view_.rotation += shake->rotation();
  }
  backdropView_ = view_;
  backdropView_.center.y += room;
  const View& backdropView = backdropView_;
  const SceneObject* camObject = &cam->object();

  // The switched-on drawables of the world, from the scene's list of them; what lies under a branch
  // that draws itself whole (a cached static layer) is left out. Equal places in the drawing order
  // keep the scene's order (depth-first, then the order of components on an object).
  using Item = WorldItem;
  std::vector<Item>& items = drawItems_;
  items.clear();
  auto IsBackdrop = [&](const SceneObject& o) {
    for (const SceneObject* p = o.parent(); p; p = p->parent())
      if (p == camObject) return true;
    return false;
  };
  branchItems_.clear();
  wholeBranches_.clear();
  auto componentIndex = [](const Component& c) {
    const auto& list = c.object().components();
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i].get() == &c) return static_cast<int>(i);
    return 0;
  };
  auto treeLess = [&](const Item& a, const Item& b) {
    if (a.object != b.object) return scene.TreeOrderLess(*a.object, *b.object);
    return a.component < b.component;
  };
  auto underWhole = [&](const SceneObject& o) {
    for (const SceneObject* p = o.parent(); p; p = p->parent())
      if (std::find(wholeBranches_.begin(), wholeBranches_.end(), p) != wholeBranches_.end()) return true;
    return false;
  };
  const auto& drawables = scene.Enabled<WorldDrawable>();
  for (const auto& [d, c] : drawables)
    if (d->MayDrawBranch() && c->enabled() && !c->IsDestroyed() && c->object().activeInScene())
      branchItems_.push_back({{}, &c->object(), componentIndex(*c), d, false});
  // Outer branches first: what they draw themselves is not asked again.
  std::sort(branchItems_.begin(), branchItems_.end(), treeLess);
  for (Item& b : branchItems_)
    if (!underWhole(*b.object) && b.drawable->DrawsBranch(IsBackdrop(*b.object) ? backdropView : view_))
      wholeBranches_.push_back(b.object);
  for (const auto& [d, c] : drawables) {
    if (!c->enabled() || c->IsDestroyed() || !c->object().activeInScene()) continue;
    if (!wholeBranches_.empty() && underWhole(c->object())) continue;
    DrawOrder order;
    if (d->WorldDrawOrder(order))
      items.push_back({order, &c->object(), componentIndex(*c), d, IsBackdrop(c->object())});
  }
  std::sort(items.begin(), items.end(), [&](const Item& a, const Item& b) {
    if (a.order.layer != b.order.layer) return a.order.layer < b.order.layer;
    if (a.order.order != b.order.order) return a.order.order < b.order.order;
    if (a.order.z != b.order.z) return a.order.z > b.order.z;
    return treeLess(a, b);
  });
  for (const Item& it : items) it.drawable->DrawInWorld(*this, it.backdrop ? backdropView : view_);
}

void Renderer::InstallInterfacePass(InterfacePass pass) {
  gInterfacePass = pass;
}

void Renderer::DrawInterface() {
  if (gInterfacePass.draw) gInterfacePass.draw(*this, engine_.scene());
}

void Renderer::PostProcess(Camera& cam, SDL_Texture* world) {
  const PostProcessingLayer& layer = *cam.object().GetComponent<PostProcessingLayer>();
  float glow = layer.glowIntensity;
  Color flash{1, 1, 1, 0};
  std::vector<PostProcessingVolume*> volumes;
  Scene& scene = engine_.scene();
  for (const auto& [v, c] : scene.Enabled<PostProcessingVolume>())
    if (v->IsActiveAndEnabled() && !v->IsDestroyed()) volumes.push_back(v);
  // Summed in the scene's order, so that the glow is the same to the last bit from run to run.
  std::sort(volumes.begin(), volumes.end(),
            [&](const PostProcessingVolume* a, const PostProcessingVolume* b) {
              return scene.TreeOrderLess(a->object(), b->object());
            });
  for (PostProcessingVolume* v : volumes) {
    const float w = Clamp01(v->weight) * Clamp01(flashStrength);
    glow += w * v->glowBoost;
    if (w * v->flashColor.a > flash.a)
      flash = {v->flashColor.r, v->flashColor.g, v->flashColor.b, w * v->flashColor.a};
  }
  const int sw = std::max(1, width_ / 8), sh = std::max(1, height_ / 8);
  SDL_Texture* small = Target(1, sw, sh);
  SDL_Texture* bright = Target(2, sw, sh);
  SDL_Texture* blur = Target(3, sw, sh);
  SDL_SetTextureColorMod(world, 255, 255, 255);
  SDL_SetTextureAlphaMod(world, 255);
  if (glow > 0 && small && bright && blur) {
    // Bright pass: the small copy raised to a power keeps only what was already bright.
    SDL_SetTextureScaleMode(world, SDL_ScaleModeLinear);
    SDL_SetTextureBlendMode(world, SDL_BLENDMODE_NONE);
    SDL_SetRenderTarget(renderer_, small);
    SDL_RenderCopy(renderer_, world, nullptr, nullptr);
    SDL_SetRenderTarget(renderer_, bright);
    SDL_SetTextureColorMod(small, 255, 255, 255);
    SDL_SetTextureAlphaMod(small, 255);
    SDL_SetTextureBlendMode(small, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(renderer_, small, nullptr, nullptr);
    SDL_SetTextureBlendMode(small, SDL_BLENDMODE_MOD);
    for (int i = 0; i < kBrightPassPower - 1; ++i) SDL_RenderCopy(renderer_, small, nullptr, nullptr);
    // Blur: shifted copies added at a fraction each.
    SDL_SetRenderTarget(renderer_, blur);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_SetTextureBlendMode(bright, SDL_BLENDMODE_ADD);
    SDL_SetTextureColorMod(bright, 255, 255, 255);
    SDL_SetTextureAlphaMod(bright, 56);
    const SDL_Point offsets[] = {{0, 0}, {1, 0},   {-1, 0}, {0, 1}, {0, -1},
                                 {2, 1}, {-2, -1}, {1, -2}, {-1, 2}};
    for (const SDL_Point& o : offsets) {
      SDL_Rect d{o.x, o.y, sw, sh};
      SDL_RenderCopy(renderer_, bright, nullptr, &d);
    }
  }
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_SetTextureBlendMode(world, SDL_BLENDMODE_NONE);
  CountPixels(0, 0, static_cast<float>(width_), static_cast<float>(height_), false);
  SDL_RenderCopy(renderer_, world, nullptr, nullptr);
  if (glow > 0 && blur) {
    SDL_SetTextureBlendMode(blur, SDL_BLENDMODE_ADD);
    SDL_SetTextureColorMod(blur, 255, 255, 255);
    SDL_SetTextureAlphaMod(blur, Byte(std::min(glow, 1.0f)));
    CountPixels(0, 0, static_cast<float>(width_), static_cast<float>(height_), true);
    SDL_RenderCopy(renderer_, blur, nullptr, nullptr);
    if (glow > 1) {
      SDL_SetTextureAlphaMod(blur, Byte(glow - 1));
      CountPixels(0, 0, static_cast<float>(width_), static_cast<float>(height_), true);
      SDL_RenderCopy(renderer_, blur, nullptr, nullptr);
    }
  }
  if (layer.vignette > 0) {
    EnsureVignette();
    if (vignette_) {
      SDL_SetTextureAlphaMod(vignette_, Byte(layer.vignette));
      CountPixels(0, 0, static_cast<float>(width_), static_cast<float>(height_), true);
      SDL_RenderCopy(renderer_, vignette_, nullptr, nullptr);
    }
  }
  if (flash.a > 0) FillRect({0, 0, static_cast<float>(width_), static_cast<float>(height_)}, flash);
}

std::vector<uint32_t> Renderer::ReadPixels() const {
  std::vector<uint32_t> px(static_cast<size_t>(width_) * height_);
  if (renderer_ &&
      SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), width_ * 4) != 0)
    Log::Error("Pixels cannot be read: {}", SDL_GetError());
  return px;
}

namespace {
// PNG bytes gathered in memory, so that writing them can be checked like any other file.
size_t AppendToString(SDL_RWops* rw, const void* data, size_t size, size_t count) {
  // data1 holds the string SaveScreenshot put there. Returning count tells SDL that all of it was
  // written.
  static_cast<std::string*>(rw->hidden.unknown.data1)->append(static_cast<const char*>(data), size * count);
  return count;
}
}  // namespace

bool Renderer::SaveScreenshot(const std::string& path) const {
  std::vector<uint32_t> px = ReadPixels();
  // The surface borrows the memory of px, which must therefore outlive it.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), width_, height_, 32, width_ * 4,
                                                      SDL_PIXELFORMAT_ARGB8888);
  std::string png, error;
  bool ok = false;
  if (SDL_RWops* rw = s ? SDL_AllocRW() : nullptr) {
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &png;
    rw->size = [](SDL_RWops*) -> Sint64 { return -1; };
    rw->seek = [](SDL_RWops*, Sint64, int) -> Sint64 { return -1; };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = &AppendToString;
    rw->close = [](SDL_RWops* self) {
      SDL_FreeRW(self);
      return 0;
    };
    // The 1 has SDL_image close the stream, which frees rw through the close callback, so rw must
    // not be touched afterwards.
    ok = IMG_SavePNG_RW(s, rw, 1) == 0;
    if (!ok) error = IMG_GetError();
  } else {
    error = SDL_GetError();
  }
  if (ok) ok = Files::WriteFile(path, png, &error);
  if (!ok) {
    Log::Error("Screenshot {} cannot be written: {}", path, error);
    screenshotFailed_ = true;
  }
  if (s) SDL_FreeSurface(s);
  return ok;
}

void Renderer::Dump(json& out) const {
  Camera* cam = camera_.get();
  out["renderer"] = {{"size", {width_, height_}},
                     {"camera", cam ? json(cam->object().Path()) : json()},
                     {"sprites", stats_.sprites},
                     {"rotated", stats_.rotated},
                     {"particles", stats_.particles},
                     {"widgets", stats_.widgets},
                     {"cachedTiles", stats_.cachedTiles},
                     {"postProcessed", stats_.postProcessed},
                     {"textures", std::count_if(textures_.begin(), textures_.end(),
                                                [](const auto& t) { return t.second.texture != nullptr; })},
                     {"resampledCopies", scaled_.size() + pictures_.size()},
                     {"resampledBytes", [this] {
                        size_t bytes = 0;
                        for (const auto& [key, c] : scaled_) bytes += c.Bytes();
                        return bytes;
                      }()}};
  // Bytes of pixels held: each picture's decoded pixels and its texture, and its mirrored copy.
  size_t pictureBytes = 0, radialBytes = 0;
  for (const auto& [file, t] : textures_)
    if (t.texture) pictureBytes += size_t(t.w) * t.h * 4 * (t.surface ? 2 : 1);
  std::vector<SDL_Texture*> mirrored;
  for (const auto& [ref, f] : frames_)
    if (f && f->mirrored && std::find(mirrored.begin(), mirrored.end(), f->mirrored) == mirrored.end()) {
      mirrored.push_back(f->mirrored);
      pictureBytes += size_t(f->textureWidth) * f->textureHeight * 4;
    }
  for (const auto& [key, c] : pictures_) radialBytes += c.Bytes();
  const Text::Held text = text_ ? text_->held() : Text::Held{};
  json& r = out["renderer"];
  r["pictureBytes"] = pictureBytes;
  r["copyTextures"] = copiesAlive_;  // alive; equals resampledCopies unless a copy was stranded
  r["mirroredCopies"] = mirrored.size();
  r["radialBytes"] = radialBytes;
  r["fonts"] = text.fonts;
  r["openFaces"] = text.openFaces;
  r["glyphs"] = text.glyphs;
  r["glyphBytes"] = text.glyphBytes;
}

}  // namespace platform

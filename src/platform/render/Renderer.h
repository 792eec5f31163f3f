#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/render/SpriteRef.h"
#include "platform/render/Text.h"
#include "platform/render/WorldDrawable.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
struct SDL_Rect;

namespace platform {

class Camera;

// One picture ready to draw: a region of a cached texture.
struct SpriteFrame {
  SDL_Texture* texture = nullptr;
  SDL_Texture* mirrored = nullptr;  // made on first use: the software renderer's flipped copy is slow
  int x = 0, y = 0, w = 0, h = 0;   // region in the texture, pixels
  int textureWidth = 0, textureHeight = 0;
  Vec2 pivot{0.5f, 0.5f};  // from the region's bottom-left, 0..1
  float pixelsPerUnit = 64;
};

// A rectangle on the screen in pixels, y down.
struct ScreenRect {
  float x = 0, y = 0, w = 0, h = 0;
  bool Contains(Vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
  Vec2 Center() const { return {x + w * 0.5f, y + h * 0.5f}; }
};

// How the drawing camera maps the world to the screen this frame.
struct View {
  Vec2 center;         // world point at the screen's centre (shake included)
  float rotation = 0;  // degrees, shake included
  float scale = 64;    // screen pixels per world unit
  int width = 1280, height = 720;
  Vec2 WorldToScreen(Vec2 world) const;
  Vec2 ScreenToWorld(Vec2 screen) const;
};

// Draws the scene: the highest-priority active camera's view of the sprites and particles, its
// post-processing, then the interface canvases on top. Windowed (SDL window, vsync, high-DPI,
// resizable) unless the engine is headless; headless it draws into an offscreen software surface of
// a fixed size, whose pixels tests and screenshots read.
//
// The world keeps its vertical extent (twice the camera's orthographic size) and widens with the
// screen's aspect; narrower than 16:9 it keeps the 16:9 width instead and shows more above and below.
class Renderer final : public EngineService {
 public:
  static constexpr int kDefaultWidth = 1280, kDefaultHeight = 720;
  static constexpr float kMinAspect = 16.0f / 9.0f;

  explicit Renderer(Engine& engine);
  ~Renderer() override;

  // The interface drawn over the world, and the pictures its widgets show (read ahead with the
  // scene's sprites). The interface layer sits above drawing and installs these at start-up
  // (ui/Canvas.cpp); without them no interface is drawn.
  struct InterfacePass {
    void (*draw)(Renderer& renderer, Scene& scene) = nullptr;
    void (*pictures)(const Scene& scene, std::vector<std::string>& files) = nullptr;
  };
  static void InstallInterfacePass(InterfacePass pass);

  const char* Name() const override { return "Renderer"; }
  void Render() override;
  // Eases the room below the world (touchRoom) towards what the on-screen controls need.
  void Animate(float dt) override;
  // Reads the new scene's pictures ahead (Preload). Resampled copies belong to what a scene draws:
  // a fade's pattern at this load's random scale, a picture at the size one layout gave it; the
  // next scene makes again the few it needs.
  void SceneLoaded() override;
  void Dump(json& out) const override;
  // Reads these pictures (content paths of image files) on several threads at once, so that a
  // scene's first frame need not read them one after another. Ones that fail are left for the
  // frame that needs them to report.
  void Preload(const std::vector<std::string>& files);

  bool windowed() const { return window_ != nullptr; }
  // The display's refresh rate in Hz (0: unknown) and whether presenting waits for it.
  int refreshRate() const;
  bool vsync() const { return vsync_; }
  // The SDL render driver drawing the frames ("software", "opengl", ...).
  const std::string& driverName() const { return driverName_; }
  // Whether an OpenGL renderer runs on a software rasteriser (no graphics card); checks the
  // current context, so call it right after making the renderer.
  static bool IsSoftwareGl(SDL_Renderer* renderer);
  int width() const { return width_; }
  int height() const { return height_; }
  // Headless only: the offscreen frame's size.
  void SetOffscreenSize(int w, int h);
  // The window's size in pixels of the drawing (a high-DPI window may report more), or headless the
  // offscreen frame's. Drops the pictures read so far, so call it before a scene loads.
  void SetSize(int w, int h);
  // Off: Render() draws nothing (a headless run that needs no picture of this frame).
  void SetDrawing(bool on) { drawing_ = on; }
  // The player's flash setting: post-processing volumes (the bomb's flash) count at this share of
  // their weight, so a reduced setting keeps flashes and glow pulses gentle.
  float flashStrength = 1;
  void SetFullscreen(bool on);
  void ToggleFullscreen() { SetFullscreen(!fullscreen_); }
  bool fullscreen() const { return fullscreen_; }
  // World units below the camera's framing that the view shows while on-screen controls are on the
  // screen: the joystick and buttons then sit over the ground beneath the hero, not over him. It is
  // what a 4:3 screen shows below the framing anyway, so every level has scenery there.
  static constexpr float kTouchRoom = 1.6875f;
  // Asked for each frame by the on-screen joystick while it is on the screen (before the animation step).
  void WantTouchRoom() { touchRoomWanted_ = true; }
  // The room in use now (0 to kTouchRoom, eased when the controls show or hide). The camera's own
  // children (sky, sun, far scenery) keep their places on the screen; the rest of the world moves up.
  float touchRoom() const { return touchRoom_; }
  // Follows window resizes (called by the input service on a window event).
  void RefreshOutputSize();

  // The picture a sprite reference names; null (logged once) when the file or frame is missing.
  const SpriteFrame* Frame(const SpriteRef& ref);
  SDL_Texture* Mirrored(const SpriteFrame& frame);

  const View& view() const { return view_; }
  // The view the drawing camera's own children (sky, sun, far scenery) were drawn with: view() less
  // the touch room.
  const View& backdropView() const { return backdropView_; }
  // The camera that drew the last frame (null when none is active).
  Camera* drawingCamera() const;
  Text& text() { return *text_; }
  SDL_Renderer* sdl() const { return renderer_; }

  // Drawing primitives for components (only during Render). Colours are 0..1.
  void DrawFrame(const SpriteFrame& f, const ScreenRect& dst, Color c, float angleDeg = 0, bool flipX = false,
                 bool flipY = false);
  void DrawFrameRegion(const SpriteFrame& f, float u0, float v0, float u1, float v1, const ScreenRect& dst,
                       Color c);
  void FillRect(const ScreenRect& dst, Color c);
  void DrawTexture(SDL_Texture* t, const ScreenRect& dst, Color c);
  // `fill` (0..1) of a picture (or of a plain rectangle when `f` is null), clockwise from twelve
  // o'clock (anticlockwise when asked). Made once per picture, size and fill step and then copied.
  void DrawRadial(const SpriteFrame* f, const ScreenRect& dst, float fill, bool anticlockwise, Color c);

  // The last frame's pixels as 0xAARRGGBB, row by row.
  std::vector<uint32_t> ReadPixels() const;
  bool SaveScreenshot(const std::string& path) const;
  // A screenshot of this run could not be written (asked for directly or by RequestScreenshot).
  bool screenshotFailed() const { return screenshotFailed_; }
  // Written at the end of the next frame's drawing (before it is shown, in a window).
  void RequestScreenshot(const std::string& path) { pendingShots_.push_back(path); }

  struct Stats {
    int sprites = 0, rotated = 0, particles = 0, widgets = 0;
    int cachedTiles = 0;  // squares of static layers drawn from their cached pictures
    bool postProcessed = false;
    // Pixels written this frame (each copy's target rectangle within the frame, the clear included),
    // and how many of them were blended.
    long long pixels = 0, blendedPixels = 0;
    int copies = 0;
  };
  const Stats& stats() const { return stats_; }
  // Drawables count what they drew.
  void CountSprite(bool rotated) {
    ++stats_.sprites;
    if (rotated) ++stats_.rotated;
  }
  void CountParticle() { ++stats_.particles; }
  void CountWidget() { ++stats_.widgets; }
  void CountCachedTile() { ++stats_.cachedTiles; }
  // A copy or fill onto the frame at (x, y, w, h) in pixels; the part inside the frame counts.
  void CountPixels(float x, float y, float w, float h, bool blended);
  // Changes whenever the SDL renderer is made again (its textures go with the old one).
  long generation() const { return generation_; }

 private:
  mutable bool screenshotFailed_ = false;  // set by the const SaveScreenshot
  struct Texture {
    SDL_Texture* texture = nullptr;
    SDL_Surface* surface = nullptr;  // ARGB pixels kept for mirrored and resampled copies
    int w = 0, h = 0;
  };
  // The software renderer blends a scaled copy pixel by pixel through its slowest path, several times
  // the cost of a 1:1 copy; so it draws scaled pictures from copies resampled once to their size on
  // screen (bounded cache, least recently used go first). Accelerated renderers scale for free.
  struct ScaledKey {
    SDL_Texture* texture;
    int x, y, w, h, dw, dh;
    bool mirrored;
    int angle = 0;  // whole degrees; 0: not rotated
    auto operator<=>(const ScaledKey&) const = default;
  };
  struct Scaled {
    SDL_Texture* texture = nullptr;
    int opaqueX = 0, opaqueY = 0, opaqueW = 0, opaqueH = 0;  // a fully opaque inner rectangle
    long lastUsed = 0;
    int w = 0, h = 0;
    size_t Bytes() const { return static_cast<size_t>(w) * h * 4; }
  };
  // A blended texture of the surface, with its opaque core; the surface is freed.
  Scaled Upload(SDL_Surface* s);
  static constexpr size_t kMaxScaledCopies = 768;
  // Also bounded in pixels: a picture growing on screen (a zoom, an explosion) makes a large copy
  // per size it passes through. The radial pictures keep a quarter of this.
  static constexpr size_t kMaxScaledBytes = size_t{48} << 20;
  // Rotated pictures are drawn from copies turned once to the whole degree (a prop standing at an
  // angle costs what an upright one costs; a spinning one makes a copy per degree, about as dear as
  // turning it each frame).
  const Scaled* RotatedCopy(const SpriteFrame& f, int dw, int dh, bool mirrored, int angle, int& bw, int& bh);
  const Scaled* ScaledCopy(const SpriteFrame& f, int dw, int dh, bool mirrored);
  const Texture* TextureOf(SDL_Texture* t) const;
  void DrawCopy(const Scaled& sc, const ::SDL_Rect& d, Color c);
  void DropCopies();
  long copiesAlive_ = 0;  // textures of resampled, turned and radial copies made and not yet destroyed
  void ReleaseTextures();
  struct Sheet {
    float pixelsPerUnit = 64;
    std::map<std::string, SpriteFrame> frames;
  };
  Texture* LoadTexture(const std::string& file);
  Texture* AddTexture(const std::string& file, SDL_Surface* decoded);  // takes the surface (may be null)
  void DrawWorld(Camera* cam);
  void DrawInterface();
  void PostProcess(Camera& cam, SDL_Texture* world);
  SDL_Texture* Target(int slot, int w, int h);
  void EnsureVignette();

  Engine& engine_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Surface* offscreen_ = nullptr;
  int width_ = kDefaultWidth, height_ = kDefaultHeight;
  bool fullscreen_ = false;
  bool drawing_ = true;
  std::unique_ptr<Text> text_;
  std::map<std::string, Texture> textures_;
  std::map<std::string, Sheet> sheets_;
  std::map<std::string, std::unique_ptr<SpriteFrame>> frames_;  // by full reference
  std::map<std::string, bool> reportedMissing_;
  // The scene that last asked for each picture, so that a new scene's first drawn frames can let go of
  // the pictures only earlier scenes drew (a land's tiles and backdrops would otherwise stay decoded
  // for the rest of the run).
  std::unordered_map<SDL_Texture*, long> textureUse_;  // the scene (sceneCount_) that last used each
  long sceneCount_ = 0;                                // counts scene loads
  long trimAtDraw_ = -1;                               // the draw that lets go of the others; -1 once done
  void ReleaseUnusedTextures();
  struct TargetSlot {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
  };
  TargetSlot targets_[4];
  std::map<ScaledKey, Scaled> scaled_;
  std::map<ScaledKey, Scaled> pictures_;
  static constexpr size_t kMaxPictures = 64;
  bool software_ = true;
  bool vsync_ = false;
  long generation_ = 0;
  std::string driverName_;
  void OpenWindow();
  long drawCount_ = 0;
  SDL_Texture* vignette_ = nullptr;
  View view_, backdropView_;
  float touchRoom_ = 0;
  bool snapTouchRoom_ = true;     // a scene starts with the room it needs, not easing into it
  bool touchRoomWanted_ = false;  // this frame
  Handle<Camera> camera_;
  Stats stats_;
  std::vector<std::string> pendingShots_;
  struct WorldItem {
    DrawOrder order;
    const SceneObject* object;
    int component;  // its place on its object
    WorldDrawable* drawable;
    bool backdrop;  // under the drawing camera: stays where it is on the screen, touch room or not
  };
  // Kept between frames for their capacity only.
  std::vector<WorldItem> drawItems_;
  std::vector<WorldItem> branchItems_;
  std::vector<const SceneObject*> wholeBranches_;
};

}  // namespace platform

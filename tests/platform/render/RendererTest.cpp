#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/Camera.h"
#include "platform/render/CameraShake.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/PostProcessingLayer.h"
#include "platform/render/RenderTestSupport.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Scene.h"

namespace {

using namespace platform;
using rendertest::RenderEngine;

constexpr uint32_t kSky = 0x000000;  // background used below: black
using rendertest::kPpu;
using rendertest::ScreenX;
using rendertest::ScreenY;

// The default background is opaque black, the same colour as kSky, so tests that leave bg out can
// compare empty places with kSky. The returned reference belongs to an object in the engine's
// scene and is usable only while that object exists.
Camera& AddCamera(RenderEngine& t, const std::string& name, int priority, Color bg = {0, 0, 0, 1}) {
  SceneObject& o = t.scene().CreateObject(name);
  auto& c = o.AddComponent<Camera>();
  c.priority = priority;
  c.backgroundColor = bg;
  return c;
}

Sprite& AddSprite(RenderEngine& t, const std::string& sprite, Vec2 pos,
                  SortingLayer layer = SortingLayer::Props) {
  SceneObject& o = t.scene().CreateObject("Sprite " + sprite);
  o.SetPosition(pos);
  auto& s = o.AddComponent<Sprite>();
  s.sprite.path = sprite;
  s.sortingLayer = layer;
  return s;
}

TEST(Renderer, SpriteIsDrawnAtItsWorldPositionAndScale) {
  RenderEngine t;
  AddCamera(t, "Camera", 0);
  AddSprite(t, "sprites/red.png", {2, 1});
  t.Frames(1);
  EXPECT_EQ(t.Pixel(ScreenX(2), ScreenY(1)), 0xFF0000u);
  // The middle of the screen is the world origin. The sprite spans x from 1.5 to 2.5, so nothing
  // covers it.
  EXPECT_EQ(t.Pixel(640, 360), kSky);
  // One unit wide: red just inside either edge, background just outside.
  EXPECT_EQ(t.Pixel(ScreenX(2 - 0.45f), ScreenY(1)), 0xFF0000u);
  // The probes at 1.55 and 2.55 keep 0.05 units away from the edges at 1.5 and 2.5, about three
  // pixels, so rounding at an edge cannot decide the result.
  EXPECT_EQ(t.Pixel(ScreenX(2 + 0.55f), ScreenY(1)), kSky);
  EXPECT_EQ(t.renderer.stats().sprites, 1);
  EXPECT_EQ(t.renderer.stats().rotated, 0);
}

TEST(Renderer, SheetFramesUseTheirRegionPivotAndPixelsPerUnit) {
  RenderEngine t;
  AddCamera(t, "Camera", 0);
  // 64 px at 32 px per unit: two units wide, pivot at the bottom-left corner.
  AddSprite(t, "sprites/sheet.png#green", {0, 0});
  t.Frames(1);
  // With the pivot at the corner the frame covers 0 to 2 on both axes. The point (1.9, 1.9) is
  // green only if both the size and the pivot are right; a centred pivot would end the picture at
  // 1.
  EXPECT_EQ(t.Pixel(ScreenX(1.9f), ScreenY(1.9f)), 0x00FF00u);
  EXPECT_EQ(t.Pixel(ScreenX(-0.1f), ScreenY(1)), kSky);
  EXPECT_EQ(t.Pixel(ScreenX(1), ScreenY(-0.1f)), kSky);
}

TEST(Renderer, MissingSpriteIsLoggedOnceAndSkipped) {
  RenderEngine t;
  AddCamera(t, "Camera", 0);
  AddSprite(t, "sprites/nothing.png", {0, 0});
  AddSprite(t, "sprites/sheet.png#nothing", {0, 0});
  t.Frames(3);
  // Three frames ask for the same two broken sprites, yet each message is counted once. A missing
  // file and a missing frame in an existing sheet are reported with different words.
  EXPECT_EQ(Log::Count("\"sprites/nothing.png\" cannot be drawn"), 1u);
  EXPECT_EQ(Log::Count("no frame \"nothing\""), 1u);
  EXPECT_EQ(t.renderer.stats().sprites, 0);
}

// A picture's size is read from its header before any pixel is decoded: a small file stating more
// pixels than memory holds (the cut-short start of a 267 KB one-bit PNG of 100000x22000 pixels) is
// refused, with the file named, as is one a single pixel past the limit.
TEST(Renderer, PicturesBeyondTheSizeLimitAreRefusedBeforeDecoding) {
  RenderEngine t;
  AddCamera(t, "Camera", 0);
  AddSprite(t, "sprites/widest.png", {0, 0});
  AddSprite(t, "sprites/too_wide.png", {0, 0});
  AddSprite(t, "sprites/huge_1bit_start.png", {0, 0});
  t.Frames(2);
  EXPECT_EQ(Log::Count("\"sprites/widest.png\""), 0u);
  EXPECT_EQ(
      Log::Count(
          "\"sprites/too_wide.png\" cannot be drawn: sprites/too_wide.png cannot be read (4097x1 pixels; "
          "a picture may have 4096 at most a side)"),
      1u);
  EXPECT_EQ(Log::Count("sprites/huge_1bit_start.png cannot be read (100000x22000 pixels"), 1u);
  EXPECT_EQ(t.renderer.stats().sprites, 1);
}

TEST(Renderer, MirroredByNegativeScaleOrFlag) {
  // arrow.png is red on its left half, blue on its right.
  struct Case {
    Vec2 scale;
    bool flipX;
    uint32_t left;
  } cases[] = {{{1, 1}, false, 0xFF0000},
               {{-1, 1}, false, 0x0000FF},
               {{1, 1}, true, 0x0000FF},
               {{-1, 1}, true, 0xFF0000}};
  for (const Case& c : cases) {
    RenderEngine t;
    AddCamera(t, "Camera", 0);
    Sprite& s = AddSprite(t, "sprites/arrow.png", {0, 0});
    s.object().SetLocalScale(c.scale);
    s.flipX = c.flipX;
    t.Frames(1);
    EXPECT_EQ(t.Pixel(ScreenX(-0.25f), 360), c.left) << c.scale.x << " " << c.flipX;
    EXPECT_EQ(t.renderer.stats().rotated, 0) << "mirroring stays on the fast path";
  }
}

TEST(Renderer, RotatedSpriteCoversItsRotatedCorners) {
  RenderEngine t;
  AddCamera(t, "Camera", 0);
  Sprite& s = AddSprite(t, "sprites/red.png", {0, 0});
  s.object().SetLocalRotation(45);
  t.Frames(1);
  // A diamond: the point 0.6 units up is inside (half-diagonal 0.707), 0.6 right and up is not.
  EXPECT_EQ(t.Pixel(640, ScreenY(0.6f)), 0xFF0000u);
  // Inside the diamond |x| + |y| stays below 0.707. Here the sum is 0.9, so the point is outside,
  // although the unrotated square, reaching 0.5 each way, would contain it. The point 0.6 up is
  // the reverse case, so the two probes together tell a turned square from an unturned one.
  EXPECT_EQ(t.Pixel(ScreenX(0.45f), ScreenY(0.45f)), kSky);
  EXPECT_EQ(t.renderer.stats().rotated, 1);
}

TEST(Renderer, SortingLayerThenOrderDecidesWhatIsOnTop) {
  RenderEngine t;
  AddCamera(t, "Camera", 0);
  Sprite& front = AddSprite(t, "sprites/red.png", {0, 0}, SortingLayer::Hero);
  // The blue sprite is created last but sits in a lower layer, so creation order cannot be what
  // puts red on top.
  Sprite& back = AddSprite(t, "sprites/sheet.png#blue", {0, 0}, SortingLayer::Tiles);
  t.Frames(1);
  EXPECT_EQ(t.Pixel(640, 360), 0xFF0000u);
  // Both sprites now share a layer, which leaves sortingOrder to decide: 1 puts blue above the
  // untouched red sprite, and then 2 brings red back.
  back.sortingLayer = SortingLayer::Hero;
  back.sortingOrder = 1;
  t.Frames(1);
  EXPECT_EQ(t.Pixel(640, 360), 0x0000FFu);
  front.sortingOrder = 2;
  t.Frames(1);
  EXPECT_EQ(t.Pixel(640, 360), 0xFF0000u);
}

TEST(Renderer, HighestPriorityActiveCameraDraws) {
  RenderEngine t;
  Camera& low = AddCamera(t, "Low", 1, {0, 0, 1, 1});
  Camera& high = AddCamera(t, "High", 5, {0, 1, 0, 1});
  high.object().SetPosition(Vec2{2, 1});  // looks at the sprite
  AddSprite(t, "sprites/red.png", {2, 1});
  t.Frames(1);
  EXPECT_EQ(t.renderer.drawingCamera(), &high);
  EXPECT_EQ(t.Pixel(640, 360), 0xFF0000u);
  EXPECT_EQ(t.Pixel(10, 10), 0x00FF00u);
  // The camera choice is made again for each frame. Deactivating the object here and disabling the
  // component further down are two separate ways to drop a camera, and both have to count.
  high.object().SetActive(false);
  t.Frames(1);
  EXPECT_EQ(t.renderer.drawingCamera(), &low);
  EXPECT_EQ(t.Pixel(10, 10), 0x0000FFu);
  // The low camera stands at the origin, so the sprite is back at its ordinary screen position
  // instead of the middle.
  EXPECT_EQ(t.Pixel(ScreenX(2), ScreenY(1)), 0xFF0000u);
  low.SetEnabled(false);
  t.Frames(1);
  EXPECT_EQ(t.renderer.drawingCamera(), nullptr);
  // With no camera left the frame is cleared to black; neither camera's background colour nor the
  // previous picture stays behind.
  EXPECT_EQ(t.Pixel(10, 10), 0x000000u);
}

TEST(Renderer, ViewWidensWithTheAspectAndKeepsSixteenByNineWidthWhenNarrower) {
  struct Case {
    int w, h;
    float visibleHalfWidth;
  } cases[] = {{1280, 720, 9}, {1560, 720, 9 * 1560.0f / 1280.0f}, {960, 720, 9}};
  for (const Case& c : cases) {
    RenderEngine t;
    t.renderer.SetOffscreenSize(c.w, c.h);
    AddCamera(t, "Camera", 0);
    t.Frames(1);
    const View& v = t.renderer.view();
    EXPECT_NEAR(v.ScreenToWorld({static_cast<float>(c.w), 0}).x, c.visibleHalfWidth, 0.01f)
        << c.w << "x" << c.h;
  }
}

TEST(Renderer, PostProcessingLayerChangesTheImageOnlyWhenOn) {
  RenderEngine t;
  Camera& cam = AddCamera(t, "Camera", 0, {0.2f, 0.2f, 0.3f, 1});
  auto& layer = cam.object().AddComponent<PostProcessingLayer>();
  AddSprite(t, "sprites/red.png", {0, 0});
  layer.SetOn(false);
  t.Frames(1);
  // Kept as the reference for the whole test: the processed image must differ from it, and
  // switching the layer off at the end must reproduce it pixel for pixel.
  const std::vector<uint32_t> plain = t.renderer.ReadPixels();
  EXPECT_FALSE(t.renderer.stats().postProcessed);
  layer.SetOn(true);
  t.Frames(1);
  const std::vector<uint32_t> processed = t.renderer.ReadPixels();
  EXPECT_TRUE(t.renderer.stats().postProcessed);
  EXPECT_NE(plain, processed);
  // The vignette darkens the corners; the glow brightens what is next to the red square.
  auto channel = [](uint32_t p, int shift) { return static_cast<int>((p >> shift) & 255); };
  // Pixel 0 is a corner, and shift 0 picks blue, the background's strongest channel, where
  // darkening shows best.
  EXPECT_LT(channel(processed[0], 0), channel(plain[0], 0));
  // Pixels are stored row by row, so row 360 starts at 360 * 1280. The square ends at 0.5, which
  // puts 0.6 just outside it, where added red can only come from the glow.
  const size_t nearSprite = static_cast<size_t>(360) * 1280 + ScreenX(0.6f);
  EXPECT_GT(channel(processed[nearSprite], 16), channel(plain[nearSprite], 16));

  // A volume at full weight flashes the screen.
  auto& volume = t.scene().CreateObject("Flash").AddComponent<PostProcessingVolume>();
  volume.weight = 1;
  volume.flashColor = {1, 1, 1, 1};
  t.Frames(1);
  EXPECT_EQ(t.Pixel(10, 10), 0xFFFFFFu);
  layer.SetOn(false);
  t.Frames(1);
  // The volume still has full weight here, so an image equal to the first one shows that it has no
  // effect by itself.
  EXPECT_EQ(t.renderer.ReadPixels(), plain) << "volumes need a layer that is on";
}

TEST(CameraShake, ShakesRiseFadeAndAddUp) {
  RenderEngine t;
  auto& shake = t.engine.Get<CameraShake>();
  AddCamera(t, "Camera", 0);
  shake.ShakeOnce(2, 3, 0.1f, 0.4f);
  float maxOffset = 0;
  for (int i = 0; i < 20; ++i) {
    t.Frames(1);
    maxOffset = std::max(maxOffset, shake.offset().Length());
    EXPECT_LE(shake.offset().Length(), 2 * CameraShake::kPositionPerMagnitude * 1.5f);
    EXPECT_NEAR(t.renderer.view().center.x, shake.offset().x, 1e-5f)
        << "the drawing camera moves with the shake";
  }
  EXPECT_GT(maxOffset, 0.02f);
  t.Frames(15);  // past 0.5 s
  EXPECT_EQ(shake.activeShakes(), 0);
  EXPECT_EQ(shake.offset(), Vec2{});
  EXPECT_EQ(shake.rotation(), 0);

  shake.ShakeOnce(1, 2, 0, 1);
  shake.ShakeOnce(1, 2, 0, 1);
  t.Frames(1);
  EXPECT_EQ(shake.activeShakes(), 2);
  for (float x = -5; x < 5; x += 0.37f) EXPECT_LE(std::fabs(CameraShake::Noise(x)), 1.01f);
}

TEST(Particles, BurstRateLifetimeAndSelfRemovingEffects) {
  RenderEngine t;
  AddCamera(t, "Camera", 0);
  SceneObject& o = t.scene().CreateObject("Effect");
  auto& e = o.AddComponent<ParticleEmitter>();
  e.burst = 12;
  e.rate = 0;
  e.lifetime = {0.5f, 0.5f};
  e.duration = 0.2f;
  e.destroyWhenDone = true;
  // The handle is taken while the object exists, because o and e must not be touched once the
  // effect has removed its own object. The handle itself can still be asked, and it turns false.
  auto handle = o.handle();
  t.Frames(2);  // first frame plays
  EXPECT_EQ(e.particles().size(), 12u);
  EXPECT_GT(t.renderer.stats().particles, 0);
  // Together with the first two this makes 42 frames, 0.7 s, which is past both the 0.2 s duration
  // and the 0.5 s every particle lives.
  t.Frames(40);
  EXPECT_FALSE(handle) << "an effect that has played out removes its object";

  SceneObject& f = t.scene().CreateObject("Fountain");
  auto& rate = f.AddComponent<ParticleEmitter>();
  rate.burst = 0;
  rate.rate = 60;
  rate.looping = true;
  // Particles live far longer than the test runs, so none expire and the count equals the number
  // emitted.
  rate.lifetime = {10, 10};
  rate.gravity = {0, 0};
  t.Frames(61);  // one second of emission after the first frame
  EXPECT_NEAR(static_cast<double>(rate.particles().size()), 60.0, 2.0);
  rate.Stop();
  const size_t n = rate.particles().size();
  t.Frames(10);
  // Stop ends emission but leaves living particles alone, so the count neither rises nor falls.
  EXPECT_EQ(rate.particles().size(), n);
}

}  // namespace

namespace {

TEST(SpriteRef, NamesResolveBesideTheCurrentPicture) {
  using platform::SpriteRef;
  // A bare name replaces the frame after '#' if the current picture has one. Otherwise it names a
  // neighbouring file in the same folder with the same extension: head_evil beside
  // sprites/hero/head.png gives sprites/hero/head_evil.png. A name that is already a full path is
  // used unchanged.
  const struct {
    const char* current;
    const char* name;
    const char* expected;
  } cases[] = {{"sprites/hero.png#idle", "walk_0", "sprites/hero.png#walk_0"},
               {"sprites/hero/head.png", "head_evil", "sprites/hero/head_evil.png"},
               {"sprites/hero/head.png", "sprites/other.png#x", "sprites/other.png#x"},
               {"", "walk_0", "walk_0"},
               {"sprites/a.png", "", ""}};
  for (const auto& c : cases) EXPECT_EQ(SpriteRef{c.current}.Named(c.name).path, c.expected) << c.current;
  EXPECT_FALSE(platform::IsContentRelativePath("../secret.png"));
  EXPECT_FALSE(platform::IsContentRelativePath("/etc/passwd"));
  EXPECT_TRUE(platform::IsContentRelativePath("sprites/a.png"));
}

}  // namespace

// Pictures only an earlier scene drew are let go once the new scene has drawn twice; what it draws
// itself stays, and a picture it needs later is read again.
TEST(Renderer, ANewSceneLetsGoOfPicturesOnlyEarlierScenesDrew) {
  RenderEngine t;
  auto scene = [](std::initializer_list<const char*> sprites) {
    json objects = json::array({{{"name", "Camera"}, {"components", json::array({{{"type", "Camera"}}})}}});
    float x = -2;
    for (const char* s : sprites)
      objects.push_back({{"name", "Sprite " + std::to_string(objects.size())},
                         {"position", {x += 2, 0}},
                         {"components", json::array({{{"type", "Sprite"}, {"fields", {{"sprite", s}}}}})}});
    return json{{"objects", objects}};
  };
  t.engine.scenes().AddInline("Both", scene({"sprites/red.png", "sprites/arrow.png"}));
  t.engine.scenes().AddInline("Red", scene({"sprites/red.png"}));
  auto dumped = [&](const char* field) {
    json d;
    t.renderer.Dump(d);
    return d["renderer"][field].get<int>();
  };
  ASSERT_TRUE(t.engine.LoadSceneNow("Both"));
  t.Frames(3);
  EXPECT_EQ(dumped("textures"), 2);
  EXPECT_EQ(dumped("resampledCopies"), 2);  // both drawn at their size on screen
  t.engine.LoadScene("Red");
  t.Frames(1);
  EXPECT_EQ(dumped("resampledCopies"), 1) << "the arrow's copy went with its scene";
  t.Frames(2);
  EXPECT_EQ(dumped("textures"), 1);
  EXPECT_EQ(t.Pixel(ScreenX(0), ScreenY(0)), 0xFF0000u);
  t.engine.LoadScene("Both");
  t.Frames(3);
  EXPECT_EQ(dumped("textures"), 2);
  EXPECT_EQ(t.Pixel(ScreenX(0), ScreenY(0)), 0xFF0000u);
  EXPECT_NE(t.Pixel(ScreenX(2), ScreenY(0)), kSky) << "the arrow, read again";
}

// Every copy texture made is in a cache or destroyed: turns that round to a whole turn or to none
// (a swaying prop, a creature tipped a fraction of a degree) once replaced the upright copy under the
// same key and stranded its texture for the rest of the run.
TEST(Renderer, CopiesOfPicturesTurnedByNoWholeDegreeAreNotStranded) {
  RenderEngine t;
  AddCamera(t, "Camera", 0);
  Sprite& s = AddSprite(t, "sprites/red.png", {0, 0});
  auto held = [&](const char* field) {
    json d;
    t.renderer.Dump(d);
    return d["renderer"][field].get<long>();
  };
  for (float angle : {0.3f, -0.4f, 359.7f, 12.0f}) {
    for (int i = 0; i < 20; ++i) {
      s.object().SetLocalRotation(angle);
      s.object().SetLocalScale({2.0f + 0.05f * i, 2.0f + 0.05f * i});
      t.Frames(1);
    }
    EXPECT_EQ(held("copyTextures"), held("resampledCopies")) << "turned by " << angle;
  }
  EXPECT_EQ(held("resampledCopies"), 40);  // 20 sizes upright (the near-zero turns share them), 20 turned
  t.engine.scenes().AddInline("Empty", json{{"objects", json::array()}});
  t.engine.LoadScene("Empty");
  t.Frames(1);
  EXPECT_EQ(held("copyTextures"), 0) << "a new scene's first draw holds none of the old scene's copies";
}

// A picture growing on screen makes a copy per size; the copies stay within their budget of pixels.
TEST(Renderer, ResampledCopiesOfAGrowingPictureStayWithinTheirBudget) {
  RenderEngine t;
  AddCamera(t, "Camera", 0);
  Sprite& s = AddSprite(t, "sprites/red.png", {0, 0});
  for (int i = 0; i < 60; ++i) {
    // Each step adds 0.1 units, about 7 pixels, so each frame needs a new size. At four bytes a
    // pixel, sixty full copies from 711 to about 1130 pixels square would take some 200 MB, so
    // staying within 48 MiB means older ones must go.
    s.object().SetLocalScale({10.0f + 0.1f * i, 10.0f + 0.1f * i});
    t.Frames(1);
  }
  json d;
  t.renderer.Dump(d);
  // More than five copies must remain, so the budget is not met simply by keeping nothing but the
  // latest.
  EXPECT_GT(d["renderer"]["resampledCopies"].get<int>(), 5);
  EXPECT_LE(d["renderer"]["resampledBytes"].get<size_t>(), size_t{48} << 20);
  EXPECT_EQ(t.Pixel(640, 360), 0xFF0000u) << "the latest size still drawn";
}

/*
 * Checks that the squares cached by a StaticLayer give the same picture as drawing its sprites one
 * by one, and that a square is made again only when something in it changes. The tests build a
 * Ground, step it by whole frames, then read pixels back beside the renderer's per-frame stats and
 * the layer's running tilesMade count. Edits to sprites, objects or the camera are followed by a
 * Frames call before the screen is sampled, since the picture read is the one last drawn.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/render/Camera.h"
#include "platform/render/RenderTestSupport.h"
#include "platform/render/Sprite.h"
#include "platform/render/StaticLayer.h"
#include "platform/scene/Scene.h"

namespace {

using namespace platform;
using rendertest::RenderEngine;

using rendertest::kPpu;
using rendertest::ScreenX;
using rendertest::ScreenY;

// A ground of blue squares two units wide, wider than the screen, under a red sprite that is not part
// of it.
struct Ground : RenderEngine {
  Ground() {
    camera = &scene().CreateObject("Camera");
    camera->AddComponent<Camera>().backgroundColor = {0, 0, 0, 1};
    SceneObject& tiles = scene().CreateObject("Tiles");
    layer = &tiles.AddComponent<StaticLayer>();
    // 21 columns by 3 rows make 63 tiles. The view is 1280 / kPpu = 18 units wide, so at least
    // nine columns, or 27 tiles, are in sight; the tests' "more than 20 sprites" rests on that.
    for (int x = -20; x <= 20; x += 2)
      for (int y = -4; y <= 0; y += 2) {
        SceneObject& o = scene().CreateObject("Tile", &tiles);
        o.SetLocalPosition(Vec2{static_cast<float>(x), static_cast<float>(y)});
        Sprite& s = o.AddComponent<Sprite>();
        s.sprite.path = "sprites/sheet.png#blue";
        s.sortingLayer = SortingLayer::Tiles;
        if (x == 0 && y == 0) centre = &s;
      }
    SceneObject& hero = scene().CreateObject("Hero");
    hero.SetPosition(Vec2{3, 0});
    hero.AddComponent<Sprite>().sprite.path = "sprites/red.png";
  }
  // A settled frame: the first one also makes the squares.
  std::vector<uint32_t> Picture() {
    Frames(2);
    return renderer.ReadPixels();
  }
  SceneObject* camera;
  StaticLayer* layer;
  Sprite* centre = nullptr;
};

TEST(StaticLayer, DrawsWhatItsSpritesDrawFromCachedSquares) {
  Ground t;
  const std::vector<uint32_t> cached = t.Picture();
  EXPECT_EQ(t.renderer.stats().sprites, 1) << "only the hero is drawn sprite by sprite";
  EXPECT_GT(t.renderer.stats().cachedTiles, 0);
  t.layer->cached = false;
  const std::vector<uint32_t> plain = t.Picture();
  EXPECT_GT(t.renderer.stats().sprites, 20);
  EXPECT_EQ(t.renderer.stats().cachedTiles, 0);
  size_t differ = 0;
  for (size_t i = 0; i < plain.size(); ++i) differ += (plain[i] & 0xFFFFFF) != (cached[i] & 0xFFFFFF);
  // Of 1280 x 720 = 921600 pixels, fewer than 4608 may differ.
  EXPECT_LT(differ, plain.size() / 200) << "at most a pixel's rounding at the squares' edges";
  EXPECT_EQ(t.Pixel(ScreenX(3), ScreenY(0)), 0xFF0000u) << "the hero stays in front of the cached ground";
}

TEST(StaticLayer, ASquareIsMadeAgainOnlyWhenOneOfItsSpritesChanges) {
  Ground t;
  t.Frames(1);
  const long made = t.layer->tilesMade();
  ASSERT_GT(made, 0);
  t.Frames(3);
  EXPECT_EQ(t.layer->tilesMade(), made) << "nothing changed: nothing made";
  EXPECT_EQ(t.Pixel(ScreenX(0), ScreenY(0)), 0x0000FFu);

  t.centre->SetSprite("sprites/sheet.png#green");  // the centre tile's picture, as code or a clip would
  t.Frames(1);
  // The green frame has its pivot at the bottom-left corner, so world (0, 0) is now on its edge.
  // Half a unit in is inside the tile with either picture.
  EXPECT_EQ(t.Pixel(ScreenX(0.5f), ScreenY(0.5f)), 0x00FF00u);
  EXPECT_LE(t.layer->tilesMade() - made, 4) << "only the squares the tile touches";

  t.centre->color = {1, 1, 1, 0};
  t.Frames(1);
  EXPECT_EQ(t.Pixel(ScreenX(0.5f), ScreenY(0.5f)), 0x000000u) << "a field written directly is seen too";

  // Each way of hiding the tile is undone before the next is tried, so the black pixel that
  // follows has a single cause.
  t.centre->color = {1, 1, 1, 1};
  t.centre->object().SetActive(false);
  t.Frames(1);
  EXPECT_EQ(t.Pixel(ScreenX(0.5f), ScreenY(0.5f)), 0x000000u);
  t.centre->object().SetActive(true);
  t.scene().Destroy(t.centre->object());
  t.Frames(2);
  EXPECT_EQ(t.Pixel(ScreenX(0.5f), ScreenY(0.5f)), 0x000000u) << "a removed tile is gone";
  EXPECT_EQ(t.Pixel(ScreenX(1.5f), ScreenY(0.5f)), 0x0000FFu);

  // The camera moves on: what comes into view is made, what was seen is drawn from the cache.
  const long before = t.layer->tilesMade();
  t.camera->SetPosition(Vec2{1, 0});
  t.Frames(1);
  EXPECT_LE(t.layer->tilesMade() - before, 4) << "a column of new squares at most";
  // ScreenX assumes a camera at the origin, so the camera's own x of 1 is taken off the world
  // position.
  EXPECT_EQ(t.Pixel(ScreenX(4.5f - 1), ScreenY(0.5f)), 0x0000FFu);
}

TEST(StaticLayer, ABranchMixingDrawingPlacesIsDrawnSpriteBySprite) {
  Ground t;
  // One tile out of 63 in another sorting layer is enough: the whole branch gives up its squares,
  // hence a count of exactly 0 and not just a lower one.
  t.centre->sortingLayer = SortingLayer::Front;
  t.Frames(1);
  EXPECT_EQ(t.renderer.stats().cachedTiles, 0);
  EXPECT_GT(t.renderer.stats().sprites, 20);
}

}  // namespace

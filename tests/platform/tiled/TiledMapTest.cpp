/*
 * Tests how a Tiled map becomes scene objects: merging solid cells into rectangles, loading a
 * whole map, and reporting bad ones. Two small components are registered under test names, and the
 * fixture points the shared bindings at them, so tiles and colliders made by the loader can be
 * read back as plain fields. Each scene test starts an engine on the fixture folder and feeds the
 * loader a short JSON text.
 */
#include <gtest/gtest.h>

#include "platform/scene/Scene.h"
#include "platform/serialization/ComponentRegistry.h"
#include "platform/serialization/SceneLoader.h"
#include "platform/tiled/TiledMap.h"
#include "support/TestEngine.h"

using namespace platform;
using testsupport::TestEngine;

namespace {

class MapTile : public Component {
 public:
  std::string sprite, sortingLayer;
  bool flipX = false, flipY = false;
  Color color;
};
class MapBox : public Component {
 public:
  Vec2 size;
};

// This name and the one SetUp writes into the bindings must stay equal, as the type is found by
// its string.
REGISTER_COMPONENT(MapTile, "TestMapTile") {
  type.Field("sprite", &MapTile::sprite)
      .Field("sortingLayer", &MapTile::sortingLayer)
      .Field("flipX", &MapTile::flipX)
      .Field("flipY", &MapTile::flipY)
      .Field("color", &MapTile::color);
}
REGISTER_COMPONENT(MapBox, "TestMapBox") {
  type.Field("size", &MapBox::size);
}

TEST(TiledMerge, CoversExactlyTheSolidCellsWithFewRectangles) {
  // 5 x 4:  ##.##
  //         ##.##
  //         #####
  //         .....
  std::vector<bool> s = {1, 1, 0, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0};
  // Three rectangles are enough here: for instance two 2x2 blocks above the full 5x1 row, 4 + 4 +
  // 5 = 13 solid cells.
  auto rects = tiled::MergeSolidCells(s, 5, 4);
  // Counts instead of flags show both kinds of error: a gap leaves 0 and an overlap gives 2.
  std::vector<int> covered(20, 0);
  for (const auto& r : rects)
    for (int y = r.y; y < r.y + r.h; ++y)
      for (int x = r.x; x < r.x + r.w; ++x) covered[y * 5 + x]++;
  for (int i = 0; i < 20; ++i) EXPECT_EQ(covered[i], s[i] ? 1 : 0) << "cell " << i;
  EXPECT_EQ(rects.size(), 3u);
  EXPECT_TRUE(tiled::MergeSolidCells(std::vector<bool>(6, false), 3, 2).empty());
}

class TiledScene : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = tiled::CurrentBindings();
    tiled::CurrentBindings().tileSpriteType = "TestMapTile";
    tiled::CurrentBindings().colliderType = "TestMapBox";
  }
  // Runs after a failed ASSERT too, so the test type names do not leak into later tests.
  void TearDown() override { tiled::CurrentBindings() = saved; }
  tiled::Bindings saved;
};

TEST_F(TiledScene, MapBecomesTilesCollidersAndPlacedTemplates) {
  EngineConfig cfg;
  cfg.contentDir = TWOFOLD_TEST_FIXTURES;
  TestEngine t(cfg);
  LoadResult r =
      SceneLoader::FromText(&t.engine, R"({"map": {"file": "maps/small.tmj", "origin": [0, 3]}})", "s.json");
  ASSERT_TRUE(r.ok()) << r.errors.front();
  t.scene().ReplaceContent(std::move(r.roots));

  SceneObject* ground = t.scene().FindPath("small/Ground");
  ASSERT_NE(ground, nullptr);
  SceneObject* tiles = ground->FindChild("Tiles");
  ASSERT_NE(tiles, nullptr);
  EXPECT_EQ(tiles->children().size(), 6u) << "one sprite per non-empty cell";
  SceneObject* corner = tiles->FindChild("3,0");
  ASSERT_NE(corner, nullptr);
  EXPECT_EQ(corner->GetComponent<MapTile>()->sprite, "maps/tiles.png#2");
  // The origin (0, 3) is the map's top left corner and a cell is one unit. Names are column,row
  // with rows counted downwards, so the centre of 3,0 is x = 0 + 3 + 0.5, y = 3 - 0 - 0.5.
  EXPECT_EQ(corner->position(), Vec3(3.5f, 2.5f, 0));
  SceneObject* flipped = tiles->FindChild("1,2");
  ASSERT_NE(flipped, nullptr);
  EXPECT_TRUE(flipped->GetComponent<MapTile>()->flipX) << "flip bits become sprite flips";
  // Tiled keeps flip flags in the high bits of the tile number, so they must not change which
  // picture is chosen.
  EXPECT_EQ(flipped->GetComponent<MapTile>()->sprite, "maps/tiles.png#1");
  EXPECT_EQ(ground->layer(), 8);

  // Solid: rows 1-2 of columns 0-1 (one 2x2 box) and the single cell at (3, 2); tile 3 is not solid.
  std::vector<SceneObject*> boxes;
  for (const auto& ch : ground->children())
    if (ch->GetComponent<MapBox>()) boxes.push_back(ch.get());
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0]->GetComponent<MapBox>()->size, Vec2(2, 2));
  // Columns 0-1 span x 0 to 2 and rows 1-2 span y 2 down to 0, which puts the centre at (1, 1).
  EXPECT_EQ(boxes[0]->position(), Vec3(1, 1, 0));
  EXPECT_EQ(boxes[0]->layer(), 8);
  EXPECT_EQ(boxes[1]->GetComponent<MapBox>()->size, Vec2(1, 1));
  EXPECT_EQ(boxes[1]->position(), Vec3(3.5f, 0.5f, 0));

  // A front layer is drawn over the things and never stops the hero, though its tiles are solid ones.
  SceneObject* facade = t.scene().FindPath("small/Facade");
  ASSERT_NE(facade, nullptr);
  ASSERT_NE(facade->FindChild("Tiles"), nullptr);
  EXPECT_EQ(facade->FindChild("Tiles")->children().size(), 2u);
  for (const auto& tile : facade->FindChild("Tiles")->children())
    EXPECT_EQ(tile->GetComponent<MapTile>()->sortingLayer, "Front");
  EXPECT_EQ(ground->FindChild("Tiles")->children().front()->GetComponent<MapTile>()->sortingLayer, "Tiles");
  for (const auto& ch : facade->children()) EXPECT_EQ(ch->GetComponent<MapBox>(), nullptr) << ch->name();

  SceneObject* a = t.scene().FindPath("small/Things/Box A");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->tag(), "Box");
  EXPECT_NEAR(a->position().x, 2.0f, 1e-5);
  EXPECT_NEAR(a->position().y, 2.0f, 1e-5);
  auto* s = a->GetComponentByTypeName("TestSettings");
  ASSERT_NE(s, nullptr);
  SceneObject* marker = t.scene().FindPath("small/Things/Marker");
  ASSERT_NE(marker, nullptr);
  EXPECT_NEAR(marker->position().y, 0.0f, 1e-5);
}

TEST_F(TiledScene, BrokenMapsAreLoadErrors) {
  EngineConfig cfg;
  cfg.contentDir = TWOFOLD_TEST_FIXTURES;
  TestEngine t(cfg);
  for (const char* doc :
       {R"({"map": "maps/missing.tmj"})", R"({"map": "../maps/small.tmj"})", R"({"map": 5})"}) {
    LoadResult r = SceneLoader::FromText(&t.engine, doc, "s.json");
    EXPECT_FALSE(r.ok()) << doc;
    // A failed load must not hand back half-built objects.
    EXPECT_TRUE(r.roots.empty());
  }
}

}  // namespace

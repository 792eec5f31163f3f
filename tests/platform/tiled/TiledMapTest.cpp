#include <gtest/gtest.h>

#include "platform/ComponentRegistry.h"
#include "platform/SceneLoader.h"
#include "platform/tiled/TiledMap.h"
#include "support/TestEngine.h"

using namespace platform;
using testsupport::TestEngine;

namespace {

class MapTiles : public Component {
 public:
  std::string image;
  int tileWidth = 0, tileHeight = 0, columns = 0, margin = 0, spacing = 0, width = 0, height = 0;
  float opacity = 1;
  std::vector<long long> tiles;
};
class MapBox : public Component {
 public:
  Vec2 size;
};

REGISTER_COMPONENT(MapTiles, "TestMapTiles") {
  type.Field("image", &MapTiles::image).Field("tileWidth", &MapTiles::tileWidth)
      .Field("tileHeight", &MapTiles::tileHeight).Field("columns", &MapTiles::columns)
      .Field("margin", &MapTiles::margin).Field("spacing", &MapTiles::spacing)
      .Field("width", &MapTiles::width).Field("height", &MapTiles::height)
      .Field("opacity", &MapTiles::opacity).Field("tiles", &MapTiles::tiles);
}
REGISTER_COMPONENT(MapBox, "TestMapBox") { type.Field("size", &MapBox::size); }

TEST(TiledMerge, CoversExactlyTheSolidCellsWithFewRectangles) {
  // 5 x 4:  ##.##
  //         ##.##
  //         #####
  //         .....
  std::vector<bool> s = {1, 1, 0, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0};
  auto rects = tiled::MergeSolidCells(s, 5, 4);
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
    tiled::CurrentBindings().tileLayerType = "TestMapTiles";
    tiled::CurrentBindings().colliderType = "TestMapBox";
  }
  void TearDown() override { tiled::CurrentBindings() = saved; }
  tiled::Bindings saved;
};

TEST_F(TiledScene, MapBecomesTilesCollidersAndPlacedTemplates) {
  EngineConfig cfg;
  cfg.contentDir = TWOFOLD_TEST_FIXTURES;
  TestEngine t(cfg);
  LoadResult r = SceneLoader::FromText(&t.engine, R"({"map": {"file": "maps/small.tmj", "origin": [0, 3]}})", "s.json");
  ASSERT_TRUE(r.ok()) << r.errors.front();
  t.scene().ReplaceContent(std::move(r.roots));

  SceneObject* ground = t.scene().FindPath("small/Ground");
  ASSERT_NE(ground, nullptr);
  auto* tiles = ground->GetComponent<MapTiles>();
  ASSERT_NE(tiles, nullptr);
  EXPECT_EQ(tiles->image, "maps/tiles.png");
  ASSERT_EQ(tiles->tiles.size(), 12u);
  EXPECT_EQ(tiles->tiles[0], -1);
  EXPECT_EQ(tiles->tiles[3], 2);
  EXPECT_EQ(tiles->tiles[9], static_cast<long long>(0x80000001u)) << "flip bits are kept";
  EXPECT_EQ(ground->layer(), 8);

  // Solid: rows 1-2 of columns 0-1 (one 2x2 box) and the single cell at (3, 2); tile 3 is not solid.
  std::vector<SceneObject*> boxes;
  for (const auto& ch : ground->children()) boxes.push_back(ch.get());
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0]->GetComponent<MapBox>()->size, Vec2(2, 2));
  EXPECT_EQ(boxes[0]->position(), Vec3(1, 1, 0));
  EXPECT_EQ(boxes[0]->layer(), 8);
  EXPECT_EQ(boxes[1]->GetComponent<MapBox>()->size, Vec2(1, 1));
  EXPECT_EQ(boxes[1]->position(), Vec3(3.5f, 0.5f, 0));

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
  for (const char* doc : {R"({"map": "maps/missing.tmj"})", R"({"map": "../maps/small.tmj"})", R"({"map": 5})"}) {
    LoadResult r = SceneLoader::FromText(&t.engine, doc, "s.json");
    EXPECT_FALSE(r.ok()) << doc;
    EXPECT_TRUE(r.roots.empty());
  }
}

}  // namespace

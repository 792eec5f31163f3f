/*
 * Draws interface widgets into an offscreen frame and checks them by reading pixels, counting
 * colours or asking the layout for a placement. A typical test adds a canvas, hangs widgets on it,
 * sets fields and runs a frame; later changes need another frame before they can be seen. Widget
 * coordinates run upwards while pixel rows run downwards, so an anchor of (0, 1) is the top left
 * corner of the screen and a negative y offset moves a widget down.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/render/Camera.h"
#include "platform/render/RenderTestSupport.h"
#include "platform/render/Text.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"

namespace {

using namespace platform;
using rendertest::RenderEngine;

// A canvas whose reference resolution is the offscreen frame: one reference unit is one pixel.
SceneObject& AddCanvas(RenderEngine& t) {
  SceneObject& c = t.scene().CreateObject("Canvas");
  c.AddComponent<Canvas>().referenceResolution = {1280, 720};
  return c;
}

// Anchors are fractions of the parent. When both are equal, `size` is the widget's own size and
// `pos` leads from the anchor to the pivot; when they span 0 to 1 the widget stretches, and a size
// of zero fills the parent exactly.
SceneObject& AddWidget(RenderEngine& t, SceneObject& parent, const std::string& name, Vec2 amin, Vec2 amax,
                       Vec2 size, Vec2 pivot, Vec2 pos = {}) {
  SceneObject& o = t.scene().CreateObject(name, &parent);
  auto& r = o.AddComponent<WidgetRect>();
  r.anchorMin = amin;
  r.anchorMax = amax;
  r.size = size;
  r.pivot = pivot;
  o.SetLocalPosition(pos);
  return o;
}

Image& FullScreenImage(RenderEngine& t, SceneObject& canvas, Color c) {
  auto& img = AddWidget(t, canvas, "Full", {0, 0}, {1, 1}, {0, 0}, {0.5f, 0.5f}).AddComponent<Image>();
  img.color = c;
  return img;
}

TEST(TextLabel, EveryLanguageDrawsWithoutMissingGlyphs) {
  const std::pair<const char*, const char*> samples[] = {
      {"tr", "Işık ağaç şeker İstanbul"}, {"en", "The quick brown fox"},     {"de", "Größe Übung weiß"},
      {"es", "¡Mañana será otro día!"},   {"fr", "Ça coûte cher, élève"},    {"pt", "Ação coração não"},
      {"ru", "Съешь же ещё этих булок"},  {"zh-CN", "简体中文：你好，世界"}, {"zh-TW", "繁體中文：歡迎來玩"},
      {"ja", "日本語：こんにちは"},       {"ko", "한국어: 안녕하세요"},      {"id", "Selamat datang"},
      {"pl", "Zażółć gęślą jaźń"},        {"it", "Perché è così città"}};
  RenderEngine t;
  SceneObject& canvas = AddCanvas(t);
  std::vector<TextLabel*> labels;
  int row = 0;
  for (const auto& [code, text] : samples) {
    // Fourteen rows of 48 units take 672 of the 720, so every label lies inside the frame.
    SceneObject& o = AddWidget(t, canvas, code, {0, 1}, {0, 1}, {1200, 48}, {0, 1}, {0, -48.0f * row++});
    auto& l = o.AddComponent<TextLabel>();
    l.text = text;
    l.language = code;
    l.fontSize = 30;
    labels.push_back(&l);
  }
  t.Frames(1);
  for (size_t i = 0; i < labels.size(); ++i) {
    EXPECT_TRUE(labels[i]->drawn()) << samples[i].first;
    EXPECT_EQ(labels[i]->missingGlyphs(), 0) << samples[i].first;
  }
  EXPECT_GT(t.Count(0xFFFFFF, 0, 0, 600, 48), 200) << "the first label put white text on the screen";
}

TEST(TextLabel, FontFollowsTheCurrentLanguageBorrowsGlyphsAndMissingOnesAreBoxes) {
  EXPECT_NE(Text::FaceFor("ja").file.find("CJK"), std::string::npos);
  EXPECT_EQ(Text::FaceFor("ja").file, Text::FaceFor("zh-TW").file);
  // The languages share one font file, so only the face index tells which regional letter shapes
  // are used.
  EXPECT_NE(Text::FaceFor("ja").index, Text::FaceFor("zh-TW").index) << "Japanese has its own face";
  EXPECT_NE(Text::FaceFor("ko").index, Text::FaceFor("zh-CN").index);
  EXPECT_NE(Text::FaceFor("tr").file.find("DejaVuSans"), std::string::npos);

  RenderEngine t;
  SceneObject& canvas = AddCanvas(t);
  auto& l = AddWidget(t, canvas, "Label", {0, 0}, {1, 1}, {0, 0}, {0.5f, 0.5f}).AddComponent<TextLabel>();
  l.text = "日本語";
  t.renderer.text().SetCurrentLanguage("en");
  t.Frames(1);
  EXPECT_EQ(l.missingGlyphs(), 0) << "the Latin font borrows the characters from the CJK font";
  EXPECT_TRUE(l.drawn());
  l.SetText("日本語\xF4\x8F\xBF\xBD");  // a private-use character no font has
  t.Frames(1);
  // The added bytes form one character and count once; the three before it are still borrowed.
  EXPECT_EQ(l.missingGlyphs(), 1) << "a box, not a crash";
  l.SetText("日本語");
  t.renderer.text().SetCurrentLanguage("ja");
  t.Frames(1);
  EXPECT_EQ(l.missingGlyphs(), 0) << "the label is made again when the language changes";
  t.renderer.text().SetCurrentLanguage("en");
  l.SetText("");
  t.Frames(1);
  EXPECT_FALSE(l.drawn());
  l.SetText("\xFF\xFE broken \xE3\x81");  // bad UTF-8 shows replacement marks
  t.Frames(1);
  EXPECT_TRUE(l.drawn());
}

TEST(Text, WrapsAtSpacesAndBetweenCjkCharacters) {
  RenderEngine t;
  Text& text = t.renderer.text();
  // Finds the number of lines by dividing the block's height by that of a single "A" in the same
  // language and size. The integer division drops any remainder smaller than a line. Each texture
  // belongs to the caller and has to be destroyed here.
  auto lines = [&](const std::string& s, const std::string& lang, int width, bool wrap) {
    Text::Block b = text.Render(s, lang, 20, width, TextAlign::Left, wrap);
    int h = b.height;
    if (b.texture) SDL_DestroyTexture(b.texture);
    Text::Block one = text.Render("A", lang, 20, 0, TextAlign::Left, false);
    int n = h / one.height;
    if (one.texture) SDL_DestroyTexture(one.texture);
    return n;
  };
  // A width of 0 means no limit, even with wrapping on.
  EXPECT_EQ(lines("alpha beta gamma delta", "en", 0, true), 1);
  EXPECT_EQ(lines("alpha beta gamma delta", "en", 2000, true), 1);
  EXPECT_GE(lines("alpha beta gamma delta", "en", 80, true), 3);
  EXPECT_EQ(lines("alpha beta gamma delta", "en", 80, false), 1);
  EXPECT_EQ(lines("one\ntwo", "en", 0, false), 2);
  // There is no space in this text, so the breaks can only fall between characters.
  EXPECT_GE(lines("こんにちは世界こんにちは世界", "ja", 100, true), 3);
  EXPECT_GE(lines("Supercalifragilistic", "en", 40, true), 2) << "a word longer than the box is cut";
}

TEST(Image, FillsHorizontallyVerticallyAndRadially) {
  struct Case {
    FillMethod method;
    // 0 starts from the left, the bottom or clockwise; 1 from the right, the top or anticlockwise.
    int origin;
    float amount;
    Vec2 filled, empty;  // screen points
  } cases[] = {
      {FillMethod::Horizontal, 0, 0.5f, {300, 360}, {980, 360}},
      {FillMethod::Horizontal, 1, 0.5f, {980, 360}, {300, 360}},
      {FillMethod::Vertical, 0, 0.5f, {640, 600}, {640, 100}},
      {FillMethod::Vertical, 1, 0.5f, {640, 100}, {640, 600}},
      {FillMethod::Radial, 0, 0.25f, {900, 200}, {300, 200}},  // a quarter turn from twelve: top right
      {FillMethod::Radial, 1, 0.25f, {300, 200}, {900, 200}},  // anticlockwise: top left
      {FillMethod::Radial, 0, 0.75f, {300, 600}, {300, 200}},
  };
  for (const Case& c : cases)
    for (const char* sprite : {"", "sprites/red.png"}) {
      RenderEngine t;
      SceneObject& canvas = AddCanvas(t);
      // The tint multiplies the picture: white keeps the red of the file, while without a picture
      // the tint itself has to be red. Both runs can then expect the same pixels.
      Image& img = FullScreenImage(t, canvas, {1, *sprite ? 1.0f : 0.0f, *sprite ? 1.0f : 0.0f, 1});
      img.sprite.path = sprite;
      img.fillMethod = c.method;
      img.fillOrigin = c.origin;
      img.SetFill(c.amount);
      t.Frames(1);
      SCOPED_TRACE(std::to_string(static_cast<int>(c.method) * 10 + c.origin) + sprite);
      EXPECT_EQ(t.Pixel(static_cast<int>(c.filled.x), static_cast<int>(c.filled.y)), 0xFF0000u);
      EXPECT_EQ(t.Pixel(static_cast<int>(c.empty.x), static_cast<int>(c.empty.y)), 0x000000u);
    }
}

TEST(Image, SmallRadialGaugeSweepsEveryQuadrant) {
  // A square gauge: each quadrant appears as the fill passes it.
  const Vec2 quadrants[] = {
      {75, 25}, {75, 75}, {25, 75}, {25, 25}};  // top right, bottom right, bottom left, top left
  for (int filled = 1; filled <= 4; ++filled) {
    RenderEngine t;
    SceneObject& canvas = AddCanvas(t);
    auto& img = AddWidget(t, canvas, "Gauge", {0, 1}, {0, 1}, {100, 100}, {0, 1}).AddComponent<Image>();
    img.sprite.path = "sprites/red.png";
    img.fillMethod = FillMethod::Radial;
    // Stops a little short of each quarter: 0.20, 0.45, 0.70, 0.95. The sampled points lie on the
    // diagonals, at 0.125, 0.375, 0.625 and 0.875 of a turn, so a fill of 0.45 has passed the
    // first two and not the third.
    img.SetFill(filled * 0.25f - 0.05f);
    t.Frames(1);
    for (int q = 0; q < 4; ++q)
      EXPECT_EQ(t.Pixel(static_cast<int>(quadrants[q].x), static_cast<int>(quadrants[q].y)),
                q < filled ? 0xFF0000u : 0u)
          << "fill " << img.fillAmount << " quadrant " << q;
  }
}

TEST(Image, TiledPatternRepeatsAtItsScale) {
  RenderEngine t;
  SceneObject& canvas = AddCanvas(t);
  auto& img = AddWidget(t, canvas, "Tiles", {0, 1}, {0, 1}, {128, 64}, {0, 1}).AddComponent<Image>();
  img.sprite.path = "sprites/arrow.png";  // 64 px: red left half, blue right half
  img.tiled = true;
  img.patternScale = 2;  // 32 px tiles
  t.Frames(1);
  // Within a 32 px tile, 0-15 is red and 16-31 blue. 40 is 32 + 8, red again in the second tile;
  // 120 is 3 * 32 + 24, blue in the fourth, one row down; 130 lies past the widget's 128.
  EXPECT_EQ(t.Pixel(8, 10), 0xFF0000u);
  EXPECT_EQ(t.Pixel(24, 10), 0x0000FFu);
  EXPECT_EQ(t.Pixel(40, 10), 0xFF0000u);
  EXPECT_EQ(t.Pixel(120, 40), 0x0000FFu);
  EXPECT_EQ(t.Pixel(130, 10), 0x000000u);
}

// A scene fade is a translucent pattern over the whole screen: where two tiles overlapped by a pixel
// it was laid on twice and drew a darker line down the screen.
TEST(Image, ATranslucentPatternAtAFractionalScaleLaysEachPixelOnce) {
  RenderEngine t;
  SceneObject& canvas = AddCanvas(t);
  auto& img = AddWidget(t, canvas, "Fade", {0, 1}, {0, 1}, {1200, 64}, {0, 1}).AddComponent<Image>();
  img.sprite.path = "sprites/red.png";  // 64 px of red
  img.tiled = true;
  img.patternScale = 1.5f;  // tiles of 42.67 reference pixels, 28.4 on screen
  // Half opacity makes an overlap visible: over black, red laid once gives about 128 and laid
  // twice about 191. Opaque red would look the same either way.
  img.color = {1, 1, 1, 0.5f};
  t.Frames(1);
  const uint32_t first = t.Pixel(2, 5);  // reads the frame once
  // An empty frame would make every column equal and let the loop pass.
  ASSERT_NE(first, 0u);
  for (int x = 2; x < 790; ++x)
    ASSERT_EQ(t.pixels[5 * static_cast<size_t>(t.renderer.width()) + x] & 0xFFFFFF, first) << "column " << x;
}

TEST(Canvas, AnchorsKeepWidgetsInTheCornersOnAnyAspect) {
  for (int width : {1280, 1560, 960}) {
    RenderEngine t;
    t.renderer.SetOffscreenSize(width, 720);
    SceneObject& canvas = t.scene().CreateObject("Canvas");
    canvas.AddComponent<Canvas>();  // 1920x1080 reference
    SceneObject& corner = AddWidget(t, canvas, "Corner", {1, 0}, {1, 0}, {180, 180}, {1, 0}, {-40, 40});
    SceneObject& centre =
        AddWidget(t, canvas, "Centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100}, {0.5f, 0.5f});
    WidgetPlacement p, q;
    ASSERT_TRUE(PlacementOf(t.scene(), width, 720, corner, p));
    ASSERT_TRUE(PlacementOf(t.scene(), width, 720, centre, q));
    // The tighter side decides. At 1280 and 1560 wide the height gives 0.667, at 960 the width
    // gives 0.5, so there the corner widget is 90 px wide and ends at x = 940, y = 700.
    const float scale = std::min(width / 1920.0f, 720 / 1080.0f);
    EXPECT_NEAR(p.rect.x + p.rect.w, width - 40 * scale, 0.01f) << width;
    EXPECT_NEAR(p.rect.y + p.rect.h, 720 - 40 * scale, 0.01f) << width;
    EXPECT_NEAR(p.rect.w, 180 * scale, 0.01f);
    EXPECT_NEAR(q.rect.Center().x, width / 2.0f, 0.01f);
    EXPECT_NEAR(q.rect.Center().y, 360, 0.01f);
  }
}

TEST(Canvas, GroupOpacityFadesABranchAndInactiveObjectsAreNotDrawn) {
  RenderEngine t;
  SceneObject& canvas = AddCanvas(t);
  SceneObject& panel = AddWidget(t, canvas, "Panel", {0, 0}, {1, 1}, {0, 0}, {0.5f, 0.5f});
  auto& group = panel.AddComponent<WidgetGroup>();
  auto& img = AddWidget(t, panel, "Image", {0, 0}, {1, 1}, {0, 0}, {0.5f, 0.5f}).AddComponent<Image>();
  img.color = {1, 1, 1, 1};
  t.Frames(1);
  EXPECT_EQ(t.Pixel(640, 360), 0xFFFFFFu);
  group.opacity = 0.5f;
  t.Frames(1);
  EXPECT_NEAR(static_cast<int>(t.Pixel(640, 360) & 255), 128, 2);
  group.opacity = 0;
  t.Frames(1);
  EXPECT_EQ(t.Pixel(640, 360), 0x000000u);
  // Opaque again, so that the black pixel below can only come from the panel being inactive.
  group.opacity = 1;
  panel.SetActive(false);
  t.Frames(1);
  EXPECT_EQ(t.Pixel(640, 360), 0x000000u);
  // Zero widgets shows that the branch was skipped, not drawn invisibly.
  EXPECT_EQ(t.renderer.stats().widgets, 0);
}

TEST(Canvas, InterfaceIsDrawnOverTheWorld) {
  RenderEngine t;
  SceneObject& cam = t.scene().CreateObject("Camera");
  cam.AddComponent<Camera>().backgroundColor = {0, 0, 1, 1};
  SceneObject& canvas = AddCanvas(t);
  AddWidget(t, canvas, "Box", {0, 0}, {0, 0}, {100, 100}, {0, 0}).AddComponent<Image>().color = {0, 1, 0, 1};
  t.Frames(1);
  // Fifty pixels above the bottom edge, the middle of the box.
  EXPECT_EQ(t.Pixel(50, 670), 0x00FF00u);
  EXPECT_EQ(t.Pixel(640, 360), 0x0000FFu);
}

TEST(Image, NineSliceKeepsTheBorderThicknessWhateverTheSize) {
  RenderEngine t;
  SceneObject& canvas = AddCanvas(t);
  auto& img = AddWidget(t, canvas, "Panel", {0, 1}, {0, 1}, {400, 200}, {0, 1}).AddComponent<Image>();
  img.sprite.path = "sprites/bordered.png";  // 32 px, an 8 px red border round a white middle
  img.slice = 8;
  t.Frames(1);
  // The region is the single row y = 100 from x = 0 to 200, the left half of the panel, so only
  // the left border is counted: 8 px, with one more allowed at the edge.
  const int sliced = t.Count(0xFF0000, 0, 100, 200, 101);
  EXPECT_GE(sliced, 8);
  EXPECT_LE(sliced, 9);
  EXPECT_GT(t.Count(0xFFFFFF, 0, 100, 200, 101), 180) << "the middle stretches";
  img.slice = 0;
  t.Frames(1);
  // 32 px stretched to 400 is 12.5 times, which turns the 8 px border into about 100.
  EXPECT_GT(t.Count(0xFF0000, 0, 100, 200, 101), 90) << "stretched whole, the border grows with the picture";
}

}  // namespace

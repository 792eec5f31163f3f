// The main menu and its settings fit a phone held in landscape, a desktop window and an old 4:3
// screen: every control lies inside the screen, big enough for a thumb, and none covers another.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/input/Input.h"
#include "platform/prefs/Preferences.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Slider.h"
#include "support/TestEngine.h"

using namespace platform;

namespace {

struct Screen {
  int w, h;
  const char* what;
};

bool Inside(const ScreenRect& r, int w, int h) {
  return r.x >= 0 && r.y >= 0 && r.x + r.w <= w + 0.5f && r.y + r.h <= h + 0.5f;
}
bool Overlap(const ScreenRect& a, const ScreenRect& b) {
  return a.x < b.x + b.w - 0.5f && b.x < a.x + a.w - 0.5f && a.y < b.y + b.h - 0.5f && b.y < a.y + a.h - 0.5f;
}

}  // namespace

TEST(MenuLayout, EveryControlFitsPhoneDesktopAndOldScreens) {
  for (const Screen& s : {Screen{2400, 1080, "phone 20:9"}, Screen{1280, 720, "desktop 16:9"},
                          Screen{1024, 768, "4:3"}, Screen{1334, 750, "small phone"}}) {
    SCOPED_TRACE(s.what);
    testsupport::TestEngine t;
    t.engine.GetOrAddService<Input>();
    auto& renderer = t.engine.GetOrAddService<Renderer>();
    renderer.SetOffscreenSize(s.w, s.h);
    t.engine.scenes().LoadList(t.engine.ContentPath("scenes/build.json"));
    t.engine.GetOrAddService<Preferences>().SetString("lang", "fr");  // long words
    t.engine.GetOrAddService<Preferences>().SetInt("config", 1);
    t.engine.GetOrAddService<Preferences>().SetString("SavedLevel", "Sandbox");  // continue can be pressed
    ASSERT_TRUE(t.engine.LoadSceneNow("Main Menu"));
    t.Frames(2);
    for (bool settings : {false, true}) {
      if (settings) {
        t.scene().FindPath("Canvas/Buttons/Settings Button")->GetComponent<Button>()->Click();
        t.Frames(2);
      }
      std::vector<std::pair<std::string, ScreenRect>> controls;
      // The controls a finger can reach: a pointer at a control's centre lands on it, not on a
      // panel above it.
      WalkInterface(t.scene(), s.w, s.h, [&](SceneObject& o, const WidgetPlacement& p) {
        Component* c = o.GetComponent<Button>();
        if (!c) c = o.GetComponent<Slider>();
        if (!c || !p.interactable) return;
        const Vec2 centre{p.rect.x + p.rect.w / 2, p.rect.y + p.rect.h / 2};
        if (HitTestInterface(t.scene(), s.w, s.h, centre).target == c)
          controls.emplace_back(o.Path(), p.rect);
      });
      ASSERT_EQ(controls.size(),
                settings ? 16u : 4u);  // settings: six selectors' arrows, two sliders, two buttons
      const float minSide = 0.06f * static_cast<float>(s.h);  // about 7 mm on a phone in landscape
      for (size_t i = 0; i < controls.size(); ++i) {
        const auto& [path, r] = controls[i];
        EXPECT_TRUE(Inside(r, s.w, s.h)) << path << " leaves the screen";
        EXPECT_GE(std::min(r.w, r.h), minSide) << path << " is too small to press";
        for (size_t j = i + 1; j < controls.size(); ++j)
          EXPECT_FALSE(Overlap(r, controls[j].second)) << path << " covers " << controls[j].first;
      }
    }
    if (const char* out = std::getenv("TWOFOLD_LAYOUT_SHOTS")) {
      renderer.SetDrawing(true);
      t.Frames(1);
      renderer.SaveScreenshot(std::string(out) + "/menu_" + std::to_string(s.w) + "x" + std::to_string(s.h) +
                              ".png");
    }
  }
}

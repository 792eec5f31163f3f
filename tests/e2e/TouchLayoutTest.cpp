// On a touch screen, at every control size and on a phone's, a desktop's and an old screen's shape,
// a land starts with the hero clear of the on-screen controls and of the dialogue box, and the sun or
// moon of its sky clear of the meter and hearts at the top left.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/menu/GameSettings.h"
#include "platform/input/Input.h"
#include "platform/prefs/Preferences.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/WidgetGroup.h"
#include "support/TestEngine.h"

using namespace platform;

namespace {

struct LayoutScreen {
  int w, h;
};

bool RectsOverlap(const ScreenRect& a, const ScreenRect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

std::string DescribeRect(const ScreenRect& r) {
  return fmt::format("[{:.0f},{:.0f} {:.0f}x{:.0f}]", r.x, r.y, r.w, r.h);
}

// The hero's body on the screen: its collider (feet at its position, 0.56 by 1.56 units).
ScreenRect HeroScreenRect(const View& v, const SceneObject& hero) {
  const Vec2 feet = hero.position().xy();
  const Vec2 a = v.WorldToScreen({feet.x - 0.28f, feet.y + 1.56f}),
             b = v.WorldToScreen({feet.x + 0.28f, feet.y});
  return {a.x, a.y, b.x - a.x, b.y - a.y};
}

bool IsUnder(const SceneObject& o, const SceneObject* ancestor) {
  for (const SceneObject* p = &o; p; p = p->parent())
    if (p == ancestor) return true;
  return false;
}

// The lands a player starts, and the scenes that start like one.
const char* const kLandsStarted[] = {
    "Tutorial",     "Level 1",          "Level 2 Good", "Level 2 Evil",        "Level 3 Good", "Level 3 Evil",
    "Level 4 Good", "Level 4 Evil",     "Level 5 Good", "Level 5 Evil",        "Level 6 Good", "Level 6 Evil",
    "Sandbox",      "Slime Boss Arena", "Good Ending",  "Animal Lover Ending", "Bad Ending"};

class TouchLayout : public testing::TestWithParam<const char*> {};

TEST_P(TouchLayout, HeroClearOfControlsAndDialogueSkyClearOfTheMeter) {
  for (LayoutScreen s : {LayoutScreen{1280, 720}, LayoutScreen{1024, 768}, LayoutScreen{2400, 1080}})
    for (int size = 0; size <= 2; ++size) {
      SCOPED_TRACE(fmt::format("{} at {}x{}, control size {}", GetParam(), s.w, s.h, size));
      testsupport::TestEngine t;
      t.engine.GetOrAddService<Input>().SetTouchControlsShown(true);
      auto& renderer = t.engine.Get<Renderer>();
      renderer.SetOffscreenSize(s.w, s.h);
      t.engine.scenes().LoadList(t.engine.ContentPath("scenes/build.json"));
      t.engine.scenes().LoadList(t.engine.ContentPath("scenes/extras.json"), true);
      auto& prefs = t.engine.GetOrAddService<Preferences>();
      prefs.SetString("lang", "en");
      prefs.SetInt("config", 1);
      prefs.SetInt(game::GameSettings::kControlsKey, size);
      ASSERT_TRUE(t.engine.LoadSceneNow(GetParam()));
      t.Frames(59);
      renderer.SetDrawing(true);  // the view is the one drawn
      t.Frames(1);
      SceneObject* hero = t.scene().FindWithTag("Player");
      ASSERT_TRUE(hero);
      const ScreenRect body = HeroScreenRect(renderer.view(), *hero);
      const Joystick* stick = t.scene().FindComponent<Joystick>();
      ASSERT_TRUE(stick);
      const SceneObject* controls = &stick->object();
      while (controls->parent() && !controls->GetComponent<WidgetGroup>()) controls = controls->parent();
      std::vector<std::pair<std::string, ScreenRect>> meter;
      WalkInterface(t.scene(), s.w, s.h, [&](SceneObject& o, const WidgetPlacement& p) {
        if (p.alpha <= 0) return;
        if (o.name() == "Meter") meter.emplace_back(o.Path(), p.rect);
        if (o.GetComponent<Image>() && (IsUnder(o, controls) || o.name() == "Dialogue Box"))
          EXPECT_FALSE(RectsOverlap(body, p.rect))
              << o.Path() << " " << DescribeRect(p.rect) << " covers the hero " << DescribeRect(body);
      });
      // The camera's sun and moon pictures, where the screen shows them.
      const Camera* cam = renderer.drawingCamera();
      if (!cam) continue;
      for (const Sprite* sprite : t.scene().FindComponents<Sprite>()) {
        const std::string name = sprite->object().name();
        if (sprite->object().parent() != &cam->object() || (name != "Sun" && name != "Moon")) continue;
        ScreenRect r;
        if (!sprite->ScreenBounds(renderer, renderer.backdropView(), r)) continue;
        for (const auto& [path, m] : meter)
          EXPECT_FALSE(RectsOverlap(r, m))
              << name << " " << DescribeRect(r) << " is under " << path << " " << DescribeRect(m);
      }
    }
}

INSTANTIATE_TEST_SUITE_P(Lands, TouchLayout, testing::ValuesIn(kLandsStarted), [](const auto& info) {
  std::string n;
  for (const char* c = info.param; *c; ++c) n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  return n;
});

}  // namespace

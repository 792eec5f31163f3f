// The hero walks with a gamepad: the stick pushed part way (short of where it counts as a held
// direction key) and the d-pad. A virtual pad of SDL's stands in for the hardware.
#include <SDL.h>
#include <gtest/gtest.h>

#include "game/player/PlayerController.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/scene/Scene.h"
#include "support/TestEngine.h"

using namespace platform;

namespace {

using testsupport::kDt;

struct Pad : ::testing::Test {
  std::unique_ptr<testsupport::TestEngine> t;
  SDL_Joystick* stick = nullptr;
  int device = -1;
  SceneObject* hero = nullptr;

  void SetUp() override {
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");  // the test's window has no focus
    auto cfg = testsupport::TestConfig();
    cfg.headless = false;  // the input service reads devices only in a windowed run
    t = std::make_unique<testsupport::TestEngine>(cfg);
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    device = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(device, 0) << SDL_GetError();
    stick = SDL_JoystickOpen(device);
    ASSERT_NE(stick, nullptr) << SDL_GetError();
    SceneObject& floor = t->scene().CreateObject("Floor");
    floor.SetLocalPosition(Vec3(0, -0.5f));
    floor.AddComponent<BoxCollider>().size = {40, 1};
    hero = t->scene().CloneTemplate("templates/Player.json", Vec3(0, 0.01f, 0));
    ASSERT_NE(hero, nullptr);
    t->Frames(20, kDt);
  }
  void TearDown() override {
    t.reset();
    if (stick) SDL_JoystickClose(stick);
    if (device >= 0) SDL_JoystickDetachVirtual(device);
  }
};

TEST_F(Pad, TheStickPartWayAndTheDPadBothWalk) {
  const float x0 = hero->position().x;
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, static_cast<Sint16>(0.4f * 32767));
  t->Frames(13, kDt);
  ASSERT_NEAR(t->engine.Get<Input>().PadStickX(), 0.4f, 0.01f) << "the pad was not read";
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, 0);
  const float x1 = hero->position().x;
  EXPECT_GT(x1 - x0, 5 * kDt * 11) << "the stick at 0.4 walks at full speed";
  EXPECT_LT(x1 - x0, 5 * kDt * 13.5f);
  EXPECT_FLOAT_EQ(hero->localScale().x, 0.4f);
  t->Frames(3, kDt);
  const float x2 = hero->position().x;

  SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1);
  t->Frames(13, kDt);
  SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 0);
  EXPECT_LT(hero->position().x - x2, -5 * kDt * 11) << "the d-pad walks left";
  EXPECT_GT(hero->position().x - x2, -5 * kDt * 13.5f);
  EXPECT_FLOAT_EQ(hero->localScale().x, -0.4f);
}

}  // namespace

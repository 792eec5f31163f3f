/*
 * Lays out the widgets below each canvas and hands the placement of each visited object to a
 * callback. Drawing, hit testing and placement lookup share this one walk, so what can be pressed
 * matches what is drawn. Layout runs in reference units with y up, and placements come out in
 * screen pixels with y down. Opacity and pointer flags flow from parent to child on the way. The
 * drawing functions are handed to the renderer during static initialisation.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/serialization/ComponentRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/TouchControls.h"

namespace platform {
namespace {

// Rectangles in reference units, y up.
struct RefRect {
  // x and y are the bottom-left corner; w and h can be negative, for example under a negative
  // scale.
  float x, y, w, h;
};

// The on-screen controls: the group holding the on-screen joystick (or the joystick alone).
bool IsTouchControls(const SceneObject& o) {
  // A joystick in a group answers false because the group itself matches, and the group's zero
  // alpha then reaches the joystick and the buttons beside it.
  if (o.GetComponent<Joystick>()) return !o.parent() || !o.parent()->GetComponent<WidgetGroup>();
  if (!o.GetComponent<WidgetGroup>()) return false;
  for (const auto& ch : o.children())
    if (ch->GetComponent<Joystick>()) return true;
  return false;
}

void Walk(SceneObject& o, const RefRect& parent, WidgetPlacement inherited, float screenHeight,
          bool hideTouch, const std::function<void(SceneObject&, const WidgetPlacement&)>& visit) {
  // An inactive object takes its whole branch out of the walk.
  if (!o.activeSelf()) return;
  RefRect r = parent;
  const Vec3 lp = o.localPosition();
  const Vec2 ls = o.localScale();
  if (const WidgetRect* wr = o.GetComponent<WidgetRect>()) {
    // Anchors are fractions of the parent, and size is added to the span between them. In a parent
    // 1920 wide at x = 0, anchors 0 to 1 with size -40 give w = 1880; with pivot 0.5 and no offset
    // px is 960, so the left edge lands at 20.
    float x0 = parent.x + parent.w * wr->anchorMin.x, x1 = parent.x + parent.w * wr->anchorMax.x;
    float y0 = parent.y + parent.h * wr->anchorMin.y, y1 = parent.y + parent.h * wr->anchorMax.y;
    float w = (x1 - x0) + wr->size.x, h = (y1 - y0) + wr->size.y;
    // The pivot point sits at the anchor (or the span's matching point), moved by the position.
    float px = x0 + (x1 - x0) * wr->pivot.x + lp.x, py = y0 + (y1 - y0) * wr->pivot.y + lp.y;
    // Scaling once px and py are fixed makes the widget grow around its pivot. Children feel it
    // only through the changed rectangle, as p.scale stays the same.
    w *= ls.x;
    h *= ls.y;
    r = {px - w * wr->pivot.x, py - h * wr->pivot.y, w, h};
  } else {
    // Without a WidgetRect the object keeps its parent's size, and its local scale is not used.
    r.x += lp.x;
    r.y += lp.y;
  }
  WidgetPlacement p = inherited;
  // Opacities multiply down the tree (0.5 inside 0.5 gives 0.25), and a flag turned off by a
  // parent cannot be turned on again below it.
  if (const WidgetGroup* g = o.GetComponent<WidgetGroup>(); g && g->enabled()) {
    p.alpha *= Clamp01(g->opacity);
    p.interactable = p.interactable && g->interactable;
    p.blocksPointer = p.blocksPointer && g->blocksPointer;
  }
  // Hidden, they neither draw nor catch the mouse; a finger shows them again (the input service).
  if (hideTouch && IsTouchControls(o)) {
    p.alpha = 0;
    p.interactable = false;
  }
  const float s = p.scale;
  // The top edge, r.y + r.h, becomes the pixel y: on a screen 1080 high at scale 1, y = 0 and h =
  // 100 give 980.
  p.rect = {r.x * s, screenHeight - (r.y + r.h) * s, r.w * s, r.h * s};
  // The visitor gets positive sizes, while r keeps its sign for laying out the children.
  if (r.w < 0) p.rect = {(r.x + r.w) * s, p.rect.y, -r.w * s, p.rect.h};
  if (r.h < 0) p.rect = {p.rect.x, screenHeight - r.y * s, p.rect.w, -r.h * s};
  visit(o, p);
  for (const auto& ch : o.children()) Walk(*ch, r, p, screenHeight, hideTouch, visit);
}

}  // namespace

void WalkInterface(Scene& scene, int screenWidth, int screenHeight,
                   const std::function<void(SceneObject&, const WidgetPlacement&)>& visit) {
  const auto* touch = FindTouchControls(scene.engine());
  bool hideTouch = touch && !touch->touchControlsShown();
  std::vector<Canvas*> canvases;
  for (const auto& [c, comp] : scene.Enabled<Canvas>())
    if (c->IsActiveAndEnabled() && !c->IsDestroyed()) canvases.push_back(c);
  // Tree order settles equal sorting orders, since std::sort alone may leave equals in any order.
  std::sort(canvases.begin(), canvases.end(), [&](const Canvas* a, const Canvas* b) {
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    return scene.TreeOrderLess(a->object(), b->object());
  });
  for (Canvas* c : canvases) {
    Vec2 ref = c->referenceResolution;
    if (ref.x <= 0 || ref.y <= 0) ref = {1920, 1080};
    WidgetPlacement root;
    // A 1280 x 960 screen with a 1920 x 1080 reference has ratios 0.667 and 0.889; the smaller one
    // wins, and the canvas becomes 1920 x 1440 units.
    root.scale = std::min(screenWidth / ref.x, screenHeight / ref.y);
    RefRect full{0, 0, screenWidth / root.scale, screenHeight / root.scale};
    root.rect = {0, 0, static_cast<float>(screenWidth), static_cast<float>(screenHeight)};
    // The canvas object itself spans the screen; its children are laid out in it.
    SceneObject& o = c->object();
    // Walk starts at the children, so the canvas's own group has to be applied here.
    WidgetPlacement p = root;
    if (const WidgetGroup* g = o.GetComponent<WidgetGroup>(); g && g->enabled()) {
      p.alpha *= Clamp01(g->opacity);
      p.interactable = g->interactable;
      p.blocksPointer = g->blocksPointer;
    }
    visit(o, p);
    for (const auto& ch : o.children())
      Walk(*ch, full, p, static_cast<float>(screenHeight), hideTouch, visit);
  }
}

namespace {

void DrawCanvases(Renderer& renderer, Scene& scene) {
  WalkInterface(scene, renderer.width(), renderer.height(), [&](SceneObject& o, const WidgetPlacement& p) {
    if (p.alpha <= 0) return;
    for (const auto& c : o.components())
      if (auto* d = dynamic_cast<WidgetDrawable*>(c.get()); d && c->IsActiveAndEnabled()) {
        d->DrawWidget(renderer, p);
        renderer.CountWidget();
      }
  });
}

void InterfacePictures(const Scene& scene, std::vector<std::string>& files) {
  for (Image* i : scene.FindComponents<Image>())
    if (i->sprite) files.push_back(i->sprite.File());
}

// The comma expression runs the installation as the constant is initialised; the value itself
// carries nothing.
[[maybe_unused]] const bool gInterfacePassInstalled =
    (Renderer::InstallInterfacePass({&DrawCanvases, &InterfacePictures}), true);

}  // namespace

PointerHit HitTestInterface(Scene& scene, int screenWidth, int screenHeight, Vec2 point) {
  PointerHit hit;
  SceneObject* top = nullptr;
  WidgetPlacement topPlacement;
  WalkInterface(scene, screenWidth, screenHeight, [&](SceneObject& o, const WidgetPlacement& p) {
    // A widget that does not block pointers is passed over, so one drawn beneath it can still be
    // hit.
    if (!p.blocksPointer || p.alpha <= 0 || !p.rect.Contains(point)) return;
    bool catches = false;
    for (const auto& c : o.components()) {
      if (!c->IsActiveAndEnabled()) continue;
      if (auto* d = dynamic_cast<WidgetDrawable*>(c.get()); d && d->CatchesPointer()) catches = true;
      if (auto* t = dynamic_cast<PointerTarget*>(c.get()); t && t->AcceptsPointer()) catches = true;
    }
    if (catches) {
      top = &o;  // later in drawing order is on top
      topPlacement = p;
    }
  });
  // A non-interactive widget on top swallows the press; the search does not go on to widgets
  // beneath it.
  if (!top || !topPlacement.interactable) return hit;
  // Climbing lets a picture inside a button press that button. A target that is disabled or
  // refuses pointers is passed over and the climb continues, up to and including the canvas
  // object.
  for (SceneObject* o = top; o; o = o->parent()) {
    for (const auto& c : o->components()) {
      auto* t = dynamic_cast<PointerTarget*>(c.get());
      if (t && c->IsActiveAndEnabled() && t->AcceptsPointer()) {
        hit.target = c.get();
        if (o == top)
          hit.placement = topPlacement;
        else
          PlacementOf(scene, screenWidth, screenHeight, *o, hit.placement);
        return hit;
      }
    }
    if (o->GetComponent<Canvas>()) break;
  }
  return hit;
}

// The visitor cannot stop the walk, so each call lays out the whole interface. `out` is left
// untouched when the object is not reached, for instance because it is inactive.
bool PlacementOf(Scene& scene, int screenWidth, int screenHeight, const SceneObject& object,
                 WidgetPlacement& out) {
  bool found = false;
  WalkInterface(scene, screenWidth, screenHeight, [&](SceneObject& o, const WidgetPlacement& p) {
    if (&o == &object) {
      out = p;
      found = true;
    }
  });
  return found;
}

}  // namespace platform

using platform::Canvas;
using platform::WidgetGroup;
using platform::WidgetRect;

REGISTER_COMPONENT(Canvas, "Canvas") {
  type.Field("referenceResolution", &Canvas::referenceResolution)
      .Field("sortingOrder", &Canvas::sortingOrder);
}

REGISTER_COMPONENT(WidgetRect, "WidgetRect") {
  type.Field("anchorMin", &WidgetRect::anchorMin)
      .Field("anchorMax", &WidgetRect::anchorMax)
      .Field("size", &WidgetRect::size)
      .Field("pivot", &WidgetRect::pivot)
      .Channel(
          "size.x", [](const WidgetRect& w) { return w.size.x; },
          [](WidgetRect& w, float v) { w.size.x = v; })
      .Channel(
          "size.y", [](const WidgetRect& w) { return w.size.y; },
          [](WidgetRect& w, float v) { w.size.y = v; });
}

REGISTER_COMPONENT(WidgetGroup, "WidgetGroup") {
  type.Field("opacity", &WidgetGroup::opacity)
      .Field("interactable", &WidgetGroup::interactable)
      .Field("blocksPointer", &WidgetGroup::blocksPointer)
      .Channel("opacity", &WidgetGroup::opacity);
}

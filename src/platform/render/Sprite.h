#pragma once

#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/SpriteRef.h"
#include "platform/render/WorldDrawable.h"
#include "platform/scene/Component.h"
#include "platform/serialization/ComponentRegistry.h"

namespace platform {

// Drawing order of the world, back to front; within a layer by `sortingOrder`, then by depth (larger
// z further back), then by creation.
enum class SortingLayer { Background, Scenery, Tiles, Props, Creatures, Hero, Effects, Front };
template <>
struct EnumNames<SortingLayer> {
  static std::vector<std::string> Names() {
    return {"Background", "Scenery", "Tiles", "Props", "Creatures", "Hero", "Effects", "Front"};
  }
};

// A picture in the world at its object's transform: the frame's pivot sits on the object's position,
// one world unit is the frame's pixels-per-unit texture pixels. Unrotated sprites take the renderer's
// fast path; rotated ones cost about three times as much on the software renderer.
struct ScreenRect;

class Sprite : public Component, public WorldDrawable {
 public:
  SpriteRef sprite;
  Color color;
  bool flipX = false, flipY = false;
  SortingLayer sortingLayer = SortingLayer::Props;
  int sortingOrder = 0;

  void SetSprite(const std::string& path) { sprite.path = path; }

  bool WorldDrawOrder(DrawOrder& out) const override;
  void DrawInWorld(Renderer& r, const View& view) override;
  // Where `view` puts the picture on the screen (its unrotated rectangle) and at what angle; false
  // when there is no picture.
  bool ScreenBounds(Renderer& r, const View& view, ScreenRect& out, float* angle = nullptr) const;
};

}  // namespace platform

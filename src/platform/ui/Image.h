#pragma once

#include <vector>

#include "platform/core/Math.h"
#include "platform/render/SpriteRef.h"
#include "platform/scene/Component.h"
#include "platform/serialization/ComponentRegistry.h"
#include "platform/ui/Canvas.h"

namespace platform {

enum class FillMethod { None, Horizontal, Vertical, Radial };
template <>
struct EnumNames<FillMethod> {
  static std::vector<std::string> Names() { return {"None", "Horizontal", "Vertical", "Radial"}; }
};

// An interface picture stretched over its rectangle (a plain colour when it has no sprite). With a
// fill method it shows only `fillAmount` of itself: from the left (or right, origin 1), from the
// bottom (or top), or clockwise from twelve o'clock (anticlockwise, origin 1). Tiled, the picture
// repeats at its own size divided by `patternScale`.
class Image : public Component, public WidgetDrawable {
 public:
  SpriteRef sprite;
  Color color;
  FillMethod fillMethod = FillMethod::None;
  int fillOrigin = 0;
  float fillAmount = 1;
  bool tiled = false;
  float patternScale = 1;
  // Nine-slice: the picture's corners keep their size (border in texture pixels on every side),
  // its edges and middle stretch. 0 stretches the whole picture.
  float slice = 0;
  bool catchesPointer = true;
  Color tint;  // set by a button on the same object (pressed and disabled looks), not content

  void SetFill(float f) { fillAmount = Clamp01(f); }
  void SetSprite(const std::string& path) { sprite.path = path; }
  void DrawWidget(Renderer& r, const WidgetPlacement& p) override;
  bool CatchesPointer() const override { return catchesPointer; }
};

}  // namespace platform

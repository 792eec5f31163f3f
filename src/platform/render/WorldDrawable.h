#pragma once

namespace platform {

class Renderer;
struct View;

// Where a world drawable sits in the drawing order: by sorting layer, then order, then depth (larger
// z further back), then the order in which the renderer met it.
struct DrawOrder {
  int layer = 0;
  int order = 0;
  float z = 0;
};

// A component that draws in the world. The renderer finds every active, enabled one in the scene
// each frame, sorts them and asks each to draw: a new kind of drawable needs nothing more.
class WorldDrawable {
 public:
  virtual ~WorldDrawable() = default;
  // False when there is nothing to draw this frame (the renderer then skips it).
  virtual bool WorldDrawOrder(DrawOrder& out) const = 0;
  // Draws through `r`'s primitives with `view` mapping the world to pixels (the screen's view, or a
  // cached layer's tile).
  virtual void DrawInWorld(Renderer& r, const View& view) = 0;
  // True while this drawable draws its object's whole branch itself (a cached static layer): the
  // renderer then asks nothing below it. Asked each frame before WorldDrawOrder.
  virtual bool DrawsBranch(const View& /*view*/) { return false; }
  // True for the kinds that may ever draw their branch (DrawsBranch is asked of these only).
  virtual bool MayDrawBranch() const { return false; }
};

}  // namespace platform

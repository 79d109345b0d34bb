#pragma once
// Draws a debug renderable of the physics runtime with immediate-mode GL: points, lines and
// triangles, each in its colour. Colours come packed 0xRRGGBB and are drawn inverted
// (1 - component), so the runtime's dark colours show light over the scene.

namespace nx {
class NxDebugRenderable;
}

class PhysicDebugDrawer {
  public:
    void draw(const nx::NxDebugRenderable& renderable) const;
};

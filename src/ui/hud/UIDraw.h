#pragma once
// Drawing helpers of the interface root (private to src/ui/hud): a 2-D pass over the whole
// screen and untextured or textured rectangles in screen pixels (origin top left, y down).

class Texture;

namespace uidraw {

// Orthographic projection 0..w x 0..h with the origin at the top left, identity model view,
// depth test, lighting and face culling off, texturing off on unit 0; everything restored when
// the pass ends.
class Pass2D {
  public:
    Pass2D(int width, int height);
    ~Pass2D();
    Pass2D(const Pass2D&) = delete;
    Pass2D& operator=(const Pass2D&) = delete;

  private:
    int program_ = 0; // the GLSL program bound before the pass
};

// Pushes the projection and model view of a 2-D pass and switches off depth test, texturing,
// lighting and culling; popProjection2D pops the two matrices again.
void pushProjection2D(int width, int height);
void popProjection2D();

// An untextured rectangle in the current colour.
void rectangle(float x0, float y0, float x1, float y1);
// The texture over the rectangle with the environment mode (GL_MODULATE, GL_REPLACE, GL_ADD),
// picture coordinate (u0, v0) at the top left and (u1, v1) at the bottom right (v measured down
// the picture from its top row); texturing is off again afterwards.
void picture(const Texture& texture, int envMode, float x0, float y0, float x1, float y1, float u0 = 0.0f,
             float v0 = 0.0f, float u1 = 1.0f, float v1 = 1.0f);

} // namespace uidraw

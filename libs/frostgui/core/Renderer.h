#pragma once
// The toolkit's drawing primitives: OpenGL immediate mode in screen pixels (origin top-left,
// y downwards), used between beginGui and endGui while the window manager draws the GUI.

#include "frostgui/core/Color.h"
#include "frostgui/core/Geometry.h"

namespace Frost {

class Image;

namespace Renderer {

// Saves all attributes and sets up the 2-D pass: orthographic projection over the window
// manager's screen size, no texturing, lighting, depth test or culling, alpha blending.
void beginGui();
// Restores what beginGui saved.
void endGui();

// Scissor test to the rectangle (scaled from screen to viewport); it covers the rectangle's
// last row and column as well.
void setClipRectangle(const Rectangle& rectangle);
void disableClipping();

void setColor(const Color& color);
// Ignores widths not greater than 0.
void setLineWidth(float width);
float lineWidth();

void drawLine(const Vector2& p1, const Vector2& p2);
void drawTriangle(const Vector2& p1, const Vector2& p2, const Vector2& p3, bool filled);
// p1 top-left, p2 bottom-right. The outline lies inside the rectangle.
void drawRectangle(const Vector2& p1, const Vector2& p2, bool filled);
// Horizontal: colour 1 left, colour 2 right. Vertical: colour 1 bottom, colour 2 top.
void drawGradientRectangle(const Vector2& p1, const Vector2& p2, const Color& color1, const Color& color2,
                           bool horizontal);
// Outline with colour 1 on the bottom and right, colour 2 on the top and left (sunken).
void drawDroppedFrame(const Vector2& p1, const Vector2& p2, const Color& color1, const Color& color2);
// The dropped frame with the colours exchanged.
void drawRaisedFrame(const Vector2& p1, const Vector2& p2, const Color& color1, const Color& color2);
// Screen angles in radians: 0 right, pi/2 up, counter-clockwise as seen on the screen. Not
// filled: a ring of the current line width.
void drawPartialDisk(const Vector2& center, float radius, float startAngle, float endAngle, int slices, bool filled);
// p1 bottom-left, p2 top-right.
void drawRoundedRectangle(const Vector2& p1, const Vector2& p2, float radius, bool filled);

// Uploads the image (24 or 32 bits per pixel, else StandardException) as a new texture and
// stores its name as the image's handle. Nothing when no texture name can be made.
void createTexture(Image& image);
// Binds the image's texture (creating it when missing) with alpha blending; throws when no
// texture can be made. Saves the enable and colour attributes (drawImage restores them).
void bindImage(Image& image);
// One textured quad over the rectangle; the colour is white afterwards.
void drawImage(Image& image, const Rectangle& rectangle, float uLeft, float vBottom, float uRight, float vTop);
void deleteTexture(unsigned int texture);

// The routine the image destructor deletes its texture with.
using TextureDeleter = void (*)(unsigned int);
extern TextureDeleter textureDeleter;

} // namespace Renderer
} // namespace Frost

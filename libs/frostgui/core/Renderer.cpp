/*
 * Draws the toolkit's shapes, text-free frames and images with immediate-mode OpenGL, in screen
 * pixels with y growing downwards. beginGui saves the caller's state and sets up this coordinate
 * system; endGui restores it, so drawing belongs between the two. Shapes use the current colour
 * and line width unless they take colours themselves. Images get their texture on first use and
 * keep its handle for later draws.
 */
#include "frostgui/core/Renderer.h"

#include "frostgui/core/Exception.h"
#include "frostgui/core/WindowManager.h"
#include "frostgui/services/Image.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <algorithm>

namespace Frost {
namespace Renderer {

namespace {
constexpr float kDegreesPerRadian = 57.29578f;

void vertex(const Vector2& p)
{
    glVertex2f(p.x, p.y);
}
void color(const Color& c)
{
    glColor4f(c.red, c.green, c.blue, c.alpha);
}

GLUquadric* quadric()
{
    // One quadric for the life of the program.
    static GLUquadric* q = gluNewQuadric();
    return q;
}
} // namespace

void beginGui()
{
    // Each push here, attributes and both matrices, is undone in endGui; a missing partner would
    // leave the GL stacks unbalanced.
    glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPixelStorei(GL_UNPACK_SWAP_BYTES, 0);
    glPixelStorei(GL_UNPACK_LSB_FIRST, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const Vector2 screen = WindowManager::instance()->screenSize();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // Bottom is screen.y and top is 0, which puts the origin in the upper left corner.
    glOrtho(0.0, screen.x, screen.y, 0.0, -10.0, 10.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
}

void endGui()
{
    // Each matrix mode has its own stack, so the mode is selected before each pop. The attributes
    // go last and bring back the caller's own mode.
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopAttrib();
    glPopClientAttrib();
}

void setClipRectangle(const Rectangle& r)
{
    GLint vp[4];
    glGetIntegerv(GL_VIEWPORT, vp);
    const Vector2 screen = WindowManager::instance()->screenSize();
    // The viewport may differ in size from the logical screen, and the scissor counts in viewport
    // pixels. With a screen of 800 and a viewport of 1600 the factor is 2.
    const float sx = screen.x > 0 ? static_cast<float>(vp[2]) / screen.x : 1.0f;
    const float sy = screen.y > 0 ? static_cast<float>(vp[3]) / screen.y : 1.0f;
    // A window squeezed below its margins has a negative size: it clips everything away, where a
    // negative scissor would be a GL error.
    const float x = r.x * sx, y = r.y * sy, w = std::max(0.0f, r.width * sx), h = std::max(0.0f, r.height * sy);
    glEnable(GL_SCISSOR_TEST);
    // GL measures the scissor from the bottom, so y is flipped. With a viewport 1200 high at
    // origin 0, y = 40 and h = 100 give 1200 - 140 = 1060. The casts drop fractions, and one pixel
    // is added to width and height.
    glScissor(static_cast<GLint>(x), static_cast<GLint>(static_cast<float>(vp[3] - vp[1]) - (y + h)),
              static_cast<GLsizei>(w) + 1, static_cast<GLsizei>(h) + 1);
}

void disableClipping()
{
    glDisable(GL_SCISSOR_TEST);
}

void setColor(const Color& c)
{
    color(c);
}

void setLineWidth(float width)
{
    // GL reports an error for a width of zero or less, so such a value leaves the current width
    // alone.
    if (width > 0.0f)
        glLineWidth(width);
}

float lineWidth()
{
    GLfloat w = 1.0f;
    glGetFloatv(GL_LINE_WIDTH, &w);
    return w;
}

void drawLine(const Vector2& p1, const Vector2& p2)
{
    glBegin(GL_LINES);
    vertex(p1);
    vertex(p2);
    glEnd();
}

void drawTriangle(const Vector2& p1, const Vector2& p2, const Vector2& p3, bool filled)
{
    glBegin(filled ? GL_TRIANGLES : GL_LINE_LOOP);
    vertex(p1);
    vertex(p2);
    vertex(p3);
    glEnd();
}

namespace {
// The four outline segments, each inside the rectangle; bottom/right in colour a, top/left
// in colour b (both null: current colour).
void outline(const Vector2& p1, const Vector2& p2, const Color* a, const Color* b)
{
    const float x0 = p1.x, y0 = p1.y, x1 = p2.x, y1 = p2.y;
    // Read before glBegin, since GL allows no queries between glBegin and glEnd. Lines are centred
    // on their coordinates, so half the width moves them inside: with y1 = 10 and width 2 the
    // bottom line lies at 9 and covers 8 to 10.
    const float w = lineWidth();
    const float c = w * 0.5f;
    glBegin(GL_LINES);
    if (a)
        color(*a);
    glVertex2f(x0, y1 - c); // bottom
    glVertex2f(x1, y1 - c);
    // The side lines stop one line width short of the corners, which belong to the top and bottom
    // lines; a half-transparent colour is thus not blended twice there.
    glVertex2f(x1 - c, y1 - w); // right
    glVertex2f(x1 - c, y0 + w);
    if (b)
        color(*b);
    glVertex2f(x1, y0 + c); // top
    glVertex2f(x0, y0 + c);
    glVertex2f(x0 + c, y0 + w); // left
    glVertex2f(x0 + c, y1 - w);
    glEnd();
}
} // namespace

void drawRectangle(const Vector2& p1, const Vector2& p2, bool filled)
{
    if (!filled) {
        outline(p1, p2, nullptr, nullptr);
        return;
    }
    // A strip needs this zigzag order (lower left, upper left, lower right, upper right) for its
    // two triangles to fill the rectangle.
    glBegin(GL_TRIANGLE_STRIP);
    glVertex2f(p1.x, p2.y);
    glVertex2f(p1.x, p1.y);
    glVertex2f(p2.x, p2.y);
    glVertex2f(p2.x, p1.y);
    glEnd();
}

void drawGradientRectangle(const Vector2& p1, const Vector2& p2, const Color& c1, const Color& c2, bool horizontal)
{
    const float x0 = p1.x, y0 = p1.y, x1 = p2.x, y1 = p2.y;
    glBegin(GL_TRIANGLE_STRIP);
    // Horizontal runs from c1 at the left to c2 at the right; vertical runs from c1 at the bottom
    // to c2 at the top. The strip alternates between bottom and top, so the vertical case switches
    // colour at every vertex.
    if (horizontal) {
        color(c1);
        glVertex2f(x0, y1);
        glVertex2f(x0, y0);
        color(c2);
        glVertex2f(x1, y1);
        glVertex2f(x1, y0);
    } else {
        color(c1);
        glVertex2f(x0, y1);
        color(c2);
        glVertex2f(x0, y0);
        color(c1);
        glVertex2f(x1, y1);
        color(c2);
        glVertex2f(x1, y0);
    }
    glEnd();
}

void drawDroppedFrame(const Vector2& p1, const Vector2& p2, const Color& c1, const Color& c2)
{
    outline(p1, p2, &c1, &c2);
}

void drawRaisedFrame(const Vector2& p1, const Vector2& p2, const Color& c1, const Color& c2)
{
    // Swapping the colours puts c1 on the top and left edges and c2 on the bottom and right.
    drawDroppedFrame(p1, p2, c2, c1);
}

void drawPartialDisk(const Vector2& center, float radius, float startAngle, float endAngle, int slices, bool filled)
{
    float inner = 0.0f, outer = radius;
    // An unfilled disk is a ring of the line width centred on the radius: radius 10 and width 2
    // give 9 to 11. The radius must be at least half the line width, as GLU rejects a negative
    // inner radius.
    if (!filled) {
        const float w = lineWidth();
        inner = radius - w * 0.5f;
        outer = radius + w * 0.5f;
    }
    // Angles come in radians, counter-clockwise on screen from the right. GLU starts at the
    // positive y axis, which points down here, and turns towards positive x, hence the 90 degrees:
    // 0 to pi / 2 becomes start 90 and sweep 90, the upper right quarter.
    const float start = startAngle * kDegreesPerRadian + 90.0f;
    const float end = endAngle * kDegreesPerRadian + 90.0f;
    // GLU draws around the origin, so the matrix is shifted to the centre and shifted back
    // afterwards.
    glTranslatef(center.x, center.y, 0.0f);
    gluPartialDisk(quadric(), inner, outer, slices, 1, start, end - start);
    glTranslatef(-center.x, -center.y, 0.0f);
}

void drawRoundedRectangle(const Vector2& p1, const Vector2& p2, float r, bool filled)
{
    const float x0 = p1.x, y0 = p1.y, x1 = p2.x, y1 = p2.y; // y0 is the bottom (larger) value
    const float pi = 3.14159265f;
    drawPartialDisk(Vector2(x0 + r, y1 + r), r, pi * 0.5f, pi, 7, filled);
    drawPartialDisk(Vector2(x1 - r, y0 - r), r, pi * 1.5f, pi * 2.0f, 7, filled);
    drawPartialDisk(Vector2(x0 + r, y0 - r), r, pi, pi * 1.5f, 7, filled);
    drawPartialDisk(Vector2(x1 - r, y1 + r), r, 0.0f, pi * 0.5f, 7, filled);
    if (filled) {
        // Three rectangles fill what the corner quarters leave. For p1 (0, 100), p2 (200, 0) and r
        // = 10 they are the full-width band from y 10 to 90, and strips from x 10 to 190 above and
        // below it; none overlap.
        drawRectangle(Vector2(x0, y1 + r), Vector2(x1, y0 - r), true);
        drawRectangle(Vector2(x0 + r, y1), Vector2(x1 - r, y1 + r), true);
        drawRectangle(Vector2(x0 + r, y0 - r), Vector2(x1 - r, y0), true);
    } else {
        // These lines run centred on the edges, like the corner rings, so the pieces meet;
        // drawRectangle's outline lies inside its edges instead.
        drawLine(Vector2(x0 + r, y1), Vector2(x1 - r, y1));
        drawLine(Vector2(x0 + r, y0), Vector2(x1 - r, y0));
        drawLine(Vector2(x0, y1 + r), Vector2(x0, y0 - r));
        drawLine(Vector2(x1, y1 + r), Vector2(x1, y0 - r));
    }
}

void createTexture(Image& anImage)
{
    // Checked before a texture name is taken, so a refused image leaks nothing.
    FROST_ASSERT((anImage.numberOfBitsPerPixel() == 24) || (anImage.numberOfBitsPerPixel() == 32));
    GLuint name = 0;
    glGenTextures(1, &name);
    // The image keeps its old handle; if that is 0, the check in bindImage raises the failure.
    if (name == 0)
        return;
    glBindTexture(GL_TEXTURE_2D, name);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const GLenum format = anImage.numberOfBitsPerPixel() == 24 ? GL_RGB : GL_RGBA;
    const ImageSize size = anImage.size();
    // Rows are read as tightly packed: a 24-bit row of 5 pixels has 15 bytes, where an alignment
    // of 4 would step 16. The push keeps the caller's unpack settings.
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), static_cast<GLsizei>(size.width),
                 static_cast<GLsizei>(size.height), 0, format, GL_UNSIGNED_BYTE, anImage.constData());
    glPopClientAttrib();
    // The previous texture is released only once its replacement has been uploaded.
    if (anImage.handle() != 0 && anImage.handle() != name)
        deleteTexture(anImage.handle());
    anImage.setHandle(name);
}

void bindImage(Image& anImage)
{
    // On success this push stays open, and the caller must call glPopAttrib after drawing, as
    // drawImage does.
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    try {
        // An existing handle is reused as it is, so changed pixels show only after another
        // createTexture.
        if (anImage.handle() == 0)
            createTexture(anImage);
        FROST_ASSERT(anImage.handle() != 0);
    } catch (...) {
        glPopAttrib(); // keep the attribute stack balanced for the caller
        throw;
    }
    glBindTexture(GL_TEXTURE_2D, anImage.handle());
}

void drawImage(Image& anImage, const Rectangle& r, float uLeft, float vBottom, float uRight, float vTop)
{
    bindImage(anImage);
    // The texture is multiplied by the current colour, so white shows it unchanged. The saved
    // attributes do not include that colour; the caller's is lost.
    glColor3f(1.0f, 1.0f, 1.0f);
    glBegin(GL_QUADS);
    glTexCoord2f(uLeft, vBottom);
    glVertex2f(r.x, r.y + r.height);
    glTexCoord2f(uLeft, vTop);
    glVertex2f(r.x, r.y);
    glTexCoord2f(uRight, vTop);
    glVertex2f(r.x + r.width, r.y);
    glTexCoord2f(uRight, vBottom);
    glVertex2f(r.x + r.width, r.y + r.height);
    glEnd();
    glPopAttrib();
    glColor3f(1.0f, 1.0f, 1.0f);
}

void deleteTexture(unsigned int texture)
{
    GLuint name = texture;
    glDeleteTextures(1, &name);
}

// Reassigning this pointer does not affect createTexture, which calls deleteTexture directly.
TextureDeleter textureDeleter = &deleteTexture;

} // namespace Renderer
} // namespace Frost

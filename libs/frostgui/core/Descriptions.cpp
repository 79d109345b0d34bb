/*
 * Draws the building blocks of widget looks through Renderer and manages the images of bitmap
 * looks. The renderer's colour and line width are shared state, so the surfaces and rectangles put
 * white back when done, and the rectangle and frame looks return the line width to 1. Bitmap looks
 * take their image in reloadImage, when a skin being read changes the file name. Their draw
 * methods first ask imageSize, which turns a missing or empty image into drawing nothing.
 */
#include "frostgui/core/Descriptions.h"

#include "frostgui/core/Exception.h"
#include "frostgui/core/Renderer.h"
#include "frostgui/services/Image.h"

#include <GL/glew.h>

namespace Frost {

namespace {
// The entries of these tables stand in the order of the enum values they name: kSection[8] is
// "title" because title is 8. A new enum value needs its name at the same position.
const char* const kOrientation[] = {"horizontal", "vertical"};
const char* const kStyle[] = {"normal", "dropped", "raised"};
const char* const kSection[] = {"right",      "topRight", "top",         "topLeft", "left",
                                "bottomLeft", "bottom",   "bottomRight", "title"};
const char* const kMapping[] = {"tiled", "stretched"};
constexpr float kPi = 3.14159265f;
const Color kWhite(1.0f, 1.0f, 1.0f, 1.0f);
} // namespace

const Core::EnumNames GradientSurfaceDesc::orientationNames = Core::enumNames(kOrientation);
const Core::EnumNames RectangleDesc::styleNames = Core::enumNames(kStyle);
const Core::EnumNames DefaultFrameDesc::sectionNames = Core::enumNames(kSection);
const Core::EnumNames BitmapDesc::mappingNames = Core::enumNames(kMapping);

void SolidSurfaceDesc::draw(const Rectangle& r)
{
    Renderer::setColor(color);
    Renderer::drawRectangle(r.topLeft(), r.bottomRight(), true);
    Renderer::setColor(kWhite);
}

void GradientSurfaceDesc::draw(const Rectangle& r)
{
    Renderer::drawGradientRectangle(r.topLeft(), r.bottomRight(), color1, color2, orientation == horizontal);
    Renderer::setColor(kWhite);
}

void RectangleDesc::draw(const Rectangle& r)
{
    Renderer::setLineWidth(lineWidth);
    if (style == dropped) {
        Renderer::drawDroppedFrame(r.topLeft(), r.bottomRight(), color1, color2);
    } else if (style == raised) {
        Renderer::drawRaisedFrame(r.topLeft(), r.bottomRight(), color1, color2);
    } else {
        Renderer::setColor(color1);
        Renderer::drawRectangle(r.topLeft(), r.bottomRight(), false);
    }
    Renderer::setLineWidth(1.0f);
    Renderer::setColor(kWhite);
}

void DefaultCheckDesc::draw(const Rectangle& r)
{
    const float x = r.x, y = r.y, h = r.height;
    Renderer::setColor(color);
    Renderer::drawRectangle(Vector2(x, y), Vector2(x + h, y + h), false);
    // Width and smoothing are read before they are changed, so that both can be put back after the
    // cross is drawn.
    const float previousWidth = Renderer::lineWidth();
    const bool smoothing = glIsEnabled(GL_LINE_SMOOTH) == GL_TRUE;
    Renderer::setLineWidth(2.0f);
    glEnable(GL_LINE_SMOOTH);
    // The cross stays 3 pixels inside the square: with a height of 20 at the origin it runs from
    // (3, 3) to (17, 17) and from (17, 3) to (3, 17).
    Renderer::drawLine(Vector2(x + 3, y + 3), Vector2(x + h - 3, y + h - 3));
    Renderer::drawLine(Vector2(x + h - 3, y + 3), Vector2(x + 3, y + h - 3));
    if (previousWidth != 2.0f)
        Renderer::setLineWidth(previousWidth);
    if (!smoothing)
        glDisable(GL_LINE_SMOOTH);
}

void DefaultFrameDesc::draw(const Rectangle& r)
{
    const float x = r.x, y = r.y, w = r.width, h = r.height;
    Renderer::setLineWidth(static_cast<float>(borderLineWidth));
    // A filled quarter disk of radius w and a quarter ring of radius w/2 about one corner.
    auto corner = [&](const Vector2& centre, float from, float to) {
        // Both radii come from the width alone. The ring at w/2 meets the line that the side
        // sections draw through their middle: for a width of 10, the disk has radius 10 and the
        // ring 5.
        Renderer::setColor(backgroundColor);
        Renderer::drawPartialDisk(centre, w, from, to, 7, true);
        Renderer::setColor(foregroundColor);
        Renderer::drawPartialDisk(centre, w * 0.5f, from, to, 7, false);
    };
    switch (section) {
    case right:
    case left:
        Renderer::setColor(backgroundColor);
        Renderer::drawRectangle(r.topLeft(), r.bottomRight(), true);
        Renderer::setColor(foregroundColor);
        Renderer::drawLine(Vector2(x + w / 2, y + h), Vector2(x + w / 2, y));
        break;
    case top:
    case bottom:
        Renderer::setColor(backgroundColor);
        Renderer::drawRectangle(r.topLeft(), r.bottomRight(), true);
        Renderer::setColor(foregroundColor);
        Renderer::drawLine(Vector2(x, y + h / 2), Vector2(x + w, y + h / 2));
        break;
    case topRight:
        // Each corner section turns about the corner of its rectangle that faces the inside of the
        // window, so the arc bulges outwards. The four cases cover a quarter turn each, from 0 to
        // 2 pi.
        corner(r.bottomLeft(), 0.0f, kPi * 0.5f);
        break;
    case topLeft:
        corner(r.bottomRight(), kPi * 0.5f, kPi);
        break;
    case bottomLeft:
        corner(r.topRight(), kPi, kPi * 1.5f);
        break;
    case bottomRight:
        corner(r.topLeft(), kPi * 1.5f, kPi * 2.0f);
        break;
    case title:
        Renderer::setColor(backgroundColor);
        Renderer::drawRectangle(r.topLeft(), r.bottomRight(), true);
        Renderer::setColor(foregroundColor);
        // The bar keeps 2 pixels of background above and below: a height of 20 at y = 0 is filled
        // from 2 to 18.
        Renderer::drawRoundedRectangle(Vector2(x, y + h - 2), Vector2(x + w, y + 2), 5.0f, true);
        break;
    default:
        // The failure below throws and skips the reset at the end, so the line width is put back
        // here first.
        Renderer::setLineWidth(1.0f);
        FROST_FAIL("Invalid section specified in default frame");
    }
    Renderer::setLineWidth(1.0f);
}

BitmapDesc::~BitmapDesc()
{
    // The image is reference counted, so this gives up only the reference held by this
    // description.
    if (image)
        image->release();
}

void BitmapDesc::reloadImage()
{
    if (image)
        image->release();
    // Cleared before loading, so that an empty file name, or a load that throws, leaves no pointer
    // to the released image.
    image = nullptr;
    if (fileName.empty())
        return;
    image = loadImage(fileName);
    // An image that could not be read has no pixels: no texture, and it draws nothing.
    if (image->size().width > 0 && image->size().height > 0)
        Renderer::createTexture(*image);
}

bool BitmapDesc::imageSize(float& width, float& height) const
{
    // The outputs are written only when the result is true, which also means that callers may
    // divide by them.
    if (!image)
        return false;
    const ImageSize size = image->size();
    if (size.width == 0 || size.height == 0)
        return false;
    width = static_cast<float>(size.width);
    height = static_cast<float>(size.height);
    return true;
}

void BitmapDesc::draw(const Rectangle& r)
{
    float iw = 0, ih = 0;
    if (!imageSize(iw, ih))
        return;
    const float rightEdge = right < 0 ? iw : static_cast<float>(right);
    const float bottomEdge = bottom < 0 ? ih : static_cast<float>(bottom);
    // Pixel columns and rows become texture coordinates, pulled in by 0.001 to keep sampling off
    // the region's edge. Rows count from the top while v grows upwards, hence the 1 minus. Rows 10
    // to 20 of an image 50 high give vTop 0.799 and vBottom 0.601.
    const float uLeft = static_cast<float>(left) / iw + 0.001f;
    const float uRight = rightEdge / iw - 0.001f;
    const float vTop = 1.0f - (static_cast<float>(top) / ih + 0.001f);
    const float vBottom = 1.0f - (bottomEdge / ih - 0.001f);
    Renderer::drawImage(*image, r, uLeft, vBottom, uRight, vTop);
}

void Bitmap1x3Desc::draw(const Rectangle& r)
{
    float iw = 0, ih = 0;
    if (!imageSize(iw, ih))
        return;
    const float rightEdge = right < 0 ? iw : static_cast<float>(right);
    const float topEdge = top < 0 ? ih : static_cast<float>(top);
    const float lo = static_cast<float>(leftOffset), ro = static_cast<float>(rightOffset);
    // Cuts the image at the same places as sx cuts the target. With an image 100 wide, both
    // offsets 10 and a target 200 wide at x = 0, u is 0.001, 0.1, 0.9, 0.999 and sx is 0, 10, 190,
    // 200: the caps keep their pixel width and the middle stretches from 80 to 180.
    const float u[4] = {static_cast<float>(left) / iw + 0.001f, (static_cast<float>(left) + lo) / iw,
                        (rightEdge - ro) / iw, rightEdge / iw - 0.001f};
    const float sx[4] = {r.x, r.x + lo, r.x + r.width - ro, r.x + r.width};
    const float vBottom = static_cast<float>(bottom) / ih + 0.001f;
    const float vTop = topEdge / ih - 0.001f;
    // Neighbouring slices share an edge value in both arrays, so no gap opens between them.
    for (int i = 0; i < 3; ++i) {
        Renderer::drawImage(*image, Rectangle(Vector2(sx[i], r.y), Vector2(sx[i + 1], r.y + r.height)), u[i], vBottom,
                            u[i + 1], vTop);
    }
}

} // namespace Frost

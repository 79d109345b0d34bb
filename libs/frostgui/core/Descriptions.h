#pragma once
// The generic look descriptions that widget descriptions are made of: filled and gradient
// surfaces, outline and bevelled rectangles, a check mark, the sections of the default window
// frame and bitmaps. Each lists its skin fields in serialize().

#include "frostgui/core/RenderDesc.h"
#include "frostgui/core/XMLArchive.h"

#include <string>

namespace Frost {

class ReferenceCountedImage;

class SolidSurfaceDesc : public RenderDesc {
  public:
    explicit SolidSurfaceDesc(const Color& aColor = Color(0.35f, 0.35f, 0.35f, 0.5f)) : color(aColor) {}
    void draw(const Rectangle& r) override;
    template <class Archive> void serialize(Archive& ar) { ar.value("color", color); }
    Color color;
};

class GradientSurfaceDesc : public RenderDesc {
  public:
    enum Orientation { horizontal = 0, vertical = 1 };
    static const Core::EnumNames orientationNames;
    // colour 1 left (horizontal) or at the bottom (vertical), colour 2 right or at the top.
    void draw(const Rectangle& r) override;
    template <class Archive> void serialize(Archive& ar)
    {
        ar.value("color1", color1);
        ar.value("color2", color2);
        ar.enumeration("orientation", orientation, orientationNames);
    }
    Color color1{0.35f, 0.35f, 0.35f, 0.5f};
    Color color2{0.35f, 0.35f, 0.35f, 0.5f};
    Orientation orientation = horizontal;
};

class RectangleDesc : public RenderDesc {
  public:
    enum Style { normal = 0, dropped = 1, raised = 2 };
    static const Core::EnumNames styleNames;
    explicit RectangleDesc(Style aStyle = normal) : style(aStyle) {}
    // "dropped": colour 1 bottom and right (sunken with the defaults); "raised": colour 1 top and
    // left; "normal": an outline in colour 1. Leaves line width 1 and opaque white.
    void draw(const Rectangle& r) override;
    template <class Archive> void serialize(Archive& ar)
    {
        ar.enumeration("style", style, styleNames);
        ar.value("color1", color1);
        ar.value("color2", color2);
        ar.value("lineWidth", lineWidth);
    }
    Style style;
    Color color1{1.0f, 1.0f, 1.0f, 0.5f};
    Color color2{0.0f, 0.0f, 0.0f, 0.5f};
    float lineWidth = 1.0f;
};

class DefaultCheckDesc : public RenderDesc {
  public:
    explicit DefaultCheckDesc(const Color& aColor = Color(1.0f, 1.0f, 1.0f, 0.75f)) : color(aColor) {}
    // A square of side = the rectangle's height at its left, crossed by two diagonals.
    void draw(const Rectangle& r) override;
    template <class Archive> void serialize(Archive& ar) { ar.value("color", color); }
    Color color;
};

class DefaultFrameDesc : public RenderDesc {
  public:
    enum Section {
        right = 0,
        topRight = 1,
        top = 2,
        topLeft = 3,
        left = 4,
        bottomLeft = 5,
        bottom = 6,
        bottomRight = 7,
        title = 8
    };
    static const Core::EnumNames sectionNames;
    explicit DefaultFrameDesc(Section aSection = top) : section(aSection) {}
    // Throws StandardException for a section outside 0..8.
    void draw(const Rectangle& r) override;
    template <class Archive> void serialize(Archive& ar)
    {
        ar.enumeration("section", section, sectionNames);
        ar.value("backgroundColor", backgroundColor);
        ar.value("foregroundColor", foregroundColor);
        ar.value("borderLineWidth", borderLineWidth);
    }
    Section section;
    Color backgroundColor{0.35f, 0.35f, 0.35f, 0.5f};
    Color foregroundColor{1.0f, 1.0f, 1.0f, 0.75f};
    int borderLineWidth = 5;
};

// A region of an image (columns left..right, rows top..bottom; negative right/bottom mean the
// image size) stretched over the rectangle. "mapping" does not change the drawing.
class BitmapDesc : public RenderDesc {
  public:
    enum Mapping { tiled = 0, stretched = 1 };
    static const Core::EnumNames mappingNames;
    BitmapDesc() = default;
    ~BitmapDesc() override;
    // Nothing without an image or with an empty one.
    void draw(const Rectangle& r) override;
    template <class Archive> void serialize(Archive& ar) { serializeBitmap(ar); }

    std::string fileName;
    Mapping mapping = stretched;
    ReferenceCountedImage* image = nullptr;
    int top = 0;
    int bottom = -1;
    int left = 0;
    int right = -1;

  protected:
    template <class Archive> void serializeBitmap(Archive& ar)
    {
        const std::string before = fileName;
        ar.value("fileName", fileName);
        ar.enumeration("mapping", mapping, mappingNames);
        ar.value("top", top);
        ar.value("bottom", bottom);
        ar.value("left", left);
        ar.value("right", right);
        if (Archive::isReading && fileName != before)
            reloadImage();
    }
    // Gives back the old image and takes the shared one of fileName, with its texture.
    void reloadImage();
    // The image's size when it has pixels.
    bool imageSize(float& width, float& height) const;
};

// A bitmap in three horizontal slices: end caps of leftOffset and rightOffset pixels and a
// stretched middle.
class Bitmap1x3Desc : public BitmapDesc {
  public:
    void draw(const Rectangle& r) override;
    template <class Archive> void serialize(Archive& ar)
    {
        serializeBitmap(ar);
        ar.value("leftOffset", leftOffset);
        ar.value("rightOffset", rightOffset);
    }
    int leftOffset = 0;
    int rightOffset = 0;
};

} // namespace Frost

#pragma once
// A text look: font file and pixel height (one shared text renderer per pair), offsets, margin,
// colour, alignments and an optional shadow. The owning widget assigns text (byte pairs) and,
// when the text may break into lines, wordWrap before every draw.

#include "frostgui/core/RenderDesc.h"
#include "frostgui/core/XMLArchive.h"

#include <string>

namespace Frost {

class TextRenderer;

class TextDesc : public RenderDesc {
  public:
    enum HorizontalAlignment { left = 0, hCenter = 1, right = 2 };
    enum VerticalAlignment { top = 0, vCenter = 1, bottom = 2 };
    static const Core::EnumNames horizontalNames;
    static const Core::EnumNames verticalNames;
    static constexpr int kDefaultPixelHeight = 14;
    // Largest pixel height a skin may ask for (a glyph texture is at most 512 pixels).
    static constexpr int kMaxPixelHeight = 512;

    // The window manager's default font at 14 pixels, margin 3, colour (1, 1, 1, 0.75),
    // centred both ways, shadow off.
    TextDesc();
    TextDesc(const std::string& fileName, int pixelHeight, float xOffset, float yOffset, float margin,
             const Color& color);
    ~TextDesc() override;

    // Nothing for an empty text; otherwise the shadow (when enabled), then the text, inside the
    // rectangle less the margin and moved by the offsets.
    void draw(const Rectangle& rectangle) override;

    // (width of text, line height); (0, 0) without a renderer.
    Vector2 textSize();
    float fontHeight();
    // Byte offset of the character under x, or -1.
    int characterIndexAt(const std::string& text, float x);
    Color color() const { return color_; }

    // Takes the renderer for the current fileName and pixelHeight. A font that cannot be
    // opened is logged and the previous renderer (and its file and size) kept.
    void reloadRenderer();

    template <class Archive> void serialize(Archive& ar)
    {
        ar.value("fileName", fileName);
        ar.value("pixelHeight", pixelHeight);
        ar.value("xOffset", xOffset);
        ar.value("yOffset", yOffset);
        ar.value("margin", margin);
        ar.value("color", color_);
        ar.enumeration("horizontalAlignment", horizontalAlignment, horizontalNames);
        ar.enumeration("verticalAlignment", verticalAlignment, verticalNames);
        ar.value("xShadowOffset", xShadowOffset);
        ar.value("yShadowOffset", yShadowOffset);
        ar.value("shadowEnabled", shadowEnabled);
        ar.value("shadowColor", shadowColor);
        if (Archive::isReading)
            keepUsablePixelHeight();
        reloadRenderer();
    }

    std::string fileName;
    int pixelHeight = kDefaultPixelHeight;
    float xOffset = 0.0f;
    float yOffset = 0.0f;
    float margin = 3.0f;
    Color color_{1.0f, 1.0f, 1.0f, 0.75f};
    std::string text; // byte pairs; set by the owning widget
    bool wordWrap = false;
    HorizontalAlignment horizontalAlignment = hCenter;
    VerticalAlignment verticalAlignment = vCenter;
    float xShadowOffset = 2.0f;
    float yShadowOffset = 2.0f;
    Color shadowColor{0.0f, 0.0f, 0.0f, 1.0f};
    bool shadowEnabled = false;
    // The shared renderer for (fileName, pixelHeight), released with the description; null
    // only when no font could ever be opened.
    TextRenderer* renderer = nullptr;

  private:
    // A pixel height read from a skin outside 1..kMaxPixelHeight is logged and replaced by the
    // current renderer's height (or the default).
    void keepUsablePixelHeight();
    void drawInto(const Rectangle& rectangle);
    // The file and size the current renderer was made for.
    std::string rendererFile_;
    int rendererHeight_ = 0;
};

using TextDescPtr = std::unique_ptr<TextDesc>;

} // namespace Frost

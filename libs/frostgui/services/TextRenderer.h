#pragma once
// Every piece of GUI text is measured and drawn through a text renderer: one shared object
// per (font file, pixel height), handed out by Font::getTextRenderer and kept alive by a
// reference count (each holder calls release once). Texts are byte pairs. The renderer sets
// no colour and no clipping; callers do.

#include "frostgui/core/Geometry.h"

#include <string>

namespace Frost {

class TextRenderer {
  public:
    enum HorizontalAlignment { Left = 0, HCenter = 1, Right = 2 };
    enum VerticalAlignment { Top = 0, VCenter = 1, Bottom = 2 };

    TextRenderer(std::string fileName, int pixelHeight) : fileName_(std::move(fileName)), pixelHeight_(pixelHeight) {}
    virtual ~TextRenderer() = default;
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // One line placed by the alignments, or (multiLine) word-wrapped lines from the top, each
    // aligned horizontally. Lines are not clipped to the rectangle.
    virtual void render(const std::string& text, const Rectangle& rectangle, bool multiLine, int horizontal,
                        int vertical) = 0;
    // Gives back one reference; the last one deletes the renderer.
    virtual void release() = 0;
    virtual float lineHeight() = 0;
    // Width of the low byte of every pair, as 8-bit text.
    virtual float textWidth(const std::string& text) = 0;
    // Byte offset (2 x character index) of the character under the x distance, or -1.
    virtual int characterIndexAt(const std::string& text, float x) = 0;

    const std::string& fileName() const { return fileName_; }
    int pixelHeight() const { return pixelHeight_; }

  protected:
    std::string fileName_;
    int pixelHeight_;
};

} // namespace Frost

#pragma once
// One font file opened at one character size. Glyphs are rasterised once through FreeType into
// 8-bit coverage bitmaps, packed into a growing set of OpenGL alpha textures and drawn as one
// textured quad each. Measuring rasterises the glyphs it meets, exactly like drawing, so both
// need a current OpenGL context. Opening a face does not.
//
// Texts arrive as byte pairs (drawing and alignment width) or as 8-bit text (the width and
// position queries of the text renderer).

#include "frostgui/core/Geometry.h"

#include <cstdint>
#include <string>

namespace Frost {
namespace Font {

struct TypeFaceData;

// One rasterised glyph: where it lies in which texture, its size, advance and bearings.
struct CacheEntry {
    int textureIndex_ = 0;
    float texCoordLeft_ = 0, texCoordTop_ = 0, texCoordRight_ = 0, texCoordBottom_ = 0;
    int width_ = 0, height_ = 0;
    float advanceX_ = 0, advanceY_ = 0;
    float offsetX_ = 0; // left bearing
    float offsetY_ = 0; // minus the top bearing: pen y + offsetY_ is the bitmap's top row
};

struct GlyphCell {
    int width = 0;
    int height = 0;
};

class TypeFace {
  public:
    // Opens the face (path used unchanged) at aPointSize points and aResolution dpi. Throws
    // StandardException when the file cannot be opened, is not a scalable SFNT face or the size
    // is refused (sizes outside 1..4096 always are); nothing is left acquired then.
    TypeFace(const std::string& aFaceName, int aPointSize, int aResolution);
    virtual ~TypeFace();
    TypeFace(const TypeFace&) = delete;
    TypeFace& operator=(const TypeFace&) = delete;

    int pointSize() const;
    int resolution() const;
    // Both set the character size again and clear the glyph cache when the value changes.
    void setPointSize(int sz);
    void setResolution(int r);

    float descent() const; // pixels below the baseline, positive
    float ascent() const;
    float lineHeight() const; // ascent + descent = the nominal pixel height
    // The cell every glyph of the face fits in.
    GlyphCell maxGlyphSize() const;
    // (0, 0) without kerning data, for glyph index 0 or on a FreeType error.
    Vector2 kerning(unsigned left, unsigned right) const;
    unsigned glyphIndex(unsigned character) const;

    // Width with kerning; byte-pair text.
    float textWidth(const std::string& bytePairText);
    // Width with kerning; every byte is a character 0..255.
    float textWidth8Bit(const std::string& text);
    // The character under the x distance of an 8-bit text; a distance on a boundary belongs
    // to the left character; -1 for a negative distance or beyond the text.
    int characterIndexAt(const std::string& text, float x);
    // Draws the byte-pair text with its first pen position (baseline origin) at position, in
    // the current colour.
    void render(const std::string& bytePairText, const Vector2& position);

    // The glyph's entry, rasterising it on first use. A glyph that cannot be loaded or
    // rendered (a damaged face, an index beyond the face) gets an empty entry: no pixels, no
    // advance; the first such glyph of a face is logged.
    const CacheEntry& cacheEntry(unsigned glyphIndex);
    void bindTexture(const CacheEntry& aCacheEntry);
    void clearCache();

    // Diagnostics.
    std::size_t textureCount() const;
    std::size_t cachedGlyphCount() const;
    // Texture name and size of texture i.
    unsigned textureHandle(std::size_t i) const;
    GlyphCell textureSize(std::size_t i) const;
    int insertX() const;
    int insertY() const;

  private:
    void addGlyph(unsigned glyphIndex);
    void addEmptyGlyph(unsigned glyphIndex);
    void ensureTextureSpace();
    void addTexture();
    // The cell used for packing: the face's cell, clamped so that one glyph always fits a row.
    GlyphCell packingCell() const;
    Vector2 renderGlyph(unsigned glyphIndex, const Vector2& pen);
    void setCharSize();

    TypeFaceData* data_;
};

} // namespace Font
} // namespace Frost

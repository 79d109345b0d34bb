#pragma once
// The shared text renderers: one Frost::Font::GLTextRenderer per (file, pixel height) in a
// process-wide font map that lives as long as the process.

#include "frostgui/services/TextRenderer.h"
#include "frostgui/services/TypeFace.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Frost {
namespace Font {

class GLTextRenderer : public TextRenderer {
  public:
    // Opens the face at point size = pixelHeight and 100 dpi; throws when it cannot.
    GLTextRenderer(const std::string& fileName, int pixelHeight);
    ~GLTextRenderer() override;

    void render(const std::string& text, const Rectangle& rectangle, bool multiLine, int horizontal,
                int vertical) override;
    void release() override;
    float lineHeight() override;
    float textWidth(const std::string& text) override;
    int characterIndexAt(const std::string& text, float x) override;

    void addReference() { ++referenceCount_; }
    // Throws when there is no reference to drop.
    void removeReference();
    int referenceCount() const { return referenceCount_; }
    TypeFace& typeFace() { return *typeFace_; }

    float baselineY(const Rectangle& rectangle, int vertical);
    // Start of a line of byte-pair text (its full 16-bit width, kerning included).
    float lineStartX(const std::string& text, const Rectangle& rectangle, int horizontal);
    void renderWrapped(const std::string& text, const Rectangle& rectangle, int horizontal);

    // One line of a wrapped text: the trimmed text and its pen origin.
    struct Line {
        std::string text;
        Vector2 origin;
    };
    // The lines renderWrapped draws.
    std::vector<Line> wrapLines(const std::string& text, const Rectangle& rectangle, int horizontal);

  private:
    std::unique_ptr<TypeFace> typeFace_;
    int referenceCount_ = 0;
    std::string keyFileName_;
};

struct FontKey {
    std::string fileName;
    int pixelHeight = 0;
    // By pixel height first, then by file name (byte-wise).
    bool operator<(const FontKey& o) const
    {
        if (pixelHeight != o.pixelHeight)
            return pixelHeight < o.pixelHeight;
        return fileName < o.fileName;
    }
};

class FontMapSingleton {
  public:
    static FontMapSingleton* instance();
    std::map<FontKey, GLTextRenderer*> fontMap;
};

// The shared renderer for the key, created on first request; every call adds a reference.
// Throws StandardException when the font file cannot be opened (no map entry is made).
GLTextRenderer* getTextRenderer(const std::string& fileName, int pixelHeight);
// Deletes the glyph textures of every shared renderer (on the current GL context); the
// renderers stay and rasterise their glyphs again when next used.
void releaseGlyphTextures();

} // namespace Font
} // namespace Frost

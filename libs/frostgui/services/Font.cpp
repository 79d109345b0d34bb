/*
 * Shares one text renderer per font file and pixel height, and places text in a rectangle before
 * the type face draws it. getTextRenderer finds or creates the map entry and adds a reference; the
 * release that drops the last one deletes the renderer, whose destructor erases the entry. A
 * single line goes straight to the face, while multi-line text is first cut by wrapLines into
 * trimmed, positioned lines. textWidth and characterIndexAt look at low bytes only, whereas
 * alignment and drawing use the full 16-bit characters.
 */
#include "frostgui/services/Font.h"

#include "frostgui/core/Exception.h"
#include "frostgui/services/BytePairs.h"

#include <cmath>

namespace Frost {
namespace Font {

namespace {
constexpr int kResolution = 100;

bool isSpaceAt(const std::string& text, std::size_t offset)
{
    return offset + 1 < text.size() && text[offset] == '\0' && text[offset + 1] == ' ';
}

// Byte-pair text without leading and trailing spaces (an odd trailing byte is kept).
std::string trimSpaces(const std::string& text)
{
    std::size_t begin = 0, end = text.size();
    while (isSpaceAt(text, begin) && begin + 2 <= end)
        begin += 2;
    // With an odd number of bytes left, end - 2 is not the start of a pair, so trailing spaces
    // then stay.
    while (end >= begin + 2 && (end - begin) % 2 == 0 && isSpaceAt(text, end - 2))
        end -= 2;
    return text.substr(begin, end - begin);
}
} // namespace

FontMapSingleton* FontMapSingleton::instance()
{
    // Never destroyed: renderers held in statics release themselves during static destruction.
    static auto* map = new FontMapSingleton();
    return map;
}

GLTextRenderer::GLTextRenderer(const std::string& fileName, int pixelHeight)
    : TextRenderer(fileName, pixelHeight), typeFace_(new TypeFace(fileName, pixelHeight, kResolution)),
      keyFileName_(fileName)
{
}

GLTextRenderer::~GLTextRenderer()
{
    FontMapSingleton::instance()->fontMap.erase(FontKey{keyFileName_, typeFace_->pointSize()});
}

void GLTextRenderer::removeReference()
{
    FROST_ASSERT(referenceCount_ != 0);
    --referenceCount_;
}

void GLTextRenderer::release()
{
    removeReference();
    if (referenceCount_ == 0)
        delete this;
}

float GLTextRenderer::lineHeight()
{
    return typeFace_->lineHeight();
}

float GLTextRenderer::textWidth(const std::string& text)
{
    return typeFace_->textWidth8Bit(lowBytes(text));
}

int GLTextRenderer::characterIndexAt(const std::string& text, float x)
{
    const int i = typeFace_->characterIndexAt(lowBytes(text), x);
    // A character index becomes a byte offset: index 2, the third character, gives 4.
    return i < 0 ? -1 : 2 * i;
}

float GLTextRenderer::baselineY(const Rectangle& r, int vertical)
{
    switch (vertical) {
    case Top:
        return r.y + typeFace_->ascent();
    case VCenter:
        // y grows downwards, so the ascent is added to reach the baseline. For y 10, height 31,
        // line height 20 and ascent 15, floor(5.5) = 5 puts the baseline at 30.
        return r.y + std::floor((r.height - typeFace_->lineHeight()) * 0.5f) + typeFace_->ascent();
    case Bottom:
        return r.y + r.height - typeFace_->descent();
    default:
        return 0.0f;
    }
}

float GLTextRenderer::lineStartX(const std::string& text, const Rectangle& r, int horizontal)
{
    switch (horizontal) {
    case Left:
        return r.x;
    case HCenter:
        return std::floor(r.width * 0.5f + (r.x - typeFace_->textWidth(text) * 0.5f));
    case Right:
        return r.x + r.width - typeFace_->textWidth(text);
    default:
        return 0.0f;
    }
}

void GLTextRenderer::render(const std::string& text, const Rectangle& r, bool multiLine, int horizontal, int vertical)
{
    if (multiLine) {
        renderWrapped(text, r, horizontal);
        return;
    }
    const float x = lineStartX(text, r, horizontal);
    const float y = baselineY(r, vertical);
    typeFace_->render(text, Vector2(x, y));
}

void GLTextRenderer::renderWrapped(const std::string& text, const Rectangle& r, int horizontal)
{
    for (const Line& line : wrapLines(text, r, horizontal))
        typeFace_->render(line.text, line.origin);
}

std::vector<GLTextRenderer::Line> GLTextRenderer::wrapLines(const std::string& text, const Rectangle& r, int horizontal)
{
    std::vector<Line> lines;
    std::string rest = text;
    const float limit = r.width - 4.0f;
    float y = baselineY(r, Top);
    const float step = typeFace_->lineHeight();
    while (!rest.empty()) {
        // The character under the limit starts the next line, so its byte offset is the cut. -1,
        // from a text that ends before the limit or from a negative limit, takes all that is left
        // as one line.
        int n = characterIndexAt(rest, limit);
        if (n == -1)
            n = static_cast<int>(rest.size());
        if (n == 0)
            break; // not even one character fits: the rest is dropped
        std::string line = rest.substr(0, static_cast<std::size_t>(n));
        if (static_cast<std::size_t>(n) < rest.size() && !isSpaceAt(rest, 0) && !isSpaceAt(line, line.size() - 2)) {
            // Move the cut back to the last space of the line, if it has one; otherwise the
            // cut stays, even inside a word.
            for (std::size_t pos = line.size() - 2; pos >= 2; pos -= 2) {
                if (isSpaceAt(line, pos)) {
                    // For "ab cd" cut after "ab c" (n = 8), the search starts at offset 6 and
                    // finds the space at 4. The line becomes "ab", and the space stays in front of
                    // the rest, where trimSpaces removes it from the next line.
                    n = static_cast<int>(pos);
                    line.resize(pos);
                    break;
                }
            }
        }
        const std::string trimmed = trimSpaces(line);
        // A line of spaces alone trims to an empty text but still takes one line step.
        lines.push_back(Line{trimmed, Vector2(lineStartX(trimmed, r, horizontal), y)});
        rest.erase(0, static_cast<std::size_t>(n));
        y += step;
    }
    return lines;
}

GLTextRenderer* getTextRenderer(const std::string& fileName, int pixelHeight)
{
    auto& fontMap = FontMapSingleton::instance()->fontMap;
    const FontKey key{fileName, pixelHeight};
    auto fontIterator = fontMap.find(key);
    if (fontIterator == fontMap.end()) {
        // Built before the map is touched: a constructor that throws must not leave a null entry
        // behind.
        GLTextRenderer* renderer = new GLTextRenderer(fileName, pixelHeight);
        fontMap[key] = renderer;
        fontIterator = fontMap.find(key);
    }
    FROST_ASSERT(fontIterator != FontMapSingleton::instance()->fontMap.end());
    fontIterator->second->addReference();
    return fontIterator->second;
}

void releaseGlyphTextures()
{
    // The cached glyph entries go together with the textures, so no entry keeps the index of a
    // deleted one.
    for (auto& entry : FontMapSingleton::instance()->fontMap)
        entry.second->typeFace().clearCache();
}

} // namespace Font
} // namespace Frost

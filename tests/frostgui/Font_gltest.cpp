/*
 * Exercises font loading, glyph caching and text layout against a real font file and a live GL
 * context. Layout tests take a shared, reference-counted renderer and give it back at the end,
 * while tests of the glyph cache build their own face so that its textures start empty. Text
 * travels as byte pairs, high byte first, which is why character positions are even byte offsets.
 * Expected values are mostly derived from measured widths and line metrics instead of fixed pixel
 * numbers.
 */
#include "frostgui/core/Exception.h"
#include "frostgui/services/BytePairs.h"
#include "frostgui/services/Font.h"
#include "frostgui/services/FreeType.h"
#include "support/GLContext.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

using namespace Frost;
using namespace Frost::Font;

namespace {

std::string font()
{
    return qbtest::mediaDir() + "skin/data/digibi.ttf";
}
std::string bp(const std::string& s)
{
    return bytePairsFromLatin1(s);
}

class FontTest : public ::testing::Test {
  protected:
    // Caching a glyph creates GL textures, so a context must be current before a face is used.
    void SetUp() override { ASSERT_TRUE(qbtest::ensureGLContext().ok); }
};

// Holds a renderer for the test's duration.
struct Held {
    // The reference taken here is returned by the destructor, also when a failed ASSERT leaves the
    // test early. If loading throws, no object exists and nothing is released.
    explicit Held(int size, const std::string& file = font()) : r(getTextRenderer(file, size)) {}
    ~Held() { r->release(); }
    GLTextRenderer* r;
};

} // namespace

TEST_F(FontTest, SameFileAndSizeShareOneRendererUntilTheLastRelease)
{
    // A size no text look of the other tests holds.
    GLTextRenderer* a = getTextRenderer(font(), 23);
    // The second request returns the same object and raises its count to 2, so each of the two
    // pointers needs its own release.
    GLTextRenderer* b = getTextRenderer(font(), 23);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->referenceCount(), 2);
    GLTextRenderer* other = getTextRenderer(font(), 24);
    EXPECT_NE(other, a);
    // The key is the path as written, not the file it leads to: the extra "./" yields a separate
    // renderer.
    const std::string samePathOtherSpelling = qbtest::mediaDir() + "skin/data/./digibi.ttf";
    GLTextRenderer* otherPath = getTextRenderer(samePathOtherSpelling, 23);
    EXPECT_NE(otherPath, a);
    // A reference to the live map, so the later counts see entries vanish. The first release keeps
    // the entry because b still counts; the second removes it, after which neither a nor b may be
    // used.
    const auto& map = FontMapSingleton::instance()->fontMap;
    a->release();
    EXPECT_EQ(map.count(FontKey{font(), 23}), 1u);
    b->release();
    EXPECT_EQ(map.count(FontKey{font(), 23}), 0u);
    other->release();
    otherPath->release();
    // A load that fails must leave no entry behind, or a later request for that key would find a
    // renderer that was never completed.
    EXPECT_THROW(getTextRenderer(font() + ".missing", 23), Core::StandardException);
    EXPECT_EQ(map.count(FontKey{font() + ".missing", 23}), 0u);
}

TEST_F(FontTest, FaceOpeningFailuresAndTheLibraryCount)
{
    // Other holders of fonts may already have the library open, so the counts are compared with
    // this starting value and not with zero. A failed opening must give its use back just as a
    // destroyed face does.
    const int before = FreeType::userCount();
    try {
        TypeFace missing("/nonexistent.ttf", 14, 100);
        FAIL();
    } catch (const Core::StandardException& e) {
        // The message quotes the source expression of the failed assertion, so rewording that
        // expression changes this expected text.
        EXPECT_EQ(std::string(e.what()).rfind("Assertion <FT_New_Face(FreeType::library(), aFaceName.c_str(), 0, "
                                              "&data_->face_) == 0> failed",
                                              0),
                  0u);
    }
    EXPECT_EQ(FreeType::userCount(), before);
    {
        TypeFace face(font(), 14, 100);
        EXPECT_EQ(FreeType::userCount(), before + 1);
        EXPECT_NEAR(face.lineHeight(), 19.0f, 1.0f); // 14 points at 100 dpi: an em of about 19.4 pixels
        EXPECT_FLOAT_EQ(face.ascent() + face.descent(), face.lineHeight());
    }
    EXPECT_EQ(FreeType::userCount(), before);
}

TEST_F(FontTest, AGlyphThatCannotBeRenderedDrawsAsNothingAndIsLoggedOncePerFace)
{
    TypeFace face(font(), 16, 100);
    // Indices beyond the face stand for glyphs a damaged file cannot give.
    const unsigned broken[] = {0xfffffu, 0xffffeu};
    ::testing::internal::CaptureStderr();
    // The first index, 0xfffff = 1048575, is the one named in the log; the second must fail
    // silently. Both yield an empty entry that can still be bound, so drawing code needs no
    // special case.
    for (unsigned g : broken) {
        CacheEntry e;
        EXPECT_NO_THROW(e = face.cacheEntry(g));
        EXPECT_EQ(e.width_, 0);
        EXPECT_EQ(e.height_, 0);
        EXPECT_EQ(e.advanceX_, 0.0f);
        EXPECT_NO_THROW(face.bindTexture(e));
    }
    const std::string log = ::testing::internal::GetCapturedStderr();
    const std::string line = "has a glyph (1048575) that cannot be rendered; such glyphs draw as nothing";
    EXPECT_NE(log.find(line), std::string::npos) << log;
    // Searches on from the end of the first message, so any second report is found.
    EXPECT_EQ(log.find("that cannot be rendered", log.find(line) + line.size()), std::string::npos) << log;
    // The glyphs around it still measure and draw.
    EXPECT_GT(face.textWidth(bp("AB")), 0.0f);
    EXPECT_NO_THROW(face.render(bp("AB"), Vector2(10, 20)));

    // Sizes whose fixed-point form would overflow are refused when the face opens.
    for (int size : {0, -5, 5000, 2000000000})
        EXPECT_THROW(TypeFace(font(), size, 100), Core::StandardException) << size;
}

TEST_F(FontTest, WidthsAndCharacterPositions)
{
    Held h(14);
    GLTextRenderer& r = *h.r;
    EXPECT_EQ(r.textWidth(""), 0.0f);
    EXPECT_EQ(r.textWidth("A"), 0.0f); // one byte is not a character pair
    const std::string text = bp("Snow 42");
    const float w = r.textWidth(text);
    EXPECT_GT(w, 0.0f);
    EXPECT_FLOAT_EQ(w, r.typeFace().textWidth(text)); // characters up to U+00FF: same as alignment width
    EXPECT_EQ(r.characterIndexAt(text, -0.5f), -1);
    EXPECT_EQ(r.characterIndexAt(text, 0.0f), 0);
    // Seven characters take 14 bytes, so the last one starts at byte 12. The right end counts as
    // inside, the left end at 0 too, and anything beyond gives -1.
    EXPECT_EQ(r.characterIndexAt(text, w), 12); // the last character's end belongs to it
    EXPECT_EQ(r.characterIndexAt(text, w + 0.5f), -1);
    const float a = r.textWidth(bp("S"));
    EXPECT_EQ(r.characterIndexAt(text, a), 0); // a boundary belongs to the left character
    EXPECT_EQ(r.characterIndexAt(text, a + 0.01f), 2);
    // Walks across the whole text to confirm that a hit gives the first byte of a pair; an odd
    // index would split a character.
    for (float x = 0; x < w; x += 1.5f)
        EXPECT_EQ(r.characterIndexAt(text, x) % 2, 0);
    // Bytes 0x80..0xFF are characters 128..255; an odd trailing byte is a character with low byte 0.
    EXPECT_GT(r.textWidth(std::string("\0\xe9", 2)), 0.0f);
    EXPECT_EQ(decodeBytePairs(std::string("\x01\x02\x03", 3)), (std::vector<uint16_t>{0x0102, 0x0300}));
}

TEST_F(FontTest, WrapsAtSpacesSplitsLongWordsAndDropsWhatCannotFit)
{
    Held h(14);
    GLTextRenderer& r = *h.r;
    const float advance = r.textWidth(bp("a")); // the default font is monospaced
    // The limit (width - 4) holds four characters and half of the fifth.
    const Rectangle four = Rectangle::fromSize(10, 20, 4.5f * advance + 4.0f, 100);
    // Wraps with left alignment and reduces each line to its low bytes, so expectations can be
    // written as ordinary strings.
    auto texts = [&](const std::string& s, const Rectangle& rect) {
        std::vector<std::string> out;
        for (const auto& line : r.wrapLines(bp(s), rect, TextRenderer::Left))
            out.push_back(lowBytes(line.text));
        return out;
    };
    EXPECT_EQ(texts("ab cd", four), (std::vector<std::string>{"ab", "cd"}));
    // "cdef" alone is 4 advances wide and within the limit of 4.5, yet the expected split is "cde"
    // and "f": the line reaches four characters only if the space before it is counted.
    EXPECT_EQ(texts("ab cdef", four), (std::vector<std::string>{"ab", "cde", "f"}));
    EXPECT_EQ(texts("abcdefgh", four), (std::vector<std::string>{"abcd", "efgh"}));
    const Rectangle tiny = Rectangle::fromSize(0, 0, 4.0f + advance * 0.5f, 50);
    EXPECT_TRUE(texts("abc", tiny).empty()); // not even the first character fits
    // A width of 3 makes the limit 3 - 4 = -1, and then the text stays on one unwrapped line,
    // unlike the tiny positive limit above, which drops it.
    const Rectangle negative = Rectangle::fromSize(0, 0, 3, 50);
    EXPECT_EQ(texts("ab cd", negative), (std::vector<std::string>{"ab cd"}));
    const auto lines = r.wrapLines(bp("ab cdef"), four, TextRenderer::Left);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_FLOAT_EQ(lines[1].origin.y - lines[0].origin.y, r.lineHeight());
    EXPECT_FLOAT_EQ(lines[0].origin.x, 10.0f);
}

TEST_F(FontTest, AlignmentPlacesTheLine)
{
    Held h(14);
    GLTextRenderer& r = *h.r;
    const std::string t = bp("Ride");
    const float w = r.textWidth(t);
    const Rectangle rect = Rectangle::fromSize(10, 20, 100, 30);
    EXPECT_EQ(r.lineStartX(t, rect, TextRenderer::Left), 10.0f);
    // Centring rounds down to a whole pixel, while right alignment keeps the fraction of the
    // width.
    EXPECT_EQ(r.lineStartX(t, rect, TextRenderer::HCenter), std::floor(50.0f + 10.0f - w * 0.5f));
    EXPECT_EQ(r.lineStartX(t, rect, TextRenderer::Right), 110.0f - w);
    // An unknown alignment gives 0, not the rectangle's left edge of 10; baselineY does the same
    // for -1.
    EXPECT_EQ(r.lineStartX(t, rect, 7), 0.0f);
    TypeFace& f = r.typeFace();
    EXPECT_EQ(r.baselineY(rect, TextRenderer::Top), 20.0f + f.ascent());
    EXPECT_EQ(r.baselineY(rect, TextRenderer::VCenter),
              20.0f + std::floor((30.0f - f.lineHeight()) * 0.5f) + f.ascent());
    EXPECT_EQ(r.baselineY(rect, TextRenderer::Bottom), 50.0f - f.descent());
    EXPECT_EQ(r.baselineY(rect, -1), 0.0f);
}

TEST_F(FontTest, GlyphsArePackedWithoutOverlapAcrossTextures)
{
    TypeFace face(font(), 40, 100);
    const GlyphCell cell = face.maxGlyphSize();
    // A space takes an entry without pixels and moves the insert position by one pixel.
    const unsigned space = face.glyphIndex(' ');
    // The comma operator caches 'A' before the insert position is read, so x0 is where the space
    // will go. The space then moves it by one, or starts a new row at 1.
    const int x0 = (face.cacheEntry(face.glyphIndex('A')), face.insertX());
    const CacheEntry& spaceEntry = face.cacheEntry(space);
    EXPECT_EQ(spaceEntry.width_, 0);
    EXPECT_GT(spaceEntry.advanceX_, 0.0f);
    EXPECT_TRUE(face.insertX() == x0 + 1 || face.insertX() == 1);

    struct Box {
        int texture, x, y, w, h;
    };
    std::vector<Box> boxes;
    std::vector<unsigned> seen;
    for (unsigned c = 33; c < 33 + 220; ++c) {
        const unsigned index = face.glyphIndex(c);
        // Several codes can share a glyph, such as the one for missing characters; comparing an
        // entry with itself would report an overlap.
        if (std::find(seen.begin(), seen.end(), index) != seen.end())
            continue; // one entry per glyph
        seen.push_back(index);
        const CacheEntry& e = face.cacheEntry(index);
        // Fatal on failure because the index is used to look up the texture size next.
        ASSERT_LT(static_cast<std::size_t>(e.textureIndex_), face.textureCount());
        const GlyphCell size = face.textureSize(static_cast<std::size_t>(e.textureIndex_));
        // Texture coordinates are fractions of the texture size; multiplying and rounding restores
        // the pixel position despite float error.
        const int x = static_cast<int>(std::lround(e.texCoordLeft_ * size.width));
        const int y = static_cast<int>(std::lround(e.texCoordTop_ * size.height));
        EXPECT_LE(x + e.width_, size.width);
        EXPECT_LE(y + e.height_, size.height);
        EXPECT_LE(e.width_, cell.width + 1);
        boxes.push_back({e.textureIndex_, x, y, e.width_, e.height_});
    }
    // Makes sure the glyphs really spill into a second texture, without which the packing across
    // textures would go untested.
    EXPECT_GE(face.textureCount(), 2u);
    for (std::size_t i = 0; i < boxes.size(); ++i)
        for (std::size_t j = i + 1; j < boxes.size(); ++j) {
            const Box &a = boxes[i], &b = boxes[j];
            if (a.texture != b.texture || a.w == 0 || b.w == 0)
                continue;
            // For whole numbers this allows touching but not sharing: a box at x = 1 of width 10
            // is apart from one at 11 (11 < 12), but not from one at 10 (11 < 11 fails).
            const bool apart = a.x + a.w < b.x + 1 || b.x + b.w < a.x + 1 || a.y + a.h < b.y + 1 || b.y + b.h < a.y + 1;
            EXPECT_TRUE(apart) << "glyph boxes " << i << " and " << j << " overlap";
        }
    for (std::size_t t = 0; t < face.textureCount(); ++t) {
        const GlyphCell s = face.textureSize(t);
        EXPECT_LE(s.width, 512);
        // Clearing the lowest set bit leaves zero only for a power of two: 512 & 511 is 0, while
        // 384 & 383 is 256.
        EXPECT_EQ(s.width & (s.width - 1), 0);
        EXPECT_EQ(s.height & (s.height - 1), 0);
    }
}

TEST_F(FontTest, AGlyphCellLargerThanATextureIsClampedNotDividedByZero)
{
    TypeFace face(font(), 460, 100); // glyphs wider than a 512-pixel texture
    // Guards the premise: with a narrower cell the rest would pass without reaching the clamped
    // case.
    ASSERT_GT(face.maxGlyphSize().width, 510);
    const std::string text = bp("WM");
    EXPECT_GT(face.textWidth(text), 0.0f);
    EXPECT_GE(face.textureCount(), 1u);
    // GL reports a bad upload through its error flag and not by an exception; the flag also keeps
    // errors from earlier calls that nobody has read.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

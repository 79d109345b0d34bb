/*
 * Measures and draws text with a FreeType face, keeping rasterised glyphs in OpenGL textures. Each
 * character goes through glyphIndex to cacheEntry, which on a miss lets addGlyph rasterise the
 * glyph and copy it into the newest texture at the insert position. Textures fill in rows from
 * left to right, and ensureTextureSpace opens a new row or texture before a glyph is loaded. A
 * change of point size or resolution drops all cached glyphs and textures. Measuring fills the
 * cache too, so it needs a current GL context just as drawing does.
 */
#include "frostgui/services/TypeFace.h"

#include "frostgui/core/Exception.h"
#include "frostgui/services/BytePairs.h"
#include "frostgui/services/FreeType.h"
#include "utils/FileKind.h"
#include "utils/Log.h"

#include FT_GLYPH_H
#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace Frost {
namespace Font {

namespace {

struct GlyphTexture {
    GLuint handle_ = 0;
    unsigned width_ = 0;
    unsigned height_ = 0;
};

constexpr int kMaxGlyphTextureSize = 512;

// Smallest power of two not below v. The shifts copy the highest set bit of v - 1 into all lower
// bits: 37 becomes 36, then 63, and 63 + 1 = 64. Without the decrement an exact power such as 64
// would double.
unsigned nextPowerOfTwo(unsigned v)
{
    if (v == 0)
        return 1;
    --v;
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    return v + 1;
}

int maxGlyphTextureSize()
{
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    // A size of 0 would otherwise carry through to textures without any texels.
    if (maxSize <= 0)
        maxSize = kMaxGlyphTextureSize;
    return std::min(static_cast<int>(maxSize), kMaxGlyphTextureSize);
}

// Glyph uploads use tightly packed rows whatever the caller's pixel-store state.
struct PixelStoreScope {
    PixelStoreScope()
    {
        // Saved on GL's client attribute stack and put back by the destructor, so the caller's
        // settings survive an upload.
        glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
        glPixelStorei(GL_UNPACK_SWAP_BYTES, 0);
        glPixelStorei(GL_UNPACK_LSB_FIRST, 0);
        glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
        glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        // The default alignment of 4 would make GL step 8 bytes for a row of 5 and skew the glyph.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    }
    ~PixelStoreScope() { glPopClientAttrib(); }
};

} // namespace

// The state behind a TypeFace. insertX_ and insertY_ give the top left texel for the next glyph in
// the last element of textures_. Cache entries name their texture by index, so the cache and the
// textures must be emptied together.
struct TypeFaceData {
    int pointSize_ = 0;
    int resolution_ = 0;
    FT_Face face_ = nullptr;
    std::map<unsigned, CacheEntry> characterCache_;
    int insertX_ = 1;
    int insertY_ = 1;
    std::vector<GlyphTexture> textures_;
    bool hasKerning_ = false;
    std::string fileName_;
    bool reportedBrokenGlyph_ = false;
};

namespace {
// FreeType takes sizes in 26.6 fixed point: a size beyond this would overflow the shift.
constexpr int kMaxPointSize = 4096;

void checkPointSize(int pointSize)
{
    if (pointSize < 1 || pointSize > kMaxPointSize)
        FROST_FAIL("The point size of a type face must lie between 1 and 4096");
}
} // namespace

TypeFace::TypeFace(const std::string& aFaceName, int aPointSize, int aResolution) : data_(new TypeFaceData)
{
    data_->pointSize_ = aPointSize;
    data_->resolution_ = aResolution;
    data_->fileName_ = aFaceName;
    try {
        checkPointSize(aPointSize);
    } catch (...) {
        // The library has not been acquired yet, so only the data is given back here.
        delete data_;
        throw;
    }
    FreeType::acquire();
    try {
        // Opening a FIFO or device would wait for a writer forever.
        if (fileKind(aFaceName) == FileKind::Other)
            FROST_FAIL("The font file is not a regular file");
        FROST_ASSERT(FT_New_Face(FreeType::library(), aFaceName.c_str(), 0, &data_->face_) == 0);
        FROST_ASSERT(FT_IS_SCALABLE(data_->face_));
        FROST_ASSERT(FT_IS_SFNT(data_->face_));
        // FreeType selects a Unicode charmap by itself when the face has one. Without a selected
        // charmap every character would map to glyph 0, so the first available map is taken
        // instead.
        if (!data_->face_->charmap && data_->face_->num_charmaps > 0)
            FT_Set_Charmap(data_->face_, data_->face_->charmaps[0]);
        FROST_ASSERT(FT_Set_Char_Size(data_->face_, 0L, static_cast<FT_F26Dot6>(aPointSize << 6), aResolution,
                                      aResolution) == 0);
        data_->hasKerning_ = FT_HAS_KERNING(data_->face_);
    } catch (...) {
        // A face that failed to open gives back everything it took.
        if (data_->face_)
            FT_Done_Face(data_->face_);
        FreeType::release();
        delete data_;
        throw;
    }
}

TypeFace::~TypeFace()
{
    clearCache();
    // The face must go before the library: shutting the library down destroys the faces still
    // open, and this one would then be freed twice.
    FT_Done_Face(data_->face_);
    try {
        FreeType::release();
    } catch (...) {
        // A destructor must not throw; the library is gone either way.
    }
    delete data_;
}

int TypeFace::pointSize() const
{
    return data_->pointSize_;
}
int TypeFace::resolution() const
{
    return data_->resolution_;
}

void TypeFace::setCharSize()
{
    checkPointSize(data_->pointSize_);
    // 26.6 fixed point holds 64 units per point: 12 points are 768. At 100 dpi that is 12 * 100 /
    // 72, about 16.7 pixels per em.
    const FT_F26Dot6 sz = static_cast<FT_F26Dot6>(data_->pointSize_) << 6;
    FROST_ASSERT(FT_Set_Char_Size(data_->face_, sz, sz, data_->resolution_, data_->resolution_) == 0);
}

void TypeFace::setPointSize(int sz)
{
    if (sz == data_->pointSize_)
        return;
    data_->pointSize_ = sz;
    setCharSize();
    // Cached bitmaps, advances and texture cells belong to the old size and must not mix with the
    // new one.
    clearCache();
}

void TypeFace::setResolution(int r)
{
    if (r == data_->resolution_)
        return;
    data_->resolution_ = r;
    setCharSize();
    clearCache();
}

float TypeFace::descent() const
{
    // FreeType's descender is negative below the baseline and in 1/64 pixel; -256 gives a descent
    // of 4.
    return -static_cast<float>(data_->face_->size->metrics.descender) / 64.0f;
}

float TypeFace::ascent() const
{
    // Taken from the em height rather than from FreeType's ascender, so ascent and descent always
    // add up to y_ppem: 17 pixels per em with a descent of 4 give 13.
    return static_cast<float>(data_->face_->size->metrics.y_ppem) - descent();
}

float TypeFace::lineHeight() const
{
    return ascent() + descent();
}

GlyphCell TypeFace::maxGlyphSize() const
{
    const FT_Face f = data_->face_;
    const double unitsPerEm = f->units_per_EM > 0 ? f->units_per_EM : 1;
    GlyphCell cell;
    // The face's bounding box in font units, scaled to pixels and truncated: 2400 units at 17
    // pixels per em and 2048 units per em are 19.9, so 19.
    cell.width =
        static_cast<int>(static_cast<double>(f->bbox.xMax - f->bbox.xMin) * f->size->metrics.x_ppem / unitsPerEm);
    cell.height =
        static_cast<int>(static_cast<double>(f->bbox.yMax - f->bbox.yMin) * f->size->metrics.y_ppem / unitsPerEm);
    return cell;
}

GlyphCell TypeFace::packingCell() const
{
    // A cell as wide or tall as a whole texture would leave no room for even one glyph per row
    // (and divide by zero when sizing textures): clamp it to what a texture can hold; larger
    // bitmaps are cut at upload.
    const int limit = maxGlyphTextureSize() - 3;
    GlyphCell cell = maxGlyphSize();
    // In a texture 512 wide a cell is at most 509, so the first position still passes the test in
    // ensureTextureSpace: 1 <= 512 - 509 - 1. The lower bound of 1 keeps addTexture from dividing
    // by zero.
    cell.width = std::max(1, std::min(cell.width, limit));
    cell.height = std::max(1, std::min(cell.height, limit));
    return cell;
}

Vector2 TypeFace::kerning(unsigned left, unsigned right) const
{
    // Index 0 is the missing glyph and also what callers pass as the predecessor of the first
    // character, so neither is kerned.
    if (!data_->hasKerning_ || left == 0 || right == 0)
        return Vector2(0, 0);
    FT_Vector v;
    if (FT_Get_Kerning(data_->face_, left, right, FT_KERNING_DEFAULT, &v) != 0)
        return Vector2(0, 0);
    return Vector2(static_cast<float>(v.x) / 64.0f, static_cast<float>(v.y) / 64.0f);
}

unsigned TypeFace::glyphIndex(unsigned character) const
{
    return FT_Get_Char_Index(data_->face_, character);
}

// Returns the cached glyph, adding it on first use. The reference outlives later additions,
// because std::map does not move its entries, but not clearCache.
const CacheEntry& TypeFace::cacheEntry(unsigned glyphIndex)
{
    auto cacheIterator = data_->characterCache_.find(glyphIndex);
    if (cacheIterator != data_->characterCache_.end())
        return cacheIterator->second;
    // Stores an entry even when the glyph cannot be rendered, so the second lookup succeeds and
    // the failure is not repeated for each use.
    addGlyph(glyphIndex);
    cacheIterator = data_->characterCache_.find(glyphIndex);
    FROST_ASSERT(cacheIterator != data_->characterCache_.end());
    return cacheIterator->second;
}

void TypeFace::addGlyph(unsigned glyphIndex)
{
    // Room first, so a glyph without pixels may still open a row or a texture.
    ensureTextureSpace();
    FT_Glyph glyph = nullptr;
    if (FT_Load_Glyph(data_->face_, glyphIndex, FT_LOAD_NO_HINTING) != 0 ||
        FT_Get_Glyph(data_->face_->glyph, &glyph) != 0) {
        addEmptyGlyph(glyphIndex);
        return;
    }
    const FT_Vector advance = glyph->advance; // of the outline glyph, 16.16
    // The last argument makes a successful conversion free the outline glyph and put the bitmap
    // glyph in its place. After a failure the outline is still owned here, hence the FT_Done_Glyph
    // below.
    if (FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1) != 0 || glyph->format != FT_GLYPH_FORMAT_BITMAP) {
        FT_Done_Glyph(glyph);
        addEmptyGlyph(glyphIndex);
        return;
    }
    const auto* bitmapGlyph = reinterpret_cast<FT_BitmapGlyph>(glyph);
    const FT_Bitmap& bitmap = bitmapGlyph->bitmap;
    GlyphTexture& texture = data_->textures_.back();
    const int x = data_->insertX_, y = data_->insertY_;
    // Cut a bitmap that would run past the texture (only faces far larger than any GUI uses).
    const int width = std::max(0, std::min(static_cast<int>(bitmap.width), static_cast<int>(texture.width_) - x));
    const int rows = std::max(0, std::min(static_cast<int>(bitmap.rows), static_cast<int>(texture.height_) - y));

    // A glyph without pixels, such as a space, uploads nothing but still gets an entry for its
    // advance.
    if (width * rows != 0) {
        PixelStoreScope pixelStore;
        std::vector<unsigned char> packed(static_cast<std::size_t>(width) * rows);
        for (int r = 0; r < rows; ++r) {
            // Rows are copied one by one because the pitch may exceed the width. With a negative
            // pitch the top row is read from the far end of the buffer: for 3 rows and pitch -8,
            // row 0 starts at byte 16.
            const unsigned char* src = bitmap.pitch >= 0
                                           ? bitmap.buffer + r * bitmap.pitch
                                           : bitmap.buffer + (static_cast<int>(bitmap.rows) - 1 - r) * -bitmap.pitch;
            std::copy(src, src + width, packed.begin() + static_cast<std::ptrdiff_t>(r) * width);
        }
        glBindTexture(GL_TEXTURE_2D, texture.handle_);
        glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, rows, GL_ALPHA, GL_UNSIGNED_BYTE, packed.data());
    }

    CacheEntry entry;
    entry.textureIndex_ = static_cast<int>(data_->textures_.size()) - 1;
    const float tw = static_cast<float>(texture.width_), th = static_cast<float>(texture.height_);
    // Texel edges as fractions of the texture: x = 64 and width 16 in a texture 256 wide give 0.25
    // to 0.3125.
    entry.texCoordLeft_ = static_cast<float>(x) / tw;
    entry.texCoordTop_ = static_cast<float>(y) / th;
    entry.texCoordRight_ = static_cast<float>(x + width) / tw;
    entry.texCoordBottom_ = static_cast<float>(y + rows) / th;
    entry.width_ = width;
    entry.height_ = rows;
    // The 16.16 advance is cut to whole pixels, which keeps the quads in step with the texels
    // under nearest filtering: 638976 is 9.75 and becomes 9.
    entry.advanceX_ = std::floor(static_cast<float>(advance.x) / 65536.0f);
    entry.advanceY_ = std::floor(static_cast<float>(advance.y) / 65536.0f);
    entry.offsetX_ = static_cast<float>(bitmapGlyph->left);
    // FreeType counts top upwards from the baseline, while y grows downwards here, so the sign
    // turns.
    entry.offsetY_ = -static_cast<float>(bitmapGlyph->top);
    data_->characterCache_[glyphIndex] = entry;
    // The extra texel leaves an empty column between neighbours.
    data_->insertX_ += width + 1;
    FT_Done_Glyph(glyph);
}

void TypeFace::addEmptyGlyph(unsigned glyphIndex)
{
    // A glyph of a damaged face draws as nothing and takes no room; the text around it stays.
    if (!data_->reportedBrokenGlyph_) {
        data_->reportedBrokenGlyph_ = true;
        logMessage(LOG_WARNING,
                   "GUI: font \"%s\" has a glyph (%u) that cannot be rendered; such glyphs draw as nothing",
                   data_->fileName_.c_str(), glyphIndex);
    }
    CacheEntry entry;
    // ensureTextureSpace has already run, so there is at least one texture and bindTexture gets a
    // valid index for this entry too.
    entry.textureIndex_ = static_cast<int>(data_->textures_.size()) - 1;
    data_->characterCache_[glyphIndex] = entry;
}

void TypeFace::ensureTextureSpace()
{
    if (data_->textures_.empty()) {
        addTexture();
        return;
    }
    // Room is tested for the largest cell, since the glyph's own size is not known before it is
    // rasterised. With width 256 and a cell 20 wide, the row stays open while insertX_ is at most
    // 235.
    const GlyphCell cell = packingCell();
    const GlyphTexture& newest = data_->textures_.back();
    if (data_->insertX_ <= static_cast<int>(newest.width_) - cell.width - 1)
        return;
    data_->insertX_ = 1;
    data_->insertY_ += cell.height;
    if (data_->insertY_ <= static_cast<int>(newest.height_) - cell.height - 1)
        return;
    // Older textures stay, as cached glyphs still refer to them; new glyphs go only into the
    // newest.
    addTexture();
}

// Sizes the texture for the glyphs not yet cached. With 100 glyphs, a 20 x 24 cell and a limit of
// 512, the width is 2101 rounded up to 4096 and cut to 512; 510 / 20 gives 25 per row, so 5 rows,
// and 120 texels of height round up to 128. This is an estimate: glyphs that do not fit lead to a
// further texture.
void TypeFace::addTexture()
{
    const GlyphCell cell = packingCell();
    const long glyphs = data_->face_->num_glyphs;
    const long remainingSigned = glyphs - static_cast<long>(data_->characterCache_.size());
    // At least 1, so the sizes below never come out as 0.
    const unsigned remaining = static_cast<unsigned>(std::max(1L, remainingSigned));
    const unsigned largest = static_cast<unsigned>(maxGlyphTextureSize());
    const unsigned cw = static_cast<unsigned>(cell.width), ch = static_cast<unsigned>(cell.height);
    const unsigned width = std::min(nextPowerOfTwo(remaining * (cw + 1) + 1), largest);
    const unsigned perRow = std::max(1u, (width - 2) / cw);
    const unsigned rows = remaining / perRow + 1;
    const unsigned height = std::min(nextPowerOfTwo(rows * ch), largest);

    GlyphTexture texture;
    texture.width_ = width;
    texture.height_ = height;
    glGenTextures(1, &texture.handle_);
    glBindTexture(GL_TEXTURE_2D, texture.handle_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    {
        PixelStoreScope pixelStore;
        // glTexImage2D without data leaves the texels undefined; zeros keep the gaps between
        // glyphs transparent.
        const std::vector<unsigned char> zeros(static_cast<std::size_t>(width) * height, 0);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0, GL_ALPHA,
                     GL_UNSIGNED_BYTE, zeros.data());
    }
    data_->textures_.push_back(texture);
    data_->insertX_ = 1;
    data_->insertY_ = 1;
}

void TypeFace::bindTexture(const CacheEntry& aCacheEntry)
{
    FROST_ASSERT(aCacheEntry.textureIndex_ < static_cast<int>(data_->textures_.size()));
    const GLuint handle = data_->textures_[static_cast<std::size_t>(aCacheEntry.textureIndex_)].handle_;
    GLint bound = 0;
    // The binding is asked from GL rather than remembered, because code outside this class can
    // change it between calls.
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    if (static_cast<GLuint>(bound) != handle)
        glBindTexture(GL_TEXTURE_2D, handle);
}

void TypeFace::clearCache()
{
    data_->characterCache_.clear();
    // Without textures this makes no GL call, so a face that holds none can be destroyed without a
    // context.
    for (GlyphTexture& t : data_->textures_)
        glDeleteTextures(1, &t.handle_);
    data_->textures_.clear();
}

float TypeFace::textWidth(const std::string& bytePairText)
{
    float width = 0;
    unsigned previous = 0;
    for (uint16_t c : decodeBytePairs(bytePairText)) {
        const unsigned index = glyphIndex(c);
        // Kerning depends on the glyph pair, so the previous index is carried along; it starts at
        // 0, which gives the first character none.
        width += kerning(previous, index).x + cacheEntry(index).advanceX_;
        previous = index;
    }
    return width;
}

float TypeFace::textWidth8Bit(const std::string& text)
{
    float width = 0;
    unsigned previous = 0;
    for (char c : text) {
        // The cast keeps bytes from 0x80 up positive: 0xE9 must be looked up as 233, not as a huge
        // sign-extended value.
        const unsigned index = glyphIndex(static_cast<unsigned char>(c));
        width += kerning(previous, index).x + cacheEntry(index).advanceX_;
        previous = index;
    }
    return width;
}

int TypeFace::characterIndexAt(const std::string& text, float x)
{
    if (x < 0)
        return -1;
    float start = 0;
    unsigned previous = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned index = glyphIndex(static_cast<unsigned char>(text[i]));
        const float end = start + kerning(previous, index).x + cacheEntry(index).advanceX_;
        // Both edges count, and the first match wins. With advances 10, 8 and 9 and no kerning, x
        // = 10 gives 0, x = 12 gives 1 and x = 30 gives -1.
        if (start <= x && x <= end)
            return static_cast<int>(i);
        start = end;
        previous = index;
    }
    return -1;
}

Vector2 TypeFace::renderGlyph(unsigned glyphIndex, const Vector2& pen)
{
    const CacheEntry& e = cacheEntry(glyphIndex);
    // Looking up the glyph may create and upload a texture, and neither that nor binding is
    // allowed between glBegin and glEnd. Each glyph therefore has its own quad block, opened only
    // afterwards.
    bindTexture(e);
    const float x0 = pen.x + e.offsetX_, y0 = pen.y + e.offsetY_;
    const float x1 = x0 + static_cast<float>(e.width_), y1 = y0 + static_cast<float>(e.height_);
    glBegin(GL_QUADS);
    glTexCoord2f(e.texCoordLeft_, e.texCoordTop_);
    glVertex2f(x0, y0);
    glTexCoord2f(e.texCoordRight_, e.texCoordTop_);
    glVertex2f(x1, y0);
    glTexCoord2f(e.texCoordRight_, e.texCoordBottom_);
    glVertex2f(x1, y1);
    glTexCoord2f(e.texCoordLeft_, e.texCoordBottom_);
    glVertex2f(x0, y1);
    glEnd();
    return Vector2(e.advanceX_, e.advanceY_);
}

void TypeFace::render(const std::string& bytePairText, const Vector2& position)
{
    // Saves the blend function and the enable flags. The texture binding and environment mode are
    // not in these groups and stay as set here.
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_ENABLE_BIT | GL_PIXEL_MODE_BIT);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Coverage in the texel alpha times the current colour (an image upload may have left
    // the environment at replace).
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glPushMatrix();
    // The position is the baseline start of the line; the pen then runs relative to it.
    glTranslatef(position.x, position.y, 0.0f);
    Vector2 pen(0, 0);
    unsigned previous = 0;
    for (uint16_t c : decodeBytePairs(bytePairText)) {
        const unsigned index = glyphIndex(c);
        // Applied before drawing, so the kerning moves this glyph and not just the next.
        pen += kerning(previous, index);
        pen += renderGlyph(index, pen);
        previous = index;
    }
    glPopMatrix();
    glDisable(GL_TEXTURE_2D);
    glPopAttrib();
}

std::size_t TypeFace::textureCount() const
{
    return data_->textures_.size();
}
std::size_t TypeFace::cachedGlyphCount() const
{
    return data_->characterCache_.size();
}
unsigned TypeFace::textureHandle(std::size_t i) const
{
    // at() throws std::out_of_range for an index beyond the last texture.
    return data_->textures_.at(i).handle_;
}
GlyphCell TypeFace::textureSize(std::size_t i) const
{
    return GlyphCell{static_cast<int>(data_->textures_.at(i).width_), static_cast<int>(data_->textures_.at(i).height_)};
}
int TypeFace::insertX() const
{
    return data_->insertX_;
}
int TypeFace::insertY() const
{
    return data_->insertY_;
}

} // namespace Font
} // namespace Frost

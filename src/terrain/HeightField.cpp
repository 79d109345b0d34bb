/*
 * Stores a grid of heights with a surface kind, a normal and two horizon bytes per vertex, row by
 * row, and answers queries in grid, local and world coordinates. Local positions start at vertex
 * (0, 0), while world positions are measured around the centre. After heights change, update
 * lowers the field so that its lowest vertex is 0, then rebuilds bounds and normals;
 * computeHorizon is a separate step that update does not repeat. write saves heights, kinds and
 * horizon, and read checks such a block, copies it in and runs update for the rest.
 */
#include "terrain/HeightField.h"

#include "utils/Log.h"

#include "terrain/HorizonMapGenerator.h"
#include "terrain/TerrainThreads.h"
#include "utils/Assert.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

// The bounds start inverted, minimum above maximum, and hold real values only once update has run.
HeightField::HeightField(unsigned w, unsigned h)
    : h_(h), w_(w), centre_(0.0f, 0.0f, 0.0f), heights_(std::size_t(w) * h, 0.0f), kinds_(std::size_t(w) * h, 0),
      normals_(std::size_t(w) * h), horizon_(std::size_t(2) * w * h, 0), boundsMin_(FLT_MAX, FLT_MAX, FLT_MAX),
      boundsMax_(-FLT_MAX, -FLT_MAX, -FLT_MAX)
{
}

float HeightField::getExtentX() const
{
    return cell_ * float(w_ - 1);
}
float HeightField::getExtentZ() const
{
    return cell_ * float(h_ - 1);
}

// Refreshes at most this vertex's own normal. The neighbours' normals also read this height but
// stay as they are until recomputed, and the bounds wait for update.
void HeightField::setHeight(unsigned col, unsigned row, float height, bool recompute)
{
    QB_ASSERT(col < w_ && row < h_);
    heights_[index(col, row)] = height;
    if (recompute)
        computeNormal(col, row, normals_[index(col, row)]);
}

void HeightField::setSurfaceType(unsigned col, unsigned row, std::uint8_t kind)
{
    QB_ASSERT(col < w_ && row < h_);
    kinds_[index(col, row)] = kind;
}

std::uint8_t HeightField::getSurfaceType(unsigned col, unsigned row) const
{
    QB_ASSERT(col < w_ && row < h_);
    return kinds_[index(col, row)];
}

// share is the part of the surrounding 5 x 5 block that has the same kind. Past the border the
// edge vertices are counted again, so the divisor stays 25. The vertex counts itself, which makes
// 0.04 the least possible share.
std::uint8_t HeightField::getSurfaceType(unsigned col, unsigned row, float& share) const
{
    QB_ASSERT(col < w_ && row < h_);
    const std::uint8_t k = kinds_[index(col, row)];
    int same = 0;
    for (int dr = -2; dr <= 2; ++dr) {
        const int r = std::clamp(int(row) + dr, 0, int(h_) - 1);
        const std::uint8_t* line = &kinds_[std::size_t(r) * w_];
        for (int dc = -2; dc <= 2; ++dc) {
            const int c = std::clamp(int(col) + dc, 0, int(w_) - 1);
            if (line[c] == k)
                ++same;
        }
    }
    share = float(same) / 25.0f;
    return k;
}

void HeightField::getNormalAtLocal(float x, float z, Point3D& out) const
{
    // Takes the vertex at the cell's lower corner without blending: with cells of 2, x = 5.9 gives
    // column 2. The range is not checked, so the caller must keep the point on the grid.
    out = normals_[index(unsigned(int(x / cell_)), unsigned(int(z / cell_)))];
}

void HeightField::computeNormal(unsigned col, unsigned row, Point3D& out) const
{
    const unsigned cl = col > 0 ? col - 1 : 0, cr = col + 1 < w_ ? col + 1 : w_ - 1;
    const unsigned rd = row > 0 ? row - 1 : 0, ru = row + 1 < h_ ? row + 1 : h_ - 1;
    const float hL = heights_[index(cl, row)], hR = heights_[index(cr, row)];
    const float hD = heights_[index(col, rd)], hU = heights_[index(col, ru)];
    const float s = 2.0f * cell_;
    // Central differences, with all components scaled by s, which unitize removes again. With cell
    // size 1, hL = 0 and hR = 2 give (-4, 4, 0), a slope of 45 degrees leaning toward -x. A flat
    // area gives (0, 1, 0).
    out.set(s * (hL - hR), s * s, s * (hD - hU));
    out.unitize();
}

void HeightField::computeNormalAtLocal(float x, float z, Point3D& out) const
{
    computeNormal(unsigned(int(x / cell_)), unsigned(int(z / cell_)), out);
}

void HeightField::computeNormals()
{
    // Rows can run in parallel because each one reads only heights and writes only its own
    // normals.
    qb::terrain::parallelRows(0, int(h_), [this](int row) {
        for (unsigned col = 0; col < w_; ++col)
            computeNormal(col, unsigned(row), normals_[index(col, unsigned(row))]);
    });
}

void HeightField::getHorizon(unsigned col, unsigned row, float& layer0, float& layer1) const
{
    QB_ASSERT(col < w_ && row < h_);
    const std::size_t i = index(col, row);
    layer0 = horizon_[2 * i] * (1.0f / 255.0f);
    layer1 = horizon_[2 * i + 1] * (1.0f / 255.0f);
}

// Works on the stored normals, so they must be up to date. The eight samples lie two vertices
// away, clamped to the border.
void HeightField::getCurvature(unsigned col, unsigned row, float& out) const
{
    const int c = int(col), r = int(row);
    auto at = [this](int cc, int rr) -> const Point3D& {
        cc = std::clamp(cc, 0, int(w_) - 1);
        rr = std::clamp(rr, 0, int(h_) - 1);
        return normals_[index(unsigned(cc), unsigned(rr))];
    };
    const Point3D& C = at(c, r);
    const int offsets[8][2] = {{-2, 0}, {2, 0}, {0, -2}, {0, 2}, {-2, 2}, {-2, -2}, {2, 2}, {2, -2}};
    float sx = 0.0f, sz = 0.0f;
    for (const auto& o : offsets) {
        const Point3D& N = at(c + o[0], r + o[1]);
        sx += N.x - C.x;
        sz += N.z - C.z;
    }
    const float v = (sz - C.z) + std::fabs(sx - C.x);
    // Values above 1 become 0 as well; they are not capped at 1.
    out = (v < 0.0f || v > 1.0f) ? 0.0f : v;
}

namespace {
// Truncation toward zero; positions beyond a billion metres (or NaN) become a far-off negative
// index instead of an undefined conversion, so callers reject them like any point off the grid.
inline int truncToInt(float v)
{
    return std::fabs(v) < 1.0e9f ? int(v) : -1000000000;
}
} // namespace

void HeightField::worldToGrid(float x, float z, int& col, int& row) const
{
    const float halfX = float(cell_ * float(w_ - 1)) * 0.5f;
    const float halfZ = float(cell_ * float(h_ - 1)) * 0.5f;
    col = truncToInt(x - centre_.x + halfX);
    // The guard matters here too: with cells of 0.25 the far-off index -1000000000 would become
    // -4000000000, too large for an int. The result may lie off the grid, so callers must check
    // it.
    col = truncToInt(float(col) / cell_);
    row = truncToInt(z - centre_.z + halfZ);
    row = truncToInt(float(row) / cell_);
}

void HeightField::gridToWorld(int col, int row, float& x, float& z) const
{
    const float halfX = float(cell_ * float(w_ - 1)) * 0.5f;
    const float halfZ = float(cell_ * float(h_ - 1)) * 0.5f;
    x = centre_.x + (float(col) * cell_ - halfX);
    z = float(row) * cell_ - halfZ + centre_.z;
}

float HeightField::getInterpolatedHeight(float lx, float lz) const
{
    const float fx = lx / cell_, fz = lz / cell_;
    const float flx = std::floor(fx), flz = std::floor(fz);
    int ix = int(flx), iz = int(flz);
    float tx = fx - flx, tz = fz - flz;
    // The last vertex has no cell of its own, so the point moves to the end of the cell before it:
    // with 5 columns, fx = 4 becomes ix = 3 and tx = 1. This needs at least two vertices per side.
    if (ix == int(w_) - 1) {
        ix = int(w_) - 2;
        tx = 1.0f - tx;
    }
    if (iz == int(h_) - 1) {
        iz = int(h_) - 2;
        tz = 1.0f - tz;
    }
    const float h00 = getHeightAt(unsigned(ix), unsigned(iz));
    const float h11 = getHeightAt(unsigned(ix + 1), unsigned(iz + 1));
    // The cell is split along the diagonal from h00 to h11. Replacing the corner off the point's
    // triangle by its mirror value makes the bilinear formula below flat over that triangle. With
    // h00 = 0, h11 = 4 and h10 = 1, h01 becomes 3, and tx = 0.5, tz = 0.25 gives 1.25.
    const float mid = (h00 + h11) * 0.5f;
    float h01, h10;
    if (tz > tx) {
        h01 = getHeightAt(unsigned(ix), unsigned(iz + 1));
        h10 = 2.0f * mid - h01;
    } else {
        h10 = getHeightAt(unsigned(ix + 1), unsigned(iz));
        h01 = 2.0f * mid - h10;
    }
    const float a = h00 * (1.0f - tx) + h10 * tx;
    const float b = h01 * (1.0f - tx) + h11 * tx;
    return a * (1.0f - tz) + b * tz;
}

void HeightField::update()
{
    logOutput(LOG_DEBUG, "update heightfield: i \n");
    std::fflush(stdout);
    // Per-row extremes, folded afterwards: min and max are exact, so the split cannot change them.
    std::vector<float> rowMin(h_, FLT_MAX), rowMax(h_, -FLT_MAX);
    qb::terrain::parallelRows(0, int(h_), [&](int row) {
        const float* line = &heights_[std::size_t(row) * w_];
        float lo = FLT_MAX, hi = -FLT_MAX;
        for (unsigned c = 0; c < w_; ++c) {
            lo = std::min(lo, line[c]);
            hi = std::max(hi, line[c]);
        }
        rowMin[row] = lo;
        rowMax[row] = hi;
    });
    float lo = FLT_MAX, hi = -FLT_MAX;
    for (unsigned r = 0; r < h_; ++r) {
        lo = std::min(lo, rowMin[r]);
        hi = std::max(hi, rowMax[r]);
    }
    // Without vertices the extremes keep their start values, and hi - lo would overflow.
    if (heights_.empty())
        lo = hi = 0.0f;
    logOutput(LOG_DEBUG, "update heightfield: non negative i \n");
    std::fflush(stdout);
    // A separate pass, since the lowest height of the whole field must be known before any row is
    // lowered.
    qb::terrain::parallelRows(0, int(h_), [&](int row) {
        float* line = &heights_[std::size_t(row) * w_];
        for (unsigned c = 0; c < w_; ++c)
            line[c] -= lo;
    });
    // With 5 columns and cells of 2 the field reaches 4 to either side of the centre.
    boundsMin_.set(centre_.x + cell_ * (1.0f - float(w_)) / 2.0f, 0.0f, centre_.z + cell_ * (1.0f - float(h_)) / 2.0f);
    boundsMax_.set(centre_.x + cell_ * (float(w_) - 1.0f) / 2.0f, hi - lo,
                   centre_.z + cell_ * (float(h_) - 1.0f) / 2.0f);
    logOutput(LOG_DEBUG, "update heightfield: normals \n");
    std::fflush(stdout);
    computeNormals();
    logOutput(LOG_DEBUG, "update heightfield: done\n");
    std::fflush(stdout);
}

void HeightField::computeHorizon()
{
    if (w_ == 0 || h_ == 0)
        return;
    HorizonMapGenerator generator;
    generator.init(int(w_), 32, 1);
    generator.requestLayer(15, true);
    generator.requestLayer(1, true);
    generator.compute(heights_.data(), int(w_), int(h_), cell_);
    const std::uint8_t* layer0 = generator.byteLayer(0);
    const std::uint8_t* layer1 = generator.byteLayer(1);
    const std::size_t n = std::size_t(w_) * h_;
    // The layers are interleaved: vertex 3 owns bytes 6 and 7.
    for (std::size_t i = 0; i < n; ++i) {
        horizon_[2 * i] = layer0[i];
        horizon_[2 * i + 1] = layer1[i];
    }
}

// Dimensions, cell size and centre are not stored, so the reader must already have a field of the
// same size. A failed write can leave a partial block in the file.
bool HeightField::write(std::FILE* file) const
{
    if (!file)
        return false;
    const std::size_t n = std::size_t(w_) * h_;
    return std::fwrite(heights_.data(), sizeof(float), n, file) == n && std::fwrite(kinds_.data(), 1, n, file) == n &&
           std::fwrite(horizon_.data(), 1, 2 * n, file) == 2 * n;
}

bool HeightField::read(const void* data, std::size_t size, std::string* why)
{
    auto refuse = [why](const std::string& reason) {
        if (why)
            *why = reason;
        return false;
    };
    if (!data || size != byteSize())
        return refuse("its size is not " + std::to_string(byteSize()) + " bytes");
    const std::size_t n = std::size_t(w_) * h_;
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    // Check everything before touching the field, so a damaged cache leaves it as it was. Only
    // what the generator can make passes: its field is lowered so that the lowest vertex is
    // exactly 0 (update), and it holds no relief above kMaxRelief. A finite but absurd height
    // would make the queries' sums overflow to infinity and NaN further on.
    char text[160];
    bool sawZero = n == 0;
    for (std::size_t i = 0; i < n; ++i) {
        float v;
        // Copied because the bytes need not be aligned for a float.
        std::memcpy(&v, bytes + 4 * i, sizeof v);
        // Written as a negated range so that NaN, which fails every comparison, is refused too.
        if (!(v >= 0.0f && v <= kMaxRelief)) {
            if (std::isnan(v))
                std::snprintf(text, sizeof text, "the height at vertex %zu is not a number", i);
            else
                std::snprintf(text, sizeof text, "height %g at vertex %zu is %s %g m", double(v), i,
                              v < 0.0f ? "below" : "above", v < 0.0f ? 0.0 : double(kMaxRelief));
            return refuse(text);
        }
        sawZero = sawZero || v == 0.0f;
    }
    if (!sawZero)
        return refuse("its lowest height is not 0 (the whole field is raised)");
    for (std::size_t i = 0; i < n; ++i)
        if (bytes[4 * n + i] > 2) {
            std::snprintf(text, sizeof text, "surface kind %d at vertex %zu is unknown", int(bytes[4 * n + i]), i);
            return refuse(text);
        }
    // For n = 100 the heights take bytes 0 to 399, the kinds 400 to 499 and the horizon 500 to
    // 699.
    std::memcpy(heights_.data(), bytes, 4 * n);
    std::memcpy(kinds_.data(), bytes + 4 * n, n);
    std::memcpy(horizon_.data(), bytes + 5 * n, 2 * n);
    // The lowest height is already 0, so this leaves the heights alone and rebuilds the bounds and
    // normals.
    update();
    return true;
}

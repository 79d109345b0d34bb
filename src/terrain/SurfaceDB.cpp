/*
 * Works out 16-bit flags for the height field's vertices, stored row by row. build sizes and fills
 * the table that getFlags and testFlags read, so it comes first; markRidges adds its flag to the
 * array its caller passes.
 */
#include "terrain/SurfaceDB.h"

#include "services/StatusCallback.h"
#include "terrain/HeightField.h"
#include "terrain/TerrainThreads.h"
#include "utils/Assert.h"
#include "utils/Noise.h"

#include <cmath>

void SurfaceDB::build(const HeightField& field, StatusCallback* status)
{
    w_ = field.getWidth();
    h_ = field.getHeight();
    flags_.assign(std::size_t(w_) * h_, 0);
    const int w = int(w_), h = int(h_);
    qb::terrain::parallelRows(0, h, [&](int r) {
        std::uint16_t* line = &flags_[std::size_t(r) * w_];
        for (int c = 0; c < w; ++c) {
            // The bounds are strict: at a width of 1000, columns 401 to 599 qualify, and below 802
            // none do.
            if (400 < c && c < w - 400 && 400 < r && r < h - 400 &&
                improvedNoise2(float(c * 13.235343), float(r * 11.432)) > 0.72f) {
                Point3D n;
                field.getNormal(unsigned(c), unsigned(r), n);
                if (std::fabs(n.y) > 0.85f)
                    line[c] |= kPlacement;
            }
            if (200 < c && c < w - 200 && 200 < r && r < h - 200)
                line[c] |= kInner;
        }
    });
    if (status)
        status->setProgress(100);
}

std::uint16_t SurfaceDB::getFlags(unsigned aX, unsigned aZ) const
{
    QB_ASSERT(aX < w_ && aZ < h_);
    return flags_[std::size_t(aZ) * w_ + aX];
}

bool SurfaceDB::testFlags(unsigned aX, unsigned aZ, std::uint16_t mask) const
{
    QB_ASSERT(aX < w_ && aZ < h_);
    return (flags_[std::size_t(aZ) * w_ + aX] & mask) != 0;
}

void SurfaceDB::markRidges(const HeightField& field, std::uint16_t* flags, float threshold)
{
    const int w = int(field.getWidth()), h = int(field.getHeight());
    const Point3D* n = field.normals();
    std::vector<float> d(std::size_t(w) * h, 0.0f);
    qb::terrain::parallelRows(0, h, [&](int r) {
        const std::size_t row = std::size_t(r) * w;
        for (int c = 3; c < w - 3; ++c)
            d[row + c] = n[row + c - 3].y - 2.0f * n[row + c].y + n[row + c + 3].y;
    });
    // Needs the first pass finished, as it reads rows three above and below. Flat ground gives 0;
    // a lone normal with y 0.5 among 1s gives d = 1 and -2 here, while vertices three rows or
    // columns away get 1, so a threshold of 1 marks those.
    qb::terrain::parallelRows(3, h - 3, [&](int r) {
        for (int c = 0; c < w; ++c) {
            const std::size_t i = std::size_t(r) * w + c;
            if (threshold <= d[i - 3 * std::size_t(w)] - 2.0f * d[i] + d[i + 3 * std::size_t(w)])
                flags[i] |= kRidge;
        }
    });
}

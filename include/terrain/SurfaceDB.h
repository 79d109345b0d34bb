#pragma once
// One 16-bit flag word per height-field vertex saying what the spot is good for: placement spots
// (open, nearly level vertices chosen by noise, away from the border), the inner area and ridges.
// Built from the field when the terrain loads; entity code reads it to place scenery.

#include "utils/Referenced.h"

#include <cstdint>
#include <vector>

class HeightField;
class StatusCallback;

class SurfaceDB : public Referenced {
  public:
    static constexpr std::uint16_t kPlacement = 0x08; // open, level, more than 400 vertices in
    static constexpr std::uint16_t kInner = 0x20;     // more than 200 vertices from every border
    static constexpr std::uint16_t kRidge = 0x40;

    SurfaceDB() = default;

    // Rebuilds every flag from the field (all cores); reports progress 100 when a callback is
    // given.
    void build(const HeightField& field, StatusCallback* status);
    // Asserts "aX < w_ && aZ < h_".
    std::uint16_t getFlags(unsigned aX, unsigned aZ) const;
    bool testFlags(unsigned aX, unsigned aZ, std::uint16_t mask) const;
    // Sets kRidge in flags (w x h words, index x + z * w) where the second difference of the
    // normals' y components across 3 vertices, taken along rows and then columns, reaches the
    // threshold.
    static void markRidges(const HeightField& field, std::uint16_t* flags, float threshold);

    unsigned width() const { return w_; }
    unsigned height() const { return h_; }
    const std::uint16_t* flags() const { return flags_.data(); }

  private:
    std::vector<std::uint16_t> flags_;
    unsigned w_ = 0;
    unsigned h_ = 0;
};

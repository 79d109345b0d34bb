#pragma once
// The benchmarks' 2049 x 2049 ground: rolling mountains of 600 m height range, so the 16-bit
// physics ground keeps centimetre steps as the game's does; about 20 degrees of slope at the
// centre. Built once per process.

#include "support/QuietStdout.h"
#include "terrain/HeightField.h"

#include <cmath>
#include <memory>

namespace qbbench {

constexpr unsigned kGroundSize = 2049;

inline const HeightField& rollingGround()
{
    static std::unique_ptr<HeightField> field = [] {
        QuietStdout quiet; // the field's progress lines
        auto f = std::make_unique<HeightField>(kGroundSize, kGroundSize);
        for (unsigned z = 0; z < kGroundSize; ++z)
            for (unsigned x = 0; x < kGroundSize; ++x)
                f->setHeight(x, z,
                             300.0f * std::sin((float(x) - float(kGroundSize / 2)) * 0.005f) +
                                 2.0f * std::sin(float(z) * 0.07f),
                             false);
        f->update();
        return f;
    }();
    return *field;
}

} // namespace qbbench

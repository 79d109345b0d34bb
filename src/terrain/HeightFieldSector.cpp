/*
 * Decides which material a vertex gets and how that material changes its height. A sector tries
 * its generators by falling priority, and the first whose slope window and two noise masks accept
 * the vertex marks its kind and is returned. Later the chosen generator's apply() displaces the
 * vertex according to the share of its kind nearby, so selection must have marked the whole field
 * before relief starts.
 */
#include "terrain/HeightFieldSector.h"

#include "terrain/HeightField.h"
#include "utils/Noise.h"

#include <algorithm>

namespace {

// improvedNoise2 remapped to about 0..1; the coordinates are formed in double and rounded to
// float for the call.
inline float noise01(double x, double y)
{
    return improvedNoise2(float(x), float(y)) * 0.5f + 0.5f;
}

// The slope window and the two noise masks shared by rock and ice.
bool masksAccept(const HeightField& field, unsigned col, unsigned row, float minSlope, float maxSlope, float phase1,
                 float phase2, float threshold1, float threshold2, float offsetX, float offsetZ)
{
    Point3D n;
    field.getNormal(col, row, n);
    // 0 is level and 1 is vertical: a slope of 0.25 means n.y = 0.75, about 41 degrees. The stored
    // normal is used, so it must be up to date. The negated test below also rejects a NaN slope.
    const float slope = 1.0f - n.y;
    if (!(minSlope <= slope && slope <= maxSlope))
        return false;
    const double c = float(col), r = float(row);
    // The coarse mask: at phase 1 one noise cell spans about 83 vertices, against about 8 for the
    // fine mask below. Near 124352 neighbouring floats lie 1/128 apart, about what one column adds
    // at phase 0.6, so forming the sum in float instead of double would change the pattern.
    const float g =
        noise01(offsetX + 124352.0234375 + phase1 * 0.01204324 * c, offsetZ + 124352.0234375 + phase1 * 0.01204324 * r);
    const float l = noise01(offsetX + 12.023423 + phase2 * 0.1204324 * c, offsetZ + 122.24234 + phase2 * 0.1204324 * r);
    return g <= threshold1 && l <= threshold2;
}

} // namespace

// --- Rock -------------------------------------------------------------------------------------

HeightFieldRockGenerator::HeightFieldRockGenerator(const RockGeneratorParams& params)
    : HeightFieldMaterialGenerator(10), params_(params)
{
}

bool HeightFieldRockGenerator::select(HeightField& field, unsigned col, unsigned row)
{
    const RockGeneratorParams& p = params_;
    if (!masksAccept(field, col, row, p.minSlope, p.maxSlope, p.phase1, p.phase2, p.threshold1, p.threshold2, p.offsetX,
                     p.offsetZ))
        return false;
    field.setSurfaceType(col, row, 1);
    return true;
}

bool HeightFieldRockGenerator::apply(HeightField& field, unsigned col, unsigned row)
{
    const RockGeneratorParams& p = params_;
    const float h0 = field.getHeightAt(col, row);
    float share = 0.0f;
    // Steep rock and rock both mark kind 1, so they count together in each other's share.
    if (field.getSurfaceType(col, row, share) != 1)
        return false;
    bool changed = false;
    if (share >= p.minFactor) {
        const double c = float(col), r = float(row);
        const float m = noise01(p.heightVarModFreq * c, p.heightVarModFreq * r);
        // With a minimum of 2, a maximum of 4 and m = q = 0.5, v is 3 * 0.5 = 1.5. At disp -10 and
        // share 0.8 the vertex then sinks by 8.5 * 0.8 = 6.8.
        float v = (1.0f - m) * p.heightVarMin + m * p.heightVarMax;
        const float q = noise01(p.heightVarFreq * c * 1.04234 + 1032.4235, p.heightVarFreq * r * 1.0232 + 32.234234);
        v = q * v;
        const float w = std::clamp(share, 0.0f, 1.0f);
        field.heights()[field.index(col, row)] = (v + p.disp) * w + h0;
        changed = true;
    }
    // Flattened rock is snow again.
    Point3D n;
    // Worked out afresh because the height may just have changed. The test also runs when the
    // share was too small to displace, and a kind reset here lowers the share that vertices
    // handled later see, so the sweep order matters.
    field.computeNormal(col, row, n);
    if (n.y >= 0.85f)
        field.setSurfaceType(col, row, 0);
    return changed;
}

// --- Ice --------------------------------------------------------------------------------------

HeightFieldIceGenerator::HeightFieldIceGenerator(const IceGeneratorParams& params)
    : HeightFieldMaterialGenerator(20), params_(params)
{
}

bool HeightFieldIceGenerator::select(HeightField& field, unsigned col, unsigned row)
{
    const IceGeneratorParams& p = params_;
    if (!masksAccept(field, col, row, p.minSlope, p.maxSlope, p.phase1, p.phase2, p.threshold1, p.threshold2, 0.0f,
                     0.0f))
        return false;
    field.setSurfaceType(col, row, 2);
    return true;
}

bool HeightFieldIceGenerator::apply(HeightField& field, unsigned col, unsigned row)
{
    const IceGeneratorParams& p = params_;
    const float h0 = field.getHeightAt(col, row);
    float share = 0.0f;
    if (field.getSurfaceType(col, row, share) != 2)
        return false;
    if (share < p.minFactor)
        return false;
    const double c = float(col), r = float(row);
    const float q = noise01(c * 1352.3304 + 1032.4235, r * 1342.3302 + 32.234234);
    const float v = q * p.heightVariation;
    // Squaring makes disp fade faster at the edge of an ice patch: share 0.5 gives only 0.25. The
    // noise term v is added without this weight.
    const float w = std::clamp(share * share, 0.0f, 1.0f);
    field.heights()[field.index(col, row)] = p.disp * w + h0 + v;
    return true;
}

// --- Sector -----------------------------------------------------------------------------------

HeightFieldSector::HeightFieldSector(int firstCol, int firstRow, int lastCol, int lastRow)
    : firstCol_(firstCol), firstRow_(firstRow), lastCol_(lastCol), lastRow_(lastRow)
{
}

// Both ends are inside, so adjoining sectors may overlap by a line and the caller's search order
// decides.
bool HeightFieldSector::contains(int col, int row, float& weight) const
{
    weight = 1.0f;
    return firstCol_ <= col && col <= lastCol_ && firstRow_ <= row && row <= lastRow_;
}

void HeightFieldSector::addGenerator(HeightFieldMaterialGenerator* generator)
{
    generators_.push_back(RefPtr<HeightFieldMaterialGenerator>(generator));
    // The stable sort keeps generators of equal priority in the order they were added.
    std::stable_sort(generators_.begin(), generators_.end(),
                     [](const RefPtr<HeightFieldMaterialGenerator>& a, const RefPtr<HeightFieldMaterialGenerator>& b) {
                         return a->priority() > b->priority();
                     });
}

HeightFieldMaterialGenerator* HeightFieldSector::pickGenerator(HeightField& field, unsigned col, unsigned row) const
{
    // select() marks the vertex when it accepts, so stopping at the first hit keeps a lower
    // priority from overwriting the kind.
    for (const RefPtr<HeightFieldMaterialGenerator>& g : generators_)
        if (g->select(field, col, row))
            return g.get();
    return nullptr;
}

/*
 * Fills boxes with cloud particles and keeps the finished shapes in a library. A shape first
 * collects its boxes; finish() then walks a jittered grid through each, keeps the points that pass
 * a density test, and derives the centre, the squared distances and the bounding box from what is
 * left. Spacing and threshold must be set before finish(), because the particles are made there.
 * createPresets() runs this sequence for each row of a static table and files the results by index
 * rather than by table order.
 */
#include "sky/CloudShape.h"

#include "utils/Noise.h"

#include <algorithm>
#include <cmath>

namespace {

// The library constructed last; null before the first one and after that one is destroyed.
CloudShapeLibrary* g_library = nullptr;

float clamp01(float v)
{
    return std::min(1.0f, std::max(0.0f, v));
}

} // namespace

// Works in coordinates that start at 0 in the box's corner and adds part.min when storing. The
// noise thus depends on the place within the box, and two boxes of equal size and spacing get the
// same pattern.
void CloudShape::generatePart(const Part& part)
{
    // An axis no longer than the spacing gets a single grid plane: 20 x 50 x 30 at spacing 60
    // yields one candidate. The spacing must be above 0, or the loops would not end.
    const Point3D size = part.max - part.min;
    const float s = spacing;
    const float t = densityThreshold;
    // Floats throughout: the presets' particle counts depend on the exact arithmetic.
    for (float x = 0.0f; x < size.x; x += s)
        for (float y = 0.0f; y < size.y; y += s)
            for (float z = 0.0f; z < size.z; z += s) {
                const float n = improvedNoise3(137.04f * x, 137.04f * y, 137.04f * z) * 0.5f + 0.5f;
                // Each shift depends on the other two coordinates, so a row of points along an
                // axis moves as one and keeps its spacing.
                const float jx = 0.5f * improvedNoise2(731.0444f * y, 731.04535f * z);
                const float jy = 0.5f * improvedNoise2(731.0444f * x, 731.04535f * z);
                const float jz = 0.5f * improvedNoise2(731.0444f * x, 731.04535f * y);
                const float px = x + s * jx, py = y + s * jy, pz = z + s * jz;
                // The vertical core sits in the lower half of the box.
                const float ex = clamp01((std::fabs(px - size.x / 2.0f) - size.x / 4.0f) * 2.0f / size.x);
                // With size.y 80 this is 0 for py from 0 to 40 and climbs to 1 at 80. Across x and
                // z the middle half is 0 and the faces reach 0.5.
                const float ey = clamp01((std::fabs(py - size.y / 4.0f) - size.y / 4.0f) * 2.0f / size.y);
                const float ez = clamp01((std::fabs(pz - size.z / 2.0f) - size.z / 4.0f) * 2.0f / size.z);
                // One zero factor is enough to keep a point, so thinning affects the places that
                // lie outside the core on all three axes.
                if (ex * ey * ez * n <= t)
                    points_.push_back({part.min.x + px, part.min.y + py, part.min.z + pz, 0.0f, 0.0f});
            }
}

// Call it once per shape: points_ is not cleared, so a second call would add the same particles
// again.
void CloudShape::finish()
{
    for (const Part& part : parts_)
        generatePart(part);
    centre_.set(0.0f, 0.0f, 0.0f);
    // Without particles the centre stays at the origin and the division by zero is avoided.
    if (!points_.empty()) {
        for (const Point& p : points_)
            centre_ += Point3D(p.x, p.y, p.z);
        centre_ = centre_ * (1.0f / static_cast<float>(points_.size()));
    }
    box_.setEmpty();
    // Needs a second pass, since the distances refer to the final centre.
    for (Point& p : points_) {
        const Point3D d(p.x - centre_.x, p.y - centre_.y, p.z - centre_.z);
        p.centreDistance2 = d.magsquared();
        box_.extend(Point3D(p.x, p.y, p.z));
    }
}

// ---- library ----------------------------------------------------------------------------------

CloudShapeLibrary* CloudShapeLibrary::instance()
{
    return g_library;
}

CloudShapeLibrary::CloudShapeLibrary()
{
    g_library = this;
}

CloudShapeLibrary::~CloudShapeLibrary()
{
    // Destroying an older library leaves a newer one registered.
    if (g_library == this)
        g_library = nullptr;
}

namespace {

struct PresetPart {
    // Full extents, not half: centre y 30 with size 25 spans 17.5 to 42.5.
    Point3D centre, size;
};
struct Preset {
    int index; // place in the library
    const char* name;
    float spacing;
    float threshold;
    std::vector<PresetPart> parts;
};

// In building order: "Cumulus 3" is built fourth but listed at 12.
const std::vector<Preset>& presets()
{
    static const std::vector<Preset> table = {
        {0, "Cumulus 0", 60, 0.01f, {{{0, 0, 0}, {20, 50, 30}}}},
        {1, "Cumulus 1", 30, 0.2f, {{{0, 0, 0}, {60, 80, 60}}}},
        {2,
         "Cumulus 2",
         30,
         0.4f,
         {{{0, 30, 0}, {15, 25, 15}}, {{0, 0, 0}, {37, 60, 37}}, {{0, -40, 0}, {15, 25, 15}}}},
        {12, "Cumulus 3", 40, 0.1f, {{{0, 0, 0}, {120, 150, 120}}}},
        {3, "Schaefchen 1", 70, 0.01f, {{{0, 0, 0}, {500, 20, 500}}}},
        {4, "Schaefchen 2", 20, 0.01f, {{{0, 0, 0}, {500, 20, 500}}}},
        {5, "Schaefchen 3", 70, 0.01f, {{{0, 0, 0}, {250, 15, 250}}}},
        {6, "Decke", 40, 0.2f, {{{0, 0, 0}, {300, 30, 50}}}},
        {7, "Decke7", 40, 0.18f, {{{0, 0, 0}, {400, 15, 400}}}},
        {8, "Schwade R", 40, 0.18f, {{{0, 0, 0}, {300, 30, 50}}, {{-20, 10, 0}, {300, 30, 50}}}},
        {9, "Schwade L", 30, 0.18f, {{{0, 0, 0}, {50, 30, 300}}}},
        {10,
         "Sabel 3",
         25,
         0.23f,
         {{{-40, 5, 100}, {61, 32, 63}},
          {{-75, 3, 40}, {60, 36, 62}},
          {{-100, 4, 0}, {62, 26, 64}},
          {{-40, 3, -100}, {61, 35, 60}}}},
        {11, "Schwade G", 30, 0.18f, {{{0, 0, 0}, {50, 30, 250}}, {{-20, 10, 0}, {40, 25, 300}}}},
        {13, "Cumulus 4", 100, 0.01f, {{{0, 0, 0}, {500, 300, 250}}, {{-20, 10, 0}, {400, 250, 300}}}},
        {14, "Cumulus 5", 250, 0.01f, {{{0, 0, 0}, {500, 200, 500}}}},
        {15, "Cumulus 6", 40, 0.01f, {{{0, 0, 0}, {200, 150, 200}}}},
        {16, "Cumulus 7", 50, 0.01f, {{{0, 0, 0}, {161, 100, 161}}}},
        {17, "Cumulus 8", 25, 0.001f, {{{0, 0, 0}, {100, 161, 100}}}},
        {18, "Cumulus 9", 40, 0.005f, {{{0, 0, 0}, {161, 100, 161}}}},
        {19, "Cumulus 10", 50, 0.001f, {{{0, 0, 0}, {200, 80, 200}}}},
        {20, "Cumulus 11", 50, 0.0005f, {{{0, 0, 0}, {200, 80, 200}}}},
        {21, "Cumulus 12", 60, 0.001f, {{{0, 0, 0}, {200, 400, 200}}}},
        {22, "Cumulus 13", 35, 0.0005f, {{{0, 0, 0}, {100, 50, 100}}}},
    };
    return table;
}

} // namespace

void CloudShapeLibrary::createPresets()
{
    // The indices must cover 0 to 22 once each: a gap would leave a blank entry, a higher index
    // would write past the end.
    std::vector<Entry> built(presets().size());
    for (const Preset& p : presets()) {
        RefPtr<CloudShape> shape(new CloudShape);
        for (const PresetPart& part : p.parts)
            shape->addPart(part.centre - part.size * 0.5f, part.centre + part.size * 0.5f);
        shape->densityThreshold = p.threshold;
        shape->spacing = p.spacing;
        shape->finish();
        built[static_cast<size_t>(p.index)] = Entry{p.name, shape};
    }
    // Appends, so a preset's index equals its library position provided that entries_ was empty
    // before.
    entries_.insert(entries_.end(), built.begin(), built.end());
}

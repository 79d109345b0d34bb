// The forest's fir ("sntree"): a trunk, four tiers of needles with snow on their tips, and below
// each tier a drooping skirt of branches with tufts along its rim. The forest loads the model
// three times, at the levels of detail 1.0, 0.2 and 0.0; Cal3D's level-of-detail data lets the
// skirts and tufts go, the last-built first, and keeps the tiers, the snow and the trunk at every
// level.
//
// How the data works (Cal3D's progressive mesh): at level l the last (1 - l) * lodCount vertices
// of a submesh collapse, the highest first, and each collapsing vertex takes its
// faceCollapseCount faces off the end of the triangle list. Each skirt or tuft is one piece of
// consecutive vertices whose triangles follow those of the pieces before it; its highest vertex
// carries all its triangles, so a piece is either whole or gone, never torn.
#include "CalShapes.h"
#include "CalWorld.h"

#include <cmath>

namespace mediagen::cal {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kTiers = 4;
constexpr int kTuftsPerSkirt = 6;
constexpr float kTierBase[kTiers] = {3.0f, 7.2f, 11.4f, 15.6f};
constexpr float kTierTop[kTiers] = {11.0f, 14.5f, 18.0f, 21.5f};
constexpr float kTierRadius[kTiers] = {4.6f, 3.7f, 2.8f, 1.9f};

// Appends a piece's vertices and triangles to s; returns the index of its first vertex.
int append(Submesh& s, const Submesh& piece)
{
    const int first = static_cast<int>(s.vertices.size());
    s.vertices.insert(s.vertices.end(), piece.vertices.begin(), piece.vertices.end());
    for (int i : piece.indices)
        s.indices.push_back(first + i);
    return first;
}

// The collapsible pieces of the needles, after its fixed part: every vertex of a piece collapses
// onto vertex 0 of the submesh, and its highest vertex takes the piece's triangles with it.
void appendDetail(Submesh& s, const std::vector<Submesh>& pieces)
{
    const size_t fixed = s.vertices.size();
    s.collapseIds.assign(fixed, -1);
    s.faceCollapseCounts.assign(fixed, 0);
    for (const Submesh& piece : pieces) {
        append(s, piece);
        for (size_t i = 0; i < piece.vertices.size(); ++i) {
            s.collapseIds.push_back(0);
            s.faceCollapseCounts.push_back(i + 1 == piece.vertices.size() ? piece.triangleCount() : 0);
        }
    }
    s.lodCount = static_cast<int>(s.vertices.size() - fixed);
}

} // namespace

WorldModel treeModel()
{
    WorldModel m("sntree", {"bark", "needles", "needles_snow"});
    Mesh& mesh = m.set(0);
    addTube(mesh.submesh(m.mat("bark")), {0, 0, -0.5f}, {0, 0, kTierTop[kTiers - 1] - 1.5f}, 0.45f, 0.1f, 5, kRootBone,
            1.0f, {false, false});
    Submesh& needles = mesh.submesh(m.mat("needles"));
    Submesh& snow = mesh.submesh(m.mat("needles_snow"));
    for (int i = 0; i < kTiers; ++i) {
        const float h = kTierTop[i] - kTierBase[i], r = kTierRadius[i];
        addCone(needles, {0, 0, kTierBase[i]}, {0, 0, kTierTop[i]}, r, 9, true, 0.3f * static_cast<float>(i));
        // Snow on the tip: the tier's upper part, a hand's breadth larger.
        const float capHeight = 0.4f * h;
        addCone(snow, {0, 0, kTierTop[i] - capHeight}, {0, 0, kTierTop[i] + 0.05f}, 0.4f * r + 0.12f, 7, false,
                0.3f * static_cast<float>(i));
    }
    // The pieces, most visible first: the skirts (lowest tier first), then the tufts.
    std::vector<Submesh> pieces;
    for (int i = 0; i < kTiers; ++i) {
        pieces.emplace_back();
        addCone(pieces.back(), {0, 0, kTierBase[i] - 0.3f}, {0, 0, kTierBase[i] + 1.6f}, kTierRadius[i] * 1.15f, 11,
                true, 0.15f);
    }
    for (int i = 0; i < kTiers; ++i)
        for (int k = 0; k < kTuftsPerSkirt; ++k) {
            const float a = 2 * kPi * (static_cast<float>(k) + 0.5f) / kTuftsPerSkirt + 0.4f * static_cast<float>(i);
            const Vec3 out{std::cos(a), std::sin(a), 0};
            const float r = kTierRadius[i];
            pieces.emplace_back();
            addCone(pieces.back(), out * (r * 0.8f) + Vec3{0, 0, kTierBase[i] + 0.3f},
                    out * (r * 1.3f) + Vec3{0, 0, kTierBase[i] - 0.6f}, 0.5f, 4);
        }
    appendDetail(needles, pieces);
    return m;
}

} // namespace mediagen::cal

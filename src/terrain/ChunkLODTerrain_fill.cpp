// Patch contents of the level-of-detail renderer: the vertex layout, the shared triangle list,
// the vertices and ice triangles of one node, and the morph deltas.
#include "terrain/ChunkLODTerrain.h"

#include "terrain/HeightField.h"
#include "utils/Assert.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int kSide = TerrainChunk::kSide; // 35: 33 samples and a skirt vertex on each side
constexpr std::uint8_t kRock = 1, kIce = 2;
} // namespace

const VertexDescription& TerrainVertex::GetVertexDescription()
{
    static const VertexDescription& d = []() -> const VertexDescription& {
        static VertexDescription description;
        description.Add(VertexComponent::Position3D())
            .Add(VertexComponent::Normal())
            .Add(VertexComponent::Colour())
            .Add(VertexComponent::SecondaryColour3())
            .Add(VertexComponent::TexCoord2D0())
            .Add(VertexComponent::TexCoord1D1())
            .Add(VertexComponent::Tangent());
        return description;
    }();
    return d;
}

std::vector<std::uint16_t> ChunkLODTerrain::buildSharedIndices()
{
    std::vector<std::uint16_t> out;
    out.reserve(kSharedIndices);
    for (int i = 0; i < kSide - 1; ++i) {
        for (int k = 0; k < kSide - 1; ++k) {
            // The corner cells join skirt vertices only: nothing to hide there.
            if ((i == 0 || i == kSide - 2) && (k == 0 || k == kSide - 2))
                continue;
            const int c = i + kSide * k;
            const int tri[6] = {c, c + kSide, c + kSide + 1, c, c + kSide + 1, c + 1};
            for (int v : tri)
                out.push_back(std::uint16_t(v));
        }
    }
    QB_ASSERT(out.size() == std::size_t(kSharedIndices));
    return out;
}

float ChunkLODTerrain::morphDelta(const HeightField& field, int col, int row, int S)
{
    if (S <= 1)
        return 0.0f;
    const int w = int(field.getWidth()), h = int(field.getHeight());
    int gx = S * (col / S), gz = S * (row / S);
    float fx = float(col - gx) / float(S), fz = float(row - gz) / float(S);
    if (col == w - 1) {
        gx -= S;
        fx = 1.0f - fx;
    }
    if (row == h - 1) {
        gz -= S;
        fz = 1.0f - fz;
    }
    const auto height = [&](int c, int r) { return field.getHeightAt(unsigned(c), unsigned(r)); };
    // The coarse cell split along P00-P11, evaluated as HeightField::getInterpolatedHeight does:
    // the missing corner is the real one mirrored through the diagonal's midpoint.
    const float p00 = height(gx, gz), p11 = height(gx + S, gz + S);
    const float mid = (p00 + p11) * 0.5f;
    float p01, p10;
    if (fz > fx) {
        p01 = height(gx, gz + S);
        p10 = 2.0f * mid - p01;
    } else {
        p10 = height(gx + S, gz);
        p01 = 2.0f * mid - p10;
    }
    const float a = p00 * (1.0f - fx) + p10 * fx;
    const float b = p01 * (1.0f - fx) + p11 * fx;
    const float coarse = a * (1.0f - fz) + b * fz;
    return coarse - height(col, row);
}

int ChunkLODTerrain::splitBySnow(const RockFreeArea& area, const QuadTreeNode& node, std::uint16_t* out)
{
    const int stepX = (node.x1 - node.x0) / 32;
    const int stepZ = (node.z1 - node.z0) / 32;
    // The field sample under patch column (or row) c: the skirt ring repeats the edge samples.
    const auto col = [&](int c) { return std::clamp(c - 1, 0, 32) * stepX + node.x0; };
    const auto row = [&](int r) { return std::clamp(r - 1, 0, 32) * stepZ + node.z0; };
    static const std::vector<std::uint16_t> shared = buildSharedIndices();
    std::vector<std::uint16_t> rock;
    rock.reserve(shared.size());
    int snow = 0;
    // Six indices a cell; the cell's first index is its corner of least column and row.
    for (std::size_t i = 0; i < shared.size(); i += 6) {
        const int c = shared[i] % kSide, r = shared[i] / kSide;
        const bool free = area.snowOnly(col(c) - 1, row(r) - 1, col(c + 1), row(r + 1));
        for (std::size_t k = i; k < i + 6; ++k) {
            if (free)
                out[snow++] = shared[k];
            else
                rock.push_back(shared[k]);
        }
    }
    std::copy(rock.begin(), rock.end(), out + snow);
    return snow;
}

ChunkLODTerrain::FillResult ChunkLODTerrain::fillChunkVertices(const HeightField& field, const QuadTreeNode& node,
                                                               TerrainVertex* vertices, std::uint16_t* iceIndices)
{
    const int stepX = (node.x1 - node.x0) / 32;
    const int stepY = (node.z1 - node.z0) / 32; // the z step
    QB_ASSERT(stepX != 0);
    QB_ASSERT(stepY != 0);

    FillResult result;
    result.isFinest = stepX <= 1 && stepY <= 1;
    const bool stepOne = stepX == 1 && stepY == 1;
    const int w = int(field.getWidth()), h = int(field.getHeight());
    const float cell = field.getCellSize();
    const float oX = field.getCentre().x - float(w - 1) * cell / 2.0f;
    const float oZ = field.getCentre().z - float(h - 1) * cell / 2.0f;

    for (int r = 0; r < kSide; ++r) {
        const int row = std::clamp(r - 1, 0, 32) * stepY + node.z0;
        for (int c = 0; c < kSide; ++c) {
            const int col = std::clamp(c - 1, 0, 32) * stepX + node.x0;
            const bool skirt = c == 0 || r == 0 || c == kSide - 1 || r == kSide - 1;
            TerrainVertex& v = vertices[kSide * r + c];
            const unsigned ucol = unsigned(col), urow = unsigned(row);

            v.x = float(col) * cell + oX;
            v.y = field.getHeightAt(ucol, urow) - (skirt ? kSkirtDepth : 0.0f);
            v.z = float(row) * cell + oZ;
            Point3D n;
            field.getNormal(ucol, urow, n);
            v.nx = n.x;
            v.ny = n.y;
            v.nz = n.z;
            field.getHorizon(ucol, urow, v.h0, v.h1);
            v.morph = morphDelta(field, col, row, 2 * stepX);
            float k = 0.0f;
            field.getCurvature(ucol, urow, k);
            v.r = v.g = v.b = k;
            v.a = 0.0f;
            v.u = float(col) / float(w - 1);
            v.v = float(row) / float(h - 1);
            const float q = n.z * n.z + n.y * n.y;
            const float s = invSqrt(q);
            v.tx = 0.0f;
            v.ty = n.z * s;
            v.tz = -n.y * s;
            float share = 0.0f;
            const std::uint8_t kind = field.getSurfaceType(ucol, urow, share);
            v.rock = kind == kRock ? 1.0f - share : 1.0f;

            // Ice: inner cells of step-1 patches, away from the field's first two and last
            // samples, with ice on any of the cell's corners.
            if (stepOne && col < w - 1 && row < h - 1 && !skirt && col > 1 && row > 1) {
                bool ice = kind == kIce;
                if (ice)
                    v.a = share;
                else
                    ice = field.getSurfaceType(ucol + 1, urow) == kIce ||
                          field.getSurfaceType(ucol, urow + 1) == kIce ||
                          field.getSurfaceType(ucol + 1, urow + 1) == kIce;
                if (ice && c <= 32 && r <= 32) {
                    // The same diagonal as the shared list, so ice lies exactly on the snow.
                    const int b = kSide * r + c;
                    const int tri[6] = {b, b + kSide, b + kSide + 1, b, b + kSide + 1, b + 1};
                    for (int i : tri)
                        iceIndices[result.iceCount++] = std::uint16_t(i);
                }
            }
        }
    }
    return result;
}

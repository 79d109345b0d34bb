/*
 * Computes a height field from a few formulas, then turns that one field into the textures and the
 * vertex buffer that the terrain effect draws, so picture, lighting data and geometry agree. The
 * constructor does all the work on the field: heights first, then surface types from the slopes,
 * then the horizon. The build methods only read the field, and buildMaps() must run before
 * buildChunk(), which stores the names of the map textures in the chunk. The gradients do not
 * depend on the field and can be built at any point before drawing. The same object also answers
 * the effect's questions about the ground.
 */
#pragma once
// A small generated mountain for the terrain effect's GL tests: a height field with rock on its
// steep faces and horizon layers, the normal and horizon maps, the two cel gradients the
// terrain publishes, and one chunk with the terrain's vertex layout covering the whole field.

#include "EffectsGLTest.h"

#include "gfx/EffectSlots.h"
#include "gfx/IndexBuffer.h"
#include "gfx/Texture.h"
#include "terrain/HeightField.h"
#include "terrain/TerrainChunk.h"
#include "utils/Noise.h"

#include <memory>

namespace fxtest {

class TerrainField : public EffectTerrain {
  public:
    // Counts vertices, not cells: 129 vertices a side make 128 cells, and at 16 units each the
    // ground is 2048 units wide.
    static constexpr unsigned kSize = 129;
    static constexpr float kCell = 16.0f;

    TerrainField() : field(kSize, kSize)
    {
        field.setCellSize(kCell);
        for (unsigned row = 0; row < kSize; ++row)
            for (unsigned col = 0; col < kSize; ++col) {
                // Maps the grid to -1..1 in both directions. Dividing by kSize - 1 puts the last
                // vertex exactly on the edge: column 0 gives -1, column 64 gives 0 and column 128
                // gives 1.
                const float x = (static_cast<float>(col) / (kSize - 1)) * 2.0f - 1.0f;
                const float z = (static_cast<float>(row) / (kSize - 1)) * 2.0f - 1.0f;
                // A ridged peak off centre, a lower shoulder and rough slopes.
                const float peak =
                    std::max(0.0f, 1.0f - std::sqrt((x - 0.15f) * (x - 0.15f) + (z + 0.1f) * (z + 0.1f)));
                // Both shapes are cones cut off at zero. The peak reaches a distance of 1 from its
                // centre, while the factor 1.6 shrinks the shoulder's reach to 1 / 1.6 = 0.625.
                const float shoulder =
                    std::max(0.0f, 1.0f - 1.6f * std::sqrt((x + 0.5f) * (x + 0.5f) + (z - 0.45f) * (z - 0.45f)));
                // Five layers of noise, each at half the strength and twice the frequency of the
                // one before. Taking 1 minus the absolute value makes sharp crests where the noise
                // crosses zero. The strengths add up to 1.9375, which is why the height formula
                // divides by 1.9.
                float rough = 0.0f, amp = 1.0f, freq = 3.0f;
                for (int o = 0; o < 5; ++o, amp *= 0.5f, freq *= 2.0f)
                    rough += (1.0f - std::fabs(improvedNoise2(x * freq + 11.3f, z * freq + 7.1f))) * amp;
                // Squaring the cones flattens their feet so they run smoothly into the plain. At
                // the summit, with rough at 1.9, the peak gives 720 and the roughness 68.4, about
                // 788 in all. The last term applies everywhere, so the ground beyond both cones is
                // not flat.
                const float h =
                    720.0f * peak * peak * (0.7f + 0.3f * rough / 1.9f) + 240.0f * shoulder * shoulder + 36.0f * rough;
                field.setHeight(col, row, h, false);
            }
        // Normals depend on the neighbours' heights, so the surface types need a second pass over
        // the grid, after all heights are in place.
        field.update();
        for (unsigned row = 0; row < kSize; ++row)
            for (unsigned col = 0; col < kSize; ++col) {
                Point3D n;
                field.getNormal(col, row, n);
                // For a unit normal, y below 0.78 means a slope steeper than about 39 degrees;
                // those vertices become type 1, the rock.
                field.setSurfaceType(col, row, n.y < 0.78f ? 1 : 0);
            }
        field.computeHorizon();
    }

    // ---- EffectTerrain ----
    float getHeight(float x, float z) const override
    {
        // Callers use coordinates centred on the origin while the field counts from its corner, so
        // half the extent is added: with an extent of 2048, x = -1024 becomes 0.
        return field.getInterpolatedHeight(x + field.getExtentX() * 0.5f, z + field.getExtentZ() * 0.5f);
    }
    void getNormal(float x, float z, Point3D& out) const override
    {
        field.getNormalAtLocal(x + field.getExtentX() * 0.5f, z + field.getExtentZ() * 0.5f, out);
    }
    void getMaterialWeights(float, float, float out[2]) const override { out[0] = out[1] = 0.0f; }
    BoundingBox getHeightFieldBounds() const override
    {
        BoundingBox b;
        b.min = field.getBoundsMin();
        b.max = field.getBoundsMax();
        return b;
    }

    // Gives 1 off the rock and less on it: a rock share of 0.25 yields 0.75. The call fills share
    // before it is read. The maps and the vertices both take the value from here, so they cannot
    // disagree.
    float rockFactor(unsigned col, unsigned row) const
    {
        float share = 0.0f;
        return field.getSurfaceType(col, row, share) == 1 ? 1.0f - share : 1.0f;
    }

    // The normal map, the horizon map and the surface maps of the two sun sides as the terrain
    // builds them, one texel per vertex.
    void buildMaps()
    {
        // Texels are appended row by row, in the same order as the vertices of buildChunk().
        std::vector<float> normals, horizons, surfaces[2];
        for (unsigned row = 0; row < kSize; ++row)
            for (unsigned col = 0; col < kSize; ++col) {
                Point3D n;
                field.getNormal(col, row, n);
                // The texture holds values from 0 to 1, so each component is moved from -1..1: a
                // flat spot's normal (0, 1, 0) is stored as (0.5, 1, 0.5).
                normals.insert(normals.end(), {n.x * 0.5f + 0.5f, n.y * 0.5f + 0.5f, n.z * 0.5f + 0.5f});
                float l0 = 0.0f, l1 = 0.0f;
                field.getHorizon(col, row, l0, l1);
                horizons.insert(horizons.end(), {l0, l1, rockFactor(col, row)});
                // Each surface map packs into one texel what a single sun side needs. The normal's
                // y is left out to make room; it follows from the unit length, as ground normals
                // point upwards. Side 0 carries l0 and side 1 carries l1.
                for (int side = 0; side < 2; ++side)
                    surfaces[side].insert(surfaces[side].end(), {n.x * 0.5f + 0.5f, n.z * 0.5f + 0.5f,
                                                                 side == 0 ? l0 : l1, rockFactor(col, row)});
            }
        // The arrays hold three floats per texel for these two maps and four for the surface maps,
        // so format and array have to change together.
        normalMap = new Texture2();
        normalMap->SetImage(normals.data(), kSize, kSize, gfx::TF_RGB8, Texture::Float);
        horizonMap = new Texture2();
        horizonMap->SetImage(horizons.data(), kSize, kSize, gfx::TF_RGB8, Texture::Float);
        for (int side = 0; side < 2; ++side) {
            surfaceMaps[side] = new Texture2();
            surfaceMaps[side]->SetImage(surfaces[side].data(), kSize, kSize, gfx::TF_RGBA8, Texture::Float);
        }
        for (Texture2* t : {normalMap.get(), horizonMap.get(), surfaceMaps[0].get(), surfaceMaps[1].get()}) {
            t->SetMinFilter(Texture::Linear);
            t->SetMagFilter(Texture::Linear);
            // With linear filtering, a repeating texture would blend the ground's border with the
            // opposite edge.
            t->SetWrapMode(Texture::ClampToEdge);
        }
    }

    // The light bands (shadow, half light, full light) and the surface ramp (rock colour with
    // alpha 0.5 below the middle, white with alpha 0 above), 32 texels each.
    void buildGradients()
    {
        std::vector<float> bands, surface;
        for (int i = 0; i < 32; ++i) {
            // Texels 0 to 5 are shadow, 6 to 19 half light and 20 to 31 full light.
            if (i < 6)
                bands.insert(bands.end(), {0.52f, 0.58f, 0.74f, 1.0f});
            else if (i < 20)
                bands.insert(bands.end(), {0.8f, 0.83f, 0.92f, 1.0f});
            else
                bands.insert(bands.end(), {1.0f, 0.99f, 0.95f, 1.0f});
            // The middle is 15.5, so texels 0 to 15 get the rock colour and 16 to 31 the white, an
            // even split.
            if (31.0f * 0.5f > static_cast<float>(i))
                surface.insert(surface.end(), {0.62f, 0.55f, 0.48f, 0.5f});
            else
                surface.insert(surface.end(), {1.0f, 1.0f, 1.0f, 0.0f});
        }
        celBands = new Texture1(32);
        celBands->SetImage(bands.data(), 32, gfx::TF_RGBA8, Texture::Float);
        celSurface = new Texture1(32);
        celSurface->SetImage(surface.data(), 32, gfx::TF_RGBA8, Texture::Float);
        for (Texture1* t : {celBands.get(), celSurface.get()}) {
            // Nearest filtering keeps the steps between the bands hard; linear filtering would
            // smear neighbouring texels into each other.
            t->SetMinFilter(Texture::Nearest);
            t->SetMagFilter(Texture::Nearest);
            t->SetWrapMode(Texture::ClampToEdge);
        }
    }

    // One chunk over the whole field (triangles; no skirts, no morphing).
    RefPtr<GeoChunk> buildChunk()
    {
        RefPtr<GeoChunk> chunk(new GeoChunk);
        chunk->vb_ = new VertexBuffer(VertexBuffer::Static);
        chunk->vb_->SetVertexDescription(&TerrainVertex::GetVertexDescription());
        chunk->vb_->SetNumVertices(static_cast<int>(kSize * kSize));
        {
            // The inner block ends the accessor's life before the buffer is touched again below.
            VertexAccessor<TerrainVertex> v(chunk->vb_.get());
            for (unsigned row = 0; row < kSize; ++row)
                for (unsigned col = 0; col < kSize; ++col) {
                    float x = 0.0f, z = 0.0f;
                    field.gridToWorld(static_cast<int>(col), static_cast<int>(row), x, z);
                    Point3D n;
                    field.getNormal(col, row, n);
                    float curvature = 0.0f, l0 = 0.0f, l1 = 0.0f;
                    field.getCurvature(col, row, curvature);
                    field.getHorizon(col, row, l0, l1);
                    // The values follow the member order of TerrainVertex, with l1 ahead of l0,
                    // unlike in the horizon map. The texture coordinates run from 0 to 1 over the
                    // whole field. The last three values form a vector at right angles to the
                    // normal, since n.y * n.z - n.z * n.y = 0; on flat ground it is (0, 0, -1).
                    v[static_cast<int>(row * kSize + col)] = {x,
                                                              field.getHeightAt(col, row),
                                                              z,
                                                              n.x,
                                                              n.y,
                                                              n.z,
                                                              curvature,
                                                              curvature,
                                                              curvature,
                                                              0.0f,
                                                              l1,
                                                              l0,
                                                              0.0f,
                                                              static_cast<float>(col) / (kSize - 1),
                                                              static_cast<float>(row) / (kSize - 1),
                                                              rockFactor(col, row),
                                                              0.0f,
                                                              n.z,
                                                              -n.y};
                }
        }
        chunk->vb_->Invalidate();
        // The index size of 4 bytes has to match the uint32_t pointer that the locked memory is
        // written through.
        chunk->ib_ = new IndexBuffer(IndexBuffer::Static, 4);
        // 128 x 128 cells make 16384 quads, and two triangles each give 98304 indices. The loop
        // below writes exactly that many.
        const int quads = static_cast<int>((kSize - 1) * (kSize - 1));
        chunk->ib_->SetNumIndices(quads * 6);
        auto* idx = static_cast<uint32_t*>(chunk->ib_->Lock());
        // The last row and column start no quad, because each quad reaches one vertex further both
        // ways.
        for (unsigned row = 0; row + 1 < kSize; ++row)
            for (unsigned col = 0; col + 1 < kSize; ++col) {
                // The first quad has c = 0 and gives the triangles 0, 129, 130 and 0, 130, 1.
                const uint32_t c = row * kSize + col;
                // Counter-clockwise seen from above (+y) and split along the (col, row) -
                // (col + 1, row + 1) diagonal, like the terrain's chunks.
                const uint32_t tri[6] = {c, c + kSize, c + kSize + 1, c, c + kSize + 1, c + 1};
                std::copy(tri, tri + 6, idx);
                idx += 6;
            }
        chunk->ib_->Unlock();
        chunk->ib_->Upload();
        // The map handles are null until buildMaps() has run, so calling this method first would
        // dereference a null pointer.
        chunk->params_.Set(17, normalMap->GetName());
        chunk->params_.Set(6, horizonMap->GetName());
        chunk->params_.Set(EffectSlot::kTerrainSurfaceMinusX, surfaceMaps[0]->GetName());
        chunk->params_.Set(EffectSlot::kTerrainSurfacePlusX, surfaceMaps[1]->GetName());
        return chunk;
    }

    HeightField field;
    // The maps are made by buildMaps() and the two gradients by buildGradients(); each handle is
    // null before that.
    RefPtr<Texture2> normalMap;
    RefPtr<Texture2> horizonMap;
    RefPtr<Texture2> surfaceMaps[2];
    RefPtr<Texture1> celBands;
    RefPtr<Texture1> celSurface;
};

} // namespace fxtest

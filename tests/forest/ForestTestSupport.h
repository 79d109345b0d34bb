#pragma once
// Shared pieces of the forest's GL tests: a fake tree model (a box trunk and one cone of
// needles, drawn by an effect that records its draws instead of drawing), services that answer
// without a hub, and trees planted at given feet.

#include "terrain/TerrainTestSupport.h"

#include "forest/ForestManager.h"
#include "gfx/Effect.h"
#include "gfx/GeoChunk.h"
#include "gfx/VertexBuffer.h"
#include "gfx/VertexDescription.h"

#include "support/FakeCamera.h"
#include "support/FlatGround.h"
#include "support/RecordingTechnique.h"
#include "support/SavePicture.h"

#include <GL/glew.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace foresttest {

// Draws nothing; every call lands in the log ("tree Begin", "tree Render", "tree End").
class RecordingEffect : public Effect {
  public:
    explicit RecordingEffect(std::vector<std::string>* log) : Effect(VertexComponent::PositionBit), log_(log) {}
    Effect* Clone() const override { return new RecordingEffect(log_); }
    std::string GetName() const override { return "ForestTestEffect"; }
    void RegisterTechniques() override { AddTechnique(new qbtest::RecordingTechnique("tree", 1, log_)); }

  private:
    std::vector<std::string>* log_;
};

inline const VertexDescription& positionOnly()
{
    static VertexDescription d;
    static const bool built = (d.Add(VertexComponent::Position3D()), true);
    (void)built;
    return d;
}

// A chunk of loose triangles (x, y, z per corner) in model axes (z up).
inline RefPtr<GeoChunk> triangleChunk(const std::vector<float>& xyz, Effect* effect)
{
    RefPtr<VertexBuffer> vb(new VertexBuffer(VertexBuffer::Static));
    vb->SetVertexDescription(&positionOnly());
    vb->SetPrimitiveType(GL_TRIANGLES);
    const int n = static_cast<int>(xyz.size() / 3);
    vb->SetNumVertices(n);
    float* out = static_cast<float*>(vb->Lock());
    for (size_t i = 0; i < xyz.size(); ++i)
        out[i] = xyz[i];
    vb->Unlock();
    vb->Invalidate();
    RefPtr<GeoChunk> chunk(new GeoChunk);
    chunk->vb_ = vb;
    chunk->effect_ = effect;
    for (size_t i = 0; i + 2 < xyz.size(); i += 3)
        chunk->boundingBox_.extend(Point3D(xyz[i], xyz[i + 1], xyz[i + 2]));
    return chunk;
}

// A box between two corners: twelve triangles, wound outwards.
inline std::vector<float> boxTriangles(const Point3D& lo, const Point3D& hi)
{
    const float x[2] = {lo.x, hi.x}, y[2] = {lo.y, hi.y}, z[2] = {lo.z, hi.z};
    auto corner = [&](int i) { return Point3D(x[i & 1], y[(i >> 1) & 1], z[(i >> 2) & 1]); };
    const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    std::vector<float> out;
    for (const auto& f : faces)
        for (int t : {0, 1, 2, 0, 2, 3}) {
            const Point3D p = corner(f[t]);
            out.insert(out.end(), {p.x, p.y, p.z});
        }
    return out;
}

// A cone standing on z = base with its tip at z = top.
inline std::vector<float> coneTriangles(float base, float top, float radius, int sides)
{
    std::vector<float> out;
    for (int i = 0; i < sides; ++i) {
        const float a0 = 6.2831853f * static_cast<float>(i) / static_cast<float>(sides);
        const float a1 = 6.2831853f * static_cast<float>(i + 1) / static_cast<float>(sides);
        const Point3D p0(radius * std::cos(a0), radius * std::sin(a0), base);
        const Point3D p1(radius * std::cos(a1), radius * std::sin(a1), base);
        out.insert(out.end(), {p0.x, p0.y, p0.z, p1.x, p1.y, p1.z, 0.0f, 0.0f, top});
        out.insert(out.end(), {p1.x, p1.y, p1.z, p0.x, p0.y, p0.z, 0.0f, 0.0f, base});
    }
    return out;
}

// The fake tree: a trunk box 1 x 1 x 4 and a cone of radius 2 from 2 to 8 (model axes, z up);
// model box (-2, -2, 0) .. (2, 2, 8). Planted with an identity matrix its world box is the foot
// + (-2, 0, -2) .. (2, 8, 2), centred 4 m above the foot.
struct FakeTree {
    std::vector<std::string> log;
    RefPtr<RecordingEffect> effect{new RecordingEffect(&log)};
    ForestTreeModel model;
    std::vector<std::pair<std::string, float>> requests;

    // Needs the GL context (fixtures call it from SetUp).
    void build()
    {
        effect->Init();
        model.model = new Referenced;
        model.chunks.push_back(
            triangleChunk(boxTriangles(Point3D(-0.5f, -0.5f, 0.0f), Point3D(0.5f, 0.5f, 4.0f)), effect.get()));
        model.chunks.push_back(triangleChunk(coneTriangles(2.0f, 8.0f, 2.0f, 8), effect.get()));
        for (const RefPtr<GeoChunk>& c : model.chunks)
            model.bounds.extend(c->boundingBox_);
        log.clear();
    }
    int renders() const
    {
        int n = 0;
        for (const std::string& s : log)
            n += s == "tree Render";
        return n;
    }
};

using qbtest::FlatGround;

// Services without a hub: the fake model, no physics, no rider, the sun overhead, the flat
// ground, a fixed viewport.
inline ForestServices fakeServices(FakeTree& tree, const FlatGround& ground, bool distantView, bool shadows,
                                   int width = 640, int height = 480)
{
    ForestServices s;
    s.loadModel = [&tree](const std::string& name, float lod) {
        tree.requests.emplace_back(name, lod);
        return tree.model;
    };
    s.physics = [] { return static_cast<PhysicEngine*>(nullptr); };
    s.riderPosition = [](Point3D&) { return false; };
    s.lightDirection = [] { return Point3D(0.0f, -1.0f, 0.0f); };
    s.ground = [&ground]() -> const EffectTerrain* { return &ground; };
    s.viewport = [width, height](int v[4]) {
        v[0] = 0;
        v[1] = 0;
        v[2] = width;
        v[3] = height;
    };
    s.distantViewAllowed = [distantView] { return distantView; };
    s.shadows = [shadows] { return shadows; };
    return s;
}

// A tree standing upright (no turn, scaled by scale) with its foot at p.
inline std::unique_ptr<ForestTree> treeAt(const Point3D& p, float scale = 1.0f)
{
    auto t = std::make_unique<ForestTree>();
    t->matrix.m[0] = t->matrix.m[5] = t->matrix.m[10] = scale;
    t->matrix.m[12] = p.x;
    t->matrix.m[13] = p.y;
    t->matrix.m[14] = p.z;
    return t;
}

// The shared switches back to their defaults.
inline void resetToggles()
{
    ForestManager::toggleLoadBalance = ForestManager::toggleRender = ForestManager::toggleUpdate = 1;
    ForestManager::toggleStats = 0;
}

} // namespace foresttest

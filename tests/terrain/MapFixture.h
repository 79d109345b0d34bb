#pragma once
// What the geometry map tests share: a camera that sees everything (and counts its box tests),
// effects with recording techniques registered in the process-wide registry, and chunks placed
// at a ground position.

#include "gfx/EffectFactory.h"
#include "gfx/GeoChunk.h"
#include "gfx/SceneView.h"
#include "terrain/Map.h"

#include "support/RecordingTechnique.h"

#include <map>
#include <string>
#include <vector>

namespace maptest {

class SeeAllCamera : public SceneView {
  public:
    void update() override {}
    const Matrix4& getCameraMatrix() const override { return matrix; }
    int classifyBox(BoundingBox&) override
    {
        ++boxTests;
        return 1;
    }
    Point3D getEyePosition() const override { return eye; }

    Point3D eye;
    Matrix4 matrix;
    int boxTests = 0;
};

inline std::vector<std::string>& drawLog()
{
    static std::vector<std::string> log;
    return log;
}

// Techniques that draw nothing may replace the recording one (the GL tests read GL state).
class TestEffect : public Effect {
  public:
    using TechniqueMaker = Technique* (*)(const std::string& name);
    TestEffect(std::string name, TechniqueMaker maker) : Effect(0), name_(std::move(name)), maker_(maker) {}
    Effect* Clone() const override { return new TestEffect(name_, maker_); }
    std::string GetName() const override { return name_; }
    void RegisterTechniques() override
    {
        AddTechnique(maker_ ? maker_(name_) : new qbtest::RecordingTechnique(name_, 1, &drawLog()));
    }

  private:
    std::string name_;
    TechniqueMaker maker_;
};

// The effect of that name, registered (and initialised) on first use; it stays for the process.
inline Effect* registeredEffect(const std::string& name, TestEffect::TechniqueMaker maker = nullptr)
{
    static std::map<std::string, Effect*> made;
    auto it = made.find(name);
    if (it != made.end())
        return it->second;
    Effect* e = new TestEffect(name, maker);
    fx::Register(e);
    e->Init();
    made[name] = e;
    return e;
}

// A 2 x 2 x 2 chunk standing on the ground at (x, z), drawn with the effect (or none).
inline RefPtr<GeoChunk> chunkAt(float x, float z, Effect* effect)
{
    RefPtr<GeoChunk> c(new GeoChunk);
    c->boundingBox_.min.set(x - 1.0f, 0.0f, z - 1.0f);
    c->boundingBox_.max.set(x + 1.0f, 2.0f, z + 1.0f);
    c->effect_ = effect;
    return c;
}

inline std::vector<GeoChunk*> pointers(const Map::DrawList& list)
{
    std::vector<GeoChunk*> out;
    for (const RefPtr<GeoChunk>& c : list)
        out.push_back(c.get());
    return out;
}

} // namespace maptest

#pragma once
// Shared set-up of the particle tests: the GL window, the resource engine over the generated
// media, a world whose weather, ground, camera and screen the test sets, and helpers to run an
// effect and read its vertices.

#include "io/ImageLoader.h"
#include "particles/ParticleSystem.h"
#include "particles/ParticleWorld.h"
#include "services/ResourceEngine.h"
#include "utils/Random.h"

#include "support/GLContext.h"
#include "support/TestSupport.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace particletest {

// A world the test controls. The ground is the plane y = groundY inside |x|, |z| <= fieldHalf
// (off it: no ground), with the normal groundNormal; a ray down hits it when rayHits.
class FakeWorld : public ParticleWorld {
  public:
    int interval = 8;
    Point3D light{0.9f, 0.85f, 0.8f};
    Point3D daylight{1.0f, 0.95f, 0.9f};
    Point3D wind;
    Point3D lightDir{0.0f, -1.0f, 0.0f};
    bool hasGround = true;
    float groundY = 0.0f;
    float fieldHalf = 1000.0f;
    // Height of the ground as a function of x, z (overrides groundY when set).
    std::function<float(float, float)> heightAt;
    Point3D normal{0.0f, 1.0f, 0.0f};
    bool rayHits = true;
    Matrix4 camera;
    Matrix4 view;
    int width = 800, height = 600;

    int updateInterval() const override { return interval; }
    Point3D lightColour() const override { return light; }
    Point3D daylightColour() const override { return daylight; }
    Point3D windVector() const override { return wind; }
    Point3D lightDirection() const override { return lightDir; }
    bool onField(float x, float z) const { return hasGround && std::fabs(x) <= fieldHalf && std::fabs(z) <= fieldHalf; }
    bool groundHeight(float x, float z, float& h) const override
    {
        h = 0.0f;
        if (!onField(x, z))
            return false;
        h = heightAt ? heightAt(x, z) : groundY;
        return true;
    }
    bool groundNormal(float x, float z, Point3D& n) const override
    {
        n = onField(x, z) ? normal : Point3D();
        return onField(x, z);
    }
    bool groundRayHit(const Point3D& origin, Point3D& hit) const override
    {
        float h = 0.0f;
        if (!rayHits || !groundHeight(origin.x, origin.z, h))
            return false;
        hit.set(origin.x, h, origin.z);
        return true;
    }
    Matrix4 cameraMatrix() const override { return camera; }
    Matrix4 viewMatrix() const override { return view; }
    void screenSize(int& w, int& h) const override
    {
        w = width;
        h = height;
    }
};

// The GL window, DevIL and a resource engine over the generated media (once per process), and
// a fresh fake world installed for the test.
class ParticleTest : public testing::Test {
  protected:
    FakeWorld world;

    void SetUp() override
    {
        ASSERT_TRUE(qbtest::ensureGLContext().ok);
        static bool once = false;
        if (!once) {
            once = true;
            qbtest::ensureImageLibrary();
            if (!ResourceEngine::instance()) {
                auto* resources = new ResourceEngine; // lives to the end of the process
                resources->setMediaPath(qbtest::mediaDir());
                resources->addLoader(RefPtr<ResourceLoader>(new ImageLoader));
            }
        }
        setParticleWorld(&world);
        qb::srand(1);
    }
    void TearDown() override { setParticleWorld(nullptr); }
};

template <class V> V vertexAt(VertexBuffer* vb, int i)
{
    VertexAccessor<V> r(vb);
    return r[i];
}

inline bool finite4(float a, float b, float c, float d)
{
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d);
}

} // namespace particletest

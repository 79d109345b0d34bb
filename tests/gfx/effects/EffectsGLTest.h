#pragma once
// Shared set-up of the effect GL tests: the generated shader files of the media tree, the effect
// tools, a fixed sky and camera, a log file to look for program errors in, and small geometry
// helpers.

#include "gfx/GfxGLTest.h"

#include "gfx/EffectEnvironment.h"
#include "gfx/EffectTools.h"
#include "gfx/GeoChunk.h"
#include "gfx/SceneView.h"
#include "gfx/ShaderPrograms.h"
#include "support/TestSupport.h"
#include "utils/Log.h"

#include <cmath>
#include <string>

namespace fxtest {

class FakeCamera : public SceneView {
  public:
    Point3D eye;
    Point3D movement;
    Matrix4 matrix;
    void update() override {}
    const Matrix4& getCameraMatrix() const override { return matrix; }
    int classifyBox(BoundingBox&) override { return 1; }
    Point3D getEyePosition() const override { return eye; }
    Point3D getEyeMovement() const override { return movement; }
};

// A flat or tilted stand-in for the terrain's queries.
class FakeTerrain : public EffectTerrain {
  public:
    float height = 0.0f;
    Point3D normal{0.0f, 1.0f, 0.0f};
    BoundingBox bounds;
    float getHeight(float, float) const override { return height; }
    void getNormal(float, float, Point3D& out) const override { out = normal; }
    void getMaterialWeights(float, float, float out[2]) const override { out[0] = out[1] = 0.0f; }
    BoundingBox getHeightFieldBounds() const override { return bounds; }
};

// Position, normal, colour and texture set 1: what the model techniques draw.
struct ModelVertex {
    float x, y, z;
    float nx, ny, nz;
    float r, g, b, a;
    float u, v;
    static const VertexDescription& GetVertexDescription()
    {
        static VertexDescription d;
        if (d.NumComponents() == 0)
            d.Add(VertexComponent::Position3D())
                .Add(VertexComponent::Normal())
                .Add(VertexComponent::Colour())
                .Add(VertexComponent::TexCoord2D1());
        return d;
    }
};

// A square in the z = 0 plane from (-s, -s) to (s, s), facing +z, white.
inline RefPtr<GeoChunk> makeQuad(float s = 1.0f)
{
    RefPtr<GeoChunk> quad(new GeoChunk);
    quad->vb_ = new VertexBuffer(VertexBuffer::Static);
    quad->vb_->SetVertexDescription(&ModelVertex::GetVertexDescription());
    quad->vb_->SetNumVertices(4);
    quad->vb_->SetPrimitiveType(GL_QUADS);
    {
        VertexAccessor<ModelVertex> v(quad->vb_.get());
        v[0] = {-s, -s, 0, 0, 0, 1, 1, 1, 1, 1, 0, 0};
        v[1] = {s, -s, 0, 0, 0, 1, 1, 1, 1, 1, 1, 0};
        v[2] = {s, s, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1};
        v[3] = {-s, s, 0, 0, 0, 1, 1, 1, 1, 1, 0, 1};
    }
    quad->vb_->Invalidate();
    return quad;
}

inline std::array<float, 4> uniform4(GLhandleARB program, GLint location)
{
    std::array<float, 4> v{0, 0, 0, 0};
    glGetUniformfvARB(program, location, v.data());
    return v;
}

inline int uniformInt(GLhandleARB program, GLint location)
{
    GLint v = -1;
    glGetUniformivARB(program, location, &v);
    return v;
}

struct EffectsGLTest : gfxtest::GLTest {
    void SetUp() override
    {
        GLTest::SetUp();
        setShaderFolder(qbtest::mediaDir() + "shader/");
        logPath = dir.file("log.txt");
        ASSERT_TRUE(Logger::instance().reopen(logPath));
        EffectTools::create();
        camera.eye.set(0.0f, 0.0f, 10.0f);
        setEffectSky(&sky);
        setEffectView(&camera);
    }
    void TearDown() override
    {
        setEffectSky(nullptr);
        setEffectView(nullptr);
        EffectTools::destroy();
        Logger::instance().reopen("quelbyrider.log");
        setShaderFolder("");
        glUseProgramObjectARB(0);
        GLTest::TearDown();
    }
    std::string log() const { return qbtest::readFile(logPath); }
    // Program builds print their info logs; a clean build leaves none and no error line.
    void expectCleanBuilds()
    {
        const std::string text = log();
        EXPECT_EQ(text.find("InfoLog"), std::string::npos) << text;
        EXPECT_EQ(text.find("not supported"), std::string::npos) << text;
    }

    qbtest::TempDir dir;
    std::string logPath;
    SkyShaderState sky;
    FakeCamera camera;
};

} // namespace fxtest

// The dome's geometry, recolouring and glare, the rays, the projector and the scattering values
// reaching the vertex programs.

#include "terrain/TerrainTestSupport.h"

#include "gfx/SkyShaderState.h"
#include "gfx/Texture.h"
#include "gfx/VertexBuffer.h"
#include "particles/ParticleSystem.h"
#include "sky/SkyDome.h"
#include "sky/SkySync.h"
#include "sky/SunBlend.h"
#include "sky/TextureProjector.h"
#include "utils/MathLib.h"

#include <cmath>
#include <vector>

using namespace terraintest;

namespace {

constexpr float kDeg = 0.017453292f;

struct SkyGL : TerrainGLTest {
    uint32_t nowMs = 1000;
    void SetUp() override
    {
        TerrainGLTest::SetUp();
        Sky::SkyDome::setClockSource([this] { return nowMs; });
        enviroFixture.at(12.5f);
    }
    void TearDown() override { Sky::SkyDome::setClockSource(nullptr); }

    // A camera matrix (camera to world) whose back axis is the given direction.
    static Matrix4 cameraLookingAlong(const Point3D& forward)
    {
        Matrix4 view;
        const Point3D up = std::fabs(forward.y) > 0.99f ? Point3D(1, 0, 0) : Point3D(0, 1, 0);
        view.lookAt(Point3D(), up, forward);
        view.invert();
        return view;
    }
    std::vector<float> colours(Sky::SkyDome& dome)
    {
        std::vector<float> out;
        VertexAccessor<ColouredPointVertex> v(dome.getBuffer());
        for (int i = 0; i < Sky::SkyDome::kNumVertices; ++i) {
            out.push_back(v[i].r);
            out.push_back(v[i].g);
            out.push_back(v[i].b);
        }
        return out;
    }
};

} // namespace

TEST_F(SkyGL, DomeGeometry)
{
    Sky::SkyDome dome;
    ASSERT_EQ(dome.getBuffer()->GetNumVertices(), 1536);
    EXPECT_EQ(dome.getBuffer()->GetPrimitiveType(), static_cast<unsigned>(GL_TRIANGLE_STRIP));
    VertexAccessor<ColouredPointVertex> v(dome.getBuffer());
    float z = 0, p = 0;
    // First quad: zenith 0 and 5 degrees at azimuth 0 and 15.
    dome.getVertexAngles(1, z, p);
    EXPECT_NEAR(z, 5 * kDeg, 1e-6f);
    dome.getVertexAngles(2, z, p);
    EXPECT_NEAR(p, 15 * kDeg, 1e-6f);
    EXPECT_NEAR(v[0].y, 5000.0f, 1e-3f);
    EXPECT_NEAR(v[1].x, 5000.0f * std::sin(5 * kDeg), 1e-2f);
    // Last band: 86 to 88 degrees, the lower ring 1000 further down.
    const int last = 1536 - 4;
    dome.getVertexAngles(last + 1, z, p);
    EXPECT_NEAR(z, 88 * kDeg, 1e-6f);
    EXPECT_NEAR(v[last].y, 5000.0f * std::cos(86 * kDeg), 0.05f);
    EXPECT_NEAR(v[last + 1].y, 5000.0f * std::cos(88 * kDeg) - 1000.0f, 0.05f);
    EXPECT_NEAR(v[last + 3].y, 5000.0f * std::cos(88 * kDeg) - 1000.0f, 0.05f);
    EXPECT_NEAR(v[1536 - 96 - 1].y, 5000.0f * std::cos(86 * kDeg), 0.05f) << "the band above is not lowered";
}

TEST_F(SkyGL, RecolouredAtMostEveryHalfSecondAlsoForWeatherAlone)
{
    Sky::SkyDome dome;
    dome.Init("SkyDome", 0, 0, 0);
    const std::vector<float> clear = colours(dome);
    float r, g, b;
    enviroFixture.enviro.getSkyColor(0.0f, 0.0f, r, g, b);
    EXPECT_NEAR(clear[0], r, 1e-6f);
    EXPECT_NEAR(clear[2], b, 1e-6f);

    dome.FrameMove(); // the first refresh
    enviroFixture.enviro.setBadWeather(1.0f);
    enviroFixture.enviro.update(false); // turbidity 8, the sun unmoved
    nowMs += 499;
    dome.FrameMove();
    EXPECT_EQ(colours(dome), clear) << "not before 500 ms";
    nowMs += 1;
    dome.FrameMove();
    const std::vector<float> storm = colours(dome);
    EXPECT_NE(storm, clear);
    enviroFixture.enviro.getSkyColor(0.0f, 0.0f, r, g, b);
    EXPECT_NEAR(storm[2], b, 1e-6f);
    // Below the horizon the colour is that of 87.9 degrees.
    float z, p;
    dome.getVertexAngles(1535, z, p);
    enviroFixture.enviro.getSkyColor(Sky::SkyDome::kMaxColourZenith, p, r, g, b);
    EXPECT_NEAR(storm[3 * 1535], r, 1e-6f);
}

TEST_F(SkyGL, GlareSizesTheSunAndStartsTheRays)
{
    Sky::SkyDome dome;
    dome.Init("SkyDome", 0, 0, 0);
    Sky::SunBlend rays;
    rays.Init("SunBlend", 0, 0, 0);
    rays.setDome(&dome);
    EXPECT_TRUE(rays.followsCamera());
    ASSERT_TRUE(dome.getSunTexture());
    ASSERT_TRUE(dome.getFlareTexture());
    const Point3D light = enviroFixture.enviro.getLightDirection();

    // Looking away from the sun (the back axis against the light).
    const Matrix4 away = cameraLookingAlong(light);
    dome.followCamera(away);
    rays.followCamera(away);
    EXPECT_EQ(dome.getGlare(), 0.0f);
    EXPECT_FLOAT_EQ(dome.getSpriteSize(), 800.0f);
    EXPECT_FALSE(rays.drawsRays());

    // Straight into the sun.
    const Matrix4 into = cameraLookingAlong(-light);
    dome.followCamera(into);
    rays.followCamera(into);
    EXPECT_NEAR(dome.getGlare(), 1.0f, 1e-4f);
    EXPECT_NEAR(dome.getSpriteSize(), 4800.0f, 1.0f);
    EXPECT_TRUE(rays.drawsRays());
    EXPECT_NEAR(rays.rayColour(), 0.05f, 1e-4f);

    // Half-way: the dome squares the facing, the rays do not.
    const Point3D side = Point3D(-light.z, 0.0f, light.x).unit();
    const Point3D halfway = (-light * 0.5f + side * std::sqrt(0.75f));
    const Matrix4 oblique = cameraLookingAlong(halfway);
    dome.followCamera(oblique);
    rays.followCamera(oblique);
    EXPECT_NEAR(rays.getGlare(), 0.5f, 0.01f);
    EXPECT_NEAR(dome.getGlare(), 0.25f, 0.01f);
}

TEST_F(SkyGL, ScatteringReachesTheVertexProgramsWithTheHour)
{
    auto envAt = [&](float hour) {
        enviroFixture.at(hour);
        SkyShaderState s;
        fillSkyShaderState(enviroFixture.enviro, s);
        glProgramEnvParameter4fARB(GL_VERTEX_PROGRAM_ARB, 2, 7.0f, 8.0f, 9.0f, 10.0f);
        uploadVertexProgramEnv(s);
        std::vector<float> env(12 * 4);
        for (int i = 0; i < 12; ++i)
            glGetProgramEnvParameterfvARB(GL_VERTEX_PROGRAM_ARB, i, &env[4 * i]);
        return env;
    };
    const std::vector<float> morning = envAt(7.5f);
    const std::vector<float> noon = envAt(12.5f);
    EXPECT_EQ(noon[8], 7.0f) << "index 2 untouched";
    EXPECT_EQ(noon[11], 10.0f);
    const Point3D light = enviroFixture.enviro.getLightDirection();
    EXPECT_NEAR(noon[0], light.x, 1e-6f);
    EXPECT_NEAR(noon[1], light.y, 1e-6f);
    // Rayleigh (index 4) = r x betaRayleigh = 0.5 x 0.5 x 0.0006971528 in red.
    EXPECT_NEAR(noon[16], 0.25f * 0.0006971528f, 1e-9f);
    // The sun's colour times the inscattering factor (index 3) follows the hour.
    EXPECT_NE(morning[12], noon[12]);
    EXPECT_GT(noon[14] / noon[12], morning[14] / morning[12]) << "a higher sun is less red";
    EXPECT_NE(morning[0], noon[0]);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(SkyGL, ProjectorProjectsACheckerOntoAQuad)
{
    // An 2 x 2 checker: red and green on the top row, blue and white below.
    const unsigned char texels[] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 2, 2, 0, GL_RGB, GL_UNSIGNED_BYTE, texels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    const int size = 64;
    glViewport(0, 0, size, size);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1, 1, -1, 1, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity(); // the camera's view: the identity

    // The projector stands at z = 0 looking down -z (its own frustum), and with the z offset -1
    // its frustum's near plane is 1.1 in front; the quad lies at z = -2.
    TextureProjector projector;
    projector.setFrustum(-1.0f, 1.0f, -1.0f, 1.0f, 1.0f, 10.0f, 0.0f);
    Matrix4 at;
    Matrix4::setIdentity(at);
    projector.setTransform(at);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    projector.bind(tex);
    EXPECT_TRUE(projector.isBound());
    glBegin(GL_QUADS);
    glVertex3f(-2, -2, -2);
    glVertex3f(2, -2, -2);
    glVertex3f(2, 2, -2);
    glVertex3f(-2, 2, -2);
    glEnd();
    projector.unbind();
    projector.unbindIfBound(); // nothing more
    EXPECT_FALSE(projector.isBound());
    glDisable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);

    std::vector<unsigned char> px(size * size * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size, size, GL_RGB, GL_UNSIGNED_BYTE, px.data());
    auto at3 = [&](int x, int y) { return &px[3 * (y * size + x)]; };
    // x, y = -2 at z = -2 projects to the frustum's edge: the quarter points of the screen show
    // the four texels (row 0 of the texture at the bottom).
    EXPECT_EQ(at3(size / 4, size / 4)[0], 255);
    EXPECT_EQ(at3(3 * size / 4, size / 4)[1], 255);
    EXPECT_EQ(at3(size / 4, 3 * size / 4)[2], 255);
    EXPECT_EQ(at3(3 * size / 4, 3 * size / 4)[0], 255);
    EXPECT_EQ(at3(3 * size / 4, 3 * size / 4)[1], 255);
    float m[16];
    glGetFloatv(GL_TEXTURE_MATRIX, m);
    EXPECT_EQ(m[0], 1.0f) << "texture matrix back to identity";
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_S));
    glDeleteTextures(1, &tex);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(SkyGL, ProjectorTextureMatrixIsTheOneBindLoads)
{
    // An asymmetric frustum, a z offset and a turned, moved projector: every factor shows.
    TextureProjector projector;
    projector.setFrustum(-0.2f, 0.3f, -0.1f, 0.25f, 7.0f, 40.0f, -1.5f);
    Matrix4 at;
    Matrix4::fromEuler(at, 0.3f, -0.7f, 0.2f);
    at.m[12] = 12.0f;
    at.m[13] = 200.0f;
    at.m[14] = -30.0f;
    projector.setTransform(at);
    projector.bind(0);
    float loaded[16];
    glGetFloatv(GL_TEXTURE_MATRIX, loaded);
    projector.unbind();
    const Matrix4 worked = projector.textureMatrix();
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(worked.m[i], loaded[i], 1e-4f * (1.0f + std::fabs(loaded[i]))) << "element " << i;
}

TEST(TextureProjectorDeathTest, ProjectorsDoNotNest)
{
    EXPECT_DEATH(
        {
            ASSERT_TRUE(qbtest::ensureGLContext().ok);
            TextureProjector a;
            a.bind(0);
            a.bind(0);
        },
        "Nesting of projectors is not allowed!");
}

// The terrain effect: which technique each machine gets (support flags injected), the values
// each technique hands its programs (read back from GL), and a generated mountain drawn with
// each technique; the per-pixel picture is written to the test output folder.

#include "TerrainField.h"

#include "gfx/EffectFactory.h"
#include "gfx/GpuQuirks.h"
#include "gfx/effects/TerrainBase.h"
#include "io/ImageLoader.h"
#include "services/ResourceEngine.h"

#include "support/AfternoonSky.h"
#include "support/SavePicture.h"

#include <GL/glu.h>

using namespace fxtest;
using gfxtest::Pixel;

namespace {

// Sets GLEW's support flags and the quirk flag for one test; restores them afterwards.
class InjectedSupport {
  public:
    InjectedSupport(bool glsl, bool vertexPrograms, bool quirk)
        : glsl_(__GLEW_ARB_shading_language_100), vp_(__GLEW_ARB_vertex_program), quirk_(isMobilityRadeon9000)
    {
        __GLEW_ARB_shading_language_100 = glsl_ && glsl;
        __GLEW_ARB_vertex_program = vp_ && vertexPrograms;
        isMobilityRadeon9000 = quirk;
    }
    ~InjectedSupport()
    {
        __GLEW_ARB_shading_language_100 = glsl_;
        __GLEW_ARB_vertex_program = vp_;
        isMobilityRadeon9000 = quirk_;
    }

  private:
    GLboolean glsl_, vp_;
    bool quirk_;
};

struct TerrainGLTest : EffectsGLTest {
    void SetUp() override
    {
        EffectsGLTest::SetUp();
        resources = std::make_unique<ResourceEngine>();
        resources->setMediaPath(qbtest::mediaDir());
        resources->addLoader(RefPtr<ResourceLoader>(new ImageLoader));
    }
    void TearDown() override
    {
        factory.reset();
        resources.reset();
        EffectsGLTest::TearDown();
    }
    // A fresh factory with the terrain effect, initialised under the current support flags.
    Effect* makeEffect()
    {
        factory = std::make_unique<EffectFactory>(false);
        testing::internal::CaptureStdout();
        factory->Register(new TerrainBase);
        factory->Init();
        testing::internal::GetCapturedStdout();
        return factory->Find("TerrainBase");
    }
    std::unique_ptr<ResourceEngine> resources;
    std::unique_ptr<EffectFactory> factory;
};

// What the picture shows, pixel by pixel.
struct Census {
    int snow = 0, rock = 0, sky = 0, other = 0;
};

Census census(const std::vector<unsigned char>& rgb)
{
    Census c;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3) {
        const int r = rgb[i], g = rgb[i + 1], b = rgb[i + 2];
        const int lo = std::min({r, g, b}), hi = std::max({r, g, b});
        if (r == 140 && g == 178 && b == 229)
            ++c.sky;
        else if (lo > 175)
            ++c.snow;
        else if (hi < 170 && r + 8 >= b)
            ++c.rock;
        else
            ++c.other;
    }
    return c;
}

} // namespace

TEST_F(TerrainGLTest, TechniqueFollowsTheHardware)
{
    const struct {
        bool glsl, vertexPrograms, quirk;
        const char* expected;
    } cases[] = {
        {true, true, false, "terrainshader::PerPixel_GLSL_Technique"},
        {true, true, true, "terrainshader::PerPixel_GLSL_Technique"},
        {false, true, false, "terrainshader::ARBvp1_Technique"},
        {false, true, true, "terrainshader::Standard_Technique"},
        {false, false, false, "Standard_Technique"},
    };
    for (const auto& c : cases) {
        InjectedSupport support(c.glsl, c.vertexPrograms, c.quirk);
        Effect* effect = makeEffect();
        ASSERT_NE(effect, nullptr);
        EXPECT_STREQ(effect->GetCurrentTechnique()->GetName(), c.expected)
            << "glsl " << c.glsl << " vp " << c.vertexPrograms << " quirk " << c.quirk;
    }
    expectCleanBuilds();
}

TEST_F(TerrainGLTest, GLSLUniformsAtTheDefaultSky)
{
    FakeTerrain terrain;
    terrain.bounds.min.set(-100.0f, 12.0f, -100.0f);
    terrain.bounds.max.set(100.0f, 80.0f, 100.0f);
    Effect* effect = makeEffect();
    EffectTools::instance()->SetTerrain(&terrain);
    auto* glsl = dynamic_cast<terrainshader::PerPixel_GLSL_Technique*>(effect->GetCurrentTechnique());
    ASSERT_NE(glsl, nullptr);
    using T = terrainshader::PerPixel_GLSL_Technique;
    const GLhandleARB p = glsl->GetProgram();
    auto value = [&](T::Uniform u) { return uniform4(p, glsl->GetUniformLocation(u)); };
    auto near4 = [](std::array<float, 4> v, float x, float y, float z, float w) {
        EXPECT_NEAR(v[0], x, 1e-4f);
        EXPECT_NEAR(v[1], y, 1e-4f);
        EXPECT_NEAR(v[2], z, 1e-4f);
        EXPECT_NEAR(v[3], w, 1e-4f);
    };
    sky.betaRayleigh[0] = 2.0f;
    sky.betaRayleigh[1] = 4.0f;
    sky.betaRayleigh[2] = 8.0f;
    camera.eye.set(5.0f, 12.0f, 7.0f); // at the lowest ground
    effect->GetParams().Set(17, 0u);
    effect->GetParams().Set(6, 0u);

    EffectTools::instance()->SetTerrainRockTint(Point3D(0.25f, 0.5f, 0.75f));
    effect->Begin();
    near4(value(T::HenyeyGreenstein), 0.36f, 1.64f, 1.6f, 25.0f);
    near4(value(T::SunColorIntensity), 25.0f, 25.0f, 25.0f, 3.7f);
    near4(value(T::BetaRayleighMie), 1.0f, 2.0f, 4.0f, 0.0f);
    near4(value(T::OneOverBetaRayMie), 1.0f, 0.5f, 0.25f, 0.0f);
    near4(value(T::LightDir), 0.0f, 1.0f, 0.0f, 0.0f);
    near4(value(T::EyePos), 5.0f, 12.0f, 7.0f, 0.0f);
    near4(value(T::VolFog), 0.0048f, 0.0395f, 0.0f, 1.0f);
    near4(value(T::SnowColorParams), 1.0f, 1.0f, 1.0f, 0.2f);
    near4(value(T::GouraudColor), 1.0f, 1.0f, 1.0f, 0.0f);
    // What a pixel's light takes of the sun, the horizon and the snow, folded once a frame: the
    // shadow edge's offset (1 - the sun's term) * 5 + 0.5 (the default sun stands overhead: term
    // 0; 5 = 0.5 / the shadow's softness 0.1) and the horizon's weight 1.5 * 5 (its scale 1.5);
    // the direction to the sun over 1 + the snow's softness (0.2), and the softness over the same.
    near4(value(T::LightFold), 5.5f, 7.5f, 0.0f, 0.0f);
    near4(value(T::LambertFold), 0.0f, 1.0f / 1.2f, 0.0f, 0.2f / 1.2f);
    EXPECT_EQ(uniformInt(p, glsl->GetUniformLocation(T::RockMap)), 5);
    // The cel-type texture is read at one coordinate for every pixel: its colour there comes as
    // the rock's shade, 0.55 + 0.6 x that colour, and the program samples the texture no more
    // (its sampler is gone).
    near4(value(T::RockShade), 0.7f, 0.85f, 1.0f, 0.0f);
    EXPECT_EQ(glsl->GetUniformLocation(T::CelTypeTex), -1);
    // The powder variants build here: the terrain lays the powder with the ground.
    EXPECT_TRUE(glsl->DrawsPowder());

    // The morph factor: a float slot, else 0.
    RefPtr<GeoChunk> chunk = makeQuad();
    chunk->vb_->SetPrimitiveType(GL_QUADS);
    EffectParams withFloat, empty, withInt;
    withFloat.Set(30, 0.25f);
    withInt.Set(30, 3);
    const std::pair<const EffectParams*, float> morphs[] = {{&withFloat, 0.25f}, {&empty, 0.0f}, {&withInt, 0.0f}};
    for (const auto& [params, expected] : morphs) {
        effect->SetParams(*params);
        effect->Render(chunk.get());
        EXPECT_NEAR(value(T::MorphFactor)[0], expected, 1e-6f);
    }
    effect->End();

    // With the sun towards +x and 30 degrees up: its term is 1 - 30/90.
    sky.sunPosition[0] = 4900.0f * std::cos(0.5235988f);
    sky.sunPosition[1] = 4900.0f * std::sin(0.5235988f);
    camera.eye.set(0.0f, 112.0f, 0.0f);
    effect->Begin();
    near4(value(T::LightFold), 5.0f / 3.0f + 0.5f, 7.5f, 0.0f, 0.0f);
    near4(value(T::VolFog), 0.0048f, 0.0395f, 100.0f, std::exp(-0.48f));
    effect->End();
    EffectTools::instance()->SetTerrain(nullptr);
}

TEST_F(TerrainGLTest, CombinerFogAndProgramParameters)
{
    InjectedSupport support(false, true, false);
    Effect* effect = makeEffect();
    auto* combiner = dynamic_cast<terrainshader::ARBvp1_Technique*>(effect->GetCurrentTechnique());
    ASSERT_NE(combiner, nullptr);
    auto local = [](int index) {
        std::array<float, 4> v{};
        glGetProgramLocalParameterfvARB(GL_VERTEX_PROGRAM_ARB, index, v.data());
        return v;
    };
    const GLint modes[3] = {GL_LINEAR, GL_EXP, GL_EXP2};
    sky.daylightColor[0] = 0.2f;
    sky.daylightColor[1] = 0.4f;
    sky.daylightColor[2] = 0.6f;
    for (int type = 0; type < 3; ++type) {
        combiner->fogType_ = type;
        effect->Begin();
        GLint mode = 0;
        glGetIntegerv(GL_FOG_MODE, &mode);
        EXPECT_EQ(mode, modes[type]) << type;
        effect->End();
    }
    EXPECT_FALSE(glIsEnabled(GL_FOG));

    const struct {
        float badWeather;
        float colour[3];
        float density;
    } weathers[] = {{0.0f, {0.2f, 0.4f, 0.6f}, 0.0005f},
                    {1.0f, {0.7f, 0.7f, 0.71f}, 0.002f},
                    {0.5f, {0.45f, 0.55f, 0.655f}, 0.00125f}};
    for (const auto& w : weathers) {
        sky.badWeather = w.badWeather;
        effect->Begin();
        GLfloat colour[4] = {}, density = 0.0f;
        glGetFloatv(GL_FOG_COLOR, colour);
        glGetFloatv(GL_FOG_DENSITY, &density);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(colour[c], w.colour[c], 1e-3f) << w.badWeather;
        EXPECT_NEAR(density, w.density, 1e-6f);
        effect->End();
    }

    sky.lightDirection[0] = 0.6f;
    sky.lightDirection[1] = -0.8f;
    sky.lightDirection[2] = 0.0f;
    camera.eye.set(1.0f, 2.0f, 3.0f);
    const struct {
        float azimuth;
        std::array<float, 4> side;
    } sides[] = {{-0.7853982f, {0.5f, -1.0f, 0.5f, 1.0f}},
                 {0.7853982f, {-1.0f, 0.5f, 0.5f, 1.0f}},
                 {0.0f, {-1.0f, 1.0f, 1.0f, 1.0f}}};
    for (const auto& s : sides) {
        sky.sunAzimuth = s.azimuth;
        effect->Begin();
        const auto side = local(1);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(side[i], s.side[i], 1e-5f) << s.azimuth;
        EXPECT_EQ(local(0), (std::array<float, 4>{-0.6f, 0.8f, -0.0f, 1.0f}));
        EXPECT_EQ(local(2), (std::array<float, 4>{1.0f, 1.0f, 1.0f, 1.0f})) << "no tint: white";
        EXPECT_EQ(local(3), (std::array<float, 4>{1.0f, 2.0f, 3.0f, 1.0f}));
        EXPECT_EQ(local(4), (std::array<float, 4>{24025.0f, 0.000025f, 0.0f, 1.0f}));
        effect->End();
    }
    effect->GetParams().Set(29, RGBA_float{0.5f, 0.6f, 0.7f, 1.0f});
    effect->Begin();
    EXPECT_EQ(local(2), (std::array<float, 4>{0.5f, 0.6f, 0.7f, 1.0f}));
    effect->End();
}

TEST_F(TerrainGLTest, GeneratedMountainWithEveryTechnique)
{
    TerrainField terrain;
    terrain.buildMaps();
    terrain.buildGradients();
    RefPtr<GeoChunk> chunk = terrain.buildChunk();
    qbtest::afternoonSky(sky);
    const int w = info.width, h = info.height;
    camera.eye.set(-1250.0f, 420.0f, 1150.0f);
    const Point3D target(300.0f, 180.0f, -400.0f);

    auto draw = [&](Effect* effect) {
        EffectTools::instance()->SetTerrain(&terrain);
        EffectTools::instance()->SetTerrainCelTexture(terrain.celBands->GetName());
        EffectTools::instance()->SetTerrainCelTypeTexture(terrain.celSurface->GetName());
        EffectTools::instance()->SetTerrainRockTint(Point3D(158, 140, 122) * (1.0f / 255.0f));
        glViewport(0, 0, w, h);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(50.0, static_cast<double>(w) / h, 2.0, 5000.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        gluLookAt(camera.eye.x, camera.eye.y, camera.eye.z, target.x, target.y, target.z, 0.0, 1.0, 0.0);
        glClearColor(140 / 255.0f, 178 / 255.0f, 229 / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        // The vertex programs read the sun from their environment, as the graphics engine sets it.
        uploadVertexProgramEnv(sky);
        effect->GetParams().Set(17, terrain.normalMap->GetName());
        effect->GetParams().Set(6, terrain.horizonMap->GetName());
        effect->GetParams().Set(EffectSlot::kTerrainSurfaceMinusX, terrain.surfaceMaps[0]->GetName());
        effect->GetParams().Set(EffectSlot::kTerrainSurfacePlusX, terrain.surfaceMaps[1]->GetName());
        effect->Begin();
        effect->SetParams(chunk->params_);
        effect->Render(chunk.get());
        effect->End();
        glDisable(GL_DEPTH_TEST);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return qbtest::readFramebufferRGB(w, h);
    };

    // Per pixel: lit snow on the upper slopes, rock on the steep faces, the far side fogged.
    Effect* effect = makeEffect();
    auto* glsl = dynamic_cast<terrainshader::PerPixel_GLSL_Technique*>(effect->GetCurrentTechnique());
    ASSERT_NE(glsl, nullptr);
    const auto picture = draw(effect);
    qbtest::savePicture(picture, w, h, "terrain_glsl.png");
    const Census seen = census(picture);
    const int total = w * h;
    EXPECT_GT(seen.snow, total / 8) << "snow " << seen.snow << " rock " << seen.rock << " sky " << seen.sky;
    EXPECT_GT(seen.rock, total / 120) << "rock " << seen.rock;
    EXPECT_GT(seen.sky, total / 20) << "the sky shows above the ridge";

    // Without fog the far side is clearer: the fog is what changes there.
    glsl->densGround_ = 0.0f;
    const auto clear = draw(effect);
    glsl->densGround_ = 0.0395f;
    qbtest::savePicture(clear, w, h, "terrain_glsl_nofog.png");
    long fogged = 0;
    for (size_t i = 0; i < picture.size(); ++i)
        fogged += std::abs(static_cast<int>(picture[i]) - static_cast<int>(clear[i]));
    EXPECT_GT(fogged / static_cast<long>(total), 4) << "the fog changes the picture";

    // The other techniques draw the same mountain without errors.
    for (bool quirk : {false, true}) {
        InjectedSupport support(false, true, quirk);
        Effect* fallback = makeEffect();
        const auto other = draw(fallback);
        qbtest::savePicture(other, w, h, quirk ? "terrain_simple.png" : "terrain_combiner.png");
        const Census c = census(other);
        EXPECT_LT(c.sky, total * 9 / 10) << fallback->GetCurrentTechnique()->GetName() << " drew the terrain";
    }
    EffectTools::instance()->SetTerrain(nullptr);
}

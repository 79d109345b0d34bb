// The plastic, metallic-plastic and motion techniques over the generated shader files: clean
// builds, the uniforms they set (read back from GL), their texture, blend and depth state, and
// a lit quad.

#include "EffectsGLTest.h"

#include "gfx/effects/MotionTechnique.h"
#include "gfx/effects/PlasticMetallTechnique.h"
#include "gfx/effects/PlasticTechnique.h"

using namespace fxtest;
using gfxtest::Pixel;
using gfxtest::readPixel;
using gfxtest::str;

namespace {

struct SharedTechniquesGLTest : EffectsGLTest {
    void SetUp() override
    {
        EffectsGLTest::SetUp();
        // The vector has unit length (0.36 + 0.64 = 1) and points the way the light travels, down
        // and along -z. The direction towards the sun is its negation.
        sky.lightDirection[0] = 0.0f;
        sky.lightDirection[1] = -0.6f;
        sky.lightDirection[2] = -0.8f;
        // The light colour is the sun colour times this factor, which is why the uniform test
        // expects 0.8 * 25 = 20 for red.
        sky.inscattering = 25.0f;
        sky.sunColor[0] = 0.8f;
        sky.sunColor[1] = 0.6f;
        sky.sunColor[2] = 0.4f;
        sky.daylightColor[0] = 0.7f;
        sky.daylightColor[1] = 0.75f;
        sky.daylightColor[2] = 0.8f;
    }
    // Runs a technique the way an effect does: its parameter block is the test's.
    template <class T> void adopt(T& t)
    {
        // The block is set before Init and Render. The technique keeps only a pointer to it, which
        // stays valid because the techniques are locals of a test body and the fixture outlives
        // them.
        t.params_ = &params;
        // A failed ASSERT returns from this helper only. The calling test goes on, with the
        // failure recorded.
        ASSERT_TRUE(t.IsSupported());
        ASSERT_TRUE(t.Init());
    }
    // One block serves every technique adopted in a test, so a value set here is seen by all of
    // them at their next Render.
    EffectParams params;
};

void expectNear4(const std::array<float, 4>& got, float x, float y, float z, float w)
{
    EXPECT_NEAR(got[0], x, 1e-4f);
    EXPECT_NEAR(got[1], y, 1e-4f);
    EXPECT_NEAR(got[2], z, 1e-4f);
    EXPECT_NEAR(got[3], w, 1e-4f);
}

// Makes a single white texel and leaves nothing bound on the active unit, so a later binding found
// there comes from the code under test. The caller deletes the texture.
GLuint makeTexture()
{
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    const unsigned char texel[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    glBindTexture(GL_TEXTURE_2D, 0);
    return t;
}

// The binding query answers for the active unit, so unit 1 is selected first. Unit 0 is selected
// again afterwards, since texture calls elsewhere act on whichever unit is active.
GLint boundOnUnit1()
{
    glActiveTextureARB(GL_TEXTURE1_ARB);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glActiveTextureARB(GL_TEXTURE0_ARB);
    return bound;
}

} // namespace

TEST_F(SharedTechniquesGLTest, EveryProgramBuildsCleanlyFromTheMediaFiles)
{
    PlasticTechnique plastic(false), skinnedPlastic(true);
    PlasticMetallTechnique metal(false), skinnedMetal(true);
    MotionTechnique motion;
    adopt(plastic);
    adopt(skinnedPlastic);
    adopt(metal);
    adopt(skinnedMetal);
    adopt(motion);
    expectCleanBuilds();
    EXPECT_EQ(plastic.GetPriority(), 30);
    EXPECT_EQ(motion.GetPriority(), 30);
    // Only the skinned programs have the bone array.
    EXPECT_EQ(plastic.GetUniformLocation(PlasticTechnique::Bones), -1);
    // GL reports -1 for a uniform the linked program does not use, so a location of 0 or more
    // proves that the skinning code was really compiled in.
    EXPECT_GE(skinnedPlastic.GetUniformLocation(PlasticTechnique::Bones), 0);
    EXPECT_EQ(metal.GetUniformLocation(PlasticMetallTechnique::Bones), -1);
    EXPECT_GE(skinnedMetal.GetUniformLocation(PlasticMetallTechnique::Bones), 0);

    std::string plain, skinned;
    ASSERT_TRUE(PlasticTechnique::vertexSource(false, plain));
    ASSERT_TRUE(PlasticTechnique::vertexSource(true, skinned));
    // Both variants come from one file: the skinned source is the plain one with the define put in
    // front, so an edit to the shader reaches both.
    EXPECT_EQ(skinned, "#define USE_SKINNING 1\n\n" + plain);
    EXPECT_NE(plain.rfind("#define USE_SKINNING", 0), 0u);
}

TEST_F(SharedTechniquesGLTest, AMissingShaderFileLeavesTheTechniqueUnbuilt)
{
    qbtest::TempDir empty;
    setShaderFolder(empty.path());
    PlasticTechnique plastic(false);
    MotionTechnique motion;
    // Init is called directly because adopt asserts that it succeeds.
    EXPECT_FALSE(plastic.Init());
    EXPECT_FALSE(motion.Init());
    EXPECT_NE(log().find("shader file \"Plastic_.glsl\" not found"), std::string::npos) << log();
    EXPECT_NE(log().find("shader file \"Motionblur_.glsl\" not found"), std::string::npos);
}

TEST_F(SharedTechniquesGLTest, PlasticSetsSunLightAndObjectSpaceLightAndEye)
{
    PlasticTechnique plastic(false);
    adopt(plastic);
    const GLhandleARB p = plastic.GetProgram();
    // The eye shares x and y with the object and differs only in z, 25 - 5 = 20, so a single
    // component of EyePos is nonzero.
    camera.eye.set(10.0f, 2.0f, 25.0f);

    // The object stands at (10, 2, 5), turned a quarter about y: its x axis points along world -z.
    RefPtr<GeoChunk> quad = makeQuad();
    // The matrix is stored by columns: the first four numbers are the object's x axis in world
    // space, (0, 0, -1), the third four its z axis, (1, 0, 0), and the last four its position.
    const float turned[16] = {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 10, 2, 5, 1};
    quad->SetWorldMatrix(Matrix4(turned));

    // Begin sets what all objects share, the colours and the sampler unit, which are checked
    // before anything is drawn. Render adds the values that depend on the object's matrix.
    plastic.Begin();
    // Sun colour times inscattering: 0.8 * 25, 0.6 * 25 and 0.4 * 25. The ambient colour below is
    // the daylight colour unscaled.
    expectNear4(uniform4(p, plastic.GetUniformLocation(PlasticTechnique::LightColor)), 20.0f, 15.0f, 10.0f, 1.0f);
    expectNear4(uniform4(p, plastic.GetUniformLocation(PlasticTechnique::AmbientColor)), 0.7f, 0.75f, 0.8f, 1.0f);
    EXPECT_EQ(uniformInt(p, plastic.GetUniformLocation(PlasticTechnique::BaseTex)), 1);
    plastic.Render(quad.get());
    // Towards the sun (0, 0.6, 0.8) in the object's frame is (-0.8, 0.6, 0); the eye, 20 units
    // along world +z, lies 20 units along the object's -x, and EyePos is its negation.
    expectNear4(uniform4(p, plastic.GetUniformLocation(PlasticTechnique::LightPos)), -0.8f, 0.6f, 0.0f, 0.0f);
    expectNear4(uniform4(p, plastic.GetUniformLocation(PlasticTechnique::EyePos)), 20.0f, 0.0f, 0.0f, 0.0f);
    // No texture was put in the parameter block, so the shader is told not to sample one.
    EXPECT_EQ(uniformInt(p, plastic.GetUniformLocation(PlasticTechnique::UseTexture)), 0);
    plastic.End();
}

TEST_F(SharedTechniquesGLTest, TerrainShadeReachesOnlyObjectsNearTheGroundForPlastic)
{
    FakeTerrain terrain;
    terrain.height = 100.0f;
    terrain.normal.set(0.0f, 0.8f, 0.6f);
    // The tools object is shared and keeps the address of this local, so it has to be cleared
    // before the test returns.
    EffectTools::instance()->SetTerrain(&terrain);
    PlasticTechnique plastic(false);
    PlasticMetallTechnique metal(false);
    adopt(plastic);
    adopt(metal);
    // The terrain normal dotted with the light's travel direction: -0.48 - 0.48 = -0.96. It is
    // negative on ground that faces the sun, and the uniform carries it with that sign.
    const float nDotL = 0.8f * -0.6f + 0.6f * -0.8f;

    const struct {
        float height;
        // Plastic takes the shade only less than 10 units above the terrain height of 100. At
        // 109.9 it still applies; at exactly 110 it is already 0.
        float plasticShade;
    } cases[] = {{105.0f, nDotL}, {109.9f, nDotL}, {110.0f, 0.0f}, {150.0f, 0.0f}};
    for (const auto& c : cases) {
        RefPtr<GeoChunk> quad = makeQuad();
        Matrix4 at;
        // Element 13 is the y translation in column order; the rest of the matrix stays as
        // constructed.
        at.m[13] = c.height;
        quad->SetWorldMatrix(at);
        plastic.Begin();
        plastic.Render(quad.get());
        EXPECT_NEAR(uniform4(plastic.GetProgram(), plastic.GetUniformLocation(PlasticTechnique::TerrainShade))[0],
                    c.plasticShade, 1e-4f)
            << c.height;
        plastic.End();
        metal.Begin();
        metal.Render(quad.get());
        // Metallic plastic has no height limit: the same shade is expected at 150 as at 105.
        EXPECT_NEAR(uniform4(metal.GetProgram(), metal.GetUniformLocation(PlasticMetallTechnique::TerrainShade))[0],
                    nDotL, 1e-4f)
            << c.height;
        metal.End();
    }
    EffectTools::instance()->SetTerrain(nullptr);
}

TEST_F(SharedTechniquesGLTest, PlasticBindsASharedTextureOnceMetallicEveryTime)
{
    PlasticTechnique plastic(false);
    PlasticMetallTechnique metal(false);
    adopt(plastic);
    adopt(metal);
    const GLuint texture = makeTexture(), intruder = makeTexture();
    RefPtr<GeoChunk> quad = makeQuad();

    // Both techniques get the same handle. Plastic reads slot 14, as clearing it below empties its
    // cached texture.
    params.Set(14, texture);
    params.Set(6, texture);
    plastic.Begin();
    plastic.Render(quad.get());
    EXPECT_EQ(boundOnUnit1(), static_cast<GLint>(texture));
    // Binding behind the technique's back leaves its cached handle unchanged, so whichever texture
    // is found afterwards tells whether Render bound again.
    glActiveTextureARB(GL_TEXTURE1_ARB);
    glBindTexture(GL_TEXTURE_2D, intruder);
    glActiveTextureARB(GL_TEXTURE0_ARB);
    plastic.Render(quad.get());
    EXPECT_EQ(boundOnUnit1(), static_cast<GLint>(intruder)) << "the same texture is not bound again";
    // An object without a texture resets the cached handle to 0. The next textured object then
    // differs from the cache and is bound, even though its handle is the one used before.
    params.Clear(14);
    plastic.Render(quad.get());
    EXPECT_EQ(plastic.GetCachedTexture(), 0u);
    params.Set(14, texture);
    plastic.Render(quad.get());
    EXPECT_EQ(boundOnUnit1(), static_cast<GLint>(texture)) << "after an untextured object it is bound again";
    plastic.End();

    metal.Begin();
    metal.Render(quad.get());
    glActiveTextureARB(GL_TEXTURE1_ARB);
    glBindTexture(GL_TEXTURE_2D, intruder);
    glActiveTextureARB(GL_TEXTURE0_ARB);
    metal.Render(quad.get());
    // Metallic plastic replaces the intruder although its texture has not changed, so it does not
    // depend on what other code left on the unit.
    EXPECT_EQ(boundOnUnit1(), static_cast<GLint>(texture));
    metal.End();
    GLuint both[2] = {texture, intruder};
    glDeleteTextures(2, both);
}

TEST_F(SharedTechniquesGLTest, BlendAndDepthStateAfterEachStep)
{
    PlasticTechnique plastic(false);
    PlasticMetallTechnique metal(false);
    adopt(plastic);
    adopt(metal);
    const GLuint texture = makeTexture();
    RefPtr<GeoChunk> quad = makeQuad();
    // Returns the source and destination factors as a pair, so one comparison covers both.
    auto blendFactors = [] {
        GLint src = 0, dst = 0;
        glGetIntegerv(GL_BLEND_SRC, &src);
        glGetIntegerv(GL_BLEND_DST, &dst);
        return std::make_pair(src, dst);
    };

    params.Set(14, texture);
    params.Set(35, false);
    plastic.Begin();
    plastic.Render(quad.get());
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(blendFactors(), std::make_pair(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA));
    // The flag is read at each Render: changing it between two objects in the same Begin and End
    // pair switches the blend factors for the second.
    params.Set(35, true);
    plastic.Render(quad.get());
    EXPECT_EQ(blendFactors(), std::make_pair(GL_SRC_ALPHA_SATURATE, GL_ONE));
    plastic.End();
    // Starts as false so that the check passes only if the query really reports that depth writes
    // are on.
    GLboolean mask = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    EXPECT_TRUE(mask) << "plastic leaves depth writes on";
    EXPECT_FALSE(glIsEnabled(GL_BLEND));

    metal.Begin();
    metal.Render(quad.get());
    metal.End();
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    EXPECT_FALSE(mask) << "metallic plastic leaves depth writes off";
    // The mask also governs glClear, so with writes left off a later depth clear would do nothing.
    glDepthMask(GL_TRUE);
    glDeleteTextures(1, &texture);
}

TEST_F(SharedTechniquesGLTest, SkinnedChunksUploadTheirBones)
{
    PlasticTechnique plastic(true);
    adopt(plastic);
    BoneMatrices bones(2);
    // Element 12 is the x translation. Only the second bone is changed, so the value read back
    // shows that the upload goes past the first matrix.
    bones[1].m[12] = 3.5f;
    RefPtr<GeoChunk> quad = makeQuad();
    // The block is given the address of the bones, which must stay alive until Render has uploaded
    // them.
    params.Set(2, &bones);
    plastic.Begin();
    plastic.Render(quad.get());
    float second[16] = {};
    // An array element has a location of its own, and reading it returns one matrix of 16 floats.
    // Finding 3.5 at index 12 again shows that the matrix was not transposed on the way.
    glGetUniformfvARB(plastic.GetProgram(), glGetUniformLocationARB(plastic.GetProgram(), "Bones[1]"), second);
    EXPECT_FLOAT_EQ(second[12], 3.5f);
    EXPECT_FLOAT_EQ(second[0], 1.0f);
    plastic.End();
}

TEST_F(SharedTechniquesGLTest, PlasticQuadIsLitByTheSunAndTheDaylight)
{
    PlasticTechnique plastic(false);
    adopt(plastic);
    RefPtr<GeoChunk> quad = makeQuad();
    // The sky is changed before Begin so that the whole draw uses the new light, and both buffers
    // are cleared so that the second quad is not rejected by the depth of the first.
    auto draw = [&](float lz) {
        sky.lightDirection[0] = 0.0f;
        sky.lightDirection[1] = 0.0f;
        sky.lightDirection[2] = lz;
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        plastic.Begin();
        plastic.Render(quad.get());
        plastic.End();
        return readPixel(info.width / 2 + 40, info.height / 2 + 40);
    };
    // Light travelling along -z meets the side of the quad that faces the viewer; along +z it
    // comes from behind and adds no sunlight.
    const Pixel lit = draw(-1.0f), unlit = draw(1.0f);
    // Facing the sun: daylight and sun; facing away: the daylight alone, still visible.
    EXPECT_GT(lit[0], unlit[0] + 60) << str(lit) << " " << str(unlit);
    EXPECT_GT(unlit[0], 60) << str(unlit);
    EXPECT_GT(unlit[2], unlit[0]) << "the daylight is bluish";
    // This fixture adds only a SetUp, so the test sets these states itself before it ends.
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
}

TEST_F(SharedTechniquesGLTest, MotionTechniqueSetsItsUnitsAndFadeFactor)
{
    MotionTechnique motion;
    adopt(motion);
    motion.Begin();
    // The screen texture is read from unit 0, unlike the base texture of the plastic technique,
    // which sits on unit 1.
    EXPECT_EQ(uniformInt(motion.GetProgram(), motion.GetUniformLocation(MotionTechnique::ScreenTex)), 0);
    motion.SetFadeFactor(0.4f);
    EXPECT_FLOAT_EQ(motion.GetFadeFactor(), 0.4f);
    GLfloat blendColour[4] = {};
    glGetFloatv(GL_BLEND_COLOR, blendColour);
    EXPECT_FLOAT_EQ(blendColour[3], 0.4f) << "the blend's constant alpha";
    // The motion blur can ask for this much: its capped 0.75 at an intensity of 2 gives 1.5. As a
    // blend weight that becomes 1, which shows the previous frame alone.
    motion.SetFadeFactor(1.5f);
    glGetFloatv(GL_BLEND_COLOR, blendColour);
    EXPECT_FLOAT_EQ(blendColour[3], 1.0f) << "clamped";
    motion.End();
    // Starts at -1 so that the 0 must come from GL, meaning End has unbound the program and
    // fixed-function drawing works again.
    GLint current = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(current, 0);
}

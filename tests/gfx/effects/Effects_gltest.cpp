// The effects on the test display: their programs build cleanly, every family draws a rigid and
// a skinned chunk (and the cloud its particles) with each technique the machine can choose,
// without GL errors and with something on screen, and the programs receive the values the
// effects promise.

#include "EffectScene.h"
#include "EffectTestSupport.h"

#include "debug/Tweaker.h"
#include "gfx/ShaderPrograms.h"
#include "gfx/SkyBoxCubeMap.h"
#include "io/ImageLoader.h"
#include "utils/Log.h"

#include "support/TestSupport.h"

#include <filesystem>

#include <array>
#include <cmath>

using namespace fxfamily;

namespace {

using Vec4 = std::array<float, 4>;

// Asks the vertex program bound at the moment, so it is called between an effect's Begin and End.
Vec4 vertexLocal(int index)
{
    Vec4 v{};
    glGetProgramLocalParameterfvARB(GL_VERTEX_PROGRAM_ARB, static_cast<GLuint>(index), v.data());
    return v;
}

void expectVec4(const Vec4& got, const Vec4& want, float tolerance = 1e-5f)
{
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(got[static_cast<size_t>(i)], want[static_cast<size_t>(i)], tolerance) << "component " << i;
}

// The info log of a GLSL object, empty when there is none.
std::string infoLog(GLhandleARB object)
{
    GLint length = 0;
    glGetObjectParameterivARB(object, GL_OBJECT_INFO_LOG_LENGTH_ARB, &length);
    // The length includes the terminating null, so 1 also means an empty log.
    if (length <= 1)
        return "";
    std::string log(static_cast<size_t>(length), '\0');
    glGetInfoLogARB(object, length, nullptr, &log[0]);
    // Cuts the string at the first null. Otherwise the terminator would stay in it, and a
    // comparison with plain text would fail.
    log.resize(std::strlen(log.c_str()));
    return log;
}

bool enabled(GLenum cap)
{
    return glIsEnabled(cap) == GL_TRUE;
}

// Has room for one value only. A query that returns several, such as GL_POLYGON_MODE, needs an
// array of its own, as in the wireframe check.
GLint integer(GLenum what)
{
    GLint v = 0;
    glGetIntegerv(what, &v);
    return v;
}

// Leaves unit 0 active whatever was active before, and so does unitEnabled; the checks that follow
// a call can count on that.
GLint unitEnv(int unit, GLenum what)
{
    glActiveTextureARB(GL_TEXTURE0_ARB + static_cast<GLenum>(unit));
    GLint v = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, what, &v);
    glActiveTextureARB(GL_TEXTURE0_ARB);
    return v;
}

bool unitEnabled(int unit, GLenum cap)
{
    glActiveTextureARB(GL_TEXTURE0_ARB + static_cast<GLenum>(unit));
    const bool on = enabled(cap);
    glActiveTextureARB(GL_TEXTURE0_ARB);
    return on;
}

// Holds what the tests share: the sky and camera the effects look at, the textures, and one chunk
// of each kind. SetUp fills them in order of need, media path and loader before textures, textures
// before material slots. Tests that vary a parameter work on a copy of params_, so the chunks
// remain as SetUp left them.
struct EffectFamiliesGLTest : gfxtest::GLTest {
    void SetUp() override
    {
        GLTest::SetUp();
        // An ASSERT that fails in the base class returns from that function only. Without this
        // test the set-up would go on without a working GL context.
        if (HasFatalFailure())
            return;
        setShaderFolder(qbtest::mediaDir() + "shader/");
        resources.setMediaPath(qbtest::mediaDir());
        resources.addLoader(new ImageLoader);
        sky = testSky();
        setEffectSky(&sky);
        setEffectView(&camera);
        textures = makeTextures(resources);
        // A fatal check, because the name of this texture is taken a few lines below.
        ASSERT_TRUE(textures.clouds) << "the cloud atlas of the media tree";
        rigid = makeRigidSphere();
        skinned = makeSkinnedSphere(bones);
        cloud = makeCloud();
        setMaterialParams(*rigid, textures);
        setMaterialParams(*skinned, textures);
        // The cloud does not go through setMaterialParams: its slot 25 holds the lighting picture
        // where the other chunks have a gradient.
        cloud->params_.Set(6, textures.clouds->GetName());
        cloud->params_.Set(25, textures.lighting->GetName());
    }
    void TearDown() override
    {
        // The sky and the camera are members of this fixture, so the effects must let go of them
        // before it is destroyed.
        setEffectSky(nullptr);
        setEffectView(nullptr);
        setShaderFolder("");
        GLTest::TearDown();
    }
    // An initialised effect of that name whose technique is the expected one.
    RefPtr<Effect> ready(const std::string& name, const std::string& technique)
    {
        // Init picks the technique by the extension flags in force at that moment. To get another
        // than the full machine's choice, open a MachineScope before calling this.
        RefPtr<Effect> e = makeEffect(name);
        EXPECT_TRUE(e) << name;
        if (!e)
            return e;
        e->Init();
        EXPECT_EQ(std::string(e->GetCurrentTechnique()->GetName()), technique) << name;
        return e;
    }
    // Draws the chunk alone: no GL error and at least minPixels changed (lines cover fewer).
    void expectDraws(Effect& effect, GeoChunk& chunk, const char* what, int minPixels = 2000)
    {
        beginFrame(info.width, info.height);
        drawWith(effect, chunk);
        // glGetError reports an error recorded at any time since the last query, so a failure here
        // may also stem from a step before this drawing.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << effect.GetName() << " " << what;
        // The comparison is strict: exactly minPixels changed pixels still fail. None of these
        // checks is fatal, so the picture is saved for a failed drawing too.
        EXPECT_GT(changedPixels(info.width, info.height), minPixels) << effect.GetName() << " " << what;
        saveCentre(info.width, info.height,
                   effect.GetName() + "-" + effect.GetCurrentTechnique()->GetName() + "-" + what);
    }

    ResourceEngine resources;
    SkyShaderState sky;
    TestCamera camera;
    Textures textures;
    BoneMatrices bones;
    RefPtr<GeoChunk> rigid, skinned, cloud;
};

// Builds each program from its source file, away from the effects, and requires an empty log. A
// mere warning from the driver fails it as well.
TEST_F(EffectFamiliesGLTest, ProgramsBuildWithEmptyLogs)
{
    for (const char* file :
         {"fixed_skinned.vp", "CloudEffect.vp", "Powder.vp", "Rock.vp", "crystal.vp", "ice_vs1.vp", "crystal_convex.vp",
          "CelEffect.vp", "CelEffect_skinned.vp", "cel_flag.vp", "cel_banner_flag.vp", "EMBM.vp", "EMBM_skinned.vp"}) {
        RefPtr<VertexProgram> p(loadVertexProgramFile(file));
        ASSERT_TRUE(p) << file;
        // The string describes the most recent program load, so it is read before the next file
        // replaces it. A null pointer is turned into "" because EXPECT_STREQ treats the two as
        // different.
        const char* error = reinterpret_cast<const char*>(glGetString(GL_PROGRAM_ERROR_STRING_ARB));
        EXPECT_STREQ(error ? error : "", "") << file;
    }
    for (const char* file : {"crystal.fp", "crystal_convex.fp"}) {
        RefPtr<FragmentProgram> p(loadFragmentProgramFile(file));
        ASSERT_TRUE(p) << file;
        const char* error = reinterpret_cast<const char*>(glGetString(GL_PROGRAM_ERROR_STRING_ARB));
        EXPECT_STREQ(error ? error : "", "") << file;
    }

    // An empty stage is left out of the program, and the fixed pipeline does its work.
    struct Sources {
        std::string name, vertex, fragment;
    };
    std::vector<Sources> programs;
    std::string vs, fs;
    ASSERT_TRUE(loadGLSLProgramFile("fixed_skinned.glsl", vs));
    programs.push_back({"fixed_skinned.glsl", vs, ""});
    // The same source is compiled twice, once as it is and once with the define in front, so that
    // both branches of its conditional code are built.
    programs.push_back({"fixed_skinned.glsl skinned", "#define USE_SKINNING 1\n\n" + vs, ""});
    ASSERT_TRUE(loadGLSLProgramFile("Snow_.glsl", vs));
    ASSERT_TRUE(loadGLSLProgramFile("Snow_PS_.glsl", fs));
    programs.push_back({"Snow", vs, fs});
    for (const char* sectioned : {"cloud.glsl", "bumpmap.glsl"}) {
        // Both strings still hold the text of the program before. Cleared, a stage that the file
        // does not supply stays empty and is skipped below.
        vs.clear();
        fs.clear();
        ASSERT_TRUE(loadGLSLProgramFile(sectioned, vs, fs));
        programs.push_back({sectioned, vs, fs});
    }
    for (const Sources& s : programs) {
        SCOPED_TRACE(s.name);
        GLhandleARB program = glCreateProgramObjectARB();
        for (const auto& [type, source] : {std::pair<GLenum, std::string>{GL_VERTEX_SHADER_ARB, s.vertex},
                                           std::pair<GLenum, std::string>{GL_FRAGMENT_SHADER_ARB, s.fragment}}) {
            if (source.empty())
                continue;
            GLhandleARB shader = glCreateShaderObjectARB(type);
            const GLcharARB* text = source.c_str();
            glShaderSourceARB(shader, 1, &text, nullptr);
            glCompileShaderARB(shader);
            GLint ok = 0;
            glGetObjectParameterivARB(shader, GL_OBJECT_COMPILE_STATUS_ARB, &ok);
            EXPECT_TRUE(ok);
            EXPECT_EQ(infoLog(shader), "");
            glAttachObjectARB(program, shader);
            // An attached shader is only marked here; GL frees it when the program is deleted.
            glDeleteObjectARB(shader);
        }
        // Attribute bindings take effect at link time, so they come before glLinkProgramARB. The
        // numbers are those of the skinned sphere's weights and bone indices. Binding a name the
        // program does not use is no error.
        glBindAttribLocationARB(program, 1, "VertexWeight");
        glBindAttribLocationARB(program, 6, "VertexBoneIdx");
        glLinkProgramARB(program);
        GLint linked = 0;
        glGetObjectParameterivARB(program, GL_OBJECT_LINK_STATUS_ARB, &linked);
        EXPECT_TRUE(linked);
        EXPECT_EQ(infoLog(program), "");
        glDeleteObjectARB(program);
    }
}

// Every family with the techniques the full machine chooses, then with the shader switch off.
TEST_F(EffectFamiliesGLTest, EveryFamilyDrawsRigidAndSkinnedChunks)
{
    // Both technique names belong to the rigid effect; for the skinned partner only the drawing is
    // checked.
    struct Family {
        const char* rigidEffect;
        const char* skinnedEffect;
        const char* best;
        const char* shadersOff;
    };
    const Family families[] = {
        {"ShadowEffect", "SkinnedShadowEffect", "shadoweffect::GLSL_Technique", "shadoweffect::Standard_Technique"},
        {"CelEffect", "SkinnedCelEffect", "PlasticTechnique", "celeffect::ARBvp1_Technique"},
        {"FlagEffect", "SkinnedCelEffect", "flag_effect::ARBvp1_Technique", "flag_effect::ARBvp1_Technique"},
        {"FlagBannerEffect", "SkinnedCelEffect", "flag_effect::ARBvp1_Technique", "flag_effect::ARBvp1_Technique"},
        {"EMBM", "SkinnedEMBM", "PlasticMetallTechnique", "embmeffect::Standard_Technique"},
        {"GlassEffect", "SkinnedGlassEffect", "glasseffect::Standard_Technique", "glasseffect::Standard_Technique"},
        {"Ice", "SkinnedShadowEffect", "iceeffect::Standard_Technique", "iceeffect::LowLevel_Technique"},
        {"IceConvex", "SkinnedShadowEffect", "IceConvexeffect::Standard_Technique",
         "IceConvexeffect::Standard_Technique"},
        {"PowderEffect", "SkinnedShadowEffect", "powdereffect::ARBvp1_Technique", "powdereffect::ARBvp1_Technique"},
        {"Rock", "SkinnedShadowEffect", "rockshader::ARBvp1_Technique", "rockshader::ARBvp1_Technique"},
        {"Snow", "SkinnedShadowEffect", "DynamicSnowTechnique", "Standard_Technique"},
        {"BumpEffect", "SkinnedShadowEffect", "bumpeffect::GLSL_Technique", "Standard_Technique"},
        {"Wireframe", "SkinnedShadowEffect", "wireframe::Standard_Technique", "wireframe::Standard_Technique"},
    };
    for (bool shadersOn : {true, false}) {
        Machine machine;
        // Vertex programs and multitexturing stay on in both passes. That is why the families with
        // an ARBvp1 technique in both columns keep it when the shaders are off.
        machine.fragmentProgram = machine.glsl = shadersOn;
        // Must exist before the effects are made and initialised, since the flags decide the
        // technique. It restores them at the end of each pass.
        MachineScope scope(machine);
        for (const Family& f : families) {
            SCOPED_TRACE(std::string(f.rigidEffect) + (shadersOn ? " with shaders" : " without shaders"));
            const char* technique = shadersOn ? f.best : f.shadersOff;
            RefPtr<Effect> rigidEffect = makeEffect(f.rigidEffect);
            ASSERT_TRUE(rigidEffect);
            rigidEffect->Init();
            EXPECT_STREQ(rigidEffect->GetCurrentTechnique()->GetName(), technique);
            const int minPixels = std::string(f.rigidEffect) == "Wireframe" ? 500 : 2000;
            expectDraws(*rigidEffect, *rigid, "rigid", minPixels);
            // The rigid effects draw the skinned sphere too (they ignore the bones).
            expectDraws(*rigidEffect, *skinned, "skinned mesh", minPixels);
            RefPtr<Effect> skinnedEffect = makeEffect(f.skinnedEffect);
            skinnedEffect->Init();
            expectDraws(*skinnedEffect, *skinned, "skinned");
        }
        // Clouds are outside the table because their shader expects particle vertices, which only
        // the cloud chunk has.
        RefPtr<Effect> clouds = makeEffect("CloudEffect");
        clouds->Init();
        EXPECT_STREQ(clouds->GetCurrentTechnique()->GetName(),
                     shadersOn ? "cloudeffect::GLSL_Scatter_Technique" : "cloudeffect::Standard_Technique");
        expectDraws(*clouds, *cloud, "cloud");
    }
}

// Reads the constants back from the bound vertex program. What is read right after Begin belongs
// to the whole run; what is read after Render belongs to the object, as with the flag's local 8
// and the rock's locals 4 and 5.
TEST_F(EffectFamiliesGLTest, ProgramsReceiveTheFadeAndWaveConstants)
{
    RefPtr<Effect> ice = ready("Ice", "iceeffect::Standard_Technique");
    beginFrame(info.width, info.height);
    ice->SetParams(rigid->params_);
    ice->Begin();
    // The default tolerance of 1e-5 would be about 4 percent of 1 / 4225 (0.000237), hence 1e-7.
    // Near 5625 neighbouring floats are almost 0.0005 apart, so for that component the check
    // amounts to equality.
    expectVec4(vertexLocal(1), {5625.0f, 1.0f / 4225.0f, 0.0f, 1.0f}, 1e-7f);
    // This is the eye of the test camera, with w = 1.
    expectVec4(vertexLocal(0), {0.0f, 0.0f, 4.0f, 1.0f});
    ice->End();
    {
        // The low-level technique reads the same values.
        Machine noFragmentPrograms;
        // Clearing this one flag is enough to move Ice to its other technique; GLSL stays on.
        noFragmentPrograms.fragmentProgram = false;
        MachineScope scope(noFragmentPrograms);
        RefPtr<Effect> low = ready("Ice", "iceeffect::LowLevel_Technique");
        low->Begin();
        expectVec4(vertexLocal(1), {5625.0f, 1.0f / 4225.0f, 0.0f, 1.0f}, 1e-7f);
        low->End();
    }

    RefPtr<Effect> powder = ready("PowderEffect", "powdereffect::ARBvp1_Technique");
    powder->SetParams(rigid->params_);
    powder->Begin();
    expectVec4(vertexLocal(1), {2500.0f, 0.0004f, 0.0f, 1.0f}, 1e-7f);
    powder->End();

    RefPtr<Effect> flag = ready("FlagEffect", "flag_effect::ARBvp1_Technique");
    flag->SetParams(rigid->params_);
    flag->Begin();
    const Vec4 wave = vertexLocal(7);
    // The time differs from run to run, so only its sign can be checked.
    EXPECT_GE(wave[0], 0.0f); // seconds running
    EXPECT_FLOAT_EQ(wave[1], 1.0f);
    EXPECT_FLOAT_EQ(wave[2], 1.0f);
    EXPECT_FLOAT_EQ(wave[3], 0.2f);
    flag->Render(rigid.get()); // slot 29 empty
    expectVec4(vertexLocal(8), {1.0f, 1.0f, 0.0f, 1.0f});
    // Changes a copy, so the shared chunk keeps slot 29 empty. The value set scales the first two
    // components alike, from 1 to 0.5.
    EffectParams strong = rigid->params_;
    strong.Set(29, 0.5f);
    flag->SetParams(strong);
    flag->Render(rigid.get());
    expectVec4(vertexLocal(8), {0.5f, 0.5f, 0.0f, 1.0f});
    flag->End();

    // A rock without material weights and terrain normal gets the defaults.
    RefPtr<Effect> rock = ready("Rock", "rockshader::ARBvp1_Technique");
    rock->SetParams(rigid->params_);
    rock->Begin();
    // The program gets the direction towards the sun, the reverse of the way the light travels.
    expectVec4(vertexLocal(0), {-sky.lightDirection[0], -sky.lightDirection[1], -sky.lightDirection[2], 1.0f});
    rock->Render(rigid.get());
    expectVec4(vertexLocal(4), {0.0f, 0.0f, 0.0f, 1.0f});
    expectVec4(vertexLocal(5), {0.0f, 1.0f, 0.0f, 1.0f});
    rock->End();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Gives the sky three sun angles, 0 and plus and minus a quarter of pi, and reads the uniform
// "thetaSun" each time. Changing the angle's sign swaps the first two components.
TEST_F(EffectFamiliesGLTest, CloudScatteringSeesTheSunAngle)
{
    RefPtr<Effect> clouds = ready("CloudEffect", "cloudeffect::GLSL_Scatter_Technique");
    const struct {
        float theta;
        Vec4 want; // w unused
    } cases[] = {{0.0f, {-1.0f, 1.0f, -1.0f, 0.0f}},
                 {0.7853982f, {0.5f, -1.0f, -1.0f, 0.0f}},
                 {-0.7853982f, {-1.0f, 0.5f, -1.0f, 0.0f}}};
    for (const auto& c : cases) {
        SkyShaderState s = sky;
        s.sunTheta = c.theta;
        setEffectSky(&s);
        clouds->SetParams(cloud->params_);
        clouds->Begin();
        // The program is current only between Begin and End, so the handle and the value are
        // fetched here.
        const GLhandleARB program = glGetHandleARB(GL_PROGRAM_OBJECT_ARB);
        // Starts at 0, which no case expects in any component, so a uniform that is not found
        // cannot pass.
        float got[3] = {};
        glGetUniformfvARB(program, glGetUniformLocationARB(program, "thetaSun"), got);
        clouds->End();
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(got[i], c.want[static_cast<size_t>(i)], 1e-6f) << "theta " << c.theta << " component " << i;
    }
}

// Draws silhouettes with and without GLSL and compares the middle pixel with the sky's shadow
// colour, then looks at the bone rows of the skinned variant.
TEST_F(EffectFamiliesGLTest, SilhouettesTakeTheShadowColourOfTheMoment)
{
    for (bool glsl : {true, false}) {
        Machine machine;
        machine.glsl = glsl;
        MachineScope scope(machine);
        RefPtr<Effect> shadow = makeEffect("ShadowEffect");
        shadow->Init();
        // The same effect instance draws with both colours, so a colour fixed at Init would fail
        // in the second round. The daylight colour merely serves as a clearly different value.
        for (const float* colour : {sky.shadowColor, sky.daylightColor}) {
            SkyShaderState s = sky;
            std::copy(colour, colour + 3, s.shadowColor);
            setEffectSky(&s);
            beginFrame(info.width, info.height);
            drawWith(*shadow, *rigid);
            // The camera looks at the sphere's centre, so this pixel is always covered. A shadow
            // red of 0.3 should read as 76.5, give or take 2.
            const gfxtest::Pixel centre = gfxtest::readPixel(info.width / 2, info.height / 2);
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(centre[static_cast<size_t>(c)], colour[c] * 255.0f, 2.0f) << "glsl " << glsl;
        }
    }
    // With n bones the skinned silhouette's program holds their rows from local 10 on.
    RefPtr<Effect> skinnedShadow = ready("SkinnedShadowEffect", "shadoweffect::Standard_Technique");
    skinnedShadow->SetParams(skinned->params_);
    skinnedShadow->Begin();
    skinnedShadow->Render(skinned.get());
    // Each bone takes three locals, one per matrix row with the translation last. Bone 28 starts
    // at 10 + 84 = 94, so local 95 is its y row and carries the lift of 0.15 from
    // makeSkinnedSphere; local 96 is the untouched z row.
    expectVec4(vertexLocal(10 + 3 * 28 + 1), {0.0f, 1.0f, 0.0f, 0.15f});
    expectVec4(vertexLocal(10 + 3 * 28 + 2), {0.0f, 0.0f, 1.0f, 0.0f});
    skinnedShadow->End();
}

// The GL state the techniques leave behind and switch per object.
TEST_F(EffectFamiliesGLTest, StateBetweenAndAfterObjects)
{
    // Ice: depth writes and culling on, blending off after either technique; unit 0's 2-D
    // texturing on after the standard one, off after the low-level one.
    for (bool fragmentPrograms : {true, false}) {
        Machine machine;
        machine.fragmentProgram = fragmentPrograms;
        MachineScope scope(machine);
        RefPtr<Effect> ice = makeEffect("Ice");
        ice->Init();
        beginFrame(info.width, info.height);
        drawWith(*ice, *rigid);
        GLboolean depthWrites = GL_FALSE;
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
        EXPECT_TRUE(depthWrites);
        // beginFrame switched culling off, so the effect itself must have turned it on.
        EXPECT_TRUE(enabled(GL_CULL_FACE));
        EXPECT_FALSE(enabled(GL_BLEND));
        EXPECT_EQ(unitEnabled(0, GL_TEXTURE_2D), fragmentPrograms);
    }

    // Wireframe: filled again, but the depth test stays off and culling on.
    RefPtr<Effect> wire = ready("Wireframe", "wireframe::Standard_Technique");
    beginFrame(info.width, info.height);
    drawWith(*wire, *rigid);
    // The query returns two values, for front and back faces, so the array needs both places.
    GLint modes[2] = {};
    glGetIntegerv(GL_POLYGON_MODE, modes);
    EXPECT_EQ(modes[0], GL_FILL);
    EXPECT_FALSE(enabled(GL_DEPTH_TEST));
    EXPECT_TRUE(enabled(GL_CULL_FACE));

    // Cel: without a colour texture unit 1 passes the colour through and nothing blends; an
    // additive chunk blends (alpha saturate, one) until the next chunk's texture step.
    {
        Machine shadersOff;
        shadersOff.fragmentProgram = shadersOff.glsl = false;
        MachineScope scope(shadersOff);
        RefPtr<Effect> cel = ready("CelEffect", "celeffect::ARBvp1_Technique");
        beginFrame(info.width, info.height);
        cel->SetParams(rigid->params_);
        cel->Begin();
        EffectParams plain = rigid->params_;
        // Without slot 14 the chunk has no colour texture. The additive chunk after it has one
        // again, so the change from GL_REPLACE to GL_MODULATE shows that unit 1 is set up anew for
        // each chunk.
        plain.Clear(14);
        cel->SetParams(plain);
        cel->Render(rigid.get());
        EXPECT_EQ(unitEnv(1, GL_COMBINE_RGB_ARB), GL_REPLACE);
        EXPECT_FALSE(enabled(GL_BLEND));
        EffectParams additive = rigid->params_;
        additive.Set(35, true);
        cel->SetParams(additive);
        cel->Render(rigid.get());
        EXPECT_EQ(unitEnv(1, GL_COMBINE_RGB_ARB), GL_MODULATE);
        EXPECT_TRUE(enabled(GL_BLEND));
        EXPECT_EQ(integer(GL_BLEND_SRC), GL_SRC_ALPHA_SATURATE);
        EXPECT_EQ(integer(GL_BLEND_DST), GL_ONE);
        cel->End();
    }

    // Clouds: an additive cloud's blend function stays for the clouds after it in the run.
    RefPtr<Effect> clouds = ready("CloudEffect", "cloudeffect::GLSL_Scatter_Technique");
    beginFrame(info.width, info.height);
    clouds->SetParams(cloud->params_);
    clouds->Begin();
    EffectParams additiveCloud = cloud->params_;
    additiveCloud.Set(34, true);
    clouds->SetParams(additiveCloud);
    clouds->Render(cloud.get());
    EffectParams plainCloud = cloud->params_;
    // Empties the slot instead of setting it to false, so the second cloud says nothing about
    // blending. Clouds use slot 34 for this, the cel effect slot 35.
    plainCloud.Clear(34);
    clouds->SetParams(plainCloud);
    clouds->Render(cloud.get());
    EXPECT_EQ(integer(GL_BLEND_SRC), GL_SRC_ALPHA_SATURATE);
    clouds->End();

    // Snow: "use_texture" 1 with a texture, 2 without; a mesh at the eye sees "EyePos" (0, 0, 0).
    RefPtr<Effect> snow = ready("Snow", "DynamicSnowTechnique");
    beginFrame(info.width, info.height);
    snow->SetParams(rigid->params_);
    snow->Begin();
    const GLhandleARB program = glGetHandleARB(GL_PROGRAM_OBJECT_ARB);
    auto uniformInt = [&](const char* name) {
        // The -1 stays when the uniform is not found, and it equals neither of the expected
        // values.
        GLint v = -1;
        glGetUniformivARB(program, glGetUniformLocationARB(program, name), &v);
        return v;
    };
    snow->Render(rigid.get());
    EXPECT_EQ(uniformInt("use_texture"), 1);
    EffectParams untextured = rigid->params_;
    untextured.Clear(14);
    snow->SetParams(untextured);
    RefPtr<GeoChunk> atEye = makeRigidSphere();
    Matrix4 there;
    // Elements 12 to 14 are the translation of a column-major matrix; (0, 0, 4) is where the test
    // camera's eye is. In the mesh's own space the eye is then at the origin.
    there.m[12] = 0.0f;
    there.m[13] = 0.0f;
    there.m[14] = 4.0f;
    atEye->SetWorldMatrix(there);
    snow->Render(atEye.get());
    EXPECT_EQ(uniformInt("use_texture"), 2);
    // Starts at 1 so that a uniform that is missing or never read cannot pass for the expected
    // zeros.
    float eyePos[3] = {1, 1, 1};
    glGetUniformfvARB(program, glGetUniformLocationARB(program, "EyePos"), eyePos);
    for (float c : eyePos)
        EXPECT_NEAR(c, 0.0f, 1e-6f);
    snow->End();

    // A rigid silhouette without GLSL runs with no program at all.
    {
        Machine noGlsl;
        noGlsl.glsl = false;
        MachineScope scope(noGlsl);
        RefPtr<Effect> shadow = ready("ShadowEffect", "shadoweffect::Standard_Technique");
        shadow->Begin();
        EXPECT_FALSE(enabled(GL_VERTEX_PROGRAM_ARB));
        EXPECT_EQ(glGetHandleARB(GL_PROGRAM_OBJECT_ARB), 0u);
        shadow->End();
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Data errors never stop the game: empty or mistyped slots read their defaults (logged once).
TEST_F(EffectFamiliesGLTest, MissingAndMistypedSlotsReadTheirDefaults)
{
    qbtest::TempDir dir;
    ASSERT_TRUE(Logger::instance().reopen(dir.file("log.txt")));
    // This sphere does not go through setMaterialParams, so the two slots set below are its only
    // parameters.
    RefPtr<GeoChunk> bare = makeRigidSphere();
    bare->params_.Set(25, 0.5f); // a float where a texture name belongs
    bare->params_.Set(14, std::string("not a texture"));
    for (const char* name : {"CelEffect", "FlagEffect", "FlagBannerEffect", "CloudEffect", "GlassEffect", "Ice",
                             "IceConvex", "PowderEffect", "Rock", "ShadowEffect", "Snow", "BumpEffect", "Wireframe"}) {
        SCOPED_TRACE(name);
        for (bool shaders : {true, false}) {
            Machine machine;
            machine.fragmentProgram = machine.glsl = shaders;
            MachineScope scope(machine);
            RefPtr<Effect> e = makeEffect(name);
            e->Init();
            beginFrame(info.width, info.height);
            drawWith(*e, *bare);
            EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << (shaders ? "with shaders" : "without");
        }
    }
    // The log is read first, then the logger goes back to its usual file, so that it no longer
    // writes into dir when that folder is removed at the end of the test.
    const std::string log = qbtest::readFile(dir.file("log.txt"));
    Logger::instance().reopen("quelbyrider.log");
    // One line for a slot of the wrong type and one for an empty slot stand for both kinds of data
    // error.
    EXPECT_NE(log.find("CelEffect: parameter slot 25"), std::string::npos) << log;
    EXPECT_NE(log.find("PowderEffect: parameter slot 5 is empty"), std::string::npos) << log;
}

// Takes files away from copies of the media folders and checks that drawing goes on with a
// substitute, and that the log names what was missing.
TEST_F(EffectFamiliesGLTest, MissingPicturesAndProgramsFallBack)
{
    qbtest::TempDir dir;
    ASSERT_TRUE(Logger::instance().reopen(dir.file("log.txt")));
    namespace fs = std::filesystem;

    // Sky box: one face missing, one of another size; the cube map stays complete.
    fs::create_directories(dir.path() + "/media/skybox");
    // The face "negz" is left out here, and "negy" gets a picture of another size below.
    for (const char* face : {"posz", "posx", "negx", "posy"})
        fs::copy_file(qbtest::mediaDir() + "skybox/CloudyHills_" + face + ".png",
                      dir.path() + "/media/skybox/CloudyHills_" + face + ".png");
    fs::copy_file(qbtest::mediaDir() + "sky/clouds_ambient.png", dir.path() + "/media/skybox/CloudyHills_negy.png");
    RefPtr<CubeMap> cube(loadSkyBoxCubeMap(dir.path() + "/media/"));
    cube->Bind();
    GLint first = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_CUBE_MAP_POSITIVE_X, 0, GL_TEXTURE_WIDTH, &first);
    EXPECT_GT(first, 0);
    // The six face constants are consecutive, so the loop visits each face. A cube map is complete
    // only if all faces are square and of one size, which is why width and height are both
    // compared with the first width.
    for (GLenum face = GL_TEXTURE_CUBE_MAP_POSITIVE_X; face <= GL_TEXTURE_CUBE_MAP_NEGATIVE_Z; ++face) {
        GLint width = 0, height = 0;
        glGetTexLevelParameteriv(face, 0, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(face, 0, GL_TEXTURE_HEIGHT, &height);
        EXPECT_EQ(width, first);
        EXPECT_EQ(height, first);
    }
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);

    // Ice without its fragment program draws with the low-level technique.
    fs::create_directories(dir.path() + "/shader");
    // Everything but the one file is copied, so a fallback can only come from its absence.
    for (const auto& entry : fs::directory_iterator(qbtest::mediaDir() + "shader"))
        if (entry.path().filename() != "crystal.fp")
            fs::copy_file(entry.path(), dir.path() + "/shader/" + entry.path().filename().string());
    setShaderFolder(dir.path() + "/shader");
    // All flags are on here, so the standard technique is tried first; the other one is reached
    // because that attempt fails.
    RefPtr<Effect> ice = ready("Ice", "iceeffect::LowLevel_Technique");
    expectDraws(*ice, *rigid, "without crystal.fp");
    // Its tweakables went with the technique that could not start.
    bool registered = false;
    // Searches every group, as the name could be registered under any of them; a single hit makes
    // the flag stay true.
    for (const auto& [group, values] : Tweaker::instance()->groups())
        for (const auto& t : values)
            registered = registered || t->getName() == "Ice: FadeStart";
    EXPECT_FALSE(registered);

    const std::string log = qbtest::readFile(dir.file("log.txt"));
    Logger::instance().reopen("quelbyrider.log");
    EXPECT_NE(log.find("Sky box face \"skybox/CloudyHills_negz.png\" cannot be read"), std::string::npos) << log;
    EXPECT_NE(log.find("Sky box face \"skybox/CloudyHills_negy.png\" is 64x64"), std::string::npos) << log;
    EXPECT_NE(log.find("crystal.fp"), std::string::npos) << log;
    EXPECT_NE(log.find("technique iceeffect::Standard_Technique could not be initialised"), std::string::npos) << log;
}

} // namespace

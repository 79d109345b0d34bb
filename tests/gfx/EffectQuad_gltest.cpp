// The whole drawing path: a picture loaded through the resource engine, a quad in a vertex
// buffer, an effect whose GLSL technique is read from a sectioned shader file, drawn into a render
// target and read back.

#include "GfxGLTest.h"

#include "gfx/EffectFactory.h"
#include "gfx/GeoChunk.h"
#include "gfx/RenderTarget.h"
#include "gfx/ShaderPrograms.h"
#include "io/ImageLoader.h"
#include "services/ResourceEngine.h"
#include "utils/Log.h"

#include <filesystem>

#include "support/TestSupport.h"

using namespace gfxtest;

namespace {

// Positions are given directly in clip space, because the vertex shader used here passes them on
// without a matrix.
struct TexturedVertex {
    float x, y, z;
    float u, v;
    static const VertexDescription& GetVertexDescription()
    {
        static VertexDescription d;
        // Filled once, on the first call; adding the components again would change the layout of
        // the shared description.
        if (d.NumComponents() == 0)
            d.Add(VertexComponent::Position3D()).Add(VertexComponent::TexCoord2D0());
        return d;
    }
};

// Slot 5: the picture's GL name; slot 29: a tint (RGBA_float).
class TintTechnique : public Technique {
  public:
    explicit TintTechnique(std::string file) : Technique(3), file_(std::move(file)) {}
    // Both extensions are needed: one for the shading language, the other for the program object
    // calls.
    bool IsSupported() override { return GLEW_ARB_shading_language_100 && GLEW_ARB_shader_objects; }
    // The file is read and built here, not in the constructor, so a technique can be created
    // before its shader is known to work. A missing file or a failed build returns false, and the
    // effect then has to do without this technique.
    bool Init() override
    {
        std::string vs, fs;
        if (!loadGLSLProgramFile(file_, vs, fs))
            return false;
        program_ = buildGLSLProgram(vs, fs, {}, "TintTechnique");
        if (!program_)
            return false;
        // Uniform locations stay fixed once a program is linked, so one lookup is enough. A name
        // that is not found gives -1, which GL ignores when the uniform is set.
        tintLocation_ = glGetUniformLocationARB(program_, "tint");
        return true;
    }
    void Begin() override
    {
        glUseProgramObjectARB(program_);
        // A sampler takes the number of a texture unit, not a texture name. The 0 matches the unit
        // that Render binds the picture to.
        glUniform1iARB(glGetUniformLocationARB(program_, "picture"), 0);
    }
    void Render(GeoChunk* chunk) override
    {
        // glBindTexture acts on the active unit, so unit 0 must be selected first.
        glActiveTextureARB(GL_TEXTURE0_ARB);
        glBindTexture(GL_TEXTURE_2D, params_->Value(5, 0u, "TintEffect"));
        // Without a tint in slot 29 the default of four ones leaves the picture's colours as they
        // are.
        const RGBA_float t = params_->Value(29, RGBA_float{1, 1, 1, 1}, "TintEffect");
        // Sets the uniform in the program currently in use, so Render only works between Begin and
        // End.
        glUniform4fARB(tintLocation_, t.r, t.g, t.b, t.a);
        DrawGeoChunk(*chunk, VertexComponent::PositionBit | VertexComponent::TexCoord0Bit);
    }
    void End() override { glUseProgramObjectARB(0); }
    const char* GetName() const override { return "TintTechnique"; }

  private:
    std::string file_;
    GLhandleARB program_ = 0;
    GLint tintLocation_ = -1;
};

// An ARB vertex-program technique of higher priority whose program does not assemble.
class BrokenArbTechnique : public Technique {
  public:
    BrokenArbTechnique() : Technique(5) {}
    bool IsSupported() override { return GLEW_ARB_vertex_program; }
    bool Init() override
    {
        // The program uses an operand that is never declared, so the assembler rejects it and Init
        // returns false.
        program_ = loadVertexProgramFile("broken.vp");
        return program_.valid();
    }
    void Begin() override {}
    void Render(GeoChunk*) override {}
    void End() override {}
    const char* GetName() const override { return "BrokenArbTechnique"; }

  private:
    RefPtr<VertexProgram> program_;
};

// Offers two ways to draw the same quad, of which only the GLSL one can be initialised. The shader
// file is a parameter so that a test can make that one fail too.
class TintEffect : public Effect {
  public:
    explicit TintEffect(std::string file = "tint.glsl")
        : Effect(VertexComponent::PositionBit | VertexComponent::TexCoord0Bit), file_(std::move(file))
    {
    }
    // Passes on the file name, so that the copy builds its techniques from the same shader and not
    // from the default one.
    Effect* Clone() const override { return new TintEffect(file_); }
    std::string GetName() const override { return "TintEffect"; }
    void RegisterTechniques() override
    {
        AddTechnique(new TintTechnique(file_));
        AddTechnique(new BrokenArbTechnique);
    }

  private:
    std::string file_;
};

// GLSL itself has no include directive and no section headers; the program loader has to resolve
// both before the text reaches the compiler.
const char* kTintShader = R"(// a test program
[Vertex Shader]
#include "common/passthrough.glsl"
[Fragment Shader]
uniform sampler2D picture;
uniform vec4 tint;
void main() { gl_FragColor = texture2D(picture, gl_TexCoord[0].st) * tint; }
)";
// gl_Vertex is copied without a matrix, so corners at -1 and 1 fill the viewport whatever
// transforms are set.
const char* kPassthrough = "void main() {\n    gl_TexCoord[0] = gl_MultiTexCoord0;\n    gl_Position = gl_Vertex;\n}";

struct EffectQuadGLTest : GLTest {
    void SetUp() override
    {
        GLTest::SetUp();
        setShaderFolder(dir.path() + "/shader");
        std::filesystem::create_directories(dir.path() + "/shader/common");
        ASSERT_TRUE(qbtest::writeFile(dir.path() + "/shader/tint.glsl", kTintShader));
        ASSERT_TRUE(qbtest::writeFile(dir.path() + "/shader/common/passthrough.glsl", kPassthrough));
        // Only the vertex section is malformed; the fragment section is valid, so the failure can
        // be put down to the vertex shader.
        ASSERT_TRUE(qbtest::writeFile(dir.path() + "/shader/bad.glsl",
                                      "[Vertex Shader]\nvoid main( {\n[Fragment Shader]\nvoid main(){}\n"));
        ASSERT_TRUE(
            qbtest::writeFile(dir.path() + "/shader/broken.vp", "!!ARBvp1.0\nMOV result.position, nonsense;\nEND\n"));
    }
    void TearDown() override
    {
        // The folder setting outlives the fixture while the temporary directory belongs to this
        // one test, so it must not stay in force.
        setShaderFolder("");
        GLTest::TearDown();
    }
    qbtest::TempDir dir;
};

} // namespace

TEST_F(EffectQuadGLTest, TexturedEffectDrivenQuadInARenderTarget)
{
    const Pixel R{255, 0, 0, 255}, G{0, 255, 0, 255}, B{0, 0, 255, 255}, W{255, 255, 255, 255};
    ASSERT_TRUE(qbtest::writeFile(dir.file("quadrants.bmp"), makeBmp({{R, G}, {B, W}})));
    ResourceEngine resources;
    resources.setMediaPath(dir.path() + "/");
    resources.addLoader(new ImageLoader);
    RefPtr<Texture2> picture(dynamic_cast<Texture2*>(resources.getResourceWithArgs("quadrants.bmp", 0, 0, "")));
    ASSERT_TRUE(picture);
    // Nearest filtering keeps each of the four texels a solid quarter of the target, with no
    // blending between them.
    picture->SetMinFilter(Texture::Nearest);
    picture->SetMagFilter(Texture::Nearest);

    EffectFactory factory(false);
    // The assembler's error is printed to standard output during Init, so the capture has to start
    // before it.
    testing::internal::CaptureStdout();
    factory.Register(new TintEffect);
    factory.Init();
    const std::string out = testing::internal::GetCapturedStdout();
    Effect* effect = factory.Find("TintEffect");
    ASSERT_NE(effect, nullptr);
    // The broken vertex program is reported and its technique given up for the GLSL one.
    EXPECT_NE(out.find("VertexProgram: "), std::string::npos) << out;
    EXPECT_STREQ(effect->GetCurrentTechnique()->GetName(), "TintTechnique");

    RefPtr<GeoChunk> quad(new GeoChunk);
    quad->vb_ = new VertexBuffer(VertexBuffer::Static);
    quad->vb_->SetVertexDescription(&TexturedVertex::GetVertexDescription());
    quad->vb_->SetNumVertices(4);
    quad->vb_->SetPrimitiveType(GL_QUADS);
    {
        VertexAccessor<TexturedVertex> v(quad->vb_.get());
        // Texture coordinates follow the corners, u = (x + 1) / 2 and v = (y + 1) / 2, so the
        // picture fills the target exactly once.
        v[0] = {-1, -1, 0, 0, 0};
        v[1] = {1, -1, 0, 1, 0};
        v[2] = {1, 1, 0, 1, 1};
        v[3] = {-1, 1, 0, 0, 1};
    }
    quad->vb_->Invalidate();
    quad->params_.Set(5, picture->GetName());
    quad->params_.Set(29, RGBA_float{1.0f, 0.5f, 1.0f, 1.0f});

    RefPtr<RenderTarget> target(new RenderTarget(64, 64, true));
    RefPtr<Texture2> colour(new Texture2(64, 64, gfx::TF_RGBA8));
    target->SetTexture(colour.get());
    target->Begin();
    // The viewport does not follow the target by itself; it is set to 64 by 64 here and put back
    // to the window size after End.
    glViewport(0, 0, 64, 64);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    effect->Begin();
    // The parameters must be in place before Render, which reads the picture and the tint from
    // them.
    effect->SetParams(quad->params_);
    effect->Render(quad.get());
    effect->End();
    // Texture row 0 is the picture's bottom row (blue, white); the tint halves green.
    const struct {
        int x, y;
        Pixel expected;
    } probes[] = {{16, 16, B}, {48, 16, W}, {16, 48, R}, {48, 48, G}};
    for (const auto& p : probes) {
        Pixel expected = p.expected;
        // White becomes 255, 127, 255. The shader's exact result is 127.5, so the tolerance of 3
        // takes up the rounding.
        expected[1] = expected[1] / 2;
        const Pixel got = readPixel(p.x, p.y);
        EXPECT_TRUE(near(got, expected, 3)) << p.x << "," << p.y << " " << str(got) << " want " << str(expected);
    }
    target->End();
    glViewport(0, 0, info.width, info.height);
    EXPECT_TRUE(near(readPixel(16, 16), Pixel{0, 0, 0, 255})); // the window is untouched
}

TEST_F(EffectQuadGLTest, ProgramsThatDoNotBuildMakeTheirTechniqueUnsupported)
{
    // Sends the log to a file of this test's own, so that the messages can be read back below.
    ASSERT_TRUE(Logger::instance().reopen(dir.file("log.txt")));
    EffectFactory factory(false);
    testing::internal::CaptureStdout();
    factory.Register(new TintEffect("bad.glsl"));
    factory.Init();
    testing::internal::GetCapturedStdout();
    // Neither added technique can be initialised, so the effect falls back to the generic one
    // instead of having none.
    EXPECT_STREQ(factory.Find("TintEffect")->GetCurrentTechnique()->GetName(), "Standard_Technique");

    EXPECT_EQ(loadVertexProgramFile("none.vp"), nullptr);
    EXPECT_EQ(loadFragmentProgramFile("none.fp"), nullptr);
    testing::internal::CaptureStdout();
    // The file starts with the vertex program header, which the fragment program assembler does
    // not accept.
    EXPECT_EQ(loadFragmentProgramFile("broken.vp"), nullptr); // a vertex program is no fragment program
    EXPECT_NE(testing::internal::GetCapturedStdout().find("FragmentProgram: "), std::string::npos);
    ASSERT_TRUE(
        qbtest::writeFile(dir.path() + "/shader/good.fp", "!!ARBfp1.0\nMOV result.color, fragment.color;\nEND\n"));
    RefPtr<FragmentProgram> good(loadFragmentProgramFile("good.fp"));
    ASSERT_TRUE(good);
    EXPECT_TRUE(good->IsValid());
    // Read before the logger moves on to another file; the checks below work on this copy.
    const std::string log = qbtest::readFile(dir.file("log.txt"));
    Logger::instance().reopen("quelbyrider.log");
    EXPECT_NE(log.find("TintTechnique: the vertex shader does not compile"), std::string::npos) << log;
    EXPECT_NE(log.find("technique TintTechnique could not be initialised"), std::string::npos);
    EXPECT_NE(log.find("Vertex program \"none.vp\" not found"), std::string::npos);
}

TEST_F(EffectQuadGLTest, GenericTechniqueDrawsPositionAndColour)
{
    struct ColourVertex {
        float x, y, z, r, g, b, a;
    };
    static VertexDescription d;
    if (d.NumComponents() == 0)
        d.Add(VertexComponent::Position3D()).Add(VertexComponent::Colour());
    RefPtr<GeoChunk> chunk(new GeoChunk);
    chunk->vb_ = new VertexBuffer(VertexBuffer::Static);
    chunk->vb_->SetVertexDescription(&d);
    chunk->vb_->SetNumVertices(4);
    chunk->vb_->SetPrimitiveType(GL_QUADS);
    // Lock returns an untyped pointer, so the struct's field order has to match the description by
    // hand.
    auto* v = static_cast<ColourVertex*>(chunk->vb_->Lock());
    const float c[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int i = 0; i < 4; ++i)
        v[i] = {c[i][0], c[i][1], 0, 0, 1, 1, 1};
    chunk->vb_->Unlock();
    chunk->vb_->Invalidate();

    // Used directly, with no effect, shader or parameters around it: position and colour from the
    // buffer are enough.
    Standard_Technique generic;
    generic.Begin();
    generic.Render(chunk.get());
    generic.End();
    EXPECT_TRUE(near(readPixel(20, 20), Pixel{0, 255, 255, 255})) << str(readPixel(20, 20));
    // Leaves texturing off, so that the state does not carry over into later drawing in the same
    // context.
    glDisable(GL_TEXTURE_2D);
}

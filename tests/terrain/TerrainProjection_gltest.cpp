// The terrain projection on a small field: shadow pass, decals, outline and depth patch, with the
// GL state read back after every call.
#include "terrain/TerrainProjection.h"

#include "TerrainTestSupport.h"
#include "gfx/ShadowLight.h"
#include "gfx/Texture.h"

#include <GL/glu.h>

#include <array>
#include <cmath>
#include <map>

using namespace terraintest;

namespace {

class Caster : public AbstractEntity {
  public:
    Caster() = default;
    Caster(const std::string& name, const Point3D& at, float size) : AbstractEntity(name)
    {
        setPosition(at);
        getBoundingBox().setCenterSize(Point3D(0.0f, 0.0f, 0.0f), size, size, size);
    }
    QB_ENTITY_TYPE(Caster, "ProjectionCaster")
    void Init(const char*, float, float, float) override {}
    void Render() override {}
};

// The GL state every projection call promises to leave.
struct GLState {
    bool fog, lighting, offsetFill, offsetLine, texture2D, cull, depthTest, blend, texGenS, clipPlane;
    GLboolean depthMask, colourMask[4];
    GLint polygonMode[2], matrixMode, textureStack;
    float textureMatrix[16];
    float colour[4];

    static GLState read()
    {
        GLState s;
        s.fog = glIsEnabled(GL_FOG);
        s.lighting = glIsEnabled(GL_LIGHTING);
        s.offsetFill = glIsEnabled(GL_POLYGON_OFFSET_FILL);
        s.offsetLine = glIsEnabled(GL_POLYGON_OFFSET_LINE);
        s.texture2D = glIsEnabled(GL_TEXTURE_2D);
        s.cull = glIsEnabled(GL_CULL_FACE);
        s.depthTest = glIsEnabled(GL_DEPTH_TEST);
        s.blend = glIsEnabled(GL_BLEND);
        s.texGenS = glIsEnabled(GL_TEXTURE_GEN_S);
        s.clipPlane = false;
        for (int i = 0; i < 4; ++i)
            s.clipPlane = s.clipPlane || glIsEnabled(GLenum(GL_CLIP_PLANE0 + i));
        glGetBooleanv(GL_DEPTH_WRITEMASK, &s.depthMask);
        glGetBooleanv(GL_COLOR_WRITEMASK, s.colourMask);
        glGetIntegerv(GL_POLYGON_MODE, s.polygonMode);
        glGetIntegerv(GL_MATRIX_MODE, &s.matrixMode);
        glGetIntegerv(GL_TEXTURE_STACK_DEPTH, &s.textureStack);
        glGetFloatv(GL_TEXTURE_MATRIX, s.textureMatrix);
        glGetFloatv(GL_CURRENT_COLOR, s.colour);
        return s;
    }
    bool textureIdentity() const
    {
        for (int i = 0; i < 16; ++i)
            if (std::fabs(textureMatrix[i] - Matrix4::kIdentity[i]) > 1e-6f)
                return false;
        return true;
    }
};

// Texture stack back at the bottom, identity on it, model-view selected, polygons filled.
void expectMatricesRestored(const GLState& s)
{
    EXPECT_EQ(s.textureStack, 1);
    EXPECT_TRUE(s.textureIdentity());
    EXPECT_EQ(s.matrixMode, GL_MODELVIEW);
    EXPECT_EQ(s.polygonMode[0], GL_FILL);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

class ProjectionTest : public TerrainGLTest {
  protected:
    void SetUp() override
    {
        TerrainGLTest::SetUp();
        terrain = new Terrain;
        terrain->createHeightField(65, 65); // 256 m a side, centred on the origin
        shape(*terrain->getHeightField(), [](unsigned, unsigned) { return 0.0f; });
        ProjectionServices s;
        s.findObject = [this](const std::string& name) -> AbstractEntity* {
            lookups.push_back(name);
            auto it = objects.find(name);
            return it == objects.end() ? nullptr : it->second.get();
        };
        s.shadowCasterCount = [this] { return int(casters.size()); };
        s.shadowCasterName = [this](int i) { return i < int(casters.size()) ? casters[size_t(i)] : "NULL"; };
        s.lightDirection = [this] { return light; };
        s.lightColour = [](float rgb[3]) { rgb[0] = 1.0f, rgb[1] = 0.9f, rgb[2] = 0.8f; };
        s.setShadowColour = [this](float r, float g, float b) { shadowColour = Point3D(r, g, b); };
        s.groundBelow = [this](float, float, float, float& h) {
            h = dropHeight;
            return true;
        };
        projection = std::make_unique<TerrainProjection>(terrain.get(), s);
        shadowTexture = new Texture2(8, 8, gfx::TF_RGB8);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
    Caster* caster(const std::string& name, const Point3D& at, float size = 1.0f, bool withTexture = true)
    {
        RefPtr<Caster> c(new Caster(name, at, size));
        if (withTexture)
            c->setTexture(0, shadowTexture.get());
        objects[name] = c;
        return c.get();
    }
    std::string capture(const std::function<void()>& f)
    {
        testing::internal::CaptureStdout();
        f();
        return testing::internal::GetCapturedStdout();
    }

    RefPtr<Terrain> terrain;
    std::unique_ptr<TerrainProjection> projection;
    RefPtr<Texture2> shadowTexture;
    std::map<std::string, RefPtr<Caster>> objects;
    std::vector<std::string> casters;
    std::vector<std::string> lookups;
    Point3D light{0.0f, -1.0f, 0.0f};
    Point3D shadowColour{-1.0f, -1.0f, -1.0f};
    float dropHeight = 7.0f;
};

// A world point through a texture matrix: s, t, r, q (homogeneous).
std::array<float, 4> throughTexture(const Matrix4& texture, const Point3D& p)
{
    std::array<float, 4> c{};
    for (int r = 0; r < 4; ++r)
        c[size_t(r)] = texture.m[r] * p.x + texture.m[4 + r] * p.y + texture.m[8 + r] * p.z + texture.m[12 + r];
    return c;
}

} // namespace

TEST_F(ProjectionTest, ShadowPassSkipsAMissingCasterAndStopsAtNull)
{
    caster("a", Point3D(-40.0f, 2.0f, 0.0f));
    caster("b", Point3D(40.0f, 2.0f, 0.0f));
    caster("c", Point3D(0.0f, 2.0f, 40.0f));
    casters = {"a", "gone", "b", "NULL", "c"};
    const std::string out = capture([&] { projection->CreateLocalPatch(); });
    EXPECT_EQ(out, "OBJWARNING: missing rider gone in terrain::CreateLocalPatch\n");
    // b is still drawn after the missing caster; nothing after "NULL" is looked at.
    EXPECT_NE(std::find(lookups.begin(), lookups.end(), "b"), lookups.end());
    EXPECT_EQ(std::find(lookups.begin(), lookups.end(), "c"), lookups.end());
    EXPECT_GT(projection->getLastPrimitiveCount(), 0);
    EXPECT_NEAR(projection->getLastVertices().front().position.x, 40.0f, 30.0f);
}

TEST_F(ProjectionTest, ShadowPatchOnFlatGroundUnderTheOverheadSun)
{
    caster("rider0", Point3D(2.0f, 3.0f, -6.0f));
    const Point3D target = projection->getpatchtarget("rider0");
    // Walked down the sun's ray in 2 m steps until the ground: the first point below it.
    EXPECT_FLOAT_EQ(target.x, 2.0f);
    EXPECT_FLOAT_EQ(target.z, -6.0f);
    EXPECT_LE(target.y, 0.0f);
    EXPECT_GT(target.y, -2.0f);
    projection->UpdateTerrain("rider0");
    projection->CreateTerrainTriangles(target, "rider0");
    const GLState s = GLState::read();

    // k = 1: band 5, half-size 5 + 1: 12 x 12 vertices, all 121 cells facing the sun.
    EXPECT_EQ(projection->getLastPatchSide(), 12);
    EXPECT_EQ(projection->getLastPrimitiveCount(), 2 * 11 * 11);
    float minX = 1e9f, maxX = -1e9f;
    for (const ProjectedVertex& v : projection->getLastVertices()) {
        EXPECT_FLOAT_EQ(v.position.y, projection::kLift);
        minX = std::min(minX, v.position.x);
        maxX = std::max(maxX, v.position.x);
    }
    // Columns 26 .. 37 around the target's cell (column 32.5): x = -24 .. 20.
    EXPECT_FLOAT_EQ(minX, -24.0f);
    EXPECT_FLOAT_EQ(maxX - minX, 11 * 4.0f);
    // Shadow colour: the light's black replaced by k = 1 is black, raised to 0.7.
    EXPECT_FLOAT_EQ(shadowColour.x, 0.7f);
    EXPECT_FLOAT_EQ(shadowColour.y, 0.7f);
    EXPECT_FLOAT_EQ(shadowColour.z, 0.7f);

    EXPECT_FALSE(s.fog);
    EXPECT_FALSE(s.lighting);
    EXPECT_FALSE(s.offsetFill);
    EXPECT_FALSE(s.texture2D);
    EXPECT_FALSE(s.cull);
    EXPECT_TRUE(s.depthTest);
    EXPECT_FALSE(s.blend);
    EXPECT_FALSE(s.texGenS);
    EXPECT_FALSE(s.clipPlane);
    EXPECT_TRUE(s.depthMask);
    expectMatricesRestored(s);
    // The projector stands 200 m up the sun's ray from the object, looking down on it.
    const Matrix4& t = projection->getProjector().getTransform();
    EXPECT_NEAR(t.m[13], 203.0f, 1e-3f);
    EXPECT_NEAR(t.m[9], 1.0f, 5e-3f); // its view axis (-forward) points up to the sun
}

TEST_F(ProjectionTest, ShadowPatchBorderIsWhiteAndInteriorTakesTheTexture)
{
    caster("rider0", Point3D(0.0f, 3.0f, 0.0f), 2.5f);
    projection->CreateTerrainTriangles(Point3D(0.0f, 0.0f, 0.0f), "rider0");
    // Half-size 5 + trunc(2.5): 14 vertices a side.
    ASSERT_EQ(projection->getLastPatchSide(), 14);
    const float half = 7 * 4.0f; // first vertex 7 cells before the centre vertex, last 6 after
    for (const ProjectedVertex& v : projection->getLastVertices()) {
        const bool border = v.position.x == -half || v.position.x == half - 4.0f || v.position.z == -half ||
                            v.position.z == half - 4.0f;
        EXPECT_EQ(v.shade, border ? 1.0f : 0.0f) << v.position.x << "," << v.position.z;
    }
}

// The projector sees a caster as the shadow pass drew it: the pass's texture holds a square of
// the light's view centred on the caster's shadow centre, so the shadow on the ground is the
// caster's own size and a caster lifted off its origin keeps its feet on its shadow's feet.
TEST_F(ProjectionTest, TheProjectorSeesTheCasterAtTheSizeAndCentreThePassDrewIt)
{
    light = Point3D(0.6f, -0.5f, 0.2f).unit();
    const Point3D towardsSun = -light;
    const Point3D side = light.cross(Point3D(0.0f, 1.0f, 0.0f)).unit();
    const Point3D up = side.cross(light);
    const float half = float(shadowlight::halfExtentAtCaster());
    for (const float lift : {0.0f, 0.75f}) {
        Caster* rider = caster("rider0", Point3D(3.0f, 2.0f, -4.0f), 4.0f);
        rider->setShadowCentreLift(lift);
        projection->UpdateTerrain("rider0");
        const Matrix4 texture = projection->getProjector().textureMatrix();
        const auto st = [&](const Point3D& p) {
            const std::array<float, 4> c = throughTexture(texture, p);
            return std::make_pair(c[0] / c[3], c[1] / c[3]);
        };
        const Point3D centre = rider->getPosition() + Point3D(0.0f, lift, 0.0f);
        EXPECT_LT((rider->getShadowCentre() - centre).magsquared(), 1e-10f);
        const auto mid = st(centre);
        EXPECT_NEAR(mid.first, 0.5f, 1e-3f) << "lift " << lift;
        EXPECT_NEAR(mid.second, 0.5f, 1e-3f) << "lift " << lift;
        // Along the light the texture does not move; across it, the pass's half extent reaches
        // the texture's edge.
        const auto along = st(centre + towardsSun * 3.0f);
        EXPECT_NEAR(along.first, 0.5f, 2e-3f);
        EXPECT_NEAR(along.second, 0.5f, 2e-3f);
        const auto right = st(centre + side * half);
        const auto top = st(centre + up * half);
        EXPECT_NEAR(std::fabs(right.first - 0.5f), 0.5f, 5e-3f) << "lift " << lift;
        EXPECT_NEAR(std::fabs(top.second - 0.5f), 0.5f, 5e-3f) << "lift " << lift;
    }
}

// The patch shades only the ground its texture reaches (up to the linear filter's margin): beyond
// it the border's white would multiply the frame by one, so shading it is work for nothing. Seen
// from straight above, a sun from the south-west lays the texture's square on the ground turned
// by 45 degrees, filling half of the rectangle around it.
TEST_F(ProjectionTest, ShadowPatchShadesOnlyTheGroundItsTextureReaches)
{
    light = Point3D(0.5f, -0.8f, 0.5f).unit();
    caster("rider0", Point3D(0.0f, 3.0f, 0.0f), 10.0f);
    const Point3D target = projection->getpatchtarget("rider0");
    projection->UpdateTerrain("rider0");
    constexpr int kSide = 256;
    constexpr float kReach = 8.0f; // metres either side of the target in view
    glViewport(0, 0, kSide, kSide);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-kReach, kReach, -kReach, kReach, 1.0, 200.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(target.x, 100.0, target.z, target.x, 0.0, target.z, 0.0, 0.0, -1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    GLuint query = 0;
    glGenQueries(1, &query);
    glBeginQuery(GL_SAMPLES_PASSED, query);
    projection->CreateTerrainTriangles(target, "rider0");
    glEndQuery(GL_SAMPLES_PASSED);
    GLuint shaded = 0;
    glGetQueryObjectuiv(query, GL_QUERY_RESULT, &shaded);
    glDeleteQueries(1, &query);
    EXPECT_FALSE(GLState::read().clipPlane);
    ASSERT_GT(projection->getLastPrimitiveCount(), 0);

    // The pixels whose centres the texture reaches, and the rectangle around them.
    const Matrix4 texture = projection->getProjector().textureMatrix();
    const float margin = 2.0f / float(shadowTexture->GetWidth());
    GLdouble model[16], proj[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, model);
    glGetDoublev(GL_PROJECTION_MATRIX, proj);
    glGetIntegerv(GL_VIEWPORT, viewport);
    int reached = 0, x0 = kSide, x1 = -1, y0 = kSide, y1 = -1;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            GLdouble wx, wy, wz;
            gluUnProject(x + 0.5, y + 0.5, 0.5, model, proj, viewport, &wx, &wy, &wz);
            const Point3D p(float(wx), projection::kLift, float(wz));
            const std::array<float, 4> c = throughTexture(texture, p);
            const float s = c[0] / c[3], t = c[1] / c[3];
            if (c[3] > 0.0f && s >= -margin && s <= 1.0f + margin && t >= -margin && t <= 1.0f + margin) {
                ++reached;
                x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
        }
    ASSERT_GT(reached, 1000) << "the square lies in view";
    const int rectangle = (x1 - x0 + 1) * (y1 - y0 + 1);
    EXPECT_LT(reached, rectangle * 6 / 10) << "the square lies turned in its rectangle";
    // Its edges are drawn on pixel centres as the clipped triangles fall: a pixel's width of slack
    // along the square's outline.
    const int outline = 2 * ((x1 - x0 + 1) + (y1 - y0 + 1));
    EXPECT_NEAR(double(shaded), double(reached), double(outline));
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

TEST_F(ProjectionTest, ShadowPatchDrawsNothingWhereItCannot)
{
    caster("rider0", Point3D(0.0f, 3.0f, 0.0f));
    caster("bare", Point3D(0.0f, 3.0f, 0.0f), 1.0f, false);
    caster("edge", Point3D(120.0f, 3.0f, 0.0f));
    const struct {
        const char* what;
        const char* name;
        Point3D target, light;
    } cases[] = {
        {"sun below the slope (k < 0)", "rider0", {0, 0, 0}, {0, 1, 0}},
        {"sun along the slope (k = 0)", "rider0", {0, 0, 0}, {1, 0, 0}},
        {"no shadow texture", "bare", {0, 0, 0}, {0, -1, 0}},
        {"patch leaving the field", "edge", {120, 0, 0}, {0, -1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        light = c.light;
        const std::string out = capture([&] { projection->CreateTerrainTriangles(c.target, c.name); });
        EXPECT_EQ(out, "");
        EXPECT_EQ(projection->getLastPrimitiveCount(), 0);
        EXPECT_EQ(GLState::read().textureStack, 1);
        EXPECT_FALSE(projection->getProjector().isBound());
    }
    const std::string out = capture([&] { projection->CreateTerrainTriangles(Point3D(), "nobody"); });
    EXPECT_EQ(out, "OBJWARNING: missing rider nobody in terrain::CreateTerrainTriangles\n");
}

TEST_F(ProjectionTest, TrianglesFacingAwayFromTheSunAreSkipped)
{
    // A roof ridge along z at x = 0: the west side faces a low western sun, the east side not.
    shape(*terrain->getHeightField(), [](unsigned c, unsigned) { return 64.0f - 2.0f * std::fabs(float(c) - 32.0f); });
    terrain->getHeightField()->update();
    light = Point3D(1.0f, -0.2f, 0.0f).unit(); // from the west, low
    caster("rider0", Point3D(0.0f, 70.0f, 0.0f));
    projection->CreateTerrainTriangles(Point3D(-8.0f, 60.0f, 0.0f), "rider0");
    const int drawn = projection->getLastPrimitiveCount();
    const int side = projection->getLastPatchSide();
    ASSERT_GT(side, 0);
    EXPECT_GT(drawn, 0);
    EXPECT_LT(drawn, 2 * (side - 1) * (side - 1));
    for (const ProjectedVertex& v : projection->getLastVertices())
        EXPECT_LE(v.position.x, 4.0f); // nothing beyond the first cell east of the ridge
}

TEST_F(ProjectionTest, TargetInTheTerrainsShadowIsTheOrigin)
{
    // A 100 m wall west of x = -16; the sun low in the west.
    shape(*terrain->getHeightField(), [](unsigned c, unsigned) { return c < 28 ? 100.0f : 0.0f; });
    light = Point3D(1.0f, -0.2f, 0.0f).unit();
    caster("low", Point3D(-8.0f, 1.0f, 0.0f));
    const Point3D behind = projection->getpatchtarget("low");
    EXPECT_FLOAT_EQ(behind.x, 0.0f);
    EXPECT_FLOAT_EQ(behind.y, 0.0f);
    EXPECT_FLOAT_EQ(behind.z, 0.0f);
    // Out in the open the ray walks down-sun to the ground.
    caster("open", Point3D(40.0f, 4.0f, 8.0f));
    const Point3D open = projection->getpatchtarget("open");
    EXPECT_GT(open.x, 40.0f);
    EXPECT_LE(open.y, 0.0f);
    EXPECT_FLOAT_EQ(open.z, 8.0f);
    EXPECT_EQ(capture([&] { projection->getpatchtarget("nobody"); }),
              "OBJWARNING: missing rider nobody in terrain::getpatchtarget\n");
}

TEST_F(ProjectionTest, HelicopterShadowTextureMatrixIsPoppedAfterwards)
{
    caster("heli0", Point3D(0.0f, 30.0f, 0.0f), 6.0f);
    projection->UpdateTerrain("heli0");
    projection->CreateTerrainTriangles(Point3D(0.0f, 0.0f, 0.0f), "heli0");
    EXPECT_EQ(projection->getLastPatchSide(), 2 * (5 + 6));
    expectMatricesRestored(GLState::read());
}

TEST_F(ProjectionTest, DecalIsCentredAndSpansThreeAndAHalfCells)
{
    shadowTexture->Bind();
    const unsigned int texture = shadowTexture->GetName();
    // On a vertex, so that one vertex lies at the centre.
    projection->drawProjectedTexture(8.0f, 0.0f, -12.0f, texture, 1.0f);
    const GLState s = GLState::read();
    ASSERT_EQ(projection->getLastPatchSide(), 8);
    EXPECT_EQ(projection->getLastPrimitiveCount(), 2 * 7 * 7);
    const float hx = 3.5f * 4.0f; // half the patch's 7 cells
    bool centre = false;
    for (const ProjectedVertex& v : projection->getLastVertices()) {
        // Dropped onto the ground the ray met, then lifted.
        EXPECT_FLOAT_EQ(v.position.y, dropHeight + projection::kLift);
        // s runs 0 .. 1 over hx metres (3.5 cells), t likewise against z.
        EXPECT_NEAR(v.s, 0.5f + (v.position.x - 8.0f) / hx, 1e-5f);
        EXPECT_NEAR(v.t, 0.5f - (v.position.z + 12.0f) / hx, 1e-5f);
        centre |= v.position.x == 8.0f && v.position.z == -12.0f && v.s == 0.5f && v.t == 0.5f;
    }
    EXPECT_TRUE(centre);
    EXPECT_FALSE(s.offsetFill);
    EXPECT_FALSE(s.texture2D);
    EXPECT_TRUE(s.depthMask);
    EXPECT_TRUE(s.cull);
    EXPECT_FLOAT_EQ(s.colour[0], 1.0f);
    EXPECT_FLOAT_EQ(s.colour[2], 1.0f);
    expectMatricesRestored(s);
    glDisable(GL_CULL_FACE);

    // Nothing for texture 0, a decal below 0.25 (half-size 0) or one leaving the field.
    const struct {
        float x, size;
        unsigned int texture;
    } none[] = {{0.0f, 1.0f, 0u}, {0.0f, 0.2f, texture}, {125.0f, 1.0f, texture}};
    for (const auto& c : none) {
        projection->drawProjectedTexture(c.x, 0.0f, 0.0f, c.texture, c.size);
        EXPECT_EQ(projection->getLastPrimitiveCount(), 0) << c.size;
    }
    EXPECT_EQ(GLState::read().textureStack, 1);
}

TEST_F(ProjectionTest, RotatedDecalCoversTheWholePulledInPatch)
{
    const unsigned int texture = shadowTexture->GetName();
    Matrix4 turn;
    projection->drawProjectedTextureRotated(8.0f, 0.0f, -12.0f, turn, 4, texture, 1, 0.5f);
    const GLState s = GLState::read();
    ASSERT_EQ(projection->getLastPatchSide(), 4);
    EXPECT_EQ(projection->getLastPrimitiveCount(), 2 * 3 * 3);
    float minX = 1e9f, maxX = -1e9f, minS = 1e9f, maxS = -1e9f, minT = 1e9f, maxT = -1e9f;
    for (const ProjectedVertex& v : projection->getLastVertices()) {
        minX = std::min(minX, v.position.x), maxX = std::max(maxX, v.position.x);
        minS = std::min(minS, v.s), maxS = std::max(maxS, v.s);
        minT = std::min(minT, v.t), maxT = std::max(maxT, v.t);
        EXPECT_FLOAT_EQ(v.position.y, dropHeight + projection::kLift);
    }
    // 3 cells of 4 m pulled to half around the position: 6 m, from 8 - 4 to 8 + 2.
    EXPECT_FLOAT_EQ(maxX - minX, 6.0f);
    EXPECT_FLOAT_EQ(minX, 4.0f);
    EXPECT_FLOAT_EQ(minS, 0.0f);
    EXPECT_FLOAT_EQ(maxS, 1.0f);
    EXPECT_FLOAT_EQ(minT, 0.0f);
    EXPECT_FLOAT_EQ(maxT, 1.0f);
    EXPECT_FALSE(s.offsetFill);
    EXPECT_TRUE(s.depthMask);
    expectMatricesRestored(s);
    glDisable(GL_CULL_FACE);
    projection->drawProjectedTextureRotated(8.0f, 0.0f, -12.0f, turn, 4, 0u, 1, 0.5f);
    EXPECT_EQ(projection->getLastPrimitiveCount(), 0);
}

TEST_F(ProjectionTest, DropPointOutlineIsDrawnTwiceAndLiftsAfterwards)
{
    const float colour[3] = {1.0f, 0.0f, 0.0f};
    const float liftBefore = TerrainProjection::getDropPointLift();
    projection->drawPatchWireframe(8.0f, -12.0f, 4, colour);
    const GLState s = GLState::read();
    ASSERT_EQ(projection->getLastPatchSide(), 4);
    EXPECT_EQ(projection->getLastPrimitiveCount(), 2 * 9); // nine cells, black then red
    const auto& vs = projection->getLastVertices();
    EXPECT_FLOAT_EQ(vs.front().position.y, liftBefore);
    EXPECT_EQ(vs.front().shade, 0.0f);
    EXPECT_EQ(vs.back().shade, 1.0f);
    EXPECT_FLOAT_EQ(TerrainProjection::getDropPointLift(), 0.8f);
    EXPECT_FALSE(s.fog);
    EXPECT_FALSE(s.lighting);
    EXPECT_FALSE(s.texture2D);
    EXPECT_FALSE(s.offsetLine);
    expectMatricesRestored(s);
    projection->drawPatchWireframe(8.0f, -12.0f, 4, colour);
    EXPECT_FLOAT_EQ(projection->getLastVertices().front().position.y, 0.8f);
}

TEST_F(ProjectionTest, DepthPatchFillsOnlyTheDepthBuffer)
{
    caster("rider0", Point3D(0.0f, 3.0f, 0.0f), 1.0f);
    // Looking straight down on the field.
    glViewport(0, 0, 64, 64);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-20, 20, -20, 20, -100, 100);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRotatef(90.0f, 1.0f, 0.0f, 0.0f);
    glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_BLEND);
    terrain::CreateTerrainTriangles("rider0");
    // Side 8 + 2 x trunc(1 / 2) = 8: 49 cells.
    EXPECT_EQ(projection->getLastPatchSide(), 8);
    EXPECT_EQ(projection->getLastPrimitiveCount(), 2 * 7 * 7);
    float depth = 1.0f;
    unsigned char rgb[3] = {0, 0, 0};
    glReadPixels(32, 32, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    glReadPixels(32, 32, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
    EXPECT_LT(depth, 1.0f);
    EXPECT_NEAR(rgb[0], 51, 2);
    EXPECT_NEAR(rgb[2], 153, 2);
    const GLState s = GLState::read();
    EXPECT_FALSE(s.blend);
    EXPECT_FALSE(s.lighting);
    EXPECT_FALSE(s.texture2D);
    EXPECT_FALSE(s.cull);
    EXPECT_TRUE(s.depthMask);
    EXPECT_TRUE(s.colourMask[0] && s.colourMask[3]);
    expectMatricesRestored(s);
    EXPECT_EQ(capture([] { terrain::CreateTerrainTriangles("ghost"); }),
              "OBJWARNING: missing rider ghost in terrain::CreateTerrainTriangles\n");
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

TEST_F(ProjectionTest, PatchNormalAveragesTheGroundAround)
{
    EXPECT_NEAR(projection->getPatchNormal(0.0f, 0.0f).y, 1.0f, 5e-3f);                      // fast normalisation
    shape(*terrain->getHeightField(), [](unsigned c, unsigned) { return float(c) * 4.0f; }); // 45 degrees
    const Point3D n = projection->getPatchNormal(0.0f, 0.0f);
    EXPECT_NEAR(n.x, -std::sqrt(0.5f), 0.02f);
    EXPECT_NEAR(n.y, std::sqrt(0.5f), 0.02f);
    EXPECT_FLOAT_EQ(projection->getPatchNormal(500.0f, 0.0f).y, 1.0f);
}

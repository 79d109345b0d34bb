// Clouds, the cloud renderer and the cloud manager with a camera of the test's own: bounds and
// sorting, the lighting texture, near/far/cull decisions, the impostor cache and its budget.

#include "terrain/TerrainTestSupport.h"

#include "gfx/EffectSlots.h"
#include "gfx/IndexBuffer.h"
#include "gfx/Texture.h"
#include "sky/Cloud.h"
#include "sky/CloudManager.h"
#include "sky/CloudRenderer.h"
#include "sky/CloudShape.h"

#include "support/FakeCamera.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace terraintest;

namespace {

// A shape of n points in a row along x, 10 apart (every candidate kept).
RefPtr<CloudShape> rowShape(int n)
{
    // The box is 10n long and only 1 high and deep, so a spacing of 10 gives n grid points along x
    // and one on each other axis: n = 3 gives 3 points. The noise still shifts each point by up to
    // half a spacing.
    RefPtr<CloudShape> s(new CloudShape);
    s->addPart(Point3D(0, 0, 0), Point3D(10.0f * n, 1, 1));
    s->spacing = 10.0f;
    s->densityThreshold = 1.0f;
    s->finish();
    return s;
}

// Supplies a camera at the origin looking along -z, so a cloud at (0, 0, -4000) is 4000 away.
// Tests place clouds with cloudAt() or addFar(), pass a frame() to update() and then read the
// manager's lists and counters.
struct CloudsGLTest : TerrainGLTest {
    qbtest::FakeCamera camera;
    RefPtr<CloudShape> dot = rowShape(1);

    void SetUp() override
    {
        TerrainGLTest::SetUp();
        camera.lookAt(Point3D(0, 0, 0), Point3D(0, 0, -1));
        // The switches are static and so shared by all managers; each test turns both on, whatever
        // an earlier one left behind.
        CloudManager::updateSwitch = CloudManager::renderSwitch = 1;
    }
    RefPtr<Cloud> cloudAt(const Point3D& p, CloudShape* shape = nullptr)
    {
        // Without a shape of its own a cloud uses the one-point shape, so many clouds can share
        // it.
        RefPtr<Cloud> c(new Cloud(shape ? shape : dot.get()));
        c->matrix.m[12] = p.x, c->matrix.m[13] = p.y, c->matrix.m[14] = p.z;
        // The inverse and the world box are derived from the matrix, so both must be renewed after
        // the position is written into it.
        c->inverseMatrix = c->matrix;
        c->inverseMatrix.invert();
        c->updateBounds();
        return c;
    }
    CloudFrame frame(bool distanceView = true)
    {
        CloudFrame f;
        // The frame only points at the fixture's camera, so it must not outlive the test.
        f.view = &camera;
        f.lightDirection = Point3D(0, -1, 0);
        f.distanceView = distanceView;
        return f;
    }
    // Updates with the camera's projection current, as the scene does; returns what was printed.
    std::string update(CloudManager& m, const CloudFrame& f)
    {
        glViewport(0, 0, 640, 480);
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(camera.getProjectionMatrix().m);
        glMatrixMode(GL_MODELVIEW);
        testing::internal::CaptureStdout();
        m.update(f);
        return testing::internal::GetCapturedStdout();
    }
    // n clouds spread over the view between 3500 and 5500 away.
    void addFar(CloudManager& m, int n, std::vector<RefPtr<Cloud>>& out, int first = 0)
    {
        // The three remainders spread the clouds over depth, width and height. Depths run from
        // 3500 to about 5214, and even the farthest corner is only about 5325 from the eye, so
        // every cloud lies beyond the 3000 switch distance and inside the 6000 cull distance.
        // Passing first continues the pattern, which gives later clouds new places.
        for (int i = first; i < first + n; ++i) {
            const float d = 3500.0f + 2000.0f * static_cast<float>(i % 7) / 7.0f;
            const Point3D p(-900.0f + 1800.0f * static_cast<float>(i % 19) / 19.0f,
                            -600.0f + 1200.0f * static_cast<float>((i / 19) % 17) / 17.0f, -d);
            out.push_back(cloudAt(p));
            m.addCloud(out.back().get());
        }
    }
};

TEST_F(CloudsGLTest, SameParticleSizeKeepsTheBoundsAndTheBoxGrowsByHalfTheSize)
{
    RefPtr<Cloud> c = cloudAt(Point3D(100, 200, 300));
    const BoundingBox before = c->getWorldBox();
    const int updates = c->boundsUpdates();
    c->setParticleSize(1.0f);
    // A new cloud already has particle size 1, so setting it again must not recompute the bounds.
    EXPECT_EQ(c->boundsUpdates(), updates);
    c->setParticleSize(90.0f);
    EXPECT_EQ(c->boundsUpdates(), updates + 1);
    // The box reaches half a particle size beyond the points. The old margin of 0.5 is taken off
    // and the new one of 45 put on, so the lower edge drops by 44.5.
    EXPECT_NEAR(c->getWorldBox().min.y, before.min.y + 0.5f - 45.0f, 1e-3f);
    c->setParticleSize(90.0f);
    EXPECT_EQ(c->boundsUpdates(), updates + 1);
}

TEST_F(CloudsGLTest, SortWritesFarthestFirstOffsetByTheBaseVertex)
{
    RefPtr<CloudShape> row = rowShape(3);
    ASSERT_EQ(row->getNumParticles(), 3);
    // Stands for a shape whose vertices start at 100 in the shared buffer. Each particle has four
    // vertices, so particle 2 uses 108 to 111.
    row->baseVertex = 100;
    RefPtr<Cloud> c = cloudAt(Point3D(0, 0, 0), row.get());
    c->sortParticles(Point3D(1000, 0, 0)); // +x: the point nearest x = 0 is the farthest
    const auto* idx = static_cast<const uint32_t*>(c->getIndexBuffer()->Lock());
    std::vector<uint32_t> got(idx, idx + 12);
    c->getIndexBuffer()->Unlock();
    const std::vector<uint32_t> expected = {100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111};
    EXPECT_EQ(got, expected);
    c->sortParticles(Point3D(-1000, 0, 0));
    idx = static_cast<const uint32_t*>(c->getIndexBuffer()->Lock());
    got.assign(idx, idx + 12);
    c->getIndexBuffer()->Unlock();
    // Seen from the other side the particles change places in blocks of four, but the corners
    // inside each block keep their order.
    const std::vector<uint32_t> reversed = {108, 109, 110, 111, 104, 105, 106, 107, 100, 101, 102, 103};
    EXPECT_EQ(got, reversed);
}

TEST_F(CloudsGLTest, LightingTextureFollowsTheHourInEighthHourSteps)
{
    CloudRenderer r;
    const Point3D tint(1.0f, 0.5f, 0.25f);
    r.update(8.5f, tint);
    const std::vector<uint8_t>& img = r.lightingImage();
    // Row 0 is 0.8 x the tint, row 31 white.
    EXPECT_EQ(img[0], static_cast<uint8_t>(0.8f * 255.0f));
    // The green part of the tint is 0.5, so row 0 holds 0.8 x 0.5 = 0.4 of full brightness.
    EXPECT_EQ(img[1], static_cast<uint8_t>(0.4f * 255.0f));
    EXPECT_EQ(img[2], static_cast<uint8_t>(0.2f * 255.0f));
    // The picture is 32 texels wide with three bytes each, so row 31 starts at byte 2976.
    const size_t last = 31 * 32 * 3;
    EXPECT_EQ(img[last], 255);
    EXPECT_EQ(img[last + 2], 255);
    // Only 0.1 hours have passed, less than the step of 0.125, so the black tint is ignored and
    // the old picture stays.
    r.update(8.6f, Point3D(0, 0, 0));
    EXPECT_FLOAT_EQ(r.lastRefreshHour(), 8.5f);
    EXPECT_EQ(r.lightingImage()[0], static_cast<uint8_t>(0.8f * 255.0f));
    // Exactly one step after 8.5, and both hours are exact as floats, so the limit itself already
    // counts. The black tint now arrives and row 0 turns to 0.
    r.update(8.625f, Point3D(0, 0, 0));
    EXPECT_FLOAT_EQ(r.lastRefreshHour(), 8.625f);
    EXPECT_EQ(r.lightingImage()[0], 0);
}

TEST_F(CloudsGLTest, RendererFillsItsSlots)
{
    CloudManager m; // the renderer draws from the manager's particle buffer
    RefPtr<Cloud> c = cloudAt(Point3D(0, 0, -100));
    m.addCloud(c.get());
    // The update fills the particle buffer, which has to happen before the renderer can draw from
    // it.
    update(m, frame());
    CloudRenderer& r = m.renderer();
    r.particleSize = 7.0f;
    r.begin();
    r.renderCloud(*c, false);
    r.end();
    const EffectParams& p = r.params();
    for (int slot :
         {EffectSlot::kCloudShape, EffectSlot::kGradient, EffectSlot::kCloudScale, EffectSlot::kCloudSkyColours,
          EffectSlot::kCloudCentre, EffectSlot::kCloudRange, EffectSlot::kCloudTransform, EffectSlot::kCloudAdditive})
        EXPECT_TRUE(p.IsSet(slot)) << slot;
    // The second argument is what comes back for an unset slot. It is chosen to differ from the
    // expected value here and in the next check, so a slot nobody filled would fail.
    EXPECT_EQ(p.Value(EffectSlot::kCloudScale, 0.0f), 7.0f);
    EXPECT_FALSE(p.Value(EffectSlot::kCloudAdditive, true));
    const Point3D range = p.Value(EffectSlot::kCloudRange, Point3D());
    // The range is the height of the cloud's world box, widened at both ends by half the particle
    // size: 7 / 2 = 3.5.
    EXPECT_NEAR(range.x, c->getWorldBox().min.y - 3.5f, 1e-3f);
    EXPECT_NEAR(range.y, c->getWorldBox().max.y + 3.5f, 1e-3f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(CloudsGLTest, SwitchAndCullDistancesDecideNearFarAndNothing)
{
    CloudManager m;
    m.setParticleSize(0.0f);
    // Cloud positions are measured from the eye: the shape's point sits at its part's origin.
    RefPtr<Cloud> atSwitch = cloudAt(Point3D(0, 0, -3000));
    RefPtr<Cloud> between = cloudAt(Point3D(0, 0, -4000));
    RefPtr<Cloud> atCull = cloudAt(Point3D(0, 0, -6000));
    RefPtr<Cloud> behind = cloudAt(Point3D(0, 0, 500));
    for (Cloud* c : {atSwitch.get(), between.get(), atCull.get(), behind.get()})
        m.addCloud(c);
    update(m, frame());
    // Exactly 3000 still counts as near, while exactly 6000 is already culled. The cloud behind
    // the camera is close enough but outside the view, so it appears in neither list.
    ASSERT_EQ(m.nearList().size(), 1u);
    EXPECT_EQ(m.nearList()[0].second, atSwitch.get());
    ASSERT_EQ(m.farList().size(), 1u);
    EXPECT_EQ(m.farList()[0].second, between.get());
    EXPECT_EQ(m.shapeCount(), 1);
    // All four clouds share one shape, which is stored once: one particle with four vertices.
    EXPECT_EQ(m.particleVertices(), 4);
}

TEST_F(CloudsGLTest, ImpostorCacheFillsItsSlotsAndShrinksTheCullDistanceWhenTooSmall)
{
    if (!GLEW_EXT_framebuffer_object)
        GTEST_SKIP() << "no framebuffer objects: the distant view is off";
    {
        CloudManager m;
        std::vector<RefPtr<Cloud>> clouds;
        // Exactly as many distant clouds as there are slots, the largest number that must fit
        // without the message.
        addFar(m, CloudManager::kSlots, clouds);
        const std::string out = update(m, frame());
        EXPECT_EQ(m.farList().size(), 256u);
        EXPECT_EQ(out.find("Cache too small"), std::string::npos) << "exactly 256 fit";
        EXPECT_EQ(m.impostorRenders(), 256) << "the first update renders every queued impostor";
        EXPECT_FLOAT_EQ(m.cullDistance, 6000.0f);
        // Each impostor is a quad with four vertices: 256 x 4 = 1024.
        EXPECT_EQ(m.impostorVerticesUsed(), 1024);
    }
    CloudManager m;
    std::vector<RefPtr<Cloud>> clouds;
    addFar(m, 300, clouds);
    const std::string out = update(m, frame());
    EXPECT_NE(out.find("Cache too small!!!!! (Required 300 Available 256)"), std::string::npos) << out;
    // 44 of the 300 clouds get no slot and are not drawn in this update.
    EXPECT_EQ(m.drawList().size(), 256u);
    EXPECT_EQ(m.impostorRenders(), 256);
    // Running out of slots takes a tenth off the cull distance, 6000 to 5400, so that later
    // updates can ask for fewer impostors.
    EXPECT_FLOAT_EQ(m.cullDistance, 5400.0f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(CloudsGLTest, RenderBudgetHoldsUnlessTheSunTurned)
{
    if (!GLEW_EXT_framebuffer_object)
        GTEST_SKIP() << "no framebuffer objects: the distant view is off";
    CloudManager m;
    std::vector<RefPtr<Cloud>> clouds;
    addFar(m, 20, clouds);
    update(m, frame());
    // The limit of eight renders per update does not hold for the first one, or most of the clouds
    // would be missing at the start.
    EXPECT_EQ(m.impostorRenders(), 20);
    // Every picture holds its cloud, also those beyond 4000 and those drawn after the first.
    std::vector<unsigned char> texels(CloudManager::kTexturePixels * CloudManager::kTexturePixels * 4);
    glBindTexture(GL_TEXTURE_2D, m.impostorTexture()->GetName());
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    for (const CloudManager::Slot* slot : m.drawList()) {
        // The slot stores its corner as a fraction of the texture. Adding 0.5 before the cast
        // rounds to the nearest texel, so a tiny float error cannot shift the square by one.
        const int x0 = static_cast<int>(slot->u0 * CloudManager::kTexturePixels + 0.5f);
        const int y0 = static_cast<int>(slot->v0 * CloudManager::kTexturePixels + 0.5f);
        // Counts the texels of this slot whose alpha, the fourth byte, is above zero. An impostor
        // that was never drawn, or drawn into another slot, would stay near zero.
        int covered = 0;
        for (int y = y0; y < y0 + CloudManager::kSlotPixels; ++y)
            for (int x = x0; x < x0 + CloudManager::kSlotPixels; ++x)
                covered += texels[static_cast<size_t>((y * CloudManager::kTexturePixels + x) * 4 + 3)] > 0;
        EXPECT_GT(covered, 64) << "slot at " << x0 << ", " << y0 << " for the cloud "
                               << std::sqrt(slot->cloud->getPosition().magsquared()) << " away";
    }
    update(m, frame());
    EXPECT_EQ(m.impostorRenders(), 0) << "nothing changed: every impostor is still valid";

    // Twenty new clouds, same sun: eight renders per update.
    addFar(m, 20, clouds, 20);
    update(m, frame());
    EXPECT_EQ(m.impostorRenders(), CloudManager::kRenderBudget);
    // After this second round 16 of the 20 new clouds have their picture and four still wait.
    update(m, frame());
    EXPECT_EQ(m.impostorRenders(), CloudManager::kRenderBudget);

    // The sun turns by 60 degrees: every impostor is stale and all are rendered at once.
    CloudFrame turned = frame();
    // 1.0472 radians are 60 degrees. Sine and cosine keep the direction at unit length, and it
    // tilts away from the straight down used so far.
    turned.lightDirection = Point3D(std::sin(1.0472f), -std::cos(1.0472f), 0.0f);
    update(m, turned);
    // All 40 are rendered, the 36 finished ones and the four that were waiting, so a large turn of
    // the sun overrides the budget.
    EXPECT_EQ(m.impostorRenders(), 40);
}

TEST_F(CloudsGLTest, DistanceViewOffDoesNoImpostorWork)
{
    CloudManager m;
    std::vector<RefPtr<Cloud>> clouds;
    addFar(m, 10, clouds);
    update(m, frame(false));
    EXPECT_FALSE(m.distantView());
    EXPECT_EQ(m.impostorRenders(), 0);
    EXPECT_TRUE(m.drawList().empty());
    EXPECT_EQ(m.farList().size(), 10u) << "still culled, just not drawn";
}

TEST_F(CloudsGLTest, RemovedCloudKeepsItsShapeInTheParticleBuffer)
{
    CloudManager m;
    RefPtr<CloudShape> row = rowShape(3);
    RefPtr<Cloud> a = cloudAt(Point3D(0, 0, -100));
    RefPtr<Cloud> b = cloudAt(Point3D(0, 0, -200), row.get());
    m.addCloud(a.get());
    m.addCloud(b.get());
    update(m, frame());
    // Two different shapes with one and three particles, four vertices each, give 16.
    EXPECT_EQ(m.particleVertices(), 4 * (1 + 3));
    EXPECT_TRUE(m.removeCloud(b.get()));
    // Removing a cloud that is already gone reports false and changes nothing.
    EXPECT_FALSE(m.removeCloud(b.get()));
    update(m, frame());
    // The shape stays in the buffer although no cloud of this manager uses it any more, so the
    // count remains at 16 vertices.
    EXPECT_EQ(m.shapeCount(), 2);
    EXPECT_EQ(m.particleVertices(), 16);
    EXPECT_EQ(m.clouds().size(), 1u);
}

TEST_F(CloudsGLTest, TweakableNamesAreUniqueAndTheFadeWidthIsNotClamped)
{
    // Registrations are appended: the group's tail after the construction is this manager's
    // (managers of earlier tests may still be alive, held by loaded world records).
    const auto& groups = Tweaker::instance()->groups();
    // Looks before it reads, because at() throws while no manager has registered the group yet.
    const size_t before = groups.count("Clouds") ? groups.at("Clouds").size() : 0;
    CloudManager m;
    std::vector<std::string> names;
    TweakableBase* fade = nullptr;
    const auto& group = groups.at("Clouds");
    // Starts at the old size so that only the entries of this manager are collected; entries of
    // earlier managers would make each name appear more than once.
    for (size_t i = before; i < group.size(); ++i) {
        names.push_back(group[i]->getName());
        if (group[i]->getName() == "LOD Fade Dist")
            fade = group[i].get();
    }
    for (const char* name :
         {"LOD Switch Dist", "LOD Cull Dist", "LOD Threshold", "LOD SunChange Threshold", "LOD Fade Dist",
          "Sort CamPos Threshold", "LOD Fade Dist 2", "Toggle Render", "Toggle Update"})
        EXPECT_EQ(std::count(names.begin(), names.end(), name), 1) << name;
    ASSERT_NE(fade, nullptr);
    fade->increase();
    // One step adds 0.01 to the starting width of 20. A limit at 20 would hold the value back and
    // fail here.
    EXPECT_FLOAT_EQ(m.fadeWidth, 20.01f);
}

} // namespace

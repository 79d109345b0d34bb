// The rider-track entity's drawing: buoy lines in (0.4, 0.4, 1.0) fading in over their first 50
// points, other lines opaque in the light colour, nothing with the switch off, and no strip
// across a jump. Drawn flat in screen units over black.
#include "TerrainTestSupport.h"

#include "TrackCasterFakes.h"
#include "terrain/RiderTrack.h"

#include "support/SavePicture.h"

using namespace terraintest;

namespace {

constexpr int kSize = 256;

struct RiderTrackDrawing : TerrainGLTest {
    RefPtr<RiderTrack> tracks{new RiderTrack};
    std::vector<RefPtr<AbstractEntity>> casters{new tracktest::FakeBuoy("buoyRace1"),
                                                new tracktest::FakeRider("rider")};

    void SetUp() override
    {
        TerrainGLTest::SetUp();
        for (const auto& c : casters)
            GameEngine::instance()->getGraphicsEngine()->RegisterObject(c);
        RiderTrack::setSurfaceQuery([](float, float, std::uint8_t& kind, float& share) {
            kind = 0;
            share = 1.0f;
            return true;
        });
    }
    void TearDown() override
    {
        RiderTrack::setSurfaceQuery(nullptr);
        RiderTrack::toggle() = 1;
        for (const auto& c : casters)
            GameEngine::instance()->getGraphicsEngine()->removeObject(c->getName());
    }
    // Points along x, 0.5 apart, the line 10 units high at height y.
    void line(const std::string& caster, const std::string& track, float y, int points, float x0 = 10.0f)
    {
        ASSERT_TRUE(tracks->addTrack(caster, track));
        for (int i = 0; i < points; ++i) {
            const float x = x0 + 0.5f * float(i);
            tracks->addTrackCaster(caster, track, Point3D(x, y, 0), Point3D(x, y + 10.0f, 0));
        }
        tracks->FrameMove();
    }
    std::vector<unsigned char> draw()
    {
        glViewport(0, 0, kSize, kSize);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, kSize, 0, kSize, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        tracks->Render();
        glFinish();
        std::vector<unsigned char> rgb = qbtest::readFramebufferRGB(kSize, kSize);
        glDisable(GL_DEPTH_TEST);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        return rgb;
    }
    static const unsigned char* at(const std::vector<unsigned char>& rgb, int x, int y)
    {
        return &rgb[(std::size_t(y) * kSize + x) * 3];
    }
};

} // namespace

TEST_F(RiderTrackDrawing, BuoyLinesFadeInAndRiderLinesAreOpaque)
{
    line("buoyRace1", "buoyRace1", 100.0f, 150); // x 10 .. 84.5
    line("rider", "ride", 40.0f, 40);            // x 10 .. 29.5
    const std::vector<unsigned char> rgb = draw();
    qbtest::savePicture(rgb, kSize, kSize, "rider_track_lines.png");

    // The buoy line's middle: (0.4, 0.4, 1.0) at alpha 0.95 over black.
    const unsigned char* mid = at(rgb, 47, 105);
    EXPECT_NEAR(mid[0], 97, 3);
    EXPECT_NEAR(mid[1], 97, 3);
    EXPECT_NEAR(mid[2], 242, 3);
    // Its first points fade in: point 6 (x 13) at about a tenth of that.
    const unsigned char* start = at(rgb, 13, 105);
    EXPECT_LT(start[2], 60);
    EXPECT_GT(start[2], 5);
    // The rider's line in the light colour, opaque.
    float r, g, b;
    TrackList probe;
    probe.getColour(r, g, b);
    const unsigned char* ride = at(rgb, 20, 45);
    EXPECT_NEAR(ride[0], r * 255.0f, 3);
    EXPECT_NEAR(ride[1], g * 255.0f, 3);
    EXPECT_NEAR(ride[2], b * 255.0f, 3);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(RiderTrackDrawing, SwitchedOffNothingIsDrawnAndRequestsWait)
{
    line("rider", "ride", 40.0f, 40);
    RiderTrack::toggle() = 0;
    tracks->addTrackCaster("rider", "ride", Point3D(40, 40, 0), Point3D(40, 50, 0));
    tracks->FrameMove();
    EXPECT_EQ(tracks->getNumQueued(), 1u);
    const std::vector<unsigned char> rgb = draw();
    for (std::size_t i = 0; i < rgb.size(); ++i)
        ASSERT_EQ(rgb[i], 0) << "pixel " << i / 3;
}

TEST_F(RiderTrackDrawing, NoStripJoinsTwoPieces)
{
    line("rider", "ride", 40.0f, 20, 10.0f); // x 10 .. 19.5
    line("rider", "ride", 40.0f, 20, 60.0f); // a jump, then x 60 .. 69.5
    const std::vector<unsigned char> rgb = draw();
    EXPECT_GT(at(rgb, 15, 45)[0], 0);
    EXPECT_GT(at(rgb, 65, 45)[0], 0);
    EXPECT_EQ(at(rgb, 40, 45)[0], 0) << "the gap stays empty";
}

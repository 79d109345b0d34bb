// The light helicopter's blurred rotor disc, seen from straight above against a plain dark
// background: the disc shows over the blades' reach and nowhere else. Its quad is much larger
// than the blades (the corners lie 10 units from the hub, the blades reach 5), so a blur picture
// that is not fully transparent outside its disc shows as a pale square or an oversized dome.
// Checked with the stand-in pictures (passes off) and with the blur history that the blur pass
// draws from the rotor model (passes on); the pictures go to the test output folder.
#include "terrain/TerrainTestSupport.h"

#include "entity/EntityFactory.h"
#include "heli/HeliServices.h"
#include "heli/HelicopterEntity.h"
#include "mesh/Cal3DObject.h"
#include "mesh/MeshServices.h"
#include "world/FirstRender3DObject.h"

#include "support/FakeCamera.h"
#include "support/SavePicture.h"

#include "HeliFrames.h"

#include <cmath>
#include <cstdlib>
#include <functional>

namespace {

using helitest::Picture;

constexpr int kDiscW = 800;
constexpr int kDiscH = 600;
constexpr float kBladeReach = 5.0f;      // the light helicopter's blades, from the hub
constexpr float kDiscHalf = 3.3f * 2.5f; // the disc quad's half width: 3.3 times the body's scale
const Point3D kHeliAt(0.0f, 50.0f, 0.0f);
const Point3D kHub = kHeliAt + Point3D(0.0f, 1.8f, -0.2f); // where the disc quad is centred

struct Spot {
    const char* what;
    float x, z; // from the hub, in the disc's plane
};

// Inside the quad but beyond the blades: the background must stay as it is.
const Spot kOutside[] = {
    {"front left corner", -0.9f * kDiscHalf, -0.6f * kDiscHalf},
    {"front right corner", 0.9f * kDiscHalf, -0.6f * kDiscHalf},
    {"rear left corner", -0.9f * kDiscHalf, 0.65f * kDiscHalf},
    {"rear right corner", 0.9f * kDiscHalf, 0.65f * kDiscHalf},
    {"left, past the tips", -1.3f * kBladeReach, 0.0f},
    {"right, past the tips", 1.3f * kBladeReach, 0.0f},
    {"left front, past the tips", -1.13f * kBladeReach, -0.65f * kBladeReach},
    {"right rear, past the tips", 1.13f * kBladeReach, 0.65f * kBladeReach},
};

// Over the blades' sweep, clear of the cabin and the tail boom: the disc must show.
const Spot kInside[] = {
    {"left", -0.6f * kBladeReach, 0.0f},
    {"right", 0.6f * kBladeReach, 0.0f},
    {"left front", -0.42f * kBladeReach, -0.42f * kBladeReach},
    {"right front", 0.42f * kBladeReach, -0.42f * kBladeReach},
    {"left rear", -0.42f * kBladeReach, 0.42f * kBladeReach},
    {"right rear", 0.42f * kBladeReach, 0.42f * kBladeReach},
};

struct DiscCase {
    const char* name;
    bool passes; // shadow and blur passes on: the discs show the blur history
    const char* picture;
};

void PrintTo(const DiscCase& c, std::ostream* os)
{
    *os << c.name;
}

const DiscCase kCases[] = {
    {"StandInPictures", false, "heli_rotor_disc_standin.png"},
    {"BlurHistory", true, "heli_rotor_disc_history.png"},
};

struct HeliRotorDisc : terraintest::TerrainGLTest, ::testing::WithParamInterface<DiscCase> {
    qbtest::FakeCamera camera;
    RefPtr<FirstRender3DObject> passes;
    RefPtr<HelicopterEntity> heli;
    helitest::HeliFrames frames{kDiscW, kDiscH, camera};
    std::function<double()> savedNow;

    void SetUp() override
    {
        TerrainGLTest::SetUp();
        frames.background[0] = 0.1f; // dark, for the pale disc to show against
        frames.background[1] = 0.15f;
        frames.background[2] = 0.25f;
        HelicopterEntity::renderEnabled() = 1;
        HeliServices& s = heliServices();
        const HeliServices hub = s; // the stand-in rotor pictures as the game finds them
        s = HeliServices();
        s.rotorImage = hub.rotorImage;
        s.updateInterval = [] { return 8; };
        s.loadModel = loadHeliModel;
        s.cameraMatrix = [this] { return camera.getCameraMatrix(); };
        savedNow = meshServices().now;
        meshServices().now = [this] { return frames.modelClock; };
        // Straight down on the hub, the nose up in the picture.
        camera.aspect = float(kDiscW) / float(kDiscH);
        camera.up = Point3D(0.0f, 0.0f, -1.0f);
        camera.lookAt(kHub + Point3D(0.0f, 30.0f, 0.0f), kHub);
        scene().setView(&camera);
    }
    void TearDown() override
    {
        for (const char* name : {"heli0", "FirstRender"})
            if (scene().getObject(name))
                scene().removeObject(name);
        testing::internal::CaptureStdout();
        heli = nullptr;
        passes = nullptr;
        testing::internal::GetCapturedStdout();
        scene().setView(nullptr);
        resetHeliServices();
        meshServices().now = savedNow;
        FirstRender3DObject::shadowsEnabled = true;
    }
    static Scene3D& scene() { return helitest::HeliFrames::scene(); }

    // Where a point of the disc's plane lands in the picture.
    void pixelOf(const Spot& s, int& px, int& py) const
    {
        Matrix4 clip;
        Matrix4::multiply(clip, camera.getProjectionMatrix(), camera.getViewMatrix());
        const float p[4] = {kHub.x + s.x, kHub.y, kHub.z + s.z, 1.0f};
        float c[4] = {};
        for (int r = 0; r < 4; ++r)
            for (int k = 0; k < 4; ++k)
                c[r] += clip.m[4 * k + r] * p[k];
        px = static_cast<int>((c[0] / c[3] * 0.5f + 0.5f) * kDiscW);
        py = static_cast<int>((c[1] / c[3] * 0.5f + 0.5f) * kDiscH);
    }
    // The largest and the mean channel difference over 7 x 7 pixels around the spot.
    void difference(const Picture& a, const Picture& b, const Spot& s, int& largest, float& mean) const
    {
        int px = 0, py = 0;
        pixelOf(s, px, py);
        largest = 0;
        int sum = 0, n = 0;
        for (int y = py - 3; y <= py + 3; ++y)
            for (int x = px - 3; x <= px + 3; ++x)
                for (int ch = 0; ch < 3; ++ch) {
                    const size_t i = (static_cast<size_t>(y) * kDiscW + x) * 3 + ch;
                    const int d = std::abs(a[i] - b[i]);
                    largest = std::max(largest, d);
                    sum += d;
                    ++n;
                }
        mean = static_cast<float>(sum) / static_cast<float>(n);
    }
};

TEST_P(HeliRotorDisc, ShowsOverTheBladesAndLeavesTheRestOfItsQuadClear)
{
    const DiscCase& c = GetParam();
    passes = new FirstRender3DObject("FirstRender", c.passes, true);
    ASSERT_TRUE(scene().addObject(RefPtr<AbstractEntity>(passes.get())));
    testing::internal::CaptureStdout();
    heli = dynamic_cast<HelicopterEntity*>(
        EntityFactory::instance()->createEntity("Helicopter", "heli0", "heli", kHeliAt, nullptr, nullptr));
    testing::internal::GetCapturedStdout();
    ASSERT_NE(heli.get(), nullptr);
    ASSERT_TRUE(scene().addObject(RefPtr<AbstractEntity>(heli.get())));
    frames.ticks(30);
    for (int i = 0; i < 12; ++i) { // the blur pass fills one history picture a frame
        frames.ticks(1);
        frames.frame(info.width, info.height);
    }
    for (int slot = 1; slot <= HelicopterEntity::kWindImages; ++slot)
        EXPECT_EQ(heli->getTexture(slot) != nullptr, c.passes) << "history slot " << slot;

    HelicopterEntity::renderEnabled() = 0;
    const Picture without = frames.draw(info);
    HelicopterEntity::renderEnabled() = 1;
    const Picture with = frames.draw(info);
    qbtest::savePicture(with, kDiscW, kDiscH, c.picture);

    int largest = 0;
    float mean = 0.0f;
    for (const Spot& s : kOutside) {
        difference(without, with, s, largest, mean);
        EXPECT_LE(largest, 2) << s.what;
    }
    for (const Spot& s : kInside) {
        difference(without, with, s, largest, mean);
        EXPECT_GE(mean, 6.0f) << s.what;
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

INSTANTIATE_TEST_SUITE_P(Discs, HeliRotorDisc, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<DiscCase>& i) { return std::string(i.param.name); });

} // namespace

// Pictures of the terrain overview map and the noise distribution form (test output folder):
// hud_terrain_map.png (the generated mountain's map on a 1280 x 720 screen with three course
// markers, the scan lines and the button bar), hud_terrain_map_below.png (the same map tilted
// until the eye looks up through the white reference grid at the mesh's underside) and
// hud_noise_form.png (the form filled with a record of defaults).
#include "HudTestSupport.h"

#include "terrain/TerrainTestSupport.h"

#include "terrain/HeightField.h"
#include "ui/hud/GPSMap.h"
#include "ui/hud/GPSMapWindow.h"
#include "ui/hud/NoiseDistributionHUD.h"
#include "ui/widgets/QbTimedButton.h"

#include "support/SavePicture.h"
#include "utils/Random.h"

#include <filesystem>

using namespace Frost;

namespace {

// The picture tests of this program share one 1280 x 768 window; the screen is its lower part.
constexpr int kWindowW = 1280, kWindowH = 768;
constexpr int kW = 1280, kH = 720;

class OverviewMapPictures : public ::testing::Test {
  protected:
    void SetUp() override
    {
        previous_ = std::filesystem::current_path();
        const std::filesystem::path bin = std::filesystem::path(qbtest::gameWorkingDir());
        std::filesystem::create_directories(bin);
        std::filesystem::current_path(bin);
        const qbtest::GLContextInfo info = qbtest::ensureGLContext(kWindowW, kWindowH);
        ASSERT_TRUE(info.ok && info.width >= kW && info.height >= kH);
        terraintest::ensureEffects();
        guitest::initializeToolkit();
        guitest::resetWindowManager();
        wm = WindowManager::instance();
        wm->setScreenSize(kW, kH);
        glViewport(0, 0, kW, kH);
        while (glGetError() != GL_NO_ERROR) {
        }
        enviro.at(11.0f);
    }
    void TearDown() override
    {
        guitest::resetWindowManager();
        std::filesystem::current_path(previous_);
    }

    void clear(float r, float g, float b)
    {
        glClearColor(r, g, b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // The RGB of a screen pixel (y downwards).
    std::array<int, 3> pixel(int x, int y) const
    {
        unsigned char px[4] = {0, 0, 0, 0};
        glReadPixels(x, kH - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
        return {px[0], px[1], px[2]};
    }
    // Pixels of [x0, x1) x [y0, y1) that pass the test.
    template <class Test> int count(int x0, int y0, int x1, int y1, Test test) const
    {
        std::vector<unsigned char> px(static_cast<size_t>(x1 - x0) * (y1 - y0) * 4);
        glReadPixels(x0, kH - y1, x1 - x0, y1 - y0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        int n = 0;
        for (size_t i = 0; i < px.size(); i += 4)
            n += test(px[i], px[i + 1], px[i + 2]) ? 1 : 0;
        return n;
    }
    void save(const std::string& name) const { qbtest::savePicture(qbtest::readFramebufferRGB(kW, kH), kW, kH, name); }

    WindowManager* wm = nullptr;
    guitest::FakeClock clock;
    qbtest::EnviroFixture enviro;

  private:
    std::filesystem::path previous_;
};

bool lightGrey(int r, int g, int b)
{
    return r > 90 && std::abs(r - g) < 20 && std::abs(g - b) < 20;
}
bool lit(int r, int g, int b)
{
    return r + g + b > 90;
}

} // namespace

TEST_F(OverviewMapPictures, DefaultMountainMapWithThreeMarkersScanLinesAndButtonBar)
{
    Terrain* mountain = terraintest::testMountain();
    ASSERT_NE(mountain, nullptr);
    RefPtr<GPSMap> map(new GPSMap(257, mountain->getHeightField()));
    GPSMapWindow window(nullptr, map.get());
    wm->addWindow(&window);
    const struct {
        int x, z;
        const char* course;
        int green;
    } markers[] = {{-2500, 2500, "Ridge Run", 1}, {500, 800, "Glacier Bowl", 1}, {2600, 2200, "Steep Gully", 0}};
    std::vector<RefPtr<GPSMarker>> held;
    for (const auto& m : markers) {
        held.push_back(map->addMarker(m.x, m.z, true));
        map->addMarkerButton(m.course, 0, 0, m.green, static_cast<int>(held.size()));
    }
    {
        hudtest::StdoutLines quiet;
        map->updateMarkers();
    }
    // The view arrives at its start values (and the zoom out shows the whole mountain).
    for (int i = 0; i < 150; ++i)
        window.advance();

    clear(0.0f, 0.0f, 0.0f);
    wm->render();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    save("hud_terrain_map.png");

    // The mesh fills much of the map area with shaded snow and rock (not flat: many greys).
    const int mapLit = count(0, 0, kW, kH - 120, lit);
    EXPECT_GT(mapLit, kW * (kH - 120) / 4);
    // The bar's six buttons: lit pixels across the bottom band in every sixth.
    const Vector2 bar = window.bar()->position();
    for (int b = 0; b < 6; ++b) {
        const int x0 = kW * b / 6 + 10, x1 = kW * (b + 1) / 6 - 10;
        EXPECT_GT(count(x0, static_cast<int>(bar.y) + 5, x1, static_cast<int>(bar.y) + 30, lit), 100) << b;
    }
    // The marker squares: green ones and a red one where their buttons were placed.
    const std::vector<GPSMarkerList::Entry>& e = map->markerList()->entries();
    ASSERT_EQ(e.size(), 3u);
    for (const GPSMarkerList::Entry& m : e) {
        const std::array<int, 3> p = pixel(m.x + 16, m.y + 15);
        if (m.green)
            EXPECT_GT(p[1], p[0] + 40) << m.name;
        else
            EXPECT_GT(p[0], p[1] + 40) << m.name;
    }

    // Held "Tilt down" turns the eye under the map: the reference grid, 0.2 below the lowest
    // ground, lies between the eye and the mesh's underside.
    QbTimedButton* tiltDown = window.button(GPSMapWindow::TiltDown);
    const Vector2 p = tiltDown->position() + tiltDown->size() * 0.5f;
    clock.advance(1000);
    wm->onMouseMove(static_cast<int>(p.x), static_cast<int>(p.y));
    wm->onLeftButtonDown(static_cast<int>(p.x), static_cast<int>(p.y));
    for (int i = 0; i < 250; ++i) {
        clock.advance(10);
        wm->tickTimers();
        window.advance();
    }
    wm->onLeftButtonUp(static_cast<int>(p.x), static_cast<int>(p.y));
    for (int i = 0; i < 200; ++i)
        window.advance();
    EXPECT_LT(window.view().tilt, -1.0f);
    clear(0.0f, 0.0f, 0.0f);
    wm->render();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    save("hud_terrain_map_below.png");
    // The grid's lines (grey under the scan lines) cross the black below the mesh.
    EXPECT_GT(count(0, kH / 2 + 100, kW, kH - 120, lightGrey), 2000);
    EXPECT_LT(count(0, kH / 2 + 100, kW, kH - 120, lightGrey), kW * (kH / 2 - 220) / 3);
    wm->removeWindow(&window);
}

// The kept picture is the straight drawing's, pixel for pixel: background showing through where
// the map is empty, the marker squares under the same scan lines; it is drawn again only when the
// view or the map's drawing values change.
TEST_F(OverviewMapPictures, KeptPictureMatchesStraightDrawingAndRedrawsOnlyOnChange)
{
    Terrain* mountain = terraintest::testMountain();
    ASSERT_NE(mountain, nullptr);
    RefPtr<GPSMap> map(new GPSMap(257, mountain->getHeightField()));
    GPSMapWindow window(nullptr, map.get());
    wm->addWindow(&window);
    std::vector<RefPtr<GPSMarker>> held;
    for (const auto& m : {std::pair<int, int>{-2500, 2500}, {2600, 2200}}) {
        held.push_back(map->addMarker(m.first, m.second, true));
        map->addMarkerButton("Course", 0, 0, static_cast<int>(held.size()) % 2, static_cast<int>(held.size()));
    }
    {
        hudtest::StdoutLines quiet;
        map->updateMarkers();
    }
    for (int i = 0; i < 150; ++i)
        window.advance();
    // Each draw moves the scan lines by the project generator: the same seed, the same lines.
    const auto frame = [&](bool kept) {
        window.setPictureKept(kept);
        qb::globalRandom().seed(77);
        clear(0.2f, 0.3f, 0.5f);
        wm->render();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return qbtest::readFramebufferRGB(kW, kH);
    };
    const std::vector<unsigned char> straight = frame(false);
    EXPECT_EQ(window.pictureRenders(), 0);
    const std::vector<unsigned char> first = frame(true);
    const std::vector<unsigned char> again = frame(true);
    EXPECT_EQ(window.pictureRenders(), 1);
    ASSERT_EQ(first.size(), straight.size());
    size_t differing = 0, background = 0;
    for (size_t i = 0; i < straight.size(); i += 3) {
        differing += (std::abs(first[i] - straight[i]) + std::abs(first[i + 1] - straight[i + 1]) +
                      std::abs(first[i + 2] - straight[i + 2])) > 6;
        background += straight[i + 2] > straight[i] + 30; // the blue clear colour, under the scan lines
    }
    EXPECT_LT(differing, straight.size() / 3 / 1000);
    EXPECT_GT(background, straight.size() / 3 / 10); // the check covers the empty parts too
    EXPECT_EQ(first, again);
    // The marker squares are there, darkened by the lines like everything else.
    for (const GPSMarkerList::Entry& m : map->markerList()->entries()) {
        const size_t at = (static_cast<size_t>(kH - 1 - (m.y + 15)) * kW + static_cast<size_t>(m.x + 16)) * 3;
        const int r = first[at], g = first[at + 1];
        EXPECT_GT(m.green ? g - r : r - g, 40) << m.x << "," << m.y;
        EXPECT_LT(std::max(r, g), 215) << m.x << "," << m.y; // at most 0.9 of the square's colour
    }

    // A turn moves the view each frame until it arrives: each of those frames is drawn again.
    window.button(GPSMapWindow::TurnRight)->triggered.emit();
    frame(true);
    frame(true);
    EXPECT_EQ(window.pictureRenders(), 3);
    // A smaller window gets a target of its own size.
    for (int i = 0; i < 200; ++i)
        window.advance();
    window.setRectangle(Frost::Rectangle(0, 0, kW / 2, kH / 2));
    frame(true);
    frame(true);
    EXPECT_EQ(window.pictureRenders(), 4);
    wm->removeWindow(&window);
}

TEST_F(OverviewMapPictures, NoiseFormFilledWithDefaults)
{
    NoiseDistributionHUD form;
    {
        hudtest::StdoutLines quiet;
        form.build(NoiseDistributionHUD::kSkinFile, NoiseDistributionHUD::kWidth);
    }
    form.setValues(NoiseDistributionParams());
    form.setPosition(200, 100);
    form.show();
    clear(0.15f, 0.2f, 0.3f);
    for (int i = 0; i < 20; ++i) { // past any fade-in
        clock.advance(100);
        wm->render();
    }
    clear(0.15f, 0.2f, 0.3f);
    wm->render();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    save("hud_noise_form.png");
    const Vector2 size = form.window()->size();
    EXPECT_NEAR(size.x, 250.0f, 0.5f);
    // The form draws over its whole rectangle, and its fields hold dark digits on light ground.
    const int inside = count(200, 100, 200 + 250, 100 + static_cast<int>(size.y), [](int r, int g, int b) {
        return std::abs(r - 38) + std::abs(g - 51) + std::abs(b - 77) > 30;
    });
    EXPECT_GT(inside, 250 * static_cast<int>(size.y) / 2);
    form.shutDown();
}

// The terrain overview map without GL: its mesh from the height field, markers and tracks, the
// marker positions and their lock, the marker buttons, and the window's view following its
// targets under the six repeat buttons.

#include "HudTestSupport.h"

#include "terrain/HeightField.h"
#include "ui/hud/GPSMap.h"
#include "ui/hud/GPSMapWindow.h"
#include "ui/widgets/QbTimedButton.h"

#include <array>
#include <cmath>
#include <memory>

using namespace Frost;
using namespace hudtest;

namespace {

// A 513 x 513 field (4 m cells): a gentle slope falling towards +x, with a steep wall along the
// band 300 <= column < 320.
std::unique_ptr<HeightField> testField()
{
    auto field = std::make_unique<HeightField>(513, 513);
    for (unsigned r = 0; r < field->getHeight(); ++r)
        for (unsigned c = 0; c < field->getWidth(); ++c) {
            float h = 1000.0f - 0.5f * static_cast<float>(c);
            if (c >= 300)
                h -= 20.0f * static_cast<float>(std::min(c, 320u) - 300);
            field->setHeight(c, r, h, false);
        }
    StdoutLines quiet;
    field->update();
    return field;
}

class GPSMapTest : public HudTest {
  protected:
    void SetUp() override
    {
        HudTest::SetUp();
        setScreen({1280, 720});
        field = testField();
    }
    std::unique_ptr<HeightField> field;
};

// The world position of a field vertex.
void worldOf(const HeightField& f, int col, int row, int& x, int& z)
{
    float fx = 0.0f, fz = 0.0f;
    f.gridToWorld(col, row, fx, fz);
    x = static_cast<int>(std::lround(fx));
    z = static_cast<int>(std::lround(fz));
}

} // namespace

TEST_F(GPSMapTest, MeshSpansTheReferenceGridWithHeightsInMapUnitsAndRockOnSteepGround)
{
    const int n = 65;
    GPSMap map(n, field.get());
    ASSERT_EQ(map.vertices().size(), static_cast<size_t>(n * n));
    EXPECT_EQ(map.indices().size(), static_cast<size_t>((n - 1) * (n - 1) * 6));
    const GPSMap::Vertex& first = map.vertices().front();
    const GPSMap::Vertex& last = map.vertices().back();
    EXPECT_FLOAT_EQ(first.x, -1.0f);
    EXPECT_FLOAT_EQ(first.z, -1.0f);
    EXPECT_FLOAT_EQ(last.x, 1.0f);
    EXPECT_FLOAT_EQ(last.z, 1.0f);
    // Mesh vertex i samples field column 8 i; the 2048 m field becomes 2 map units.
    for (int i : {0, 10, 64}) {
        const GPSMap::Vertex& v = map.vertices()[static_cast<size_t>(3 * n + i)];
        EXPECT_NEAR(v.y, field->getHeightAt(8 * i, 24) * 2.0f / 2048.0f, 1e-5f) << i;
        EXPECT_NEAR(v.u, static_cast<float>(i) / 64.0f, 1e-6f);
    }
    // Snow on the slope (column 80), rock on the wall (column 312): greyer and steeper.
    const GPSMap::Vertex& snow = map.vertices()[10];
    const GPSMap::Vertex& rock = map.vertices()[39];
    EXPECT_GT(snow.r, 0.9f);
    EXPECT_LT(rock.r, 0.6f);
    EXPECT_LT(snow.steepness, 0.05f);
    EXPECT_GT(rock.steepness, 0.95f);
    // Every index names a vertex; each cell's two triangles share its diagonal.
    for (unsigned index : map.indices())
        ASSERT_LT(index, static_cast<unsigned>(n * n));
    EXPECT_EQ((std::vector<unsigned>(map.indices().begin(), map.indices().begin() + 6)),
              (std::vector<unsigned>{0, 65, 1, 1, 65, 66}));
}

TEST_F(GPSMapTest, UpdateMarkersPlacesVisibleMarkersByCellsOfFieldSizeOverGridSize)
{
    GPSMap map(65, field.get());
    int x0 = 0, z0 = 0, x2 = 0, z2 = 0;
    worldOf(*field, 100, 400, x0, z0);
    worldOf(*field, 512, 0, x2, z2);
    RefPtr<GPSMarker> a = map.addMarker(x0, z0, true);
    RefPtr<GPSMarker> hidden = map.addMarker(x0, z0, false);
    RefPtr<GPSMarker> b = map.addMarker(x2, z2, true);
    EXPECT_EQ(a->name(), "X");
    hidden->setMapPosition(-3, -3);

    map.updateMarkers();
    // c = 513 / 65: column 100 -> 12, row 400 -> 50, column 512 -> 64. A hidden marker keeps its
    // place, though it stands where a visible one was placed.
    EXPECT_EQ(std::make_pair(a->mapX(), a->mapY()), std::make_pair(12, 50));
    EXPECT_EQ(std::make_pair(b->mapX(), b->mapY()), std::make_pair(64, 0));
    EXPECT_EQ(std::make_pair(hidden->mapX(), hidden->mapY()), std::make_pair(-3, -3));

    // Locked (twice, unlocked once): every position stays.
    map.lock();
    map.lock();
    map.unlock();
    EXPECT_TRUE(map.isLocked());
    a->setMapPosition(-7, -7);
    b->setMapPosition(-5, -5);
    map.updateMarkers();
    EXPECT_EQ(std::make_pair(a->mapX(), a->mapY()), std::make_pair(-7, -7));
    EXPECT_EQ(std::make_pair(b->mapX(), b->mapY()), std::make_pair(-5, -5));
    // The count never goes below 0: one unlock frees it after any number of extra ones.
    map.unlock();
    map.unlock();
    EXPECT_FALSE(map.isLocked());
    map.lock();
    EXPECT_TRUE(map.isLocked());
}

TEST_F(GPSMapTest, DeletedMarkersAndTracksLeaveTheListsAndOutliveTheirMap)
{
    auto map = std::make_unique<GPSMap>(17, field.get());
    RefPtr<GPSMarker> keep = map->addMarker(1, 2, true);
    map->addMarker(3, 4, true); // nobody holds it: gone at once
    RefPtr<GPSMarker> other = map->addMarker(5, 6, false);
    RefPtr<GPSTrack> track = map->addTrack("run1");
    RefPtr<GPSTrack> track2 = map->addTrack("run2");
    EXPECT_EQ(map->markers(), (std::vector<GPSMarker*>{keep.get(), other.get()}));
    other = nullptr;
    EXPECT_EQ(map->markers(), (std::vector<GPSMarker*>{keep.get()}));
    track = nullptr;
    EXPECT_EQ(map->tracks(), (std::vector<GPSTrack*>{track2.get()}));
    map->removeTrack(track2.get());
    EXPECT_TRUE(map->tracks().empty());
    map->removeMarker(keep.get());
    map->removeMarker(keep.get()); // not there any more: nothing
    EXPECT_TRUE(map->markers().empty());

    RefPtr<GPSMarker> late = map->addMarker(7, 8, true);
    map.reset();
    EXPECT_EQ(late->map(), nullptr);
    late = nullptr; // no map to leave
}

TEST_F(GPSMapTest, MapWithoutTerrainStops)
{
    EXPECT_DEATH(GPSMap(65, nullptr), "terrain_");
}

TEST_F(GPSMapTest, OnlyVisibleMarkersMoveTheirButtonsInVisibleOrder)
{
    RefPtr<GPSMap> held(new GPSMap(65, field.get()));
    GPSMap& map = *held;
    GPSMapWindow window(nullptr, held.get());
    RefPtr<GPSMarker> m0 = map.addMarker(0, 0, true);
    RefPtr<GPSMarker> hidden = map.addMarker(0, 0, false);
    RefPtr<GPSMarker> m2 = map.addMarker(0, 0, true);
    m0->setMapPosition(100, 40);
    m2->setMapPosition(30, 200);
    EXPECT_EQ(map.addMarkerButton("Ridge Run", 5, 5, 1, 11), 0);
    EXPECT_EQ(map.addMarkerButton("Hidden Bowl", 5, 5, 0, 12), 1);
    EXPECT_EQ(map.addMarkerButton("Spare", 5, 5, 0, 13), 2);

    window.placeMarkerButtons();
    // The window covers the 1280 x 720 screen.
    const std::vector<GPSMarkerList::Entry>& e = map.markerList()->entries();
    EXPECT_EQ(std::make_pair(e[0].x, e[0].y), std::make_pair(100 - 16, 720 - 40 - 15));
    EXPECT_EQ(std::make_pair(e[1].x, e[1].y), std::make_pair(30 - 16, 720 - 200 - 15));
    EXPECT_EQ(std::make_pair(e[2].x, e[2].y), std::make_pair(5, 5)); // no visible marker for it
    EXPECT_EQ(e[0].name, "Ridge Run");
    EXPECT_EQ(e[0].green, 1);
    EXPECT_EQ(e[0].id, 11);

    // More visible markers than buttons: the extra one is reported and nothing else moves.
    hidden->setVisible(true);
    m2->setVisible(true);
    RefPtr<GPSMarker> m3 = map.addMarker(0, 0, true);
    StdoutLines out;
    window.placeMarkerButtons();
    EXPECT_EQ(out.take(), (std::vector<std::string>{"Warning: More Markers than Button Markers 3"}));
}

TEST_F(GPSMapTest, ReplacedMarkerButtonsReceiveTheMarkers)
{
    struct Recording : GPSMarkerButtons {
        int addMarker(const std::string& name, int x, int y, int green, int id) override
        {
            added.push_back(name + " " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(green) +
                            " " + std::to_string(id));
            return static_cast<int>(added.size()) - 1;
        }
        void moveMarker(int index, int x, int y) override { moves.push_back({index, x, y}); }
        void bringToFront() override { ++raised; }
        ~Recording() override { *destroyed = true; }
        std::vector<std::string> added;
        std::vector<std::array<int, 3>> moves;
        int raised = 0;
        bool* destroyed = nullptr;
    };
    bool destroyed = false;
    auto owned = std::make_unique<Recording>();
    owned->destroyed = &destroyed;
    Recording& buttons = *owned;
    RefPtr<GPSMap> held(new GPSMap(65, field.get()));
    GPSMap& map = *held;
    GPSMapWindow window(nullptr, held.get());
    map.setMarkerButtons(std::move(owned));
    EXPECT_EQ(map.markerList(), nullptr);
    EXPECT_EQ(map.addMarkerButton("North Face", 3, 4, 0, 9), 0);
    RefPtr<GPSMarker> m = map.addMarker(0, 0, true);
    m->setMapPosition(20, 10);
    window.placeMarkerButtons();
    EXPECT_EQ(buttons.added, (std::vector<std::string>{"North Face 3 4 0 9"}));
    EXPECT_EQ(buttons.moves, (std::vector<std::array<int, 3>>{{0, 4, 720 - 10 - 15}}));
    EXPECT_EQ(buttons.raised, 1);
    // The map owns its buttons: replaced, they go.
    map.setMarkerButtons(nullptr);
    EXPECT_TRUE(destroyed);
    ASSERT_NE(map.markerList(), nullptr);
    EXPECT_TRUE(map.markerList()->entries().empty());
}

TEST_F(GPSMapTest, ViewTurnsTowardsItsStartYawAtOneHundredthPerFrame)
{
    RefPtr<GPSMap> held(new GPSMap(17, field.get()));
    GPSMapWindow window(nullptr, held.get());
    // At most 0.01 per frame while more than 0.1 away: 1.1 after 110 frames.
    float previous = window.view().yaw;
    for (int i = 0; i < 110; ++i) {
        window.advance();
        EXPECT_NEAR(window.view().yaw - previous, GPSMapView::kMaxStep, 1e-5f) << i;
        previous = window.view().yaw;
    }
    EXPECT_NEAR(window.view().yaw, 1.1f, 1e-3f);
    // Then a tenth of what is left each frame: inside 0.01 of 1.2 at about 130 frames in all.
    int frames = 110;
    while (std::fabs(window.view().yaw - GPSMapView::kStartYawTarget) > GPSMapView::kSnap + 1e-4f && frames < 1000) {
        window.advance();
        EXPECT_LT(window.view().yaw - previous, GPSMapView::kMaxStep);
        previous = window.view().yaw;
        ++frames;
    }
    EXPECT_NEAR(frames, 132, 2);
    // The distance arrives at 0.5 after about 50 frames; the tilt stays level.
    EXPECT_NEAR(window.view().distance, 0.5f, GPSMapView::kSnap + 1e-4f);
    EXPECT_EQ(window.view().tilt, 0.0f);
    // Close to the target the step shrinks to a tenth of what is left, and stops inside 0.01.
    for (int i = 0; i < 200; ++i)
        window.advance();
    EXPECT_NEAR(window.view().yaw, 1.2f, GPSMapView::kSnap);
    // The scan lines flicker within their ranges.
    for (int i = 0; i < 50; ++i) {
        window.advance();
        EXPECT_GE(window.scanOffset(), 0.0f);
        EXPECT_LE(window.scanOffset(), 0.1f);
        EXPECT_GE(window.scanOpacity(), 0.5f);
        EXPECT_LE(window.scanOpacity(), 0.9f);
    }
}

TEST_F(GPSMapTest, HoldingZoomInLowersTheDistanceTargetPerRepeatWhileTheDistanceFollowsSlowly)
{
    RefPtr<GPSMap> held(new GPSMap(17, field.get()));
    GPSMapWindow window(nullptr, held.get());
    wm->addWindow(&window);
    window.show();
    QbTimedButton* zoomIn = window.button(GPSMapWindow::ZoomIn);
    const Vector2 centre = zoomIn->position() + zoomIn->size() * 0.5f;
    const int x = static_cast<int>(centre.x), y = static_cast<int>(centre.y);
    // The bar sits near the bottom of the screen; zoom in is the fifth of six columns.
    EXPECT_GT(y, 720 - 110);
    EXPECT_GT(x, 1280 * 4 / 6);
    EXPECT_LT(x, 1280 * 5 / 6);

    for (int i = 0; i < 100; ++i)
        window.advance();
    const float settled = window.view().distance;
    EXPECT_NEAR(settled, 0.5f, GPSMapView::kSnap + 1e-4f);

    auto frames = [&](int count) {
        for (int i = 0; i < count; ++i) {
            clock.advance(10);
            wm->tickTimers();
            const float before = window.view().distance;
            window.advance();
            EXPECT_LE(std::fabs(window.view().distance - before), GPSMapView::kMaxStep + 1e-6f);
        }
    };
    clock.advance(1000);
    wm->onMouseMove(x, y);
    wm->onLeftButtonDown(x, y);
    EXPECT_NEAR(window.view().distanceTarget, 0.4f, 1e-5f); // at the press
    frames(20);                                             // 0.2 s: before the first repeat
    EXPECT_NEAR(window.view().distanceTarget, 0.4f, 1e-5f);
    frames(15); // 0.35 s: the first repeat after 0.25 s, the next 0.05 s later
    EXPECT_NEAR(window.view().distanceTarget, 0.2f, 1e-5f);
    // 35 frames of at most 0.01 each, towards a target that moved away by steps.
    EXPECT_LT(window.view().distance, settled - 0.15f);
    EXPECT_GE(window.view().distance, settled - 0.35f - 1e-4f);
    wm->onLeftButtonUp(x, y);
    frames(30);
    EXPECT_NEAR(window.view().distanceTarget, 0.2f, 1e-5f);
    // Held on, the zoom stops one step short of the point the eye looks at.
    clock.advance(1000);
    wm->onLeftButtonDown(x, y);
    frames(100);
    wm->onLeftButtonUp(x, y);
    EXPECT_NEAR(window.view().distanceTarget, GPSMapWindow::kMinDistance, 1e-5f);
    for (int i = 0; i < 100; ++i)
        window.advance();
    EXPECT_GE(window.view().distance, GPSMapWindow::kMinDistance - GPSMapView::kSnap);

    // The other five buttons move their own targets by one step each.
    struct Case {
        GPSMapWindow::Button button;
        float GPSMapView::*target;
        float step;
    } cases[] = {{GPSMapWindow::TurnLeft, &GPSMapView::yawTarget, -0.09f},
                 {GPSMapWindow::TurnRight, &GPSMapView::yawTarget, 0.09f},
                 {GPSMapWindow::TiltUp, &GPSMapView::tiltTarget, 0.03f},
                 {GPSMapWindow::TiltDown, &GPSMapView::tiltTarget, -0.03f},
                 {GPSMapWindow::ZoomOut, &GPSMapView::distanceTarget, 0.1f}};
    for (const Case& c : cases) {
        QbTimedButton* b = window.button(c.button);
        const Vector2 p = b->position() + b->size() * 0.5f;
        const float before = window.view().*c.target;
        clock.advance(1000);
        wm->onMouseMove(static_cast<int>(p.x), static_cast<int>(p.y));
        wm->onLeftButtonDown(static_cast<int>(p.x), static_cast<int>(p.y));
        wm->onLeftButtonUp(static_cast<int>(p.x), static_cast<int>(p.y));
        EXPECT_NEAR(window.view().*c.target - before, c.step, 1e-5f) << c.button;
    }
    wm->removeWindow(&window);
}

TEST_F(GPSMapTest, ButtonBarHoldsTheSixCaptionsInTheirColumns)
{
    RefPtr<GPSMap> held(new GPSMap(17, field.get()));
    GPSMapWindow window(nullptr, held.get());
    EXPECT_EQ(window.size(), Vector2(1280, 720));
    EXPECT_TRUE(window.bar()->isVisible());
    EXPECT_EQ(window.bar()->children().size(), 6u);
    const char* captions[] = {"Turn left", "Turn right", "Tilt up", "Tilt down", "Zoom in", "Zoom out"};
    for (int b = 0; b < GPSMapWindow::ButtonCount; ++b) {
        QbTimedButton* button = window.button(static_cast<GPSMapWindow::Button>(b));
        EXPECT_EQ(GlobalMessageDatabase::toAscii(button->text()), captions[b]) << b;
        EXPECT_NEAR(button->position().x, 1280.0f / 6.0f * static_cast<float>(b), 8.0f) << b;
    }
}

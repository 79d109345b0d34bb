// The race editor in the running program: "Race Editor", "New Race" and a name open the race
// window; three times Add Buoy and a click on the snow (held as a hand holds it) each place one
// buoy and select none, and the type line then reads "Slalom"; Save writes
// userdata/<name>_<seconds>.qbc holding the three buoys, each within 60 of the one before and not
// above it. The placed flags show their red cloth around the clicked place, from the editor's
// camera far over the slope. Screenshots:
// e2e_race_window_new.png, e2e_race_buoys_two.png, e2e_race_buoys.png.
#include "support/E2eDriver.h"
#include "support/EditorDriver.h"

#include "data/CourseStruct.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace qbtest;
using namespace qbtest::editor;

namespace {

// Pixels of a flag's red cloth (lit or in shade) in the box that the other picture does not show.
int newRedPixelsIn(const Picture& shown, const Picture& before, int left, int top, int width, int height)
{
    const auto red = [](const unsigned char* p) { return p[0] > 90 && p[0] > p[1] + 50 && p[0] > p[2] + 50; };
    int n = 0;
    for (int y = std::max(top, 0); y < std::min(top + height, shown.height); ++y)
        for (int x = std::max(left, 0); x < std::min(left + width, shown.width); ++x)
            n += red(shown.at(x, y)) && !red(before.at(x, y)) ? 1 : 0;
    return n;
}

} // namespace

TEST(EditorRace, ThreeClickedBuoysMakeASlalomThatSaveWrites)
{
    GameProcess game;
    EditorDriver editor(game);
    ASSERT_TRUE(editor.start());
    const int w = editor.width(), h = editor.height();
    editor.newRace("Ridge");
    const int raceX = editor.raceWindowX(), raceY = editor.raceWindowY();
    const auto raceEdges = [&](const Picture& p) { return edgeShare(p, raceX + 10, raceY + 30, 190, 170); };
    Picture opened;
    editor.waitForPicture(
        "e2e_race_window_new", opened, [&](const Picture& p) { return raceEdges(p) > 0.02; }, 30.0);
    EXPECT_GT(raceEdges(opened), 0.02) << "the race window";
    editor.saveRace(); // the empty race
    ASSERT_TRUE(e2e::pollFor(
        "the empty race's course file", [&game] { return savedBuoys(game, "Ridge") >= 0; }, 20.0))
        << game.output();
    ASSERT_EQ(savedBuoys(game, "Ridge"), 0) << game.output();

    Picture two;
    ASSERT_TRUE(editor.placeBuoys("Ridge", 3, w * 3 / 8, h * 4 / 5, [&](int buoy) {
        if (buoy == 2)
            editor.picture("e2e_race_buoys_two", two);
    }));
    // The type line: "Free Race" for two buoys, "Slalom" from three.
    const auto typeLineChanged = [&](const Picture& p) {
        return changedShareIn(two, p, raceX + 130, raceY + 105, 80, 25);
    };
    Picture three;
    editor.waitForPicture(
        "e2e_race_buoys", three, [&](const Picture& p) { return typeLineChanged(p) > 0.01; }, 30.0);
    EXPECT_GT(typeLineChanged(three), 0.01) << "the type line changed";
    // Three flags stand within a few pixels of the clicked place (the pole's foot there, the cloth
    // above it). At their own size they were a red pixel or two each from this far.
    const int clickX = w * 3 / 8, clickY = h * 4 / 5;
    EXPECT_GE(newRedPixelsIn(three, opened, clickX - 80, clickY - 120, 160, 160), 40) << "the flags' red cloth";

    CourseStruct course;
    ASSERT_TRUE(readCourseFileAt(courseFile(game, "Ridge"), course));
    ASSERT_EQ(course.buoys.getNumBuoys(), 3);
    for (int i = 1; i < 3; ++i) {
        const BuoyStruct& a = course.buoys.getBuoy(i - 1);
        const BuoyStruct& b = course.buoys.getBuoy(i);
        EXPECT_LT(b.posy, a.posy + 1.0f) << "buoy " << i << " is not above the one before";
        const float dx = b.posx - a.posx, dy = b.posy - a.posy, dz = b.posz - a.posz;
        EXPECT_LE(std::sqrt(dx * dx + dy * dy + dz * dz), 60.0f) << "buoy " << i << " is near the one before";
    }
    // Each press placed its buoy and selected none: the editor never went into a buoy's close-up.
    EXPECT_EQ(game.log().find("entering state: SelectActor_Zoom"), std::string::npos);
    EXPECT_EQ(editor.exitByMenu(), 0) << game.output();
}

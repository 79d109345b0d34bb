// The race editor in the running program: "Race Editor", "New Race" and a name open the race
// window; three times Add Buoy and a click on the snow each place one buoy, and the type line
// then reads "Slalom"; Save writes userdata/<name>_<seconds>.qbc holding the three buoys, each
// within 60 of the one before and not above it. Screenshots: e2e_race_window_new.png,
// e2e_race_buoys_two.png, e2e_race_buoys.png.
#include "support/EditorDriver.h"

#include "data/CourseStruct.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <cmath>
#include <cstdio>

using namespace qbtest;
using namespace qbtest::editor;

namespace {

// The saved course of the name in userdata/ ("" when there is none).
std::string courseFile(const GameProcess& game, const std::string& name)
{
    for (boost::filesystem::directory_iterator it(game.binDir() + "/userdata"), end; it != end; ++it)
        if (it->path().filename().string().rfind(name + "_", 0) == 0)
            return it->path().string();
    return std::string();
}

int savedBuoys(const GameProcess& game, const std::string& name)
{
    CourseStruct course;
    const std::string path = courseFile(game, name);
    return !path.empty() && readCourseFileAt(path, course) ? course.buoys.getNumBuoys() : -1;
}

} // namespace

TEST(EditorRace, ThreeClickedBuoysMakeASlalomThatSaveWrites)
{
    GameProcess game;
    EditorDriver editor(game);
    ASSERT_TRUE(editor.start());
    const int w = editor.width(), h = editor.height();
    editor.race(RaceRow::NewRace);
    // The name dialog stands centred; its field is its first row.
    editor.click(w / 2, h / 2 - 8, 300);
    editor.type("Ridge");
    editor.keys("Return");
    const int raceX = w - 210, raceY = h - 290;
    Picture opened;
    editor.picture("e2e_race_window_new", opened);
    EXPECT_GT(edgeShare(opened, raceX + 10, raceY + 30, 190, 170), 0.02) << "the race window";
    editor.click(raceX + 50, raceY + 183, 1500); // Save: the empty race
    ASSERT_EQ(savedBuoys(game, "Ridge"), 0) << game.output();

    // Each buoy: Add Buoy, then clicks on the snow near the last buoy (a buoy must stand within
    // 60 of the one before and not above it) until Save writes one more.
    int x = w * 3 / 8, y = h * 4 / 5;
    const int around[][2] = {{0, 12}, {0, 0}, {12, 12}, {-12, 12}, {0, 24}, {0, -12}};
    Picture two;
    for (int buoy = 1; buoy <= 3; ++buoy) {
        bool placed = false;
        for (const auto& d : around) {
            editor.click(raceX + 70, raceY + 45, 500); // Add Buoy
            editor.click(x + d[0], y + d[1], 800);
            editor.click(raceX + 50, raceY + 183, 1000); // Save
            if (savedBuoys(game, "Ridge") == buoy) {
                x += d[0];
                y += d[1];
                placed = true;
                break;
            }
        }
        ASSERT_TRUE(placed) << "buoy " << buoy << " was not placed\n" << game.output();
        if (buoy == 2)
            editor.picture("e2e_race_buoys_two", two);
    }
    Picture three;
    editor.picture("e2e_race_buoys", three);
    // The type line: "Free Race" for two buoys, "Slalom" from three.
    EXPECT_GT(changedShareIn(two, three, raceX + 130, raceY + 105, 80, 25), 0.01) << "the type line changed";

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
    EXPECT_EQ(editor.exitByMenu(), 0) << game.output();
}

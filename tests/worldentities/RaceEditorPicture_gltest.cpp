// A picture of the race editor at work on test7, in the test output folder: editor_race.png, an
// opened race of three buoys laid down the fall line with the race editor's placement rule, the
// race line from each buoy to the next, and one bonus between the second and the third buoy. It lives beside the entity
// pictures because it needs their hub and the default world (one window per test executable).

#include "data/CourseIO.h"
#include "editor/RaceEditor.h"
#include "services/SetupData.h"
#include "terrain/RiderTrack.h"

#include <algorithm>
#include <vector>

#include "EntityTestServices.h"
#include "WorldEntitiesHub.h"

using namespace worldtest;

namespace {

struct RacePicture : WorldHub {
    entitytest::ServicesScope scope;
    setupdata savedSetup = theSetupData();
    void TearDown() override { theSetupData() = savedSetup; }
    static Matrix4 onGround(const Point3D& p)
    {
        Matrix4 m;
        m[12] = p.x;
        m[13] = ground(p.x, p.z);
        m[14] = p.z;
        return m;
    }
};

} // namespace

TEST_F(RacePicture, AnOpenedRaceShowsItsBuoysAndItsBonus)
{
    theSetupData().worldName = "test7";
    const Point3D c = entitytest::slopePoint(terrain());
    // Close enough that the run flags and the bonus fill a good part of the view.
    Point3D eye = c + Point3D(0, 0, 22);
    eye.y = std::max(ground(eye.x, eye.z), c.y) + 6.0f;
    const Point3D target = c + Point3D(0, 1, -12);
    const qbtest::RgbPicture empty = frame(eye, target);

    CourseIO library;
    library.setWorldManager(world.get());
    worldEntityServices().courseBuoyCount = [&library](const std::string& name) {
        const Course* course = library.findCourse(name);
        return course ? course->num_buoys : -1;
    };
    testing::internal::CaptureStdout();
    auto editor = std::make_unique<RaceEditor>("EditorRace");
    editor->init();
    const int race = library.createCourse("Picture");
    editor->openRace(race);
    // Three points in view, appended from the highest down: the placement rule wants each buoy
    // lower than the one before.
    std::vector<Matrix4> buoys = {onGround(c + Point3D(-12, 0, 0)), onGround(c + Point3D(0, 0, -12)),
                                  onGround(c + Point3D(12, 0, -24))};
    std::sort(buoys.begin(), buoys.end(), [](const Matrix4& a, const Matrix4& b) { return a[13] > b[13]; });
    int placed = 0;
    for (const Matrix4& at : buoys)
        if (editor->canInsertBuoy(at) && editor->insertBuoy(at))
            ++placed;
    const bool bonus = editor->placeBonus(onGround(c + Point3D(-4, 0, -8)));
    const std::string buoyPrefix = "buoy" + library.getCourse(race)->course_name;
    const std::string firstBuoy = buoyPrefix + "0";
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(placed, 3) << "each buoy lower than and near the one before";
    EXPECT_TRUE(bonus);

    const qbtest::RgbPicture shown = frame(eye, target);
    qbtest::savePicture(shown, kWidth, kHeight, "editor_race.png");
    // Small run flags and coins on a big slope: a loose share of the view.
    EXPECT_GT(changedPixels(shown, empty), static_cast<size_t>(kWidth) * kHeight / 2000);
    // The race line: a stretch from each buoy to the one before it.
    auto* track = dynamic_cast<RiderTrack*>(EntityFactory::instance()->findEntity("RiderTrackObject"));
    ASSERT_NE(track, nullptr);
    for (const std::string& buoy : {buoyPrefix + "1", buoyPrefix + "2"}) {
        const TrackList* line = track->findList(0, buoy, buoy);
        ASSERT_NE(line, nullptr) << buoy;
        EXPECT_GT(line->getPoints().size(), 20u) << buoy;
    }

    testing::internal::CaptureStdout();
    editor->removeRaceFromWorld();
    editor->removeWindows();
    editor.reset();
    library.clearLocalCourses();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(EntityFactory::instance()->findEntity(firstBuoy.c_str()), nullptr);
}

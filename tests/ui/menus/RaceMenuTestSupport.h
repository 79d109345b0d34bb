#pragma once
// The workspace of the course-menu tests: a working directory of its own ("bin/" with
// "userdata/", and "Media" leading to the tests' media so that the skins load), the setup
// record's world, the fake world, the course library with fixture courses written by the
// library's own writer, a recording network client and menu services that hand out a built
// highscore list. Everything is undone when the workspace goes.

#include "../../data/CourseTestSupport.h"
#include "../hud/HudTestSupport.h"

#include "support/TestSupport.h"

#include "data/CourseIO.h"
#include "net/NetClient.h"
#include "services/SetupData.h"
#include "ui/dialogs/MasterListBox.h"
#include "ui/menus/GeneralRaceMenu.h"
#include "ui/menus/HighscoreListHUD.h"
#include "ui/menus/RaceMenuServices.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace racetest {

class RecordingNetClient : public NetClient {
  public:
    void createConnectionWindows() override {}
    void createActionWindows() override {}
    void stopServerUpdate() override {}
    bool isOnline() const override { return false; }
    void startCheckCourses() override { calls.push_back("check"); }
    void startDownloadCourse(int i) override { calls.push_back("download " + std::to_string(i)); }
    void startUploadCourse(int i) override { calls.push_back("upload " + std::to_string(i)); }
    void startUpdateFreeride(int i) override { calls.push_back("update " + std::to_string(i)); }
    void startSyncHighscore(int i) override { calls.push_back("sync " + std::to_string(i)); }
    std::vector<std::string> calls;
};

class FakeRaceServices : public RaceMenuServices {
  public:
    NetClient* netClient() override { return &net; }
    HighscoreListHUD* highscoreList() override { return scores; }
    bool hasTerrain() override { return terrain; }
    void setRiderCourseName(const std::string& name) override { riderCourseNames.push_back(name); }

    RecordingNetClient net;
    HighscoreListHUD* scores = nullptr;
    bool terrain = true;
    std::vector<std::string> riderCourseNames;
};

// One fixture course: name, type (0..7), rating, public flag, buoys, highscores.
struct FixtureCourse {
    FixtureCourse() = default;
    FixtureCourse(std::string n, int t = 1, int r = 0, bool pub = false, int b = 3, std::vector<HighscoreStruct> s = {})
        : name(std::move(n)), type(t), rating(r), isPublic(pub), buoys(b), scores(std::move(s))
    {
    }
    std::string name;
    int type = 1;
    int rating = 0;
    bool isPublic = false;
    int buoys = 3;
    std::vector<HighscoreStruct> scores;
};

class CourseWorkspace {
  public:
    CourseWorkspace()
    {
        previous_ = std::filesystem::current_path();
        const std::filesystem::path root(dir_.path());
        std::filesystem::create_directories(root / "bin" / "userdata");
        const std::filesystem::path media = std::filesystem::path(qbtest::gameWorkingDir()) / ".." / "Media";
        std::filesystem::create_directory_symlink(std::filesystem::canonical(media), root / "Media");
        std::filesystem::current_path(root / "bin");
        savedSetup_ = theSetupData();
        theSetupData().worldName = "test7";
        theSetupData().worldId = 7;
        theSetupData().meshConfigName = "Ann";
        setCourseLabelFactory([] { return std::unique_ptr<CourseLabel>(new coursetest::NullLabel); });
        world = std::make_unique<WorldManager>();
        library = std::make_unique<CourseIO>();
        library->setWorldManager(world.get());
        setRaceMenuServices(&services);
    }
    ~CourseWorkspace()
    {
        hudtest::StdoutLines quiet;
        library.reset(); // the menu first, then the courses
        setRaceMenuServices(nullptr);
        world.reset();
        setCourseLabelFactory(nullptr);
        theSetupData() = savedSetup_;
        std::filesystem::current_path(previous_);
    }

    // Writes the course file with the library's writer.
    static void write(const FixtureCourse& c)
    {
        CourseStruct record;
        record.course_name = c.name;
        record.terrain_name = "test7";
        record.world_name = "test7";
        record.course_type = c.type;
        record.rating = c.rating;
        record.public_flag = c.isPublic ? 1 : 0;
        record.buoys.setCourseName(c.name);
        for (int i = 0; i < c.buoys; ++i)
            record.buoys.addBuoyAt(10.0f * i, 100.0f - i, 5.0f * i, 0);
        record.num_buoys = c.buoys;
        for (const HighscoreStruct& s : c.scores)
            record.highscores.insert(s.userid, s.millisec, s.points, c.buoys, c.type == 3 || c.type == 5);
        record.num_highscores = record.highscores.getCount();
        ASSERT_TRUE(writeCourseFile(record)) << c.name;
    }
    // Writes the courses and loads them into the library (quietly).
    void load(const std::vector<FixtureCourse>& courses)
    {
        for (const FixtureCourse& c : courses)
            write(c);
        hudtest::StdoutLines quiet;
        library->loadLocalCourses();
    }
    // The library number of the local course of that name.
    int index(const std::string& name) const { return library->findCourseIndex(name); }
    static bool exists(const std::string& file) { return std::filesystem::exists("userdata/" + file); }
    // A server course known from the online service.
    int addServerCourse(const std::string& name, int type = 2, int rating = 0)
    {
        CourseStruct record;
        record.course_name = name;
        record.terrain_name = "test7";
        record.course_type = type;
        record.rating = rating;
        record.buoys.setCourseName(name);
        record.buoys.addBuoyAt(50, 50, 50, 0);
        record.num_buoys = 1;
        return library->addServerCourse(record);
    }

    FakeRaceServices services;
    std::unique_ptr<WorldManager> world;
    std::unique_ptr<CourseIO> library;

  private:
    qbtest::TempDir dir_;
    std::filesystem::path previous_;
    setupdata savedSetup_;
    fakeworld::FakeWorldScope scope_;
};

// The course overview menu of a workspace's library (listening on the given queue), with the
// highscore list that the menu services hand out.
struct MenuOverCourses {
    explicit MenuOverCourses(MessageQueue& queue)
        : space(std::make_unique<CourseWorkspace>()), scores(std::make_unique<HighscoreListHUD>())
    {
        scores->build();
        space->services.scores = scores.get();
        hudtest::StdoutLines quiet;
        ownMenu = std::make_unique<GeneralRaceMenu>(queue);
        space->library->setRaceMenu(ownMenu.get());
        menu = space->library->getRaceMenu();
    }
    ~MenuOverCourses()
    {
        dropMenu(); // the menu's owner lets it go before the library
        space.reset();
        scores.reset();
    }
    // Takes the menu out of the library and deletes it.
    void dropMenu()
    {
        space->library->setRaceMenu(nullptr);
        ownMenu.reset();
        menu = nullptr;
    }
    std::unique_ptr<CourseWorkspace> space;
    std::unique_ptr<HighscoreListHUD> scores;
    std::unique_ptr<GeneralRaceMenu> ownMenu;
    GeneralRaceMenu* menu = nullptr;
};

// A HUD test over a MenuOverCourses on the test's queue.
class RaceMenuTest : public hudtest::HudTest {
  protected:
    void SetUp() override
    {
        HudTest::SetUp();
        setup = std::make_unique<MenuOverCourses>(queue);
        space = setup->space.get();
        scores = setup->scores.get();
        menu = setup->menu;
    }
    void TearDown() override
    {
        setup.reset();
        HudTest::TearDown();
    }
    // A left press and release on the middle of the window through the window manager, a
    // second after anything before (never a double click).
    void clickOn(const Frost::Window& window)
    {
        const Frost::Vector2 c = window.rectangle().center();
        const int x = static_cast<int>(c.x), y = static_cast<int>(c.y);
        clock.advance(1000);
        wm->onMouseMove(x, y);
        wm->onLeftButtonDown(x, y);
        wm->onLeftButtonUp(x, y);
    }

    std::unique_ptr<MenuOverCourses> setup;
    CourseWorkspace* space = nullptr;
    HighscoreListHUD* scores = nullptr;
    GeneralRaceMenu* menu = nullptr;
};

// The list dialog as a player reads it: the title and the rows in plain text.
inline std::string titleOf(const Frost::FrameWindow& dialog)
{
    return GlobalMessageDatabase::toAscii(dialog.text());
}
inline std::string rowOf(const Frost::MasterListBox& dialog, int row)
{
    return GlobalMessageDatabase::toAscii(dialog.getItem(row));
}
// Selects the row as a left press on it does (the list reports the row it selected).
inline void selectRow(Frost::MasterListBox& dialog, int row)
{
    Frost::ListBox* list = dialog.listBox();
    if (!list || row < 0 || row >= static_cast<int>(list->itemCount()))
        return;
    list->setSelectedIndex(row);
    list->selectionChanged.emit(row);
}
inline bool contains(const std::vector<std::string>& lines, const std::string& text)
{
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

// Twelve courses of distinct ratings over every category (types 1..7), public and private,
// some with highscores.
inline std::vector<FixtureCourse> twelveCourses()
{
    std::vector<FixtureCourse> courses;
    const int ratings[] = {5, 40, 12, 90, 33, 71, 8, 64, 27, 55, 19, 81};
    for (int i = 0; i < 12; ++i) {
        FixtureCourse c;
        c.name = "Grat" + std::to_string(i);
        c.type = 1 + i % 7;
        c.rating = ratings[i];
        c.isPublic = i % 2 == 0;
        c.scores = {{"Ann", 83450 + i, 100 + i}, {"Bo", 90000 + i, 50 + i}};
        courses.push_back(c);
    }
    return courses;
}

} // namespace racetest

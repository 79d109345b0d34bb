#pragma once
// The race editor's test world: a working folder of its own (with "userdata/" and the test media
// beside it), the fake world entities, the real course library, a real buoy and bonus tool driven
// by the fake drop services, services that switch those tools and record the posted messages, and
// a race window that records what the editor shows in it.

#include "../data/CourseTestSupport.h"
#include "../ui/hud/HudTestSupport.h"
#include "DropToolFakes.h"

#include "data/CourseIO.h"
#include "editor/DropGuard.h"
#include "editor/DropTools.h"
#include "editor/EditorMessages.h"
#include "editor/RaceEditor.h"
#include "services/DataDirectory.h"
#include "services/SetupData.h"
#include "ui/dialogs/MasterListBox.h"
#include "ui/dialogs/NewDialog.h"

#include <filesystem>

#include <unistd.h>

namespace racetest {

class RecordingRaceWindow : public RaceWindow {
  public:
    static RecordingRaceWindow*& last()
    {
        static RecordingRaceWindow* window = nullptr;
        return window;
    }
    static std::unique_ptr<RaceWindow> make(RaceEditor* owner)
    {
        auto window = std::make_unique<RecordingRaceWindow>();
        window->owner = owner;
        last() = window.get();
        return window;
    }
    ~RecordingRaceWindow() override
    {
        if (last() == this)
            last() = nullptr;
    }
    void setVisible(bool on) override { visible = on; }
    void setRace(const std::string& n, int count, const std::string& type) override
    {
        name = n;
        buoys = count;
        typeText = type;
    }
    void setBuoyCount(const std::string& n, int count) override
    {
        name = n;
        buoys = count;
        ++countUpdates;
    }
    void setBuoyPosition(int px, int py, int pz) override
    {
        x = px;
        y = py;
        z = pz;
    }
    void showBuoy(const std::string& course, int index) override
    {
        shownCourse = course;
        shownIndex = index;
    }
    void removeBuoyWindow() override { ++buoyWindowRemovals; }

    RaceEditor* owner = nullptr;
    bool visible = false;
    std::string name, typeText;
    int buoys = -1, countUpdates = 0;
    int x = 0, y = 0, z = 0;
    std::string shownCourse;
    int shownIndex = -99;
    int buoyWindowRemovals = 0;
};

// The terrain under a moved buoy: a slope falling towards +z.
inline float slopeHeight(float x, float z)
{
    return 500.0f - 0.5f * z + 0.25f * x;
}

class FakeRaceServices : public RaceEditorServices {
  public:
    FakeRaceServices(DropBuoyEntity& buoys, EntityDropBonus& bonuses) : buoyTool(buoys), bonusTool(bonuses) {}
    void setBuoyDropMode(bool on) override { buoyTool.setDropMode(on); }
    void setBuoySelectMode(bool on) override { buoyTool.setSelectMode(on); }
    void setBuoyOpenRaceMode(bool on) override { buoyTool.setOpenRaceMode(on); }
    void setBonusDropMode(bool on) override { bonusTool.setDropMode(on); }
    void post(GSMessage* message) override { posted.emplace_back(message); }
    AbstractEntity* findBuoy(const std::string& name) override
    {
        return fakeworld::FakeWorldScope::findAs<fakeworld::FakeBuoy>(name);
    }
    void placeOnTerrain(AbstractEntity& buoy, int axis, float value) override
    {
        Point3D p = buoy.getPosition();
        if (axis == 0)
            p.x = value;
        else if (axis == 2)
            p.z = value;
        p.y = slopeHeight(p.x, p.z);
        buoy.setPosition(p);
        buoy.setRotation(Matrix4());
        fakeworld::log().push_back("placeOnTerrain " + buoy.getName());
    }
    // The leave flags posted so far.
    std::vector<bool> leaves() const
    {
        std::vector<bool> out;
        for (const auto& m : posted)
            if (auto* leave = m->as<MsgEBS_LeaveBuoyManager>())
                out.push_back(leave->leave);
        return out;
    }

    DropBuoyEntity& buoyTool;
    EntityDropBonus& bonusTool;
    std::vector<RefPtr<GSMessage>> posted;
};

inline Matrix4 at(float x, float y, float z)
{
    return coursetest::CourseFixture::at(x, y, z);
}

class RaceEditorTest : public hudtest::HudTest {
  protected:
    void SetUp() override
    {
        HudTest::SetUp();
        // The folder stands where the game's working folder stands: "../Media" holds the looks.
        namespace fs = std::filesystem;
        fs::create_directories(dir.path() + "/bin/userdata");
        fs::create_directory_symlink(fs::canonical(qbtest::gameWorkingDir() + "/../Media"), dir.path() + "/Media");
        ASSERT_EQ(::chdir((dir.path() + "/bin").c_str()), 0);
        theSetupData().worldName = "test7";
        theSetupData().worldId = 7;
        setCourseLabelFactory([] { return std::unique_ptr<CourseLabel>(new coursetest::NullLabel); });
        world = new WorldManager;
        setRaceWindowMaker(&RecordingRaceWindow::make);
        guard.setEnabled(true);
        game.eyeAbove(500.0f, 500.0f, 300.0f);
    }
    void TearDown() override
    {
        if (editor) {
            editor->hideWindow();
            editor->removeWindows();
        }
        editor.reset();
        library.clearLocalCourses();
        delete world; // takes every entity the test placed out of the scene
        setRaceWindowMaker(nullptr);
        setCourseLabelFactory(nullptr);
        theSetupData() = savedSetup;
        ASSERT_EQ(::chdir(oldCwd.c_str()), 0);
        HudTest::TearDown();
    }

    // A course file "userdata/<name>.qbc" of the test's world, its buoys 10 units apart downhill.
    static void writeCourse(const std::string& name, int buoys)
    {
        CourseStruct c;
        c.course_name = name;
        c.terrain_name = "test7";
        c.course_type = 7;
        c.buoys.setCourseName(name);
        for (int i = 0; i < buoys; ++i)
            c.buoys.addBuoyAt(100.0f + 10.0f * i, 300.0f - i, 100.0f, 0);
        c.num_buoys = buoys;
        ASSERT_TRUE(writeCourseFile(c));
    }

    // The Editor's steps: construction, init, setWorld, hideWindow; the tools get the editor.
    void start()
    {
        auto owned = std::make_unique<FakeRaceServices>(*buoyTool, *bonusTool);
        services = owned.get();
        hudtest::StdoutLines quiet;
        editor = std::make_unique<RaceEditor>("EditorRace", std::move(owned));
        editor->init();
        editor->setWorld(world);
        editor->hideWindow();
        buoyTool->setRace(editor.get());
        bonusTool->setRace(editor.get());
        game.courses.clear();
        for (int i = 0; i < library.getNumLocalCourses(); ++i)
            game.courses.push_back(library.getCourse(i)->course_name);
    }
    RecordingRaceWindow& window() { return *RecordingRaceWindow::last(); }
    Course& current() { return *library.getCourse(editor->getCurrent()); }
    // What the race window's Add Buoy does.
    void pressAddBuoy()
    {
        editor->setAddBuoyArmed(true);
        editor->setDropMode(true);
        editor->setSelectMode(false);
    }
    // One tick of the buoy tool with the pointer over (x, z) of the flat fake ground.
    void clickBuoyTool(float x, float z)
    {
        game.eyeAbove(x, z, 300.0f);
        game.leftHeld = true;
        hudtest::StdoutLines quiet;
        buoyTool->FrameMove();
        game.leftHeld = false;
    }

    qbtest::TempDir dir;
    std::string oldCwd = std::filesystem::current_path().string();
    setupdata savedSetup = theSetupData();
    fakeworld::FakeWorldScope scope;
    WorldManager* world = nullptr;
    CourseIO library;
    droptest::FakeDropServices game;
    DropGuard guard{nullptr};
    RefPtr<DropBuoyEntity> buoyTool{new DropBuoyEntity};
    RefPtr<EntityDropBonus> bonusTool{new EntityDropBonus};
    FakeRaceServices* services = nullptr;
    std::unique_ptr<RaceEditor> editor;
};

} // namespace racetest

#pragma once
// The challenge browser's test bed: the screen test bed run in a fresh working directory (with
// "userdata/" and "../Media" leading to the tests' media), a course library with local and server
// courses, a network client that records what it is asked and whose results the test posts, and
// services that record the browser's requests to the game.

#include "ScreenTestSupport.h"

#include "data/CourseIO.h"
#include "data/CourseLabel.h"
#include "net/NetClient.h"
#include "net/NetMessages.h"
#include "services/SetupData.h"
#include "ui/screens/ChallengeBrowser.h"
#include "worldentities/DropPointMessages.h"

#include "frostgui/core/ListControl.h"
#include "frostgui/core/StaticText.h"

#include "support/TestSupport.h"

#include <filesystem>

#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

namespace browsertest {

using namespace screentest;

struct NullLabel : CourseLabel {
    void setCategory(int, int, int) override {}
    void setSize(int, int) override {}
    void setLabel(const std::string&) override {}
    void show() override {}
    void hide() override {}
    bool isVisible() const override { return false; }
    void addToWindowManager() override {}
    void removeFromWindowManager() override {}
    Frost::Window* window() override { return nullptr; }
};

class FakeNetClient : public NetClient {
  public:
    void createConnectionWindows() override {}
    void createActionWindows() override {}
    void stopServerUpdate() override {}
    bool isOnline() const override { return online; }
    void startCheckCourses() override { calls.push_back("check"); }
    void startDownloadCourse(int i) override { calls.push_back("download " + std::to_string(i)); }
    void startUploadCourse(int i) override { calls.push_back("upload " + std::to_string(i)); }
    void startUpdateFreeride(int i) override { calls.push_back("update " + std::to_string(i)); }
    void startSyncHighscore(int i) override { calls.push_back("sync " + std::to_string(i)); }

    bool online = true;
    std::vector<std::string> calls;
};

class FakeServices : public ChallengeBrowserServices {
  public:
    CourseIO* courses() override { return library; }
    NetClient* netClient() override { return net; }
    int launcherCourseCount() override { return courseCount; }
    void saveSetupRecord() override { ++saves; }
    bool hasPendingStateCommands() override { return pending; }
    // A pop is applied at the next update: until then it is pending.
    void popState() override
    {
        ++pops;
        pending = true;
    }
    bool terrainSlopeFrame(const Point3D& point, Matrix4& frame) override
    {
        slopeAsked = point;
        if (!hasTerrain)
            return false;
        frame = slope;
        return true;
    }

    CourseIO* library = nullptr;
    NetClient* net = nullptr;
    int courseCount = -1;
    int saves = 0;
    int pops = 0;
    bool pending = false;
    bool hasTerrain = true;
    Matrix4 slope;
    Point3D slopeAsked;
};

// The drop-point choices delivered.
class ChoiceRecorder : public MessageSubscriber {
  public:
    void receive(GSMessage* m) override
    {
        if (m->is<MsgSDP_DropPointSelected_Challenge>())
            choices.push_back(*static_cast<MsgSDP_DropPointSelected_Challenge*>(m));
    }
    std::vector<MsgSDP_DropPointSelected_Challenge> choices;
};

inline CourseStruct courseRecord(const std::string& name, int id, float height, const std::string& player, int time,
                                 int runs)
{
    CourseStruct c;
    c.course_name = name;
    c.course_id = id;
    c.terrain_name = "test7";
    c.course_type = 7;
    c.height_diff = height;
    c.best_playername = player;
    c.best_time = time;
    c.total_runs = runs;
    c.buoys.setCourseName(name);
    c.buoys.addBuoyAt(10.0f + static_cast<float>(id), 20.0f, 30.0f, 0.0f);
    c.num_buoys = 1;
    return c;
}

// A fresh working directory with "userdata/" whose "../Media" leads to the tests' media, and the
// setup record's world "test7" that the course files name. Left again by leave().
class CourseWorkDir {
  public:
    void enter()
    {
        oldCwd_ = std::filesystem::current_path().string();
        const std::string media = std::filesystem::canonical(qbtest::mediaDir()).string();
        std::filesystem::create_directory(dir_.file("bin"));
        std::filesystem::create_directory_symlink(media, dir_.file("Media"));
        ASSERT_EQ(::chdir(dir_.file("bin").c_str()), 0);
        std::filesystem::create_directory("userdata");
        savedSetup_ = theSetupData();
        theSetupData().worldName = "test7";
        setCourseLabelFactory([] { return std::unique_ptr<CourseLabel>(new NullLabel); });
    }
    void leave()
    {
        setCourseLabelFactory(nullptr);
        theSetupData() = savedSetup_;
        ASSERT_EQ(::chdir(oldCwd_.c_str()), 0);
    }

  private:
    qbtest::TempDir dir_;
    std::string oldCwd_;
    setupdata savedSetup_;
};

// A local course read from its file, as the game loads it.
inline int addLocal(CourseIO& library, const CourseStruct& record)
{
    EXPECT_TRUE(writeCourseFile(record));
    return library.loadCourse(record.course_name + ".qbc");
}

class BrowserTest : public ScreenTest {
  protected:
    void SetUp() override
    {
        workDir_.enter();
        ScreenTest::SetUp();
        choices = new ChoiceRecorder;
        queue.addSubscriber(choices.get());
        services.library = &library;
        services.net = &net;
    }
    void TearDown() override
    {
        browser = nullptr;
        ScreenTest::TearDown();
        workDir_.leave();
    }

    int addLocal(const CourseStruct& record) { return browsertest::addLocal(library, record); }
    int addServer(const CourseStruct& record) { return library.addServerCourse(record); }

    // Built, refreshed and shown, as the browser state enters.
    ChallengeBrowser& open()
    {
        browser = new ChallengeBrowser(queue, services);
        browser->build();
        browser->hideAll();
        browser->refresh();
        browser->show();
        return *browser;
    }

    MultiBrowserHUD& hud() { return *browser->getHUD(); }
    Frost::ListControl& list() { return *hud().getListToolBox()->pListControl_; }
    std::string cell(unsigned row, unsigned column)
    {
        return GlobalMessageDatabase::toAscii(list().row(row).cells[column]);
    }
    std::vector<std::string> column(unsigned c)
    {
        std::vector<std::string> out;
        for (unsigned r = 0; r < list().itemCount(); ++r)
            out.push_back(cell(r, c));
        return out;
    }
    std::string statusText() { return textOf(hud().getStatusLine()->pText0_); }
    HudButton& action(int i) { return *hud().getActionBar()->getButton(i); }

    // A left click on a list row, with the pointer at (x, y) when the menu opens.
    void clickRow(int row, int x = 400, int y = 300)
    {
        wm->onMouseMove(x, y);
        list().setSelectedIndex(row);
        browser->onRowClicked();
    }
    // A network result, delivered at the queue's next flush.
    void result(GSMessage* message)
    {
        queue.post(message, false);
        queue.flush();
    }

    CourseWorkDir workDir_;
    CourseIO library;
    FakeNetClient net;
    FakeServices services;
    RefPtr<ChoiceRecorder> choices;
    RefPtr<ChallengeBrowser> browser;
};

} // namespace browsertest

// Pictures of the challenge browser (test output folder) over a plain snow backdrop:
// hud_challenge_browser.png (local rows and coloured server rows, the filter box, the status
// line, the context menu open at the pointer and the download bar at 40 %) and
// hud_challenge_history.png (a challenge's highscore table with its "Back" button). Each window
// must draw something of its own there.
#include "BrowserTestSupport.h"
#include "ScreenPictureSupport.h"

#include "frostgui/GLTestSupport.h"

#include "frostgui/core/ListControl.h"

using namespace Frost;
using namespace browsertest;

namespace {

constexpr int kW = 1024;
constexpr int kH = 768;

class BrowserPictures : public ::testing::Test {
  protected:
    void SetUp() override
    {
        workDir_.enter();
        const qbtest::GLContextInfo info = qbtest::ensureGLContext(kW, kH);
        ASSERT_TRUE(info.ok && info.width == kW && info.height == kH);
        guitest::initializeToolkit();
        guitest::resetWindowManager();
        wm = WindowManager::instance();
        wm->setScreenSize(kW, kH);
        glViewport(0, 0, kW, kH);
        services.library = &library;
        services.net = &net;
        services.courseCount = 9;
        addLocal(library, courseRecord("North Face", 11, 1234.5678f, "Ann", 61500, 3));
        addLocal(library, courseRecord("Pine Run", 12, 300.0f, "Bo", 95000, 9));
        addLocal(library, courseRecord("Birch Glade", 13, 510.25f, "Ann", 74000, 5));
        library.addServerCourse(courseRecord("Sky Ridge", 21, 800.0f, "Cy", 61500, 1));
        library.addServerCourse(courseRecord("Cold Bowl", 22, 2000.0f, "Di", 190000, 4));
        browser = new ChallengeBrowser(queue, services);
        browser->build();
        browser->hideAll();
        browser->refresh();
        browser->show();
    }
    void TearDown() override
    {
        browser = nullptr;
        guitest::resetWindowManager();
        workDir_.leave();
    }

    static void drawBackdrop() { screenpictures::beginPixelDrawing(kW, kH, 0.86f, 0.90f, 0.97f); }

    // Draws the windows past every fade and saves the picture; every window given must differ
    // from the backdrop somewhere inside.
    void picture(const std::string& name, const std::vector<const Window*>& windows)
    {
        screenpictures::pictureOverBackdrop(*wm, clock, kW, kH, drawBackdrop, name, windows);
    }

    int rowOf(const std::string& id)
    {
        ListControl& list = *browser->getHUD()->getListToolBox()->pListControl_;
        for (unsigned r = 0; r < list.itemCount(); ++r)
            if (GlobalMessageDatabase::toAscii(list.row(r).cells[0]) == id)
                return static_cast<int>(r);
        return -1;
    }
    void clickRow(int row, int x, int y)
    {
        wm->onMouseMove(x, y);
        browser->getHUD()->getListToolBox()->pListControl_->setSelectedIndex(row);
        browser->onRowClicked();
    }

    CourseWorkDir workDir_;
    WindowManager* wm = nullptr;
    guitest::FakeClock clock;
    MessageQueue queue;
    CourseIO library;
    FakeNetClient net;
    FakeServices services;
    RefPtr<ChallengeBrowser> browser;
};

} // namespace

TEST_F(BrowserPictures, BrowserWithMenuAndDownloadBar)
{
    clickRow(rowOf("21"), 640, 260);
    browser->onAction();
    queue.post(new MsgNET_NetProgress(40.0f), false);
    queue.flush();
    MultiBrowserHUD& hud = *browser->getHUD();
    picture("hud_challenge_browser.png",
            {hud.getFilterBox()->window(), hud.getListToolBox()->window(), hud.getStatusLine()->window(),
             hud.getActionBar()->window(), hud.getDownloadBar()->window()});
}

TEST_F(BrowserPictures, HistoryOfALocalChallenge)
{
    Course& course = *library.getCourse(0);
    course.getHighscoreManager().insert("Ann", 61500, 1234, 0, true);
    course.getHighscoreManager().insert("Bo", 75250, 980, 0, true);
    course.getHighscoreManager().insert("Cy", 3723450, 455, 0, true);
    clickRow(rowOf("11"), 300, 300);
    browser->onHistory();
    InfoTableHUD& table = *browser->getInfoTable()->getHUD();
    picture("hud_challenge_history.png",
            {table.getTitle()->window(), table.getTable()->window(), table.getButtonBar()->window()});
}

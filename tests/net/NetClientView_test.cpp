#include "core/NetClientBoxes.h"
#include "net/NetClientView.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Puts back whatever maker was installed before the test.
struct ViewMakerTest : ::testing::Test {
    NetClientViewMaker before = setNetClientViewMaker(nullptr);
    void TearDown() override { setNetClientViewMaker(before); }
};

} // namespace

// The hub installs the GUI boxes before main; without a maker the client's view takes every
// change and shows nothing, and never calls a cancel handler.
TEST_F(ViewMakerTest, TheHubsBoxesByDefaultAndWithoutThemAViewThatDropsEveryChange)
{
    ASSERT_NE(before, nullptr);
    setNetClientViewMaker(before);
    EXPECT_NE(dynamic_cast<NetClientBoxes*>(makeNetClientView().get()), nullptr);

    setNetClientViewMaker(nullptr);
    std::unique_ptr<NetClientView> view = makeNetClientView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(dynamic_cast<NetClientBoxes*>(view.get()), nullptr);
    bool cancelled = false;
    view->createConnectionWindows([&](NetBox) { cancelled = true; });
    view->createActionWindows([&](NetBox) { cancelled = true; });
    for (NetBox box : {NetBox::Upload, NetBox::Download, NetBox::Highscore, NetBox::Connection, NetBox::Update}) {
        view->setTitle(box, "title");
        view->setMainLine(box, "main");
        view->setSecondLine(box, "second");
        view->setButtonText(box, 1413);
        view->hideButton(box);
        view->setProgress(box, 50.0f);
        view->show(box);
        view->hide(box);
    }
    view->showInfo(true);
    view->setInfoText("info");
    EXPECT_FALSE(cancelled);
}

// A picture of the race window with its buoy window open (editor_race_window.png in the test
// output folder), drawn with the generated skin and texts, checked loosely: each window's area
// is not the background.

#include "../../ui/widgets/WidgetTestSupport.h"

#include "frostgui/GLTestSupport.h"

#include "editor/windows/RaceEditorHUD.h"

using namespace editorui;

namespace {

class RaceWindowPictureGLTest : public guitest::WindowPicturesTest {
  protected:
    // The sky is read at the left edge, clear of both windows.
    RaceWindowPictureGLTest() : WindowPicturesTest(2, guitest::kScreenHeight / 2) {}
};

} // namespace

TEST_F(RaceWindowPictureGLTest, RaceWindowWithTheBuoyWindowOpen)
{
    RaceEditorHUD race(nullptr, RaceWindowGuard());
    wm->addWindow(&race);
    race.setRace("Pine Ridge", 3, "Slalom");
    race.setBuoyCount("Pine Ridge", 3);
    race.setVisible(true);
    race.setBuoyPosition(37, 120, -12);
    race.showBuoy("Pine Ridge", 2);
    EXPECT_TRUE(widgettest::isShown(race.buoyWindow()));
    picture("editor_race_window",
            {&race, &race.addBuoyButton(), &race.closeButton(), &race.buoyWindow(), &race.okButton(), &race.xBox()});
    race.removeBuoyWindow();
    wm->removeWindow(&race);
}

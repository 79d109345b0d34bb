// The cloud window as a designer sees it after Shape and Gen: the cloud window at the lower
// right, the list window with the 23 shape presets on its left, and the generator's
// distribution window (editor_cloud.png in the test output folder).

#include "../../ui/widgets/WidgetTestSupport.h"

#include "frostgui/GLTestSupport.h"

#include "editor/windows/CloudHUD.h"
#include "sky/CloudShape.h"

#include "frostgui/core/ListWindow.h"

using namespace Frost;
using namespace editorui;

namespace {

class CloudWindowPictureGLTest : public guitest::WindowPicturesTest {
  protected:
    // The sky is read at the lower right corner, below the cloud window.
    CloudWindowPictureGLTest() : WindowPicturesTest(guitest::kScreenWidth - 5, guitest::kScreenHeight - 5) {}
};

} // namespace

TEST_F(CloudWindowPictureGLTest, CloudListAndDistributionWindows)
{
    CloudShapeLibrary shapes;
    shapes.createPresets();
    CloudHUD hud(nullptr);
    wm->addWindow(&hud);
    hud.show();
    hud.showListWindow(true);
    // As after Shape: the list beside the window, filled with the presets, one chosen.
    hud.listWindow().setPosition(
        Vector2(hud.position().x - CloudHUD::kListSize - CloudHUD::kListGap, hud.position().y));
    for (int i = 0; i < shapes.size(); ++i)
        hud.addListEntry(shapes.getName(i));
    hud.listBox().setSelectedIndex(3);
    hud.distributionWindow().window()->setText(GlobalMessageDatabase::toUnicode("Cloude Type:Schaefchen 1"));
    // The picture's screen is smaller than a game's: the distribution window moves up to fit.
    hud.distributionWindow().setPosition(5, 140);
    hud.distributionWindow().show();
    picture("editor_cloud", {&hud, &hud.listWindow(), hud.distributionWindow().window()});
    EXPECT_EQ(hud.listBox().itemCount(), 23u);
    hud.shutDown();
    wm->removeWindow(&hud);
}

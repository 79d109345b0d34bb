// A frame window in the project's skin: title, a label and a panel, drawn through the window
// manager and left as a picture in the test output folder (frostgui_frame_window.png).

#include "GLTestSupport.h"

#include "frostgui/core/FrameWindow.h"
#include "frostgui/core/Panel.h"
#include "frostgui/core/StaticText.h"
#include "frostgui/services/BytePairs.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;
using namespace Frost;
using guitest::pixelAt;
using guitest::pixelsDifferentFrom;

namespace {

using ScreenshotTest = guitest::SkinnedGuiTest;

} // namespace

TEST_F(ScreenshotTest, FrameWindowWithTitleTextAndPanelInTheProjectSkin)
{
    const std::string skin = "../Media/skin/data/editorskin.xml";
    FrameWindow frame(Rectangle::fromSize(120, 80, 400, 300), nullptr, Font::bytePairsFromLatin1("Snow Report"));
    frame.loadLook(skin, "framedwindow");
    Panel panel(Rectangle(), &frame, "");
    panel.loadLook(skin, "panel_neutral");
    auto* grid = new ComplexGridLayouter(Vector2(6, 6));
    grid->setRowHeights({60, 0});
    panel.setLayouter(grid);
    StaticText label(&panel, Font::bytePairsFromLatin1("Fresh powder on the north face"));
    label.loadLook(skin, "text");
    Panel inner(Rectangle(), &panel, "");
    inner.loadLook(skin, "panel_white");
    panel.addChildWindow(&label, ComplexGridCellInfo::at(0, 0));
    panel.addChildWindow(&inner, ComplexGridCellInfo::at(0, 1));
    frame.setClientWindow(&panel);
    frame.layoutClient();
    WindowManager::instance()->addWindow(&frame);

    guitest::clearScreen(0.70f, 0.78f, 0.86f);
    WindowManager::instance()->render();
    const std::string picture = guitest::saveScreenshot("frostgui_frame_window");
    std::printf("screenshot: %s\n", picture.c_str());

    const auto sky = pixelAt(5, 5);
    EXPECT_EQ(pixelsDifferentFrom(0, 0, 110, 470, sky), 0) << "nothing left of the window";
    const Rectangle client = frame.clientRectangle();
    // A title bar of 26 pixels and 4-pixel sides.
    EXPECT_EQ(client, Rectangle::fromSize(124, 106, 392, 270));
    // The title bar (light) carries dark title text.
    const auto bar = pixelAt(143, 90);
    EXPECT_GT(bar[2], 150) << guitest::describe(bar);
    EXPECT_GT(pixelsDifferentFrom(143, 82, 240, 98, bar), 5) << "title text";
    // The label's text stands out from the panel behind it.
    const Rectangle l = label.rectangle();
    const auto panelColour = pixelAt(static_cast<int>(l.x) + 2, static_cast<int>(l.y) + 2);
    EXPECT_GT(pixelsDifferentFrom(static_cast<int>(l.x), static_cast<int>(l.y), static_cast<int>(l.x + l.width),
                                  static_cast<int>(l.y + l.height), panelColour),
              30);
    // The white inner panel.
    const Rectangle i = inner.rectangle();
    const auto white = pixelAt(static_cast<int>(i.center().x), static_cast<int>(i.center().y));
    EXPECT_GT(white[0] + white[1] + white[2], 600) << guitest::describe(white);
}

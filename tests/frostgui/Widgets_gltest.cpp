// Widgets drawn through OpenGL: geometry that only drawing decides, and a picture of one of
// each widget in a frame window in the project's skin (frostgui_widgets.png).

#include "GLTestSupport.h"

#include "frostgui/core/Button.h"
#include "frostgui/core/CheckBox.h"
#include "frostgui/core/ComboBox.h"
#include "frostgui/core/EditField.h"
#include "frostgui/core/FrameWindow.h"
#include "frostgui/core/ListControl.h"
#include "frostgui/core/ListWindow.h"
#include "frostgui/core/Panel.h"
#include "frostgui/core/ProgressBar.h"
#include "frostgui/core/PropertyScheme.h"
#include "frostgui/core/ScrollBar.h"
#include "frostgui/core/Slideable.h"
#include "frostgui/core/StaticText.h"
#include "frostgui/services/BytePairs.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;
using namespace Frost;
using Frost::Font::bytePairsFromLatin1;
using guitest::pixelAt;

namespace {

using WidgetsGLTest = guitest::SkinnedGuiTest;

} // namespace

TEST_F(WidgetsGLTest, CheckSquareProgressClampAndOneDrawArrows)
{
    // The box is never checked, so drawing it uses the unchecked description, which is swapped for
    // a recorder to learn the rectangle of the square. The look owns the recorder after reset(),
    // and it must not be deleted here.
    CheckBox box(nullptr, bytePairsFromLatin1("Avalanche warnings"));
    box.setRectangle(Rectangle::fromSize(50, 60, 200, 20));
    box.loadLook("../Media/skin/data/Default.xml", "CHECKBOX");
    auto* recorder = new guitest::RecordingDesc();
    box.checkBoxLook()->checkDesc->unchecked.reset(recorder);
    Renderer::beginGui();
    box.render();
    Renderer::endGui();
    ASSERT_EQ(recorder->rectangles.size(), 1u);
    const Rectangle square = recorder->rectangles[0];
    EXPECT_FLOAT_EQ(square.width, 13.2f);
    EXPECT_EQ(square.x, 54.0f);
    // The square is centred in the height of the box: (20 - 13.2) / 2 = 3.4 below the top, which
    // is y = 63.4.
    EXPECT_FLOAT_EQ(square.y, 60.0f + (20.0f - 13.2f) * 0.5f);

    ProgressBar bar(nullptr, Rectangle::fromSize(10, 10, 102, 20), 0);
    // The value is a plain field and assigning it checks nothing. It is brought into 0 to 100
    // while the bar is drawn, so -5 stays in place until render() and reads 0 after it, and 250
    // ends up as 100.
    bar.value = -5;
    Renderer::beginGui();
    bar.render();
    EXPECT_EQ(bar.value, 0.0f);
    bar.value = 250;
    bar.render();
    EXPECT_EQ(bar.value, 100.0f);

    Button arrow(nullptr, "");
    arrow.setRectangle(Rectangle::fromSize(300, 10, 20, 20));
    arrow.look()->arrowDirection = ButtonDesc::Up;
    arrow.render();
    // Drawing uses up the direction: it holds for one render() and is None again afterwards, so
    // whoever wants an arrow has to set it before each draw.
    EXPECT_EQ(arrow.look()->arrowDirection, ButtonDesc::None);
    EditField empty(nullptr, "");
    empty.setRectangle(Rectangle::fromSize(300, 40, 100, 20));
    // With the focus on a field that has no text, drawing must get by without a single character
    // to measure or index.
    WindowManager::instance()->setFocusWindow(&empty);
    EXPECT_NO_THROW(empty.render());
    Renderer::endGui();
}

TEST_F(WidgetsGLTest, OneOfEachWidgetInAFrameWindow)
{
    const std::string skin = "../Media/skin/data/Default.xml";
    // The widgets are locals, destroyed in reverse order: the controls go first, then the panel
    // they belong to, and the frame last.
    FrameWindow frame(Rectangle::fromSize(20, 20, 600, 440), nullptr, bytePairsFromLatin1("Rider Setup"));
    frame.loadLook(skin, "WINDOWFRAMED");
    Panel panel(Rectangle(), &frame, "");
    panel.loadLook(skin, "PANELNORMAL");
    auto* grid = new ComplexGridLayouter(Vector2(4, 4));
    // Two columns and six rows. The entries of 0 do not mean an empty cell, since the loop at the
    // end asserts that the widgets of the second column are wider than 10 as well.
    grid->setColumnWidths({270, 0});
    grid->setRowHeights({34, 34, 34, 34, 34, 0});
    panel.setLayouter(grid);

    StaticText label(&panel, bytePairsFromLatin1("Rider name"));
    label.loadLook(skin, "LABEL");
    EditField name(&panel, bytePairsFromLatin1("frost_rider"));
    name.loadLook(skin, "EDITFIELD");
    Button start(&panel, bytePairsFromLatin1("Drop in"));
    start.loadLook(skin, "BUTTON");
    CheckBox tips(&panel, bytePairsFromLatin1("Show tips"));
    tips.loadLook(skin, "CHECKBOX");
    tips.check();
    ComboBox board(&panel, Rectangle());
    board.loadLook(skin, "COMBOBOX");
    for (const char* b : {"Powder 162", "Park 152", "Carver 158"})
        board.addString(bytePairsFromLatin1(b));
    // Selected after the strings are added, so that index 0 names an existing entry.
    board.setSelectedIndex(0);
    ProgressBar loading(&panel, Rectangle(), 0);
    loading.loadLook(skin, "PROGRESSBAR");
    loading.value = 65;
    Slider volume(&panel, 0, Rectangle());
    volume.loadLook(skin, "SLIDER");
    volume.setValue(180);
    ScrollBar scroll(&panel, 0, Vector2(0, 0), 100);
    scroll.loadLook(skin, "SCROLLBAR");
    // The range comes before the amount and the value, so that both are judged against 0 to 100.
    scroll.setRange(0, 100);
    scroll.setVisibleAmount(30);
    scroll.setValue(40);
    ListBox runs(&panel, Rectangle());
    runs.loadLook(skin, "TEXT");
    for (const char* r : {"North face", "Glacier bowl", "Pine chute", "Summit ridge", "Frozen lake", "Ice fall"})
        runs.addString(bytePairsFromLatin1(r));
    // The check of the selection colour at the end of the test samples the second line and depends
    // on this index.
    runs.setSelectedIndex(1);
    // Three columns, so each row below brings three cells.
    ListControl scores(&panel, Rectangle(), 3);
    scores.loadLook(skin, "LISTCONTROL");
    scores.addRow({bytePairsFromLatin1("1"), bytePairsFromLatin1("Kira"), bytePairsFromLatin1("48210")});
    scores.addRow({bytePairsFromLatin1("2"), bytePairsFromLatin1("Juno"), bytePairsFromLatin1("45990")});
    scores.addRow({bytePairsFromLatin1("3"), bytePairsFromLatin1("Oskar"), bytePairsFromLatin1("39875")});

    // The cell is given as column and row, followed by the number of columns and rows it spans.
    // The two lists at the bottom use (1, 2) and so cover rows 4 and 5.
    panel.addChildWindow(&label, ComplexGridCellInfo::at(0, 0));
    panel.addChildWindow(&name, ComplexGridCellInfo::at(1, 0));
    panel.addChildWindow(&start, ComplexGridCellInfo::at(0, 1));
    panel.addChildWindow(&tips, ComplexGridCellInfo::at(1, 1));
    panel.addChildWindow(&board, ComplexGridCellInfo::at(0, 2));
    panel.addChildWindow(&loading, ComplexGridCellInfo::at(1, 2));
    panel.addChildWindow(&volume, ComplexGridCellInfo::at(0, 3));
    panel.addChildWindow(&scroll, ComplexGridCellInfo::at(1, 3));
    panel.addChildWindow(&runs, ComplexGridCellInfo::at(0, 4, 1, 2));
    panel.addChildWindow(&scores, ComplexGridCellInfo::at(1, 4, 1, 2));
    frame.setClientWindow(&panel);
    // Most widgets were made with an empty rectangle; the layout gives them their size and place,
    // so it has to run before drawing and before a rectangle is read below.
    frame.layoutClient();
    WindowManager::instance()->addWindow(&frame);
    // The focus makes the picture show the edit field in its active state.
    WindowManager::instance()->setFocusWindow(&name);

    guitest::clearScreen(0.70f, 0.78f, 0.86f);
    WindowManager::instance()->render();
    std::printf("screenshot: %s\n", guitest::saveScreenshot("frostgui_widgets").c_str());

    // Loose checks: each widget left its mark inside its rectangle.
    const auto sky = pixelAt(5, 5);
    for (Window* w : panel.children()) {
        const Rectangle r = w->rectangle();
        ASSERT_GT(r.width, 10.0f);
        const auto centre = pixelAt(static_cast<int>(r.center().x), static_cast<int>(r.center().y));
        EXPECT_NE(centre, sky) << "a widget at " << toString(r);
    }
    // The selected list line is drawn in the light selection colour.
    const Rectangle list = runs.rectangle();
    // 1.5 line heights below the top is the middle of the line with index 1; an x close to the
    // left edge keeps to the start of the line. Index 2 of the pixel is its blue part.
    const auto selected = pixelAt(static_cast<int>(list.x) + 4, static_cast<int>(list.y + runs.lineHeight() * 1.5f));
    EXPECT_GT(selected[2], 180) << guitest::describe(selected);
}

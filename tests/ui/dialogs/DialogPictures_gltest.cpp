// One picture of every dialog drawn with the generated skins and fonts (dialog_*.png in the test
// output folder), each checked loosely: the dialog's area is not the background.

#include "../widgets/WidgetTestSupport.h"

#include "frostgui/GLTestSupport.h"

#include "ui/dialogs/FileDialog.h"
#include "ui/dialogs/FrameGraph.h"
#include "ui/dialogs/MasterListBox.h"
#include "ui/dialogs/MasterModifierHUD.h"
#include "ui/dialogs/MasterToolBar.h"
#include "ui/dialogs/NewDialog.h"

#include "utils/Profiler.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

using namespace Frost;
using widgettest::bytePairs;
namespace fs = std::filesystem;

namespace {

class DialogPicturesGLTest : public guitest::WindowPicturesTest {
  protected:
    DialogPicturesGLTest() : WindowPicturesTest(guitest::kScreenWidth - 2, guitest::kScreenHeight - 2) {}
};

// The outfit editor's kind of bar: five columns, two rows of buttons.
class FiveColumnBar : public MasterToolBar {
  public:
    FiveColumnBar() : MasterToolBar(2.0f, 30.0f, 3.0f)
    {
        const float column = static_cast<float>(screenWidth / 5);
        layouter->setColumnWidths(std::vector<float>(5, column));
        // The two rows share the bar's height evenly: 33 each for the 66 that the ToolBar test
        // expects.
        layouter->setRowHeights({barHeight * 0.5f, barHeight * 0.5f});
        const char* captions[] = {"Jacket", "Pants", "Board", "Helmet", "Gloves",
                                  "Load",   "Save",  "Undo",  "Reset",  "Exit"};
        // The captions fill the grid row by row. Index 7, "Undo", goes to column 7 % 5 = 2 and row
        // 7 / 5 = 1, so the order of the captions decides the picture.
        for (int i = 0; i < 10; ++i) {
            buttons.push_back(std::make_unique<Button>(nullptr, bytePairs(captions[i]), nullptr));
            buttons.back()->loadLook("../Media/skin/data/editorskin.xml", "editorbutton");
            panel->addChildWindow(buttons.back().get(), ComplexGridCellInfo::at(i % 5, i / 5));
        }
        // The panel becomes the client once it holds its ten buttons, and the layout is run after
        // that so that it covers them.
        setClientWindow(panel.get());
        layoutClient();
    }
    // Owns the buttons, while the panel is handed plain pointers. Growth of the vector moves the
    // unique_ptrs but not the buttons, so pointers given out earlier stay valid.
    std::vector<std::unique_ptr<Button>> buttons;
};

} // namespace

TEST_F(DialogPicturesGLTest, NameDialogs)
{
    NewDialog name;
    wm->addWindow(&name);
    name.show();
    name.field().setText(bytePairs("Glacier Bowl"));
    picture("dialog_new", {&name, &name.confirm(), &name.field()});
    // Hidden before the next dialog is shown, so that the two are not open together in the second
    // picture.
    name.hide();

    MsgNewDialog taken;
    wm->addWindow(&taken);
    taken.show();
    picture("dialog_msgnew", {&taken, &taken.newName(), &taken.showNames()});
}

TEST_F(DialogPicturesGLTest, FileDialogsOverAFolder)
{
    // The process id keeps test runs going on at the same time out of each other's folder. What an
    // earlier run with the same id left is cleared first, as a stray file would change the item
    // count below.
    const fs::path folder = fs::temp_directory_path() / ("qb_filedialog_gl_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "music");
    fs::create_directories(folder / "Best");
    for (const char* name : {"b.m3u", "A.m3u", "x.txt", "Evening Ride.m3u"})
        std::ofstream(folder / name) << "#EXTM3U\n";
    {
        // Both dialogs live in this inner scope, so they are gone before the folder they list is
        // deleted.
        FileDialogLight light("", folder.string(), 0, {".m3u"});
        light.setRectangle(Rectangle::fromSize(40, 40, 280, 240));
        wm->addWindow(&light);
        picture("dialog_file_light", {&light, &light.listBox()});
        // The light dialog lives on to the end of the scope, so it has to be taken out here to
        // keep it from the full dialog's picture.
        wm->removeWindow(&light);

        FileDialog full("Open", folder.string(), 0, {".m3u"});
        wm->addWindow(&full);
        full.show();
        picture("dialog_file", {&full, &full.listBox(), &full.ok()});
        // Two folders and three .m3u files make five; x.txt does not pass the filter.
        EXPECT_EQ(full.listBox().itemCount(), 5u);
    }
    fs::remove_all(folder);
}

TEST_F(DialogPicturesGLTest, FrameGraph)
{
    // A few zones so that the table has rows.
    for (int frame = 0; frame < 4; ++frame) {
        {
            // The braces end both scopes before Profiler::update() closes the frame, and the inner
            // one makes the second zone a child of the first.
            QB_PROFILE("GameEngine_FrameMove");
            {
                QB_PROFILE("Scene3D_Render");
            }
        }
        Profiler::update(true);
    }
    {
        FrameGraph graph;
        wm->addWindow(&graph);
        graph.show();
        picture("dialog_framegraph", {&graph, &graph.views()});
    }
    // Constructing a FrameGraph leaves this file in the working directory. It is removed once the
    // graph has been destroyed.
    fs::remove("test_report.txt");
}

TEST_F(DialogPicturesGLTest, ListDialogWithTwoToggles)
{
    MasterListBox list;
    list.build(3, 2);
    // The toggle captions and the list items are passed as plain text, the captions of the next
    // call as byte pairs.
    list.setToggleCaptions("Server", "Local", "");
    list.setCaptions(bytePairs("Courses"), bytePairs("Ok"), bytePairs("Reload"), bytePairs("Cancel"));
    for (const char* course : {"Glacier Run", "North Face", "Pine Valley", "Evening Ridge"})
        list.addItem(course);
    list.listBox()->setSelectedIndex(1);
    wm->addWindow(&list);
    list.show();
    picture("dialog_list", {&list, list.listBox(), list.toggle(1), list.ok()});
}

TEST_F(DialogPicturesGLTest, ModifierWithThePositionSubWindow)
{
    MasterModifierHUD modifier;
    // build() registers the modifier and its sub-windows with the window manager, so there is no
    // addWindow() here as in the other tests.
    modifier.build();
    // The range comes before the values because the boxes clamp to it. setPosition() only stores
    // the three numbers; updatePositionBoxes() then writes them into the boxes.
    modifier.setPositionRange(-5000, 5000, -5000, 5000, -5000, 5000);
    modifier.setPosition(1250, 87, -430);
    modifier.updatePositionBoxes();
    modifier.showPositionPanel();
    picture("dialog_modifier", {&modifier, modifier.positionWindow()});
}

TEST_F(DialogPicturesGLTest, ToolBar)
{
    FiveColumnBar bar;
    wm->addWindow(&bar);
    bar.show();
    picture("dialog_toolbar", {&bar});
    EXPECT_EQ(bar.rectangle(), Rectangle::fromSize(0, 0, static_cast<float>(guitest::kScreenWidth), 66));
}

TEST_F(DialogPicturesGLTest, ADialogShownAgainWhileFadingOutStaysOnScreen)
{
    NewDialog name;
    MasterToolBar bar(1.0f, 30.0f, 3.0f);
    // The element type is spelled out because the two pointers have different types, from which a
    // plain braced list could not deduce one.
    for (FrameWindow* frame : std::initializer_list<FrameWindow*>{&name, &bar}) {
        wm->addWindow(frame);
        frame->show();
        // Time passes and a frame is drawn so that the window has been on screen before it is
        // hidden.
        clock.advance(2000);
        wm->render();
        frame->hide(); // the look's fade-out starts
        frame->show(); // before it has been drawn to its end
        // Five steps of 500 give a fade-out that was not cancelled the time to go on and hide the
        // window.
        for (int i = 0; i < 5; ++i) {
            clock.advance(500);
            wm->render();
        }
        EXPECT_TRUE(frame->isVisible());
        // A window without an animation passes too; only a running fade-out fails.
        EXPECT_TRUE(frame->animation() == nullptr || !frame->animation()->isFadingOut());
    }
}

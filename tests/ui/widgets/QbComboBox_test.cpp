// The game's own combo box: its description class, texts and selection, and the list's opening
// and closing through the window manager.

#include "WidgetTestSupport.h"

#include "ui/widgets/QbComboBox.h"

#include "frostgui/core/Descriptions.h"
#include "frostgui/core/PropertyScheme.h"
#include "frostgui/core/Serialization.h"
#include "frostgui/core/XMLArchive.h"

using namespace Frost;
using namespace widgettest;

namespace {

// Replaces the text renderer in the scheme's list and combo descriptions with one of fixed
// metrics, so that the geometry checked below does not depend on a real font.
class QbComboBoxTest : public WidgetTest {
  protected:
    void SetUp() override
    {
        // The base class fetches the window manager, which the lines below need to reach the
        // scheme.
        WidgetTest::SetUp();
        // Lines 14 pixels high, characters 7 wide, nothing drawn.
        wm->scheme()->listBoxDesc.textDesc->renderer = &fixed;
        wm->scheme()->comboBoxDesc.textDesc->renderer = &fixed;
    }
    void TearDown() override
    {
        WidgetTest::TearDown();
        // The renderer is a member of this fixture and ends with it. The scheme's pointers must be
        // cleared here, or they would refer to a destroyed object.
        wm->scheme()->listBoxDesc.textDesc->renderer = nullptr;
        wm->scheme()->comboBoxDesc.textDesc->renderer = nullptr;
        guitest::initializeToolkit();
    }
    guitest::FixedTextRenderer fixed{7, 14};
};

} // namespace

TEST_F(QbComboBoxTest, TheDescriptionClassIsRegisteredWithTheDefaults)
{
    Core::FactoryInterface& factory = Core::findFactoryByClassName("QbComboBoxDesc");
    // create() hands over ownership of the new description, so it goes into a unique_ptr before
    // the cast to the concrete class.
    std::unique_ptr<RenderDesc> made(factory.create());
    auto* desc = dynamic_cast<QbComboBoxDesc*>(made.get());
    ASSERT_NE(desc, nullptr);
    EXPECT_EQ(factory.typeName(), Core::typeNameOf<QbComboBoxDesc>());
    auto* background = dynamic_cast<SolidSurfaceDesc*>(desc->background.get());
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->color, Color(0.35f, 0.35f, 0.35f, 0.5f));
    auto* border = dynamic_cast<RectangleDesc*>(desc->border.get());
    ASSERT_NE(border, nullptr);
    EXPECT_EQ(border->style, RectangleDesc::normal);
    ASSERT_NE(desc->textDesc, nullptr);
    // A default TextDesc supplies the expected values, so the test follows a change of those
    // defaults.
    TextDesc defaults;
    EXPECT_EQ(desc->textDesc->pixelHeight, defaults.pixelHeight);
    EXPECT_EQ(desc->textDesc->color(), defaults.color());
    EXPECT_EQ(desc->window, nullptr);
    // Both archive kinds are served.
    EXPECT_NO_THROW(factory.findSerializer(Core::typeNameOf<Core::XMLInputArchive>()));
    EXPECT_NO_THROW(factory.findSerializer(Core::typeNameOf<Core::XMLOutputArchive>()));
}

TEST_F(QbComboBoxTest, TheLaunchersLookLoadsIntoItsOwnDescription)
{
    QbComboBox box(nullptr, Rectangle::fromSize(100, 26, 200, 24));
    box.loadLook("../Media/skin/data/setupclientskin2.xml", "combo");
    auto* look = dynamic_cast<QbComboBoxDesc*>(box.look());
    ASSERT_NE(look, nullptr);
    // A fresh description has a solid background. Finding a gradient here shows that the skin's
    // look was really loaded.
    EXPECT_NE(dynamic_cast<GradientSurfaceDesc*>(look->background.get()), nullptr);
    EXPECT_EQ(look->textDesc->horizontalAlignment, TextDesc::left);
    // The list keeps the scheme's list look.
    EXPECT_EQ(box.list().look(), &wm->scheme()->listBoxDesc);
}

TEST_F(QbComboBoxTest, SetTextAppendsOrSelectsAndAnnouncesOnce)
{
    QbComboBox box(nullptr, Rectangle::fromSize(100, 26, 200, 24));
    // The constructor places the box one box height below the given rectangle: 26 + 24 = 50.
    // Clicks on the field in these tests therefore aim at y 60.
    EXPECT_EQ(box.rectangle(), Rectangle::fromSize(100, 50, 200, 24));
    Recorder log;
    box.textChanged.connect(&log, &Recorder::onText);
    box.addItem("640x480");
    box.addItem("800x600");
    box.addItem("640x480");

    // An unknown text is appended as the fourth line, index 3, and selected. The recorder was
    // connected before the items were added, so the single event also shows that addItem()
    // announces nothing.
    box.setText("1024x768");
    EXPECT_EQ(box.count(), 4u);
    EXPECT_EQ(box.selectedIndex(), 3);
    EXPECT_EQ(box.text(), "1024x768");
    EXPECT_EQ(log.events.size(), 1u);
    box.setText("640x480"); // known: the first equal line, nothing appended
    EXPECT_EQ(box.count(), 4u);
    EXPECT_EQ(box.selectedIndex(), 0);
    EXPECT_EQ(log.events.size(), 2u);

    // With four lines, index 4 is one past the end. Indices out of range are ignored without an
    // announcement.
    box.selectIndex(4);
    box.selectIndex(100);
    EXPECT_EQ(log.events.size(), 2u);
    box.selectIndex(1);
    EXPECT_EQ(box.text(), "800x600");
    box.removeItem(1);
    EXPECT_EQ(box.stringAt(1), "640x480");
    box.clear();
    box.selectIndex(0);
    EXPECT_EQ(log.events.size(), 3u);
    EXPECT_EQ(box.count(), 0u);
}

TEST_F(QbComboBoxTest, PressesOutsideCloseTheListButItsScrollBarDoesNot)
{
    QbComboBox box(nullptr, Rectangle::fromSize(100, 26, 200, 24));
    wm->addWindow(&box);
    Recorder log;
    box.opened.connect(&log, &Recorder::onSignal);
    box.closed.connect(&log, &Recorder::onSignal);
    // Thirty lines are far more than the list's height of 110 can show at 14 pixels a line, so the
    // scroll bar has something to scroll.
    for (int i = 0; i < 30; ++i)
        box.addItem("drive " + std::to_string(i));

    click(150, 60);
    ASSERT_TRUE(box.isOpen());
    EXPECT_EQ(wm->modalWindow, &box.list());
    // Opening alone does not position the list. Without this draw the rectangle below, and the
    // press on the scroll bar, would not have the right place. The list starts at the field's
    // lower edge, 50 + 24 = 74.
    box.draw(); // places the open list
    EXPECT_EQ(box.list().rectangle(), Rectangle::fromSize(100, 74, 200, 110));

    // The scroll bar runs along the list's right edge: pressing it scrolls, the list stays.
    const int before = box.list().scrollBar().value();
    // The list covers x 100 to 300 and y 74 to 184, so this point is 8 pixels from its right edge
    // and close to its bottom.
    click(292, 180);
    EXPECT_TRUE(box.isOpen());
    EXPECT_NE(box.list().scrollBar().value(), before);

    // Elsewhere: the focus moves and the list closes.
    click(500, 400);
    EXPECT_FALSE(box.isOpen());
    EXPECT_EQ(wm->modalWindow, nullptr);

    // The field toggles.
    click(150, 60);
    EXPECT_TRUE(box.isOpen());
    // The press on the field while the list is open must end with it closed, not close it and open
    // it again. Both signals go to one recorder, so two openings and two closings make four
    // events.
    click(150, 60);
    EXPECT_FALSE(box.isOpen());
    EXPECT_EQ(log.events.size(), 4u);
}

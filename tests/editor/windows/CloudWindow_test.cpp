// The cloud window with a recording world editor: its place and panels, the spin boxes' ranges
// and values passed on, the list window's place and buttons, Gen's guard, the distribution
// window's defaults and the generator run from its ok.

#include "CloudWindowTestSupport.h"
#include "EditorWindowTestSupport.h"

#include "editor/EditorWindows.h"
#include "editor/windows/CloudHUD.h"
#include "editor/windows/EditorWindowsInstall.h"
#include "sky/CloudShape.h"

#include "frostgui/core/EditField.h"
#include "frostgui/core/WindowManager.h"

#include <algorithm>

using namespace Frost;
using namespace editorui;
using namespace editortest;

namespace {

// Level ground at height 0 that answers true for any point, even one outside its 65 x 65 samples,
// so a lookup never fails for lack of ground.
class FlatGround : public CloudGround {
  public:
    int samplesX() const override { return 65; }
    int samplesZ() const override { return 65; }
    float spacing() const override { return 4.0f; }
    bool heightAndNormal(float, float, float& height, Point3D& normal) const override
    {
        height = 0.0f;
        normal = Point3D(0.0f, 1.0f, 0.0f);
        return true;
    }
};

// The windows hold a pointer to owner, which outlives them because it belongs to the fixture while
// each test keeps its window in a local variable.
class CloudWindowTest : public dialogtest::DialogTest {
  protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        wm->setScreenSize(1024, 768);
    }
    // A window registered and shown, as the world editor leaves it, with the presets listed.
    std::unique_ptr<CloudHUD> openWindow()
    {
        // These callbacks are what the generator needs when it is run from the window: fresh
        // ground on each call, owned by the caller, and the same 20 x 20 x 20 extent for whichever
        // shape is asked.
        CloudGeneratorServices services;
        services.ground = [] { return std::unique_ptr<CloudGround>(new FlatGround); };
        services.presetCount = [] { return CloudShapeLibrary::kPresetCount; };
        services.shapeExtent = [](int, Point3D& extent) {
            extent = Point3D(20.0f, 20.0f, 20.0f);
            return true;
        };
        auto hud = std::make_unique<CloudHUD>(&owner, services);
        // The manager gets a plain pointer while the unique_ptr keeps ownership, so the window
        // must be removed from the manager before it is destroyed; closeWindow does this.
        wm->addWindow(hud.get());
        hud->show();
        return hud;
    }
    // The recording owner only notes listShapes and adds no entries, so tests fill the list
    // themselves after clicking Shape. Clearing first keeps a repeated call from doubling the
    // names.
    void listPresets(CloudHUD& hud)
    {
        hud.clearList();
        for (const char* name : presetNames())
            hud.addListEntry(name);
    }
    // The positions matter: tests select by index, and index 4 must stay "Schaefchen 1" for the
    // expected distribution title.
    static std::vector<const char*> presetNames()
    {
        return {"Cumulus 0", "Cumulus 1", "Cumulus 2", "Cumulus 3", "Schaefchen 1"};
    }
    // Sub-windows go first, then the window leaves the manager, and only then is it destroyed. The
    // pointer is taken by reference, so the caller's own is null afterwards.
    void closeWindow(std::unique_ptr<CloudHUD>& hud)
    {
        hud->shutDown();
        wm->removeWindow(hud.get());
        hud.reset();
    }
    RecordingCloudOwner owner;
};

} // namespace

// This window is neither added to the manager nor shown, so the empty call list proves that
// construction alone asks nothing of the editor.
TEST_F(CloudWindowTest, BuiltHiddenAtTheLowerRightWithTheDistributionDefaults)
{
    CloudHUD hud(&owner);
    // On the 1024 x 768 screen the corner is 1024 - 180 = 844 and 768 - 400 = 368.
    EXPECT_EQ(hud.rectangle(), Rectangle::fromSize(844, 368, 180, 290));
    EXPECT_FALSE(isShown(hud));
    EXPECT_FALSE(isShown(hud.listWindow()));
    EXPECT_TRUE(hud.isMovable());
    EXPECT_EQ(hud.text(), tableText(1800));
    EXPECT_EQ(hud.button(CloudHUD::Pos).text(), tableText(1820));
    EXPECT_EQ(shownText(hud.button(CloudHUD::Gen)), "Gen");
    EXPECT_EQ(hud.label(CloudHUD::Pitch).text(), tableText(1841));
    EXPECT_EQ(hud.valuePanel(), CloudHUD::PositionPanel);
    EXPECT_TRUE(owner.calls.empty());

    NoiseDistributionHUD& d = hud.distributionWindow();
    EXPECT_EQ(d.window()->position(), Vector2(200, 300));
    EXPECT_FALSE(isShown(*d.window()));
    EXPECT_EQ(shownText(*d.pText0_), "Split F|Noise F");
    EXPECT_EQ(shownText(*d.pText3_), "z start/end");
    NoiseDistributionParams p;
    p.scale = -1.0f;
    d.getValues(p);
    // Paired with expected by position, so both lists must change together; index 8, for example,
    // is maxClamp with 0.4. A failure prints the index.
    const float read[15] = {p.maxSteepness, p.minSteepness, p.maxHeight, p.minHeight,   p.maxQuadrant,
                            p.minQuadrant,  p.maxRadius,    p.minRadius, p.maxClamp,    p.minClamp,
                            p.totals,       p.octaves,      p.amplitude, p.persistence, p.baseFrequency};
    const float expected[15] = {1, 6, 2000, 0, 6, 3, 6, 0, 0.4f, 0.2f, 0, 1, 1, 1, 1};
    for (int i = 0; i < 15; ++i)
        EXPECT_FLOAT_EQ(read[i], expected[i]) << i;
    EXPECT_EQ(shownText(*d.pScale_), "1");
    hud.shutDown();
}

TEST_F(CloudWindowTest, ShowingStartsTheBoxDropAndSpinBoxesPassClampedFloats)
{
    auto hud = openWindow();
    EXPECT_EQ(owner.calls, std::vector<std::string>{"startBoxDrop"});
    // Closed by Ok or Cancel and opened again, it is shown (no fade-out left running).
    hud->setVisible(false);
    hud->setVisible(true);
    EXPECT_TRUE(isShown(*hud));
    owner.calls.clear();
    // Each value but the last lies outside its range: 7000 becomes 6000, -200 becomes -180 and -5
    // becomes 0. Every report carries all three numbers of its group, so the later Z change still
    // shows X at 6000.
    hud->spinBox(CloudHUD::X).setValue(7000);
    hud->spinBox(CloudHUD::Pitch).setValue(-200);
    hud->spinBox(CloudHUD::H).setValue(-5);
    hud->spinBox(CloudHUD::Z).setValue(12);
    // The toolkit reports a clamped value twice; the editor sees the same numbers again.
    owner.calls.erase(std::unique(owner.calls.begin(), owner.calls.end()), owner.calls.end());
    // Only equal neighbours were merged, so the order of the reports and any repeat further apart
    // are still checked.
    EXPECT_EQ(owner.calls, (std::vector<std::string>{
                               "position 6000.000000 0.000000 0.000000", "rotation -180.000000 0.000000 0.000000",
                               "scale 0.000000 1.000000 1.000000", "position 6000.000000 0.000000 12.000000"}));
    closeWindow(hud);
}

TEST_F(CloudWindowTest, KindButtonsSwapTheValuePanelAndFieldsFollowTheEditor)
{
    auto hud = openWindow();
    struct Case {
        CloudHUD::ButtonId button;
        CloudHUD::ValuePanel panel;
        CloudHUD::FieldId shown, hidden;
    };
    // Position is the starting panel, so it comes last: every click then really switches panels,
    // and the position fields are visible again for the checks after the loop.
    const Case cases[] = {{CloudHUD::Rot, CloudHUD::RotationPanel, CloudHUD::Yaw, CloudHUD::X},
                          {CloudHUD::Scale, CloudHUD::ScalePanel, CloudHUD::D, CloudHUD::Pitch},
                          {CloudHUD::Pos, CloudHUD::PositionPanel, CloudHUD::Y, CloudHUD::H}};
    for (const Case& c : cases) {
        clickOn(hud->button(c.button));
        EXPECT_EQ(hud->valuePanel(), c.panel);
        // Only the chosen panel's fields are under the pointer.
        for (CloudHUD::FieldId f : {c.shown, c.hidden}) {
            // The hit may be a child of the spin box, another panel's field at the same spot or
            // nothing, hence the null check and isOrContains instead of a plain comparison.
            Window* hit = hud->windowAt(centreOf(hud->spinBox(f)));
            EXPECT_EQ(hit && hud->spinBox(f).isOrContains(hit), f == c.shown) << f;
        }
    }
    // The editor's values reach only the visible fields, and from them the editor again.
    owner.calls.clear();
    // The loop ended on the position panel, so the rotation fields are hidden and setting them
    // must not reach the editor.
    hud->setRotationFields(10.7f, 0.0f, 0.0f);
    EXPECT_TRUE(owner.calls.empty());
    // The fields hold whole numbers: 100.9 is cut to 100, and the editor is told 100 as well.
    hud->setPositionFields(100.9f, 2000.0f, -3.0f);
    EXPECT_EQ(shownText(hud->spinBox(CloudHUD::X).textField()), "100");
    EXPECT_EQ(owner.calls.back(), "position 100.000000 2000.000000 -3.000000");
    closeWindow(hud);
}

TEST_F(CloudWindowTest, ListWindowOpensOnScreenBesideTheCloudWindow)
{
    auto hud = openWindow();
    struct Case {
        Vector2 cloudAt, listAt;
    };
    // At its start place the right side is off the screen: the list opens on the left.
    const Case cases[] = {{{844, 368}, {639, 368}}, {{300, 200}, {485, 200}}, {{0, 700}, {185, 568}}};
    for (const Case& c : cases) {
        hud->setPosition(c.cloudAt);
        owner.calls.clear();
        // From the second case on the list is already open, so the click must move it and ask for
        // the shapes again, not close it.
        clickOn(hud->button(CloudHUD::Shape));
        EXPECT_EQ(hud->listWindow().position(), c.listAt);
        EXPECT_TRUE(isShown(hud->listWindow()));
        EXPECT_EQ(owner.calls, std::vector<std::string>{"listShapes"});
    }
    // Drop is one button whose caption follows the list's mode: one text after Shape, another
    // after Modify.
    EXPECT_EQ(hud->button(CloudHUD::Drop).text(), tableText(1844));
    clickOn(hud->button(CloudHUD::Modify));
    EXPECT_EQ(hud->button(CloudHUD::Drop).text(), tableText(1761));
    EXPECT_EQ(hud->button(CloudHUD::Hide).text(), tableText(2102));
    EXPECT_EQ(owner.calls.back(), "listCloudsForModify");
    clickOn(hud->button(CloudHUD::Delete));
    EXPECT_EQ(owner.calls.back(), "listCloudsForDelete");

    owner.calls.clear();
    clickOn(hud->button(CloudHUD::Hide));
    EXPECT_EQ(owner.calls, std::vector<std::string>{"endCloudListMode"});
    EXPECT_FALSE(isShown(hud->listWindow()));
    closeWindow(hud);
}

TEST_F(CloudWindowTest, DropAndGenActOnTheChosenEntryOnly)
{
    auto hud = openWindow();
    clickOn(hud->button(CloudHUD::Shape));
    listPresets(*hud);
    owner.calls.clear();
    // The list has entries but none is selected, so neither button may reach the editor or open
    // the distribution window.
    clickOn(hud->button(CloudHUD::Drop));
    clickOn(hud->button(CloudHUD::Gen));
    EXPECT_TRUE(owner.calls.empty());
    EXPECT_FALSE(isShown(*hud->distributionWindow().window()));

    hud->listBox().setSelectedIndex(3);
    // Setting the index does not notify the editor by itself; the emitted signal accounts for the
    // single "selectListEntry 3" expected below.
    hud->listBox().selectionChanged.emit(3);
    clickOn(hud->button(CloudHUD::Drop));
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"selectListEntry 3", "applyCloud 3"}));

    // No signal is emitted this time, so Gen has to read the selection from the list box itself.
    hud->listBox().setSelectedIndex(4);
    clickOn(hud->button(CloudHUD::Gen));
    EXPECT_EQ(hud->generatorShape(), 4);
    EXPECT_EQ(shownText(*hud->distributionWindow().window()), "Cloude Type:Schaefchen 1");
    EXPECT_TRUE(isShown(*hud->distributionWindow().window()));
    closeWindow(hud);
}

TEST_F(CloudWindowTest, GenWhileTheListShowsCloudsIsRefused)
{
    auto hud = openWindow();
    clickOn(hud->button(CloudHUD::Modify));
    hud->clearList();
    hud->addListEntry("0 Cumulus 0");
    // An entry is selected on purpose: the refusal must come from the list showing placed clouds,
    // where an index does not name a preset.
    hud->listBox().setSelectedIndex(0);
    const std::string out = dialogtest::capturedOutput([&] { clickOn(hud->button(CloudHUD::Gen)); });
    EXPECT_EQ(dialogtest::occurrences(out, "cloud generator: choose a shape preset first"), 1);
    EXPECT_FALSE(isShown(*hud->distributionWindow().window()));
    closeWindow(hud);
}

TEST_F(CloudWindowTest, DistributionOkRunsTheGeneratorAndCancelHides)
{
    auto hud = openWindow();
    clickOn(hud->button(CloudHUD::Shape));
    listPresets(*hud);
    hud->listBox().setSelectedIndex(1);
    clickOn(hud->button(CloudHUD::Gen));
    NoiseDistributionHUD& d = hud->distributionWindow();
    // After Cancel the selection is still there, so the next Gen opens the window again without
    // choosing a shape anew.
    clickOn(*d.pCancelButton_);
    EXPECT_FALSE(isShown(*d.window()));

    clickOn(hud->button(CloudHUD::Gen));
    // The default clamp of 0.2 to 0.4 could reject points depending on the noise; this wide one
    // leaves Totals as the limit.
    typeInto(*d.pMinClamp_, "-1000");
    typeInto(*d.pMaxClamp_, "1000");
    typeInto(*d.pTotals_, "3");
    const std::string out = dialogtest::capturedOutput([&] { clickOn(*d.pOkButton_); });
    EXPECT_FALSE(isShown(*d.window()));
    // Placing stops only once the count exceeds Totals, so 3 gives four clouds. The check directly
    // after the click also shows that ok runs the generator at once.
    EXPECT_EQ(owner.placed.size(), 4u);
    EXPECT_EQ(dialogtest::occurrences(out, "cloud generator: 4 clouds placed"), 1);
    for (const PlacedCloud& c : owner.placed)
        EXPECT_EQ(c.shape, 1);
    closeWindow(hud);
}

TEST_F(CloudWindowTest, ShutDownTakesTheSubWindowsOffTheScreen)
{
    auto hud = openWindow();
    clickOn(hud->button(CloudHUD::Shape));
    ASSERT_TRUE(wm->isTopLevel(&hud->listWindow()));
    // Gen was never clicked, yet the distribution window is already registered with the manager,
    // merely hidden, so shutDown has to take it off too.
    ASSERT_TRUE(wm->isTopLevel(hud->distributionWindow().window()));
    hud->shutDown();
    EXPECT_FALSE(wm->isTopLevel(&hud->listWindow()));
    EXPECT_FALSE(wm->isTopLevel(hud->distributionWindow().window()));
    hud->shutDown(); // twice is harmless
    wm->removeWindow(hud.get());
    hud.reset();
}

TEST_F(CloudWindowTest, InstallingTheEditorWindowsMakesTheWorldEditorsCloudWindow)
{
    // The makers are global, so the test puts empty ones back at its end to keep them from
    // reaching other tests.
    installEditorWindows();
    {
        std::unique_ptr<CloudWindow> window = makeCloudWindow(&owner);
        auto* hud = dynamic_cast<CloudHUD*>(window.get());
        ASSERT_NE(hud, nullptr);
        EXPECT_EQ(window->frame(), hud);
        window->shutDown();
    }
    setWorldWindowMakers({});
    setEditorWindowMakers({});
    setEditorMenuMaker(nullptr);
    // Without a maker the call still returns an object, one whose frame is null, so callers test
    // frame() and not the pointer.
    EXPECT_EQ(makeCloudWindow(&owner)->frame(), nullptr);
}

// The world window, the weather window and the forest window: their places and captions, each
// button reaching its owner's operation once per press, the weather window's ranges and live
// effects on the time-of-day and weather service, and filling then reading back unchanged.

#include "EditorWindowTestSupport.h"

#include "data/WorldStruct.h"
#include "editor/EditorWindows.h"
#include "editor/WorldWindows.h"
#include "editor/windows/EditorWindowsInstall.h"
#include "editor/windows/ForestHUD.h"
#include "editor/windows/WeatherHUD.h"
#include "editor/windows/WorldEditorHUD.h"
#include "sky/Enviro.h"

#include <cmath>
#include <functional>

using namespace Frost;
using namespace editorui;
using namespace editortest;

namespace {

// Records every world-editor operation a window calls, by name.
class RecordingWorldOwner : public WorldWindowOwner {
  public:
    // Keeps a reference to the log, so the log has to outlive this object.
    explicit RecordingWorldOwner(CallLog& log) : log_(log) {}
    void startAssetPlacement() override { log_.calls.push_back("startAssetPlacement"); }
    void openCloudWindow() override { log_.calls.push_back("openCloudWindow"); }
    void showWorldContent() override { log_.calls.push_back("showWorldContent"); }
    void hideWorldContent() override { log_.calls.push_back("hideWorldContent"); }
    void openWeatherWindow() override { log_.calls.push_back("openWeatherWindow"); }
    void saveWorld() override { log_.calls.push_back("saveWorld"); }
    void openSaveAsDialog() override { log_.calls.push_back("openSaveAsDialog"); }
    void resetEnvironment() override { log_.calls.push_back("resetEnvironment"); }
    // Answers without writing to the log, so a window may ask at any time and the expected call
    // lists stay the same.
    bool hasCurrentWorld() const override { return true; }
    void acceptWeather() override { log_.calls.push_back("acceptWeather"); }
    void cancelWeather() override { log_.calls.push_back("cancelWeather"); }
    // The operations from here down do nothing and leave no entry, so a call to one of them would
    // not show in a comparison of log.calls.
    void listShapes() override {}
    void listCloudsForModify() override {}
    void listCloudsForDelete() override {}
    void selectListEntry(int) override {}
    void applyCloud(int) override {}
    int endCloudListMode() override { return 0; }
    void startBoxDrop() override {}
    void setCloudPosition(float, float, float) override {}
    void setCloudRotation(float, float, float) override {}
    void setCloudScale(float, float, float) override {}
    void closeCloudWindow() override {}
    void cancelCloudWindow() override {}
    void placeCloud(float, float, float, float, float, float, int) override {}

  private:
    CallLog& log_;
};

// The service's change notices, in order.
struct NoticeLog : SlotHolder {
    // Only the property is kept, in order of arrival, so a test can tell one notice from two.
    void on(EnviroNotify::ENotifyProperty p) { notices.push_back(p); }
    std::vector<EnviroNotify::ENotifyProperty> notices;
};

// Gives each test a window manager with a known screen size, plus an owner whose calls can be
// compared as a list of names.
class WorldWindowsTest : public dialogtest::DialogTest {
  protected:
    void SetUp() override
    {
        // The base set-up runs first, since wm is used right after it. The expected window places
        // in the tests depend on the 1024 x 768 size set here.
        DialogTest::SetUp();
        wm->setScreenSize(1024, 768);
    }
    // Hands the manager the address of a window that lives on the test's stack. A test that calls
    // this must call removeWindow() before the window goes out of scope.
    void open(FrameWindow& window)
    {
        wm->addWindow(&window);
        window.show();
    }
    // Declared before owner, which binds a reference to it: members are built in this order and
    // destroyed in the reverse one.
    CallLog log;
    RecordingWorldOwner owner{log};
};

} // namespace

// ---- world window ----

TEST_F(WorldWindowsTest, WorldWindowSitsAtTheLowerRightHiddenWithItsCaptions)
{
    // The window has not been given to the manager, so its place comes from the constructor and
    // the screen size. Across: 1024 - 240 = 784, but 784 + 250 = 1034 is 10 too far, which gives
    // 774. Down: 548 + 220 = 768, flush with the bottom edge.
    WorldEditorHUD window(&owner);
    // 240 from the right edge, moved left until all 250 of it lie on the 1024-wide screen.
    EXPECT_EQ(window.rectangle(), Rectangle::fromSize(774, 548, 250, 220));
    EXPECT_FALSE(isShown(window));
    EXPECT_TRUE(window.isMovable());
    EXPECT_EQ(shownText(window), "World: ");
    // The loop uses the index as the ButtonId, so these text numbers must stay in the order of
    // that enum.
    const int texts[WorldEditorHUD::ButtonCount] = {1622, 1624, 1623, 1621, 1798, 1697, 1799};
    for (int b = 0; b < WorldEditorHUD::ButtonCount; ++b) {
        SCOPED_TRACE(b);
        const Button& button = window.button(static_cast<WorldEditorHUD::ButtonId>(b));
        EXPECT_EQ(button.text(), tableText(texts[b]));
        EXPECT_TRUE(window.rectangle().contains(button.rectangle().center()));
    }
    EXPECT_EQ(window.info(WorldEditorHUD::Races).text(), tableText(1626));
    EXPECT_EQ(window.info(WorldEditorHUD::Terrain).text(), tableText(1625));
    EXPECT_EQ(window.info(WorldEditorHUD::Assets).text(), tableText(1627));
    // The grid: Weather left of Add Asset, Show World under Weather, Save, Save As, Close in a row.
    const auto centre = [&](WorldEditorHUD::ButtonId id) { return window.button(id).rectangle().center(); };
    // y grows downwards, so the smaller y of Weather in the next check means that it lies above
    // Show World.
    EXPECT_LT(centre(WorldEditorHUD::Weather).x, centre(WorldEditorHUD::AddAsset).x);
    EXPECT_LT(centre(WorldEditorHUD::Weather).y, centre(WorldEditorHUD::ShowWorld).y);
    EXPECT_FLOAT_EQ(centre(WorldEditorHUD::Save).y, centre(WorldEditorHUD::Close).y);
    EXPECT_LT(centre(WorldEditorHUD::SaveAs).x, centre(WorldEditorHUD::Close).x);
}

TEST_F(WorldWindowsTest, EachWorldButtonReachesItsOperationOncePerPress)
{
    // One row per button: what to press, the full list of calls expected and whether the window is
    // still visible afterwards.
    struct Case {
        WorldEditorHUD::ButtonId button;
        std::vector<std::string> calls;
        bool staysShown;
    };
    // Add Asset and Close are the two rows that expect the window to be gone after the press; the
    // other five leave it open.
    const Case cases[] = {
        {WorldEditorHUD::AddAsset, {"startAssetPlacement"}, false},
        {WorldEditorHUD::AddCloud, {"openCloudWindow"}, true},
        {WorldEditorHUD::ShowWorld, {"showWorldContent"}, true},
        {WorldEditorHUD::Weather, {"openWeatherWindow"}, true},
        {WorldEditorHUD::Save, {"saveWorld"}, true},
        {WorldEditorHUD::SaveAs, {"openSaveAsDialog"}, true},
        {WorldEditorHUD::Close, {"resetEnvironment"}, false},
    };
    for (const Case& c : cases) {
        // The expected call names the row in a failure message. front() needs a non-empty list, so
        // a row must name at least one call.
        SCOPED_TRACE(c.calls.front());
        // A new window for each row, because two of the buttons hide theirs and a hidden one could
        // not serve the next row.
        WorldEditorHUD window(&owner);
        open(window);
        // Cleared after opening, so the list holds only what the press causes. Comparing the whole
        // list below also catches a second call from the same press.
        log.calls.clear();
        // Leaving the held button and coming back is still one press.
        pressLeaveReturnRelease(window.button(c.button));
        EXPECT_EQ(log.calls, c.calls);
        EXPECT_EQ(isShown(window), c.staysShown);
        // Must come before the end of this pass, where the window is destroyed while the manager
        // would still hold its address.
        wm->removeWindow(&window);
    }
}

TEST_F(WorldWindowsTest, ShowWorldTogglesTheContentAndItsCaption)
{
    WorldEditorHUD window(&owner);
    open(window);
    // The button flips a flag and picks its caption from the new state: text 1623 once the content
    // is shown, text 1698 once it is hidden.
    clickOn(window.button(WorldEditorHUD::ShowWorld));
    EXPECT_TRUE(window.contentShown());
    EXPECT_EQ(window.button(WorldEditorHUD::ShowWorld).text(), tableText(1623));
    clickOn(window.button(WorldEditorHUD::ShowWorld));
    EXPECT_FALSE(window.contentShown());
    EXPECT_EQ(window.button(WorldEditorHUD::ShowWorld).text(), tableText(1698));
    // The full list shows that the two clicks made one call each, show first and then hide.
    EXPECT_EQ(log.calls, (std::vector<std::string>{"showWorldContent", "hideWorldContent"}));
    // Kept across hiding and showing.
    clickOn(window.button(WorldEditorHUD::ShowWorld));
    // The third click left the content shown. Hiding and showing the window itself must not reset
    // that flag.
    window.setVisible(false);
    window.setVisible(true);
    EXPECT_TRUE(window.contentShown());
    wm->removeWindow(&window);
}

TEST_F(WorldWindowsTest, DisabledWorldWindowAndGreyedSaveTakeNoPress)
{
    WorldEditorHUD window(&owner);
    open(window);
    // One switch governs both Save and Save As, so both are clicked and neither may reach the
    // owner.
    window.setSaveEnabled(false);
    clickOn(window.button(WorldEditorHUD::Save));
    clickOn(window.button(WorldEditorHUD::SaveAs));
    EXPECT_TRUE(log.calls.empty());
    // Shows that the clicks above failed because of the greyed buttons: the same window still
    // takes a press on another button.
    clickOn(window.button(WorldEditorHUD::Weather));
    EXPECT_EQ(log.calls, std::vector<std::string>{"openWeatherWindow"});

    log.calls.clear();
    // Save is switched on again first, so that the disabled window alone accounts for the missing
    // calls in the loop.
    window.setSaveEnabled(true);
    window.setEnabled(false);
    for (int b = 0; b < WorldEditorHUD::ButtonCount; ++b)
        clickOn(window.button(static_cast<WorldEditorHUD::ButtonId>(b)));
    EXPECT_TRUE(log.calls.empty());
    // A press on Add Asset or Close would have hidden the window, so its being visible shows that
    // those clicks had no effect on it either.
    EXPECT_TRUE(window.isVisible());
    // Save works again at once after enabling, without a second setSaveEnabled(true): the two
    // switches are kept apart.
    window.setEnabled(true);
    clickOn(window.button(WorldEditorHUD::Save));
    EXPECT_EQ(log.calls, std::vector<std::string>{"saveWorld"});
    // The caption is replaced as a whole, so the caller passes the "World: " part along with the
    // name.
    window.setCaption(bytePairs("World: Alpha"));
    EXPECT_EQ(shownText(window), "World: Alpha");
    wm->removeWindow(&window);
}

// ---- weather window ----

namespace {

// Adds a live weather service and a record of its notices. The windows are built with the owner
// alone, yet their edits show up in this service, so it has to exist before a test fills or edits
// a window.
class WeatherWindowTest : public WorldWindowsTest {
  protected:
    void SetUp() override
    {
        WorldWindowsTest::SetUp();
        enviro = std::make_unique<Enviro>();
        enviro->connect(&notices, &NoticeLog::on);
    }
    void TearDown() override
    {
        // Members are destroyed in reverse order, notices before enviro. Resetting here ends the
        // service while the listener connected to it is still alive.
        enviro.reset();
        WorldWindowsTest::TearDown();
    }
    // What a user does: types a number into a spin box and presses Return.
    static void enter(QbSpinBox& box, int value)
    {
        // Typing goes through the box's text field, and commitText() then takes the place of the
        // Return key, so the range rules run as they would for a user.
        typeInto(box.textField(), std::to_string(value));
        box.commitText();
    }
    std::unique_ptr<Enviro> enviro;
    NoticeLog notices;
};

} // namespace

TEST_F(WeatherWindowTest, BuiltHiddenWithItsCaptionsAndStartingNumbers)
{
    WeatherHUD window(&owner);
    EXPECT_FALSE(isShown(window));
    EXPECT_EQ(window.text(), tableText(1630));
    EXPECT_EQ(window.rectangle().size(), Vector2(350, 180));
    EXPECT_EQ(window.label(0).text(), tableText(1631));
    EXPECT_EQ(window.label(1).text(), tableText(1633));
    EXPECT_EQ(window.label(2).text(), tableText(1634));
    EXPECT_EQ(window.label(3).text(), tableText(1632));
    EXPECT_EQ(window.okButton().text(), tableText(1761));
    EXPECT_EQ(window.cancelButton().text(), tableText(2102));
    WeatherStruct read;
    // Read without a setValues() before it, so these are the numbers the constructor put into the
    // fields.
    window.getValues(read);
    // Text 1635 reads as 0 in every field.
    EXPECT_EQ(read.sky_rgb, 0.0f);
    EXPECT_EQ(read.sky_gamma, 0.0f);
    EXPECT_EQ(read.spare_float, 0.0f);
    // The not-shown boxes are no children of the panel: the pointer never reaches them.
    for (WeatherHUD::BoxId hidden : {WeatherHUD::Turbulence, WeatherHUD::SpareB, WeatherHUD::SkyDb})
        EXPECT_FALSE(window.isOrContains(&window.box(hidden))) << hidden;
    // This field is kept off the panel as well, but it still holds a value that setValues() writes
    // and getValues() reads.
    EXPECT_FALSE(window.isOrContains(&window.field(WeatherHUD::SpareFloat)));
    // The tenth box does belong to the panel, although editing it changes nothing in the service.
    EXPECT_TRUE(window.isOrContains(&window.box(WeatherHUD::Tenth)));
}

TEST_F(WeatherWindowTest, UserValuesAreKeptInRangeAndAppliedAtOnce)
{
    // act makes the edit a user would make; check then looks at both the window and the service,
    // since a corrected value has to reach both.
    struct Case {
        const char* name;
        std::function<void(WeatherHUD&)> act;
        std::function<void(WeatherHUD&, const Enviro&)> check;
    };
    // Each row starts from 10:30, set in the loop below. The service holds the time as hours with
    // a fraction, hour + minute / 60, so hour 22 cut to 21 with minute 30 gives 21.5.
    const Case cases[] = {
        {"hour 22 becomes 21", [](WeatherHUD& w) { enter(w.box(WeatherHUD::Hour), 22); },
         [](WeatherHUD& w, const Enviro& e) {
             EXPECT_EQ(w.box(WeatherHUD::Hour).value(), 21);
             EXPECT_EQ(shownText(w.box(WeatherHUD::Hour).textField()), "21");
             EXPECT_FLOAT_EQ(e.getTimeOfDay(), 21.5f);
         }},
        {"hour 5 becomes 6", [](WeatherHUD& w) { enter(w.box(WeatherHUD::Hour), 5); },
         [](WeatherHUD& w, const Enviro& e) {
             // 6 is the lowest hour a user can set. The minute is untouched, so the service gets 6
             // + 30 / 60 = 6.5.
             EXPECT_EQ(w.box(WeatherHUD::Hour).value(), 6);
             EXPECT_FLOAT_EQ(e.getTimeOfDay(), 6.5f);
         }},
        {"minute 61 at 21 becomes 21:00",
         [](WeatherHUD& w) {
             // The hour goes first, because the result of minute 61 depends on it: at 21 there is
             // no later hour to carry into, so the minute drops to 0 and the hour stays.
             enter(w.box(WeatherHUD::Hour), 21);
             enter(w.box(WeatherHUD::Minute), 61);
         },
         [](WeatherHUD& w, const Enviro& e) {
             EXPECT_EQ(w.box(WeatherHUD::Hour).value(), 21);
             EXPECT_EQ(w.box(WeatherHUD::Minute).value(), 0);
             EXPECT_FLOAT_EQ(e.getTimeOfDay(), 21.0f);
         }},
        {"minute 61 at 10 becomes 11:00", [](WeatherHUD& w) { enter(w.box(WeatherHUD::Minute), 61); },
         [](WeatherHUD& w, const Enviro& e) {
             // Below 21 the extra minute carries: 10 becomes 11 and the minute 0, so the time is
             // exactly 11.0.
             EXPECT_EQ(w.box(WeatherHUD::Hour).value(), 11);
             EXPECT_FLOAT_EQ(e.getTimeOfDay(), 11.0f);
         }},
        {"minute 60 stays", [](WeatherHUD& w) { enter(w.box(WeatherHUD::Minute), 60); },
         [](WeatherHUD& w, const Enviro& e) {
             // 60 is still within the range, so nothing carries and the box keeps it. The service
             // gets 10 + 60 / 60 = 11.0, the same time as 11:00.
             EXPECT_EQ(w.box(WeatherHUD::Minute).value(), 60);
             EXPECT_FLOAT_EQ(e.getTimeOfDay(), 11.0f);
         }},
        {"wind 7 passes 0.7", [](WeatherHUD& w) { enter(w.box(WeatherHUD::Wind), 7); },
         [](WeatherHUD&, const Enviro& e) { EXPECT_FLOAT_EQ(e.getWind(), 0.7f); }},
        {"wind 11 becomes 10", [](WeatherHUD& w) { enter(w.box(WeatherHUD::Wind), 11); },
         [](WeatherHUD& w, const Enviro& e) {
             // Wind, snowfall and bad weather are entered in tenths: the upper limit of 10 reaches
             // the service as 1.0, and a 7 as 0.7.
             EXPECT_EQ(w.box(WeatherHUD::Wind).value(), 10);
             EXPECT_FLOAT_EQ(e.getWind(), 1.0f);
         }},
        {"snowfall 4 passes 0.4", [](WeatherHUD& w) { enter(w.box(WeatherHUD::Snowfall), 4); },
         [](WeatherHUD&, const Enviro& e) { EXPECT_FLOAT_EQ(e.getSnowfall(), 0.4f); }},
        {"bad weather 12 becomes 10", [](WeatherHUD& w) { enter(w.box(WeatherHUD::BadWeather), 12); },
         [](WeatherHUD& w, const Enviro& e) {
             EXPECT_EQ(w.box(WeatherHUD::BadWeather).value(), 10);
             EXPECT_FLOAT_EQ(e.getBadWeather(), 1.0f);
         }},
        {"turbidity 21 becomes 20", [](WeatherHUD& w) { enter(w.box(WeatherHUD::Turbidity), 21); },
         [](WeatherHUD& w, const Enviro& e) {
             // Turbidity goes through unscaled, so the limit of 20 arrives as 20.0.
             EXPECT_EQ(w.box(WeatherHUD::Turbidity).value(), 20);
             EXPECT_FLOAT_EQ(e.getTurbidity(), 20.0f);
         }},
        {"turbulence 3 becomes 6", [](WeatherHUD& w) { enter(w.box(WeatherHUD::Turbulence), 3); },
         [](WeatherHUD& w, const Enviro& e) {
             // Turbulence has a lower limit of 6. Its box is not on the panel, but a value
             // committed in it is corrected and applied like the others.
             EXPECT_EQ(w.box(WeatherHUD::Turbulence).value(), 6);
             EXPECT_EQ(e.getTurbulence(), 6);
         }},
        {"time warp 30", [](WeatherHUD& w) { enter(w.box(WeatherHUD::TimeWarp), 30); },
         [](WeatherHUD&, const Enviro& e) { EXPECT_FLOAT_EQ(e.getTimeWarp(), 30.0f); }},
        {"the tenth box has no effect", [](WeatherHUD& w) { enter(w.box(WeatherHUD::Tenth), 200); },
         [](WeatherHUD& w, const Enviro& e) {
             // 200 is neither cut nor passed on. The service's sky value was set by filling the
             // window and stays at 0.
             EXPECT_EQ(w.box(WeatherHUD::Tenth).value(), 200);
             EXPECT_EQ(e.getSkyDb(), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WeatherHUD window(&owner);
        // Only the hour and minute are set, as the time rows need them; the rest are the record's
        // defaults.
        WeatherStruct start;
        start.hour = 10;
        start.minute = 30;
        // The rows share one service, so filling the window first also overwrites what the row
        // before left there.
        window.setValues(start);
        c.act(window);
        c.check(window, *enviro);
        // What the window shows is what Ok stores.
        WeatherStruct read;
        // Read after the correction, so a typed 22 is stored as the 21 that the box shows.
        window.getValues(read);
        EXPECT_EQ(read.hour, window.box(WeatherHUD::Hour).value());
        EXPECT_EQ(read.wind, window.box(WeatherHUD::Wind).value());
    }
}

TEST_F(WeatherWindowTest, ACorrectionIsAppliedOnceAndTheTimeLinePrinted)
{
    WeatherHUD window(&owner);
    window.setValues(WeatherStruct());
    // Filling applies the whole record to the service, so the list is emptied to leave only what
    // the edit sends.
    notices.notices.clear();
    // The value must be corrected before it is applied. Applying 22 and then 21 would print two
    // lines and send two notices. The 30 is the default record's minute.
    const std::string out = dialogtest::capturedOutput([&] { enter(window.box(WeatherHUD::Hour), 22); });
    EXPECT_EQ(out, "21 : 30\n");
    EXPECT_EQ(notices.notices, std::vector<EnviroNotify::ENotifyProperty>{EnviroNotify::Time});
    // An hour that needs no correction prints one line as well.
    EXPECT_EQ(dialogtest::capturedOutput([&] { enter(window.box(WeatherHUD::Hour), 14); }), "14 : 30\n");
}

TEST_F(WeatherWindowTest, FillingAppliesTheRecordAndReadsItBackUnchanged)
{
    WeatherStruct odd; // values the user could not enter stay as they are
    odd.sky_rgb = 0.25f;
    odd.sky_lum = 12.5f;
    odd.sky_gamma = 1.5f;
    odd.spare_float = -3.0f;
    // Above the user's limit of 21, as are minute 61, wind 12, bad weather 11 and turbidity 25
    // above theirs. Filling skips the limits that commitText() applies, so a stored record
    // survives being opened and accepted.
    odd.hour = 23;
    odd.minute = 61;
    // Below the user's minimum of 6 for turbulence, the service value this field feeds.
    odd.spare_int_a = 2;
    odd.wind = 12;
    odd.snowfall = 3;
    odd.bad_weather = 11;
    odd.spare_int_b = 7;
    odd.spare_int_c = 4;
    odd.turbidity = 25;
    odd.sky_db = 9;
    odd.time_warp = 0;
    // Both records go through the same service, so the second pass must replace all that the first
    // one left there.
    for (const WeatherStruct& record : {WeatherStruct(), odd}) {
        WeatherHUD window(&owner);
        window.setValues(record);
        WeatherStruct read;
        // Set to a value that neither record holds, so a getValues() that skipped the hour would
        // be noticed.
        read.hour = -1;
        window.getValues(read);
        EXPECT_EQ(read.sky_rgb, record.sky_rgb);
        EXPECT_EQ(read.sky_lum, record.sky_lum);
        EXPECT_EQ(read.sky_gamma, record.sky_gamma);
        EXPECT_EQ(read.spare_float, record.spare_float);
        for (int b = 0; b < WeatherHUD::BoxCount; ++b) {
            WeatherHUD::BoxId id = static_cast<WeatherHUD::BoxId>(b);
            // clamp() returns its input only when that lies within 0 to 255, so this checks the
            // range of each box whatever the record was.
            EXPECT_EQ(window.box(id).value(), std::clamp(window.box(id).value(), 0, 255));
        }
        EXPECT_EQ(read.hour, record.hour);
        EXPECT_EQ(read.minute, record.minute);
        EXPECT_EQ(read.spare_int_a, record.spare_int_a);
        EXPECT_EQ(read.wind, record.wind);
        EXPECT_EQ(read.snowfall, record.snowfall);
        EXPECT_EQ(read.bad_weather, record.bad_weather);
        EXPECT_EQ(read.spare_int_b, record.spare_int_b);
        EXPECT_EQ(read.spare_int_c, record.spare_int_c);
        EXPECT_EQ(read.turbidity, record.turbidity);
        EXPECT_EQ(read.sky_db, record.sky_db);
        EXPECT_EQ(read.time_warp, record.time_warp);
        // ...and the filled values reached the service as they are.
        EXPECT_EQ(enviro->getTurbulence(), record.spare_int_a);
        // The scale is applied without the limit: wind 12 reaches the service as 1.2.
        EXPECT_FLOAT_EQ(enviro->getWind(), static_cast<float>(record.wind) / 10.0f);
        EXPECT_FLOAT_EQ(enviro->getTurbidity(), static_cast<float>(record.turbidity));
        // The service's sky value is fed by spare_int_c and not by sky_db. The odd record holds 4
        // and 9 there to tell them apart, and 4 must come back.
        EXPECT_EQ(enviro->getSkyDb(), record.spare_int_c);
        EXPECT_FLOAT_EQ(enviro->getTimeWarp(), static_cast<float>(record.time_warp));
        // Minutes past 59 are simply added: 23 + 61 / 60 is about 24.017, with no wrap at
        // midnight.
        EXPECT_FLOAT_EQ(enviro->getTimeOfDay(), static_cast<float>(record.hour) + record.minute / 60.0f);
    }
}

TEST_F(WeatherWindowTest, ToneFieldsApplyOnEnterAndOkStoresWhatWasTyped)
{
    WeatherHUD window(&owner);
    window.setValues(WeatherStruct());
    float gamma = 0, rgb = 0, lum = 0;
    // The tone as filled is the baseline. The three results come back in the order gamma, colour
    // scale, luminance.
    enviro->getSkyTone(gamma, rgb, lum);
    // typeInto() changes the text only. No returnPressed signal follows, so nothing is applied
    // yet.
    typeInto(window.field(WeatherHUD::ColourScale), "0.5");
    typeInto(window.field(WeatherHUD::Luminance), "abc");
    typeInto(window.field(WeatherHUD::Gamma), "1.25");
    // Not entered: the scene keeps its tone...
    float g2 = 0, r2 = 0, l2 = 0;
    enviro->getSkyTone(g2, r2, l2);
    EXPECT_EQ(std::vector<float>({g2, r2, l2}), std::vector<float>({gamma, rgb, lum}));
    // ...but the record takes the typed values; text that is no number reads 0.
    WeatherStruct read;
    window.getValues(read);
    EXPECT_FLOAT_EQ(read.sky_rgb, 0.5f);
    EXPECT_FLOAT_EQ(read.sky_lum, 0.0f);
    EXPECT_FLOAT_EQ(read.sky_gamma, 1.25f);
    // Too large for a float; it has to read as 0 and not as infinity.
    typeInto(window.field(WeatherHUD::SpareFloat), "1e999");
    window.getValues(read);
    EXPECT_EQ(read.spare_float, 0.0f);

    // Enter in any tone field applies gamma, colour scale and luminance from their fields.
    window.field(WeatherHUD::Luminance).returnPressed.emit();
    // Only the luminance field sent the signal, but the two values typed into the other fields
    // arrive too. Luminance itself is 0 because its text is "abc".
    enviro->getSkyTone(g2, r2, l2);
    EXPECT_FLOAT_EQ(g2, 1.25f);
    EXPECT_FLOAT_EQ(r2, 0.5f);
    EXPECT_FLOAT_EQ(l2, 0.0f);
    // The fourth field is not connected.
    typeInto(window.field(WeatherHUD::ColourScale), "0.75");
    // 0.75 is waiting in the colour scale field. If this signal were connected to the tone, it
    // would be picked up and r2 would change from 0.5.
    window.field(WeatherHUD::SpareFloat).returnPressed.emit();
    enviro->getSkyTone(g2, r2, l2);
    EXPECT_FLOAT_EQ(r2, 0.5f);
}

TEST_F(WeatherWindowTest, OkAndCancelReachTheOwnerOncePerPress)
{
    WeatherHUD window(&owner);
    open(window);
    EXPECT_TRUE(isShown(window));
    // The recording owner only notes the call and hides nothing, so the window is still open for
    // the Cancel press that follows.
    pressLeaveReturnRelease(window.okButton());
    pressLeaveReturnRelease(window.cancelButton());
    EXPECT_EQ(log.calls, (std::vector<std::string>{"acceptWeather", "cancelWeather"}));
    wm->removeWindow(&window);
}

// ---- forest window ----

TEST_F(WorldWindowsTest, ForestWindowReadsItsFourNumbers)
{
    // Takes no owner: its answers go out through signals and handlers, which the next test covers.
    ForestHUD window;
    EXPECT_EQ(window.rectangle(), Rectangle::fromSize(300, 90, 250, 180));
    EXPECT_FALSE(isShown(window));
    EXPECT_EQ(window.text(), tableText(1450));
    const char* const labels[] = {"Density", "Max Trees", "Max Gradient", "Min Gradient"};
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(shownText(window.caption(row)), labels[row]);
    EXPECT_EQ(window.okButton().text(), tableText(1412));
    EXPECT_EQ(window.cancelButton().text(), tableText(1413));
    // The expected number is parsed from the same table text that the fields start with, so the
    // check follows the table if that text changes.
    const float start = std::stof(GlobalMessageDatabase::toAscii(tableText(1423)));
    EXPECT_EQ(window.getValues(), std::vector<float>(4, start));

    // Text that is no number reads as 0. "nan" in the last field must do so too, although the
    // usual float parsers accept it, so no NaN leaves the window.
    typeInto(window.field(0), "abc");
    typeInto(window.field(1), "120");
    typeInto(window.field(2), "0.75");
    typeInto(window.field(3), "nan");
    EXPECT_EQ(window.getValues(), (std::vector<float>{0.0f, 120.0f, 0.75f, 0.0f}));

    window.setFirstLabel("NumBonI");
    EXPECT_EQ(shownText(window.caption(0)), "NumBonI");
}

TEST_F(WorldWindowsTest, ForestOkAndCancelActOnClicksOnly)
{
    ForestHUD window;
    // Signals and handlers are two separate ways of hearing the answer, counted apart because one
    // click must reach both.
    int oks = 0, cancels = 0, handlerOks = 0, handlerCancels = 0;
    struct Counter : SlotHolder {
        int* count = nullptr;
        void on() { ++*count; }
    } okCounter, cancelCounter;
    // on() writes through count, so it has to be set before the signal can fire.
    okCounter.count = &oks;
    cancelCounter.count = &cancels;
    window.okSignal.connect(&okCounter, &Counter::on);
    window.cancelSignal.connect(&cancelCounter, &Counter::on);
    window.setHandlers([&] { ++handlerOks; }, [&] { ++handlerCancels; });
    open(window);
    // Showing does not answer by itself.
    EXPECT_EQ(oks + handlerOks, 0);

    // Press and release are sent separately to show that the answer comes on release: the count is
    // 0 while the button is held and 1 afterwards.
    const Vector2 c = window.okButton().rectangle().center();
    press(static_cast<int>(c.x), static_cast<int>(c.y));
    EXPECT_EQ(oks, 0);
    wm->onLeftButtonUp(static_cast<int>(c.x), static_cast<int>(c.y));
    EXPECT_EQ(oks, 1);
    EXPECT_EQ(handlerOks, 1);
    // A release away from the button cancels the press, so the count stays at 1.
    pressAndDragOff(window.okButton());
    EXPECT_EQ(oks, 1);
    clickOn(window.cancelButton());
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(handlerCancels, 1);
    EXPECT_EQ(oks, 1);
    EXPECT_TRUE(window.isVisible()); // the asset editor hides it
    wm->removeWindow(&window);
}

// ---- wiring ----

TEST_F(WorldWindowsTest, InstalledMakersBuildTheWindowsUntilCleared)
{
    // Needed before the make functions are used; the end of the test shows what they return when
    // no makers are set.
    installEditorWindows();
    {
        // The inner block destroys the three windows before the makers are cleared.
        auto world = makeWorldEditorWindow(&owner);
        auto weather = makeWeatherWindow(&owner);
        auto forest = makeForestWindow();
        EXPECT_NE(dynamic_cast<WorldEditorHUD*>(world.get()), nullptr);
        EXPECT_NE(dynamic_cast<WeatherHUD*>(weather.get()), nullptr);
        EXPECT_NE(dynamic_cast<ForestHUD*>(forest.get()), nullptr);
        // frame() must be the window object itself and not a second one, since it is what gets
        // added to the manager.
        EXPECT_EQ(world->frame(), dynamic_cast<WorldEditorHUD*>(world.get()));
        // The world window's buttons reach the owner it was made for.
        wm->addWindow(world->frame());
        world->setVisible(true);
        clickOn(static_cast<WorldEditorHUD*>(world.get())->button(WorldEditorHUD::Save));
        EXPECT_EQ(log.calls, std::vector<std::string>{"saveWorld"});
        wm->removeWindow(world->frame());
    }
    // The makers are shared by the whole program, so clearing them also keeps them from reaching
    // later tests.
    setWorldWindowMakers({});
    setEditorWindowMakers({});
    setEditorMenuMaker(nullptr);
    // With no maker set, an object still comes back and can be called; its frame() is null, and
    // that is how a caller tells.
    EXPECT_EQ(makeWorldEditorWindow(&owner)->frame(), nullptr);
    EXPECT_EQ(makeWeatherWindow(&owner)->frame(), nullptr);
    EXPECT_EQ(makeForestWindow()->frame(), nullptr);
}

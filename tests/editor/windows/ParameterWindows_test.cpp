// The terrain parameter forms and the detail-noise form: numbers shown and read back, OK and
// Cancel, the fields no form touches, and their frames.

#include "EditorWindowTestSupport.h"

#include "editor/windows/DetailNoiseHUD.h"
#include "editor/windows/TerrainParameterHUDs.h"

#include <functional>

using namespace Frost;
using namespace editorui;
using namespace editortest;

namespace {

// Gives each test a window manager with a screen large enough for the forms, and a terrain owner
// whose calls land in log. The forms open at (300, 90) and the largest is 300 by 360, so it ends
// at (600, 450), well inside 1024 by 768.
class ParameterWindowTest : public dialogtest::DialogTest {
  protected:
    void SetUp() override
    {
        // The window manager comes from the base fixture, so its set-up has to run before the
        // screen size is set.
        DialogTest::SetUp();
        wm->setScreenSize(1024, 768);
    }
    // Registers and shows a form so the pointer can reach it.
    void open(FrameWindow& form)
    {
        wm->addWindow(&form);
        form.show();
    }
    CallLog log;
    // Declared after log because it keeps a reference to it; members are destroyed in reverse
    // order, so the log goes last.
    RecordingTerrain terrain{log};
};

// One case: a record value set, the text shown for it, optionally text typed over it and the
// value OK stores.
template <class Record> struct FieldCase {
    const char* name;
    int field; // index in construction order
    std::function<void(Record&)> set;
    const char* shown;
    const char* typed; // null: OK without editing
    // Receives the record after getValues has written into it, so it can check fields the form
    // changed as well as fields it must leave alone.
    std::function<bool(const Record&)> stored;
};

// Runs each case on a new form and a default record, so no text or value carries over from the
// case before. The form is never shown or clicked: setValues and getValues are called directly,
// which is the way a record goes into the fields and back.
template <class Window, class Record> void runCases(const std::vector<FieldCase<Record>>& cases)
{
    CallLog log;
    RecordingTerrain terrain{log};
    for (const FieldCase<Record>& c : cases) {
        SCOPED_TRACE(c.name);
        Window form(&terrain);
        Record record;
        c.set(record);
        form.setValues(record);
        EXPECT_EQ(shownText(form.field(c.field)), c.shown);
        if (c.typed)
            typeInto(form.field(c.field), c.typed);
        // Starts as a copy of the case's record, not a fresh one, so that a member without a
        // field, such as enabled set to false, shows whether getValues overwrote it.
        Record read = record;
        form.getValues(read);
        EXPECT_TRUE(c.stored(read));
    }
}

} // namespace

TEST_F(ParameterWindowTest, FieldsShowSixDigitsAndReadBackLikeTheCLibrary)
{
    using F = FractalStruct;
    // The text in the field is what gets stored, even when nothing was typed: H 3.141593 is shown
    // as "3.14159" and comes back as 3.14159. "1e300" is finite as a double but too large for the
    // float height_scale, so it reads 0 just as "1e999" does for a double.
    runCases<FractalHUD, F>({
        {"H 0.25", 1, [](F& r) { r.H = 0.25; }, "0.25", nullptr, [](const F& r) { return r.H == 0.25; }},
        {"lacunarity 2", 2, [](F& r) { r.lacunarity = 2.0; }, "2", nullptr,
         [](const F& r) { return r.lacunarity == 2.0; }},
        {"pi narrowed", 1, [](F& r) { r.H = 3.141593; }, "3.14159", nullptr, [](const F& r) { return r.H == 3.14159; }},
        {"letters", 3, [](F& r) { r.octaves = 8; }, "8", "eight", [](const F& r) { return r.octaves == 0.0; }},
        {"overflow", 2, [](F& r) { r.lacunarity = 2; }, "2", "1e999", [](const F& r) { return r.lacunarity == 0.0; }},
        {"type is an integer", 0, [](F& r) { r.fractype = 3; }, "3", "2.7", [](const F& r) { return r.fractype == 2; }},
        {"float beyond float range", 9, [](F& r) { r.height_scale = 1; }, "1", "1e300",
         [](const F& r) { return r.height_scale == 0.0f; }},
        {"enabled untouched", 1,
         [](F& r) {
             r.enabled = false;
             r.H = 0.5;
         },
         "0.5", "0.75", [](const F& r) { return !r.enabled && r.H == 0.75; }},
    });
    using M = MeshStruct;
    // The mesh record keeps octaves as a float, but the form shows it as an integer. Filling and
    // reading without an edit therefore changes 6.7 to 6, and -2.5 to -2 rather than -3.
    runCases<MeshHUD, M>({
        {"octaves truncated", 0, [](M& r) { r.octaves = 6.7f; }, "6", nullptr,
         [](const M& r) { return r.octaves == 6.0f; }},
        {"negative octaves towards zero", 0, [](M& r) { r.octaves = -2.5f; }, "-2", nullptr,
         [](const M& r) { return r.octaves == -2.0f; }},
        {"rock", 6, [](M& r) { r.rock = 0.125f; }, "0.125", "0.5", [](const M& r) { return r.rock == 0.5f; }},
    });
    using E = ErosionStruct;
    // The last case sets only enabled, so the "2.8" it expects is the default sediment_saturation
    // of a new record.
    runCases<ErosionHUD, E>({
        {"path length stops at the point", 2, [](E& r) { r.erosion_path_length = 100; }, "100", "12.9",
         [](const E& r) { return r.erosion_path_length == 12; }},
        {"passes saturate", 3, [](E& r) { r.num_passes = 10; }, "10", "99999999999",
         [](const E& r) { return r.num_passes == 2147483647; }},
        {"enabled untouched", 0, [](E& r) { r.enabled = false; }, "2.8", "1.5",
         [](const E& r) { return !r.enabled && r.sediment_saturation == 1.5f; }},
    });
    using Fi = FilterStruct;
    runCases<FilterHUD, Fi>({
        {"size", 0, [](Fi& r) { r.filter_size = 3; }, "3", "", [](const Fi& r) { return r.filter_size == 0; }},
        {"enabled untouched", 3, [](Fi& r) { r.enabled = false; }, "0", "2.5",
         [](const Fi& r) { return !r.enabled && r.radius == 2.5f; }},
    });
}

TEST_F(ParameterWindowTest, OkAsksTheOwnerToApplyAndCancelOnlyHides)
{
    FractalHUD fractal(&terrain);
    ErosionHUD erosion(&terrain);
    FilterHUD filter(&terrain);
    MeshHUD mesh(&terrain);
    struct Case {
        FrameWindow* frame;
        Button* ok;
        Button* cancel;
        const char* apply;
    };
    const Case cases[] = {{&fractal, &fractal.okButton(), &fractal.cancelButton(), "applyFractal"},
                          {&erosion, &erosion.okButton(), &erosion.cancelButton(), "applyErosion"},
                          {&filter, &filter.okButton(), &filter.cancelButton(), "applyFilter"},
                          {&mesh, &mesh.okButton(), &mesh.cancelButton(), "applyMesh"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.apply);
        // The four forms share one log, so it is emptied to compare each OK click on its own.
        log.calls.clear();
        EXPECT_FALSE(isShown(*c.frame));
        open(*c.frame);
        clickOn(*c.ok);
        EXPECT_EQ(log.calls, std::vector<std::string>{c.apply});
        // The owner hides the form; the form itself stays as it is.
        EXPECT_TRUE(isShown(*c.frame));
        // Cancel can be clicked here only because OK left the form visible. The count of one below
        // shows that Cancel called no operation.
        clickOn(*c.cancel);
        EXPECT_FALSE(isShown(*c.frame));
        EXPECT_EQ(log.calls.size(), 1u);
        // The forms all open at the same place, so each is taken out before the next one is
        // clicked.
        wm->removeWindow(c.frame);
    }
}

TEST_F(ParameterWindowTest, CancelledTextIsReplacedByTheRecordWhenTheFormIsFilledAgain)
{
    FractalHUD form(&terrain);
    FractalStruct record;
    record.H = 0.25;
    form.setValues(record);
    open(form);
    typeInto(form.field(1), "9.5");
    // Cancel hides the form without clearing its fields, so the typed text stays until setValues
    // writes the record over it.
    clickOn(form.cancelButton());
    EXPECT_EQ(record.H, 0.25);
    EXPECT_EQ(shownText(form.field(1)), "9.5"); // kept until filled again
    form.setValues(record);
    EXPECT_EQ(shownText(form.field(1)), "0.25");
}

TEST_F(ParameterWindowTest, FormsAreBuiltHiddenMovableAndTitledWithTheirTexts)
{
    FractalHUD fractal(&terrain);
    ErosionHUD erosion(&terrain);
    FilterHUD filter(&terrain);
    MeshHUD mesh(&terrain);
    DetailNoiseHUD noise;
    struct Case {
        FrameWindow* frame;
        // Height stands before width in this table, while Rectangle::fromSize takes the width
        // first: 360, 300 means 300 wide and 360 high.
        float height;
        float width;
        int title;
        int fields;
        Button* ok;
        int okText;
    };
    const Case cases[] = {
        {&fractal, 360, 300, 1453, 18, &fractal.okButton(), 1504},
        {&erosion, 180, 250, 1451, 4, &erosion.okButton(), 1412},
        {&filter, 180, 250, 1452, 4, &filter.okButton(), 1504},
        {&mesh, 270, 250, 1454, 7, &mesh.okButton(), 1504},
        {&noise, 330, 300, 1450, 18, &noise.okButton(), 1412},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(c.frame->rectangle(), Rectangle::fromSize(300, 90, c.width, c.height));
        EXPECT_FALSE(isShown(*c.frame));
        // Building a form does not register it with the window manager; whoever shows it has to
        // call addWindow first, as open() does.
        EXPECT_FALSE(wm->isTopLevel(c.frame));
        EXPECT_TRUE(c.frame->isMovable());
        EXPECT_EQ(c.frame->text(), tableText(c.title));
        EXPECT_EQ(c.ok->text(), tableText(c.okText));
        ASSERT_NE(c.frame->clientWindow(), nullptr);
    }
    EXPECT_EQ(fractal.fieldCount(), 18);
    EXPECT_EQ(mesh.fieldCount(), 7);
    // The starting texts: the first field of the fractal and filter forms an integer, the rest
    // floating point.
    EXPECT_EQ(fractal.field(0).text(), tableText(1422));
    EXPECT_EQ(fractal.field(1).text(), tableText(1423));
    EXPECT_EQ(filter.field(0).text(), tableText(1422));
    EXPECT_EQ(erosion.field(2).text(), tableText(1423));
    // Literal captions of the fractal form's right column.
    EXPECT_EQ(shownText(fractal.caption(8)), "tscale");
    // Captions share the fields' numbering, so with 18 fields this is the last one.
    EXPECT_EQ(shownText(fractal.caption(17)), "offsetZ");
}

TEST_F(ParameterWindowTest, DetailNoiseKeepsMappedFieldsAndLeavesTheRestAlone)
{
    DetailNoiseHUD form;
    DetailNoiseStruct noise;
    noise.scale = 5.1f;
    noise.H = 1.5f;
    noise.octaves = 1.0f;
    noise.smooth = 0.3f;
    form.setValues(noise);
    EXPECT_EQ(shownText(form.field(0)), "1");
    EXPECT_EQ(shownText(form.field(7)), "5.1");

    // These members have no field in the form. They get values of their own so that getValues
    // overwriting one of them would be noticed.
    DetailNoiseStruct read;
    read.posx = 11;
    read.bottom_radius = 7;
    read.top_radius = 3;
    read.detail_noise_id = 4;
    form.getValues(read);
    // Pointers to members let one loop compare every mapped value, including those left at their
    // defaults. The braced list needs a single type, so a member of another type cannot be added
    // to it.
    for (auto member : {&DetailNoiseStruct::octaves, &DetailNoiseStruct::amplitude, &DetailNoiseStruct::persistance,
                        &DetailNoiseStruct::basefrequ, &DetailNoiseStruct::offsetx, &DetailNoiseStruct::offsety,
                        &DetailNoiseStruct::scale, &DetailNoiseStruct::fractype, &DetailNoiseStruct::H,
                        &DetailNoiseStruct::lacunarity, &DetailNoiseStruct::foctaves, &DetailNoiseStruct::offset,
                        &DetailNoiseStruct::threshold, &DetailNoiseStruct::gain, &DetailNoiseStruct::fscale,
                        &DetailNoiseStruct::smooth})
        EXPECT_FLOAT_EQ(read.*member, noise.*member);
    EXPECT_EQ(read.posx, 11);
    EXPECT_EQ(read.bottom_radius, 7);
    EXPECT_EQ(read.top_radius, 3);
    EXPECT_EQ(read.detail_noise_id, 4);

    // An emptied field reads 0; the Radius row neither fills nor reads.
    typeInto(form.field(9), "");
    typeInto(form.field(6), "42");
    // Refilling writes H back into field 9, which undoes the emptying above, so the field is
    // emptied again before the read. Field 6 is the Radius row and keeps its "42", which getValues
    // then ignores: both radii stay 7 and 3.
    form.setValues(noise);
    EXPECT_EQ(shownText(form.field(6)), "42");
    typeInto(form.field(9), "");
    form.getValues(read);
    EXPECT_EQ(read.H, 0.0f);
    EXPECT_EQ(read.bottom_radius, 7);
    EXPECT_EQ(read.top_radius, 3);

    // The name is not part of the noise record: the earlier setValues calls left it empty, and the
    // one below does not erase what was typed.
    EXPECT_EQ(form.getName(), "");
    typeInto(form.nameField(), "Ridge A");
    form.setValues(noise);
    EXPECT_EQ(form.getName(), "Ridge A");
}

TEST_F(ParameterWindowTest, DetailNoiseSignalsOncePerClick)
{
    DetailNoiseHUD form;
    dialogtest::Recorder ok, cancel;
    form.okClicked.connect(&ok, &dialogtest::Recorder::onSignal);
    form.cancelClicked.connect(&cancel, &dialogtest::Recorder::onSignal);
    int handled = 0;
    // The two handlers add different amounts, so the sum tells them apart: one OK and one Cancel
    // give 1 + 10 = 11, while a doubled OK would give 12. Each click is expected to reach both the
    // connected signal and the handler.
    form.setHandlers([&] { ++handled; }, [&] { handled += 10; });
    open(form);
    clickOn(form.okButton());
    EXPECT_EQ(ok.events.size(), 1u);
    EXPECT_EQ(cancel.events.size(), 0u);
    clickOn(form.cancelButton());
    EXPECT_EQ(cancel.events.size(), 1u);
    EXPECT_EQ(handled, 11);
    // A press dragged off the button is no click.
    pressAndDragOff(form.okButton());
    EXPECT_EQ(ok.events.size(), 1u);
}

// The noise distribution form: its rows and names, the record written into and read back from
// its fields, and its three buttons.

#include "HudTestSupport.h"

#include "ui/hud/NoiseDistributionHUD.h"

#include "frostgui/core/EditField.h"
#include "frostgui/core/StaticText.h"

#include <array>
#include <memory>

using namespace Frost;
using namespace hudtest;

namespace {

// Builds a fresh form for each test and offers two shortcuts, one reading an element's text as
// plain characters and one filling a field. The tests then check the form through its public
// element pointers.
class NoiseDistributionHUDTest : public HudTest {
  protected:
    void SetUp() override
    {
        // The base set-up comes first, so the form is created and built inside an environment that
        // is already there.
        HudTest::SetUp();
        form = std::make_unique<NoiseDistributionHUD>();
        // Takes what the build prints to standard output, until SetUp returns.
        StdoutLines quiet;
        form->build(NoiseDistributionHUD::kSkinFile, NoiseDistributionHUD::kWidth);
    }
    void TearDown() override
    {
        // The reverse order of SetUp: the layout is shut down, then the form is destroyed, and
        // only then does the base take its environment away.
        form->shutDown();
        form.reset();
        HudTest::TearDown();
    }
    static std::string text(const Window* w) { return GlobalMessageDatabase::toAscii(w->text()); }
    // Sets the field's text directly as byte pairs, without going through key events, so these
    // tests cover parsing and not typing.
    static void type(EditField* field, const std::string& narrow) { field->setText(bytePairs(narrow)); }

    // Held by pointer because it may only be created after the base's SetUp and must be gone
    // before the base's TearDown.
    std::unique_ptr<NoiseDistributionHUD> form;
};

// Counts how often a signal reaches it. It derives from SlotHolder so that a button's signal can
// be connected to its method.
struct SignalCounter : SlotHolder {
    void onSignal() { ++count; }
    int count = 0;
};

} // namespace

TEST_F(NoiseDistributionHUDTest, ElevenLabelledRowsOfFieldsAndARowOfThreeButtons)
{
    const NoiseDistributionHUD& f = *form;
    // Eleven rows of fields and one of buttons make twelve, and five columns of 50 give the form
    // its width of 250.
    EXPECT_EQ(f.rowHeights(), std::vector<float>(12, 25.0f));
    EXPECT_EQ(f.columnWidths(), std::vector<float>(5, 50.0f));
    EXPECT_TRUE(isRegistered(f.window()));
    EXPECT_FALSE(isShown(*f.window()));
    // One entry per field row. The names are those getChild looks up and the captions are what the
    // player reads; both are compared letter by letter, so a changed spelling in the form has to
    // be changed here too. Rows with a single value have null for the second field and its name.
    struct Row {
        StaticText* label;
        const char* caption;
        const char* labelName;
        EditField* first;
        const char* firstName;
        EditField* second;
        const char* secondName;
    } rows[] = {
        {f.pText0_, "Steepness", "steepness", f.pMinSteepness_, "min_steepness", f.pMaxSteepness_, "max_steepness"},
        {f.pText1_, "Height", "height", f.pMinHeight_, "min_height", f.pMaxHeight_, "max_height"},
        {f.pText2_, "Quadrant", "quadrant", f.pMinQuadrant_, "min_quadrant", f.pMaxQuadrant_, "max_quadrant"},
        {f.pText3_, "Radius", "radius", f.pMinRadius_, "min_radius", f.pMaxRadius_, "max_radius"},
        {f.pText4_, "Clamp", "clamp", f.pMinClamp_, "min_clamp", f.pMaxClamp_, "max_clamp"},
        {f.pText5_, "Totals", "totals_text_", f.pTotals_, "totals_min_", nullptr, nullptr},
        {f.pText6_, "Octaves", "octaves_text_", f.pOctaves_, "octaves_min_", nullptr, nullptr},
        {f.pText7_, "Amplitude", "Amplitude", f.pAmplitude_, "amplitude_min_", nullptr, nullptr},
        {f.pText8_, "Persistence", "persistence", f.pPersistence_, "persistence_min_", nullptr, nullptr},
        {f.pText9_, "Basefrerqu", "basefrequ", f.pBaseFrequency_, "min_basefrequ", nullptr, nullptr},
        {f.pText10_, "Scale", "Scale", f.pScale_, "min_Scale", nullptr, nullptr},
    };
    for (const Row& r : rows) {
        ASSERT_NE(r.label, nullptr) << r.caption;
        EXPECT_EQ(text(r.label), r.caption);
        EXPECT_EQ(f.getChild(r.labelName), r.label) << r.caption;
        EXPECT_EQ(f.getChild(r.firstName), r.first) << r.caption;
        EXPECT_EQ(text(r.first), "") << r.caption;
        // Only the five minimum and maximum rows have a second field to check.
        if (r.secondName) {
            EXPECT_EQ(f.getChild(r.secondName), r.second) << r.caption;
            // The maximum's field lies right of the minimum's, both right of the label.
            EXPECT_GT(r.second->position().x, r.first->position().x) << r.caption;
        }
        // More than 100 pixels is more than two columns of 50, which leaves the caption room
        // before the first field.
        EXPECT_GT(r.first->position().x, r.label->position().x + 100.0f) << r.caption;
    }
    struct Button {
        HudButton* button;
        const char* name;
        const char* caption;
    } buttons[] = {{f.pOkButton_, "ok_button", "Ok"},
                   {f.pCancelButton_, "cancel_button", "Cancel"},
                   {f.pClearButton_, "preview_button", "Clear"}};
    for (const Button& b : buttons) {
        EXPECT_EQ(f.getChild(b.name), b.button) << b.name;
        EXPECT_EQ(text(b.button), b.caption);
    }
    // Ok spans columns 0 and 1, Cancel column 2, Clear starts in column 3 under the fields.
    EXPECT_GT(f.pOkButton_->size().x, 1.5f * f.pCancelButton_->size().x);
    // Equal x values tie the button to the column of the first fields, whatever the skin's margins
    // are.
    EXPECT_EQ(f.pClearButton_->position().x, f.pMinSteepness_->position().x);
}

TEST_F(NoiseDistributionHUDTest, DefaultsShowAsAStreamWritesThem)
{
    form->setValues(NoiseDistributionParams());
    const NoiseDistributionHUD& f = *form;
    // The texts carry no trailing zeros or padding: 5000 is "5000" and 0.1 is "0.1", as a stream
    // prints a float by default.
    const std::pair<EditField*, const char*> shown[] = {
        {f.pMaxSteepness_, "1"},    {f.pMinSteepness_, "0.1"},   {f.pMaxHeight_, "5000"},  {f.pMinHeight_, "0"},
        {f.pMaxQuadrant_, "3.141"}, {f.pMinQuadrant_, "-3.141"}, {f.pMaxRadius_, "5656"},  {f.pMinRadius_, "0"},
        {f.pMaxClamp_, "0.4"},      {f.pMinClamp_, "0.2"},       {f.pTotals_, "0"},        {f.pOctaves_, "1"},
        {f.pAmplitude_, "1"},       {f.pPersistence_, "1"},      {f.pBaseFrequency_, "1"}, {f.pScale_, "1"},
    };
    for (const auto& [field, expected] : shown)
        EXPECT_EQ(text(field), expected);
}

TEST_F(NoiseDistributionHUDTest, FieldsReadBackAsAtofParsesThem)
{
    // Leading blanks are skipped and parsing stops at the first character that cannot continue the
    // number, so "12xyz" gives 12 and "4.2.1" gives 4.2. Text with no number at its start, such as
    // "abc" or "-", gives 0 and no error.
    const std::pair<const char*, float> cases[] = {
        {"abc", 0.0f},    {"12xyz", 12.0f}, {"", 0.0f},  {"-3.141", -3.141f}, {"  7.5", 7.5f},
        {"1e3", 1000.0f}, {".5", 0.5f},     {"-", 0.0f}, {"4.2.1", 4.2f},
    };
    for (const auto& [typed, expected] : cases) {
        type(form->pMaxHeight_, typed);
        // A new record starts with a maximum height of 5000, which none of the cases expects, so a
        // getValues that left the member alone would fail here.
        NoiseDistributionParams p;
        form->getValues(p);
        EXPECT_FLOAT_EQ(p.maxHeight, expected) << typed;
    }
}

TEST_F(NoiseDistributionHUDTest, RoundTripKeepsSixSignificantDigitsAndLeavesScale)
{
    NoiseDistributionParams in;
    // The record is walked as sixteen floats in declaration order, from the maximum steepness at 0
    // over the maximum height at 2 to the scale at 15. Reordering or inserting members changes
    // which value lands in which field, and the lists below must follow.
    float* values = &in.maxSteepness;
    const float written[16] = {0.1234567f, -2.5f, 1234567.0f, 12.000001f, 3.1415926f, -3.1415926f, 5656.0f, 0.001f,
                               0.45f,      0.05f, 250.0f,     6.0f,       0.7777777f, 0.5f,        1.0e-7f, 3.0f};
    for (int i = 0; i < 16; ++i)
        values[i] = written[i];
    form->setValues(in);
    // A stream keeps six significant digits and turns to the exponent form when the number has
    // more than six before the point, so 1234567 becomes 1.23457e+06.
    EXPECT_EQ(text(form->pMaxHeight_), "1.23457e+06");
    EXPECT_EQ(text(form->pMaxSteepness_), "0.123457");
    EXPECT_EQ(text(form->pScale_), "3");

    NoiseDistributionParams out;
    // Differs from the 3 shown in the scale field, so the last check can tell whether getValues
    // touched this member.
    out.scale = 9.0f;
    form->getValues(out);
    const float* read = &out.maxSteepness;
    // What is left after the trip through text: 1234567 comes back as 1234570 and 12.000001 as 12.
    // Only fifteen values are listed, because the scale is checked separately.
    const float expected[15] = {0.123457f, -2.5f, 1.23457e+06f, 12.0f, 3.14159f,  -3.14159f, 5656.0f, 0.001f,
                                0.45f,     0.05f, 250.0f,       6.0f,  0.777778f, 0.5f,      1.0e-7f};
    for (int i = 0; i < 15; ++i)
        EXPECT_FLOAT_EQ(read[i], expected[i]) << i;
    EXPECT_EQ(out.scale, 9.0f); // the field's 3 is not read
}

TEST_F(NoiseDistributionHUDTest, EachButtonReachesItsSlotOncePerPress)
{
    form->show();
    form->setPosition(200, 300);
    EXPECT_EQ(form->window()->position(), Vector2(200, 300));
    SignalCounter ok, cancel, clear;
    form->pOkButton_->pressedOnce.connect(&ok, &SignalCounter::onSignal);
    form->pCancelButton_->pressedOnce.connect(&cancel, &SignalCounter::onSignal);
    form->pClearButton_->pressedOnce.connect(&clear, &SignalCounter::onSignal);
    // Aims at the middle of the button. The position is read at the time of the press, so it
    // includes the move to (200, 300) above.
    auto pressOn = [&](HudButton* b) {
        const Vector2 c = b->position() + b->size() * 0.5f;
        // The pointer leaves the button and comes back before the release, and the whole gesture
        // must still count as one press.
        pressLeaveReenterRelease(static_cast<int>(c.x), static_cast<int>(c.y));
    };
    pressOn(form->pOkButton_);
    EXPECT_EQ((std::array<int, 3>{ok.count, cancel.count, clear.count}), (std::array<int, 3>{1, 0, 0}));
    pressOn(form->pCancelButton_);
    // Two separate presses must give two signals, so "once" holds for each press and not for the
    // button's lifetime.
    pressOn(form->pClearButton_);
    pressOn(form->pClearButton_);
    EXPECT_EQ((std::array<int, 3>{ok.count, cancel.count, clear.count}), (std::array<int, 3>{1, 1, 2}));
    form->hide();
    EXPECT_FALSE(isShown(*form->window()));
}

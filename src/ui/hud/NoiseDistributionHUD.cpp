/*
 * Builds an entry form for noise distribution settings and carries the values between the form and
 * a NoiseDistributionParams record. Constant tables drive the work: one lists the rows, one the
 * buttons, and one pairs each record member with its edit field. They hold pointers to members,
 * which build() fills with widgets, so it has to run before values are set or read. Numbers travel
 * as text in both directions.
 */
#include "ui/hud/NoiseDistributionHUD.h"

#include "services/GlobalMessageDatabase.h"

#include "frostgui/core/EditField.h"
#include "frostgui/core/FrameWindow.h"
#include "frostgui/core/StaticText.h"

#include <cstdlib>
#include <sstream>

using namespace Frost;

namespace {

using L = NoiseDistributionHUD;

// A label covers columns 0 to 2, which is why the fields start at column 3.
constexpr int kLabelSpan = 3;
constexpr int kFieldSpan = 1;
constexpr int kMinColumn = 3;
constexpr int kMaxColumn = 4;
// The eleven entries of kRows fill rows 0 to 10, so the buttons come next in row 11. Adding an
// entry means raising this number too.
constexpr int kButtonRow = 11;

// One labelled row: the caption, the label, the field in column 3 and (min/max rows) column 4.
struct Row {
    const char* caption;
    const char* labelName;
    StaticText* L::*label;
    const char* firstName;
    EditField* L::*first;
    const char* secondName; // null: one field only
    EditField* L::*second;
};

// The position in this table is the grid row and also the index that setRowLabel takes: 0 is
// Steepness, 10 is Scale.
const Row kRows[] = {
    {"Steepness", "steepness", &L::pText0_, "min_steepness", &L::pMinSteepness_, "max_steepness", &L::pMaxSteepness_},
    {"Height", "height", &L::pText1_, "min_height", &L::pMinHeight_, "max_height", &L::pMaxHeight_},
    {"Quadrant", "quadrant", &L::pText2_, "min_quadrant", &L::pMinQuadrant_, "max_quadrant", &L::pMaxQuadrant_},
    {"Radius", "radius", &L::pText3_, "min_radius", &L::pMinRadius_, "max_radius", &L::pMaxRadius_},
    {"Clamp", "clamp", &L::pText4_, "min_clamp", &L::pMinClamp_, "max_clamp", &L::pMaxClamp_},
    {"Totals", "totals_text_", &L::pText5_, "totals_min_", &L::pTotals_, nullptr, nullptr},
    {"Octaves", "octaves_text_", &L::pText6_, "octaves_min_", &L::pOctaves_, nullptr, nullptr},
    {"Amplitude", "Amplitude", &L::pText7_, "amplitude_min_", &L::pAmplitude_, nullptr, nullptr},
    {"Persistence", "persistence", &L::pText8_, "persistence_min_", &L::pPersistence_, nullptr, nullptr},
    {"Basefrerqu", "basefrequ", &L::pText9_, "min_basefrequ", &L::pBaseFrequency_, nullptr, nullptr},
    {"Scale", "Scale", &L::pText10_, "min_Scale", &L::pScale_, nullptr, nullptr},
};

struct ButtonSpec {
    HudButton* L::*member;
    const char* childName;
    const char* caption;
    int column;
    int span;
};

// The spans 2, 1 and 2 place the buttons on columns 0 to 1, 2, and 3 to 4, the same five columns
// that label and fields use.
const ButtonSpec kButtons[] = {
    {&L::pOkButton_, "ok_button", "Ok", 0, 2},
    {&L::pCancelButton_, "cancel_button", "Cancel", 2, 1},
    {&L::pClearButton_, "preview_button", "Clear", 3, 2},
};

// The record's fields and their edit fields, in the record's order.
struct Value {
    float NoiseDistributionParams::*value;
    EditField* L::*field;
};

// Scale has to stay the last entry, because kValuesRead cuts off the end of the table: 16 entries,
// 15 read back. Put new values before it if getValues is to return them.
const Value kValues[] = {
    {&NoiseDistributionParams::maxSteepness, &L::pMaxSteepness_},
    {&NoiseDistributionParams::minSteepness, &L::pMinSteepness_},
    {&NoiseDistributionParams::maxHeight, &L::pMaxHeight_},
    {&NoiseDistributionParams::minHeight, &L::pMinHeight_},
    {&NoiseDistributionParams::maxQuadrant, &L::pMaxQuadrant_},
    {&NoiseDistributionParams::minQuadrant, &L::pMinQuadrant_},
    {&NoiseDistributionParams::maxRadius, &L::pMaxRadius_},
    {&NoiseDistributionParams::minRadius, &L::pMinRadius_},
    {&NoiseDistributionParams::maxClamp, &L::pMaxClamp_},
    {&NoiseDistributionParams::minClamp, &L::pMinClamp_},
    {&NoiseDistributionParams::totals, &L::pTotals_},
    {&NoiseDistributionParams::octaves, &L::pOctaves_},
    {&NoiseDistributionParams::amplitude, &L::pAmplitude_},
    {&NoiseDistributionParams::persistence, &L::pPersistence_},
    {&NoiseDistributionParams::baseFrequency, &L::pBaseFrequency_},
    {&NoiseDistributionParams::scale, &L::pScale_},
};
// getValues reads all but the last (scale).
constexpr std::size_t kValuesRead = sizeof(kValues) / sizeof(kValues[0]) - 1;

// As a string stream with its default settings writes the float.
std::string floatText(float value)
{
    // The default is six significant digits, so 0.12345678 becomes 0.123457, and 1234567 becomes
    // 1.23457e+06, a form that atof also reads. A value with more digits comes back rounded.
    std::ostringstream out;
    out << value;
    return out.str();
}

GuiElementDesc describe(int type, const char* childName, const std::string& caption, int row, int column)
{
    return GuiElementDesc(type, childName, caption, row, column, GuiElementDesc::kDefaultRowHeight, 1);
}

} // namespace

void NoiseDistributionHUD::build(const std::string& skinFile, float width)
{
    createWindow(skinFile, width, kColumns, GUI_WINDOWFRAMED, GUI_PANELNORMAL);
    int row = 0;
    for (const Row& r : kRows) {
        setColumnSpan(kLabelSpan);
        this->*r.label = addText(describe(GUI_TEXT, r.labelName, GlobalMessageDatabase::toUnicode(r.caption), row, 0));
        // This span also holds for the second field, which is added without setting it again.
        setColumnSpan(kFieldSpan);
        this->*r.first = addEditField(describe(GUI_EDITFIELD, r.firstName, "", row, kMinColumn));
        if (r.secondName)
            this->*r.second = addEditField(describe(GUI_EDITFIELD, r.secondName, "", row, kMaxColumn));
        ++row;
    }
    for (const ButtonSpec& b : kButtons) {
        setColumnSpan(b.span);
        this->*b.member = addButton(
            describe(GUI_BUTTON, b.childName, GlobalMessageDatabase::toUnicode(b.caption), kButtonRow, b.column));
    }
    // Comes after the last element, when all rows and buttons have been added.
    cook();
    putOnScreen();
}

void NoiseDistributionHUD::show()
{
    window()->show();
}

void NoiseDistributionHUD::hide()
{
    window()->hide();
}

void NoiseDistributionHUD::setPosition(int x, int y)
{
    window()->setPosition(Vector2(static_cast<float>(x), static_cast<float>(y)));
}

void NoiseDistributionHUD::setRowLabel(int row, const std::string& text)
{
    // A row outside the table is ignored without a message.
    if (row < 0 || row >= static_cast<int>(sizeof(kRows) / sizeof(kRows[0])))
        return;
    if (Frost::StaticText* label = this->*kRows[row].label)
        label->setText(GlobalMessageDatabase::toUnicode(text.c_str()));
}

void NoiseDistributionHUD::setValues(const NoiseDistributionParams& params)
{
    // Writes all entries, scale included, unlike getValues.
    for (const Value& v : kValues)
        (this->*v.field)->setText(GlobalMessageDatabase::toUnicode(floatText(params.*v.value)));
}

void NoiseDistributionHUD::getValues(NoiseDistributionParams& params) const
{
    // Stops before scale, so params.scale keeps the value the caller passed in.
    for (std::size_t i = 0; i < kValuesRead; ++i) {
        // The fields hold converted text, as setValues wrote it, so it is turned back into plain
        // characters before parsing.
        const std::string text = GlobalMessageDatabase::toAscii((this->*kValues[i].field)->text());
        // atof reports no errors: an empty field or one without a leading number gives 0, and
        // "12abc" gives 12.
        params.*kValues[i].value = static_cast<float>(std::atof(text.c_str()));
    }
}

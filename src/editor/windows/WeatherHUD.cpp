/*
 * Edits one WeatherStruct through spin boxes and text fields and passes changes on to Enviro while
 * they are made. A box's valueChanged runs through its forwarder to onBoxChanged, which corrects
 * the value and applies it by the box's row in kBoxes; hour and minute go on to onTimeChanged as a
 * pair. filling_ marks values that come from a record and must not be corrected, correcting_ marks
 * the window's own write-backs. OK and Cancel hand the decision to the owner, while setValues and
 * getValues carry the record in and out.
 */
#include "editor/windows/WeatherHUD.h"

#include "EditorSkin.h"

#include "ui/dialogs/DialogSkins.h"

#include "data/WorldStruct.h"
#include "editor/windows/FieldText.h"
#include "editor/windows/FormWindow.h"
#include "sky/Enviro.h"
#include "utils/Log.h"

#include "frostgui/core/WindowManager.h"

#include <algorithm>
#include <cmath>
#include <iostream>

namespace editorui {

namespace {

// Per spin box, in the order of the record's integers: its record field, the range the window
// keeps a user's value in (none: the box's own 0..255), and what the value does to the service.
struct BoxRule {
    int WeatherStruct::*field;
    bool ranged;
    // Both ends belong to the range, and they count just for rows with ranged set.
    int lowest, highest;
    void (*apply)(Enviro&, int);
};

// Indexed by BoxId, so a row and its enumerator must move together. The rows that divide by ten
// turn whole steps into shares: a wind of 7 reaches Enviro as 0.7. A null apply means that
// onBoxChanged sends nothing for the box.
const BoxRule kBoxes[WeatherHUD::BoxCount] = {
    {&WeatherStruct::hour, true, 6, 21, nullptr}, // hour and minute: onTimeChanged
    {&WeatherStruct::minute, false, 0, 255, nullptr},
    {&WeatherStruct::spare_int_a, true, 6, 255, [](Enviro& e, int v) { e.setTurbulence(v); }},
    {&WeatherStruct::wind, true, 0, 10, [](Enviro& e, int v) { e.setWind(static_cast<float>(v) / 10.0f); }},
    {&WeatherStruct::snowfall, true, 0, 10, [](Enviro& e, int v) { e.setSnowfall(static_cast<float>(v) / 10.0f); }},
    {&WeatherStruct::bad_weather, true, 0, 10,
     [](Enviro& e, int v) { e.setBadWeather(static_cast<float>(v) / 10.0f); }},
    {&WeatherStruct::spare_int_b, true, 0, 360, nullptr},
    {&WeatherStruct::spare_int_c, true, 0, 255, [](Enviro& e, int v) { e.setSkyDb(v); }},
    {&WeatherStruct::turbidity, true, 0, 20, [](Enviro& e, int v) { e.setTurbidity(static_cast<float>(v)); }},
    {&WeatherStruct::sky_db, false, 0, 255, nullptr},
    {&WeatherStruct::time_warp, false, 0, 255, [](Enviro& e, int v) { e.setTimeWarp(static_cast<float>(v)); }},
};

// The record's floats in field order.
float WeatherStruct::*const kFields[WeatherHUD::FieldCount] = {&WeatherStruct::sky_rgb, &WeatherStruct::sky_lum,
                                                               &WeatherStruct::sky_gamma, &WeatherStruct::spare_float};

// These limits repeat the hour row of kBoxes. onBoxChanged branches off to onTimeChanged before it
// reads that row, so the constants are what bounds the hour; keep both the same.
constexpr int kLowestHour = 6;
constexpr int kHighestHour = 21;
constexpr int kLastMinute = 60;

// The check follows the cast to float, so a number that becomes infinite there is caught too.
// Infinity and NaN turn into 0 and reach neither the record nor Enviro.
float fieldNumber(const Frost::EditField& field)
{
    const float value = static_cast<float>(readFloat(GlobalMessageDatabase::toAscii(field.text())));
    return std::isfinite(value) ? value : 0.0f;
}

} // namespace

WeatherHUD::WeatherHUD(WorldWindowOwner* owner)
    : Frost::FrameWindow(Frost::Rectangle(300, 100, 670, 410), nullptr, ""), owner_(owner)
{
    // The boxes live on the heap and must exist before the looks, signals and cells below
    // dereference them.
    for (auto& box : boxes_)
        box = std::make_unique<Frost::QbSpinBox>(nullptr, 0);

    hide(); // before the look: a window never shown has no fade-out to run
    loadLook(kEditorSkin, "framedwindow");
    enableMoving();
    panel_ = std::make_unique<Frost::Panel>(Frost::Rectangle(0, 0, 370, 310), this, "");
    panel_->loadLook(kEditorSkin, "panel_neutral");
    for (auto& box : boxes_)
        box->loadLook(kEditorSkin, "editFieldDesc3");
    for (Frost::EditField& field : fields_)
        field.loadLook(kEditorSkin, "editFieldDesc3");
    for (Frost::StaticText& label : labels_)
        label.loadLook(kEditorSkin, "text");
    ok_.loadLook(kEditorSkin, "editorbutton");
    cancel_.loadLook(kEditorSkin, "editorbutton");
    setText(tableText(1630));
    setSize(Frost::Vector2(350, 180));
    ok_.setSize(Frost::Vector2(50, 30));

    ok_.pressedOnce.connect(this, &WeatherHUD::onOk);
    cancel_.pressedOnce.connect(this, &WeatherHUD::onCancel);
    // valueChanged ends in a forwarder that knows the window and the box's id; that is how one
    // handler can tell the boxes apart.
    for (int i = 0; i < BoxCount; ++i) {
        forwarders_[i].window = this;
        forwarders_[i].id = static_cast<BoxId>(i);
        boxes_[i]->valueChanged.connect(&forwarders_[i], &BoxForwarder::onValue);
    }
    for (FieldId tone : {ColourScale, Luminance, Gamma})
        fields_[tone].returnPressed.connect(this, &WeatherHUD::onToneEntered);

    // Boxes and fields that get no cell below still take part in setValues and getValues, so their
    // record values travel through the window unseen.
    auto* grid = new Frost::ComplexGridLayouter(Frost::Vector2(2.0f, 2.0f));
    panel_->setLayouter(grid);
    grid->setColumnWidths({200, 50, 50, 50});
    grid->setRowHeights({30, 30, 30, 30, 30});
    placeIn(*panel_, labels_[0], 0, 0);
    placeIn(*panel_, *boxes_[Hour], 1, 0);
    placeIn(*panel_, *boxes_[Minute], 2, 0);
    placeIn(*panel_, *boxes_[Turbidity], 3, 0);
    placeIn(*panel_, labels_[3], 0, 1);
    placeIn(*panel_, fields_[ColourScale], 1, 1);
    placeIn(*panel_, fields_[Luminance], 2, 1);
    placeIn(*panel_, fields_[Gamma], 3, 1);
    placeIn(*panel_, labels_[1], 0, 2);
    placeIn(*panel_, *boxes_[Wind], 1, 2);
    placeIn(*panel_, *boxes_[Snowfall], 2, 2);
    placeIn(*panel_, *boxes_[Tenth], 3, 2);
    placeIn(*panel_, labels_[2], 0, 3);
    placeIn(*panel_, *boxes_[BadWeather], 1, 3);
    placeIn(*panel_, *boxes_[TimeWarp], 2, 3);
    placeIn(*panel_, ok_, 1, 4);
    // Cancel reaches into the empty last cell of its row: one column of 50 holds no "Close".
    panel_->addChildWindow(&cancel_, Frost::ComplexGridCellInfo::at(2, 4, 2));
    layoutNested(*this, *panel_, {});
    hide();

    ok_.setText(tableText(1761));
    cancel_.setText(tableText(2102));
    const int labelTexts[4] = {1631, 1633, 1634, 1632};
    // The index is the label's number, not its grid row: labels_[3] sits in the second row and
    // gets text 1632.
    for (int row = 0; row < 4; ++row)
        labels_[row].setText(tableText(labelTexts[row]));
    // A placeholder that stands until setValues writes the record's numbers.
    for (Frost::EditField& field : fields_)
        field.setText(tableText(1635));
}

// The panel goes first, while the boxes, fields and buttons placed in it are still alive; members
// would otherwise be destroyed in their order of declaration.
WeatherHUD::~WeatherHUD()
{
    setClientWindow(nullptr);
    Frost::WindowManager::instance()->removeWindow(this);
    panel_.reset();
}

void WeatherHUD::onShow()
{
    Frost::dialogs::raiseWithoutFade(*this);
}

void WeatherHUD::setVisible(bool visible)
{
    if (visible)
        show();
    else
        hide();
}

// Shows a record without correcting it: an hour of 3 stays 3, although a user could not enter it.
// Box changes raised here still go to Enviro. Hour and minute are set one after the other, so a
// change raised by the hour is handled with the minute shown before.
void WeatherHUD::setValues(const WeatherStruct& weather)
{
    for (int i = 0; i < FieldCount; ++i)
        fields_[i].setText(GlobalMessageDatabase::toUnicode(floatText(weather.*kFields[i])));
    filling_ = true;
    for (int i = 0; i < BoxCount; ++i) {
        boxes_[i]->setValue(weather.*kBoxes[i].field);
        boxes_[i]->updateText();
    }
    filling_ = false;
}

// Overwrites the members named in kFields and kBoxes and leaves the rest of the record alone, so
// the caller should pass a record that is already filled.
void WeatherHUD::getValues(WeatherStruct& weather)
{
    for (int i = 0; i < FieldCount; ++i)
        weather.*kFields[i] = fieldNumber(fields_[i]);
    for (int i = 0; i < BoxCount; ++i)
        weather.*kBoxes[i].field = boxes_[i]->value();
}

void WeatherHUD::onBoxChanged(BoxId id)
{
    // Writing a corrected value back can raise valueChanged again. Without this guard the handler
    // would re-enter itself and, for the time, see a corrected hour beside an uncorrected minute.
    if (correcting_)
        return;
    if (id == Hour || id == Minute) {
        onTimeChanged();
        return;
    }
    const BoxRule& rule = kBoxes[id];
    Frost::QbSpinBox& changed = *boxes_[id];
    int value = changed.value();
    // A wind of 14 typed by the user is shown as 10 and applied as 1.0; the same 14 from a record
    // is left as it is.
    if (!filling_ && rule.ranged && (value < rule.lowest || value > rule.highest)) {
        value = std::clamp(value, rule.lowest, rule.highest);
        correcting_ = true;
        changed.setValue(value);
        changed.updateText();
        correcting_ = false;
    }
    Enviro* enviro = Enviro::instance();
    if (rule.apply && enviro)
        rule.apply(*enviro, value);
}

// Hour and minute are corrected together because a minute overflow moves the hour. The surplus
// minutes are dropped, not carried: 9:75 becomes 10:00. An hour below the range is raised first,
// so 3:20 becomes 6:20.
void WeatherHUD::onTimeChanged()
{
    int hour = boxes_[Hour]->value();
    int minute = boxes_[Minute]->value();
    if (!filling_) {
        hour = std::clamp(hour, kLowestHour, kHighestHour);
        if (minute > kLastMinute) {
            minute = 0;
            // The next hour is kept in range as well, so 21:61 becomes 21:00.
            hour = std::min(hour + 1, kHighestHour);
        }
        // Both boxes are rewritten under one guard, so setTime below runs once with the final
        // pair.
        if (hour != boxes_[Hour]->value() || minute != boxes_[Minute]->value()) {
            correcting_ = true;
            boxes_[Hour]->setValue(hour);
            boxes_[Hour]->updateText();
            boxes_[Minute]->setValue(minute);
            boxes_[Minute]->updateText();
            correcting_ = false;
        }
    }
    logStream(LOG_DEBUG) << hour << " : " << minute << std::endl;
    logMessage(LOG_PROGRESS, "%d : %d", hour, minute);
    if (Enviro* enviro = Enviro::instance())
        enviro->setTime(hour, minute);
}

// Return in one tone field sends all three, including edits in the other two that were not
// confirmed. The arguments go gamma, colour scale, luminance, which is not the order of the
// record.
void WeatherHUD::onToneEntered()
{
    if (Enviro* enviro = Enviro::instance())
        enviro->setSkyTone(fieldNumber(fields_[Gamma]), fieldNumber(fields_[ColourScale]),
                           fieldNumber(fields_[Luminance]));
}

// Neither closes the window nor writes a record; that is left to the owner. Without an owner the
// button has no effect.
void WeatherHUD::onOk()
{
    if (owner_)
        owner_->acceptWeather();
}

void WeatherHUD::onCancel()
{
    if (owner_)
        owner_->cancelWeather();
}

} // namespace editorui

#pragma once
// The weather window: the current world's weather record in eleven spin boxes and four number
// fields. Every change the user makes is kept in range and applied at once to the time-of-day
// and weather service, so the sky shows it while the user edits; the three tone fields apply on
// Enter. Filling the window applies the record as it is (without correcting it), so reading the
// window right after filling it gives the record back unchanged. Ok and Cancel act once per press.
// Four values are kept but not shown (turbulence, sky database, two spare fields).

#include "editor/WorldWindows.h"
#include "ui/dialogs/PressButton.h"
#include "ui/widgets/QbSpinBox.h"

#include "frostgui/core/EditField.h"
#include "frostgui/core/FrameWindow.h"
#include "frostgui/core/Panel.h"
#include "frostgui/core/StaticText.h"

#include <memory>

namespace editorui {

class WeatherHUD : public Frost::FrameWindow, public WeatherWindow {
  public:
    // The spin boxes in the order of the record's integers.
    enum BoxId {
        Hour,
        Minute,
        Turbulence,
        Wind,
        Snowfall,
        BadWeather,
        SpareB,
        SkyDb,
        Turbidity,
        Tenth,
        TimeWarp,
        BoxCount
    };
    // The edit fields in the order of the record's floats (the fourth is not shown).
    enum FieldId { ColourScale, Luminance, Gamma, SpareFloat, FieldCount };

    // Built hidden and not registered.
    explicit WeatherHUD(WorldWindowOwner* owner);
    ~WeatherHUD() override;

    // Shown at once and in front, without the framed windows' fade-in (a fade-out still running
    // from hiding it is ended).
    void onShow() override;

    // ---- WeatherWindow ----
    Frost::FrameWindow* frame() override { return this; }
    void setVisible(bool visible) override;
    void setValues(const WeatherStruct& weather) override;
    void getValues(WeatherStruct& weather) override;

    Frost::QbSpinBox& box(BoxId id) { return *boxes_[id]; }
    Frost::EditField& field(FieldId id) { return fields_[id]; }
    Frost::PressButton& okButton() { return ok_; }
    Frost::PressButton& cancelButton() { return cancel_; }
    Frost::StaticText& label(int row) { return labels_[row]; }

  private:
    void onBoxChanged(BoxId id);
    void onTimeChanged();
    void onToneEntered();
    void onOk();
    void onCancel();

    WorldWindowOwner* owner_;
    Frost::PressButton ok_{"Ok"};
    Frost::PressButton cancel_{"Cancle"};
    Frost::StaticText labels_[4] = {
        Frost::StaticText(nullptr, "Hour/Min/Turb"), Frost::StaticText(nullptr, "Wind/Snofall/Sky DB"),
        Frost::StaticText(nullptr, "BadWeather/Time Warp"), Frost::StaticText(nullptr, "RGB/Lum/Gamma")};
    Frost::EditField fields_[FieldCount] = {Frost::EditField(nullptr, "-1"), Frost::EditField(nullptr, "-1"),
                                            Frost::EditField(nullptr, "-1"), Frost::EditField(nullptr, "-1")};
    std::unique_ptr<Frost::QbSpinBox> boxes_[BoxCount];
    std::unique_ptr<Frost::Panel> panel_;
    // Set while the window writes into its own boxes: filling applies without correcting, and a
    // correction is applied once, by the handler that made it.
    bool filling_ = false;
    bool correcting_ = false;
    // One forwarder per spin box (the toolkit's signals carry no sender).
    struct BoxForwarder : Frost::SlotHolder {
        WeatherHUD* window = nullptr;
        BoxId id = Hour;
        void onValue(int) { window->onBoxChanged(id); }
    };
    BoxForwarder forwarders_[BoxCount];
};

} // namespace editorui

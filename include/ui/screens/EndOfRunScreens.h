#pragma once
// The screens that end or interrupt a free-ride run and offer the next step: the run's outcome
// and statistics with "Submit to server ?", the pick-up question ("Freeride Run Over"), the
// base-camp arrival and the found bonus asset. Every button posts its field-less message for the
// next flush of the message queue; the free-ride states receive it and hide the screens. Built
// once, hidden, placed from the screen size at build time. Main thread only.

#include "ui/hud/ControlLayouts.h"
#include "ui/screens/LayoutHolder.h"

#include "frostgui/core/Signal.h"

#include <string>

// The outcome headline, four lines of statistics and "Submit to server ?".
class FreerideStats_EndOfRunHUD : public Frost::SlotHolder, public LayoutHolder<IngameCtrlHUD1H4T1B> {
  public:
    static constexpr float kBuildWidth = 350.0f;
    ~FreerideStats_EndOfRunHUD() override = default;
    void build();
    void setHeadline(const std::string& text);
    void setLine1(const std::string& text);
    void setLine2(const std::string& text);
    void setLine3(const std::string& text);
    void setLine4(const std::string& text);
    // 0 disables and 1 enables "Submit to server ?"; any other value changes nothing.
    void setSubmitEnabled(unsigned char flag);
    void onSubmit();
};

// "Freeride Run Over": continue, restart or be picked up.
class HeliPickupHUD : public Frost::SlotHolder, public LayoutHolder<IngameCtrlHUD1H1T3B> {
  public:
    static constexpr float kBuildWidth = 350.0f;
    ~HeliPickupHUD() override = default;
    void build();
    void onContinue();
    void onRestart();
    void onPickup();
};

// "Arrived at basecamp": restart, be picked up or enter the base camp.
class HeliBaseEnteredHUD : public Frost::SlotHolder, public LayoutHolder<IngameCtrlHUD1H1T3B> {
  public:
    static constexpr float kBuildWidth = 350.0f;
    ~HeliBaseEnteredHUD() override = default;
    void build();
    void enableEnterBase();
    void disableEnterBase();
    void onRestart();
    void onPickup();
    void onEnterBase();
};

// A found bonus asset: its four texts, continue or be picked up.
class BonusAssetFoundHUD : public Frost::SlotHolder, public LayoutHolder<IngameCtrlHUD1H3T2B> {
  public:
    static constexpr float kBuildWidth = 550.0f;
    ~BonusAssetFoundHUD() override = default;
    void build();
    void setTexts(const std::string& headline, const std::string& line1, const std::string& line2,
                  const std::string& line3);
    void onContinue();
    void onPickup();
};

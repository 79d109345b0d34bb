#pragma once
// The indicators over the 3-D view while the rider is on the mountain: the speed panel, the trick
// line, the run message line, the bail message, the impact meter and the edge-pressure bar. Each
// holds one information layout built from the default skin; none takes input. They show what
// their callers give them (plain texts, whole percentages) and place themselves from the screen
// size. build() puts each on the screen hidden; texts, widths and positions persist between
// showings. Main thread only.

#include "ui/hud/InfoLayouts.h"
#include "ui/screens/LayoutHolder.h"

#include "frostgui/core/Signal.h"

#include <string>

// Bottom right: "Speed", the speed line and "Avalanche Risk: 1/5".
class SpeedHUD : public Frost::SlotHolder, public LayoutHolder<IngameInfoHUD3T> {
  public:
    static constexpr float kBuildWidth = 300.0f;
    ~SpeedHUD() override = default;
    void build();
    void setSpeedText(const std::string& text);
};

// "Bailing... Press SPACE to recover", centred at 0.8 of the height.
class OnBailHUD : public Frost::SlotHolder, public LayoutHolder<IngameInfoHUD1T> {
  public:
    static constexpr float kBuildWidth = 500.0f;
    ~OnBailHUD() override = default;
    void build();
};

// A one-line box that build() leaves at (0, 0) with a placeholder; setText re-sizes it to the
// text (pixels per byte of the text's two-byte form) and centres it at a fraction of the screen
// height.
class CentredLineHUD : public LayoutHolder<IngameInfoHUD1T> {
  public:
    static constexpr float kBuildWidth = 500.0f;
    void build();
    void setText(const std::string& text);

  protected:
    CentredLineHUD(float pixelsPerByte, float heightFraction)
        : pixelsPerByte_(pixelsPerByte), heightFraction_(heightFraction)
    {
    }

  private:
    float pixelsPerByte_;
    float heightFraction_;
};

// The name of a recognised trick, 24 pixels per character, centred at 0.7 of the height.
class TrickTextHUD : public CentredLineHUD {
  public:
    static constexpr float kPixelsPerByte = 12.0f;
    static constexpr float kHeightFraction = 0.7f;
    TrickTextHUD() : CentredLineHUD(kPixelsPerByte, kHeightFraction) {}
};

// The run's messages (landings, bonuses), 22 pixels per character, centred at 0.8 of the height.
class RunInfoTextHUD : public CentredLineHUD {
  public:
    static constexpr float kPixelsPerByte = 11.0f;
    static constexpr float kHeightFraction = 0.8f;
    RunInfoTextHUD() : CentredLineHUD(kPixelsPerByte, kHeightFraction) {}
};

// A caption over a bar and a note below it; sized from the caption, centred at 0.15 of the height.
class ImpactMeterHUD : public LayoutHolder<ProgressBarHUD1T> {
  public:
    static constexpr float kBuildWidth = 500.0f;
    static constexpr float kPixelsPerByte = 12.0f;
    static constexpr float kHeightFraction = 0.15f;
    void build();
    void setText(const std::string& caption, const std::string& note);
    // Stored as given; the bar clamps it when it draws.
    void setValue(int percentage);
};

// "Edge Pressure" beside a bar, 300 wide, centred at 0.9 of the height.
class EdgePressureHUD : public LayoutHolder<ProgressBarHUD1Tb> {
  public:
    static constexpr float kBuildWidth = 300.0f;
    static constexpr float kHeightFraction = 0.9f;
    void build();
    // Stored as given; the bar clamps it when it draws.
    void setValue(int percentage);
};

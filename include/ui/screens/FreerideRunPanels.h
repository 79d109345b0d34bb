#pragma once
// The three read-only panels of a free-ride run, three lines each: the run's title, score and
// height metres (top left), the record to beat (top right) and the bonus letters found (bottom
// left). Positions come from the screen size at build time; the setters change texts only
// (nothing is measured, moved or shown). Main thread only.

#include "ui/hud/InfoLayouts.h"
#include "ui/screens/LayoutHolder.h"

#include "frostgui/core/Signal.h"

#include <string>

// The common panel: an IngameInfoHUD3T of width 400.
class FreerideRunPanel : public Frost::SlotHolder, public LayoutHolder<IngameInfoHUD3T> {
  public:
    static constexpr float kBuildWidth = 400.0f;
    ~FreerideRunPanel() override = default;
    // Centres the window horizontally (x is ignored) with its top at y.
    void setVerticalPosition(float x, float y);

  protected:
    // Builds the layout with the alignment and gives it the three texts (null keeps a line).
    IngameInfoHUD3T& buildPanel(int align, const char* line0, const char* line1, const char* line2);
    void setLine(int index, const std::string& text);
};

// Top left: "Freeride", the score and the height metres.
class FreerideInfoHUD : public FreerideRunPanel {
  public:
    void build();
    void setTitleText(const std::string& text) { setLine(0, text); }
    void setScoreText(const std::string& text) { setLine(1, text); }
    void setHeightText(const std::string& text) { setLine(2, text); }
};

// Top right: the record to beat, filled by the run state.
class FreerideChallengeHUD : public FreerideRunPanel {
  public:
    void build();
    void setLine1(const std::string& text) { setLine(0, text); }
    void setLine2(const std::string& text) { setLine(1, text); }
    void setLine3(const std::string& text) { setLine(2, text); }
};

// Bottom left: the bonus word revealed so far and the bonus count.
class FreerideBonusHUD : public FreerideRunPanel {
  public:
    void build();
    void setHeadText(const std::string& text) { setLine(0, text); }
    void setText(const std::string& text) { setLine(1, text); }
};

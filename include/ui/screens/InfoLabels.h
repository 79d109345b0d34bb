#pragma once
// Small one-line labels that name things in the 3-D view, built from toolkit parts (a frame, a
// panel with a grid, a static text). FreerideInfoLabelHUD is the 140 x 22 "Freeride Drop Zone"
// label that the drop-zone marker pins to the chosen point; ChallengeInfoLabelHUD names a
// course, its panel's colour telling the kind of race. Both are registered with the window
// manager and hidden by their build; owners show, hide and move them as frame windows. Texts are
// plain strings (no look-up in the text table).

#include "data/CourseLabel.h"

#include "frostgui/core/FrameWindow.h"

#include <memory>
#include <string>

namespace Frost {
class ComplexGridLayouter;
class Panel;
class StaticText;
} // namespace Frost

// The texts of a label: only the first is placed and shown.
struct InfoLabelTexts {
    InfoLabelTexts();
    ~InfoLabelTexts();
    std::unique_ptr<Frost::StaticText> first;
    std::unique_ptr<Frost::StaticText> second;
    std::unique_ptr<Frost::StaticText> third;
};

// What both labels share: the size, the texts and the panel.
class InfoLabelWindow : public Frost::FrameWindow {
  public:
    InfoLabelWindow();
    // Takes the window off the window manager before the panel and texts go.
    ~InfoLabelWindow() override;

    float labelWidth() const { return width_; }
    float labelHeight() const { return height_; }
    Frost::StaticText& text() { return *texts_.first; }
    Frost::Panel* panel() const { return panel_.get(); }

  protected:
    // The panel (rectangle (0, 0)-(width, height), this window as parent) in a look of sdpskin.
    void makePanel(float width, float height, const char* skinFile, const char* look);
    // Text look, grid of one cell of the label's size, frame at (x, y) of the label's size,
    // client, movable, laid out, registered and hidden.
    void layoutLabel(float x, float y);

    float width_ = 0.0f;
    float height_ = 0.0f;
    InfoLabelTexts texts_;
    std::unique_ptr<Frost::Panel> panel_;
};

class FreerideInfoLabelHUD : public InfoLabelWindow {
  public:
    static constexpr float kWidth = 140.0f;
    static constexpr float kHeight = 22.0f;

    // Red panel, 140 x 22 at the screen's bottom left corner, hidden.
    void build();
    // The size stays, however long the text.
    void setText(const std::string& text);
};

class ChallengeInfoLabelHUD : public InfoLabelWindow {
  public:
    // The HUD manager's own label is laid out at the size the buoy manager gives its labels.
    static constexpr float kDefaultWidth = 200.0f;
    static constexpr float kDefaultHeight = 25.0f;
    static constexpr float kPixelsPerByte = 6.0f; // 12 per character of the two-byte text

    // The HUD manager's build: grey panel, 200 x 25 at (0, 0), hidden.
    void build();
    // The buoy manager's build: a panel of that size whose look tells the race type (1 free race,
    // 2 buoy race, 3 trick style, 4 free ride, else grey).
    void buildForRaceType(int raceType, int width, int height);
    // Sets the text and widens the window to 12 pixels per character; the height stays.
    void setLabel(const std::string& text);

    // The panel look of a race type.
    static const char* raceTypeLook(int raceType);
};

// The course label of the buoy manager over a ChallengeInfoLabelHUD.
class ChallengeCourseLabel : public CourseLabel {
  public:
    ChallengeCourseLabel();
    ~ChallengeCourseLabel() override;
    void setCategory(int category, int width, int height) override;
    void setSize(int width, int height) override;
    void setLabel(const std::string& text) override;
    void show() override;
    void hide() override;
    bool isVisible() const override;
    void addToWindowManager() override;
    void removeFromWindowManager() override;
    Frost::Window* window() override;

    ChallengeInfoLabelHUD& label() { return *label_; }

  private:
    std::unique_ptr<ChallengeInfoLabelHUD> label_;
};

// Installs the course-label factory that makes ChallengeCourseLabels (the HUD manager does, at
// start-up).
void installChallengeCourseLabels();

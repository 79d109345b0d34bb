#pragma once
// The base camp's "Rider Configurator": a movable framed window at the top right of the screen
// with the rider's name, three statistics bars, one spin box per shown outfit category and the
// rider buttons. It only lays out and shows; the outfit editor (EditorMeshConfig) connects the
// buttons and spin boxes and calls the three update operations. Built hidden and unregistered:
// the owner moves it, adds it to the window manager and shows it. Showing raises it without a
// fade-in. Main thread only.

#include "ui/dialogs/PressButton.h"
#include "ui/widgets/UpDownSpinBox.h"

#include "frostgui/core/FrameWindow.h"
#include "frostgui/core/Panel.h"
#include "frostgui/core/ProgressBar.h"
#include "frostgui/core/StaticText.h"

#include <array>
#include <memory>
#include <string>

class MeshConfigHUD : public Frost::FrameWindow {
  public:
    // The outfit categories in the order of the spin boxes (the manager's category names).
    enum CategorySlot {
        kCategory,
        kHead,
        kJacket,
        kJacketdep,
        kPants,
        kBackbag,
        kBinding,
        kBoard,
        kFunassets,
        kGlasses,
        kGlassesdep,
        kBootGlove,
        kCategorySlots
    };
    static constexpr int kStatCount = 3;
    static constexpr float kRowHeight = 30.0f;
    static constexpr float kBorder = 3.0f;
    static constexpr float kContentWidth = kBorder + 400.0f;
    static constexpr float kContentHeight = kBorder * 11 + kRowHeight * 16;
    // Row of the category panel a slot is shown in; -1: created and captioned but not placed.
    static int categoryRow(int slot);
    // The manager's name of the slot ("Category", "Head", ..., "BootGlove").
    static const char* categoryName(int slot);

    MeshConfigHUD();
    ~MeshConfigHUD() override;

    // Raises the window; no fade-in.
    void onShow() override;

    // The first bar (impact protection), in percent.
    void setBarValue(float value);
    // Labels the three rows "Impact Protection:", "Board Handling:", "Board Speed:"; sets each
    // bar whose value is not -1.
    void showBoardStats(float impact, float handling, float speed);
    // The headline reads the "Rider: " text followed by the name; the labels as showBoardStats.
    void showRiderStats(const std::string& riderName);

    std::unique_ptr<Frost::StaticText> pRiderName_;
    std::array<std::unique_ptr<Frost::StaticText>, kStatCount> pStatLabel_;
    std::array<std::unique_ptr<Frost::ProgressBar>, kStatCount> pStatBar_;
    std::array<std::unique_ptr<Frost::StaticText>, kCategorySlots> pCategoryLabel_;
    std::array<std::unique_ptr<Frost::UpDownSpinBox>, kCategorySlots> pCategorySpin_;
    std::unique_ptr<Frost::PressButton> pNewRiderButton_, pSelectRiderButton_, pDeleteRiderButton_,
        pRiderProgressButton_, pOkButton_, pCancelButton_, pResetButton_;

    Frost::Panel& statisticsPanel() { return *statisticsPanel_; }
    Frost::Panel& categoryPanel() { return *categoryPanel_; }
    Frost::Panel& buttonPanel() { return *buttonPanel_; }

  private:
    void buildWidgets();
    void fillPanels();
    void setCaptions();
    void labelStatistics();

    // Declared last: destroyed first, while the widgets they lay out still exist.
    std::unique_ptr<Frost::Panel> statisticsPanel_, categoryPanel_, buttonPanel_, outerPanel_;
};

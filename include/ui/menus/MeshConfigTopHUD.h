#pragma once
// The tool bar that goes with the rider configurator: the title and "Rider Config" in its first
// row, a drop-down box, "Show Statistics" and "Back" in its second, across the top of the
// screen (five equal columns, two rows of 33 pixels). It lays out only: its owner connects the
// buttons, fills the drop-down box, registers it with the window manager (and removes it before
// destroying it) and shows it. Built hidden and unregistered. Main thread only.

#include "ui/dialogs/MasterToolBar.h"
#include "ui/widgets/DropDownBox.h"

#include "frostgui/core/Button.h"
#include "frostgui/core/StaticText.h"

#include <memory>

class MeshConfigTopHUD : public Frost::MasterToolBar {
  public:
    static constexpr int kColumns = 5;

    MeshConfigTopHUD();
    ~MeshConfigTopHUD() override;

    std::unique_ptr<DropDownBox> pDropDownBox_;
    std::unique_ptr<Frost::Button> pBackButton_;
    std::unique_ptr<Frost::Button> pStatisticsButton_;
    std::unique_ptr<Frost::StaticText> pTitleText_;
    std::unique_ptr<Frost::StaticText> pConfigText_;
};

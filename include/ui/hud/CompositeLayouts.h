#pragma once
// The larger blocks of the base-camp tools. Two are layouts built element by element: a download
// bar (button, text, progress bar in one row) and a list tool box (a sort button over each
// column of a multi-column list). Two are containers that own several layouts and stack them:
// the info table (title, table, button bar) and the multi browser (tab bar, action bar, filter
// box, list tool box, status line, download bar).
//
// Every part is built once by its owner and left on the screen hidden; the owner shows, hides,
// moves and fills it. The containers hear the message queue (EditorBase) and ignore every
// message; their destructors leave the parts alone: the owner calls destroyParts first.
// Main thread only.

#include "services/EditorBase.h"
#include "ui/hud/ControlLayouts.h"
#include "ui/hud/InfoLayouts.h"
#include "ui/hud/RepeatedLayouts.h"

#include <string>
#include <vector>

namespace Frost {
class ListControl;
class ProgressBar;
class StaticText;
} // namespace Frost

// A button "download_btn", a text "infotext" over two columns and a progress bar "progressbar",
// on a grid of four columns.
class DownloadBarHUD : public GuiProduct {
  public:
    // framed: frame style 23 and movable; else style 24.
    void build(const std::string& skinFile, float width, bool framed);

    HudButton* pButton0_ = nullptr;
    Frost::ProgressBar* pProgressBar_ = nullptr; // percent
    Frost::StaticText* pText0_ = nullptr;
};

// A row of column buttons "btn_<i>" (ten grid columns each) above the list "multilistbox" of as
// many columns.
class MultiListToolBoxHUD : public GuiProduct {
  public:
    ~MultiListToolBoxHUD() override;

    void build(const std::string& skinFile, float width, int columns, float listHeight, bool framed);
    // Null when there are no buttons; the button at index for 1 <= index < count, else the
    // first.
    HudButton* getButton(int index) const;
    // Appends a row of those cells (one per column) in that colour, when the list exists and
    // `second` is below the column count; `first` has no effect.
    void addRow(const std::vector<std::string>& cells, int first, int second, float red, float green, float blue,
                float alpha);
    // The same without a row colour.
    void addRowPlain(const std::vector<std::string>& cells, int first, int second);
    // Removes the last row until the list is empty.
    void clearList();

    Frost::ListControl* pListControl_ = nullptr;
    int columnCount_ = 0;
    std::vector<HudButton*> columnButtons_; // the product owns the buttons

  private:
    bool acceptsRow(int second) const;
};

// A draggable title, a table below it and a row of buttons below the table.
class InfoTableHUD : public EditorBase {
  public:
    InfoTableHUD() = default;
    explicit InfoTableHUD(MessageQueue& queue) : EditorBase(queue) {}

    void build(const std::string& skinFile, float width, int columns, int buttons, float tableHeight);
    IngameInfoHUD1H* getTitle() const { return pTitle_.get(); }
    MultiListToolBoxHUD* getTable() const { return pTable_.get(); }
    IngameCtrlHUDNB* getButtonBar() const { return pButtonBar_.get(); }

    // Button bar, title, table.
    void show();
    void hide();
    // Title at (x, y + 8), the table under it, the button bar under the table.
    void setPosition(int x, int y);
    // The table and the button bar follow the title where it stands now.
    void relayout();
    // Shuts down and releases each part (button bar, title, table); null parts are skipped.
    void destroyParts();

  private:
    // The table at y + title height, the button bar under the table.
    void stackBelowTitle(float x, float y);

    RefPtr<IngameCtrlHUDNB> pButtonBar_;
    RefPtr<IngameInfoHUD1H> pTitle_;
    RefPtr<MultiListToolBoxHUD> pTable_;
};

// A draggable filter box with the list tool box, the status line and the download bar stacked
// under it; a tab bar and an action bar that the owner places.
class MultiBrowserHUD : public EditorBase {
  public:
    static constexpr float kActionBarWidth = 150.0f;
    static constexpr int kActionBarRows = 4;
    static constexpr int kFilterBoxes = 3;

    MultiBrowserHUD() = default;
    explicit MultiBrowserHUD(MessageQueue& queue) : EditorBase(queue) {}

    void build(const std::string& skinFile, float width, int columns, int tabs, int actions, float listHeight);
    IngameCtrlHUDNB* getTabBar() const { return pTabBar_.get(); }
    IngameCtrlHUDNB* getActionBar() const { return pActionBar_.get(); }
    IngameCtrlHUDNC* getFilterBox() const { return pFilterBox_.get(); }
    IngameCtrlHUD2B2T* getStatusLine() const { return pStatusLine_.get(); }
    DownloadBarHUD* getDownloadBar() const { return pDownloadBar_.get(); }
    MultiListToolBoxHUD* getListToolBox() const { return pListToolBox_.get(); }

    // Status line, list tool box, filter box; the tab, action and download bars stay as they are.
    void show();
    // All six parts.
    void hide();
    void clearList();
    // Filter box at (x, y), the list tool box, the status line and the download bar under it.
    void setPosition(int x, int y);
    // The stack follows the filter box where it stands now.
    void relayout();
    // Shuts down and releases tab bar, status line, download bar, list tool box, action bar and
    // filter box; null parts are skipped.
    void destroyParts();

  private:
    void stackBelowFilterBox(float x, float y);

    RefPtr<IngameCtrlHUDNB> pTabBar_;
    RefPtr<IngameCtrlHUD2B2T> pStatusLine_;
    RefPtr<IngameCtrlHUDNB> pActionBar_;
    RefPtr<DownloadBarHUD> pDownloadBar_;
    RefPtr<MultiListToolBoxHUD> pListToolBox_;
    RefPtr<IngameCtrlHUDNC> pFilterBox_;
};

#pragma once
// The base of the launcher's windows: a frameless window of the launcher window's size at
// (0, 0) with looks from the launcher skin, a client panel laid out by a grid (gaps 2 x 2) and
// the keyboard highlight of its controls. A window registers itself with the window manager
// when built and leaves it when destroyed.

#include "frostgui/core/FrameWindow.h"
#include "frostgui/core/Layouter.h"
#include "frostgui/core/Panel.h"
#include "frostgui/core/StaticText.h"
#include "ui/launcher/KeyboardHighlight.h"
#include "ui/launcher/KeyboardNavigator.h"
#include "ui/launcher/LauncherButton.h"

#include <memory>
#include <string>
#include <vector>

class LauncherWindow : public Frost::FrameWindow {
  public:
    static const char* const kSkinFile; // "../Media/skin/data/setupclientskin2.xml"

    LauncherWindow();
    // Leaves the window manager, deletes the client panel and the controls, then the frame
    // window goes.
    ~LauncherWindow() override;

    // Launcher windows switch at once: no fade in or out (a window that wants the frame's fades
    // calls FrameWindow's hooks from its own).
    void onShow() override {}
    void onHide() override {}

    KeyboardNavigator& navigator() { return navigator_; }
    Frost::Panel& panel() { return *panel_; }
    Frost::ComplexGridLayouter& layouter() { return *layouter_; }

    // The text-table entry id (byte pairs); the built-in English text (8-bit) while the table
    // has none.
    static std::string caption(int id, const char* builtIn);
    // Every control made with a text-table entry takes its caption again (after the table's
    // language changed before the launcher is shown).
    virtual void refreshCaptions();

  protected:
    // The frame look "framelesswindow", width x height at (0, 0), the client panel with its
    // look and the grid with these columns and rows.
    void buildFrame(float width, float height, const std::string& panelLook, const std::vector<float>& columns,
                    const std::vector<float>& rows);
    // The same from another skin file and frame look; later controls take their looks from it.
    void buildFrame(const char* skinFile, const char* frameLook, float width, float height,
                    const std::string& panelLook, const std::vector<float>& columns, const std::vector<float>& rows);
    // Lays the client out and registers the window with the window manager.
    void finishBuild();
    // The controls below are owned by this window and live until it has left the window
    // manager (which still looks into the panel's children then).
    // A button with a look of the launcher skin and the caption of a text-table entry.
    LauncherButton* makeButton(int id, const char* builtIn, const char* look);
    // A label with a look of the launcher skin: the built-in text, replaced by the text-table
    // entry when one is given.
    static constexpr int kNoEntry = -1;
    Frost::StaticText* makeText(const char* builtIn, const char* look, int id = kNoEntry);
    // A check box with a look of the skin, captioned like makeText, that can carry the
    // keyboard highlight.
    LauncherCheckBox* makeCheckBox(const char* builtIn, const char* look, int id = kNoEntry);
    // Appends a check box to the keyboard highlight: Return and space tick or untick it.
    void navigateCheckBox(LauncherCheckBox* box);
    // Any control's caption follows its text-table entry (refreshCaptions).
    void keepCaption(Frost::Window* control, int id, const char* builtIn);
    // Any other control.
    template <class W> W* own(std::unique_ptr<W> control)
    {
        W* raw = control.get();
        controls_.push_back(std::move(control));
        return raw;
    }

  private:
    struct Caption {
        Frost::Window* control;
        int id;
        const char* builtIn;
    };
    std::string skinFile_ = kSkinFile;
    std::vector<Caption> captions_;
    std::vector<std::unique_ptr<Frost::Window>> controls_;
    std::unique_ptr<Frost::Panel> panel_;
    Frost::ComplexGridLayouter* layouter_ = nullptr; // owned by the panel
    KeyboardNavigator navigator_;
};

#pragma once
// The launcher's game options window (window 3 of its switch): a full-screen box that Done
// writes into the setup record, two buttons that only report a press, and Done and Cancel back to
// the setup menu. Its looks come from the client skin and it is 400 x 250, unlike the other
// launcher windows. The box starts unticked and keeps what the player made of it; it is never
// read from the record.

#include "frostgui/core/StaticText.h"
#include "ui/launcher/KeyboardHighlight.h"
#include "ui/launcher/LauncherButton.h"
#include "ui/launcher/LauncherWindow.h"

class SetupClient;

// The window's widgets (owned by the window).
struct OptionsWindowWidgets {
    Frost::ComplexGridLayouter* layouter = nullptr; // the panel's
    LauncherButton* doneButton = nullptr;
    LauncherCheckBox* fullscreenBox = nullptr;
    LauncherButton* cancelButton = nullptr;
    LauncherButton* customizeKeyboardButton = nullptr;
    LauncherButton* changeResolutionButton = nullptr;
    Frost::StaticText* titleText = nullptr;
};

class SetupClientOptionsHUD : public LauncherWindow {
  public:
    static const char* const kClientSkinFile; // "../Media/skin/data/setupclientskin.xml"
    static constexpr float kWidth = 400.0f;
    static constexpr float kHeight = 250.0f;

    // At (300, 0), 300 x 280, not registered, no launcher: build makes it usable.
    SetupClientOptionsHUD();
    ~SetupClientOptionsHUD() override;

    // Looks, widgets with their captions, connections, the grid; at (0, 0), 400 x 250;
    // registered with the window manager, still shown.
    void build(SetupClient* launcher);

    // Writes the box into the record's fullscreen, hides window 3, shows the setup menu.
    void doneButtonPressed();
    // Hides window 3 and shows the setup menu; the record is not touched.
    void cancelButtonPressed();
    // Each prints its name on standard output; nothing else.
    void customizeKeyboardButtonPressed();
    void changeResolutionButtonPressed();

    const OptionsWindowWidgets& widgets() const { return widgets_; }

  private:
    SetupClient* pLauncher_ = nullptr;
    OptionsWindowWidgets widgets_;
};

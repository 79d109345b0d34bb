#pragma once
// Two small centred dialogs that ask for names.
//
// NewDialog: an edit field with a confirm and a cancel button. The confirm button hands the typed
// name (byte-pair text) to nameConfirmed, Return in the field to nameReturned, provided it is at
// most maxLength bytes long (13 characters by default); a longer name is ignored silently. An
// empty name is passed on: owners apply the name rule before a name becomes part of a path.
//
// MsgNewDialog: tells that a name is taken ("Race Already Exists") and offers New Name, Cancel,
// Overwrite and Show Names, each a signal of its own.
//
// Both are built hidden, centred on the window manager's screen, and act once per press of the
// mouse button on a button. Owners add them to the window manager, show and hide them; showing
// raises a dialog to the front without a fade. A hidden dialog stays on the screen while it fades
// out, and takes no press or Return in that time.

#include "ui/dialogs/PressButton.h"

#include "frostgui/core/EditField.h"
#include "frostgui/core/FrameWindow.h"
#include "frostgui/core/Layouter.h"
#include "frostgui/core/Panel.h"
#include "frostgui/core/StaticText.h"
#include "frostgui/core/WindowManager.h"

#include <memory>
#include <string>
#include <vector>

namespace Frost {

class NewDialog : public FrameWindow {
  public:
    NewDialog();
    ~NewDialog() override;

    Signal1<std::string> nameConfirmed;
    Signal0 cancelled;
    Signal1<std::string> nameReturned;

    void setMaxLength(int length) { maxLength = length; }
    // Length in bytes within maxLength.
    bool fitsMaxLength(const std::string& name) const;

    void onShow() override;

    EditField& field() { return *nameField; }
    PressButton& confirm() { return *confirmButton; }
    PressButton& cancel() { return *cancelButton; }

  private:
    void confirmName();
    void returnName();
    void emitCancelled();

    std::unique_ptr<Panel> panel;
    std::unique_ptr<PressButton> confirmButton, cancelButton;
    std::unique_ptr<EditField> nameField;
    float contentWidth = 200.0f;
    float contentHeight = 60.0f;
    float rowHeight = 30.0f;
    float border = 2.0f;
    int maxLength = 26;
};

class MsgNewDialog : public FrameWindow {
  public:
    MsgNewDialog();
    // Re-sorts the window manager's stack (the dialog may be gone from it), then the parts go.
    ~MsgNewDialog() override;

    Signal0 newNameClicked, cancelClicked, showNamesClicked, overwriteClicked;

    void onShow() override;

    PressButton& newName() { return *newNameButton; }
    PressButton& overwrite() { return *overwriteButton; }
    PressButton& cancel() { return *cancelButton; }
    PressButton& showNames() { return *showNamesButton; }
    StaticText& message() { return *messageText; }

  private:
    void emitNewName();
    void emitCancel();
    void emitOverwrite();
    void emitShowNames();

    std::unique_ptr<PressButton> newNameButton, overwriteButton;
    std::unique_ptr<Panel> panel;
    std::unique_ptr<StaticText> messageText;
    std::unique_ptr<PressButton> cancelButton, showNamesButton;
    float contentWidth = 220.0f;
    float contentHeight = 90.0f;
    float rowHeight = 30.0f;
    float border = 2.0f;
};

} // namespace Frost

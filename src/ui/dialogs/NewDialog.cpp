/*
 * Builds two dialogs: one asks for a name, the other reports that a race already exists and offers
 * four ways to go on. Both start with prepareFrame(), then create their controls, place them in a
 * grid and install the panel as the client. Button presses and the return key reach small handlers
 * that pass them on as signals, unless the dialog is already closing. Neither dialog hides itself
 * in these handlers; that is left to whoever receives the signals.
 */
#include "ui/dialogs/NewDialog.h"

#include "ui/dialogs/DialogSkins.h"

#include "services/GlobalMessageDatabase.h"

using namespace Frost::dialogs;

namespace Frost {

namespace {

constexpr int kTitleText = 9;
constexpr int kOkText = 1412;
constexpr int kCancelText = 1413;
// The gap between the name dialog's buttons: this share of its width.
constexpr float kButtonGapShare = 20.0f;

// Both dialogs sit at the same place: the centre of the screen less (100, 50), in whole pixels.
Vector2 centredPosition()
{
    // Halving in int keeps the position on whole pixels: a 1025 by 768 screen gives (412, 334).
    const Vector2 screen = WindowManager::instance()->screenSize();
    const int halfWidth = static_cast<int>(screen.x) / 2;
    const int halfHeight = static_cast<int>(screen.y) / 2;
    return Vector2(static_cast<float>(halfWidth - 100), static_cast<float>(halfHeight - 50));
}

std::string tableText(int id)
{
    return GlobalMessageDatabase::instance()->getMessage(id);
}

std::string toUnicode(const char* text)
{
    return GlobalMessageDatabase::toUnicode(text);
}

// A skin and the names of the frame, panel and button looks in it. These constants let both
// dialogs share the same building code.
struct Looks {
    const char* skin;
    const char* frame;
    const char* panel;
    const char* button;
};
const Looks kNewDialogLooks = {kDefaultSkin, "WINDOWFRAMED", "PANELNORMAL", "BUTTON"};
const Looks kMsgNewDialogLooks = {kEditorSkin, "framedwindow", "panel_neutral", "editorbutton"};

// What both dialogs do first: title, size, centred place, hidden, look, movable; then the empty
// client panel (content width x twice the content height).
std::unique_ptr<Panel> prepareFrame(FrameWindow& frame, const Looks& looks, float contentWidth, float contentHeight,
                                    float rowHeight, float border)
{
    // The panel is returned to the caller, who owns it and installs it once its children are in
    // place. The frame's height is one content height, one row and two borders.
    frame.setText(tableText(kTitleText));
    frame.setSize(Vector2(contentWidth + border, 2 * border + contentHeight + rowHeight));
    frame.setPosition(centredPosition());
    frame.hide(); // before the look: a dialog never shown has no fade-out to run
    frame.loadLook(looks.skin, looks.frame);
    frame.enableMoving();
    auto panel = gridPanel(nullptr, looks.skin, looks.panel);
    panel->setSize(Vector2(contentWidth, 2 * contentHeight));
    return panel;
}

// A template so that the handler can be a member of either dialog. The button keeps a connection
// to the dialog, which owns it in turn.
template <class Dialog>
std::unique_ptr<PressButton> makeButton(const Looks& looks, const std::string& caption, Dialog* dialog,
                                        void (Dialog::*slot)())
{
    auto button = std::make_unique<PressButton>(caption);
    button->loadLook(looks.skin, looks.button);
    button->pressedOnce.connect(dialog, slot);
    return button;
}

} // namespace

NewDialog::NewDialog() : FrameWindow(Rectangle(), nullptr, "")
{
    panel = prepareFrame(*this, kNewDialogLooks, contentWidth, contentHeight, rowHeight, border);
    confirmButton = makeButton(kNewDialogLooks, tableText(kOkText), this, &NewDialog::confirmName);
    cancelButton = makeButton(kNewDialogLooks, tableText(kCancelText), this, &NewDialog::emitCancelled);
    nameField = std::make_unique<EditField>(nullptr, "");
    nameField->loadLook(kDefaultSkin, "EDITFIELD");
    nameField->returnPressed.connect(this, &NewDialog::returnName);

    // The two buttons share the row but for a narrow gap: at two fifths of it each, German's
    // "Abbrechen" ran out of its button.
    const float gap = contentWidth / kButtonGapShare;
    // With a content width of 200 the gap is 10 and each button 95 wide. The name field spans all
    // three columns above them, and the middle column of the button row stays empty.
    const float button = (contentWidth - gap) / 2;
    setGrid(*panel, {button, gap, button}, {rowHeight, rowHeight});
    panel->addChildWindow(nameField.get(), ComplexGridCellInfo::at(0, 0, 3));
    panel->addChildWindow(confirmButton.get(), ComplexGridCellInfo::at(0, 1));
    panel->addChildWindow(cancelButton.get(), ComplexGridCellInfo::at(2, 1));
    installClient(*this, *panel);
}

void NewDialog::onShow()
{
    raiseWithoutFade(*this);
}

NewDialog::~NewDialog()
{
    setClientWindow(nullptr);
}

bool NewDialog::fitsMaxLength(const std::string& name) const
{
    // The limit itself is allowed: with maxLength 8, eight bytes pass and nine do not. size()
    // counts bytes, not characters.
    return static_cast<long>(name.size()) <= maxLength;
}

// A name that is too long is dropped without a signal, so the dialog stays as it is and the user
// can shorten it. The closing check keeps a late press from confirming again.
void NewDialog::confirmName()
{
    const std::string name = nameField->text();
    if (fitsMaxLength(name) && !isClosing(*this))
        nameConfirmed.emit(name);
}

// Applies the same checks as the Ok button but emits its own signal, so a receiver can tell the
// return key from a click.
void NewDialog::returnName()
{
    const std::string name = nameField->text();
    if (fitsMaxLength(name) && !isClosing(*this))
        nameReturned.emit(name);
}

void NewDialog::emitCancelled()
{
    if (!isClosing(*this))
        cancelled.emit();
}

MsgNewDialog::MsgNewDialog() : FrameWindow(Rectangle(), nullptr, "")
{
    const Looks& looks = kMsgNewDialogLooks;
    panel = prepareFrame(*this, looks, contentWidth, contentHeight, rowHeight, border);
    newNameButton = makeButton(looks, toUnicode("New Name"), this, &MsgNewDialog::emitNewName);
    cancelButton = makeButton(looks, tableText(kCancelText), this, &MsgNewDialog::emitCancel);
    overwriteButton = makeButton(looks, toUnicode("Overwrite"), this, &MsgNewDialog::emitOverwrite);
    showNamesButton = makeButton(looks, toUnicode("Show Names"), this, &MsgNewDialog::emitShowNames);

    messageText = std::make_unique<StaticText>(nullptr, toUnicode("Race Already Exists"));
    messageText->loadLook(kEditorSkin, "text");

    // The message spans both columns of the first row; New Name and Cancel share the second,
    // Overwrite and Show Names the third.
    setGrid(*panel, {contentWidth / 2, contentWidth / 2}, {rowHeight, rowHeight, rowHeight});
    panel->addChildWindow(messageText.get(), ComplexGridCellInfo::at(0, 0, 2));
    panel->addChildWindow(newNameButton.get(), ComplexGridCellInfo::at(0, 1));
    panel->addChildWindow(cancelButton.get(), ComplexGridCellInfo::at(1, 1));
    panel->addChildWindow(overwriteButton.get(), ComplexGridCellInfo::at(0, 2));
    panel->addChildWindow(showNamesButton.get(), ComplexGridCellInfo::at(1, 2));
    installClient(*this, *panel);
}

// Like the three handlers after it, this forwards one button as one signal and drops presses made
// while the dialog is closing.
void MsgNewDialog::emitNewName()
{
    if (!isClosing(*this))
        newNameClicked.emit();
}

void MsgNewDialog::emitCancel()
{
    if (!isClosing(*this))
        cancelClicked.emit();
}

void MsgNewDialog::emitOverwrite()
{
    if (!isClosing(*this))
        overwriteClicked.emit();
}

void MsgNewDialog::emitShowNames()
{
    if (!isClosing(*this))
        showNamesClicked.emit();
}

void MsgNewDialog::onShow()
{
    raiseWithoutFade(*this);
}

MsgNewDialog::~MsgNewDialog()
{
    WindowManager::instance()->bringToFront(nullptr);
    // The panel is a member and is destroyed before the base class, so the frame has to let go of
    // it here.
    setClientWindow(nullptr);
}

} // namespace Frost

#include "ui/dialogs/NewDialog.h"

#include "DialogSkins.h"

#include "core/GlobalMessageDatabase.h"

using namespace Frost::dialogs;

namespace Frost {

namespace {

constexpr int kTitleText = 9;
constexpr int kOkText = 1412;
constexpr int kCancelText = 1413;

// Both dialogs sit at the same place: the centre of the screen less (100, 50), in whole pixels.
Vector2 centredPosition()
{
    const Vector2 screen = WindowManager::instance()->screenSize();
    const int halfWidth = static_cast<int>(screen.x) / 2;
    const int halfHeight = static_cast<int>(screen.y) / 2;
    return Vector2(static_cast<float>(halfWidth - 100), static_cast<float>(halfHeight - 50));
}

std::string tableText(int id)
{
    return GlobalMessageDatabase::instance()->getMessage(id);
}

} // namespace

NewDialog::NewDialog() : FrameWindow(Rectangle(), nullptr, "")
{
    setText(tableText(kTitleText));
    setSize(Vector2(contentWidth + border, 2 * border + contentHeight + rowHeight));
    setPosition(centredPosition());
    hide(); // before the look: a dialog never shown has no fade-out to run
    loadLook(kDefaultSkin, "WINDOWFRAMED");
    enableMoving();

    panel = gridPanel(nullptr, kDefaultSkin, "PANELNORMAL");
    panel->setSize(Vector2(contentWidth, 2 * contentHeight));

    confirmButton = std::make_unique<PressButton>(tableText(kOkText));
    confirmButton->loadLook(kDefaultSkin, "BUTTON");
    confirmButton->pressedOnce.connect(this, &NewDialog::confirmName);
    cancelButton = std::make_unique<PressButton>(tableText(kCancelText));
    cancelButton->loadLook(kDefaultSkin, "BUTTON");
    cancelButton->pressedOnce.connect(this, &NewDialog::emitCancelled);
    nameField = std::make_unique<EditField>(nullptr, "");
    nameField->loadLook(kDefaultSkin, "EDITFIELD");
    nameField->returnPressed.connect(this, &NewDialog::returnName);

    setGrid(*panel, {2 * contentWidth / 5, contentWidth / 5, 2 * contentWidth / 5}, {rowHeight, rowHeight});
    panel->addChildWindow(nameField.get(), ComplexGridCellInfo::at(0, 0, 3));
    panel->addChildWindow(confirmButton.get(), ComplexGridCellInfo::at(0, 1));
    panel->addChildWindow(cancelButton.get(), ComplexGridCellInfo::at(2, 1));
    panel->layouter()->layout(panel.get());

    setClientWindow(panel.get());
    layoutClient();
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
    return static_cast<long>(name.size()) <= maxLength;
}

void NewDialog::confirmName()
{
    const std::string name = nameField->text();
    if (fitsMaxLength(name))
        nameConfirmed.emit(name);
}

void NewDialog::returnName()
{
    const std::string name = nameField->text();
    if (fitsMaxLength(name))
        nameReturned.emit(name);
}

MsgNewDialog::MsgNewDialog() : FrameWindow(Rectangle(), nullptr, "")
{
    setText(tableText(kTitleText));
    setSize(Vector2(contentWidth + border, 2 * border + contentHeight + rowHeight));
    setPosition(centredPosition());
    hide(); // before the look: a dialog never shown has no fade-out to run
    loadLook(kEditorSkin, "framedwindow");
    enableMoving();

    panel = gridPanel(nullptr, kEditorSkin, "panel_neutral");
    panel->setSize(Vector2(contentWidth, 2 * contentHeight));

    auto makeButton = [](const std::string& caption) {
        auto button = std::make_unique<PressButton>(caption);
        button->loadLook(kEditorSkin, "editorbutton");
        return button;
    };
    newNameButton = makeButton(GlobalMessageDatabase::toUnicode("New Name"));
    newNameButton->pressedOnce.connect(this, &MsgNewDialog::emitNewName);
    cancelButton = makeButton(tableText(kCancelText));
    cancelButton->pressedOnce.connect(this, &MsgNewDialog::emitCancel);
    overwriteButton = makeButton(GlobalMessageDatabase::toUnicode("Overwrite"));
    overwriteButton->pressedOnce.connect(this, &MsgNewDialog::emitOverwrite);
    showNamesButton = makeButton(GlobalMessageDatabase::toUnicode("Show Names"));
    showNamesButton->pressedOnce.connect(this, &MsgNewDialog::emitShowNames);

    messageText = std::make_unique<StaticText>(nullptr, GlobalMessageDatabase::toUnicode("Race Already Exists"));
    messageText->loadLook(kEditorSkin, "text");

    setGrid(*panel, {contentWidth / 2, contentWidth / 2}, {rowHeight, rowHeight, rowHeight});
    panel->addChildWindow(messageText.get(), ComplexGridCellInfo::at(0, 0, 2));
    panel->addChildWindow(newNameButton.get(), ComplexGridCellInfo::at(0, 1));
    panel->addChildWindow(cancelButton.get(), ComplexGridCellInfo::at(1, 1));
    panel->addChildWindow(overwriteButton.get(), ComplexGridCellInfo::at(0, 2));
    panel->addChildWindow(showNamesButton.get(), ComplexGridCellInfo::at(1, 2));
    panel->layouter()->layout(panel.get());

    setClientWindow(panel.get());
    layoutClient();
}

void MsgNewDialog::onShow()
{
    raiseWithoutFade(*this);
}

MsgNewDialog::~MsgNewDialog()
{
    WindowManager::instance()->bringToFront(nullptr);
    setClientWindow(nullptr);
}

} // namespace Frost

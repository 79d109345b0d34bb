/*
 * Shows the online client's progress in message boxes and the HUD's information line, and reports
 * button presses back. The two create methods build the boxes directly, keep them in boxes_ and
 * leave them hidden. Later changes to text, button, progress or visibility are posted as main
 * thread tasks, so they take effect when the task runs, not when the method returns. A press goes
 * the other way: each box's button has its own handler, which calls the stored cancel handler with
 * the box it belongs to.
 */
#include "core/NetClientBoxes.h"

#include "frostgui/core/WindowManager.h"
#include "services/GlobalMessageDatabase.h"
#include "services/MainThreadTasks.h"
#include "ui/HUDManager.h"
#include "ui/screens/StatusLines.h"
#include "ui/widgets/QbMsgBoxHUD.h"

namespace {

constexpr int kCancelText = 1413;
constexpr int kActionKind = 1;
constexpr int kConnectionKind = 3;
constexpr int kUpdateKind = 5;
// Used for the connection and update boxes; the action boxes are given no position here.
const Frost::Vector2 kLauncherBoxPosition(50.0f, 100.0f);

std::string boxText(const std::string& text)
{
    return GlobalMessageDatabase::toUnicode(text);
}

std::size_t slot(NetBox which)
{
    // The enum value is the index into boxes_, so each NetBox value must lie within that array.
    return static_cast<std::size_t>(which);
}

} // namespace

// self_ holds a pointer to this object without owning it. It exists so that queued tasks can keep
// a weak reference and notice when the object is gone.
NetClientBoxes::NetClientBoxes() : self_(std::make_shared<NetClientBoxes*>(this)) {}

NetClientBoxes::~NetClientBoxes()
{
    // Reset first, so tasks still in the queue find nothing to lock and do nothing. The windows
    // are then taken out of the manager before boxes_ destroys them, as the manager was given bare
    // pointers.
    self_.reset();
    for (std::unique_ptr<QbMsgBoxHUD>& box : boxes_)
        if (box)
            Frost::WindowManager::instance()->removeWindow(box.get());
}

template <class Change> void NetClientBoxes::onMainThread(NetBox which, Change change)
{
    // The task carries the weak reference instead of this, because it may run after the
    // destructor. The box is looked up when the task runs, so a change posted before its box is
    // made still applies if the box exists by then, and is dropped otherwise.
    std::weak_ptr<NetClientBoxes*> boxes = self_;
    MainThreadTasks::instance().post([boxes, which, change] {
        if (std::shared_ptr<NetClientBoxes*> alive = boxes.lock())
            if (QbMsgBoxHUD* box = (*alive)->box(which))
                change(*box);
    });
}

QbMsgBoxHUD* NetClientBoxes::makeBox(NetBox which, int kind, const char* mainLine, const char* secondLine)
{
    auto box = std::make_unique<QbMsgBoxHUD>(kind);
    // The button and both text lines are tested because a box may come without them.
    if (box->button)
        box->button->setText(GlobalMessageDatabase::instance()->getMessage(kCancelText));
    if (box->upperText)
        box->upperText->setText(boxText(mainLine));
    if (box->lowerText)
        box->lowerText->setText(boxText(secondLine));
    QbMsgBoxHUD* made = box.get();
    // boxes_ owns the box and the caller gets a bare pointer. Storing here destroys a box already
    // in the slot without taking it out of the window manager, so the create methods first check
    // that the slot is empty.
    boxes_[slot(which)] = std::move(box);
    return made;
}

void NetClientBoxes::createConnectionWindows(CancelHandler onCancel)
{
    // The connection and update boxes are made together, so one check stands for both. A second
    // call changes nothing and keeps the first cancel handler.
    if (box(NetBox::Connection))
        return;
    onConnectionCancel_ = std::move(onCancel);
    QbMsgBoxHUD* connection = makeBox(NetBox::Connection, kConnectionKind, "Connecting ...", "");
    connection->setPosition(kLauncherBoxPosition);
    connection->buttonPressed.connect(this, &NetClientBoxes::onConnectionButton);
    QbMsgBoxHUD* update = makeBox(NetBox::Update, kUpdateKind, "Updating Game Data", " ... please wait ... ");
    update->setPosition(kLauncherBoxPosition);
    update->buttonPressed.connect(this, &NetClientBoxes::onUpdateButton);
    for (QbMsgBoxHUD* box : {connection, update}) {
        Frost::WindowManager::instance()->addWindow(box);
        // Hidden right after being added, so the box waits for show().
        box->hide();
    }
}

void NetClientBoxes::createActionWindows(CancelHandler onCancel)
{
    // The upload box stands for all three action boxes; a repeated call also leaves the first
    // handler in place.
    if (box(NetBox::Upload))
        return;
    onActionCancel_ = std::move(onCancel);
    QbMsgBoxHUD* upload = makeBox(NetBox::Upload, kActionKind, "UPLOAD COURSE ...", "");
    upload->buttonPressed.connect(this, &NetClientBoxes::onUploadButton);
    QbMsgBoxHUD* download = makeBox(NetBox::Download, kActionKind, "DOWNLOAD COURSE ...", "");
    download->buttonPressed.connect(this, &NetClientBoxes::onDownloadButton);
    QbMsgBoxHUD* highscore = makeBox(NetBox::Highscore, kActionKind, "SYNC HIGHSCORE ...", "");
    highscore->buttonPressed.connect(this, &NetClientBoxes::onHighscoreButton);
    for (QbMsgBoxHUD* box : {upload, download, highscore}) {
        Frost::WindowManager::instance()->addWindow(box);
        box->hide();
    }
}

void NetClientBoxes::setTitle(NetBox which, const std::string& text)
{
    // The text is captured by value because the caller's string may be gone when the task runs;
    // the conversion happens in the task too.
    onMainThread(which, [text](QbMsgBoxHUD& box) { box.setText(boxText(text)); });
}

void NetClientBoxes::setMainLine(NetBox which, const std::string& text)
{
    onMainThread(which, [text](QbMsgBoxHUD& box) {
        if (box.upperText)
            box.upperText->setText(boxText(text));
    });
}

void NetClientBoxes::setSecondLine(NetBox which, const std::string& text)
{
    onMainThread(which, [text](QbMsgBoxHUD& box) {
        if (box.lowerText)
            box.lowerText->setText(boxText(text));
    });
}

void NetClientBoxes::setButtonText(NetBox which, int textId)
{
    onMainThread(which, [textId](QbMsgBoxHUD& box) {
        if (box.button)
            box.button->setText(GlobalMessageDatabase::instance()->getMessage(textId));
    });
}

void NetClientBoxes::hideButton(NetBox which)
{
    onMainThread(which, [](QbMsgBoxHUD& box) {
        if (box.button)
            box.button->hide();
    });
}

void NetClientBoxes::setProgress(NetBox which, float percent)
{
    onMainThread(which, [percent](QbMsgBoxHUD& box) {
        // The value is passed on as given, with no clamping here.
        if (box.progressBar)
            box.progressBar->value = percent;
    });
}

void NetClientBoxes::show(NetBox which)
{
    onMainThread(which, [](QbMsgBoxHUD& box) { box.show(); });
}

void NetClientBoxes::hide(NetBox which)
{
    onMainThread(which, [](QbMsgBoxHUD& box) { box.hide(); });
}

void NetClientBoxes::showInfo(bool visible)
{
    // Posted without the weak reference, since the task uses only the HUD manager and can run
    // after this object has gone.
    MainThreadTasks::instance().post([visible] {
        // The launcher runs before the game's HUD exists.
        if (!HUDManager::exists())
            return;
        if (NetClientInfoHUD* info = HUDManager::instance()->getNetClientInfoHUD())
            visible ? info->showBox() : info->hideBox();
    });
}

void NetClientBoxes::setInfoText(const std::string& text)
{
    MainThreadTasks::instance().post([text] {
        if (!HUDManager::exists())
            return;
        if (NetClientInfoHUD* info = HUDManager::instance()->getNetClientInfoHUD())
            info->setText(text);
    });
}

void NetClientBoxes::onUploadButton()
{
    // Without a handler the press is ignored. The argument tells the handler, shared by the three
    // action boxes, which one was pressed.
    if (onActionCancel_)
        onActionCancel_(NetBox::Upload);
}

void NetClientBoxes::onDownloadButton()
{
    if (onActionCancel_)
        onActionCancel_(NetBox::Download);
}

void NetClientBoxes::onHighscoreButton()
{
    if (onActionCancel_)
        onActionCancel_(NetBox::Highscore);
}

void NetClientBoxes::onConnectionButton()
{
    // This handler is separate from the action boxes' one and is shared with the update box.
    if (onConnectionCancel_)
        onConnectionCancel_(NetBox::Connection);
}

void NetClientBoxes::onUpdateButton()
{
    if (onConnectionCancel_)
        onConnectionCancel_(NetBox::Update);
}

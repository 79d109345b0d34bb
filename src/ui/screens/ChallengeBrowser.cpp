/*
 * Builds the challenge browser's controls and keeps them in step with one state value. Handlers
 * set state_ and then call evaluate(), which shows, hides, captions and enables the controls for
 * that state and sets the lock during transfers. build() has to come first, as it creates the HUD
 * and connects the handlers; refresh() then fills the list, finds out whether the game is online
 * and goes idle. An inactive state means the browser is off the screen, and network results are
 * then not shown.
 */
#include "ui/screens/ChallengeBrowser.h"

#include "utils/Log.h"

#include "data/CourseIO.h"
#include "net/NetClient.h"
#include "services/MessageQueue.h"
#include "ui/screens/ScreenSupport.h"
#include "utils/Assert.h"

#include "frostgui/core/CheckBox.h"
#include "frostgui/core/FrameWindow.h"
#include "frostgui/core/ListControl.h"
#include "frostgui/core/ProgressBar.h"
#include "frostgui/core/StaticText.h"
#include "frostgui/core/WindowManager.h"

#include <cstdio>
#include <cstdlib>

using screens::screenText;

namespace {

void say(const std::string& line)
{
    logOutput(LOG_PROGRESS, "%s\n", line.c_str());
    std::fflush(stdout);
}

// The running game's queue; fatal when there is none.
MessageQueue& runningQueue()
{
    MessageQueue* queue = MessageQueue::current();
    QB_ASSERT(queue);
    return *queue;
}

// A null window is skipped, so captions can be set without checking each control first.
void setText(Frost::Window* window, const std::string& text)
{
    if (window)
        window->setText(screenText(text));
}

} // namespace

// ---- MultiBrowser ----

MultiBrowser::MultiBrowser() : MultiBrowser(runningQueue()) {}

// The queue is kept here as well as passed to the base, because the HUD, the info table and posted
// messages need it later. It must therefore outlive the browser.
MultiBrowser::MultiBrowser(MessageQueue& queue) : EditorBase(queue), queue_(&queue) {}

MultiBrowser::~MultiBrowser()
{
    // shutDown() makes the same call and leaves the pointer set, so destroyParts() can run twice
    // on one HUD.
    if (pMultiBrowserHUD_)
        pMultiBrowserHUD_->destroyParts();
}

// ---- ChallengeBrowser: life ----

ChallengeBrowser::ChallengeBrowser() : services_(&challengeBrowserServices()) {}

ChallengeBrowser::ChallengeBrowser(MessageQueue& queue, ChallengeBrowserServices& services)
    : MultiBrowser(queue), services_(&services)
{
}

ChallengeBrowser::~ChallengeBrowser() = default;

void ChallengeBrowser::build()
{
    downloadName_.clear();
    // -1 stands for no row, both for the clicked one and for the one to select again after a
    // reload.
    clickedRow_ = restoreRow_ = -1;
    locked_ = false;
    // Offline is assumed until refresh() has asked the net client.
    offline_ = true;

    pMultiBrowserHUD_ = new MultiBrowserHUD(*queue_);
    MultiBrowserHUD& hud = *pMultiBrowserHUD_;
    hud.build(GuiProduct::kDefaultSkinFile, kWidth, kColumns, kTabs, kActions, kListHeight);

    IngameCtrlHUDNC& filter = *hud.getFilterBox();
    filter.window()->setText(screenText("Challenge Browser"));
    filter.getCheckBox(0)->setText(screenText("My Challenges"));
    filter.getCheckBox(1)->setText(screenText("Available Challenges"));
    filter.getCheckBox(2)->hide();
    // Both filters are ticked before connectHandlers() runs, so this does not call
    // onFilterChanged().
    filter.getCheckBox(0)->setChecked(true);
    filter.getCheckBox(1)->setChecked(true);

    IngameCtrlHUDNB& actions = *hud.getActionBar();
    const char* const actionCaptions[kActions] = {"Update", "Fly To", "History", "Delete"};
    for (int i = 0; i < kActions; ++i)
        setText(actions.getButton(i), actionCaptions[i]);
    // Fly To and History start hidden. evaluate() shows them for a local challenge and hides them
    // again for one from the server.
    actions.getButton(1)->hide();
    actions.getButton(2)->hide();

    IngameCtrlHUD2B2T& status = *hud.getStatusLine();
    setText(status.pButton0_, "Refresh All");
    setText(status.pButton1_, "Back");

    // The order of these captions must match the sort handlers that connectHandlers() ties to the
    // same button numbers.
    const char* const columnCaptions[kColumns] = {"Challenge ID", "Height Meters", "Player Name A-z", "Time",
                                                  "Total Runs"};
    for (int i = 0; i < kColumns; ++i)
        setText(hud.getListToolBox()->getButton(i), columnCaptions[i]);

    setText(hud.getDownloadBar()->pButton0_, "Cancel");
    hud.getDownloadBar()->window()->hide();

    pChallengeInfoTable_ = new ChallengeInfoTable(*queue_);
    pChallengeInfoTable_->build();
    pChallengeInfoTable_->hide();
    pChallengeInfoTable_->closed.connect(this, &ChallengeBrowser::onInfoTableClosed);

    // Comes last, since it reaches into the parts of the HUD created above.
    connectHandlers();
}

void ChallengeBrowser::connectHandlers()
{
    MultiBrowserHUD& hud = *pMultiBrowserHUD_;
    hud.getFilterBox()->getCheckBox(0)->pressed.connect(this, &ChallengeBrowser::onFilterChanged);
    hud.getFilterBox()->getCheckBox(1)->pressed.connect(this, &ChallengeBrowser::onFilterChanged);

    IngameCtrlHUDNB& actions = *hud.getActionBar();
    // Button numbers are the only link between a caption and its handler. Button 0 reads Update or
    // Download depending on the selection, and onAction() tells the two apart by state_.
    actions.getButton(0)->pressedOnce.connect(this, &ChallengeBrowser::onAction);
    actions.getButton(1)->pressedOnce.connect(this, &ChallengeBrowser::onFlyTo);
    actions.getButton(2)->pressedOnce.connect(this, &ChallengeBrowser::onHistory);
    actions.getButton(3)->pressedOnce.connect(this, &ChallengeBrowser::onDelete);

    hud.getStatusLine()->pButton0_->pressedOnce.connect(this, &ChallengeBrowser::onRefreshAll);
    hud.getStatusLine()->pButton1_->pressedOnce.connect(this, &ChallengeBrowser::onBack);

    MultiListToolBoxHUD& list = *hud.getListToolBox();
    list.getButton(0)->pressedOnce.connect(this, &ChallengeBrowser::sortById);
    list.getButton(1)->pressedOnce.connect(this, &ChallengeBrowser::sortByHeight);
    list.getButton(2)->pressedOnce.connect(this, &ChallengeBrowser::sortByPlayer);
    list.getButton(3)->pressedOnce.connect(this, &ChallengeBrowser::sortByTime);
    list.getButton(4)->pressedOnce.connect(this, &ChallengeBrowser::sortByRuns);

    hud.getDownloadBar()->pButton0_->pressedOnce.connect(this, &ChallengeBrowser::onCancel);

    list.pListControl_->clicked.connect(this, &ChallengeBrowser::onRowClicked);
    list.pListControl_->selectionChanged.connect(this, &ChallengeBrowser::onListSelectionChanged);
    list.pListControl_->rightClicked.connect(this, &ChallengeBrowser::onListRightClicked);
}

// Takes the browser off the screen but keeps its parts. Results that arrive from now on still end
// the running transfer in onMessage(), but no longer change the controls.
void ChallengeBrowser::hideAll()
{
    state_ = kInactive;
    evaluate();
    if (pMultiBrowserHUD_)
        pMultiBrowserHUD_->hide();
}

void ChallengeBrowser::refresh()
{
    // The old indices and row codes are dropped before the courses are indexed again, so that the
    // refilled list does not mix old and new entries.
    clearIndices();
    rowCodes_.clear();
    indexCourses();
    setProgress(0.0f);
    fill(byHeight_);
    CourseIO* courses = services_->courses();
    const int local = courses ? courses->getNumLocalCourses() : 0;
    // The second number is the distance between the launcher's count and the local one: 12 local
    // courses and a launcher count of 40 give "My Ch.:12 / Available Ch. :28".
    setStatusText("My Ch.:" + std::to_string(local) +
                  " / Available Ch. :" + std::to_string(std::abs(services_->launcherCourseCount() - local)));
    NetClient* net = services_->netClient();
    // A missing net client counts as offline. This must be settled before evaluate(), whose idle
    // branch depends on it and, when offline, replaces the counts just written with the offline
    // notice.
    offline_ = !(net && net->isOnline());
    state_ = kIdle;
    evaluate();
    // The offline branch of evaluate() leaves the action bar alone, so it is hidden here for both
    // cases.
    if (pMultiBrowserHUD_)
        pMultiBrowserHUD_->getActionBar()->window()->hide();
}

void ChallengeBrowser::show()
{
    if (!pMultiBrowserHUD_)
        return;
    pMultiBrowserHUD_->setPosition(kLeft, kTop);
    pMultiBrowserHUD_->show();
    evaluate();
}

void ChallengeBrowser::onInfoTableClosed()
{
    // Back from the table the list is active again, so network results are heard.
    state_ = kIdle;
    show();
}

void ChallengeBrowser::relayout()
{
    if (pMultiBrowserHUD_)
        pMultiBrowserHUD_->relayout();
    if (pChallengeInfoTable_)
        pChallengeInfoTable_->relayout();
}

// Closes the info table too but keeps the HUD, so show() can bring the browser back. shutDown()
// below destroys the HUD's parts instead.
void ChallengeBrowser::leave()
{
    if (pChallengeInfoTable_)
        pChallengeInfoTable_->hide();
    state_ = kInactive;
    evaluate();
    if (pMultiBrowserHUD_)
        pMultiBrowserHUD_->hide();
}

void ChallengeBrowser::shutDown()
{
    state_ = kInactive;
    evaluate();
    if (pMultiBrowserHUD_)
        pMultiBrowserHUD_->destroyParts();
}

// ---- the controls follow the state ----

void ChallengeBrowser::evaluate()
{
    // Logged before the HUD check, so state changes show up in the log even when there is nothing
    // to update.
    say("evaluate " + std::to_string(state_));
    if (!pMultiBrowserHUD_)
        return;
    // The window manager's pointer is the input engine's normalised pointer in screen pixels.
    const Frost::Vector2 mouse = Frost::WindowManager::instance()->mousePosition();
    MultiBrowserHUD& hud = *pMultiBrowserHUD_;
    IngameCtrlHUDNB& actions = *hud.getActionBar();
    Frost::FrameWindow* actionBar = actions.window();
    HudButton* refreshAll = hud.getStatusLine()->pButton0_;
    switch (state_) {
    case kInactive:
        break;
    case kIdle:
        if (offline_) {
            refreshAll->disable();
            setStatusText(" You Play Offline ");
            setText(hud.getStatusLine()->pButton1_, "Back");
            actions.getButton(0)->disable();
        } else {
            setProgress(0.0f);
            refreshAll->enable();
            actions.getButton(0)->enable();
            actionBar->hide();
            hud.getDownloadBar()->window()->hide();
            // Going idle while online releases the lock that the three transfer states below set.
            locked_ = false;
        }
        break;
    case kLocalSelected:
        setText(actions.getButton(0), "Update");
        // An earlier server selection may have hidden three of these buttons, so the whole row is
        // shown again.
        for (int i = 0; i < kActions; ++i)
            actions.getButton(i)->show();
        // The bar opens at the pointer, next to the row just clicked, and is raised so that the
        // list does not cover it.
        actionBar->setPosition(mouse);
        setText(actions.getButton(3), "Delete");
        actionBar->show();
        Frost::WindowManager::instance()->bringToFront(actionBar);
        break;
    case kServerSelected:
        actionBar->setPosition(mouse);
        actionBar->show();
        // A challenge on the server can only be downloaded, so the bar shrinks to its first
        // button.
        setText(actions.getButton(0), "Download");
        actions.getButton(0)->show();
        actions.getButton(2)->hide();
        actions.getButton(3)->hide();
        actions.getButton(1)->hide();
        Frost::WindowManager::instance()->bringToFront(actionBar);
        break;
    case kDownloading:
        // While locked_ is set, row clicks and the action handlers return early, so the selection
        // cannot change under a running transfer.
        locked_ = true;
        setProgress(0.0f);
        hud.getDownloadBar()->window()->show();
        setDownloadText("... Downloading Challenge ...");
        break;
    case kRefreshing:
        locked_ = true;
        hud.getDownloadBar()->window()->show();
        // Refreshing starts at the half mark rather than at zero; the bar moves on only if
        // progress messages arrive.
        setProgress(50.0f);
        setDownloadText("... Refresh Available Challenges List ...");
        break;
    case kUpdating:
        locked_ = true;
        setProgress(0.0f);
        hud.getDownloadBar()->window()->show();
        setDownloadText("... Updating Challenge ...");
        break;
    default:
        actionBar->hide();
        break;
    }
}

void ChallengeBrowser::setProgress(float percent)
{
    if (pMultiBrowserHUD_ && pMultiBrowserHUD_->getDownloadBar()->pProgressBar_)
        pMultiBrowserHUD_->getDownloadBar()->pProgressBar_->value = percent;
}

void ChallengeBrowser::setDownloadText(const std::string& text)
{
    if (pMultiBrowserHUD_)
        setText(pMultiBrowserHUD_->getDownloadBar()->pText0_, text);
}

void ChallengeBrowser::setStatusText(const std::string& text)
{
    if (pMultiBrowserHUD_)
        setText(pMultiBrowserHUD_->getStatusLine()->pText0_, text);
}

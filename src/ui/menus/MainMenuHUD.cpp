/*
 * Runs the main menu as two windows: a four-button menu and a prompt for a new rider's name.
 * build() creates and wires both, and has to run before a button handler or showForCurrentRider()
 * can do its work. showForCurrentRider() then tries to load the rider named in the setup data:
 * success enables the start button, failure leads to the name prompt. A name accepted there is
 * handed to MeshConfigManager as the pending rider name before the rider configuration state is
 * requested. State changes go through changeState(), which gives way to commands already queued.
 */
#include "ui/menus/MainMenuHUD.h"

#include "utils/Log.h"

#include "mesh/MeshConfigManager.h"
#include "services/DataDirectory.h"
#include "services/GlobalMessageDatabase.h"
#include "services/SetupData.h"
#include "ui/hud/GameStateQueue.h"
#include "ui/menus/MenuServices.h"
#include "utils/Log.h"

#include "frostgui/core/EditField.h"
#include "frostgui/core/FrameWindow.h"
#include "frostgui/core/StaticText.h"
#include "frostgui/core/WindowManager.h"

#include <cstdio>

using namespace Frost;

namespace {

const char* const kUserDirectory = "userdata";
// The first camp's name and a morning hour, until the camp sets its own headline.
const char* const kFirstHeadlineTime = " 09:30 AM";

// Entries of the text table (English where it has none).
constexpr int kMenuStartGameText = 2000;
constexpr int kMenuPlayerConfigText = 2001;
constexpr int kMenuCreditsText = 2002;
constexpr int kMenuExitText = 2003;
constexpr int kMenuNewRiderText = 2004;
constexpr int kMenuNewPlayerTitleText = 2006;
constexpr int kMenuNewPlayerHintText = 2007;
constexpr int kMenuNewPlayerLimitText = 2008;
constexpr int kMenuFirstCampText = 2010;
constexpr int kMenuOkText = 1412;
constexpr int kMenuCancelText = 1413;
constexpr int kMenuRiderPrefixText = 2825;
// The text table's two lines for a refused name: which names the window takes.
constexpr int kNameRuleLine1Text = 2971;
constexpr int kNameRuleLine2Text = 2972;

// Converts plain text such as literals, rider names and callers' texts. Results of localizedText()
// are joined to it as they are, so they must not be passed through here as well.
std::string mainMenuBytePairs(const std::string& text)
{
    return GlobalMessageDatabase::toUnicode(text);
}

std::string newRiderCaption()
{
    return localizedText(kMenuNewRiderText, "Setup New Rider");
}

// Flushes stdout right after logging, so that a progress line written there is not held back in
// the buffer.
void printLine(const std::string& text)
{
    logOutput(LOG_PROGRESS, "%s\n", text.c_str());
    std::fflush(stdout);
}

} // namespace

MainMenuHUD::~MainMenuHUD()
{
    // The checks cover an object destroyed before build() has made its windows. The windows are
    // ended through shutDown(), not through delete.
    if (pMenuHUD_)
        pMenuHUD_->shutDown();
    if (pNewPlayerHUD_)
        pNewPlayerHUD_->shutDown();
}

void MainMenuHUD::build()
{
    const Vector2 screen = WindowManager::instance()->screenSize();

    pMenuHUD_ = new IngameCtrlHUD1H1T4B();
    pMenuHUD_->build(GuiProduct::kDefaultSkinFile, kMenuWidth);
    pMenuHUD_->pText0_->setText(localizedText(kMenuFirstCampText, "Central Nordland Basecamp") +
                                mainMenuBytePairs(kFirstHeadlineTime));
    pMenuHUD_->pButton0_->setText(localizedText(kMenuStartGameText, "Start Game"));
    pMenuHUD_->pButton1_->setText(localizedText(kMenuPlayerConfigText, "Player Config"));
    pMenuHUD_->pButton2_->setText(localizedText(kMenuCreditsText, "Credits"));
    pMenuHUD_->pButton3_->setText(localizedText(kMenuExitText, "Exit"));
    pMenuHUD_->pButton0_->pressedOnce.connect(this, &MainMenuHUD::startGamePressed);
    pMenuHUD_->pButton1_->pressedOnce.connect(this, &MainMenuHUD::playerConfigPressed);
    pMenuHUD_->pButton2_->pressedOnce.connect(this, &MainMenuHUD::creditsPressed);
    pMenuHUD_->pButton3_->pressedOnce.connect(this, &MainMenuHUD::exitPressed);
    // Whole pixels: a text drawn at a fraction of a pixel blurs.
    const float menuWidth = pMenuHUD_->window()->size().x;
    // For example, a 1024-pixel screen and a 301-pixel menu give 512 - 150.5 = 361.5, which the
    // cast cuts to 361.
    pMenuHUD_->window()->setPosition(
        Vector2(static_cast<float>(static_cast<int>(screen.x / 2 - menuWidth / 2)), screen.y - kDistanceFromBottom));

    pNewPlayerHUD_ = new IngameCtrlHUD1H2T1E2B();
    pNewPlayerHUD_->build(GuiProduct::kDefaultSkinFile, kNewPlayerWidth);
    // The limit text set below spells out 12 characters, in the table entry and in its English
    // fallback, so the constant and the texts have to change together.
    pNewPlayerHUD_->maxEditLength_ = kMaxNameLength;
    pNewPlayerHUD_->window()->setPosition(Vector2(screen.x / 2 - kNewPlayerWidth / 2, screen.y - kDistanceFromBottom));
    pNewPlayerHUD_->pText0_->setText(localizedText(kMenuNewPlayerTitleText, "Create A New Player"));
    pNewPlayerHUD_->pText1_->setText(localizedText(kMenuNewPlayerHintText, "Choose an unique identifier"));
    pNewPlayerHUD_->pText2_->setText(localizedText(kMenuNewPlayerLimitText, "with max 12 characters"));
    pNewPlayerHUD_->pButton0_->setText(localizedText(kMenuCancelText, "Cancel"));
    pNewPlayerHUD_->pButton1_->setText(localizedText(kMenuOkText, "Ok"));
    pNewPlayerHUD_->pButton0_->pressedOnce.connect(this, &MainMenuHUD::playerNameSetupCancelPressed);
    pNewPlayerHUD_->pButton1_->pressedOnce.connect(this, &MainMenuHUD::playerNameSetupOkPressed);
    pNewPlayerHUD_->pEditField_->textChanged.connect(this, &MainMenuHUD::playerNameChanged);
}

// Before build() there is no text widget, and the headline is dropped rather than kept for later;
// setInfoText() behaves the same way.
void MainMenuHUD::setHeadline(const std::string& text)
{
    if (pMenuHUD_)
        pMenuHUD_->pText0_->setText(mainMenuBytePairs(text));
}

void MainMenuHUD::setInfoText(const std::string& text)
{
    if (pMenuHUD_)
        pMenuHUD_->pText1_->setText(mainMenuBytePairs(text));
}

void MainMenuHUD::hide()
{
    if (pMenuHUD_)
        pMenuHUD_->window()->hide();
}

// Requests a state only when the queue exists and is empty of pending commands, so a second press
// cannot stack another change on one still waiting. Returns false when nothing was requested; the
// handlers here ignore that result and carry on with their window changes or transition.
bool MainMenuHUD::changeState(const char* name)
{
    GameStateQueue* states = menuServices().states();
    if (!states || states->hasPendingCommands())
        return false;
    states->changeState(name);
    return true;
}

// Swaps the menu for the name prompt. Both windows are used unchecked, so build() must have run.
// The pending name is cleared first, so a name from an earlier attempt does not linger, and the
// two hint lines are set again because a refused name replaces them with the naming rules.
void MainMenuHUD::askForNewRider()
{
    if (MeshConfigManager* riders = MeshConfigManager::instance())
        riders->clearPendingRiderName();
    pMenuHUD_->window()->hide();
    pNewPlayerHUD_->pText1_->setText(localizedText(kMenuNewPlayerHintText, "Choose an unique identifier"));
    pNewPlayerHUD_->pText2_->setText(localizedText(kMenuNewPlayerLimitText, "with max 12 characters"));
    pNewPlayerHUD_->window()->show();
    pMenuHUD_->pButton1_->setText(newRiderCaption());
}

void MainMenuHUD::showForCurrentRider()
{
    if (!pMenuHUD_)
        return;
    // Disabled up front and enabled again only after a successful load, so an empty name, a
    // missing manager and a failed load all leave it off.
    pMenuHUD_->pButton0_->disable();
    DataDirectory::setDirectory(kUserDirectory);
    const std::string name = theSetupData().meshConfigName;
    MeshConfigManager* riders = MeshConfigManager::instance();
    if (!name.empty() && riders) {
        if (menuServices().riderFigureExists())
            printLine("LOADED RIDER CFG: " + name);
        // Only -1 counts as failure. The index is not kept, because startGamePressed() looks the
        // rider up again by name.
        if (riders->loadConfig(name) != -1) {
            riders->clearPendingRiderName();
            pMenuHUD_->pButton1_->setText(localizedText(kMenuRiderPrefixText, "Rider: ") + mainMenuBytePairs(name));
            pMenuHUD_->pButton0_->enable();
            if (!pMenuHUD_->window()->isVisible())
                pMenuHUD_->window()->show();
            bRiderLoaded_ = true;
            return;
        }
    }
    // No rider, or one whose file does not load: the player is asked for a new one.
    askForNewRider();
    bRiderLoaded_ = false;
}

// Fetches the rider's configuration anew by name, since showForCurrentRider() keeps only a flag.
// The bonus songs are set from its song range before the drop point state is requested.
void MainMenuHUD::startGamePressed()
{
    menuServices().startTransition();
    const std::string name = theSetupData().meshConfigName;
    MeshConfigManager* riders = MeshConfigManager::instance();
    MeshConfigManager::ConfigPtr config;
    if (!name.empty() && riders) {
        // A configuration already in memory is preferred; the file is loaded only when the lookup
        // finds nothing. If that fails too, config stays empty and the song range passed on is 0.
        config = riders->findConfig(name);
        if (config) {
            printLine(" Player Config Allready Loaded " + name);
        } else {
            const int index = riders->loadConfig(name);
            if (index >= 0)
                config = riders->getConfig(index);
        }
        if (config)
            config->Dump();
    }
    // The button is enabled only while a rider is loaded; a file gone meanwhile unlocks nothing.
    menuServices().lockBonusSongs(config ? config->GetSongRange() : 0);
    changeState(menu_states::kSelectDropPoint);
    pMenuHUD_->window()->hide();
}

// bRiderLoaded_ holds the outcome of the last showForCurrentRider(), so after a failed load this
// button leads back to the name prompt instead of the configuration.
void MainMenuHUD::playerConfigPressed()
{
    if (bRiderLoaded_)
        openRiderConfig();
    else
        askForNewRider();
}

void MainMenuHUD::openRiderConfig()
{
    changeState(menu_states::kRiderConfig);
    // The transition runs even when the change was refused: the pending command it waits for
    // brings the same picture.
    menuServices().startTransition();
}

void MainMenuHUD::creditsPressed()
{
    changeState(menu_states::kCredits);
}

// Goes to the queue directly, not through changeState(), so pending commands do not make the quit
// request be dropped here.
void MainMenuHUD::exitPressed()
{
    if (GameStateQueue* states = menuServices().states())
        states->requestQuit();
}

// Accepts or refuses the typed name. A refused one, such as the single letter "a", clears the
// pending name and leaves the prompt open for another try.
void MainMenuHUD::playerNameSetupOkPressed()
{
    const std::string name = pNewPlayerHUD_->getEditText();
    MeshConfigManager* riders = MeshConfigManager::instance();
    // The name becomes the rider's file name: one the file rule refuses could never be saved.
    if (name.size() < static_cast<std::size_t>(kMinNameLength) || !isSafeDataName(name)) {
        if (riders)
            riders->clearPendingRiderName();
        // The field drops what it cannot show, so the player may not see what was wrong: the
        // window's two lines say which names it takes until it is asked for again.
        logMessage(LOG_WARNING,
                   "MainMenu: the rider name \"%s\" is refused: a name has 2 to 12 of A-Z a-z 0-9 space . - @ _, "
                   "no dot first and no two dots in a row",
                   name.c_str());
        pNewPlayerHUD_->pText1_->setText(
            localizedText(kNameRuleLine1Text, "Use A-Z, a-z, 0-9, space, . - @ or underscore"));
        pNewPlayerHUD_->pText2_->setText(
            localizedText(kNameRuleLine2Text, "2 to 12 characters, no dot first, no two dots"));
        return;
    }
    // Stored before the state change is requested, so the name is in place by the time the new
    // state starts.
    if (riders)
        riders->setPendingRiderName(name);
    pNewPlayerHUD_->window()->hide();
    changeState(menu_states::kRiderConfig);
    menuServices().startTransition();
}

// Returns to the menu without touching the start button or bRiderLoaded_; after a failed load both
// still say that no rider is available.
void MainMenuHUD::playerNameSetupCancelPressed()
{
    printLine("playerNameSetupCancelPressed");
    pNewPlayerHUD_->window()->hide();
    pMenuHUD_->pButton1_->setText(newRiderCaption());
    pMenuHUD_->window()->show();
}

void MainMenuHUD::playerNameChanged(const std::string& text)
{
    pNewPlayerHUD_->limitEditText(text);
}

/*
 * Connects the screen interfaces that the game states call to the HUD windows behind them. Most
 * adapters hold no data: a call looks its window up through HUDManager and forwards to it, so one
 * static object can serve for the whole run. The pause settings, the main menu and the challenge
 * browser differ, since their adapters hold a screen of their own, and the first two build it
 * late. installGameScreenHooks() hands adapters and makers to the game's setters, while the main
 * menu's maker registers itself during static initialization.
 */
#include "game/GameScreenHooks.h"

#include "ScreenHookSupport.h"

#include "core/GameEngine.h"
#include "frostgui/core/WindowManager.h"
#include "game/CampScreens.h"
#include "game/DropPointScreens.h"
#include "game/FreeRideScreens.h"
#include "game/GameScreens.h"
#include "mesh/MeshConfigObject.h"
#include "ui/HUDManager.h"
#include "ui/hud/LineMessageBoxes.h"
#include "ui/menus/CreditsGameHUD.h"
#include "ui/menus/MainMenuHUD.h"
#include "ui/menus/UserSettingsHUD.h"
#include "ui/screens/ChallengeBrowser.h"
#include "ui/screens/DropPointScreens.h"
#include "ui/screens/EndOfRunScreens.h"
#include "ui/screens/FreerideRunPanels.h"
#include "ui/screens/InfoLabels.h"
#include "ui/screens/PushRiderTutorialHUD.h"
#include "ui/screens/RideIndicators.h"
#include "ui/screens/Riderstats_overallHUD.h"
#include "ui/screens/RunEndQuestions.h"
#include "ui/screens/StatusLines.h"
#include "ui/screens/TimeScreens.h"
#include "worldentities/DropZoneLabel.h"

#include <memory>

namespace {

using screenhooks::hud;
using screenhooks::on;

// ---- the drop-point selection ----

struct Panel : DroppointPanelScreen {
    void setLine1(const std::string& t) override
    {
        on(&HUDManager::getSelectDroppointHUD, [&](SelectDroppointHUD& s) { s.setLine1(t); });
    }
    void setLine2(const std::string& t) override
    {
        on(&HUDManager::getSelectDroppointHUD, [&](SelectDroppointHUD& s) { s.setLine2(t); });
    }
    void setLine3(const std::string& t) override
    {
        on(&HUDManager::getSelectDroppointHUD, [&](SelectDroppointHUD& s) { s.setLine3(t); });
    }
    void show() override
    {
        on(&HUDManager::getSelectDroppointHUD, [](SelectDroppointHUD& s) { s.show(); });
    }
    // The info lines have their own showInfo() and hideInfo(), but sit in the same
    // SelectDroppointHUD as the three lines above.
    void setInfoLine1(const std::string& t) override
    {
        on(&HUDManager::getSelectDroppointHUD, [&](SelectDroppointHUD& s) { s.setInfoLine1(t); });
    }
    void setInfoLine2(const std::string& t) override
    {
        on(&HUDManager::getSelectDroppointHUD, [&](SelectDroppointHUD& s) { s.setInfoLine2(t); });
    }
    void setInfoLine3(const std::string& t) override
    {
        on(&HUDManager::getSelectDroppointHUD, [&](SelectDroppointHUD& s) { s.setInfoLine3(t); });
    }
    void showInfo() override
    {
        on(&HUDManager::getSelectDroppointHUD, [](SelectDroppointHUD& s) { s.showInfo(); });
    }
    void hideInfo() override
    {
        on(&HUDManager::getSelectDroppointHUD, [](SelectDroppointHUD& s) { s.hideInfo(); });
    }
    void hide() override
    {
        on(&HUDManager::getSelectDroppointHUD, [](SelectDroppointHUD& s) { s.hide(); });
    }
};

struct TimeWindow : TimeWindowScreen {
    bool isVisible() const override
    {
        // This is the answer whenever the lambda below does not run, so a missing window counts as
        // hidden.
        bool visible = false;
        // The lambda writes to a local through a reference and the result is read on the next
        // line: it has to run before on() returns. The other lambdas that capture arguments by
        // reference rely on the same thing.
        on(&HUDManager::getTimeHUD, [&](TimeHUD& s) { visible = s.isVisible(); });
        return visible;
    }
    void show() override
    {
        on(&HUDManager::getTimeHUD, [](TimeHUD& s) { s.show(); });
    }
    void hide() override
    {
        on(&HUDManager::getTimeHUD, [](TimeHUD& s) { s.hide(); });
    }
    void refresh() override
    {
        on(&HUDManager::getTimeHUD, [](TimeHUD& s) { s.refresh(); });
    }
};

// Drives TimeMiniHUD, a different window from the TimeHUD behind TimeWindow, so hiding one leaves
// the other to its own adapter.
struct TimeLine : TimeLineScreen {
    void hide() override
    {
        on(&HUDManager::getTimeMiniHUD, [](TimeMiniHUD& s) { s.hide(); });
    }
};

// The one static instance serves two users: the drop-point selection gets its address directly,
// and the camp gets it through findReport. Both therefore drive the same window, and a button mode
// set by one is what the other finds.
struct Report : ProgressReportScreen {
    void setButtonMode(bool letsGo) override
    {
        on(&HUDManager::getRiderstats_overallHUD, [&](Riderstats_overallHUD& s) { s.setButtonMode(letsGo); });
    }
    void showButton() override
    {
        on(&HUDManager::getRiderstats_overallHUD, [](Riderstats_overallHUD& s) { s.showButton(); });
    }
    void hideButton() override
    {
        on(&HUDManager::getRiderstats_overallHUD, [](Riderstats_overallHUD& s) { s.hideButton(); });
    }
    // The interface takes a reference and the window a pointer, so a caller must have a rider to
    // pass. The pointer refers to the caller's object, not to a copy made here.
    void updateReport(const MeshConfigObject& rider) override
    {
        on(&HUDManager::getRiderstats_overallHUD, [&](Riderstats_overallHUD& s) { s.updateReport(&rider); });
    }
    void show() override
    {
        on(&HUDManager::getRiderstats_overallHUD, [](Riderstats_overallHUD& s) { s.show(); });
    }
    void hide() override
    {
        on(&HUDManager::getRiderstats_overallHUD, [](Riderstats_overallHUD& s) { s.hide(); });
    }
};

struct FlyTo : FlyToQuestionScreen {
    // Both texts go to the window's setFirstDescent(); this adapter offers no other wording for
    // the question.
    void setInfo(const std::string& terrain, const std::string& gps) override
    {
        on(&HUDManager::getAskFlyToHUD, [&](AskFlyToHUD& s) { s.setFirstDescent(terrain, gps); });
    }
    void show() override
    {
        on(&HUDManager::getAskFlyToHUD, [](AskFlyToHUD& s) { s.show(); });
    }
    void hide() override
    {
        on(&HUDManager::getAskFlyToHUD, [](AskFlyToHUD& s) { s.hide(); });
    }
};

struct OneLiner : OneLinerScreen {
    void setText(const std::string& t) override
    {
        on(&HUDManager::getInfo1LinerHUD, [&](Info1LinerHUD& s) { s.setText(t); });
    }
    void setVerticalPosition(float f) override
    {
        on(&HUDManager::getInfo1LinerHUD, [&](Info1LinerHUD& s) { s.setVerticalPosition(f); });
    }
    void show() override
    {
        on(&HUDManager::getInfo1LinerHUD, [](Info1LinerHUD& s) { s.show(); });
    }
    void hide() override
    {
        on(&HUDManager::getInfo1LinerHUD, [](Info1LinerHUD& s) { s.hide(); });
    }
};

// ---- the free-ride run ----

struct DropQuestion : DropQuestionScreen {
    void setFirstDescent() override
    {
        on(&HUDManager::getAskDropInFreerideHUD, [](AskDropInFreerideHUD& s) { s.setFirstDescent(); });
    }
    // Counterpart of setFirstDescent(): the caller picks one of the two before show(), because
    // show() itself carries no content.
    void setChallenge(const std::string& bestPlayer, int heightMetres) override
    {
        on(&HUDManager::getAskDropInFreerideHUD,
           [&](AskDropInFreerideHUD& s) { s.setChallenge(bestPlayer, heightMetres); });
    }
    void show() override
    {
        on(&HUDManager::getAskDropInFreerideHUD, [](AskDropInFreerideHUD& s) { s.show(); });
    }
    void hide() override
    {
        on(&HUDManager::getAskDropInFreerideHUD, [](AskDropInFreerideHUD& s) { s.hide(); });
    }
};

// Covers several targets: the bail message, the impact meter and the game-over question are
// windows of their own, while the bail indicator and the ride info are calls on HUDManager itself.
// Those calls have no window getter to go through, hence the explicit test of hud().
struct Bail : BailScreens {
    void showBailMessage() override
    {
        on(&HUDManager::getOnBailHUD, [](OnBailHUD& s) { s.show(); });
    }
    void hideBailMessage() override
    {
        on(&HUDManager::getOnBailHUD, [](OnBailHUD& s) { s.hide(); });
    }
    void showBailIndicator() override
    {
        if (HUDManager* h = hud())
            h->showBailIndicator();
    }
    void hideBailIndicator() override
    {
        if (HUDManager* h = hud())
            h->hideBailIndicator();
    }
    void showRideInfo() override
    {
        if (HUDManager* h = hud())
            h->showRideInfo();
    }
    void showImpactMeter(const std::string& line1, const std::string& line2, int value) override
    {
        on(&HUDManager::getImpactMeterHUD, [&](ImpactMeterHUD& s) {
            // Texts and value go in before show(), so the meter comes up with this impact's
            // numbers and not those of the one before.
            s.setText(line1, line2);
            s.setValue(value);
            s.show();
        });
    }
    void showGameOverQuestion() override
    {
        on(&HUDManager::getGameOverHUD, [](GameOverHUD& s) { s.show(); });
    }
    void hideGameOverQuestion() override
    {
        on(&HUDManager::getGameOverHUD, [](GameOverHUD& s) { s.hide(); });
    }
};

struct Ride : RideScreens {
    void showChallenge(const std::string& line1, const std::string& line2, const std::string& line3) override
    {
        on(&HUDManager::getFreerideChallengeHUD, [&](FreerideChallengeHUD& s) {
            s.setLine1(line1);
            s.setLine2(line2);
            s.setLine3(line3);
            s.show();
        });
    }
    // Only selects the song. The same BonusSongHUD is shown and hidden by showSong() and
    // hideSong() of Interrupts, so a change of window has to be made in both adapters.
    void setBonusSong(int song) override
    {
        on(&HUDManager::getBonusSongHUD, [&](BonusSongHUD& s) { s.setSong(song); });
    }
};

// Three windows share this adapter: the arrival at a base, the found bonus asset and the bonus
// song. Each has its own show and hide pair, and nothing here closes one when another opens; that
// order is up to the caller.
struct Interrupts : InterruptScreens {
    void setEnterEnabled(bool enabled) override
    {
        // The window has two separate calls in place of a flag, so true maps to enableEnterBase()
        // and false to disableEnterBase(). Neither shows the window.
        on(&HUDManager::getHeliBaseEnteredHUD, [enabled](HeliBaseEnteredHUD& s) {
            if (enabled)
                s.enableEnterBase();
            else
                s.disableEnterBase();
        });
    }
    void showBaseArrival() override
    {
        on(&HUDManager::getHeliBaseEnteredHUD, [](HeliBaseEnteredHUD& s) { s.show(); });
    }
    void hideBaseArrival() override
    {
        on(&HUDManager::getHeliBaseEnteredHUD, [](HeliBaseEnteredHUD& s) { s.hide(); });
    }
    // Fills the window without showing it; showFound() is a separate step, so the caller sets the
    // texts first.
    void setFoundTexts(const std::string& headline, const std::string& line1, const std::string& line2,
                       const std::string& line3) override
    {
        on(&HUDManager::getBonusAssetFoundHUD,
           [&](BonusAssetFoundHUD& s) { s.setTexts(headline, line1, line2, line3); });
    }
    void showFound() override
    {
        on(&HUDManager::getBonusAssetFoundHUD, [](BonusAssetFoundHUD& s) { s.show(); });
    }
    void hideFound() override
    {
        on(&HUDManager::getBonusAssetFoundHUD, [](BonusAssetFoundHUD& s) { s.hide(); });
    }
    void showSong() override
    {
        on(&HUDManager::getBonusSongHUD, [](BonusSongHUD& s) { s.show(); });
    }
    void hideSong() override
    {
        on(&HUDManager::getBonusSongHUD, [](BonusSongHUD& s) { s.hide(); });
    }
};

// ---- the camp's states ----

struct JukeboxLine : JukeboxLineScreen {
    // The interface passes two texts, but this window's line takes one: the second is left unnamed
    // and dropped.
    void setTitle(const std::string& first, const std::string&) override
    {
        on(&HUDManager::getMusicPlayerHUD, [&](MusicPlayerHUD& s) { s.setTitle(first); });
    }
    void show() override
    {
        on(&HUDManager::getMusicPlayerHUD, [](MusicPlayerHUD& s) { s.show(); });
    }
    void hide() override
    {
        on(&HUDManager::getMusicPlayerHUD, [](MusicPlayerHUD& s) { s.hide(); });
    }
};

struct Credits : CreditsScreen {
    void show() override
    {
        on(&HUDManager::getCreditsGameHUD, [](CreditsGameHUD& s) { s.show(); });
    }
    void hide() override
    {
        on(&HUDManager::getCreditsGameHUD, [](CreditsGameHUD& s) { s.hide(); });
    }
};

// The pause's settings bar. The pause makes it when the game's states are registered, before
// the interface exists: the window is built on its first use, once the window manager is there.
class PauseSettings : public PauseSettingsScreen {
  public:
    ~PauseSettings() override
    {
        // window() registered this window with the manager, so it is taken out before the delete;
        // otherwise the manager would be left with a pointer to freed memory. If the settings were
        // never shown, window_ is null and the manager is not touched.
        if (window_)
            Frost::WindowManager::instance()->removeWindow(window_);
        delete window_;
    }
    void show() override
    {
        // The one call that may build the window. Without a HUDManager it does nothing, and the
        // next show() tries again.
        if (UserSettingsHUD* w = window())
            w->show();
    }
    void hideAll() override
    {
        // Tests the member instead of calling window(): hiding or detaching must not build a
        // window that was never shown.
        if (window_)
            window_->hideAll();
    }
    void detachWindows() override
    {
        if (window_)
            window_->detachWindows();
    }

  private:
    UserSettingsHUD* window()
    {
        // A null result is not remembered: while hud() is null each call checks again, and once
        // the window exists the test is skipped and the same pointer comes back.
        if (!window_ && hud()) {
            window_ = new UserSettingsHUD;
            Frost::WindowManager::instance()->addWindow(window_);
            // A new window starts with its parts hidden, so what appears is decided by the show()
            // that follows.
            window_->hideAll();
        }
        return window_;
    }
    // Owned by this object and deleted in the destructor, although the window manager is given the
    // pointer too.
    UserSettingsHUD* window_ = nullptr;
};

// ---- the drop-zone label ----

class DropZone : public DropZoneLabel {
  public:
    // The label belongs to HUDManager, not to this object. Several DropZone objects would write to
    // the same label, and destroying one neither hides nor deletes it.
    void setText(const std::string& text) override
    {
        if (FreerideInfoLabelHUD* l = label())
            l->setText(text);
    }
    void show() override
    {
        if (FreerideInfoLabelHUD* l = label())
            l->show();
    }
    void hide() override
    {
        if (FreerideInfoLabelHUD* l = label())
            l->hide();
    }
    // May be null, as label() may be; a caller has to test it before use.
    Frost::Window* window() override { return label(); }

  private:
    // Null in two cases: there is no HUDManager, or it has no such label. The result is not kept,
    // so a label that appears later is found by the next call.
    static FreerideInfoLabelHUD* label()
    {
        HUDManager* h = hud();
        return h ? h->getFreerideInfoLabelHUD() : nullptr;
    }
};

// ---- the story scenes' message bar ----

class StoryBar : public StoryMessageScreen {
  public:
    void show(const std::string& line1, const std::string& line2) override
    {
        on(&HUDManager::getPushRiderTutorialHUD, [&](PushRiderTutorialHUD& bar) {
            // Both lines are replaced before the bar is shown, so no text of an earlier scene
            // appears with it.
            bar.setTexts(line1, line2);
            bar.show();
        });
    }
    void hide() override
    {
        on(&HUDManager::getPushRiderTutorialHUD, [](PushRiderTutorialHUD& bar) { bar.hide(); });
    }
};

// ---- the camp's main menu ----

// The menu as the main-menu state holds it. The state is made when the states are registered,
// before the engine opens its window and the interface: the menu is built on the state's first
// call that finds the interface root, and until then (or in a game without one) calls change
// nothing.
class DeferredMainMenu : public MainMenuScreen {
  public:
    void setHeadline(const std::string& text) override
    {
        if (MainMenuHUD* m = menu())
            m->setHeadline(text);
    }
    void setInfoText(const std::string& text) override
    {
        if (MainMenuHUD* m = menu())
            m->setInfoText(text);
    }
    void showForCurrentRider() override
    {
        if (MainMenuHUD* m = menu())
            m->showForCurrentRider();
    }
    void hide() override
    {
        // Goes through menu() like the other calls, so even a hide() can build the menu when the
        // interface root is there, unlike the pause settings.
        if (MainMenuHUD* m = menu())
            m->hide();
    }

  private:
    MainMenuHUD* menu()
    {
        // The order matters: exists() is asked before instance(), so the engine is only fetched
        // once there is one, and its interface root is tested last.
        if (!menu_ && GameEngine::exists() && GameEngine::instance()->getUI()) {
            menu_ = std::make_unique<MainMenuHUD>();
            menu_->build();
        }
        return menu_.get();
    }
    std::unique_ptr<MainMenuHUD> menu_;
};

// The menu joins the main-menu state through its maker.
[[maybe_unused]] const bool g_makerInstalled = [] {
    // Runs during static initialization, and the bool exists only to make that happen. It stores a
    // maker and builds nothing, so it needs no engine yet.
    setMainMenuScreenMaker([] { return std::unique_ptr<MainMenuScreen>(std::make_unique<DeferredMainMenu>()); });
    return true;
}();

// ---- the challenge browser ----

// The browser state owns the screen through the game's interface; the browser itself is
// reference counted, as every listener of the message queue is.
class BrowserScreen : public ChallengeBrowserScreen {
  public:
    // Builds the browser at once, without the deferral of DeferredMainMenu; the maker in
    // installChallengeBrowser() checks the engine and its message queue first.
    BrowserScreen() : browser_(new ChallengeBrowser) { browser_->build(); }
    void refresh() override { browser_->refresh(); }
    void show() override { browser_->show(); }
    void hideAll() override { browser_->hideAll(); }
    void relayout() override { browser_->relayout(); }
    void leave() override { browser_->leave(); }
    void shutDown() override { browser_->shutDown(); }

  private:
    RefPtr<ChallengeBrowser> browser_;
};

} // namespace

// Registers the maker only. The engine is checked each time a browser is asked for, so this may
// run before the message queue exists.
void installChallengeBrowser()
{
    setChallengeBrowserMaker([]() -> std::unique_ptr<ChallengeBrowserScreen> {
        // Null tells the caller that no browser can be made now; a later request checks afresh.
        if (!GameEngine::exists() || !GameEngine::instance()->getMessageQueue())
            return nullptr;
        return std::make_unique<BrowserScreen>();
    });
}

// Returns the same object to every caller, built on the first call. installGameScreenHooks()
// registers this one too, so direct callers and the run's states share it.
InterruptScreens& hudInterruptScreens()
{
    static Interrupts interrupts;
    return interrupts;
}

// The adapters are function-local statics because their addresses are handed out and must stay
// valid after this function returns. A second call would register the same objects again, not new
// ones.
void installGameScreenHooks(const OutfitEditorMaker& makeOutfitEditor)
{
    static Panel panel;
    static TimeWindow timeWindow;
    static TimeLine timeLine;
    static Report report;
    static FlyTo flyTo;
    static OneLiner oneLiner;
    DropPointScreens drop;
    drop.panel = &panel;
    drop.timeWindow = &timeWindow;
    drop.timeLine = &timeLine;
    drop.report = &report;
    drop.flyTo = &flyTo;
    drop.oneLiner = &oneLiner;
    setDropPointScreens(drop);

    static DropQuestion question;
    static Bail bail;
    static Ride ride;
    setDropQuestionScreen(&question);
    setBailScreens(&bail);
    setRideScreens(&ride);
    setInterruptScreens(&hudInterruptScreens());
    static StoryBar story;
    setStoryMessageScreen(&story);
    installEndOfRunScreenHooks();

    static JukeboxLine jukebox;
    static Credits credits;
    CampScreenHooks camp;
    // Makes a new PauseSettings per request, owned by whoever asked; its window still waits for
    // the first show().
    camp.makeSettings = [] { return std::make_unique<PauseSettings>(); };
    camp.makeOutfitEditor = makeOutfitEditor;
    // The drop-point hooks above get the adapter's address outright, but the camp asks each time
    // and gets null while there is no HUDManager, so it can tell a missing interface from a
    // present one. The lambda needs no capture, as the adapter is static.
    camp.findReport = []() -> ProgressReportScreen* { return hud() ? &report : nullptr; };
    camp.findJukeboxLine = []() -> JukeboxLineScreen* { return hud() ? &jukebox : nullptr; };
    camp.findCredits = []() -> CreditsScreen* { return hud() ? &credits : nullptr; };
    setCampScreenHooks(camp);

    installChallengeBrowser();

    setDropZoneLabelFactory([]() -> std::unique_ptr<DropZoneLabel> {
        // Checks the label as well as the HUDManager, so a DropZone is only made when there is a
        // label to drive at that moment.
        if (!hud() || !hud()->getFreerideInfoLabelHUD())
            return nullptr;
        return std::make_unique<DropZone>();
    });
}

// The running game's side of the race editor: its services on the drop guard, the hub's message
// queue and the world's buoys, the race window's maker and the installation of the race editor
// as the Editor state's race part.
#include "editor/RaceEditor.h"

#include "core/GameEngine.h"
#include "editor/DropGuard.h"
#include "services/MessageQueue.h"
#include "worldentities/BuoyEntity.h"

namespace {

// Stays null until setRaceWindowMaker is called; makeRaceWindow copes with that.
RaceWindowMaker g_windowMaker = nullptr;

// The drop guard is looked up afresh on each call and no pointer to it is kept. With no guard a
// mode change is dropped, not remembered for later.
class HubRaceEditorServices : public RaceEditorServices {
  public:
    void setBuoyDropMode(bool on) override
    {
        if (DropGuard* guard = DropGuard::instance())
            guard->setBuoyDropMode(on);
    }
    void setBuoySelectMode(bool on) override
    {
        if (DropGuard* guard = DropGuard::instance())
            guard->setBuoySelectMode(on);
    }
    void setBuoyOpenRaceMode(bool on) override
    {
        if (DropGuard* guard = DropGuard::instance())
            guard->setBuoyOpenRaceMode(on);
    }
    void setBonusDropMode(bool on) override
    {
        if (DropGuard* guard = DropGuard::instance())
            guard->setBonusDropMode(on);
    }
    void post(GSMessage* message) override
    {
        // Holds a reference until the return, so a message with no other owner is released even
        // when there is no queue to take it.
        RefPtr<GSMessage> hold(message);
        if (MessageQueue* queue = GameEngine::instance()->getMessageQueue())
            queue->post(message, false);
    }
    AbstractEntity* findBuoy(const std::string& entityName) override { return BuoyEntity::findBuoy(entityName); }
    void placeOnTerrain(AbstractEntity& buoy, int axis, float value) override
    {
        // The single value fills both outer arguments and axis goes along with it. An entity that
        // is not a BuoyEntity stays where it is.
        if (auto* entity = dynamic_cast<BuoyEntity*>(&buoy))
            entity->placeOnTerrain(value, 0.0f, value, axis);
    }
};

std::unique_ptr<EditorRace> makeRaceEditor(const std::string& name)
{
    return std::make_unique<RaceEditor>(name);
}

} // namespace

std::unique_ptr<RaceEditorServices> makeHubRaceEditorServices()
{
    return std::make_unique<HubRaceEditorServices>();
}

void setRaceWindowMaker(RaceWindowMaker maker)
{
    g_windowMaker = maker;
}

std::unique_ptr<RaceWindow> makeRaceWindow(RaceEditor* owner)
{
    // The maker may be unset or may return null; both end in a plain RaceWindow, so the caller
    // gets a window either way.
    if (g_windowMaker)
        if (std::unique_ptr<RaceWindow> window = g_windowMaker(owner))
            return window;
    return std::make_unique<RaceWindow>();
}

void installRaceEditor()
{
    // Only the function is registered; a RaceEditor is built when the maker is called.
    setEditorRaceMaker(&makeRaceEditor);
}

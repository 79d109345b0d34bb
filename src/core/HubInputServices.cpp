// The running game's side of the input services: everything goes through the hub.
#include "core/HubServices.h"

#include "core/GameEngine.h"
#include "debug/ProfilerView.h"
#include "debug/Tweaker.h"
#include "input/InputServices.h"
#include "services/MessageQueue.h"
#include "sound/AudioEngine.h"
#include "sound/JukeboxEngine.h"
#include "states/GameStateManager.h"

namespace {

class GameInputServices : public InputServices {
  public:
    int updateIntervalMs() override { return static_cast<int>(GameEngine::instance()->getUpdateInterval()); }

    void screenSize(int& width, int& height) override { GameEngine::instance()->getScreenSize(width, height); }

    void postMessage(GSMessage* message) override
    {
        RefPtr<GSMessage> hold(message); // released here if there is no queue
        if (MessageQueue* queue = GameEngine::instance()->getMessageQueue())
            queue->post(message, false);
    }

    void requestQuit() override { GameEngine::instance()->getGameStateManager()->requestQuit(); }

    void observeEvent(const SDL_Event& event) override
    {
        // The panels only look: whatever they do with an event, it is still dispatched.
        if (event.type == SDL_KEYUP)
            Tweaker::instance()->processKeyRelease(event.key.keysym.sym);
        ProfilerView::instance()->handleEvent(event);
    }

    void riderRequest(RiderRequest request) override
    {
        GameEngine* hub = GameEngine::instance();
        if (request == RiderRequest::Push)
            hub->riderPushRequest_ = true;
        else
            hub->riderToggleRequest_ = true;
    }

    void music(Music command) override
    {
        AudioEngine* audio = GameEngine::instance()->getAudioEngine();
        JukeboxEngine* jukebox = audio ? audio->getJukebox() : nullptr;
        if (!jukebox)
            return;
        switch (command) {
        case Music::Stop:
            jukebox->stop();
            break;
        case Music::Play:
            jukebox->play();
            break;
        case Music::Next:
            jukebox->next();
            audio->showTrackInfo();
            break;
        case Music::Previous:
            jukebox->previous();
            audio->showTrackInfo();
            break;
        }
    }

    // The HUD's info line and the game's own cursor (the hub hands them to the interface).
    void showInfoText(const std::string& text) override { GameEngine::instance()->showInfoText(text); }
    void hideInfoText() override { GameEngine::instance()->hideInfoText(); }
    void setCursor(int kind) override { GameEngine::instance()->setCursor(kind); }
};

} // namespace

InputServices& gameInputServices()
{
    static GameInputServices services;
    return services;
}

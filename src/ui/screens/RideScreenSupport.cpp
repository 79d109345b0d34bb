/*
 * Shared helpers for the ride screens: they size and place products on the screen and pass state
 * changes on to the game's state queue.
 */
#include "ui/screens/RideScreenSupport.h"

#include "services/GlobalMessageDatabase.h"
#include "services/MessageQueue.h"
#include "services/SetupData.h"
#include "ui/hud/GameStateQueue.h"
#include "ui/hud/GuiProduct.h"

#include "frostgui/core/FrameWindow.h"
#include "frostgui/core/Layouter.h"
#include "frostgui/core/Panel.h"
#include "frostgui/core/WindowManager.h"

namespace ridescreens {

namespace {
GameStateQueue* g_states = nullptr;
} // namespace

void setStateManager(GameStateQueue* manager)
{
    g_states = manager;
}

GameStateQueue* stateManager()
{
    // A manager given to setStateManager() wins; setting null goes back to the running game's
    // queue.
    if (g_states)
        return g_states;
    return runningGameStates();
}

void queueStateChange(const std::string& name)
{
    // A request made while commands are pending is dropped, not kept for later, so a repeated
    // click cannot queue a second change.
    GameStateQueue* manager = stateManager();
    if (manager && !manager->hasPendingCommands())
        manager->changeState(name);
}

void setScreenText(Frost::Window* element, const std::string& text)
{
    if (element)
        element->setText(screenText(text));
}

void sizeAndCentre(GuiProduct& product, const std::string& storedText, float factor, float heightFraction)
{
    // The width comes first, because centreAt() reads the window's size.
    product.setWidth(factor * static_cast<float>(storedText.size()));
    centreAt(product, heightFraction * screenSize().y);
}

void centreAt(GuiProduct& product, float y)
{
    const Frost::Vector2 screen = screenSize();
    const Frost::Vector2 box = product.window()->size();
    // A box 400 wide on a screen 1000 wide gets x = 500 - 200 = 300.
    product.window()->setPosition(Frost::Vector2(0.5f * screen.x - 0.5f * box.x, y));
}

void placeAboveBottom(GuiProduct& product, float gap)
{
    centreAt(product, screenSize().y - gap - product.window()->size().y);
}

void centreOnSetupScreen(GuiProduct& product, float y)
{
    // Takes the width from the setup record, where centreAt() uses screenSize().
    const float width = static_cast<float>(theSetupData().screenWidth);
    product.window()->setPosition(Frost::Vector2(0.5f * width - 0.5f * product.window()->size().x, y));
}

} // namespace ridescreens

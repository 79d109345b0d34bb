#include "ui/screens/RideScreenSupport.h"

#include "core/GameEngine.h"
#include "core/GlobalMessageDatabase.h"
#include "core/MessageQueue.h"
#include "core/SetupData.h"
#include "game/GameStateManager.h"
#include "ui/hud/GuiProduct.h"

#include "frostgui/core/FrameWindow.h"
#include "frostgui/core/Layouter.h"
#include "frostgui/core/Panel.h"
#include "frostgui/core/WindowManager.h"

namespace ridescreens {

namespace {
MessageQueue* g_queue = nullptr;
GameStateManager* g_states = nullptr;
} // namespace

void setMessageQueue(MessageQueue* queue)
{
    g_queue = queue;
}

MessageQueue* messageQueue()
{
    if (g_queue)
        return g_queue;
    return GameEngine::exists() ? GameEngine::instance()->getMessageQueue() : nullptr;
}

void post(GSMessage* message)
{
    RefPtr<GSMessage> keep(message); // released here when no queue takes it
    if (MessageQueue* queue = messageQueue())
        queue->post(message, false);
}

void setStateManager(GameStateManager* manager)
{
    g_states = manager;
}

GameStateManager* stateManager()
{
    if (g_states)
        return g_states;
    return GameEngine::exists() ? GameEngine::instance()->getGameStateManager() : nullptr;
}

void queueStateChange(const std::string& name)
{
    GameStateManager* manager = stateManager();
    if (manager && !manager->hasPendingCommands())
        manager->changeState(name);
}

Frost::Vector2 screenSize()
{
    return Frost::WindowManager::instance()->screenSize();
}

std::string screenText(const std::string& text)
{
    return GlobalMessageDatabase::toUnicode(text);
}

void setScreenText(Frost::Window* element, const std::string& text)
{
    if (element)
        element->setText(screenText(text));
}

void sizeAndCentre(GuiProduct& product, const std::string& storedText, float factor, float heightFraction)
{
    product.setWidth(factor * static_cast<float>(storedText.size()));
    centreAt(product, heightFraction * screenSize().y);
}

void centreAt(GuiProduct& product, float y)
{
    const Frost::Vector2 screen = screenSize();
    const Frost::Vector2 box = product.window()->size();
    product.window()->setPosition(Frost::Vector2(0.5f * screen.x - 0.5f * box.x, y));
}

void placeAboveBottom(GuiProduct& product, float gap)
{
    centreAt(product, screenSize().y - gap - product.window()->size().y);
}

void centreOnSetupScreen(GuiProduct& product, float y)
{
    const float width = static_cast<float>(theSetupData().screenWidth);
    product.window()->setPosition(Frost::Vector2(0.5f * width - 0.5f * product.window()->size().x, y));
}

Frost::ComplexGridLayouter& giveGrid(Frost::Panel& panel, const std::vector<float>& columns,
                                     const std::vector<float>& rows)
{
    auto* grid = new Frost::ComplexGridLayouter(Frost::Vector2(2.0f, 2.0f));
    panel.setLayouter(grid);
    grid->setColumnWidths(columns);
    grid->setRowHeights(rows);
    return *grid;
}

void addCell(Frost::Panel& panel, Frost::Window& window, int column, int row)
{
    panel.addChildWindow(&window, Frost::ComplexGridCellInfo::at(column, row));
}

void putOnScreen(Frost::FrameWindow& frame, Frost::Panel& panel, Frost::ComplexGridLayouter& grid)
{
    frame.setClientWindow(&panel);
    frame.layoutClient();
    grid.layout(&panel);
    Frost::WindowManager::instance()->addWindow(&frame);
    frame.hide();
}

} // namespace ridescreens

/*
 * Helpers shared by the screens for posting messages, converting text and laying out a window.
 * Messages go to the queue installed with setMessageQueue(), or to the current one if none is
 * installed. A window is put together in a fixed order: giveGrid(), one addCell() per control,
 * then putOnScreen().
 */
#include "ui/screens/ScreenSupport.h"

#include "services/GlobalMessageDatabase.h"
#include "services/MessageQueue.h"

#include "frostgui/core/FrameWindow.h"
#include "frostgui/core/Layouter.h"
#include "frostgui/core/Panel.h"
#include "frostgui/core/WindowManager.h"

namespace screens {

namespace {
MessageQueue* g_queue = nullptr;
}

void setMessageQueue(MessageQueue* queue)
{
    // Null is allowed and brings back the fallback to MessageQueue::current().
    g_queue = queue;
}

MessageQueue* messageQueue()
{
    if (g_queue)
        return g_queue;
    return MessageQueue::current();
}

void post(GSMessage* message)
{
    RefPtr<GSMessage> keep(message); // released here when no queue takes it
    if (MessageQueue* queue = messageQueue())
        queue->post(message, false);
}

Frost::Vector2 screenSize()
{
    return Frost::WindowManager::instance()->screenSize();
}

std::string screenText(const std::string& text)
{
    return GlobalMessageDatabase::toUnicode(text);
}

} // namespace screens

namespace screens {

// The grid is handed to the panel, and the returned reference is for the later putOnScreen() call.
// It is usable only as long as the panel keeps this grid.
Frost::ComplexGridLayouter& giveGrid(Frost::Panel& panel, const std::vector<float>& columns,
                                     const std::vector<float>& rows)
{
    auto* grid = new Frost::ComplexGridLayouter(Frost::Vector2(kGridGap, kGridGap));
    panel.setLayouter(grid);
    grid->setColumnWidths(columns);
    grid->setRowHeights(rows);
    return *grid;
}

void addCell(Frost::Panel& panel, Frost::Window& window, int column, int row, int columnSpan)
{
    panel.addChildWindow(&window, Frost::ComplexGridCellInfo::at(column, row, columnSpan));
}

void putOnScreen(Frost::FrameWindow& frame, Frost::Panel& panel, Frost::ComplexGridLayouter& grid)
{
    // The panel must be the client before layoutClient() can fit it to the frame, and the grid
    // then divides the fitted panel. The frame ends up registered but hidden, so the caller has to
    // show it.
    frame.setClientWindow(&panel);
    frame.layoutClient();
    grid.layout(&panel);
    Frost::WindowManager::instance()->addWindow(&frame);
    frame.hide();
}

} // namespace screens

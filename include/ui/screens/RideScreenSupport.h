#pragma once
// What the ride screens share: the message queue their buttons post to, the screen size they
// place themselves by, the two-byte form of their plain texts and the centring rule of their
// one-line boxes. Main thread only.

#include "frostgui/core/Geometry.h"

#include <string>
#include <vector>

namespace Frost {
class ComplexGridLayouter;
class FrameWindow;
class Panel;
class Window;
} // namespace Frost
class GSMessage;
class GameStateManager;
class GuiProduct;
class MessageQueue;

namespace ridescreens {

constexpr const char* kHudSkin = "../Media/skin/data/hudskin.xml";
constexpr const char* kHudElements = "../Media/skin/data/hudelements.xml";
constexpr const char* kMenuSkin = "../Media/skin/data/menuskin.xml";
constexpr const char* kSdpSkin = "../Media/skin/data/sdpskin.xml";

// The queue the buttons post to: the one installed here, else the hub's (null without a hub).
// Tests install their own; null restores the hub's.
void setMessageQueue(MessageQueue* queue);
MessageQueue* messageQueue();
// Posts a new message (reference count 0) for the next flush. Without a queue the message is
// released and nothing is posted.
void post(GSMessage* message);
// Posts a new message of that field-less class.
template <class Message> void post()
{
    post(new Message);
}

// The game-state manager a screen queues a state change with: the installed one, else the hub's
// (null without a hub). Tests install their own; null restores the hub's.
void setStateManager(GameStateManager* manager);
GameStateManager* stateManager();
// Queues a change to the named state unless commands are already pending (or no manager exists).
void queueStateChange(const std::string& name);

// The screen size in pixels (the window manager's, which the engine sets from the graphics
// engine's).
Frost::Vector2 screenSize();

// A plain text in its two-byte screen form.
std::string screenText(const std::string& text);

// Sets a plain text on an element (nothing without one).
void setScreenText(Frost::Window* element, const std::string& text);

// The width rule of the centred lines: the product becomes factor x the byte length of the
// text's two-byte form wide, centred horizontally with its top at heightFraction x screen height.
void sizeAndCentre(GuiProduct& product, const std::string& storedText, float factor, float heightFraction);

// Centres the product's window horizontally with its top at y.
void centreAt(GuiProduct& product, float y);
// Centred horizontally, its bottom edge gap pixels above the screen's.
void placeAboveBottom(GuiProduct& product, float gap);
// Centred horizontally on the setup record's screen width, its top at y.
void centreOnSetupScreen(GuiProduct& product, float y);

// The window screens' grid: a new layouter (gaps 2 x 2) of those column widths and row heights
// for the panel (which owns it).
Frost::ComplexGridLayouter& giveGrid(Frost::Panel& panel, const std::vector<float>& columns,
                                     const std::vector<float>& rows);
// Puts a window into a cell of the panel's grid.
void addCell(Frost::Panel& panel, Frost::Window& window, int column, int row);
// The last build steps of a window screen: the panel becomes the frame's client, the grid lays it
// out, the frame is registered with the window manager and hidden.
void putOnScreen(Frost::FrameWindow& frame, Frost::Panel& panel, Frost::ComplexGridLayouter& grid);

} // namespace ridescreens

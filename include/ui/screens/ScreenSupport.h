#pragma once
// What the drop-point and base-camp screens share: the message queue their buttons post to, the
// screen size they place themselves by, and the two-byte form of their plain texts. Main thread
// only.

#include "frostgui/core/Geometry.h"

#include <string>
#include <vector>

class GSMessage;
class MessageQueue;

namespace screens {

// The skin files of the screens' own windows.
constexpr const char* kHudSkin = "../Media/skin/data/hudskin.xml";
constexpr const char* kHudElements = "../Media/skin/data/hudelements.xml";
constexpr const char* kMenuSkin = "../Media/skin/data/menuskin.xml";
constexpr const char* kSdpSkin = "../Media/skin/data/sdpskin.xml";
constexpr const char* kWeatherSkin = "../Media/skin/data/weatherskin.xml";

// The queue the buttons post to: the one installed here, else the running game's
// (MessageQueue::current; null without a game). Tests install their own; null restores the game's.
void setMessageQueue(MessageQueue* queue);
MessageQueue* messageQueue();
// Posts a new message (reference count 0) for the next flush. Without a queue the message is
// released and nothing is posted.
void post(GSMessage* message);

// The screen size in pixels (the window manager's, which the engine sets from the graphics
// engine).
Frost::Vector2 screenSize();

// A plain text in its two-byte screen form.
std::string screenText(const std::string& text);

} // namespace screens

namespace Frost {
class ComplexGridLayouter;
class FrameWindow;
class Panel;
class Window;
} // namespace Frost

namespace screens {

// The gaps of every screen's grid.
constexpr float kGridGap = 2.0f;

// Gives the panel a new grid layouter (gaps 2 x 2) of those column widths and row heights and
// returns it (the panel owns it).
Frost::ComplexGridLayouter& giveGrid(Frost::Panel& panel, const std::vector<float>& columns,
                                     const std::vector<float>& rows);
// Puts a window into a cell of the panel's grid.
void addCell(Frost::Panel& panel, Frost::Window& window, int column, int row, int columnSpan = 1);
// The last build steps of a window screen: the panel becomes the frame's client and is placed,
// the grid lays it out, the frame is registered with the window manager and hidden.
void putOnScreen(Frost::FrameWindow& frame, Frost::Panel& panel, Frost::ComplexGridLayouter& grid);

} // namespace screens

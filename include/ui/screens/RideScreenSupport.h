#pragma once
// What the ride screens share: the message queue, screen size, text form, skins and grid steps
// of every in-game screen (ScreenSupport.h), the state changes their buttons queue and the
// centring rule of their one-line boxes. Main thread only.

#include "ui/screens/ScreenSupport.h"

#include "frostgui/core/Geometry.h"

#include <string>

namespace Frost {
class Window;
} // namespace Frost
class GameStateQueue;
class GuiProduct;

namespace ridescreens {

using screens::addCell;
using screens::giveGrid;
using screens::kHudElements;
using screens::kHudSkin;
using screens::kMenuSkin;
using screens::kSdpSkin;
using screens::messageQueue;
using screens::post;
using screens::putOnScreen;
using screens::screenSize;
using screens::screenText;
using screens::setMessageQueue;

// Posts a new message of that field-less class.
template <class Message> void post()
{
    post(new Message);
}

// The game's states a screen queues a state change with: the installed ones, else the running
// game's (null without a game). Tests install their own; null restores the running game's.
void setStateManager(GameStateQueue* manager);
GameStateQueue* stateManager();
// Queues a change to the named state unless commands are already pending (or no manager exists).
void queueStateChange(const std::string& name);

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

} // namespace ridescreens

#pragma once
// Driving the launcher (the small window a start without a named state opens) the way a player
// does, through the end-to-end driver: keys typed into its focused window, clicks, and waits for
// what it logs (the window a key or a click led to, "SetupClient: window N shown") or, where it
// logs nothing (a list row chosen, a box opened, a field typed into), for its picture to change.
// The launcher's end-to-end cases and the editor's start from the launcher use it.

#include "support/E2eDriver.h"
#include "support/GameProcess.h"
#include "support/WindowPicture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace qbtest::launcher {

// Both captions of the launcher window (the second once its first second of frames is drawn).
constexpr const char* kLauncherPattern = "Quelby Rider( v3 :: Network Client)? Setup";
// The game window's caption, once the launcher has handed over.
constexpr const char* kGamePattern = "Quelby Rider - ";
// The launcher's line once its first frame is drawn: from then on its loop reads keys as they come.
constexpr const char* kLauncherShown = "^SetupClient: launcher shown$";
// How long the launcher may take to answer a key or a click (the game's seconds).
constexpr double kAnswerSeconds = 30.0;

// The first window whose name matches the pattern (xdotool's regular expression), or "".
std::string windowId(const std::string& pattern);
// Waits until a window whose name matches the pattern exists.
bool waitForWindow(const std::string& pattern, double seconds);
// Waits for the launcher's window and its first frame; false, with the pattern and the last
// lines in the failure, when either does not come.
::testing::AssertionResult waitForLauncher(GameProcess& game, double seconds);
// "WxH" of the window with the id, or "" when the window is gone.
std::string windowSize(const std::string& id);

// The launcher's log line when it shows one of its windows (SetupClient::WindowIndex), as a
// regular expression.
std::string shownLine(int window);

// Keys (X key names, a space between them) typed into the launcher's window.
void keys(const std::string& names);
// Text typed into the launcher's field that has the focus.
void type(const std::string& text);
// A click at a point of the launcher's window.
void click(int x, int y);
// Two clicks sent in one go, a few milliseconds apart, at two points of the launcher's window:
// with slow frames (--frame-delay) the launcher reads both in one frame, so the second comes
// while the window the first one left is still on the screen.
void clickTwice(int firstX, int firstY, int secondX, int secondY);

// Keys, or a click, that lead to one of the launcher's windows: true once the launcher logs
// that it showed that window after the input; else a failure naming the window's line.
::testing::AssertionResult keysTo(GameProcess& game, const std::string& names, int window);
::testing::AssertionResult clickTo(GameProcess& game, int x, int y, int window);

// Input the launcher tells nothing of: pictures of its window are taken until the area differs
// from the picture taken before the input (the list opened, the row lit, the text drawn). The
// picture that did stays as <name>.png (and in *shot when given); false when none did.
bool clickUntilChanged(int x, int y, const e2e::ScreenArea& area, const std::string& name, Picture* shot = nullptr);
bool keysUntilChanged(const std::string& names, const e2e::ScreenArea& area, const std::string& name,
                      Picture* shot = nullptr);
bool typeUntilChanged(const std::string& text, const e2e::ScreenArea& area, const std::string& name,
                      Picture* shot = nullptr);

// Pictures of the launcher's window until ready says yes of one; that one stays as <name>.png
// (and in *shot when given). False when none did within kAnswerSeconds.
bool pictureWhen(const std::string& name, const std::function<bool(const Picture&)>& ready, Picture* shot = nullptr);
// One picture of the launcher's window as <name>.png, for a person to look at.
void picture(const std::string& name);

} // namespace qbtest::launcher

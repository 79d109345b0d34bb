#pragma once
// The race window the race editor drives while a race is open: its title names the race, it shows
// the race type and the buoy count, and it owns the buoy window in which a selected buoy is moved,
// turned, kept, reverted or deleted. The window lives with the editor windows, which the editor
// code does not include, so the race editor reaches it through the maker below. Until the window
// installs its maker the stand-in does nothing (no frame to register, nothing shown).
// Main thread only.

#include <memory>
#include <string>

class RaceEditor;

namespace Frost {
class FrameWindow;
}

class RaceWindow {
  public:
    virtual ~RaceWindow() = default;
    // The race window to register with the window manager (null: none).
    virtual Frost::FrameWindow* frame() { return nullptr; }
    virtual void setVisible(bool) {}
    // Title, type text and buoy count of the race just opened.
    virtual void setRace(const std::string& /*name*/, int /*buoyCount*/, const std::string& /*typeText*/) {}
    // The buoy count after a buoy was added or removed (the window words the type itself).
    virtual void setBuoyCount(const std::string& /*name*/, int /*buoyCount*/) {}
    // The whole-number position of the buoy about to be shown in the buoy window.
    virtual void setBuoyPosition(int /*x*/, int /*y*/, int /*z*/) {}
    // Opens the buoy window for buoy index of that race.
    virtual void showBuoy(const std::string& /*courseName*/, int /*buoyIndex*/) {}
    // Takes the buoy window out of the window manager.
    virtual void removeBuoyWindow() {}
};

// The maker of the race window; its buttons call owner. Null restores the stand-in.
using RaceWindowMaker = std::unique_ptr<RaceWindow> (*)(RaceEditor* owner);
void setRaceWindowMaker(RaceWindowMaker maker);
// A window from the installed maker, or the stand-in.
std::unique_ptr<RaceWindow> makeRaceWindow(RaceEditor* owner);

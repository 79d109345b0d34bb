#pragma once
// What the sound subsystem needs from the rest of the game: the camera (listener and wind), the
// hub's update interval (effect timers), and the music window of the HUD and the cinema bars of
// the 3-D GUI root (the jukebox's "now playing" line). The engine hub installs an implementation
// that forwards to those objects; until it does, the defaults below stand for "not there" and sound still works.
// Main thread only.

#include "utils/Math3D.h"

#include <string>

namespace snd {

struct CameraView {
    Point3D eye;
    Point3D forward{0, 0, -1};
    Point3D up{0, 1, 0};
    Point3D eyeDisplacement; // eye position minus the previous eye position
};

class SoundServices {
  public:
    virtual ~SoundServices() = default;

    // The current view; false when there is no camera (the listener then stays where it is).
    virtual bool getCamera(CameraView& view)
    {
        (void)view;
        return false;
    }
    // The hub's current update interval in milliseconds (8 or more).
    virtual int tickLengthMs() { return 8; }
    // Whether the cinema bars of the 3-D GUI root are fully retracted.
    virtual bool areCinemaBarsHidden() { return false; }
    // The HUD's one-line music window: set its text and show it; hide it.
    virtual void showMusicWindow(const std::string& text) { (void)text; }
    virtual void hideMusicWindow() {}
};

// The installed services (the defaults above when none is installed).
SoundServices& services();
// Installs services (the caller keeps ownership); null restores the defaults.
void setServices(SoundServices* s);

} // namespace snd

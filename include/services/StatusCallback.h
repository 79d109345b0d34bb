#pragma once
// Progress sink while a world loads or a terrain generates (the loading screen implements it).
// Both operations store the value and redraw; they are called on the main thread only. A null
// callback means silent loading that cannot be stopped.

#include "utils/Referenced.h"

#include <string>

class StatusCallback : public Referenced {
  public:
    // percent 0..100
    virtual void setProgress(int percent) = 0;
    virtual void setStatusText(const std::string& text) = 0;
    // Asked by a loader between its steps: true once the player asked to quit (window closed,
    // SIGTERM), and from then on. The loader then skips its remaining steps and keeps nothing
    // half-made (no cache is written from a half-generated field).
    virtual bool stopRequested() { return false; }
};

#pragma once
// Progress sink while a world loads or a terrain generates (the loading screen implements it).
// Both operations store the value and redraw; they are called on the main thread only. A null
// callback means silent loading.

#include "utils/Referenced.h"

#include <string>

class StatusCallback : public Referenced {
  public:
    // percent 0..100
    virtual void setProgress(int percent) = 0;
    virtual void setStatusText(const std::string& text) = 0;
};

#pragma once
// One advertising spot: a rectangle in the world (or the loading screen's picture) that shows the
// content of one advertising zone. Its owner (an advert flag, a bonus, the loading screen) places
// it, reports impressions through it and takes it out of the manager's list with
// AdSpotManager::removeSpot before releasing it. Main thread only.

#include "utils/Math3D.h"
#include "utils/Referenced.h"

#include <cstdint>
#include <string>

class AdSpotManager;

// What the advertising layer knows of a spot's content.
struct AdSpotContent {
    Point3D corners[4];           // the rectangle's corners (filled by the tracking)
    int64_t contentId = 0;        // the content's identifier in the cache
    unsigned textureName = 0;     // GL texture of the picture (0: none)
    int cellId = 0;               // per-spot number passed with each report
    int zone = 0;                 // advertising zone
    float minSize = 0.0f;         // smallest on-screen size (percent of the screen) that counts as seen
    float maxSize = 0.0f;         // kept, not used
    float deflectionLimit = 0.0f; // cosine of the largest accepted angle between facing and view
    int minTime = 0;              // shortest impression reported, in seconds
    bool hasContent = false;      // content information was received
    // The tracking's state and last measurement, kept here so a tick allocates nothing.
    bool tracking = false;   // a seeing period is running
    int64_t startTime = 0;   // seconds since 1970 when the running period began
    float size = 0.0f;       // last on-screen size, percent of the screen area
    float deflection = 0.0f; // last angle between facing and view direction, degrees
    Point3D screen[3];       // corners 0, 1 and 2 in window pixels, clamped to the screen
};

class AdSpot : public Referenced {
  public:
    // Made by the manager only (addSpot, addInfoSpot).
    AdSpot(AdSpotManager* manager, int cellId, int zone);
    ~AdSpot() override;

    // Reports one impression at once: durationMs / 1000 seconds (at least 1), the size
    // width x height in percent of the screen, the given deflection. The report is stored by the
    // layer's worker; nothing here waits for it.
    void forceImpression(int durationMs, int width, int height, int deflection);

    Point3D position; // centre of the rectangle, world units
    Point3D facing;   // direction the spot faces
    float width = 1.0f;
    float height = 1.0f;
    AdSpotContent content;
    bool tracked = true; // false keeps the spot out of the per-tick tracking

    AdSpotManager* getManager() const { return manager_.get(); }

  private:
    RefPtr<AdSpotManager> manager_;
};

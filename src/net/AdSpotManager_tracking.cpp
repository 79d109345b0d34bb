// The per-tick measurement of the spots and the impressions of the seeing periods it ends. Runs
// every tick for every tracked spot, so nothing here allocates: the corners, projections and
// measurements live in the spot's own record, and the only formatting happens on the two events.
#include "net/AdSpotManager.h"

#include "utils/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace {

constexpr float kTrackingPi = 3.1415927f;

// The rectangle's corners in the order the size measure relies on: top left, top right, bottom
// left, bottom right (seen from the side the facing points to).
void computeCorners(AdSpot& spot)
{
    const Point3D& n = spot.facing;
    Point3D r = n.cross(Point3D(0.0f, 1.0f, 0.0f)).unit();
    Point3D u = r.cross(n).unit();
    if (u.magsquared() == 0.0f) {
        // Facing straight up or down: no horizontal edge to derive, so use the world axes.
        r.set(1.0f, 0.0f, 0.0f);
        u.set(0.0f, 1.0f, 0.0f);
    }
    const Point3D up = u * (spot.height * 0.5f);
    const Point3D right = r * (spot.width * 0.5f);
    Point3D* c = spot.content.corners;
    c[0] = spot.position + up - right;
    c[1] = spot.position + up + right;
    c[2] = spot.position - up - right;
    c[3] = spot.position - up + right;
}

// The facing test. d is clamped because the float product of two unit vectors can come out a
// little above 1 (or below -1), and arccos of that is NaN, which would then be reported.
bool facesCamera(AdSpot& spot, const Point3D& viewDirection)
{
    const float d = std::max(-1.0f, std::min(1.0f, spot.facing.dot(viewDirection)));
    if (spot.content.deflectionLimit > d)
        return false;
    spot.content.deflection = std::acos(d) * 180.0f / kTrackingPi;
    return true;
}

bool anyCornerInView(const AdSpot& spot, const AdTrackingView& view)
{
    for (const Point3D& c : spot.content.corners)
        if (view.isPointInFrustum(c))
            return true;
    return false;
}

// On-screen size in percent of the screen area, from the projections of corners 0, 1 and 2.
float measureSize(AdSpot& spot, const AdTrackingView& view, int width, int height)
{
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    for (int i = 0; i < 3; ++i) {
        Point3D& s = spot.content.screen[i];
        view.projectToWindow(spot.content.corners[i], width, height, s);
        s.set(std::max(0.0f, std::min(w, s.x)), std::max(0.0f, std::min(h, s.y)), 0.0f);
    }
    const float area = w * h;
    if (area <= 0.0f)
        return 0.0f;
    const Point3D* s = spot.content.screen;
    return (s[0] - s[1]).mag() * (s[0] - s[2]).mag() * 100.0f / area;
}

} // namespace

int64_t AdSpotManager::now() const
{
    return clock_ ? clock_() : static_cast<int64_t>(std::time(nullptr));
}

void AdSpotManager::updateTracking(const AdTrackingView& view)
{
    takeDeliveredContent();
    if (service_) {
        const int64_t t = now();
        if (t >= nextPump_) {
            nextPump_ = t + kPumpSeconds;
            pumpService();
        }
    }
    int width = 0, height = 0;
    getScreenSize(width, height);
    const Point3D direction = view.getViewDirection();
    // Indexed: a report never changes the list, but the index keeps that assumption harmless.
    for (size_t i = 0; i < spots_.size(); ++i) {
        AdSpot& spot = *spots_[i];
        if (!spot.tracked)
            continue;
        computeCorners(spot);
        AdSpotContent& c = spot.content;
        bool seen = facesCamera(spot, direction) && anyCornerInView(spot, view);
        if (seen) {
            c.size = measureSize(spot, view, width, height);
            seen = !(c.minSize > c.size);
        }
        if (seen) {
            if (!c.tracking) {
                logMessage(LOG_DEBUG, "Tracking: Start(%d)", static_cast<int>(c.contentId));
                c.tracking = true;
                c.startTime = now();
            }
        } else if (c.tracking) {
            reportImpression(spot);
        }
    }
}

void AdSpotManager::endSeeingPeriods()
{
    for (size_t i = 0; i < spots_.size(); ++i)
        if (spots_[i]->content.tracking)
            reportImpression(*spots_[i]);
}

void AdSpotManager::reportImpression(AdSpot& spot)
{
    AdSpotContent& c = spot.content;
    c.tracking = false;
    const int64_t duration = now() - c.startTime;
    if (duration < c.minTime)
        return;
    logMessage(LOG_DEBUG, "Tracking: report impression(%d): Zone %d | CellId %d | Duration %d | TimeStamp %d",
               static_cast<int>(c.contentId), c.zone, c.cellId, static_cast<int>(duration),
               static_cast<int>(c.startTime));
    char text[256] = {0};
    std::snprintf(text, sizeof text, "Size=%d&Deflection=%d", static_cast<int>(c.size), static_cast<int>(c.deflection));
    AdImpression m;
    m.zone = c.zone & 0xffff; // the service keeps zones in 16 bits
    m.cellId = c.cellId;
    m.contentId = c.contentId;
    m.duration = static_cast<int>(duration);
    m.timeStamp = c.startTime;
    m.text = text;
    reportImpression(m);
}

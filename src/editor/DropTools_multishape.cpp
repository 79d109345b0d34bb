// The multi-shape tool's tick: it follows the terrain under the pointer and reports moves and,
// while the left button is held, drops.
#include "editor/DropGuard.h"

#include "editor/DropToolServices.h"
#include "editor/DropTools.h"
#include "editor/EditorMessages.h"
#include "utils/Log.h"
#include "utils/Profiler.h"

#include <cstdio>

namespace {

// Its own depths: a short segment from the near plane gives the direction.
constexpr float kNearDepth = 0.0f;
constexpr float kDirectionDepth = 0.1f;

} // namespace

bool EntityDropMultiShape::computePointerRay(float px, float py, Point3D& origin, Point3D& target)
{
    DropToolServices& services = dropToolServices();
    ViewRayInput view;
    Point3D a, b;
    if (!services.getView(view) || !unprojectPointer(view, px, py, kNearDepth, kDirectionDepth, a, b))
        return false;
    origin = services.getEyePosition() + services.getViewDirection().unit();
    target = origin + (b - a).unit();
    return true;
}

bool EntityDropMultiShape::pickTerrain()
{
    DropToolServices& services = dropToolServices();
    float px = 0.0f, py = 0.0f;
    services.getPointer(px, py);
    Point3D origin, target, hit;
    if (!computePointerRay(px, py, origin, target) || !services.pickTerrain(origin, target - origin, hit))
        return false;
    shapePosition_ = hit;
    return true;
}

void EntityDropMultiShape::FrameMove()
{
    QB_PROFILE("EntityDropMultiShape_FrameMove");
    DropToolServices& services = dropToolServices();
    if (mode_ != kModeOff) {
        if (services.isMouseOverGui()) {
            services.setCursor(PointerDropTool::kCursorArrow);
        } else if (mode_ != kModeHold && pickTerrain()) {
            services.post(new MsgEBS_MultiShapeMove(shapePosition_));
            if (DropGuard::isDropAllowed()) {
                // Not switched off by a drop: every held tick drops once more.
                if (services.isLeftButtonHeld()) {
                    logOutput(LOG_DEBUG, "p console controller buttonstate1 drop allowed: \n");
                    services.post(new MsgEBS_MultiShapeDropped(shapePosition_));
                } else {
                    logOutput(LOG_DEBUG, "p console controller buttonstate1 failed | drop allowed %d\n", 1);
                }
            }
        }
    }
    if (mode_ >= 0 && mode_ <= 2)
        visible_ = true;
    else if (mode_ == kModeOff)
        visible_ = false;
}

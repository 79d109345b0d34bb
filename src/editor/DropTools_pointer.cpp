// The per-tick picking and dropping of the bonus, box, cone and buoy tools.
#include "editor/DropGuard.h"

#include "editor/DropToolServices.h"
#include "editor/DropTools.h"
#include "editor/EditorComponents.h"
#include "editor/EditorMessages.h"
#include "gfx/Texture.h"
#include "utils/Log.h"
#include "utils/Profiler.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr int kSurfaceRock = 1;

// The identity with its translation at p: where a bonus or buoy goes.
Matrix4 placedAt(const Point3D& p)
{
    Matrix4 m;
    m.m[12] = p.x;
    m.m[13] = p.y;
    m.m[14] = p.z;
    return m;
}

} // namespace

bool PointerDropTool::trackPointer()
{
    DropToolServices& services = dropToolServices();
    showPatch_ = false;
    if (services.isMouseOverGui()) {
        // The marker keeps its last place under the window.
        pointerInView_ = false;
        services.setCursor(kCursorArrow);
        return false;
    }
    pointerInView_ = true;
    services.setCursor(kCursorArrow);
    float px = 0.0f, py = 0.0f;
    services.getPointer(px, py);
    ViewRayInput view;
    Point3D nearPoint, farPoint;
    rayOrigin_ = services.getEyePosition();
    if (services.getView(view) && unprojectPointer(view, px, py, 0.0f, 1.0f, nearPoint, farPoint))
        rayEnd_ = rayOrigin_ + (farPoint - nearPoint);
    else
        rayEnd_ = rayOrigin_;
    return true;
}

bool PointerDropTool::pickWithPhysics(float& distance)
{
    DropToolServices& services = dropToolServices();
    distance = 0.0f;
    services.castRay(rayOrigin_, rayEnd_ - rayOrigin_);
    return services.getTerrainHit(pickPoint_, distance);
}

void PointerDropTool::decideDrop(bool hit, float distance, bool extra)
{
    DropToolServices& services = dropToolServices();
    const int surface = services.getSurfaceType(pickPoint_.x, pickPoint_.z);
    dropAllowed_ = false;
    showPatch_ = true;
    if (pointerInView_ && hit) {
        markerColour_[0] = 0.0f;
        markerColour_[1] = 1.0f;
        markerColour_[2] = 0.0f;
        markerTexture_ = dropTexture_;
        dropAllowed_ = true;
        const bool held = services.isLeftButtonHeld();
        if (distance > kMaxDropDistance) {
            markerTexture_ = nullptr;
            services.setCursor(kCursorArrow);
            showPatch_ = dropAllowed_ = false;
            if (held)
                logOutput(LOG_DEBUG, "zoom in pressed - but user should use freecam");
        }
        if (distance < kMinDropDistance) {
            markerTexture_ = nullptr;
            services.setCursor(kCursorArrow);
            showPatch_ = dropAllowed_ = false;
            if (held)
                logOutput(LOG_DEBUG, "zoom out pressed - but user should use freecam");
        }
    }
    if (dropAllowed_ && hit) {
        dropAllowed_ = surface != kSurfaceRock && distance > 0.0f && distance < kMaxDropDistance && extra;
        if (dropAllowed_) {
            services.setCursor(kCursorMove);
            showPatch_ = true;
        }
    }
}

void PointerDropTool::clearFogUnderPick()
{
    // Once per cell, and never off the map: the terrain would log every refused write.
    DropToolServices& services = dropToolServices();
    int fx = 0, fy = 0;
    if (!services.getFogCell(pickPoint_.x, pickPoint_.z, fx, fy) || (fx == fogCellX_ && fy == fogCellY_))
        return;
    fogCellX_ = fx;
    fogCellY_ = fy;
    services.clearFog(pickPoint_.x, pickPoint_.z);
}

void EntityDropBonus::FrameMove()
{
    QB_PROFILE("EntityDropBonus_FrameMove");
    if (!dropMode_ && !selectMode_) {
        pointerInView_ = showPatch_ = false;
        return;
    }
    if (!trackPointer())
        return;
    clearFogUnderPick();
    if (!dropMode_)
        return;
    float distance = 0.0f;
    const bool hit = pickWithPhysics(distance);
    const bool raceOpen = race_ && race_->hasRace();
    decideDrop(hit, distance, raceOpen);
    if (pointerInView_ && dropAllowed_ && dropToolServices().isLeftButtonHeld()) {
        dropPoint_[0] = dropPoint_[1] = pickPoint_;
        // The race editor switches this tool off before it adds the bonus: one click, one bonus.
        if (race_ && race_->hasRace())
            race_->addBonus(placedAt(pickPoint_));
    }
    showMarker_ = true;
}

void EntityDropCone::FrameMove()
{
    QB_PROFILE("EntityDropCone_FrameMove");
    if (!dropMode_ && !selectMode_) {
        pointerInView_ = showPatch_ = false;
        return;
    }
    if (!trackPointer() || !dropMode_)
        return;
    float distance = 0.0f;
    const bool hit = pickWithPhysics(distance);
    decideDrop(hit, distance, true);
    if (pointerInView_ && dropAllowed_ && dropToolServices().isLeftButtonHeld()) {
        dropPoint_[0] = dropPoint_[1] = pickPoint_;
        logOutput(LOG_DEBUG, "CONE DROPED\n");
        dropMode_ = selectMode_ = false;
    }
    showMarker_ = true;
}

void EntityDropBox::FrameMove()
{
    QB_PROFILE("EntityDropBox_FrameMove");
    if (!dropMode_ && !selectMode_ && !shown_) {
        pointerInView_ = showPatch_ = false;
        return;
    }
    if (!trackPointer() || !dropMode_)
        return;
    DropToolServices& services = dropToolServices();
    Point3D hitPoint;
    const bool hit = services.pickTerrain(rayOrigin_, rayEnd_ - rayOrigin_, hitPoint);
    float distance = 0.0f;
    if (hit) {
        pickPoint_ = hitPoint;
        distance = std::sqrt((rayOrigin_ - pickPoint_).magsquared());
    }
    decideDrop(hit, distance, true);
    // Every tick over the view, a miss included (then with the previous point).
    services.post(new MsgEBS_BoxSelected(pickPoint_.x, pickPoint_.y, pickPoint_.z, kBoxMessageNumber));
    if (pointerInView_ && dropAllowed_ && services.isLeftButtonHeld()) {
        dropPoint_[0] = dropPoint_[1] = pickPoint_;
        logOutput(LOG_DEBUG, "BOX\n");
        dropMode_ = selectMode_ = false;
    }
    showMarker_ = true;
}

bool DropBuoyEntity::handleBuoyClick()
{
    DropToolServices& services = dropToolServices();
    services.castRay(rayOrigin_, rayEnd_ - rayOrigin_);
    std::string course;
    int buoyNumber = 0;
    const bool buoy = services.getBuoyHit(pickPoint_, course, buoyNumber);
    clearFogUnderPick();
    if (!buoy)
        return false;
    std::string name;
    int number = 0;
    bool match = false;
    if (selectMode_) {
        name = course;
        number = buoyNumber;
        std::string openName;
        match = services.getCourseName(race_->getCurrent(), openName) && openName == name;
    }
    if (openRaceMode_)
        name = course;
    if (!services.isLeftButtonHeld() || pressPlaced_)
        return false;
    if (match) {
        services.post(new MsgEBS_BuoySelected(pickPoint_, name, number));
        return true;
    }
    if (openRaceMode_) {
        services.post(new MsgEBS_OpenRace(pickPoint_, name, number));
        openRaceMode_ = false;
        return true;
    }
    return false;
}

void DropBuoyEntity::insertAtPointer()
{
    DropToolServices& services = dropToolServices();
    float distance = 0.0f;
    const bool hit = pointerInView_ && pickWithPhysics(distance);
    decideDrop(hit, distance, race_ && race_->hasRace());
    bool allowed = false;
    if (pointerInView_ && dropAllowed_) {
        dropPoint_[0] = dropPoint_[1] = pickPoint_;
        // Every tick, so the cursor tells before the click whether the race would take the buoy.
        allowed = race_->canInsertBuoy(placedAt(pickPoint_));
        if (!allowed)
            services.setCursor(kCursorNoDrop);
    }
    const bool held = services.isLeftButtonHeld();
    if (pointerInView_ && dropAllowed_ && allowed && held) {
        dropPoint_[0] = dropPoint_[1] = pickPoint_;
        logOutput(LOG_DEBUG, "insert new buoy pressed - but is the user in the correct state ??");
        insertResult_ = race_->insertBuoy(placedAt(pickPoint_));
        pressPlaced_ = insertResult_;
    } else if (held && !heldBefore_) {
        // Said once a click: a click refused for where it fell is told from one the game never
        // had, by the level designer watching the output and by a driver that would otherwise
        // wait for a buoy that will not come.
        logOutput(LOG_PROGRESS, "Race editor: no buoy placed: %s\n", refusal(hit, distance, allowed));
        std::fflush(stdout);
    }
    heldBefore_ = held;
    showMarker_ = true;
}

const char* DropBuoyEntity::refusal(bool hit, float distance, bool allowed) const
{
    if (!race_ || !race_->hasRace())
        return "no race is open";
    if (!hit)
        return "the pointer's ray meets no terrain";
    if (distance < kMinDropDistance)
        return "the terrain there is nearer than the view lets a buoy be placed";
    if (distance >= kMaxDropDistance)
        return "the terrain there is farther than the view lets a buoy be placed";
    if (!dropAllowed_)
        return "rock";
    if (!allowed)
        return "the course takes no buoy there (full, or above or over 60 m from its last buoy)";
    return "the pointer left the view";
}

void DropBuoyEntity::FrameMove()
{
    QB_PROFILE("DropBuoyEntity_FrameMove");
    // While the user flies the free camera nothing changes, not even the flags.
    DropGuard* guard = DropGuard::instance();
    if (!guard || !guard->isEnabled())
        return;
    // A press the drop test does not see (over a window, on a buoy, out of drop mode) starts no
    // refusal: the next click seen is a new one.
    heldBefore_ = heldBefore_ && dropMode_;
    // One click, one act: the race editor turns select mode on as it takes the new buoy, and the
    // press that placed it, held over the next ticks (a hand holds a click for a tenth of a
    // second, a dozen ticks), would select that buoy and take the editor into its close-up.
    pressPlaced_ = pressPlaced_ && dropToolServices().isLeftButtonHeld();
    if (!dropMode_ && !selectMode_ && !openRaceMode_) {
        pointerInView_ = showPatch_ = false;
        return;
    }
    if (!trackPointer() || (race_ && handleBuoyClick())) {
        heldBefore_ = false;
        return;
    }
    if (dropMode_)
        insertAtPointer();
}

/*
 * Keeps a GUI window at the screen position of a point in the world. FrameMove projects the
 * anchor, then hides the window when the entity is behind the camera or terrain lies in the way,
 * and otherwise shows it. Render draws only a debug box, and only with debug output on. The window
 * belongs to the HUD; this entity just holds a pointer to it.
 */
#include "worldentities/HudEntity.h"

#include "utils/Log.h"

#include "DebugBox.h"
#include "entity/EntityFactory.h"
#include "utils/Profiler.h"
#include "worldentities/WorldEntityServices.h"

#include "frostgui/core/Window.h"

#include <GL/glew.h>

#include <cmath>
#include <cstdio>

QB_REGISTER_ENTITY(HudEntity, "HudEntity")

HudEntity::HudEntity()
{
    setCastsShadow(false);
}

HudEntity::~HudEntity()
{
    window_ = nullptr; // the HUD owns it
}

void HudEntity::Init(const char*, float x, float y, float z)
{
    logOutput(LOG_DEBUG, "HudEntity::Init\n%f %f %f\n", x, y, z);
    anchor_.set(x, y, z);
}

void HudEntity::setAnchor(float x, float y, float z)
{
    anchor_.set(x, y, z);
    // FrameMove projects the anchor but tests facing and visibility from the entity's position, so
    // the two are moved together.
    setPosition(anchor_);
}

void HudEntity::FrameMove()
{
    QB_PROFILE("HudEntity_FrameMove");
    if (!active_)
        return;
    const bool debug = debugOutput_ != 0;
    if (debug)
        logOutput(LOG_TRACE, "HUD_ENTITY: FRAME MOVE\n");

    EntityCameraView view;
    worldEntityServices().cameraView(view);
    const Point3D win = view.project(anchor_ + windowOffset_);
    const float wx = win.x;
    // The projection counts y from the bottom, the GUI from the top: in a viewport 600 high, 150
    // becomes 450.
    const float wy = static_cast<float>(view.viewport[3]) - win.y;
    const Point3D position = getPosition();
    if (debug) {
        logOutput(LOG_TRACE, "HUD_ENTITY: X WIN %f Y WIN %f\n", wx, wy);
        logOutput(LOG_TRACE, "HUD_ENTITY: X impact %f Y impact %f\n", anchor_.x, anchor_.y);
        logOutput(LOG_TRACE, "HUD_ENTITY: X center %f Y impact %f\n", position.x, position.y);
    }

    const Point3D d = view.eye - position;
    const float distance = std::sqrt(d.magsquared());
    // d points from the entity to the eye, so the product is positive when the entity is in front
    // of the camera and negative behind it.
    const float facing = view.back.dot(d.unit());

    // A ray that meets no terrain has nothing in the way: the label counts as visible (taking
    // the origin as the hit hid labels with only sky behind them).
    Point3D hit;
    bool visible = true;
    float range = 0.0f;
    if (worldEntityServices().ground()->pickRay(view.eye, position - view.eye, hit)) {
        // Compares the distance to the entity with the distance to the terrain hit. For an entity
        // 50 away, a hit at 49.5 gives 0.5, the ground at its feet; a ridge at 30 gives 20.
        range = std::fabs(distance - std::sqrt(hit.dist2(view.eye)));
        visible = range < kVisibleRange;
    }
    if (debug)
        logOutput(LOG_TRACE, "HUD_ENTITY: IS VISIBLE %s Range:%f\n", visible ? "TRUE" : "FALSE", range);

    if (!window_)
        return;
    if (!(facing >= 0.0f)) { // behind the camera, or not a number
        window_->hide();
        if (debug)
            logOutput(LOG_TRACE, "hud_window_->hide(); dotto: %f\n", facing);
    } else if (!visible) {
        window_->hide();
        if (debug)
            logOutput(LOG_TRACE, "hud_window_->hide(); is_visible = false %f\n", facing);
    } else {
        window_->show();
        if (debug)
            logOutput(LOG_TRACE, "hud_window_->show();%f\n", facing);
    }
    if (debug)
        logOutput(LOG_TRACE, "HUD_ENTITY: hud_window_->setPosition X WIN %f Y WIN %f\n", wx, wy);
    // Also done while the window is hidden, so its position stays current.
    window_->setPosition(Frost::Vector2(wx, wy));
}

void HudEntity::Render()
{
    QB_PROFILE("HudEntity_Render");
    if (!debugOutput_)
        return;
    glLineWidth(5.0f);
    if (!entitydraw::pushWorldView())
        return;
    glLineWidth(1.0f);
    glEnable(GL_LINE_SMOOTH);
    entitydraw::drawDebugBox(anchor_, boxSize_, boxRotation_);
    glPopMatrix();
    glEnable(GL_DEPTH_TEST);
}

/*
 * Keeps trigger markers and navigation points one unit above the terrain and, while the editor is
 * running, shows navigation points and base triggers as coloured points. One marker class serves
 * several registered entities, told apart by base_: Init picks the physics model by it, FrameMove
 * the profiler zone, and Render whether to draw. FrameMove stores whether the game state is the
 * editor and Render reads the stored answer, so a change of state shows after the next FrameMove.
 */
#include "worldentities/MarkerEntities.h"

#include "EntityMath.h"
#include "entity/EntityFactory.h"
#include "physic/PhysicEngine.h"
#include "physic/TriggerPhysicModels.h"
#include "terrain/Terrain.h"
#include "utils/Log.h"
#include "utils/Profiler.h"
#include "worldentities/WorldEntityServices.h"

#include <GL/glew.h>

#include <cmath>
#include <cstdio>
#include <string>

QB_REGISTER_ENTITY(AlienTriggerEntity, "AlienTrigger")
QB_REGISTER_ENTITY(BasisTrigger2Entity, "Basis2Trigger")
QB_REGISTER_ENTITY(BasisTrigger3Entity, "Basis3Trigger")
QB_REGISTER_ENTITY(BasisTrigger4Entity, "Basis4Trigger")
QB_REGISTER_ENTITY(BasisTriggerEntity, "BasisTrigger")
QB_REGISTER_ENTITY(NavPointEntity, "NavPoint")

namespace {

constexpr float kAboveGround = 1.0f;
constexpr float kAlienValue = 1.0f;
const char* const kEditorState = "Editor";
constexpr float kMarkersAlpha = 0.1f;

float groundHeight(float x, float z)
{
    // This 0 is the answer when there is no terrain, so a marker then ends up at height 1.
    float h = 0.0f;
    if (Terrain* t = worldEntityServices().terrain())
        t->getHeight(x, z, h);
    return h;
}

bool inEditor()
{
    return worldEntityServices().gameStateName() == kEditorState;
}

// Draws at the local origin, so the modelview matrix current at the call decides where the point
// lands. Texturing, lighting and blending are still off on return.
void drawPoint(float r, float g, float b, float size)
{
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glDisable(GL_BLEND);
    glColor4f(r, g, b, kMarkersAlpha);
    glPointSize(size);
    glBegin(GL_POINTS);
    glVertex3f(0.0f, 0.0f, 0.0f);
    glEnd();
}

} // namespace

// ---- trigger markers ------------------------------------------------------------------------------

TriggerMarkerEntity::TriggerMarkerEntity(const char* className, const char* label, int base)
    : className_(className), label_(label), base_(base)
{
    setCastsShadow(false);
}

TriggerMarkerEntity::~TriggerMarkerEntity()
{
    logMessage(LOG_DEBUG, "%s: Destructor %s", className_, getName().c_str());
    // The engine was handed the raw pointer, so the model is taken out while trigger_ still holds
    // it. Without an engine in Init the model was never added and there is nothing to remove.
    if (trigger_ && physics_)
        physics_->RemoveModel(trigger_.get());
}

void TriggerMarkerEntity::Init(const char*, float, float, float)
{
    logMessage(LOG_DEBUG, "%s: Init ", className_);
    physics_ = worldEntityServices().physics();
    Point3D p = getPosition();
    // The height set before is dropped: over ground at 12.5 the marker goes to 13.5.
    p.y = groundHeight(p.x, p.z) + kAboveGround;
    setRotation(Matrix4());
    setPosition(p);
    logOutput(LOG_DEBUG, "%s%f %f %f\n", label_, p.x, p.y, p.z);
    // Base 0 stands for the alien trigger; another value goes on to the physics model as the
    // base's number.
    if (base_ == 0)
        trigger_ = new AlienTriggerPhysicModel(this, kAlienValue);
    else
        trigger_ = new BasisTriggerPhysicModel(this, base_);
    // The pose comes from the world matrix, so the rotation and position above have to be set
    // first.
    trigger_->SetPose(getWorldMatrix());
    if (physics_)
        physics_->AddModel(trigger_.get());
}

void TriggerMarkerEntity::FrameMove()
{
    // One profiler zone per class (the zones are static, so one literal each).
    switch (base_) {
    // shownInEditor_ is left alone here because Render turns base 0 away before reading it.
    case 0: {
        QB_PROFILE("AlienTriggerEntity_FrameMove");
        return;
    }
    case 1: {
        QB_PROFILE("BasisTriggerEntity_FrameMove");
        shownInEditor_ = inEditor();
        return;
    }
    case 2: {
        QB_PROFILE("BasisTrigger2Entity_FrameMove");
        shownInEditor_ = inEditor();
        return;
    }
    case 3: {
        QB_PROFILE("BasisTrigger3Entity_FrameMove");
        shownInEditor_ = inEditor();
        return;
    }
    default: {
        QB_PROFILE("BasisTrigger4Entity_FrameMove");
        shownInEditor_ = inEditor();
        return;
    }
    }
}

void TriggerMarkerEntity::Render()
{
    if (base_ == 0 || !shownInEditor_)
        return;
    if (colourMode_ == 1)
        drawPoint(0.0f, 1.0f, 0.0f, pointSize_);
    else
        drawPoint(1.0f, 0.0f, 0.0f, pointSize_);
}

// ---- navigation point -----------------------------------------------------------------------------

NavPointEntity::NavPointEntity()
{
    logOutput(LOG_DEBUG, "NavPointEntity: Constructor:%s\n", getName().c_str());
    setCastsShadow(false);
}

void NavPointEntity::Init(const char*, float, float, float)
{
    logMessage(LOG_DEBUG, "NavPointEntity: Init ");
    Terrain* terrain = worldEntityServices().terrain();
    Point3D p = getPosition();
    p.y = groundHeight(p.x, p.z) + kAboveGround;
    setPosition(p);
    // The slope frame puts its own copy on the ground; the point keeps its height.
    Point3D onGround = p;
    // The half turn makes the point face opposite to the slope frame's own heading.
    setRotation(
        entitymath::product(getSlopeFrame(terrain, onGround), entitymath::euler(0.0f, static_cast<float>(M_PI), 0.0f)));
}

void NavPointEntity::FrameMove()
{
    editorMode_ = inEditor();
}

void NavPointEntity::Render()
{
    if (editorMode_)
        drawPoint(1.0f, 0.0f, 0.0f, pointSize_);
}

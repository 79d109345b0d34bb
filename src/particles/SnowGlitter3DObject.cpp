/*
 * Draws glitter quads placed at the camera. followCamera moves the updater to the eye and turns
 * it, FrameMove runs one update, and Render draws the result in world coordinates. The system
 * keeps a plain pointer to the updater, so the updater must outlive it.
 */
#include "particles/SnowGlitter3DObject.h"

#include "entity/EntityFactory.h"
#include "particles/ParticleWorld.h"
#include "utils/MathLib.h"

#include <GL/glew.h>

QB_REGISTER_ENTITY(SnowGlitter3DObject, "SnowGlitter3DObject")

namespace {
constexpr float kPi = 3.14159265358979f;
} // namespace

ParticleSystem* SnowGlitter3DObject::lastSystem_ = nullptr;

SnowGlitter3DObject::SnowGlitter3DObject()
    : updater_(new CSnowGlitter), system_(new ParticleSystem(kMaxGlitter, ParticleSystem::Quads))
{
    system_->setUpdater(updater_.get());
    lastSystem_ = system_.get();
}

SnowGlitter3DObject::~SnowGlitter3DObject()
{
    // A newer object may have put its own system here, and that one must stay.
    if (lastSystem_ == system_.get())
        lastSystem_ = nullptr;
    system_.reset();
}

void SnowGlitter3DObject::Init(const char* name, float x, float y, float z)
{
    (void)name;
    (void)x;
    (void)y;
    (void)z;
}

void SnowGlitter3DObject::FrameMove()
{
    system_->update();
}

void SnowGlitter3DObject::Render()
{
    Matrix4 view = particleWorld().cameraMatrix();
    // The camera matrix places the camera in the world; its inverse takes world positions to the
    // eye.
    view.invert();
    glPushMatrix();
    glLoadMatrixf(view.element(0));
    system_->render();
    glPopMatrix();
}

void SnowGlitter3DObject::followCamera(Matrix4 camera)
{
    Point3D eye;
    Matrix4::getTranslation(camera, eye);
    setPosition(eye);
    updater_->SetPosition(eye.x, eye.y, eye.z);
    updater_->SetHeading(getEulerOutof(camera, kEulerHeading) + kPi);
}

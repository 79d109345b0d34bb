/*
 * Keeps two weather effects, cloud wind and snowfall, around the camera. followCamera() moves the
 * entity to the camera's position, and FrameMove() passes the weather strength from Enviro and an
 * offset from the camera to an updater, then advances the particle system that uses it. Init()
 * must run before the first frame, since it creates both objects. Snowfall leaves them null when
 * particles are switched off, and its frame and render calls then do nothing.
 */
#include "worldentities/WeatherFXEntities.h"

#include "entity/EntityFactory.h"
#include "particles/CloudWind.h"
#include "particles/ParticleSystem.h"
#include "particles/Snowfall.h"
#include "services/SetupData.h"
#include "sky/Enviro.h"
#include "utils/Assert.h"
#include "utils/Log.h"
#include "worldentities/WorldEntityServices.h"

#include <cstdio>

QB_REGISTER_ENTITY(WeatherFXCloudwindEntity, "WeatherFXCloudwind")
QB_REGISTER_ENTITY(WeatherFXSnowfallEntity, "WeatherFXSnowfall")

namespace {

constexpr float kAhead = 2.0f; // the effects' centre ahead of the camera
constexpr float kCloudSpread = 5.0f;
constexpr float kCloudRadius = 100.0f;

EntityCameraView weatherCameraView()
{
    EntityCameraView view;
    worldEntityServices().cameraView(view);
    return view;
}

Point3D translationOf(const Matrix4& m)
{
    return Point3D(m.m[12], m.m[13], m.m[14]);
}

} // namespace

// ---- cloud wind -----------------------------------------------------------------------------------

WeatherFXCloudwindEntity::WeatherFXCloudwindEntity()
{
    setCastsShadow(false);
    setFollowsCamera(true);
    logOutput(LOG_DEBUG, "WeatherFXCloudwindEntity: Constructor:%s\n", getName().c_str());
}

WeatherFXCloudwindEntity::~WeatherFXCloudwindEntity()
{
    logMessage(LOG_DEBUG, "WeatherFXCloudwindEntity: Destructor %s", getName().c_str());
    updater_.reset();
    particles_.reset();
}

void WeatherFXCloudwindEntity::Init(const char*, float, float, float)
{
    logMessage(LOG_DEBUG, "WeatherFXCloudwindEntity: Init ");
    setRenderOrder(kRenderOrderWeather);
    updater_ = std::make_unique<CCloudWind>();
    particles_ = std::make_unique<ParticleSystem>(kMaxParticles, ParticleSystem::Quads);
    // The particle system gets a plain pointer, so updater_ has to stay alive for as long as
    // particles_ is updated.
    particles_->setUpdater(updater_.get());
}

void WeatherFXCloudwindEntity::followCamera(Matrix4 camera)
{
    // Just the translation is used; the camera's rotation is ignored.
    setPosition(translationOf(camera));
}

void WeatherFXCloudwindEntity::FrameMove()
{
    // An identity rotation keeps the effect aligned with the world axes, whichever way the camera
    // turns.
    setRotation(Matrix4());
    const Enviro* enviro = Enviro::instance();
    const float bad = enviro ? enviro->getBadWeather() : 0.0f;
    // The back vector points away from the view, so the negative factor puts the centre ahead:
    // back (0, 0, 1) gives (0, 0, -2). The camera position is not added, because followCamera()
    // already put the entity there.
    const Point3D o = weatherCameraView().back * -kAhead;
    if (!worldEntityServices().terrain())
        QB_FATAL("terrain");
    // Without an Enviro, bad is 0 and the wind is stopped; the particles are still updated
    // afterwards in both cases.
    if (bad > 0.0f)
        updater_->Start(o.x, o.y, o.z, kCloudSpread, kCloudRadius, bad);
    else
        updater_->Stop();
    particles_->update();
}

void WeatherFXCloudwindEntity::Render()
{
    particles_->render();
}

// ---- snowfall -------------------------------------------------------------------------------------

WeatherFXSnowfallEntity::WeatherFXSnowfallEntity()
{
    setCastsShadow(false);
    setFollowsCamera(true);
    logOutput(LOG_DEBUG, "WeatherFXSnowfallEntity: Constructor:%s\n", getName().c_str());
}

WeatherFXSnowfallEntity::~WeatherFXSnowfallEntity()
{
    logMessage(LOG_DEBUG, "WeatherFXSnowfallEntity: Destructor %s", getName().c_str());
    updater_.reset();
    particles_.reset();
}

void WeatherFXSnowfallEntity::Init(const char*, float, float, float)
{
    logMessage(LOG_DEBUG, "WeatherFXSnowfallEntity: Init ");
    // The switch is latched here: a later change must not reach particles that were never made.
    if (!theSetupData().particlesEnabled)
        return;
    updater_ = std::make_unique<CSnowfall>();
    particles_ = std::make_unique<ParticleSystem>(kMaxParticles, ParticleSystem::Quads);
    particles_->setUpdater(updater_.get());
    setRenderOrder(kRenderOrderWeather);
}

void WeatherFXSnowfallEntity::followCamera(Matrix4 camera)
{
    setPosition(translationOf(camera));
}

void WeatherFXSnowfallEntity::FrameMove()
{
    // A null particles_ stands for the switch latched in Init(), and updater_ is null along with
    // it.
    if (!particles_)
        return;
    setRotation(Matrix4());
    const Enviro* enviro = Enviro::instance();
    updater_->SetIntensity(enviro ? enviro->getSnowfall() : 0.0f);
    const EntityCameraView view = weatherCameraView();
    // The centre lies 2 ahead and 2 above: up (0, 1, 0) and back (0, 0, 1) give (0, 2, -2).
    updater_->SetPosition((view.up - view.back) * kAhead);
    updater_->SetCameraMotion(view.movement);
    particles_->update();
}

void WeatherFXSnowfallEntity::Render()
{
    if (particles_)
        particles_->render();
}

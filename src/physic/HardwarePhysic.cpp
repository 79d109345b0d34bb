/*
 * Runs a secondary physics scene beside the main one, held by a single object created on first
 * use. After init, each update is simulate followed by fetchResults, which runs the registered
 * changers once the step is finished. The SDK is borrowed and must outlive the object, since the
 * destructor releases the scene through it.
 */
#include "physic/HardwarePhysic.h"

#include "PhysicDebugDrawer.h"
#include "physic/PhysicGroups.h"
#include "physic/runtime/NxPhysics.h"
#include "utils/Assert.h"
#include "utils/Log.h"

#include <algorithm>
#include <cstdio>

using namespace nx;

namespace {
HardwarePhysic* holder = nullptr;
} // namespace

HardwarePhysic* HardwarePhysic::instance()
{
    if (!holder)
        holder = new HardwarePhysic;
    return holder;
}

// Lets a caller ask without creating the object, which instance() would do.
bool HardwarePhysic::exists()
{
    return holder != nullptr;
}

void HardwarePhysic::destroy()
{
    HardwarePhysic* h = holder;
    // Cleared before the delete, so exists() already says no while the destructor runs. A later
    // instance() starts afresh and needs init again.
    holder = nullptr;
    delete h;
}

HardwarePhysic::~HardwarePhysic()
{
    logOutput(LOG_DEBUG, "HardwarePhysic::~HardwarePhysic()\n");
    if (scene_ && sdk_)
        sdk_->releaseScene(*scene_);
    scene_ = nullptr;
    // The changers are not owned: only the pointers are dropped.
    changers_.clear();
}

// True only if this call created the scene. After a failure scene_ is still null, so init can be
// tried again.
bool HardwarePhysic::init(NxPhysicsSDK* sdk, NxScene* mainScene, int sceneType)
{
    // A second engine's call leaves the holder with the scene of the first.
    if (scene_)
        return false;
    mainScene_ = mainScene;
    sdk_ = sdk;
    if (!sdk_)
        return false;
    NxSceneDesc desc;
    desc.setToDefault();
    desc.gravity = NxVec3(gravity_[0], gravity_[1], gravity_[2]);
    desc.maxTimestep = kMaxTimestep;
    desc.maxIter = kMaxIterations;
    // The caller's interval varies (8 ms multiples): fixed 1/60-s sub-steps would round a call of
    // 8 ms up to a whole sub-step and run the scene at twice real time.
    desc.timeStepMethod = NX_TIMESTEP_VARIABLE;
    if (sceneType == RIGID)
        desc.simType = NX_SIMULATION_HW;
    sceneType_ = sceneType;
    scene_ = sdk_->createScene(desc);
    if (!scene_)
        return false;
    scene_->setGroupCollisionFlag(COLLISION_GROUP_BOARD, COLLISION_GROUP_BOARD, false);
    ready_ = true;
    return true;
}

// Only starts the step; its results count once fetchResults has succeeded.
void HardwarePhysic::simulate(float seconds)
{
    if (!scene_)
        return;
    scene_->simulate(seconds);
    scene_->flushStream();
}

void HardwarePhysic::fetchResults()
{
    // Logs when the scene goes missing or comes back, not on each update in between.
    switch (noScene_.check(!scene_)) {
    case LastingFault::kBegan:
        logOutput(LOG_WARNING, "no hw-scene\n");
        break;
    case LastingFault::kEnded:
        logOutput(LOG_PROGRESS, "hw-scene there again\n");
        break;
    case LastingFault::kSame:
        break;
    }
    if (!scene_)
        return;
    // One blocking fetch: looping while the runtime says no would hang the update for good.
    if (!scene_->fetchResults(NX_RIGID_BODY_FINISHED, true)) {
        if (!refusalLogged_) {
            refusalLogged_ = true;
            logMessage(&LOG_WARNING, "hw physics not ready...");
        }
        // The changers are skipped for this update, as they must not run on an unfinished step.
        return;
    }
    // A changer may register or remove others while it runs: walk a copy.
    const std::vector<HwActorChanger*> changers = changers_;
    // A changer removed during this walk is still applied from the copy, so it must stay alive
    // until the loop ends; one added now first runs next time.
    for (HwActorChanger* c : changers)
        c->apply();
}

void HardwarePhysic::addChanger(HwActorChanger* changer)
{
    if (changer)
        changers_.push_back(changer);
}

void HardwarePhysic::removeChanger(HwActorChanger* changer)
{
    // Drops every entry of this pointer, also one registered twice; an unknown pointer changes
    // nothing.
    changers_.erase(std::remove(changers_.begin(), changers_.end(), changer), changers_.end());
}

void HardwarePhysic::debugRender()
{
    if (!scene_ || sceneType_ == FLUID)
        return;
    if (const NxDebugRenderable* renderable = scene_->getDebugRenderable())
        PhysicDebugDrawer().draw(*renderable);
}

// The actor goes into the main scene, not the secondary one. Only its first shape gets the group,
// and the result may be null.
NxActor* HardwarePhysic::createSoftwareActor(const NxActorDesc& desc, int group)
{
    QB_ASSERT(scene_);
    QB_ASSERT(mainScene_);
    NxActor* actor = mainScene_->createActor(desc);
    if (actor && actor->getNbShapes() > 0)
        actor->getShapes()[0]->setGroup(static_cast<NxCollisionGroup>(group));
    return actor;
}

NxFluid* HardwarePhysic::createFluid(int count)
{
    QB_ASSERT(sceneType_ == FLUID);
    if (!scene_ || count <= 0)
        return nullptr;
    // Three floats per particle: a count of 100 gives 300. The runtime writes through this
    // pointer, so the vector must not be resized while the fluid lives.
    fluidPositions_.assign(static_cast<size_t>(count) * 3, 0.0f);
    NxFluidDesc desc;
    desc.maxParticles = static_cast<NxU32>(count);
    desc.particlesWriteData = fluidPositions_.data();
    fluidCount_ = 0;
    desc.numParticlesWriteData = &fluidCount_;
    NxFluid* fluid = scene_->createFluid(desc);
    if (!fluid)
        fluidPositions_.clear();
    return fluid;
}

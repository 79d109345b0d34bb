#pragma once
// A scene: the actors, materials and collision rules of one simulated world, stepped in fixed
// sub-steps. simulate() only records the time step; fetchResults() runs the step on the calling
// thread, then calls the contact and trigger reports there. Between the two the scene still shows
// the previous step's state, so ray casts and debug drawing while "simulating" are safe.

#include "physic/runtime/NxActor.h"
#include "physic/runtime/NxDebugRenderable.h"
#include "physic/runtime/NxFluid.h"
#include "physic/runtime/NxJoint.h"
#include "physic/runtime/NxMaterial.h"
#include "physic/runtime/NxUserReports.h"

#include <memory>

namespace nx {

class NxPhysicsSDK;

enum NxTimeStepMethod {
    // Sub-steps of exactly maxTimestep: n = clamp(round(dt / maxTimestep), 1, maxIter).
    NX_TIMESTEP_FIXED = 0,
    // dt split evenly into n = clamp(ceil(dt / maxTimestep), 1, maxIter) sub-steps.
    NX_TIMESTEP_VARIABLE = 1,
};

enum NxSimulationType { NX_SIMULATION_SW = 0, NX_SIMULATION_HW = 1 };

enum NxSimulationStatus { NX_RIGID_BODY_FINISHED = 1 << 0, NX_ALL_FINISHED = NX_RIGID_BODY_FINISHED };

struct NxSceneDesc {
    NxVec3 gravity;
    NxUserContactReport* userContactReport = nullptr;
    NxUserTriggerReport* userTriggerReport = nullptr;
    NxReal maxTimestep = 1.0f / 60.0f;
    NxU32 maxIter = 8;
    NxTimeStepMethod timeStepMethod = NX_TIMESTEP_FIXED;
    // Accepted; every scene is simulated in software.
    NxSimulationType simType = NX_SIMULATION_SW;
    // Solver iterations of this scene's bodies at least (each body asks for its own count too).
    NxU32 solverIterationCount = 4;

    void setToDefault() { *this = NxSceneDesc(); }
    bool isValid() const { return maxTimestep > 0 && maxIter > 0 && gravity.isFinite(); }
};

class NxScene {
  public:
    NxPhysicsSDK& getPhysicsSDK() const;

    void setGravity(const NxVec3& gravity);
    void getGravity(NxVec3& gravity) const;

    // A new actor, or null (reported through the output stream) when the description is refused.
    NxActor* createActor(const NxActorDesc& desc);
    // Releases the actor, its shapes and every joint attached to it from the simulation (a released
    // joint object stays valid until releaseJoint).
    void releaseActor(NxActor& actor);
    NxU32 getNbActors() const;
    NxActor** getActors();

    // A joint, or null (reported) for an invalid description.
    NxJoint* createJoint(const NxJointDesc& desc);
    void releaseJoint(NxJoint& joint);
    NxU32 getNbJoints() const;
    NxJoint** getJoints();

    // Fluids are not supported: always null, reported through the output stream.
    NxFluid* createFluid(const NxFluidDesc& desc);

    // Materials: index 0 is the default (friction 0.5, restitution 0). Null for an invalid description.
    NxMaterial* createMaterial(const NxMaterialDesc& desc);
    void releaseMaterial(NxMaterial& material);              // the default material stays
    NxMaterial* getMaterialFromIndex(NxMaterialIndex index); // the default for an unused index
    NxMaterialIndex getHighestMaterialIndex() const;
    NxU32 getNbMaterials() const;

    // Shape-group collision table (symmetric; all pairs collide at first).
    void setGroupCollisionFlag(NxCollisionGroup group1, NxCollisionGroup group2, bool enable);
    bool getGroupCollisionFlag(NxCollisionGroup group1, NxCollisionGroup group2) const;
    // Contact-report flags (NxContactPairFlag) per pair of actor groups (symmetric; none at first).
    void setActorGroupPairFlags(NxActorGroup group1, NxActorGroup group2, NxU32 flags);
    NxU32 getActorGroupPairFlags(NxActorGroup group1, NxActorGroup group2) const;

    void setTiming(NxReal maxTimestep = 1.0f / 60.0f, NxU32 maxIter = 8, NxTimeStepMethod method = NX_TIMESTEP_FIXED);
    void getTiming(NxReal& maxTimestep, NxU32& maxIter, NxTimeStepMethod& method) const;

    void setUserContactReport(NxUserContactReport* report);
    NxUserContactReport* getUserContactReport() const;
    void setUserTriggerReport(NxUserTriggerReport* report);
    NxUserTriggerReport* getUserTriggerReport() const;

    // Records the time step of the next step (the step itself runs in fetchResults). A second call
    // before fetchResults is reported and ignored.
    void simulate(NxReal elapsedTime);
    bool flushStream() { return true; }
    // Runs the recorded step, then the contact and trigger reports. Answers true (also when no step
    // was recorded).
    bool fetchResults(NxSimulationStatus status = NX_RIGID_BODY_FINISHED, bool block = false,
                      NxU32* errorState = nullptr);
    bool checkResults(NxSimulationStatus status = NX_RIGID_BODY_FINISHED, bool block = false) const;
    // Sub-steps the last step ran.
    NxU32 getLastSubstepCount() const;
    // Steps fetchResults has run since the scene was made; already counts the running step while
    // its reports are called, so a report handler can tell one step from the next.
    NxU32 getStepCount() const;

    // Every shape the ray meets within maxDist (capped at 1e6), one hit (the nearest) per shape,
    // nearest first; shapes with NX_SF_DISABLE_RAYCASTING, of groups outside the mask or of the other
    // shape type are skipped. Returns the number of shapes hit.
    NxU32 raycastAllShapes(const NxRay& worldRay, NxUserRaycastReport& report, NxShapesType shapesType,
                           NxU32 groups = 0xffffffff, NxReal maxDist = NX_MAX_REAL, NxU32 hintFlags = 0xffffffff);

    // The debug view recorded by the last fetchResults (empty while the visualisation scale is 0).
    const NxDebugRenderable* getDebugRenderable() const;

    // The runtime's own state of the scene.
    struct Core;
    Core& core() const { return *core_; }
    explicit NxScene(std::unique_ptr<Core> core);
    ~NxScene();
    NxScene(const NxScene&) = delete;
    NxScene& operator=(const NxScene&) = delete;

  private:
    std::unique_ptr<Core> core_;
};

} // namespace nx

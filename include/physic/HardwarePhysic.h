#pragma once
// The secondary physics scene: a second scene of the physics engine's runtime beside its main
// scene, for the avalanche's spray effects. The physics engine initialises the holder at the end
// of its construction and deletes it first in its destruction; the avalanche spray entity steps
// it once per engine update, simulate and fetchResults back to back, so unlike the main scene it
// never runs across an update. Main thread only.

#include "utils/Log.h"

#include <vector>

namespace nx {
class NxActor;
class NxFluid;
class NxPhysicsSDK;
class NxScene;
struct NxActorDesc;
} // namespace nx

// An object that acts on the secondary scene right after each fetch of its results.
class HwActorChanger {
  public:
    virtual ~HwActorChanger() = default;
    virtual void apply() = 0;
};

class HardwarePhysic {
  public:
    enum SceneType { RIGID = 1, FLUID = 2 };

    static constexpr float kGravityY = -9.81f;
    static constexpr float kMaxTimestep = 1.0f / 60.0f;
    static constexpr unsigned kMaxIterations = 8;

    // The holder, constructed (without a scene) on first use.
    static HardwarePhysic* instance();
    // Whether the holder exists; never constructs it.
    static bool exists();
    // Deletes the holder (releasing its scene) and clears the instance; nothing without one.
    static void destroy();

    // Keeps the runtime and the main scene and creates the secondary scene: gravity (0, -9.81, 0),
    // steps of at most 1/60 s, up to 8 of them per call, each call's time split evenly among them;
    // collisions between two shapes of group 1 off. False (not ready) when the runtime refuses the
    // scene; false, changing nothing, when a scene already exists.
    bool init(nx::NxPhysicsSDK* sdk, nx::NxScene* mainScene, int sceneType);

    nx::NxScene* getScene() const { return scene_; }
    nx::NxPhysicsSDK* getSDK() const { return sdk_; }
    bool isReady() const { return ready_; }
    int getSceneType() const { return sceneType_; }

    // Starts a step of seconds (the caller's update interval); nothing without a scene.
    void simulate(float seconds);
    // Without a scene: prints "no hw-scene" and returns. Otherwise fetches the step once, blocking;
    // when the runtime refuses, that is logged (once per holder) and the changers are skipped;
    // else every changer is applied in registration order.
    void fetchResults();
    // Not owned; the changer must be removed before it dies.
    void addChanger(HwActorChanger* changer);
    void removeChanger(HwActorChanger* changer);
    // Draws the scene's debug view with the physics engine's drawer; nothing without a scene or for
    // a FLUID scene. Needs a GL context.
    void debugRender();

    // An actor in the main scene from the description, its first shape in the collision group.
    // Both scenes must exist (fatal otherwise).
    nx::NxActor* createSoftwareActor(const nx::NxActorDesc& desc, int group);
    // A fluid of at most count particles in the secondary scene; the scene must be a FLUID scene
    // (fatal otherwise). This runtime refuses fluids, so it gives null and the count stays 0.
    nx::NxFluid* createFluid(int count);
    unsigned getFluidParticleCount() const { return fluidCount_; }

  private:
    HardwarePhysic() = default;
    ~HardwarePhysic();
    HardwarePhysic(const HardwarePhysic&) = delete;
    HardwarePhysic& operator=(const HardwarePhysic&) = delete;

    std::vector<HwActorChanger*> changers_;
    nx::NxPhysicsSDK* sdk_ = nullptr;
    nx::NxScene* scene_ = nullptr;     // the secondary scene
    nx::NxScene* mainScene_ = nullptr; // the physics engine's
    bool ready_ = false;
    bool refusalLogged_ = false;
    // Fetching without a scene: reported when it begins and when a scene is there again.
    LastingFault noScene_;
    float gravity_[3] = {0.0f, kGravityY, 0.0f};
    int sceneType_ = 0;
    unsigned fluidCount_ = 0; // written by the runtime after each step
    std::vector<float> fluidPositions_;
};

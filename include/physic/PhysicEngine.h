#pragma once
// The one rigid-body physics service. It owns the runtime instance and the one scene every physic
// model lives in, sets the scene's collision rules once, runs one step per engine update and, when
// the step's results are fetched, hands the step's contacts and trigger events to the models. It
// also keeps the list of models, answers ray casts by object type and draws a debug view.
//
// Calling order (the main loop): Simulate once before the loop; each update FetchResults (while a
// step runs), the engine update (models are added and removed, actors moved, rays cast), then
// Simulate unless paused; after the loop FetchResults once more if a step runs. DrawDebug in the
// render pass. Main thread only.
//
// Shape collision groups (which pairs collide) and actor groups (which pairs are reported):
// ground and bumps are in actor group 1; board, ragdoll, hand triggers, camera sphere and
// helicopter in 2; trigger spheres, buoys, static meshes, logs and the ice bridge in 3; trees in 4.

#include "physic/PhysicModel.h"
#include "physic/runtime/NxUserReports.h"
#include "utils/Math3D.h"
#include "utils/Referenced.h"

#include <functional>
#include <list>
#include <memory>
#include <utility>
#include <vector>

// One entry of the hit list of the last ray cast, in the order the runtime reported them.
struct PhysicRaycastHit {
    int type;       // object type of the hit actor
    int shape;      // shape code of the hit shape
    Point3D point;  // world position of the impact
    float distance; // from the ray's origin
    nx::NxActor* actor;
};

class PhysicDebugDrawer;

class PhysicEngine {
  public:
    // Ground height at (x, z) for RaycastTerrain when the ray meets no ground; false (height 0)
    // off the terrain. Installed by the terrain's owner; without one the height is 0.
    using TerrainHeightQuery = std::function<bool(float x, float z, float& height)>;

    // Creates the runtime and the scene. Without a runtime or a scene the player is told so and the
    // process ends with a non-zero status.
    PhysicEngine();
    // Drops the models (without Destroy) and releases the scene and the runtime.
    virtual ~PhysicEngine();
    PhysicEngine(const PhysicEngine&) = delete;
    PhysicEngine& operator=(const PhysicEngine&) = delete;

    // Turns off collision between the shape groups that never touch in the game (the table the
    // engine's own scene gets); for other scenes built to the game's rules.
    static void applyGroupCollisionTable(nx::NxScene& scene);
    // The length of the update that has just run in whole milliseconds, asked at every step; the
    // running game installs its clock's interval. Null (and the default) gives 8.
    static void setTickLengthSource(int (*source)());

    // Starts a step of the length of the update that has just run (the tick length source's,
    // 8 to 16 ms: the scene sub-steps by 8 ms) / 1000 s. A step must not be running.
    void Simulate();
    // Finishes the running step, then delivers its contacts and afterwards its trigger events to
    // the models. A step must be running. Returns true.
    bool FetchResults();
    bool isSimulating() const { return is_simulating_; }
    // Per tick, early in the scene's update; nothing to do.
    void FrameMove() {}
    // Draws the scene's debug view while the debug switch is on (needs a GL context).
    void DrawDebug();

    virtual bool ToggleDebugRender();
    virtual bool ToggleDebugFlag();
    virtual bool IsDebugRender();
    // Read by the character animation; no effect on physics.
    bool getDebugFlag() const { return debugFlag_; }

    nx::NxScene* getScene() const;
    nx::NxPhysicsSDK* getSDK() const;

    // Gives the model the scene, runs its Init and keeps a reference (a model added twice is listed
    // twice). Null is refused.
    void AddModel(PhysicModel* model);
    // Destroy, ReleaseAll, then every listing of the model is dropped. Null does nothing. Asked for
    // while the step's reports are being handed out, the removal waits until they are all out
    // (the model hears nothing more meanwhile), so no queued report names a released actor.
    void RemoveModel(PhysicModel* model);
    const std::list<RefPtr<PhysicModel>>& getModels() const { return models_; }

    // ---- reports (the runtime's callbacks feed these) ----
    void QueueContact(const nx::NxContactPair& pair);
    void QueueTrigger(nx::NxShape* triggerShape, nx::NxShape* otherShape);
    void AddRaycastHit(int type, int shape, float x, float y, float z, float distance, nx::NxActor* actor);

    // ---- ray queries ----
    // Casts an endless ray (direction normalised here) against every shape; the hit list keeps one
    // entry per shape met. Returns the number of shapes hit.
    int Raycast(float ox, float oy, float oz, float dx, float dy, float dz);
    // The first entry of that object type: its point and distance. False (outputs untouched)
    // when there is none.
    bool GetRaycastHit(int type, Point3D& point, float& distance) const;
    bool GetRaycastHitActor(int type, Point3D& point, float& distance, nx::NxActor*& actor) const;
    // The first buoy entry (cone, finish gate, or a picking sphere of shape code 12): its entity,
    // with point and distance; null when there is none or that buoy has no entity.
    AbstractEntity* GetBuoyHit(Point3D& point, float& distance) const;
    // Keeps a point clear of the ground along a direction: when the ground lies on the ray within
    // distance, the point moves to 1.1 x distance before the hit (along the normalised direction)
    // and true is returned; ground farther away gives false and leaves the point. Without ground on
    // the ray the point goes to the ground height + 1.1 x distance (true).
    bool RaycastTerrain(Point3D& position, const Point3D& direction, float distance);
    const std::vector<PhysicRaycastHit>& getHits() const { return hits_; }

    void setTerrainHeightQuery(TerrainHeightQuery query) { terrainHeight_ = std::move(query); }

    // Queued reports (empty outside FetchResults); for tests.
    size_t pendingContacts() const { return contacts_.size(); }
    size_t pendingTriggers() const { return triggers_.size(); }

  private:
    struct Reports;

    void DispatchContacts();
    void DispatchTriggers();
    void finishRemoval(PhysicModel* model);
    bool isRemovalPending(const PhysicModel* model) const;
    void createScene();
    void setCollisionRules();

    std::unique_ptr<PhysicDebugDrawer> drawer_;
    std::vector<PhysicRaycastHit> hits_;
    std::list<RefPtr<PhysicModel>> models_;
    std::vector<nx::NxContactPair> contacts_;
    std::vector<std::pair<nx::NxShape*, nx::NxShape*>> triggers_;
    bool debugRender_ = false;
    bool debugFlag_ = false;
    bool is_simulating_ = false;

    std::unique_ptr<Reports> reports_;
    nx::NxPhysicsSDK* sdk_ = nullptr;
    nx::NxScene* scene_ = nullptr;
    bool dispatching_ = false;
    std::vector<RefPtr<PhysicModel>> pendingRemovals_;
    TerrainHeightQuery terrainHeight_;
};

#pragma once
// Private state of the runtime objects and the Bullet classes the scene steps with. Only the files of
// this folder include it (and through it Bullet).
//
// How the runtime maps onto Bullet:
// - A dynamic actor is one btRigidBody whose collision shape is a btCompoundShape of its colliding
//   shapes, placed relative to the centre-of-mass frame (Bullet bodies live in that frame).
// - Each shape of a static actor is a btCollisionObject of its own; so is every trigger shape and
//   every shape that never collides (collision off), which ray casts must still find.
// - Shape groups filter pairs twice: per object pair in the broadphase (masks of the groups an actor
//   has), and per shape pair through Bullet's compound child callbacks and a pass over the contact
//   manifolds before each solve, which also sets friction and restitution per contact from the two
//   materials.
// - Triangle meshes share one Bullet tree per mesh (each shape wraps it); height fields keep their
//   own float copy of the samples; joints are Bullet constraints between the bodies (or Bullet's
//   fixed body for the world and static actors).

#include "physic/runtime/NxCooking.h"
#include "physic/runtime/NxPhysicsSDK.h"

#include "CookedTree.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace nx {

// ---- conversions -------------------------------------------------------------------------------

inline btVector3 toBt(const NxVec3& v)
{
    return btVector3(v.x, v.y, v.z);
}
inline NxVec3 toNx(const btVector3& v)
{
    return NxVec3(v.x(), v.y(), v.z());
}
inline btMatrix3x3 toBt(const NxMat33& m)
{
    return btMatrix3x3(m.m[0][0], m.m[0][1], m.m[0][2], m.m[1][0], m.m[1][1], m.m[1][2], m.m[2][0], m.m[2][1],
                       m.m[2][2]);
}
inline NxMat33 toNx(const btMatrix3x3& m)
{
    return NxMat33::fromRows(toNx(m.getRow(0)), toNx(m.getRow(1)), toNx(m.getRow(2)));
}
inline btTransform toBt(const NxMat34& t)
{
    return btTransform(toBt(t.M), toBt(t.t));
}
inline NxMat34 toNx(const btTransform& t)
{
    return NxMat34(toNx(t.getBasis()), toNx(t.getOrigin()));
}

// ---- reporting ---------------------------------------------------------------------------------

namespace detail {
// The stream the runtime reports to (the SDK's, or cooking's); null writes to the game's log.
void setOutputStream(NxUserOutputStream* stream);
NxUserOutputStream* outputStream();
void report(NxErrorCode code, const char* file, int line, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
} // namespace detail

#define NX_REPORT(code, ...) ::nx::detail::report(code, __FILE__, __LINE__, __VA_ARGS__)

// ---- object tags -------------------------------------------------------------------------------

// What a Bullet collision object stands for (its user pointer).
enum class ObjectRole {
    Body,        // the rigid body of a dynamic actor (its colliding shapes are compound children)
    StaticShape, // a colliding shape of a static actor
    Trigger,     // a trigger shape (no response; overlaps become trigger events)
    Aux,         // a shape that collides with nothing but is found by ray casts
};

struct ObjectTag {
    ObjectRole role = ObjectRole::Body;
    NxActor::Core* actor = nullptr;
    NxShape::Core* shape = nullptr; // null for Body
};

inline const ObjectTag* tagOf(const btCollisionObject* o)
{
    return static_cast<const ObjectTag*>(o->getUserPointer());
}

// ---- shapes ------------------------------------------------------------------------------------

struct NxShape::Core {
    NxShape* self = nullptr;
    NxActor::Core* actor = nullptr;
    NxU32 id = 0;
    NxShapeType type = NX_SHAPE_SPHERE;

    NxMat34 localPose;
    NxU32 flags = 0;
    NxCollisionGroup group = 0;
    NxMaterialIndex material = 0;
    NxReal density = 1, mass = -1;
    std::string name;

    // Geometry of the kind.
    NxReal radius = 0, height = 0;
    NxVec3 dims;
    NxVec3 planeNormal{0, 1, 0};
    NxReal planeD = 0;
    NxConvexMesh* convex = nullptr;
    NxTriangleMesh* mesh = nullptr;
    NxHeightField* heightField = nullptr;
    NxReal heightScale = 1, rowScale = 1, columnScale = 1;
    NxMaterialIndex holeMaterial = 0, materialHighBits = 0;

    std::unique_ptr<btCollisionShape> btShape;
    std::vector<float> heightData; // a height field shape's heights, scaled, in Bullet's order
    // Where Bullet's frame of the shape lies in ours (Bullet centres height fields on their bounds).
    NxMat34 btOffset;

    // Own collision object (static shapes, triggers, never-colliding shapes); null for a compound
    // child of a dynamic actor, which childIndex then names.
    std::unique_ptr<btCollisionObject> object;
    ObjectTag tag;
    int childIndex = -1;

    // Trigger shapes: the shapes inside at the end of the last step, by id.
    std::vector<std::pair<NxU32, NxShape::Core*>> inside;

    ~Core(); // gives back its use of a mesh or height field
    bool isTrigger() const { return (flags & NX_TRIGGER_ENABLE) != 0; }
    ObjectRole role() const;
    NxMat34 globalPose() const;
};

// ---- actors ------------------------------------------------------------------------------------

struct NxActor::Core {
    NxActor* self = nullptr;
    NxScene::Core* scene = nullptr;
    NxU32 id = 0;
    std::string name;
    NxActorGroup group = 0;
    NxU32 actorFlags = 0;
    NxU32 bodyFlags = 0;
    bool dynamic = false;

    // Static actors: the pose. Dynamic actors: read from the body.
    NxMat34 pose;

    // Body.
    NxMat34 massLocal;
    NxReal mass = 0;
    NxVec3 inertia;
    NxReal linearDamping = 0, angularDamping = 0.05f;
    NxReal maxAngularVelocity = -1;
    NxReal sleepLinear = -1, sleepAngular = -1;
    NxU32 iterations = 4;
    NxReal ccdThreshold = 0;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    ObjectTag bodyTag;
    std::vector<NxShape::Core*> children; // compound child index -> shape

    std::vector<std::unique_ptr<NxShape>> shapes;
    std::vector<NxShape*> shapeList;
    std::vector<NxJoint::Core*> joints;
    // Groups of the colliding shapes, and the groups any of them collides with.
    NxU32 groupBits = 0, collideMask = 0;

    // Forces of the next step.
    NxVec3 force, torque;      // N, N m
    NxVec3 dv, dw;             // velocity changes at the step's start
    NxVec3 dvSmooth, dwSmooth; // velocity changes spread over the step's sub-steps
    bool hasTarget = false;
    NxMat34 target, moveFrom;

    bool kinematic() const { return (bodyFlags & NX_BF_KINEMATIC) != 0; }
    // A body the solver moves (dynamic, not kinematic).
    bool simulated() const { return dynamic && !kinematic(); }
    NxMat34 globalPose() const;
    NxMat34 comPose() const { return globalPose() * massLocal; }

    // Rebuilds the Bullet objects of the actor from its shapes (after shapes were added or removed or
    // changed role); velocities and forces are kept.
    void rebuild();
    // Places every own object of the shapes at the actor's current pose.
    void syncShapeObjects();
    void recomputeMasks();
    void applyKinematicState();
    void applyFreezeFactors();
    void applySleepThresholds();
    NxReal effectiveMaxAngularVelocity() const;
    void removeFromWorld();
    void addToWorld();
};

// An object whose shapes make contacts (and enter triggers).
inline bool isContactObject(const ObjectTag* t)
{
    return t && (t->role == ObjectRole::Body || t->role == ObjectRole::StaticShape);
}

// The shape of an object at a contact point: a body names its compound child by index.
inline NxShape::Core* shapeAt(const ObjectTag& tag, int index)
{
    if (tag.role != ObjectRole::Body)
        return tag.shape;
    const auto& children = tag.actor->children;
    return index >= 0 && size_t(index) < children.size() ? children[size_t(index)] : nullptr;
}

// Bullet keeps its contact manifolds in the order they were made, and the last one takes the
// place of one that goes, so that order follows everything the world has been through (which
// pairs came and went where, and when). Solved or summed in it, the same contacts give results
// that differ in the last bits between two worlds with other histories, and a ride grows that
// into centimetres within seconds. The solver and the contact reports take the manifolds in this
// order instead: by the ids of the two actors and of the shapes the first contact point touches
// (the actor with the lower id first). Ties remain only among manifolds without points.
bool manifoldBefore(const btPersistentManifold* a, const btPersistentManifold* b);

// ---- scene -------------------------------------------------------------------------------------

class SceneWorld;

// Per actor pair: what the contact report needs across sub-steps and steps.
struct ContactPairState {
    NxActor::Core* actor0 = nullptr; // lower id
    NxActor::Core* actor1 = nullptr;
    bool wasTouching = false;
    bool touching = false;
    NxVec3 normalImpulse, frictionImpulse; // on actor0, summed over the step's sub-steps
    struct Point {
        NxShape::Core* shape0;
        NxShape::Core* shape1;
        NxVec3 position, normal; // normal from shape1 towards shape0
        NxReal separation, impulse;
        NxU32 feature0, feature1;
    };
    std::vector<Point> points; // of the latest sub-step that had any
    NxU32 pointSerial = 0;
};

struct NxContactStreamData {
    struct Pair {
        NxShape* shapes[2];
        NxU32 firstPatch, patchCount;
    };
    struct Patch {
        NxVec3 normal;
        NxU32 firstPoint, pointCount;
    };
    struct Point {
        NxVec3 position;
        NxReal separation, force;
        NxU32 feature0, feature1;
    };
    std::vector<Pair> pairs;
    std::vector<Patch> patches;
    std::vector<Point> points;
};

struct NxScene::Core {
    NxScene* self = nullptr;
    NxPhysicsSDK::Core* sdk = nullptr;

    std::unique_ptr<btDefaultCollisionConfiguration> configuration;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<SceneWorld> world;
    std::unique_ptr<btOverlapFilterCallback> filter;

    NxVec3 gravity;
    NxReal maxTimestep = 1.0f / 60.0f;
    NxU32 maxIter = 8;
    NxTimeStepMethod method = NX_TIMESTEP_FIXED;
    NxU32 minIterations = 4;
    NxUserContactReport* contactReport = nullptr;
    NxUserTriggerReport* triggerReport = nullptr;

    // collideRow[g]: bit h set when groups g and h collide.
    NxU32 collideRow[32];
    std::map<NxU32, NxU32> pairFlags; // key (low group << 16) | high group

    std::vector<std::unique_ptr<NxActor>> actors; // creation order
    std::vector<NxActor*> actorList;
    std::vector<std::unique_ptr<NxJoint>> joints; // creation order
    std::vector<NxJoint*> jointList;
    std::vector<NxShape::Core*> heightFields;           // height field shapes in the world
    std::vector<std::unique_ptr<NxMaterial>> materials; // by index; null for free slots
    NxU32 nextActorId = 1, nextShapeId = 1;

    // Stepping.
    bool stepPending = false;
    NxReal pendingDt = 0;
    NxU32 lastSubsteps = 0;
    NxU32 stepCount = 0;
    NxU32 substepIndex = 0, substepCount = 0;
    NxU32 substepSerial = 0;
    NxReal substepTime = 0;
    bool fullRecollide = false;

    // Contact reports.
    std::map<std::pair<NxU32, NxU32>, ContactPairState> contactPairs;
    std::vector<std::unique_ptr<NxContactStreamData>> streams; // valid until the next simulate
    // Trigger shapes with something inside at the end of the last step, by shape id.
    std::map<NxU32, NxShape::Core*> activeTriggers;
    // Second friction coefficient of anisotropic contacts of the current sub-step.
    std::unordered_map<const btManifoldPoint*, NxReal> secondFriction;

    NxDebugRenderable debug;

    bool groupsCollide(NxCollisionGroup a, NxCollisionGroup b) const { return (collideRow[a & 31] >> (b & 31)) & 1; }
    NxU32 pairFlagsOf(NxActorGroup a, NxActorGroup b) const;
    NxReal parameter(NxParameter p) const;
    NxMaterial& material(NxMaterialIndex index) const;

    // Pairs changed their filter state: drop the cached pairs of the object (or all) and let the
    // broadphase find them again in the next step.
    void refilter(btCollisionObject* object);
    void refilterAll();
    // Bullet keeps contact points in the local frames of the shapes and assumes shapes never change;
    // after a shape moved or resized within its object, its old points must go.
    void dropContacts(const btCollisionObject* object, int childIndex);

    // Stepping phases (NxScene_step.cpp).
    void step(NxReal dt);
    void beforeSubstep();
    void prepareContacts(); // before the solver
    void recordContacts();  // after the solver
    void limitVelocities(); // before integration
    void afterSubstep();
    void keepAboveHeightFields();
    void projectJoints();
    void finishStep();
    // Reports (NxScene_reports.cpp).
    void collectTriggers(std::vector<std::tuple<NxShape::Core*, NxShape::Core*, NxTriggerFlag>>& events);
    void reportContacts();
    void forgetActor(NxActor::Core* actor);
    void forgetShape(NxShape::Core* shape);
    // Debug view (NxScene_debug.cpp).
    void recordDebugView();
};

// Bullet's world with our hooks in the sub-step.
class SceneWorld : public btDiscreteDynamicsWorld {
  public:
    SceneWorld(NxScene::Core* scene, btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
               btConstraintSolver* solver, btCollisionConfiguration* configuration)
        : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, configuration), scene_(scene)
    {
    }
    void substep(btScalar h) { internalSingleStepSimulation(h); }

  protected:
    void solveConstraints(btContactSolverInfo& info) override;
    void integrateTransforms(btScalar timeStep) override;

  private:
    NxScene::Core* scene_;
};

// ---- SDK ---------------------------------------------------------------------------------------

struct NxPhysicsSDK::Core {
    NxPhysicsSDK* self = nullptr;
    NxUserOutputStream* output = nullptr;
    NxReal params[NX_PARAMS_NUM_VALUES] = {};
    std::vector<std::unique_ptr<NxScene>> scenes;
    std::vector<NxScene*> sceneList;
    std::vector<std::unique_ptr<NxTriangleMesh>> triangleMeshes;
    std::vector<std::unique_ptr<NxConvexMesh>> convexMeshes;
    std::vector<std::unique_ptr<NxHeightField>> heightFields;
};

// ---- meshes, height fields, joints -------------------------------------------------------------

struct NxTriangleMesh::Core {
    std::vector<NxVec3> vertices;
    std::vector<NxU32> indices;
    std::vector<NxMaterialIndex> materials; // per triangle, or empty
    // The cooked tree and the vertices' bounds, when the stream held them; the shape below
    // uses the tree, so it is declared first and released last.
    std::unique_ptr<CookedTree> tree;
    btVector3 boundsMin{0, 0, 0}, boundsMax{0, 0, 0};
    std::unique_ptr<btTriangleIndexVertexArray> array;
    std::unique_ptr<btBvhTriangleMeshShape> bvh;
    NxU32 references = 0;
};

struct NxConvexMesh::Core {
    std::vector<NxVec3> vertices;  // the hull
    std::vector<NxU32> indices;    // its faces as triangles
    std::vector<btVector3> shrunk; // the hull moved inwards by the margin Bullet adds back
    btScalar margin = 0;
    NxU32 references = 0;
};

struct NxHeightField::Core {
    NxU32 rows = 0, columns = 0;
    NxReal solidDepth = 0;       // how far below its lowest sample the field is solid
    std::vector<float> heights;  // row by row
    std::vector<NxU8> materials; // two per sample (the cell's triangles), row by row
    NxU32 references = 0;
};

struct NxJoint::Core {
    NxJoint* self = nullptr;
    NxScene::Core* scene = nullptr;
    std::string name;
    NxD6JointDesc desc; // actors, frames, limits, drives as given
    NxActor::Core* actors[2] = {nullptr, nullptr};
    std::unique_ptr<btTypedConstraint> constraint;
    bool broken = false;

    // (Re)creates the Bullet constraint from desc; removes the old one.
    void build();
    void detach();
    NxMat34 localFrame(int side) const; // in the actor's frame (world for no actor)
    NxMat34 globalFrame(int side) const;
};

// Releases a mesh or height field of the SDK unless a shape still uses it (then reported).
template <class T> void releaseShared(std::vector<std::unique_ptr<T>>& list, T& item, const char* what)
{
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &item; });
    if (it == list.end())
        return;
    if (item.core().references) {
        NX_REPORT(NXE_INVALID_OPERATION, "release: the %s is still used by %u shapes", what, item.core().references);
        return;
    }
    list.erase(it);
}

// Two actors held by a joint that keeps them from colliding (NxJoint.cpp).
bool jointedWithoutCollision(const NxActor::Core* a, const NxActor::Core* b);

// Shape creation and checks (NxShape.cpp).
std::unique_ptr<NxShape> makeShape(NxActor::Core* actor, const NxShapeDesc& desc);
bool shapeHasVolume(NxShapeType type);
// Mass properties of a set of shapes (NxActor_mass.cpp).
struct MassProperties {
    NxReal mass = 0;
    NxMat34 frame; // centre of mass and principal axes in the actor frame
    NxVec3 inertia;
};
bool computeMassProperties(const std::vector<NxShape::Core*>& shapes, NxReal density, NxReal totalMass,
                           MassProperties& out);
// Height of a height-field shape's surface under a world point; false outside it (NxHeightField.cpp).
bool heightFieldSurface(const NxShape::Core& shape, const NxVec3& worldPoint, NxReal& height);
// Outward unit normal (world frame) of the height-field triangle under a world point; false outside.
bool heightFieldNormal(const NxShape::Core& shape, const NxVec3& worldPoint, NxVec3& normal);

} // namespace nx

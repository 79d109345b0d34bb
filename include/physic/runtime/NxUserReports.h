#pragma once
// The three report interfaces a scene calls back, and what they receive: contact pairs with their
// contact stream, trigger events, ray-cast hits. Contact and trigger reports run inside
// NxScene::fetchResults on the calling thread; ray-cast reports inside NxScene::raycastAllShapes.

#include "physic/runtime/NxFoundation.h"
#include "physic/runtime/NxMaterial.h"

namespace nx {

class NxActor;
class NxShape;

// Actor-group pair flags, and the events of a contact report.
enum NxContactPairFlag {
    NX_IGNORE_PAIR = 1 << 0,
    NX_NOTIFY_ON_START_TOUCH = 1 << 1,
    NX_NOTIFY_ON_END_TOUCH = 1 << 2,
    NX_NOTIFY_ON_TOUCH = 1 << 3,
    NX_NOTIFY_ALL = NX_NOTIFY_ON_START_TOUCH | NX_NOTIFY_ON_END_TOUCH | NX_NOTIFY_ON_TOUCH,
};

// The contact stream of one actor pair and step (opaque; read it with NxContactStreamIterator). It
// stays readable until the scene's next simulate.
struct NxContactStreamData;
using NxConstContactStream = const NxContactStreamData*;

// One notified actor pair. actors[0] is the actor created first. The sums are the mean forces of the
// step on actors[0] (newtons, world frame): along the contact normals, and of friction.
struct NxContactPair {
    NxActor* actors[2] = {nullptr, nullptr};
    NxConstContactStream stream = nullptr;
    NxVec3 sumNormalForce;
    NxVec3 sumFrictionForce;
};

class NxUserContactReport {
  public:
    virtual ~NxUserContactReport() = default;
    // events: the NxContactPairFlag events of this step that the pair's flags ask for.
    virtual void onContactNotify(NxContactPair& pair, NxU32 events) = 0;
};

// Walks a contact stream: shape pairs, then per pair its patches (one contact normal each), then per
// patch its points. Start each level with the matching goNext call:
//   NxContactStreamIterator i(pair.stream);
//   while (i.goNextPair()) while (i.goNextPatch()) while (i.goNextPoint()) use(i.getPoint());
class NxContactStreamIterator {
  public:
    explicit NxContactStreamIterator(NxConstContactStream stream) : data_(stream) {}

    bool goNextPair();
    bool goNextPatch();
    bool goNextPoint();

    NxU32 getNumPairs() const;
    // idx 0: the shape of actors[0], 1: the shape of actors[1].
    NxShape* getShape(NxU32 idx) const;
    NxU16 getShapeFlags() const { return 0; }
    NxU32 getNumPatches() const;
    NxU32 getNumPatchesRemaining() const;
    // Unit normal pointing from the shape of actors[1] towards the shape of actors[0].
    const NxVec3& getPatchNormal() const;
    NxU32 getNumPoints() const;
    NxU32 getNumPointsRemaining() const;
    const NxVec3& getPoint() const;
    // Distance between the surfaces at the point; negative while they overlap.
    NxReal getSeparation() const;
    // Mean normal force at the point over the step (newtons).
    NxReal getPointNormalForce() const;
    // Triangle index on a mesh or height-field side, else 0.
    NxU32 getFeatureIndex0() const;
    NxU32 getFeatureIndex1() const;

  private:
    NxConstContactStream data_;
    NxI32 pair_ = -1, patch_ = -1, point_ = -1;
    NxI32 patchEnd_ = 0, pointEnd_ = 0;
};

// Trigger events (the status of a trigger report), also the shape's trigger flags.
enum NxTriggerFlag {
    NX_TRIGGER_EVENT_ENTER = 1 << 0,
    NX_TRIGGER_EVENT_LEAVE = 1 << 1,
    NX_TRIGGER_EVENT_STAY = 1 << 2,
};

class NxUserTriggerReport {
  public:
    virtual ~NxUserTriggerReport() = default;
    // One call per trigger shape, other shape and event: enter on the first step of an overlap, stay on
    // each later step of it, leave on the first step without it (each only when the trigger shape has
    // that flag). Order: by trigger shape, then other shape, in creation order.
    virtual void onTrigger(NxShape& triggerShape, NxShape& otherShape, NxTriggerFlag status) = 0;
};

struct NxRay {
    NxVec3 orig;
    NxVec3 dir; // unit length
    NxRay() = default;
    NxRay(const NxVec3& o, const NxVec3& d) : orig(o), dir(d) {}
};

enum NxShapesType { NX_STATIC_SHAPES = 1 << 0, NX_DYNAMIC_SHAPES = 1 << 1, NX_ALL_SHAPES = 3 };

struct NxRaycastHit {
    NxShape* shape = nullptr;
    NxVec3 worldImpact;
    NxVec3 worldNormal;
    NxU32 faceID = 0;
    NxReal distance = 0;
    NxReal u = 0, v = 0;
    NxMaterialIndex materialIndex = 0;
    NxU32 flags = 0;
};

class NxUserRaycastReport {
  public:
    virtual ~NxUserRaycastReport() = default;
    // Answer false to stop the cast.
    virtual bool onHit(const NxRaycastHit& hit) = 0;
};

} // namespace nx

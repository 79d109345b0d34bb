#pragma once
// The physics library builder: creates the content of a read library in a rigid-body scene —
// its materials, one actor per rigid body with its shapes, and one D6 joint per joint, model by
// model. Materials are created once per scene and meshes cooked once per geometry, however often
// the library is instanced; actors and joints are created anew each time and handed to the
// instancing callback, whose owner releases them.
//
// Instancing uses process-wide current SDK, scene and callback: one instancing at a time, on the
// thread that owns the scene.

#include "physic/collada/PhysicsLibrary.h"
#include "physic/runtime/NxPhysics.h"

#include <memory>

// Told of every actor and joint that instancing creates. The name is valid during the call only.
class PMLInstanceCallback {
  public:
    virtual ~PMLInstanceCallback() = default;
    // Answers the number of the actor's shapes (the builder does not use it).
    virtual int onActor(nx::NxActor* actor, const nxml::String& name) = 0;
    virtual void onJoint(nx::NxJoint* joint, const nxml::String& name) = 0;
};

namespace nxml {

// Creates the library's materials, actors and joints in scene; callback may be null. Library,
// SDK and scene must be given. Answers true.
bool instanceLibrary(Library* library, nx::NxPhysicsSDK* sdk, nx::NxScene* scene, PMLInstanceCallback* callback);

// Loads the file and instances it (without callback) into scene, or into a new scene with the
// library's gravity when scene is null. Null when the file cannot be read (or no scene can be
// made). The library is freed afterwards; what was created belongs to the scene.
nx::NxScene* createScene(const char* path, nx::NxPhysicsSDK* sdk, nx::NxScene* scene);

// Steps of instancing, in the current SDK and scene.
void instanceAll(Library* library);
void instanceModel(Model* model);
// The body's actor (null when the scene refuses it); stored in the body.
nx::NxActor* createActor(RigidBody* body);
// The shape's runtime description: its geometry's, posed and with its material. Null when the
// geometry cannot be made (a mesh that does not cook).
std::unique_ptr<nx::NxShapeDesc> buildShapeDesc(Shape* shape);
// The joint (null when it lacks a placement or the scene refuses it); stored in the joint.
nx::NxJoint* createJoint(Joint* joint);

} // namespace nxml

/*
 * Turns a loaded Library into materials, actors and joints of a physics scene. instanceLibrary
 * stores the SDK, scene and callback in one shared record, which the functions below it read, so
 * it has to run before they are called directly. Materials come first, then the models one by one,
 * with the bodies of a model before its joints, because a joint finds its actors through the
 * pointers createActor leaves in the bodies. A shape, body or joint that cannot be made is left
 * out and the rest goes on.
 */
#include "physic/collada/PhysicsBuilder.h"

#include "ReaderLog.h"
#include "physic/collada/PhysicsBuilderRules.h"
#include "physic/collada/PhysicsReader.h"
#include "physic/runtime/NxMemoryStream.h"
#include "utils/Assert.h"

#include <vector>

namespace nxml {

namespace {

// What the current instancing works on. There is one such record for the whole program, so
// instancing runs one at a time: a nested instanceLibrary would redirect the outer one to its own
// scene and clear its callback.
struct Current {
    nx::NxPhysicsSDK* sdk = nullptr;
    nx::NxScene* scene = nullptr;
    // May be null, in which case nobody is told of new actors and joints.
    PMLInstanceCallback* callback = nullptr;
};
Current current;

nx::NxVec3 toNx(const Vec3& v)
{
    return nx::NxVec3(v.x, v.y, v.z);
}

nx::NxD6JointMotion toNx(D6Motion m)
{
    switch (m) {
    case D6Motion::Locked:
        return nx::NX_D6JOINT_MOTION_LOCKED;
    case D6Motion::Limited:
        return nx::NX_D6JOINT_MOTION_LIMITED;
    case D6Motion::Free:
        return nx::NX_D6JOINT_MOTION_FREE;
    }
    // Reached only by a value outside the enumeration, which is treated as locked.
    return nx::NX_D6JOINT_MOTION_LOCKED;
}

// The quaternion has to be of unit length, since toMatrix does not normalise it. Copying by row
// and column keeps the result independent of how either matrix type stores its elements.
nx::NxMat34 poseOf(const Quat& orientation, const Vec3& position)
{
    Mat33 r = toMatrix(orientation);
    nx::NxMat33 m;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            m(row, col) = r.at(row, col);
    return nx::NxMat34(m, toNx(position));
}

// The scene index of a material, created in the current scene when it has none there yet. An
// index given by the file names an existing material of whatever scene it is used in.
int materialIndex(Material* material)
{
    // A null createdIn marks an index that came from the file. An index created for one scene
    // means nothing in another, so a library instanced into a second scene gets new materials
    // there.
    if (material->index >= 0 && (material->createdIn == nullptr || material->createdIn == current.scene))
        return material->index;
    nx::NxMaterialDesc desc;
    desc.dynamicFriction = material->dynamicFriction;
    desc.staticFriction = material->staticFriction;
    desc.restitution = material->restitution;
    desc.dynamicFrictionV = material->dynamicFrictionV;
    desc.staticFrictionV = material->staticFrictionV;
    desc.dirOfAnisotropy = toNx(material->dirOfAnisotropy);
    nx::NxMaterial* created = current.scene->createMaterial(desc);
    if (!created) {
        readerLog(LOG_ERROR, "ERROR: material %s was refused by the scene, the default material is used\n",
                  material->id.c_str());
        // A negative index makes the next use try again; 0 is the scene's default material.
        material->index = -1;
        return 0;
    }
    material->index = created->getMaterialIndex();
    material->createdIn = current.scene;
    return material->index;
}

// Meshes are cooked on first use and kept with their geometry, so every later shape and every
// later instancing reuses the mesh. A mesh that does not cook leaves its shapes out.
nx::NxConvexMesh* cookConvex(const Convex& convex)
{
    // The descriptor borrows the vertex array, which has to stay unchanged until cooking is done.
    // The result is null both when cooking fails and when the SDK refuses the cooked data.
    nx::NxConvexMeshDesc desc;
    desc.numVertices = static_cast<nx::NxU32>(convex.vertices.count());
    desc.pointStrideBytes = sizeof(Vec3);
    desc.points = convex.vertices.items();
    desc.flags = nx::NX_CF_COMPUTE_CONVEX; // the hull comes from the points alone
    nx::NxInitCooking(nullptr, &nx::NxGetFoundationSDK().getErrorStream());
    MemoryWriteBuffer cooked;
    nx::NxConvexMesh* mesh = nullptr;
    if (nx::NxCookConvexMesh(desc, cooked))
        mesh = current.sdk->createConvexMesh(MemoryReadBuffer(cooked.data));
    if (!mesh)
        readerLog(LOG_ERROR, "ERROR: convex geometry %s cannot be cooked, its shape is left out\n", convex.id.c_str());
    return mesh;
}

nx::NxTriangleMesh* cookTriangleMesh(const TriMesh& trimesh)
{
    static_assert(sizeof(Vec3) == 12 && sizeof(Int3) == 12, "points and triangles are packed as the cooker reads them");
    // The flags keep their defaults, so the indices are read as 32-bit values, three to a
    // triangle.
    nx::NxTriangleMeshDesc desc;
    desc.numVertices = static_cast<nx::NxU32>(trimesh.vertices.count());
    desc.numTriangles = static_cast<nx::NxU32>(trimesh.triangles.count());
    desc.pointStrideBytes = sizeof(Vec3);
    desc.triangleStrideBytes = sizeof(Int3);
    desc.points = trimesh.vertices.items();
    desc.triangles = trimesh.triangles.items();
    nx::NxInitCooking();
    MemoryWriteBuffer cooked;
    nx::NxTriangleMesh* mesh = nullptr;
    if (nx::NxCookTriangleMesh(desc, cooked))
        mesh = current.sdk->createTriangleMesh(MemoryReadBuffer(cooked.data));
    if (!mesh)
        readerLog(LOG_ERROR, "ERROR: mesh geometry %s cannot be cooked, its shape is left out\n", trimesh.id.c_str());
    return mesh;
}

// Makes a descriptor holding the measurements alone; buildShapeDesc adds pose, material and mass.
// The casts rely on kind() naming the real class of the geometry. Null means that a mesh could not
// be cooked.
std::unique_ptr<nx::NxShapeDesc> geometryDesc(Geometry* geometry)
{
    switch (geometry->kind()) {
    case GeometryKind::Box: {
        auto d = std::make_unique<nx::NxBoxShapeDesc>();
        // The SDK takes half sizes: a box of 2 by 4 by 6 is described as 1, 2, 3.
        d->dimensions = toNx(static_cast<Box*>(geometry)->halfExtents());
        return d;
    }
    case GeometryKind::Sphere: {
        auto d = std::make_unique<nx::NxSphereShapeDesc>();
        d->radius = static_cast<Sphere*>(geometry)->radius;
        return d;
    }
    case GeometryKind::Plane: {
        auto d = std::make_unique<nx::NxPlaneShapeDesc>();
        d->normal = toNx(static_cast<Plane*>(geometry)->normal);
        d->d = static_cast<Plane*>(geometry)->d;
        return d;
    }
    case GeometryKind::Capsule: {
        auto d = std::make_unique<nx::NxCapsuleShapeDesc>();
        d->radius = static_cast<Capsule*>(geometry)->radius;
        // The SDK measures the height between the centres of the round ends, so height 3 with
        // radius 1 gives a capsule 5 long overall.
        d->height = static_cast<Capsule*>(geometry)->height;
        return d;
    }
    case GeometryKind::Convex: {
        auto* convex = static_cast<Convex*>(geometry);
        // After a failure the pointer stays null, so the next shape with this geometry cooks, and
        // reports, again.
        if (!convex->cookedMesh)
            convex->cookedMesh = cookConvex(*convex);
        if (!convex->cookedMesh)
            return nullptr;
        auto d = std::make_unique<nx::NxConvexShapeDesc>();
        d->meshData = convex->cookedMesh;
        return d;
    }
    case GeometryKind::TriMesh: {
        auto* mesh = static_cast<TriMesh*>(geometry);
        if (!mesh->cookedMesh)
            mesh->cookedMesh = cookTriangleMesh(*mesh);
        if (!mesh->cookedMesh)
            return nullptr;
        auto d = std::make_unique<nx::NxTriangleMeshShapeDesc>();
        d->meshData = mesh->cookedMesh;
        return d;
    }
    }
    return nullptr;
}

} // namespace

// The result is true even when single shapes, bodies or joints were left out; those show in the
// log or as null pointers in the library.
bool instanceLibrary(Library* library, nx::NxPhysicsSDK* sdk, nx::NxScene* scene, PMLInstanceCallback* callback)
{
    QB_ASSERT(library != nullptr);
    QB_ASSERT(sdk != nullptr);
    QB_ASSERT(scene != nullptr);
    current.sdk = sdk;
    current.scene = scene;
    current.callback = callback;
    instanceAll(library);
    // The SDK and scene stay set, so a later direct createActor or createJoint works on this
    // scene, but without notifying the callback.
    current.callback = nullptr;
    return true;
}

// Fills the given scene, or a new one when scene is null. Returns null when the file cannot be
// loaded or no scene can be created.
nx::NxScene* createScene(const char* path, nx::NxPhysicsSDK* sdk, nx::NxScene* scene)
{
    QB_ASSERT(sdk != nullptr);
    std::unique_ptr<Library> library(loadLibrary(path));
    if (!library)
        return nullptr;
    if (!scene) {
        nx::NxSceneDesc desc;
        // The file's gravity applies to a new scene only; a scene passed in keeps its own.
        desc.gravity = toNx(library->sceneDesc.gravity);
        scene = sdk->createScene(desc);
        if (!scene)
            return nullptr;
    }
    instanceLibrary(library.get(), sdk, scene, nullptr);
    return scene;
}

void instanceAll(Library* library)
{
    // Creates materials that no shape uses as well. Shapes then get the stored index from
    // materialIndex instead of creating a second material.
    for (int i = 0; i < library->materials.count(); ++i)
        materialIndex(library->materials[i]);
    for (int i = 0; i < library->models.count(); ++i)
        instanceModel(library->models[i]);
}

void instanceModel(Model* model)
{
    // Bodies have to come first: createJoint reads body->actor, and a body not yet created would
    // leave that side of the joint attached to the world.
    for (int i = 0; i < model->bodies.count(); ++i)
        createActor(model->bodies[i]);
    for (int i = 0; i < model->joints.count(); ++i)
        createJoint(model->joints[i]);
}

// Null, for a shape without geometry or with a mesh that failed, tells createActor to skip the
// shape. The caller owns the descriptor.
std::unique_ptr<nx::NxShapeDesc> buildShapeDesc(Shape* shape)
{
    if (!shape->geometry)
        return nullptr;
    // Each shape gets a description of its own, so shapes sharing a geometry keep their own pose
    // and material.
    std::unique_ptr<nx::NxShapeDesc> desc = geometryDesc(shape->geometry);
    if (!desc)
        return nullptr;
    desc->localPose = poseOf(shape->orientation, shape->position);
    // Added to the default flags so that those stay set.
    desc->shapeFlags |= nx::NX_SF_VISUALIZATION;
    if (shape->material)
        desc->materialIndex = static_cast<nx::NxMaterialIndex>(materialIndex(shape->material));
    desc->name = shape->geometry->id.c_str();
    // A shape's own mass (when positive) or density weigh it within its body.
    desc->mass = shape->mass > 0 ? shape->mass : -1;
    // With a mass of -1 the SDK works out the shape's mass from this density and its volume, so a
    // shape mass of 0 in the file means weighing by density.
    desc->density = shape->density;
    return desc;
}

// Leaves the actor in body->actor for createJoint, or null if the scene refuses it. Instancing the
// library again overwrites that pointer.
nx::NxActor* createActor(RigidBody* body)
{
    nx::NxActorDesc desc;
    desc.name = body->id.c_str();
    desc.globalPose = poseOf(body->orientation, body->position);
    // Owns the descriptors that desc.shapes merely points to, so it has to live until the scene
    // has created the actor.
    std::vector<std::unique_ptr<nx::NxShapeDesc>> shapes;
    for (int i = 0; i < body->shapes.count(); ++i) {
        std::unique_ptr<nx::NxShapeDesc> shape = buildShapeDesc(body->shapes[i]);
        if (!shape)
            continue;
        desc.shapes.push_back(shape.get());
        shapes.push_back(std::move(shape));
    }

    BodyMassSettings mass = bodyMassSettings(*body);
    // Declared outside the branch because desc.body points to it until createActor. Without a body
    // descriptor the actor is static.
    nx::NxBodyDesc bodyDesc;
    if (mass.hasBody) {
        bodyDesc.mass = mass.mass;
        bodyDesc.massLocalPose.t = toNx(mass.massLocalPosition);
        if (mass.diagonaliseInertia) {
            // The SDK takes the inertia as a diagonal in the mass frame, so the tensor is split
            // into a diagonal and a rotation. Both are set together, as the diagonal means nothing
            // without its frame.
            nx::NxMat33 tensor;
            for (int row = 0; row < 3; ++row)
                for (int col = 0; col < 3; ++col)
                    tensor(row, col) = body->inertia.at(row, col);
            // A tensor that does not split keeps the defaults: the inertia follows from the shapes.
            nx::NxVec3 diagonal;
            nx::NxMat33 rotation;
            if (nx::NxGetUtilLib()->NxDiagonalizeInertiaTensor(tensor, diagonal, rotation)) {
                bodyDesc.massSpaceInertia = diagonal;
                bodyDesc.massLocalPose.M = rotation;
            }
        }
        // The file's initial velocities start the body moving.
        bodyDesc.linearVelocity = toNx(body->linearVelocity);
        bodyDesc.angularVelocity = toNx(body->angularVelocity);
        desc.body = &bodyDesc;
        desc.density = mass.density;
    }

    body->actor = current.scene->createActor(desc);
    if (body->actor && current.callback)
        current.callback->onActor(body->actor, String(body->actor->getName()));
    return body->actor;
}

nx::NxJoint* createJoint(Joint* joint)
{
    // Cleared first so that an early return does not leave the joint of an earlier instancing
    // behind.
    joint->created = nullptr;
    // The reader has already reported a joint whose file gave it no placement.
    if (!joint->parentPlacement.specified || !joint->childPlacement.specified)
        return nullptr;
    // This also clamps the rotation limits stored in the joint itself.
    const D6JointSettings s = jointSettings(*joint);

    nx::NxD6JointDesc desc;
    // The limit values matter only where the motion set below is limited.
    desc.twistLimit.low.value = s.twistLow;
    desc.twistLimit.high.value = s.twistHigh;
    desc.swing1Limit.value = s.swing1Limit;
    desc.swing2Limit.value = s.swing2Limit;
    desc.twistMotion = toNx(s.twistMotion);
    desc.swing1Motion = toNx(s.swing1Motion);
    desc.swing2Motion = toNx(s.swing2Motion);
    desc.xMotion = toNx(s.xMotion);
    desc.yMotion = toNx(s.yMotion);
    desc.zMotion = toNx(s.zMotion);
    // A body the scene refused (or an empty link) leaves that side on the world.
    desc.actor[0] = joint->parent ? joint->parent->actor : nullptr;
    desc.actor[1] = joint->child ? joint->child->actor : nullptr;
    // Same order as the actors: 0 is the parent, 1 the child.
    const Placement* placements[2] = {&joint->parentPlacement, &joint->childPlacement};
    for (int i = 0; i < 2; ++i) {
        desc.localAnchor[i] = toNx(placements[i]->position);
        // The joint twists about its axis and makes its first swing about its normal. That is why
        // z becomes the axis and x the normal, matching jointSettings, which takes the twist from
        // the z limits and swing1 from the x limits.
        desc.localAxis[i] = toNx(placements[i]->z);
        desc.localNormal[i] = toNx(placements[i]->x);
    }
    desc.name = joint->name.c_str();

    joint->created = current.scene->createJoint(desc);
    if (!joint->created) {
        readerLog(LOG_ERROR, "Joint Creation Failed\n");
        return nullptr;
    }
    if (current.callback)
        current.callback->onJoint(joint->created, String(joint->created->getName()));
    return joint->created;
}

} // namespace nxml

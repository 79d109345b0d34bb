#include "io/collada/PhysicsBuilder.h"

#include "ReaderLog.h"
#include "io/collada/PhysicsBuilderRules.h"
#include "io/collada/PhysicsReader.h"
#include "utils/Assert.h"

#include <vector>

namespace nxml {

namespace {

struct Current {
    nx::NxPhysicsSDK* sdk = nullptr;
    nx::NxScene* scene = nullptr;
    PMLInstanceCallback* callback = nullptr;
};
Current current;

nx::NxVec3 toNx(const Vec3& v) { return nx::NxVec3(v.x, v.y, v.z); }

nx::NxMat34 poseOf(const Quat& orientation, const Vec3& position)
{
    Mat33 r = toMatrix(orientation);
    nx::NxMat33 m;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) m(row, col) = r.at(row, col);
    return nx::NxMat34(m, toNx(position));
}

// The scene index of a material, created in the current scene when it has none there yet. An
// index given by the file names an existing material of whatever scene it is used in.
int materialIndex(Material* material)
{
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
        material->index = -1;
        return 0;
    }
    material->index = created->getMaterialIndex();
    material->createdIn = current.scene;
    return material->index;
}

std::unique_ptr<nx::NxShapeDesc> geometryDesc(Geometry* geometry)
{
    switch (geometry->kind()) {
    case GeometryKind::Box: {
        auto d = std::make_unique<nx::NxBoxShapeDesc>();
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
        d->height = static_cast<Capsule*>(geometry)->height;
        return d;
    }
    case GeometryKind::Convex:
    case GeometryKind::TriMesh:
        // FIXME: the runtime cannot cook meshes yet; such shapes are left out until it can.
        readerLog(LOG_ERROR, "ERROR: mesh geometry %s cannot be cooked, its shape is left out\n",
                  geometry->id.c_str());
        return nullptr;
    }
    return nullptr;
}

} // namespace

bool instanceLibrary(Library* library, nx::NxPhysicsSDK* sdk, nx::NxScene* scene, PMLInstanceCallback* callback)
{
    QB_ASSERT(library != nullptr);
    QB_ASSERT(sdk != nullptr);
    QB_ASSERT(scene != nullptr);
    current.sdk = sdk;
    current.scene = scene;
    current.callback = callback;
    instanceAll(library);
    current.callback = nullptr;
    return true;
}

nx::NxScene* createScene(const char* path, nx::NxPhysicsSDK* sdk, nx::NxScene* scene)
{
    QB_ASSERT(sdk != nullptr);
    std::unique_ptr<Library> library(loadLibrary(path));
    if (!library) return nullptr;
    if (!scene) {
        nx::NxSceneDesc desc;
        desc.gravity = toNx(library->sceneDesc.gravity);
        scene = sdk->createScene(desc);
        if (!scene) return nullptr;
    }
    instanceLibrary(library.get(), sdk, scene, nullptr);
    return scene;
}

void instanceAll(Library* library)
{
    for (int i = 0; i < library->materials.count(); ++i) materialIndex(library->materials[i]);
    for (int i = 0; i < library->models.count(); ++i) instanceModel(library->models[i]);
}

void instanceModel(Model* model)
{
    for (int i = 0; i < model->bodies.count(); ++i) createActor(model->bodies[i]);
    for (int i = 0; i < model->joints.count(); ++i) createJoint(model->joints[i]);
}

std::unique_ptr<nx::NxShapeDesc> buildShapeDesc(Shape* shape)
{
    if (!shape->geometry) return nullptr;
    // Each shape gets a description of its own, so shapes sharing a geometry keep their own pose
    // and material.
    std::unique_ptr<nx::NxShapeDesc> desc = geometryDesc(shape->geometry);
    if (!desc) return nullptr;
    desc->localPose = poseOf(shape->orientation, shape->position);
    desc->shapeFlags |= nx::NX_SF_VISUALIZATION;
    if (shape->material) desc->materialIndex = static_cast<nx::NxMaterialIndex>(materialIndex(shape->material));
    desc->name = shape->geometry->id.c_str();
    // A shape's own mass (when positive) or density weigh it within its body.
    desc->mass = shape->mass > 0 ? shape->mass : -1;
    desc->density = shape->density;
    return desc;
}

nx::NxActor* createActor(RigidBody* body)
{
    nx::NxActorDesc desc;
    desc.name = body->id.c_str();
    desc.globalPose = poseOf(body->orientation, body->position);
    std::vector<std::unique_ptr<nx::NxShapeDesc>> shapes;
    for (int i = 0; i < body->shapes.count(); ++i) {
        std::unique_ptr<nx::NxShapeDesc> shape = buildShapeDesc(body->shapes[i]);
        if (!shape) continue;
        desc.shapes.push_back(shape.get());
        shapes.push_back(std::move(shape));
    }

    BodyMassSettings mass = bodyMassSettings(*body);
    nx::NxBodyDesc bodyDesc;
    if (mass.hasBody) {
        bodyDesc.mass = mass.mass;
        bodyDesc.massLocalPose.t = toNx(mass.massLocalPosition);
        // FIXME: a given inertia tensor needs the runtime's diagonalisation, which it does not
        // offer yet; until then the inertia follows from the shapes.
        // The file's initial velocities start the body moving.
        bodyDesc.linearVelocity = toNx(body->linearVelocity);
        bodyDesc.angularVelocity = toNx(body->angularVelocity);
        desc.body = &bodyDesc;
        desc.density = mass.density;
    }

    body->actor = current.scene->createActor(desc);
    if (body->actor && current.callback) current.callback->onActor(body->actor, String(body->actor->getName()));
    return body->actor;
}

nx::NxJoint* createJoint(Joint* joint)
{
    joint->created = nullptr;
    // The reader has already reported a joint whose file gave it no placement.
    if (!joint->parentPlacement.specified || !joint->childPlacement.specified) return nullptr;
    jointSettings(*joint);
    // FIXME: the runtime offers no joints yet; every joint fails until it does.
    readerLog(LOG_ERROR, "Joint Creation Failed\n");
    return nullptr;
}

} // namespace nxml

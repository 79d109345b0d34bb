#pragma once
// The objects a physics asset file is read into: the library with its models, geometries,
// materials, shapes, rigid bodies, joints and joint placements. File values are written straight
// into their fields through the member tables of the class registry (see registerMembers).
//
// Ownership: every object made while a library is read belongs to that library and is freed with
// it, whether it ended up in a list or not (a geometry read at a reference and later replaced, a
// body read only to be copied by an instance). The arrays below hold plain pointers: bodies share
// shapes with their instances, shapes share geometries and materials.

#include "physic/collada/Array.h"
#include "physic/collada/PhysicsMath.h"
#include "physic/collada/String.h"

#include <memory>
#include <vector>

namespace nx {
class NxActor;
class NxJoint;
class NxScene;
class NxConvexMesh;
class NxTriangleMesh;
} // namespace nx

namespace nxml {

struct SceneDesc {
    Vec3 gravity, eye, lookat, up;
};

enum class GeometryKind { Box, Sphere, Plane, Capsule, Convex, TriMesh };

class Geometry {
  public:
    virtual ~Geometry() = default;
    virtual GeometryKind kind() const = 0;

    String id;
};

class Box : public Geometry {
  public:
    GeometryKind kind() const override { return GeometryKind::Box; }
    Vec3 halfExtents() const { return size * 0.5f; }
    Vec3 size; // full edge lengths
};

class Sphere : public Geometry {
  public:
    GeometryKind kind() const override { return GeometryKind::Sphere; }
    float radius = 1.0f;
};

class Plane : public Geometry {
  public:
    GeometryKind kind() const override { return GeometryKind::Plane; }
    Vec3 normal{0, 1, 0};
    float d = 0.0f;
};

// Read with its end-cap centres p0 and p1; the reader's post-processing centres the capsule on
// its shape and turns it to run along the shape's y axis, which sets the height.
class Capsule : public Geometry {
  public:
    GeometryKind kind() const override { return GeometryKind::Capsule; }
    float radius = 1.0f;
    float height = 1.0f;
    Vec3 p0, p1;
    // What the alignment did to the points, so that every shape using this capsule is turned
    // the same way (the alignment changes the shared points only once).
    bool aligned = false;
    Vec3 alignOffset;
    Quat alignRotation;
};

class Convex : public Geometry {
  public:
    GeometryKind kind() const override { return GeometryKind::Convex; }
    Array<Vec3> vertices; // the hull is made of these points
    Array<int> indices;   // kept, not used for the hull
    Array<int> faces;     // kept, not used for the hull
    // The mesh cooked at the first instancing, kept for every later one (owned by the SDK).
    nx::NxConvexMesh* cookedMesh = nullptr;
};

class TriMesh : public Geometry {
  public:
    GeometryKind kind() const override { return GeometryKind::TriMesh; }
    Array<Vec3> vertices;
    Array<Int3> triangles;
    nx::NxTriangleMesh* cookedMesh = nullptr;
};

class Material {
  public:
    float dynamicFriction = 0, staticFriction = 0, restitution = 0;
    float dynamicFrictionV = 0, staticFrictionV = 0; // along the anisotropy direction
    Vec3 dirOfAnisotropy{1, 0, 0};
    // -1: to be created in the scene; 0 or more: a scene material (from the file, or created).
    int index = -1;
    // The scene a created index belongs to (an index from the file holds in every scene).
    const nx::NxScene* createdIn = nullptr;
    String id;
};

class Shape {
  public:
    String id;
    Vec3 position; // in the body's (or the parent shape's) frame
    Quat orientation;
    float mass = 0.0f;
    float density = 1.0f;
    Geometry* geometry = nullptr;
    Material* material = nullptr;
    Array<Shape*> nested; // emptied by the post-processing

    // Post-processing bookkeeping: the flattened descendants of this shape, so that bodies
    // sharing it (instances) all receive them.
    bool flattened = false;
    Array<Shape*> flattenedOut;
    bool capsuleAligned = false;
};

class RigidBody {
  public:
    String id;
    int dynamic = 1;
    Vec3 position;
    Quat orientation;
    Vec3 com;       // centre of mass in body coordinates
    Mat33 inertia;  // used when its first element is positive
    float mass = 0; // not positive: the mass follows from the shapes at density 1
    float density = 0;
    Vec3 linearVelocity, angularVelocity;
    Array<Shape*> shapes;
    nx::NxActor* actor = nullptr; // the latest created actor (builder)
};

struct Placement {
    Vec3 x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1}; // z is the joint axis, x the joint normal
    Vec3 position;                           // in the body's frame
    Quat orientation;
    String frame; // label
    int specified = 0;
};

class Joint {
  public:
    String name;
    RigidBody* parent = nullptr; // null: the world
    RigidBody* child = nullptr;
    Placement childPlacement, parentPlacement;
    Vec3 rotlimitmin, rotlimitmax; // degrees
    int interpenetrate = 0;
    nx::NxJoint* created = nullptr; // the latest created joint (builder)
};

class Model {
  public:
    String name;
    Array<RigidBody*> bodies;
    Array<Joint*> joints;
};

class Library {
  public:
    Library() = default;
    ~Library() = default;
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    // Makes an object owned by this library.
    template <class T, class... Args> T* make(Args&&... args)
    {
        auto object = std::make_shared<T>(std::forward<Args>(args)...);
        T* raw = object.get();
        owned_.push_back(std::move(object));
        return raw;
    }

    Array<Geometry*> geometries;
    Array<Material*> materials;
    Array<Model*> models;
    SceneDesc sceneDesc;
    Array<String> extraTexts;

  private:
    std::vector<std::shared_ptr<void>> owned_;
};

// Fills the member tables of the registered classes and the tag alias table. Runs once per
// process (later calls do nothing); the first load calls it.
void registerMembers();

} // namespace nxml

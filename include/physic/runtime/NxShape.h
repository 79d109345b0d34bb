#pragma once
// Shapes: the collision geometry of an actor, each with a pose in the actor's frame, a material,
// a collision group, flags and a user-data slot. Descriptions are plain values; NxActorDesc and
// NxActor::createShape take them. Capsules lie along their local y axis; a capsule's height is the
// distance between its two hemisphere centres; box dimensions are half extents.

#include "physic/runtime/NxFoundation.h"
#include "physic/runtime/NxMaterial.h"

#include <memory>

namespace nx {

using NxCollisionGroup = NxU16; // 0..31

enum NxShapeType {
    NX_SHAPE_PLANE,
    NX_SHAPE_SPHERE,
    NX_SHAPE_BOX,
    NX_SHAPE_CAPSULE,
    NX_SHAPE_CONVEX,
    NX_SHAPE_MESH,
    NX_SHAPE_HEIGHTFIELD,
};

enum NxShapeFlag {
    NX_TRIGGER_ON_ENTER = 1 << 0,
    NX_TRIGGER_ON_LEAVE = 1 << 1,
    NX_TRIGGER_ON_STAY = 1 << 2,
    NX_TRIGGER_ENABLE = NX_TRIGGER_ON_ENTER | NX_TRIGGER_ON_LEAVE | NX_TRIGGER_ON_STAY,
    NX_SF_VISUALIZATION = 1 << 3,
    NX_SF_DISABLE_COLLISION = 1 << 4,
    NX_SF_DISABLE_RAYCASTING = 1 << 6,
};

// Mesh and height-field shape flags. Accepted; every sphere already collides smoothly.
enum NxMeshShapeFlag { NX_MESH_SMOOTH_SPHERE_COLLISIONS = 1 << 0 };

class NxTriangleMesh;
class NxConvexMesh;
class NxHeightField;

struct NxShapeDesc {
    NxMat34 localPose;
    NxU32 shapeFlags = NX_SF_VISUALIZATION;
    NxCollisionGroup group = 0;
    NxMaterialIndex materialIndex = 0;
    // Mass of this shape for computing the actor's mass: mass if positive, else density x volume.
    NxReal density = 1;
    NxReal mass = -1;
    NxReal skinWidth = -1;
    void* userData = nullptr;
    const char* name = nullptr; // copied by the runtime

    virtual ~NxShapeDesc() = default;
    NxShapeType getType() const { return type_; }
    virtual void setToDefault();
    // The common checks (group below 32, density not negative) and those of the kind.
    virtual bool isValid() const;

  protected:
    explicit NxShapeDesc(NxShapeType type) : type_(type) {}
    NxShapeDesc(const NxShapeDesc&) = default;
    NxShapeDesc& operator=(const NxShapeDesc&) = default;

  private:
    NxShapeType type_;
};

struct NxSphereShapeDesc : NxShapeDesc {
    NxReal radius = 1; // must be positive
    NxSphereShapeDesc() : NxShapeDesc(NX_SHAPE_SPHERE) {}
    void setToDefault() override { *this = NxSphereShapeDesc(); }
    bool isValid() const override;
};

struct NxBoxShapeDesc : NxShapeDesc {
    NxVec3 dimensions{1, 1, 1}; // half extents, none negative
    NxBoxShapeDesc() : NxShapeDesc(NX_SHAPE_BOX) {}
    void setToDefault() override { *this = NxBoxShapeDesc(); }
    bool isValid() const override;
};

struct NxCapsuleShapeDesc : NxShapeDesc {
    NxReal radius = 1; // positive
    NxReal height = 1; // not negative
    NxU32 flags = 0;
    NxCapsuleShapeDesc() : NxShapeDesc(NX_SHAPE_CAPSULE) {}
    void setToDefault() override { *this = NxCapsuleShapeDesc(); }
    bool isValid() const override;
};

// The half space below the plane normal . p = d (static actors only).
struct NxPlaneShapeDesc : NxShapeDesc {
    NxVec3 normal{0, 1, 0};
    NxReal d = 0;
    NxPlaneShapeDesc() : NxShapeDesc(NX_SHAPE_PLANE) {}
    void setToDefault() override { *this = NxPlaneShapeDesc(); }
    bool isValid() const override;
};

struct NxConvexShapeDesc : NxShapeDesc {
    NxConvexMesh* meshData = nullptr;
    NxU32 meshFlags = 0;
    NxConvexShapeDesc() : NxShapeDesc(NX_SHAPE_CONVEX) {}
    void setToDefault() override { *this = NxConvexShapeDesc(); }
    bool isValid() const override;
};

// Triangle meshes are static geometry only.
struct NxTriangleMeshShapeDesc : NxShapeDesc {
    NxTriangleMesh* meshData = nullptr;
    NxU32 meshFlags = 0;
    NxTriangleMeshShapeDesc() : NxShapeDesc(NX_SHAPE_MESH) {}
    void setToDefault() override { *this = NxTriangleMeshShapeDesc(); }
    bool isValid() const override;
};

// A height field on a static actor: sample (row r, column c) lies at shape-local
// (r x rowScale, height x heightScale, c x columnScale). The field is solid below its surface.
struct NxHeightFieldShapeDesc : NxShapeDesc {
    NxHeightField* heightField = nullptr;
    NxReal heightScale = 1;
    NxReal rowScale = 1;
    NxReal columnScale = 1;
    NxMaterialIndex materialIndexHighBits = 0;
    // Triangles of this material are holes (no collision).
    NxMaterialIndex holeMaterial = 0;
    NxU32 meshFlags = 0;
    NxHeightFieldShapeDesc() : NxShapeDesc(NX_SHAPE_HEIGHTFIELD) {}
    void setToDefault() override { *this = NxHeightFieldShapeDesc(); }
    bool isValid() const override;
};

class NxActor;
class NxSphereShape;
class NxBoxShape;
class NxCapsuleShape;
class NxPlaneShape;
class NxConvexShape;
class NxTriangleMeshShape;
class NxHeightFieldShape;

// A shape of an actor. Made by NxScene::createActor and NxActor::createShape, owned by the actor.
class NxShape {
  public:
    void* userData = nullptr;

    NxShapeType getType() const;
    NxActor& getActor() const;

    // Collision group 0..31; pairs of groups collide as the scene's group table says.
    void setGroup(NxCollisionGroup group);
    NxCollisionGroup getGroup() const;

    // Pose in the actor's frame. Changing it moves the shape at once (also for ray casts).
    void setLocalPose(const NxMat34& pose);
    void setLocalPosition(const NxVec3& pos);
    void setLocalOrientation(const NxMat33& orientation);
    NxMat34 getLocalPose() const;
    NxVec3 getLocalPosition() const;
    NxMat33 getLocalOrientation() const;
    NxMat34 getGlobalPose() const;
    NxVec3 getGlobalPosition() const;
    NxMat33 getGlobalOrientation() const;

    // NxShapeFlag bits; trigger and collision flags take effect at once.
    void setFlag(NxShapeFlag flag, bool value);
    bool getFlag(NxShapeFlag flag) const;
    NxU32 getFlags() const;

    void setMaterial(NxMaterialIndex index);
    NxMaterialIndex getMaterial() const;
    void setName(const char* name);
    const char* getName() const;
    NxReal getDensity() const;
    NxReal getMass() const;
    NxBounds3 getWorldBounds() const;

    NxSphereShape* isSphere();
    NxBoxShape* isBox();
    NxCapsuleShape* isCapsule();
    NxPlaneShape* isPlane();
    NxConvexShape* isConvexMesh();
    NxTriangleMeshShape* isTriangleMesh();
    NxHeightFieldShape* isHeightField();

    // The runtime's own state of the shape.
    struct Core;
    Core& core() const { return *core_; }
    explicit NxShape(std::unique_ptr<Core> core);
    ~NxShape();
    NxShape(const NxShape&) = delete;
    NxShape& operator=(const NxShape&) = delete;

  private:
    std::unique_ptr<Core> core_;
};

class NxSphereShape : public NxShape {
  public:
    using NxShape::NxShape;
    void setRadius(NxReal radius); // ignored unless positive
    NxReal getRadius() const;
};

class NxBoxShape : public NxShape {
  public:
    using NxShape::NxShape;
    void setDimensions(const NxVec3& halfExtents); // ignored when a component is negative
    NxVec3 getDimensions() const;
};

class NxCapsuleShape : public NxShape {
  public:
    using NxShape::NxShape;
    void setDimensions(NxReal radius, NxReal height);
    void setRadius(NxReal radius);
    void setHeight(NxReal height);
    NxReal getRadius() const;
    NxReal getHeight() const;
};

class NxPlaneShape : public NxShape {
  public:
    using NxShape::NxShape;
    NxVec3 getNormal() const;
    NxReal getD() const;
};

class NxConvexShape : public NxShape {
  public:
    using NxShape::NxShape;
    NxConvexMesh& getConvexMesh() const;
};

class NxTriangleMeshShape : public NxShape {
  public:
    using NxShape::NxShape;
    NxTriangleMesh& getTriangleMesh() const;
};

class NxHeightFieldShape : public NxShape {
  public:
    using NxShape::NxShape;
    NxHeightField& getHeightField() const;
    NxReal getHeightScale() const;
    NxReal getRowScale() const;
    NxReal getColumnScale() const;
};

} // namespace nx

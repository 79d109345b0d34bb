#include "terrain/TerrainPhysicModel.h"

#include "physic/PhysicGroups.h"
#include "physic/runtime/NxPhysics.h"
#include "terrain/HeightField.h"
#include "utils/Assert.h"

#include <algorithm>
#include <cmath>

using namespace nx;

TerrainPhysicModel::TerrainPhysicModel(AbstractEntity* owner) : PhysicModel(owner, "TerrainPhysicModel") {}

void TerrainPhysicModel::Init()
{
    NxMaterialDesc snow;
    snow.dynamicFriction = 0.35f;
    snow.staticFriction = 0.1f;
    snow.restitution = 0.0f;
    snow.dirOfAnisotropy = NxVec3(1, 0, 0);
    snow.flags = 0;
    snow.frictionCombineMode = NX_CM_AVERAGE;
    snow.restitutionCombineMode = NX_CM_AVERAGE;
    if (NxMaterial* m = getScene()->createMaterial(snow))
        groundMaterial_ = m->getMaterialIndex();
    NxMaterialDesc hole;
    if (NxMaterial* m = getScene()->createMaterial(hole))
        holeMaterial_ = m->getMaterialIndex();
}

void TerrainPhysicModel::AddHeightField(const HeightField& field, unsigned x0, unsigned z0, unsigned x1, unsigned z1)
{
    QB_ASSERT(getScene());
    const unsigned w = field.getWidth(), h = field.getHeight();
    if (x1 < x0)
        std::swap(x0, x1);
    if (z1 < z0)
        std::swap(z0, z1);
    // The block holds the vertices x0 ... x1 and z0 ... z1, so that it covers the cells between
    // them and the terrain's call covers the whole field, its last row and column included.
    x1 = std::min(x1, w - 1);
    z1 = std::min(z1, h - 1);
    QB_ASSERT(x0 < x1 && z0 < z1);
    const unsigned rows = x1 - x0 + 1, columns = z1 - z0 + 1;

    float lo = field.getHeightAt(x0, z0), hi = lo;
    for (unsigned z = z0; z <= z1; ++z)
        for (unsigned x = x0; x <= x1; ++x) {
            const float v = field.getHeightAt(x, z);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    // A flat block would have no height range; any small scale then puts every sample at its height.
    const float scale = std::max((hi - lo) / 65535.0f, 1e-6f);
    const float inverse = 1.0f / scale;

    // The runtime's rows run along the shape's x axis (the terrain's columns), its columns along z.
    std::vector<NxHeightFieldSample> samples(size_t(rows) * columns);
    for (unsigned r = 0; r < rows; ++r)
        for (unsigned c = 0; c < columns; ++c) {
            const float q = std::trunc((field.getHeightAt(x0 + r, z0 + c) - lo) * inverse - 32768.0f);
            NxHeightFieldSample& s = samples[size_t(r) * columns + c];
            s.height = static_cast<NxI16>(std::clamp(q, -32768.0f, 32767.0f));
            s.materialIndex0 = static_cast<NxU8>(groundMaterial_ & 0x7f);
            s.tessFlag = 0;
            s.materialIndex1 = static_cast<NxU8>(groundMaterial_ & 0x7f);
            s.unused = 0;
        }

    NxHeightFieldDesc desc;
    desc.nbRows = rows;
    desc.nbColumns = columns;
    desc.format = NX_HF_S16_TM;
    desc.sampleStride = sizeof(NxHeightFieldSample);
    desc.samples = samples.data();
    desc.verticalExtent = -1000.0f;
    desc.convexEdgeThreshold = 0.0f;
    desc.flags = NX_HF_NO_BOUNDARY_EDGES;
    NxHeightField* heightField = getScene()->getPhysicsSDK().createHeightField(desc);
    QB_ASSERT(heightField);
    samples = std::vector<NxHeightFieldSample>();

    NxHeightFieldShapeDesc shapeDesc;
    shapeDesc.heightField = heightField;
    shapeDesc.heightScale = scale;
    shapeDesc.rowScale = field.getCellSize();
    shapeDesc.columnScale = field.getCellSize();
    shapeDesc.holeMaterial = holeMaterial_;
    shapeDesc.materialIndexHighBits = 0;
    shapeDesc.meshFlags = NX_MESH_SMOOTH_SPHERE_COLLISIONS;
    shapeDesc.shapeFlags = 0;
    shapeDesc.group = COLLISION_GROUP_GROUND;

    NxShape* shape = nullptr;
    if (!actor_) {
        NxActorDesc actorDesc;
        actorDesc.shapes.push_back(&shapeDesc);
        actor_ = CreateActor(actorDesc, 0, PHYSIC_OBJECT_GROUND);
        QB_ASSERT(actor_);
        actor_->setGroup(ACTOR_GROUP_GROUND);
        shape = actor_->getShapes()[0];
    } else {
        shape = actor_->createShape(shapeDesc);
        QB_ASSERT(shape);
    }
    // Sample (r, c) lands on vertex (x0 + r, z0 + c): the block's first vertex in the world, at
    // the height of a sample value of -32768.
    float wx = 0, wz = 0;
    field.gridToWorld(int(x0), int(z0), wx, wz);
    shape->setGroup(COLLISION_GROUP_GROUND);
    shape->setLocalPosition(NxVec3(wx, lo + 32768.0f * scale, wz));
    blocks_.push_back(Block{&field, heightField, shape});
}

void TerrainPhysicModel::Destroy()
{
    ReleaseActor(actor_);
    actor_ = nullptr;
    // The height fields go with the ground, so reloading terrains leaves nothing behind.
    if (getScene())
        for (const Block& b : blocks_)
            getScene()->getPhysicsSDK().releaseHeightField(*b.heightField);
    blocks_.clear();
}

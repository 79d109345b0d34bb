// The collision block store: its actors and materials, cooking of blocks, and streaming the
// blocks around the camera onto the ground actor.
#include "terrain/NxTerrainBlock.h"

#include "physic/PhysicGroups.h"
#include "physic/PhysicModel.h"
#include "physic/runtime/NxMemoryStream.h"
#include "physic/runtime/NxPhysics.h"
#include "terrain/HeightField.h"
#include "utils/Assert.h"
#include "utils/Log.h"
#include "utils/Profiler.h"

#include <algorithm>
#include <cstdlib>

using namespace nx;

namespace {

// The plane that keeps the ground actor alive before any block is attached: far below any
// terrain.
constexpr float kParkingPlaneHeight = -1000000.0f;
// How far below its surface a block is solid.
constexpr float kBlockVerticalExtent = -1000.0f;
constexpr int kSurfaceKinds = 3;
constexpr int kIceKind = 2;

} // namespace

NxTerrainBlock::NxTerrainBlock(NxPhysicsSDK* sdk, NxScene* scene, const HeightField* field, int slotParam,
                               int blockSize, NxScene* hardwareScene)
    : sdk_(sdk), scene_(scene), hwScene_(hardwareScene), field_(field), slotParam_(slotParam), blockSize_(blockSize)
{
    QB_ASSERT(sdk_ && scene_ && field_);
    QB_ASSERT(blockSize_ > 0 && slotParam_ >= 0);
    // Only whole blocks count: 1025 samples make 1024 cells, or 16 blocks of 64, and samples past
    // the last whole block get no collision.
    extentX_ = int(field_->getWidth() - 1) / blockSize_;
    extentZ_ = int(field_->getHeight() - 1) / blockSize_;

    const int s = blockSize_;
    vertices_.resize(size_t(s + 1) * size_t(s + 1));
    triangles_.resize(size_t(s) * size_t(s) * 6);
    blockMaterials_.resize(size_t(s) * size_t(s) * 2);
    // Every block has the same triangles: cell (i, j) split along v(i, j) - v(i + 1, j + 1), the
    // diagonal the height field interpolates along, both triangles facing up.
    size_t t = 0;
    for (int j = 0; j < s; ++j)
        for (int i = 0; i < s; ++i) {
            QB_ASSERT(i + 1 + (j + 1) * (s + 1) < (s + 1) * (s + 1));
            const int v00 = i + j * (s + 1), v10 = v00 + 1, v01 = v00 + (s + 1), v11 = v01 + 1;
            // With s = 2 the first cell has the corners 0, 1, 3 and 4 and gives the triangles 0,
            // 3, 4 and 0, 4, 1.
            const int tri[6] = {v00, v01, v11, v00, v11, v10};
            for (int k : tri)
                triangles_[t++] = k;
        }
    // A slotParam of 4 gives 25 slots, as many as the 5 by 5 blocks that update lets wait around
    // the camera, since its radius is half of slotParam.
    slots_.resize(size_t(slotParam_ + 1) * size_t(slotParam_ + 1));

    actor_ = createGroundActor(scene_, "terrainmesh");
    QB_ASSERT(actor_);
    userData_ = static_cast<PhysicActorUserData*>(actor_->userData);
    if (hwScene_) {
        hwActor_ = createGroundActor(hwScene_, "hw_terrainmesh");
        QB_ASSERT(hwActor_);
        hwUserData_ = static_cast<PhysicActorUserData*>(hwActor_->userData);
    }

    // Snow, rock, ice.
    const float friction[kSurfaceKinds][2] = {{kSnowDynamicFriction, kSnowStaticFriction}, {0.0f, 0.0f}, {0.0f, 0.0f}};
    for (int kind = 0; kind < kSurfaceKinds; ++kind) {
        NxMaterialDesc desc;
        desc.dynamicFriction = friction[kind][0];
        desc.staticFriction = friction[kind][1];
        desc.restitution = 0.0f;
        desc.dirOfAnisotropy = NxVec3(1, 0, 0);
        desc.flags = 0;
        desc.frictionCombineMode = NX_CM_AVERAGE;
        desc.restitutionCombineMode = NX_CM_AVERAGE;
        NxMaterial* material = scene_->createMaterial(desc);
        materials_[kind] = material ? material->getMaterialIndex() : 0;
    }
}

NxTerrainBlock::~NxTerrainBlock()
{
    // The actors take their block shapes with them; then no shape uses the meshes.
    if (hwActor_)
        hwScene_->releaseActor(*hwActor_);
    if (actor_)
        scene_->releaseActor(*actor_);
    for (Slot& slot : slots_)
        if (slot.mesh)
            sdk_->releaseTriangleMesh(*slot.mesh);
    delete userData_;
    delete hwUserData_;
    unmap();
    slots_.clear();
    pending_.clear();
}

// Makes a static actor, having no body description, with only the parking plane as its shape. The
// actor points at the user data, but the store owns that and deletes it in its destructor. Gives
// null when the scene refuses the actor.
NxActor* NxTerrainBlock::createGroundActor(NxScene* scene, const char* name)
{
    NxPlaneShapeDesc plane;
    plane.normal = NxVec3(0, 1, 0);
    plane.d = kParkingPlaneHeight;
    plane.group = COLLISION_GROUP_GROUND;
    NxActorDesc desc;
    desc.shapes.push_back(&plane);
    desc.group = ACTOR_GROUP_GROUND;
    desc.name = name;
    NxActor* actor = scene->createActor(desc);
    if (!actor)
        return nullptr;
    auto* data = new PhysicActorUserData{0, PHYSIC_OBJECT_GROUND, nullptr, nullptr, actor};
    actor->userData = data;
    return actor;
}

// Turns the surface at a sample into an index for materials_. Ice covering less than kIceShare and
// kinds the table has no row for count as snow.
int NxTerrainBlock::blockKind(unsigned col, unsigned row) const
{
    float share = 0.0f;
    const int kind = field_->getSurfaceType(col, row, share);
    if (kind == kIceKind && share < kIceShare)
        return 0;
    return kind < kSurfaceKinds ? kind : 0;
}

// Fills the shared scratch arrays with one block and cooks it into the stream. They are
// overwritten by each call, so two blocks cannot be cooked at once. Vertices are in world
// coordinates, which is why the shapes need no pose of their own.
bool NxTerrainBlock::cookBlock(NxStream& stream, int bx, int bz)
{
    const int s = blockSize_;
    const unsigned w = field_->getWidth(), h = field_->getHeight();
    const float cell = field_->getCellSize();
    const Point3D& centre = field_->getCentre();
    const int halfW = int(w - 1) / 2, halfH = int(h - 1) / 2;
    // The bounds are inclusive, so neighbours repeat their common edge and leave no gap: with s =
    // 64, block 0 spans columns 0 to 64 and block 1 columns 64 to 128.
    for (int j = 0; j <= s; ++j)
        for (int i = 0; i <= s; ++i) {
            const int col = bx * s + i, row = bz * s + j;
            vertices_[size_t(i + j * (s + 1))] =
                Point3D(cell * float(col - halfW) + centre.x, field_->getHeightAt(unsigned(col), unsigned(row)),
                        cell * float(row - halfH) + centre.z);
        }
    // The order must follow that of triangles_, as the material is matched by triangle number.
    size_t t = 0;
    for (int j = 0; j < s; ++j)
        for (int i = 0; i < s; ++i) {
            const unsigned col = unsigned(bx * s + i), row = unsigned(bz * s + j);
            // The first triangle holds v(i, j + 1), the second v(i + 1, j).
            blockMaterials_[t++] = materials_[blockKind(col, row)];
            blockMaterials_[t++] = materials_[blockKind(col + 1, row)];
        }

    NxTriangleMeshDesc desc;
    desc.numVertices = NxU32(vertices_.size());
    desc.numTriangles = NxU32(triangles_.size() / 3);
    desc.pointStrideBytes = sizeof(Point3D);
    desc.triangleStrideBytes = 3 * sizeof(int32_t);
    desc.points = vertices_.data();
    desc.triangles = triangles_.data();
    desc.flags = 0;
    desc.materialIndexStride = sizeof(uint16_t);
    desc.materialIndices = blockMaterials_.data();
    return NxCookTriangleMesh(desc, stream);
}

// Blocks are numbered row by row: with extentX_ 16, block (3, 2) is entry 35. The table is filled
// only while a cache is mapped.
uint32_t NxTerrainBlock::getBlockOffset(int bx, int bz) const
{
    const size_t index = size_t(bx) + size_t(bz) * size_t(extentX_);
    QB_ASSERT(index < size_t(extentX_) * size_t(extentZ_) && "index < extentX_*extentZ_");
    QB_ASSERT(!indexTable_.empty() && "indexTable_");
    return indexTable_[index];
}

// Shapes go before the mesh they refer to. The slot is then reset, so neither its old coordinates
// nor the freed pointers are found again.
void NxTerrainBlock::releaseSlot(Slot& slot)
{
    if (slot.hardwareShape && hwActor_)
        hwActor_->releaseShape(*slot.hardwareShape);
    if (slot.shape)
        actor_->releaseShape(*slot.shape);
    if (slot.mesh)
        sdk_->releaseTriangleMesh(*slot.mesh);
    slot = Slot();
}

// Puts a block into the slot at the back of the list, dropping what was there. Needs a mapped
// cache and coordinates inside the grid; gives false when the mesh or the main actor's shape
// cannot be made.
bool NxTerrainBlock::loadBlock(int bx, int bz)
{
    QB_PROFILE("NxTerrainBlock_loadBlock");
    if (!mapped_ || slots_.empty())
        return false;
    // The least recently used slot becomes the most recent and holds the block.
    slots_.splice(slots_.begin(), slots_, std::prev(slots_.end()));
    Slot& slot = slots_.front();
    releaseSlot(slot);
    // Set before the mesh is made, so a block that fails still counts as resident: requestBlock
    // finds it and does not queue it anew until the slot is reused.
    slot.column = bx;
    slot.row = bz;

    const size_t index = size_t(bx) + size_t(bz) * size_t(extentX_);
    const uint32_t offset = getBlockOffset(bx, bz);
    // A block ends where the next one starts, and the last one at the end of the file.
    const uint32_t end = index + 1 < indexTable_.size() ? indexTable_[index + 1] : fileLength_;
    const auto* bytes = static_cast<const NxU8*>(mapped_);
    NxTriangleMesh* mesh = sdk_->createTriangleMesh(MemoryReadBuffer(bytes + offset, end - offset));
    if (!mesh) {
        logMessage(LOG_ERROR, "Collision block %d,%d of %s cannot be made; its ground is missing", bx, bz,
                   path_.c_str());
        return false;
    }
    NxTriangleMeshShapeDesc desc;
    desc.meshData = mesh;
    desc.meshFlags = NX_MESH_SMOOTH_SPHERE_COLLISIONS;
    desc.group = COLLISION_GROUP_GROUND;
    desc.shapeFlags = 0;
    slot.mesh = mesh;
    slot.shape = actor_->createShape(desc);
    if (hwActor_)
        slot.hardwareShape = hwActor_->createShape(desc);
    for (NxActor* actor : {actor_, hwActor_}) {
        if (!actor)
            continue;
        actor->setGroup(ACTOR_GROUP_GROUND);
        NxShape* const* shapes = actor->getShapes();
        for (NxU32 i = 0; i < actor->getNbShapes(); ++i) {
            shapes[i]->setGroup(COLLISION_GROUP_GROUND);
            shapes[i]->setFlag(NX_SF_VISUALIZATION, false);
        }
    }
    return slot.shape != nullptr;
}

// Moves the position so that the field's corner is at 0, then counts cells and blocks: 1025
// samples, cell size 1, centre 0 and x = 100 give 612 cells and block 9 of 64 cells. Nothing is
// clamped, so callers check the range.
void NxTerrainBlock::blockOf(const Point3D& position, int& bx, int& bz) const
{
    const float cell = field_->getCellSize();
    const Point3D& centre = field_->getCentre();
    const float lx = float(field_->getWidth() - 1) * cell * 0.5f + (position.x - centre.x);
    const float lz = float(field_->getHeight() - 1) * cell * 0.5f + (position.z - centre.z);
    bx = int(lx / cell) / blockSize_;
    bz = int(lz / cell) / blockSize_;
}

// Queues a block unless it already waits or has a slot. Finding it in a slot moves that slot to
// the front, which keeps blocks near the camera away from the back, where loadBlock takes its
// slots.
void NxTerrainBlock::requestBlock(int bx, int bz)
{
    const std::pair<int, int> block(bx, bz);
    if (std::find(pending_.begin(), pending_.end(), block) != pending_.end())
        return;
    for (auto it = slots_.begin(); it != slots_.end(); ++it)
        if (it->column == bx && it->row == bz) {
            slots_.splice(slots_.begin(), slots_, it);
            return;
        }
    pending_.push_back(block);
}

// Makes at most one block per call, which spreads the cost over frames; the rest wait in pending_.
void NxTerrainBlock::update(const Point3D& camera)
{
    QB_PROFILE("NxTerrainBlock_update");
    int bx, bz;
    blockOf(camera, bx, bz);
    const int r = slotParam_ / 2;
    for (int dz = -r; dz < r; ++dz)
        for (int dx = -r; dx < r; ++dx) {
            const int x = bx + dx, z = bz + dz;
            if (x >= 0 && x < extentX_ && z >= 0 && z < extentZ_)
                requestBlock(x, z);
        }
    // Drops waiting blocks that the camera has left behind, so they take no slot from nearer ones.
    pending_.erase(std::remove_if(pending_.begin(), pending_.end(),
                                  [&](const std::pair<int, int>& p) {
                                      return std::abs(p.first - bx) > r || std::abs(p.second - bz) > r;
                                  }),
                   pending_.end());
    // Nearest first, so that the camera's own block never waits behind its neighbours.
    std::stable_sort(pending_.begin(), pending_.end(), [&](const std::pair<int, int>& a, const std::pair<int, int>& b) {
        const int da = (a.first - bx) * (a.first - bx) + (a.second - bz) * (a.second - bz);
        const int db = (b.first - bx) * (b.first - bx) + (b.second - bz) * (b.second - bz);
        return da < db;
    });
    if (!pending_.empty()) {
        const std::pair<int, int> next = pending_.front();
        pending_.erase(pending_.begin());
        loadBlock(next.first, next.second);
    }
}

// Makes the blocks of the whole grid resident. With fewer slots than blocks, later loads would
// push out earlier ones, hence the resize first.
void NxTerrainBlock::loadAll()
{
    const size_t blocks = size_t(extentX_) * size_t(extentZ_);
    if (slots_.size() < blocks)
        slots_.resize(blocks);
    for (int z = 0; z < extentZ_; ++z)
        for (int x = 0; x < extentX_; ++x)
            loadBlock(x, z);
}

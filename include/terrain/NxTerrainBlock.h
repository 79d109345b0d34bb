#pragma once
// The collision block store: the ground cut into square blocks of triangles, each cooked once
// into the collision cache file "<name>.phf" and attached to one static ground actor only while
// it lies near the camera (one block enters per tick). An alternative to the terrain's one
// height-field shape; the terrain holds a slot for a store and updates it each tick when one is
// set (tools and tests set it, no load path does).
//
// Cache file, little-endian: uint32 total length (written last), uint32 blocks along x and z,
// uint32 offset of each block's cooked mesh (index column + row x blocks along x), then the
// cooked meshes row by row. Blocks are split along the height field's own diagonal, so a body
// rests at the height the terrain's queries report. Main thread only.

#include "physic/runtime/NxMaterial.h"
#include "physic/runtime/NxStream.h"
#include "utils/Math3D.h"

#include <cstdint>
#include <list>
#include <string>
#include <utility>
#include <vector>

class HeightField;
class StatusCallback;
struct PhysicActorUserData;

namespace nx {
class NxActor;
class NxPhysicsSDK;
class NxScene;
class NxShape;
class NxTriangleMesh;
} // namespace nx

class NxTerrainBlock {
  public:
    // One place on the ground actor; column and row -1 while empty.
    struct Slot {
        nx::NxShape* shape = nullptr;
        nx::NxShape* hardwareShape = nullptr;
        nx::NxTriangleMesh* mesh = nullptr;
        int column = -1;
        int row = -1;
    };
    // The materials of surface kinds snow, rock and ice (dynamic friction, static friction).
    static constexpr float kSnowDynamicFriction = 0.005f;
    static constexpr float kSnowStaticFriction = 0.1f;
    // Ice covering less than this share of its 5 x 5 neighbourhood counts as snow.
    static constexpr float kIceShare = 0.3f;
    static constexpr uint32_t kHeaderSize = 12;

    // sdk, scene and field are not owned and outlive the store; hardwareScene may be null (the
    // hardware actor then does not exist). The store has (slotParam + 1)^2 slots and blocks of
    // blockSize cells a side. Creates the ground actors (a plane far below everything until
    // blocks arrive) and the three materials.
    NxTerrainBlock(nx::NxPhysicsSDK* sdk, nx::NxScene* scene, const HeightField* field, int slotParam, int blockSize,
                   nx::NxScene* hardwareScene = nullptr);
    // Releases the actors (their block shapes with them), the meshes and the mapping.
    ~NxTerrainBlock();
    NxTerrainBlock(const NxTerrainBlock&) = delete;
    NxTerrainBlock& operator=(const NxTerrainBlock&) = delete;

    // folder + "cache/" + name + ".phf"; empty when the name is not a safe data name.
    static std::string cachePath(const std::string& folder, const std::string& name);

    // Writes the cache at path when it is missing or forceRebuild is set, then checks it (block
    // counts, length, offsets ascending inside the file, the cooking version of its blocks) and
    // maps it. A cache cooked by an older version is written anew (logged). False, nothing
    // mapped, on any failure. The status callback (not owned, may be null) hears the writing's progress.
    bool load(const std::string& path, StatusCallback* status, bool forceRebuild);
    // Tries the media folder's cache, then userdata's ("<folder>cache/<name>.phf"), writing where
    // it can. False when neither works.
    bool loadFromFolders(const std::string& mediaDir, const std::string& userDir, const std::string& name,
                         StatusCallback* status);
    // Cooks every block into the cache at the load path: a temporary file renamed when complete.
    // False (logged, nothing left behind) on a cooking or write failure.
    bool writeCache();
    // Fills the block arrays from the field and cooks block (bx, bz) into the stream.
    bool cookBlock(nx::NxStream& stream, int bx, int bz);

    // Per tick: requests the (slotParam / 2 x 2)^2 blocks around the camera's block, drops
    // pending requests farther away and loads the nearest pending one (ties in request order).
    void update(const Point3D& camera);
    // Queues a block that is neither loaded nor pending; a loaded one moves to the front of the
    // most-recently-used order.
    void requestBlock(int bx, int bz);
    // Attaches block (bx, bz) in the least recently used slot. False (slot left empty, logged)
    // when nothing is mapped or its mesh cannot be made.
    bool loadBlock(int bx, int bz);
    // Grows the slots to one per block and loads every block.
    void loadAll();
    // The block's offset in the cache.
    uint32_t getBlockOffset(int bx, int bz) const;

    int getExtentX() const { return extentX_; }
    int getExtentZ() const { return extentZ_; }
    int getBlockSize() const { return blockSize_; }
    const std::list<Slot>& getSlots() const { return slots_; }
    const std::vector<std::pair<int, int>>& getPending() const { return pending_; }
    nx::NxActor* getActor() const { return actor_; }
    nx::NxActor* getHardwareActor() const { return hwActor_; }
    // The material of surface kind 0 snow, 1 rock, 2 ice.
    nx::NxMaterialIndex getMaterial(int kind) const { return materials_[kind]; }
    bool isMapped() const { return mapped_ != nullptr; }
    const std::string& getPath() const { return path_; }
    // The camera's block for a world position.
    void blockOf(const Point3D& position, int& bx, int& bz) const;

  private:
    nx::NxActor* createGroundActor(nx::NxScene* scene, const char* name);
    bool checkAndMap();
    void unmap();
    void releaseSlot(Slot& slot);
    void statusText(const char* text) const;
    // The surface kind of a vertex as the blocks see it (thin ice counts as snow).
    int blockKind(unsigned col, unsigned row) const;

    nx::NxPhysicsSDK* sdk_;
    nx::NxScene* scene_;
    nx::NxScene* hwScene_;
    const HeightField* field_;
    int slotParam_;
    int blockSize_;
    int extentX_ = 0;
    int extentZ_ = 0;
    nx::NxActor* actor_ = nullptr;
    nx::NxActor* hwActor_ = nullptr;
    PhysicActorUserData* userData_ = nullptr;
    PhysicActorUserData* hwUserData_ = nullptr;
    std::vector<Point3D> vertices_;
    std::vector<int32_t> triangles_;
    std::vector<uint16_t> blockMaterials_;
    std::list<Slot> slots_; // front = most recently used
    std::vector<std::pair<int, int>> pending_;
    std::vector<uint32_t> indexTable_;
    uint32_t fileLength_ = 0;
    const void* mapped_ = nullptr;
    nx::NxMaterialIndex materials_[3] = {0, 0, 0};
    std::string path_;
    StatusCallback* status_ = nullptr;
    bool outdated_ = false; // the last check met blocks of an older cooking version
};

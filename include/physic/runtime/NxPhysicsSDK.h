#pragma once
// The runtime's entry point: one SDK object owns the scenes and the meshes and height fields that
// shapes share. Create it with NxCreatePhysicsSDK, release it with NxReleasePhysicsSDK.

#include "physic/runtime/NxFoundation.h"
#include "physic/runtime/NxMeshes.h"
#include "physic/runtime/NxScene.h"
#include "physic/runtime/NxStream.h"
#include "physic/runtime/NxUserOutputStream.h"

#include <memory>

namespace nx {

constexpr NxU32 NX_PHYSICS_SDK_VERSION = 0x02040000;

// SDK parameters with a meaning in this runtime; every index below NX_PARAMS_NUM_VALUES can be
// stored and read back.
enum NxParameter {
    NX_SKIN_WIDTH = 1,                    // contacts closer than this count as touching (0.025)
    NX_DEFAULT_SLEEP_LIN_VEL_SQUARED = 2, // 0.15^2
    NX_DEFAULT_SLEEP_ANG_VEL_SQUARED = 3, // 0.14^2
    NX_BOUNCE_THRESHOLD = 4,              // approach speed below which nothing bounces (-2, a speed of 2)
    NX_MAX_ANGULAR_VELOCITY = 7,          // default maximum angular velocity of bodies (7)
    NX_VISUALIZATION_SCALE = 9,           // the debug view is recorded while this is positive (0)
    NX_PARAMS_NUM_VALUES = 64,
};

// Hardware description; accepted and ignored (everything runs in software).
struct NxPhysicsSDKDesc {
    NxU32 hwPageSize = 65536;
    NxU32 hwMaxPages = 256;
    NxU32 hwConvexMax = 2048;
    NxU32 flags = 0;
};

class NxUserAllocator;

class NxPhysicsSDK {
  public:
    // False for an index outside the table.
    bool setParameter(NxParameter param, NxReal value);
    NxReal getParameter(NxParameter param) const;

    // Null (reported) for an invalid description.
    NxScene* createScene(const NxSceneDesc& desc);
    void releaseScene(NxScene& scene);
    NxU32 getNbScenes() const;
    NxScene* getScene(NxU32 i) const;

    // Meshes from cooked streams (null, reported, when the stream holds no cooked mesh of the kind) and
    // height fields from their samples. Releasing one that a shape still uses is refused.
    NxTriangleMesh* createTriangleMesh(const NxStream& stream);
    void releaseTriangleMesh(NxTriangleMesh& mesh);
    NxConvexMesh* createConvexMesh(const NxStream& stream);
    void releaseConvexMesh(NxConvexMesh& mesh);
    NxHeightField* createHeightField(const NxHeightFieldDesc& desc);
    void releaseHeightField(NxHeightField& field);
    NxU32 getNbTriangleMeshes() const;
    NxU32 getNbConvexMeshes() const;
    NxU32 getNbHeightFields() const;

    NxUserOutputStream* getOutputStream() const;

    // The runtime's own state of the SDK.
    struct Core;
    Core& core() const { return *core_; }
    explicit NxPhysicsSDK(std::unique_ptr<Core> core);
    ~NxPhysicsSDK();
    NxPhysicsSDK(const NxPhysicsSDK&) = delete;
    NxPhysicsSDK& operator=(const NxPhysicsSDK&) = delete;

  private:
    std::unique_ptr<Core> core_;
};

// Null when the version is not 2.4.x (reported through the stream). The allocator is not used.
NxPhysicsSDK* NxCreatePhysicsSDK(NxU32 sdkVersion, NxUserAllocator* allocator = nullptr,
                                 NxUserOutputStream* outputStream = nullptr,
                                 const NxPhysicsSDKDesc& desc = NxPhysicsSDKDesc(), NxU32* errorCode = nullptr);
// Releases the SDK with its scenes, meshes and height fields.
void NxReleasePhysicsSDK(NxPhysicsSDK* sdk);

} // namespace nx

#pragma once
// Surface materials of a scene, addressed by a 16-bit index (0 is the scene's default material).
// Where two shapes touch, each coefficient is combined from both materials by the higher of the two
// combine modes (average < min < multiply < max). An anisotropic material applies its V coefficients
// along its direction of anisotropy (given in the shape's frame, projected onto the contact plane)
// and its plain coefficients across it; static friction acts while the contact does not slip.

#include "physic/runtime/NxFoundation.h"

namespace nx {

using NxMaterialIndex = NxU16;

enum NxMaterialFlag {
    NX_MF_ANISOTROPIC = 1 << 0,
    NX_MF_DISABLE_FRICTION = 1 << 4,
};

enum NxCombineMode { NX_CM_AVERAGE = 0, NX_CM_MIN = 1, NX_CM_MULTIPLY = 2, NX_CM_MAX = 3 };

// Accepted for completeness; contact springs are not simulated.
struct NxSpringDesc {
    NxReal spring = 0, damper = 0, targetValue = 0;
};

struct NxMaterialDesc {
    NxReal dynamicFriction = 0;
    NxReal staticFriction = 0;
    NxReal restitution = 0;
    // Along the direction of anisotropy (used with NX_MF_ANISOTROPIC).
    NxReal dynamicFrictionV = 0;
    NxReal staticFrictionV = 0;
    NxVec3 dirOfAnisotropy{1, 0, 0};
    NxU32 flags = 0;
    NxCombineMode frictionCombineMode = NX_CM_AVERAGE;
    NxCombineMode restitutionCombineMode = NX_CM_AVERAGE;
    const NxSpringDesc* spring = nullptr;

    void setToDefault() { *this = NxMaterialDesc(); }
    // Dynamic friction in [0, 1], static friction and restitution not negative, restitution at most 1;
    // anisotropic: direction of unit length (squared length in [0.98, 1.03]), V dynamic friction in
    // [0, 1], V static friction not negative.
    bool isValid() const;
};

class NxScene;

class NxMaterial {
  public:
    NxMaterialIndex getMaterialIndex() const { return index_; }
    NxScene& getScene() const { return *scene_; }

    void loadFromDesc(const NxMaterialDesc& desc) { desc_ = desc; }
    void saveToDesc(NxMaterialDesc& desc) const { desc = desc_; }
    const NxMaterialDesc& desc() const { return desc_; }

    void setDynamicFriction(NxReal v) { desc_.dynamicFriction = v; }
    NxReal getDynamicFriction() const { return desc_.dynamicFriction; }
    void setStaticFriction(NxReal v) { desc_.staticFriction = v; }
    NxReal getStaticFriction() const { return desc_.staticFriction; }
    void setRestitution(NxReal v) { desc_.restitution = v; }
    NxReal getRestitution() const { return desc_.restitution; }
    void setDynamicFrictionV(NxReal v) { desc_.dynamicFrictionV = v; }
    NxReal getDynamicFrictionV() const { return desc_.dynamicFrictionV; }
    void setStaticFrictionV(NxReal v) { desc_.staticFrictionV = v; }
    NxReal getStaticFrictionV() const { return desc_.staticFrictionV; }
    void setDirOfAnisotropy(const NxVec3& d) { desc_.dirOfAnisotropy = d; }
    NxVec3 getDirOfAnisotropy() const { return desc_.dirOfAnisotropy; }
    void setFlags(NxU32 f) { desc_.flags = f; }
    NxU32 getFlags() const { return desc_.flags; }
    void setFrictionCombineMode(NxCombineMode m) { desc_.frictionCombineMode = m; }
    NxCombineMode getFrictionCombineMode() const { return desc_.frictionCombineMode; }
    void setRestitutionCombineMode(NxCombineMode m) { desc_.restitutionCombineMode = m; }
    NxCombineMode getRestitutionCombineMode() const { return desc_.restitutionCombineMode; }

    // Made by NxScene::createMaterial only.
    NxMaterial(NxScene* scene, NxMaterialIndex index, const NxMaterialDesc& desc)
        : scene_(scene), index_(index), desc_(desc)
    {
    }

  private:
    NxScene* scene_;
    NxMaterialIndex index_;
    NxMaterialDesc desc_;
};

// The combination rule for one coefficient of two materials.
NxReal NxCombine(NxReal a, NxCombineMode modeA, NxReal b, NxCombineMode modeB);

} // namespace nx

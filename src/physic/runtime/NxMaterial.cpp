/*
 * Checks that a material's friction, restitution and anisotropy lie in usable ranges, and combines
 * two materials' values into one for a contact.
 */
#include "physic/runtime/NxMaterial.h"

#include <algorithm>

namespace nx {

bool NxMaterialDesc::isValid() const
{
    // Negated so that a NaN is refused as well.
    if (!(dynamicFriction >= 0 && dynamicFriction <= 1))
        return false;
    if (!(staticFriction >= 0))
        return false;
    if (!(restitution >= 0 && restitution <= 1))
        return false;
    if (flags & NX_MF_ANISOTROPIC) {
        NxReal len2 = dirOfAnisotropy.magnitudeSquared();
        if (!(len2 >= 0.98f && len2 <= 1.03f))
            return false;
        if (!(dynamicFrictionV >= 0 && dynamicFrictionV <= 1))
            return false;
        if (!(staticFrictionV >= 0))
            return false;
    }
    return true;
}

NxReal NxCombine(NxReal a, NxCombineMode modeA, NxReal b, NxCombineMode modeB)
{
    // The mode with the higher enum value wins. For 0.2 and 0.6, multiplying gives 0.12, averaging
    // 0.4.
    switch (std::max(modeA, modeB)) {
    case NX_CM_MIN:
        return std::min(a, b);
    case NX_CM_MULTIPLY:
        return a * b;
    case NX_CM_MAX:
        return std::max(a, b);
    case NX_CM_AVERAGE:
    default:
        return (a + b) * 0.5f;
    }
}

} // namespace nx

/*
 * Hands out one shared helper object whose inertia diagonalisation forwards to
 * diagonalizeSymmetric and returns its result.
 */
#include "RuntimeCore.h"

#include "physic/runtime/NxUtilLib.h"

namespace nx {

bool diagonalizeSymmetric(const NxMat33& tensor, NxVec3& diagonal, NxMat33& rotation);

bool NxUtilLib::NxDiagonalizeInertiaTensor(const NxMat33& denseInertia, NxVec3& diagonalInertia, NxMat33& rotation)
{
    return diagonalizeSymmetric(denseInertia, diagonalInertia, rotation);
}

NxUtilLib* NxGetUtilLib()
{
    // Built on the first call and owned here, so callers must not delete it.
    static NxUtilLib lib;
    return &lib;
}

} // namespace nx

#pragma once
// Utility functions of the runtime.

#include "physic/runtime/NxFoundation.h"

namespace nx {

class NxUtilLib {
  public:
    // Splits a symmetric inertia tensor into principal moments and the rotation whose columns are the
    // principal axes (tensor = rotation x diag x rotation^T). False for a tensor with non-finite values.
    bool NxDiagonalizeInertiaTensor(const NxMat33& denseInertia, NxVec3& diagonalInertia, NxMat33& rotation);
};

NxUtilLib* NxGetUtilLib();

} // namespace nx

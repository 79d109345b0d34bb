#pragma once
// Conversions between the game's matrices and the runtime's poses. A Matrix4 keeps the images of
// the x, y and z axes in its columns (elements 0-2, 4-6, 8-10) and the translation in elements
// 12-14; the runtime's rotation maps a point the same way (p' = M p + t), so its columns are the
// matrix's axis images. No axis swap is applied.

#include "physic/runtime/NxFoundation.h"
#include "utils/Math3D.h"

nx::NxMat34 glMatrixToNxMat34(const Matrix4& m);
// The inverse mapping: rotation into elements 0-10, translation into 12-14, last row (0, 0, 0, 1).
Matrix4 nxMat34ToGlMatrix(const nx::NxMat34& pose);

// The rotation of the matrix as a quaternion: the rotation part is transposed and converted with
// Quaternion::fromMatrix (which reads its argument row by row). Translation is ignored.
Quaternion quaternionFromGLMatrix(const Matrix4& m);
// The same rotation as the runtime's quaternion.
nx::NxQuat nxQuatFromGLMatrix(const Matrix4& m);
// A runtime orientation (row-major 3 x 3) as the rotation part of a Matrix4, transposed into the
// column-major order; no translation.
Matrix4 glMatrixFromNxMat33(const nx::NxMat33& orientation);

inline nx::NxVec3 toNx(const Point3D& p)
{
    return nx::NxVec3(p.x, p.y, p.z);
}
inline Point3D toPoint3D(const nx::NxVec3& v)
{
    return Point3D(v.x, v.y, v.z);
}

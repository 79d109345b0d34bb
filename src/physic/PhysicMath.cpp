/*
 * Converts between column-major 4x4 matrices, with the translation in elements 12 to 14, and the
 * runtime's poses, rotation matrices and quaternions.
 */
#include "physic/PhysicMath.h"

using namespace nx;

NxMat34 glMatrixToNxMat34(const Matrix4& m)
{
    NxMat34 pose;
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            pose.M(r, c) = m.m[4 * c + r];
    pose.t = NxVec3(m.m[12], m.m[13], m.m[14]);
    return pose;
}

Matrix4 nxMat34ToGlMatrix(const NxMat34& pose)
{
    Matrix4 m;
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            m.m[4 * c + r] = pose.M(r, c);
    m.m[12] = pose.t.x;
    m.m[13] = pose.t.y;
    m.m[14] = pose.t.z;
    return m;
}

Quaternion quaternionFromGLMatrix(const Matrix4& m)
{
    Matrix4 rotation = m;
    rotation.m[12] = rotation.m[13] = rotation.m[14] = 0.0f;
    // The translation is cleared first so that transposing cannot carry it into the bottom row.
    // For a pure rotation the transpose is the inverse, so dropping this step would give the
    // opposite turn.
    rotation.transpose();
    Quaternion q;
    Quaternion::fromMatrix(q, rotation);
    return q;
}

NxQuat nxQuatFromGLMatrix(const Matrix4& m)
{
    const Quaternion q = quaternionFromGLMatrix(m);
    return NxQuat(q.x, q.y, q.z, q.w);
}

Matrix4 glMatrixFromNxMat33(const NxMat33& orientation)
{
    Matrix4 m;
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            m.m[4 * c + r] = orientation(r, c);
    return m;
}

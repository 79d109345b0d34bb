/*
 * Turns an eye point and a look point into a camera pose held in three matrices: the eye's
 * translation, the rotation, and their product. lookAt and lookAtUp work out perpendicular unit
 * axes and pass them to setView, which writes all three matrices. The axis vectors are a separate
 * cache that only refreshAxes fills, so after a new view they are stale until it or one of the
 * axis getters runs.
 */
#include "camera/AbstractCamera.h"

#include "utils/Log.h"

#include "CameraMath.h"
#include "utils/MathLib.h"

#include <cmath>
#include <cstdio>

using camera_detail::unitExact;

namespace {
const Point3D kWorldUp(0.0f, 1.0f, 0.0f);
// A side vector shorter than this means the view runs along the up vector.
constexpr float kMinSideLength2 = 1e-12f;
constexpr float kPi = 3.14159265358979f;
} // namespace

void AbstractCamera::resetMatrices()
{
    Matrix4::setIdentity(cameraMatrix_);
    Matrix4::setIdentity(rotationMatrix_);
    Matrix4::setIdentity(translationMatrix_);
}

// The cached axes are not copied; they follow at the next refreshAxes.
void AbstractCamera::copyMatrices(const AbstractCamera& from)
{
    cameraMatrix_ = from.cameraMatrix_;
    rotationMatrix_ = from.rotationMatrix_;
    translationMatrix_ = from.translationMatrix_;
}

// s, u and f must be unit length and perpendicular to each other.
void AbstractCamera::setView(const Point3D& eye, const Point3D& s, const Point3D& u, const Point3D& f)
{
    // The rotation part of gluLookAt: rows s, u, -f.
    Matrix4 view;
    view.m[0] = s.x;
    view.m[1] = u.x;
    view.m[2] = -f.x;
    view.m[4] = s.y;
    view.m[5] = u.y;
    view.m[6] = -f.y;
    view.m[8] = s.z;
    view.m[9] = u.z;
    view.m[10] = -f.z;
    invertMatrix(rotationMatrix_, view);
    Matrix4::setIdentity(translationMatrix_);
    translationMatrix_.m[12] = eye.x;
    translationMatrix_.m[13] = eye.y;
    translationMatrix_.m[14] = eye.z;
    // Rotation first, then translation, so the eye stands unrotated in elements 12 to 14.
    Matrix4::multiply(cameraMatrix_, translationMatrix_, rotationMatrix_);
}

void AbstractCamera::lookAt(float ex, float ey, float ez, float cx, float cy, float cz)
{
    const Point3D eye(ex, ey, ez), centre(cx, cy, cz);
    const bool onCentre = (eye - centre).magsquared() == 0.0f;
    const LastingFault::Change change = eyeOnCentre_.check(onCentre);
    if (change == LastingFault::kBegan)
        logOutput(LOG_WARNING, "WARNING: CAM EYE == CAM CENTER\n");
    else if (change == LastingFault::kEnded)
        logOutput(LOG_PROGRESS, "camera: the eye left the centre again\n");
    // No direction exists here, so the matrices keep the last view.
    if (onCentre)
        return;
    const Point3D f = unitExact(centre - eye);
    // Looking along (0, 0, -1) gives the side (1, 0, 0). The length shrinks to zero as the view
    // nears the vertical.
    Point3D side = f.cross(kWorldUp);
    if (side.magsquared() < kMinSideLength2) {
        // Straight up or down: the world up gives no side. Keep the side the camera had (made
        // perpendicular to the view), so the view does not spin; (1, 0, 0) before it had one.
        Point3D previous = right_.magsquared() > kMinSideLength2 ? right_ : Point3D(1.0f, 0.0f, 0.0f);
        side = previous - f * f.dot(previous);
        // The old side can itself lie along the view after a strong roll. The x axis cannot,
        // because the view is almost vertical here.
        if (side.magsquared() < kMinSideLength2) {
            previous = Point3D(1.0f, 0.0f, 0.0f);
            side = previous - f * f.dot(previous);
        }
    }
    const Point3D s = unitExact(side);
    setView(eye, s, s.cross(f), f);
}

// The up vector need be neither unit length nor perpendicular to the view, but must not be
// parallel to it, and the eye must differ from the centre.
void AbstractCamera::lookAtUp(float ex, float ey, float ez, float cx, float cy, float cz, float ux, float uy, float uz)
{
    const Point3D eye(ex, ey, ez), centre(cx, cy, cz);
    const Point3D f = unitExact(centre - eye);
    const Point3D s = unitExact(f.cross(Point3D(ux, uy, uz)));
    setView(eye, s, s.cross(f), f);
}

void AbstractCamera::refreshAxes()
{
    Matrix4 inv;
    invertMatrix(inv, rotationMatrix_);
    // Row 0 of the inverse is column 0 of the rotation: the side vector given to setView.
    right_ = unitExact(Point3D(inv.m[0], inv.m[4], inv.m[8]));
    up_ = unitExact(Point3D(inv.m[1], inv.m[5], inv.m[9]));
    back_ = unitExact(Point3D(inv.m[2], inv.m[6], inv.m[10]));
}

Point3D AbstractCamera::getBack()
{
    refreshAxes();
    return back_;
}

Point3D AbstractCamera::getUp()
{
    refreshAxes();
    return up_;
}

Point3D AbstractCamera::getRight()
{
    refreshAxes();
    return right_;
}

void AbstractCamera::getEyePosition(Point3D& out) const
{
    out.set(translationMatrix_.m[12], translationMatrix_.m[13], translationMatrix_.m[14]);
}

// Angles are in radians, shifted by a half or quarter turn: a heading of 0 gives about 3.14. An
// unknown code leaves out untouched.
void AbstractCamera::getEulerAngle(int code, float& out) const
{
    float heading = 0.0f, attitude = 0.0f, bank = 0.0f;
    getEulerNASA(rotationMatrix_, heading, attitude, bank);
    switch (code) {
    case 10:
        out = heading + kPi;
        break;
    case 11:
        out = attitude + kPi / 2.0f;
        break;
    case 12:
        out = bank + kPi;
        break;
    default:
        break;
    }
}

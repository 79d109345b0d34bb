/*
 * Computes an actor's mass, centre of mass and principal inertia from its shapes.
 * computeMassProperties asks primitiveMass for each shape's volume, centre and inertia per unit
 * mass, sums them about the actor origin, moves the sum to the common centre and has
 * diagonalizeSymmetric turn it into principal axes. The resulting frame and diagonal are the form
 * in which the actor stores its mass data.
 */
#include "RuntimeCore.h"

#include <algorithm>

namespace nx {

// Volume, centre and inertia per unit mass of a convex mesh (NxConvexMesh.cpp).
bool convexMassProperties(const NxConvexMesh& mesh, NxReal& volume, NxVec3& centre, NxMat33& inertiaPerMass);

// Diagonalises a symmetric tensor: tensor = rotation x diag(diagonal) x rotation^T, with rotation a
// proper rotation whose columns are the principal axes (Jacobi rotations; exact enough after a few
// sweeps for 3x3).
bool diagonalizeSymmetric(const NxMat33& tensor, NxVec3& diagonal, NxMat33& rotation)
{
    double a[3][3], v[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // Averages the mirrored entries, so small rounding differences in the input cannot
            // break the symmetry that the rotations depend on.
            a[i][j] = 0.5 * (double(tensor.m[i][j]) + double(tensor.m[j][i]));
            if (!std::isfinite(a[i][j]))
                return false;
        }
    for (int sweep = 0; sweep < 50; ++sweep) {
        double off = std::abs(a[0][1]) + std::abs(a[0][2]) + std::abs(a[1][2]);
        double scale = std::abs(a[0][0]) + std::abs(a[1][1]) + std::abs(a[2][2]);
        // The limit is relative to the diagonal, so tiny and huge tensors converge alike; the
        // fallback of 1 lets an all-zero tensor stop at once.
        if (off <= 1e-15 * (scale > 0 ? scale : 1))
            break;
        for (int p = 0; p < 2; ++p)
            for (int q = p + 1; q < 3; ++q) {
                if (a[p][q] == 0)
                    continue;
                double theta = (a[q][q] - a[p][p]) / (2 * a[p][q]);
                // Picks the smaller of the two possible angles, at most 45 degrees, which keeps
                // the sweeps stable. For a block of 2, 1 / 1, 2, theta is 0 and t is 1, and the
                // diagonal becomes 1 and 3.
                double t = (theta >= 0 ? 1.0 : -1.0) / (std::abs(theta) + std::sqrt(theta * theta + 1));
                double c = 1 / std::sqrt(t * t + 1), s = t * c;
                for (int k = 0; k < 3; ++k) { // a = J^T a J
                    double akp = a[k][p], akq = a[k][q];
                    a[k][p] = c * akp - s * akq;
                    a[k][q] = s * akp + c * akq;
                }
                for (int k = 0; k < 3; ++k) {
                    double apk = a[p][k], aqk = a[q][k];
                    a[p][k] = c * apk - s * aqk;
                    a[q][k] = s * apk + c * aqk;
                }
                // The same rotation is gathered in v, whose columns end up as the principal axes.
                for (int k = 0; k < 3; ++k) {
                    double vkp = v[k][p], vkq = v[k][q];
                    v[k][p] = c * vkp - s * vkq;
                    v[k][q] = s * vkp + c * vkq;
                }
            }
    }
    diagonal.set(NxReal(a[0][0]), NxReal(a[1][1]), NxReal(a[2][2]));
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            rotation.m[i][j] = NxReal(v[i][j]);
    if (rotation.determinant() < 0)
        rotation.setColumn(2, -rotation.getColumn(2));
    return true;
}

// Volume, centre (shape frame) and inertia per unit mass about the centre (shape frame).
static bool primitiveMass(const NxShape::Core& s, NxReal& volume, NxVec3& centre, NxMat33& inertia)
{
    centre.zero();
    switch (s.type) {
    case NX_SHAPE_SPHERE: {
        NxReal r = s.radius;
        volume = 4.0f / 3.0f * NxPi * r * r * r;
        inertia = NxMat33::diagonal(NxVec3(0.4f * r * r));
        return true;
    }
    case NX_SHAPE_BOX: {
        NxVec3 d = s.dims;
        // dims are half extents, hence the factor 8 here and the division by 3 below: (1, 2, 3)
        // has volume 48 and an x moment of 13/3 per unit mass.
        volume = 8 * d.x * d.y * d.z;
        inertia = NxMat33::diagonal(NxVec3(d.y * d.y + d.z * d.z, d.x * d.x + d.z * d.z, d.x * d.x + d.y * d.y) / 3.0f);
        return true;
    }
    case NX_SHAPE_CAPSULE: {
        // A cylinder along y plus two hemispheres whose centres of mass sit 3r/8 beyond its ends.
        NxReal r = s.radius, h = s.height;
        NxReal vc = NxPi * r * r * h, vs = 4.0f / 3.0f * NxPi * r * r * r;
        volume = vc + vs;
        NxReal iy = vc * r * r * 0.5f + vs * 0.4f * r * r;
        // The volumes serve as masses until the division below. The hemisphere term is 2/5 r²
        // moved from the flat face to the hemisphere's own centre and then out by h/2 + 3r/8; the
        // squares of 3r/8 cancel, leaving h²/4 + 3hr/8.
        NxReal ix = vc * (r * r / 4 + h * h / 12) + vs * (0.4f * r * r + h * h / 4 + 3 * h * r / 8);
        inertia = NxMat33::diagonal(NxVec3(ix, iy, ix) / volume);
        return true;
    }
    case NX_SHAPE_CONVEX:
        return s.convex && convexMassProperties(*s.convex, volume, centre, inertia);
    default:
        return false;
    }
}

bool computeMassProperties(const std::vector<NxShape::Core*>& shapes, NxReal density, NxReal totalMass,
                           MassProperties& out)
{
    NxReal mass = 0;
    NxVec3 moment;
    NxMat33 tensor; // about the actor origin
    tensor.zero();
    for (const NxShape::Core* s : shapes) {
        NxReal volume;
        NxVec3 centre;
        NxMat33 unit;
        if (!primitiveMass(*s, volume, centre, unit))
            continue;
        // A mass given on the shape wins over density. Otherwise the density argument scales the
        // shape's own: density 2 and volume 3 give 6, or 60 with an argument of 10.
        NxReal m = s->mass > 0 ? s->mass : s->density * volume * (density > 0 ? density : 1);
        if (!(m > 0))
            continue;
        const NxMat33& r = s->localPose.M;
        NxVec3 c = s->localPose * centre;
        NxMat33 shift;
        shift.id();
        shift = shift * c.magnitudeSquared();
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                shift.m[i][j] -= c[i] * c[j];
        // Turns the shape's tensor into actor axes and moves it to the actor origin by the
        // parallel-axis rule, so that the shapes can simply be added.
        tensor = tensor + r * (unit * m) * r.getTransposed() + shift * m;
        moment += c * m;
        mass += m;
    }
    // No shape contributed; out is left untouched, and updateMassFromShapes relies on this result
    // to try again with triggers.
    if (!(mass > 0))
        return false;
    NxVec3 com = moment / mass;
    NxMat33 shift;
    shift.id();
    shift = shift * com.magnitudeSquared();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            shift.m[i][j] -= com[i] * com[j];
    // The parallel-axis rule in reverse. Unit point masses at x = 1 and x = 3 sum to 10 about the
    // origin; taking off 2 * 2² leaves 2 about their centre.
    NxMat33 centred = tensor + shift * (-mass);
    if (totalMass > 0) {
        // Uses the summed mass for the ratio, so it has to come before mass is overwritten.
        centred = centred * (totalMass / mass);
        mass = totalMass;
    }
    NxVec3 diag;
    NxMat33 rot;
    if (!diagonalizeSymmetric(centred, diag, rot))
        return false;
    out.mass = mass;
    out.frame = NxMat34(rot, com);
    // Rounding can leave a vanishing moment slightly negative, which setMassSpaceInertiaTensor
    // would refuse.
    out.inertia.set(std::max(diag.x, NxReal(0)), std::max(diag.y, NxReal(0)), std::max(diag.z, NxReal(0)));
    return true;
}

} // namespace nx

// Height fields: the runtime's copy of the samples, the Bullet shape over it, surface heights and
// materials under a point, and keeping bodies from falling through (Bullet's field is only a
// surface; ours is solid below it).
#include "RuntimeCore.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace nx {

bool isHoleAt(const NxScene::Core& scene, const NxShape::Core& shape, const NxVec3& worldPoint);

bool NxHeightFieldDesc::isValid() const
{
    if (nbRows < 2 || nbColumns < 2 || nbRows > 8193 || nbColumns > 8193 || !samples)
        return false;
    if (format == NX_HF_S16_TM)
        return sampleStride >= sizeof(NxHeightFieldSample);
    if (format == NX_HF_F32)
        return sampleStride >= sizeof(float);
    return false;
}

NxHeightField::NxHeightField(std::unique_ptr<Core> core) : core_(std::move(core)) {}
NxHeightField::~NxHeightField() = default;
NxU32 NxHeightField::getNbRows() const
{
    return core_->rows;
}
NxU32 NxHeightField::getNbColumns() const
{
    return core_->columns;
}
NxU32 NxHeightField::getReferenceCount() const
{
    return core_->references;
}

NxReal NxHeightField::getHeight(NxU32 row, NxU32 column) const
{
    if (row >= core_->rows || column >= core_->columns)
        return 0;
    return core_->heights[size_t(row) * core_->columns + column];
}

NxU8 NxHeightField::getTriangleMaterial(NxU32 row, NxU32 column, int triangle) const
{
    if (row >= core_->rows || column >= core_->columns || core_->materials.empty())
        return 0;
    return core_->materials[(size_t(row) * core_->columns + column) * 2 + (triangle ? 1 : 0)];
}

NxHeightField* NxPhysicsSDK::createHeightField(const NxHeightFieldDesc& desc)
{
    if (!desc.isValid()) {
        NX_REPORT(NXE_INVALID_PARAMETER, "createHeightField: invalid height field description");
        return nullptr;
    }
    auto core = std::make_unique<NxHeightField::Core>();
    NxHeightField::Core& f = *core;
    f.rows = desc.nbRows;
    f.columns = desc.nbColumns;
    f.solidDepth = std::abs(desc.verticalExtent);
    const size_t n = size_t(f.rows) * f.columns;
    f.heights.resize(n);
    const char* base = static_cast<const char*>(desc.samples);
    if (desc.format == NX_HF_S16_TM) {
        f.materials.resize(n * 2);
        for (size_t i = 0; i < n; ++i) {
            NxHeightFieldSample sample;
            std::memcpy(&sample, base + i * desc.sampleStride, sizeof sample);
            f.heights[i] = sample.height;
            f.materials[2 * i] = sample.materialIndex0;
            f.materials[2 * i + 1] = sample.materialIndex1;
        }
    } else {
        for (size_t i = 0; i < n; ++i) {
            std::memcpy(&f.heights[i], base + i * desc.sampleStride, sizeof(float));
            if (!std::isfinite(f.heights[i])) {
                NX_REPORT(NXE_INVALID_PARAMETER, "createHeightField: a sample is not a finite number");
                return nullptr;
            }
        }
    }
    core_->heightFields.push_back(std::make_unique<NxHeightField>(std::move(core)));
    return core_->heightFields.back().get();
}

void NxPhysicsSDK::releaseHeightField(NxHeightField& field)
{
    releaseShared(core_->heightFields, field, "height field");
}

NxU32 NxPhysicsSDK::getNbHeightFields() const
{
    return NxU32(core_->heightFields.size());
}

// Rows run along x (Bullet's "width"), columns along z; each cell is split along its diagonal
// (r, c)-(r + 1, c + 1), as the terrain interpolates its heights. Bullet centres the field on its
// bounds; btOffset puts that centre where our shape frame has it.
btCollisionShape* makeHeightFieldBtShape(NxShape::Core& s)
{
    const NxHeightField::Core& f = s.heightField->core();
    s.heightData.resize(f.heights.size());
    float lo = NX_MAX_REAL, hi = -NX_MAX_REAL;
    for (NxU32 r = 0; r < f.rows; ++r)
        for (NxU32 c = 0; c < f.columns; ++c) {
            float h = f.heights[size_t(r) * f.columns + c] * s.heightScale;
            s.heightData[size_t(c) * f.rows + r] = h;
            lo = std::min(lo, h);
            hi = std::max(hi, h);
        }
    // The bounds reach down through the solid part, so that what sank into it is still found there.
    lo -= f.solidDepth > 0 ? f.solidDepth : std::max(NxReal(10), hi - lo);
    auto* shape = new btHeightfieldTerrainShape(int(f.rows), int(f.columns), s.heightData.data(), lo, hi, 1, true);
    shape->setLocalScaling(btVector3(s.rowScale, 1, s.columnScale));
    shape->buildAccelerator();
    s.btOffset = NxMat34(
        NxVec3(NxReal(f.rows - 1) * 0.5f * s.rowScale, (lo + hi) * 0.5f, NxReal(f.columns - 1) * 0.5f * s.columnScale));
    return shape;
}

namespace {

// Cell, triangle and height at a point of the shape's frame; false off the field.
bool locate(const NxShape::Core& s, const NxVec3& local, size_t& cell, int& triangle, NxReal& height)
{
    const NxHeightField::Core& f = s.heightField->core();
    NxReal fx = local.x / s.rowScale, fz = local.z / s.columnScale;
    if (!(fx >= 0 && fz >= 0 && fx <= NxReal(f.rows - 1) && fz <= NxReal(f.columns - 1)))
        return false;
    NxU32 r = std::min(NxU32(fx), f.rows - 2), c = std::min(NxU32(fz), f.columns - 2);
    NxReal tx = fx - NxReal(r), tz = fz - NxReal(c);
    auto h = [&](NxU32 rr, NxU32 cc) { return f.heights[size_t(rr) * f.columns + cc] * s.heightScale; };
    NxReal h00 = h(r, c), h11 = h(r + 1, c + 1);
    if (tz > tx) { // the triangle with the corner (r, c + 1)
        triangle = 1;
        height = h00 + (h11 - h(r, c + 1)) * tx + (h(r, c + 1) - h00) * tz;
    } else { // with the corner (r + 1, c)
        triangle = 0;
        height = h00 + (h(r + 1, c) - h00) * tx + (h11 - h(r + 1, c)) * tz;
    }
    cell = size_t(r) * f.columns + c;
    return true;
}

} // namespace

// Rays are cast against height fields here rather than by Bullet, which intersects them in single
// precision around the field's centre (a millimetre or so off on the 8 km terrain) and can slip
// through at exact vertices and on the far border. The ray walks the cells it crosses over the field
// (in double precision); within a cell the surface under the ray is linear on each side of the cell's
// diagonal, so the crossing is found in closed form.
bool heightFieldRaycast(const NxShape::Core& shape, const NxVec3& worldOrigin, const NxVec3& worldDir, NxReal maxDist,
                        NxReal& distance, NxVec3& normal, NxU32& feature)
{
    const NxHeightField::Core& f = shape.heightField->core();
    const NxMat34 pose = shape.globalPose();
    // The ray in grid units (x, z) and metres (y); t stays the distance along the world ray.
    double o[3], d[3];
    const double rel[3] = {double(worldOrigin.x) - pose.t.x, double(worldOrigin.y) - pose.t.y,
                           double(worldOrigin.z) - pose.t.z};
    for (int i = 0; i < 3; ++i) {
        o[i] = pose.M(0, i) * rel[0] + pose.M(1, i) * rel[1] + pose.M(2, i) * rel[2];
        d[i] =
            double(pose.M(0, i)) * worldDir.x + double(pose.M(1, i)) * worldDir.y + double(pose.M(2, i)) * worldDir.z;
    }
    const double rs = shape.rowScale, cs = shape.columnScale, hs = shape.heightScale;
    const double gx = o[0] / rs, gz = o[2] / cs, dgx = d[0] / rs, dgz = d[2] / cs;
    const double maxR = f.rows - 1, maxC = f.columns - 1;
    // Clip to the field's extent.
    double t0 = 0, t1 = maxDist;
    auto clip = [&](double p, double dp, double hi) {
        if (std::abs(dp) < 1e-15)
            return p >= 0 && p <= hi;
        double a = (0 - p) / dp, b = (hi - p) / dp;
        if (a > b)
            std::swap(a, b);
        t0 = std::max(t0, a), t1 = std::min(t1, b);
        return t0 <= t1;
    };
    if (!clip(gx, dgx, maxR) || !clip(gz, dgz, maxC))
        return false;
    auto height = [&](long r, long c) { return double(f.heights[size_t(r) * f.columns + size_t(c)]) * hs; };
    const double mid = 0.5 * (t0 + t1);
    long r = std::clamp(long(std::floor(gx + dgx * (dgx != 0 ? t0 + 1e-9 * (t1 - t0) : mid))), 0L, long(f.rows) - 2);
    long c = std::clamp(long(std::floor(gz + dgz * (dgz != 0 ? t0 + 1e-9 * (t1 - t0) : mid))), 0L, long(f.columns) - 2);
    const long stepR = dgx > 0 ? 1 : -1, stepC = dgz > 0 ? 1 : -1;
    auto boundary = [](double p, double dp, long cell, long step) {
        if (std::abs(dp) < 1e-15)
            return std::numeric_limits<double>::infinity();
        return (double(cell + (step > 0 ? 1 : 0)) - p) / dp;
    };
    double tNextR = boundary(gx, dgx, r, stepR), tNextC = boundary(gz, dgz, c, stepC);
    double ta = t0;
    for (size_t guard = 0; guard < size_t(f.rows) + f.columns + 2 && ta <= t1; ++guard) {
        const double tb = std::min({tNextR, tNextC, t1});
        // Where the ray crosses the cell's diagonal (tz = tx), it changes triangle.
        const double g0 = (gz + dgz * ta - c) - (gx + dgx * ta - r), g1 = (gz + dgz * tb - c) - (gx + dgx * tb - r);
        double pieces[3] = {ta, tb, tb};
        int count = 1;
        if ((g0 < 0) != (g1 < 0) && g0 != g1) {
            pieces[1] = ta + (tb - ta) * g0 / (g0 - g1);
            count = 2;
        }
        for (int k = 0; k < count; ++k) {
            const double s0 = pieces[k], s1 = pieces[k + 1], sm = 0.5 * (s0 + s1);
            const int triangle = (gz + dgz * sm - c) - (gx + dgx * sm - r) > 0 ? 1 : 0;
            const double h00 = height(r, c), h11 = height(r + 1, c + 1);
            const double hc = triangle ? height(r, c + 1) : height(r + 1, c);
            auto surface = [&](double t) {
                double tx = gx + dgx * t - r, tz = gz + dgz * t - c;
                return triangle ? h00 + (h11 - hc) * tx + (hc - h00) * tz : h00 + (hc - h00) * tx + (h11 - hc) * tz;
            };
            const double f0 = o[1] + d[1] * s0 - surface(s0), f1 = o[1] + d[1] * s1 - surface(s1);
            if ((f0 > 0) == (f1 > 0) && f0 != 0 && f1 != 0)
                continue;
            const double t = f0 == f1 ? s0 : s0 + (s1 - s0) * f0 / (f0 - f1);
            // The triangle's normal, upwards, in the shape's frame.
            double nx, nz;
            if (triangle)
                nx = -(h11 - hc) / rs, nz = -(hc - h00) / cs;
            else
                nx = -(hc - h00) / rs, nz = -(h11 - hc) / cs;
            NxVec3 n(NxReal(nx), 1, NxReal(nz));
            n.normalize();
            distance = NxReal(t);
            normal = pose.M * n;
            feature = NxU32((size_t(r) * f.columns + size_t(c)) * 2 + size_t(triangle));
            return true;
        }
        ta = tb;
        if (tb >= t1)
            break;
        if (tNextR <= tNextC) {
            r += stepR;
            tNextR = boundary(gx, dgx, r, stepR);
        } else {
            c += stepC;
            tNextC = boundary(gz, dgz, c, stepC);
        }
        if (r < 0 || c < 0 || r > long(f.rows) - 2 || c > long(f.columns) - 2)
            break;
    }
    return false;
}

bool heightFieldSurface(const NxShape::Core& shape, const NxVec3& worldPoint, NxReal& height)
{
    size_t cell;
    int triangle;
    return locate(shape, shape.globalPose().multiplyByInverseRT(worldPoint), cell, triangle, height);
}

bool heightFieldNormal(const NxShape::Core& shape, const NxVec3& worldPoint, NxVec3& normal)
{
    const NxHeightField::Core& f = shape.heightField->core();
    const NxMat34 pose = shape.globalPose();
    size_t cell;
    int triangle;
    NxReal height;
    if (!locate(shape, pose.multiplyByInverseRT(worldPoint), cell, triangle, height))
        return false;
    const size_t r = cell / f.columns, c = cell % f.columns;
    auto h = [&](size_t rr, size_t cc) { return f.heights[rr * f.columns + cc] * shape.heightScale; };
    // Slopes of the triangle along the rows (x) and the columns (z); see locate for the split.
    NxReal dx, dz;
    if (triangle == 1) {
        dx = h(r + 1, c + 1) - h(r, c + 1);
        dz = h(r, c + 1) - h(r, c);
    } else {
        dx = h(r + 1, c) - h(r, c);
        dz = h(r + 1, c + 1) - h(r + 1, c);
    }
    NxVec3 local(-dx / shape.rowScale, 1, -dz / shape.columnScale);
    local.normalize();
    normal = pose.M * local;
    return true;
}

bool heightFieldMaterial(const NxShape::Core& shape, const NxVec3& worldPoint, NxMaterialIndex& material)
{
    const NxHeightField::Core& f = shape.heightField->core();
    size_t cell;
    int triangle;
    NxReal height;
    if (f.materials.empty() ||
        !locate(shape, shape.globalPose().multiplyByInverseRT(worldPoint), cell, triangle, height))
        return false;
    material = NxMaterialIndex(f.materials[cell * 2 + size_t(triangle)] | (NxU32(shape.materialHighBits) << 7));
    return true;
}

// A moving shape whose centre got below a height field's surface within one sub-step (a fast, small
// body: the board's 5 cm balls) would be pushed further down by Bullet, which sees only triangles.
// Such bodies are lifted back above the surface and lose their speed into it.
void NxScene::Core::keepAboveHeightFields()
{
    for (NxShape::Core* field : heightFields) {
        const NxMat34 pose = field->globalPose();
        const NxVec3 up = pose.M.getColumn(1);
        btVector3 fieldLo, fieldHi;
        field->object->getCollisionShape()->getAabb(field->object->getWorldTransform(), fieldLo, fieldHi);
        for (auto& actor : actors) {
            NxActor::Core& a = actor->core();
            if (!a.simulated() || !a.body->isActive() || !(a.collideMask & (1u << field->group)))
                continue;
            btVector3 lo, hi;
            a.body->getAabb(lo, hi);
            if (!TestAabbAgainstAabb2(lo, hi, fieldLo, fieldHi))
                continue;
            const btTransform& com = a.body->getWorldTransform();
            NxReal lift = 0;
            for (NxShape::Core* s : a.children) {
                if (!groupsCollide(s->group, field->group))
                    continue;
                const btTransform world = com * a.compound->getChildTransform(s->childIndex);
                NxVec3 cores[2] = {toNx(world.getOrigin()), toNx(world.getOrigin())};
                NxReal radius = 0.01f;
                if (s->type == NX_SHAPE_SPHERE)
                    radius = s->radius;
                if (s->type == NX_SHAPE_CAPSULE) {
                    radius = s->radius;
                    NxVec3 axis = toNx(world.getBasis().getColumn(1)) * (s->height * 0.5f);
                    cores[0] += axis;
                    cores[1] -= axis;
                }
                if (s->type == NX_SHAPE_BOX)
                    radius = std::min(s->dims.x, std::min(s->dims.y, s->dims.z));
                for (const NxVec3& p : cores) {
                    NxVec3 local = pose.multiplyByInverseRT(p);
                    size_t cell;
                    int triangle;
                    NxReal surface;
                    if (!locate(*field, local, cell, triangle, surface) || local.y >= surface)
                        continue;
                    if (isHoleAt(*this, *field, p))
                        continue;
                    lift = std::max(lift, surface - local.y + 0.25f * radius);
                }
            }
            if (lift <= 0)
                continue;
            btTransform moved = com;
            moved.setOrigin(com.getOrigin() + toBt(up * lift));
            a.body->setCenterOfMassTransform(moved);
            a.body->setInterpolationWorldTransform(moved);
            btVector3 v = a.body->getLinearVelocity();
            btScalar into = v.dot(toBt(up));
            if (into < 0)
                a.body->setLinearVelocity(v - toBt(up) * into);
        }
    }
}

} // namespace nx

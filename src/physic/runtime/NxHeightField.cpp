// Height fields: the runtime's copy of the samples, the Bullet shape over it, surface heights and
// materials under a point, and keeping bodies from falling through (Bullet's field is only a
// surface; ours is solid below it).
#include "RuntimeCore.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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

// Bullet intersects rays with the field's triangles in single precision around the field's centre,
// which on a 8 km terrain is off by a millimetre or so; a hit is measured again here in double
// precision against the plane of the triangle it lies on.
bool heightFieldRayDistance(const NxShape::Core& shape, const NxVec3& origin, const NxVec3& dir, NxReal approx,
                            NxReal& distance, NxVec3& normal)
{
    const NxHeightField::Core& f = shape.heightField->core();
    const NxMat34 pose = shape.globalPose();
    NxVec3 local = pose.multiplyByInverseRT(origin + dir * approx);
    size_t cell;
    int triangle;
    NxReal height;
    if (!locate(shape, local, cell, triangle, height))
        return false;
    const NxU32 r = NxU32(cell / f.columns), c = NxU32(cell % f.columns);
    auto corner = [&](NxU32 rr, NxU32 cc, double out[3]) {
        out[0] = double(rr) * shape.rowScale;
        out[1] = double(f.heights[size_t(rr) * f.columns + cc]) * shape.heightScale;
        out[2] = double(cc) * shape.columnScale;
    };
    double p0[3], p1[3], p2[3];
    corner(r, c, p0);
    corner(r + 1, c + 1, p1);
    if (triangle == 0)
        corner(r + 1, c, p2);
    else
        corner(r, c + 1, p2);
    double e1[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]}, e2[3] = {p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2]};
    double n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
    if (n[1] < 0)
        n[0] = -n[0], n[1] = -n[1], n[2] = -n[2];
    // The ray in the shape's frame, in double.
    double o[3], d[3];
    for (int i = 0; i < 3; ++i) {
        double rel[3] = {double(origin.x) - pose.t.x, double(origin.y) - pose.t.y, double(origin.z) - pose.t.z};
        o[i] = pose.M(0, i) * rel[0] + pose.M(1, i) * rel[1] + pose.M(2, i) * rel[2];
        d[i] = double(pose.M(0, i)) * dir.x + double(pose.M(1, i)) * dir.y + double(pose.M(2, i)) * dir.z;
    }
    double denom = n[0] * d[0] + n[1] * d[1] + n[2] * d[2];
    if (std::abs(denom) < 1e-12)
        return false;
    double t = ((p0[0] - o[0]) * n[0] + (p0[1] - o[1]) * n[1] + (p0[2] - o[2]) * n[2]) / denom;
    if (!(std::abs(t - approx) < 0.05 + 1e-6 * std::abs(approx)))
        return false;
    distance = NxReal(t);
    NxVec3 up = NxVec3{NxReal(n[0]), NxReal(n[1]), NxReal(n[2])};
    up.normalize();
    normal = pose.M * up;
    return true;
}

bool heightFieldSurface(const NxShape::Core& shape, const NxVec3& worldPoint, NxReal& height)
{
    size_t cell;
    int triangle;
    return locate(shape, shape.globalPose().multiplyByInverseRT(worldPoint), cell, triangle, height);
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

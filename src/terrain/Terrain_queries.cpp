// The ground queries of the terrain entity and the slope helpers built on them. None of them
// changes the field; every position is range-checked before an array is read.
#include "terrain/Terrain.h"

#include "physic/PhysicEngine.h"
#include "terrain/HeightField.h"
#include "utils/Log.h"
#include "utils/Profiler.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

// Turns world positions into ground heights, normals, surface data and fog cells, and builds slope
// frames and shadow tests from the answers. A position reaches the field in two ways: as an offset
// from its low corner, where the centre lands at half the extent, or as whole cells counted from
// the centre. The offset conversion reads the field unchecked, so its callers test for a field
// first. Fog of war is a separate grid that its readers and writers index through one shared cell
// lookup. The free helpers use only the public queries and give a fallback for a null terrain.
void Terrain::toLocal(float x, float z, float& lx, float& lz) const
{
    const Point3D& c = field_->getCentre();
    lx = x - c.x + field_->getExtentX() * 0.5f;
    lz = z - c.z + field_->getExtentZ() * 0.5f;
}

// Without a field the ground counts as flat at 0 and the answer is true; off the field the height
// is also 0 but the answer is false. Callers that ignore the result therefore still get a defined
// height.
bool Terrain::getHeight(float x, float z, float& height) const
{
    if (!field_) {
        height = 0.0f;
        return true;
    }
    float lx, lz;
    toLocal(x, z, lx, lz);
    // Written so that NaN falls outside too.
    if (!(lx >= 0.0f && lx < field_->getExtentX() && lz >= 0.0f && lz < field_->getExtentZ())) {
        height = 0.0f;
        return false;
    }
    height = field_->getInterpolatedHeight(lx, lz);
    return true;
}

// Unlike getHeight, a missing field is a failure here, and on failure neither output is written.
bool Terrain::getHeightAndNormal(float x, float z, float& height, Point3D& normal) const
{
    if (!field_)
        return false;
    float lx, lz;
    toLocal(x, z, lx, lz);
    if (!(lx >= 0.0f && lx < field_->getExtentX() && lz >= 0.0f && lz < field_->getExtentZ()))
        return false;
    height = field_->getInterpolatedHeight(lx, lz);
    const float c = field_->getCellSize();
    // The height is interpolated within the cell, but the normal is the one stored at a single
    // vertex: lx / c = 7.9 reads column 7. The clamp keeps a quotient that reaches the width on
    // the last vertex.
    const unsigned col = std::min(unsigned(lx / c), field_->getWidth() - 1);
    const unsigned row = std::min(unsigned(lz / c), field_->getHeight() - 1);
    field_->getNormal(col, row, normal);
    return true;
}

bool Terrain::getNormal(float x, float z, Point3D& normal) const
{
    if (!field_)
        return false;
    float lx, lz;
    toLocal(x, z, lx, lz);
    // The high edges are accepted here, while the height queries refuse them; the clamps below
    // keep such a position on a stored vertex.
    if (!(lx >= 0.0f && lx <= field_->getExtentX() && lz >= 0.0f && lz <= field_->getExtentZ()))
        return false;
    const float c = field_->getCellSize();
    const unsigned col = std::min(unsigned(lx / c), field_->getWidth() - 1);
    const unsigned row = std::min(unsigned(lz / c), field_->getHeight() - 1);
    field_->getNormal(col, row, normal);
    return true;
}

bool Terrain::centredVertex(float x, float z, unsigned& col, unsigned& row) const
{
    if (!field_)
        return false;
    const Point3D& centre = field_->getCentre();
    const float c = field_->getCellSize();
    // In double, so that no position (huge or NaN) reaches an undefined integer conversion.
    const double fc = std::trunc(double(x - centre.x) / c) + double((field_->getWidth() - 1) / 2);
    const double fr = std::trunc(double(z - centre.z) / c) + double((field_->getHeight() - 1) / 2);
    if (!(fc >= 0.0 && fc <= double(field_->getWidth() - 1) && fr >= 0.0 && fr <= double(field_->getHeight() - 1)))
        return false;
    col = unsigned(fc);
    row = unsigned(fr);
    return true;
}

bool Terrain::getSurfaceType(float x, float z, std::uint8_t& kind) const
{
    kind = 0;
    unsigned col, row;
    if (!centredVertex(x, z, col, row))
        return false;
    kind = field_->getSurfaceType(col, row);
    return true;
}

// Off the field kind is 0 but share keeps whatever the caller had in it.
bool Terrain::getSurfaceType(float x, float z, std::uint8_t& kind, float& share) const
{
    kind = 0;
    unsigned col, row;
    if (!centredVertex(x, z, col, row))
        return false;
    kind = field_->getSurfaceType(col, row, share);
    return true;
}

// The two values are the field's horizon layers in swapped order; isInTerrainShadow depends on
// that order, so change both together.
bool Terrain::getMaterialWeights(float x, float z, float out[2]) const
{
    unsigned col, row;
    if (!centredVertex(x, z, col, row))
        return false;
    float layer0, layer1;
    field_->getHorizon(col, row, layer0, layer1);
    out[0] = layer1;
    out[1] = layer0;
    return true;
}

// A result of 0 can also mean that the position is off the field.
float Terrain::getCurvature(float x, float z) const
{
    unsigned col, row;
    if (!centredVertex(x, z, col, row))
        return 0.0f;
    float k = 0.0f;
    field_->getCurvature(col, row, k);
    return k;
}

void Terrain::worldToGrid(float x, float z, int& col, int& row) const
{
    col = row = 0;
    if (field_)
        field_->worldToGrid(x, z, col, row);
}

void Terrain::gridToWorld(int col, int row, float& x, float& z) const
{
    x = z = 0.0f;
    if (field_)
        field_->gridToWorld(col, row, x, z);
}

// Fills a 2n by 2n block of world-space vertices, row by row, so out needs room for 4n² points: n
// = 2 writes indices 0 to 15.
bool Terrain::getLocalPatch(float x, float z, int n, Point3D* out) const
{
    QB_PROFILE("Terrain_getTerrainSection");
    if (!field_ || n <= 0)
        return false;
    float lx, lz;
    toLocal(x, z, lx, lz);
    if (!(lx >= 0.0f && lx <= field_->getExtentX() && lz >= 0.0f && lz <= field_->getExtentZ()))
        return false;
    const float c = field_->getCellSize();
    const float fx = lx / c, fz = lz / c;
    const int w = int(field_->getWidth()), h = int(field_->getHeight());
    const Point3D& centre = field_->getCentre();
    const float halfX = field_->getExtentX() * 0.5f, halfZ = field_->getExtentZ() * 0.5f;
    for (int i = -n; i < n; ++i) {
        const int row = int(float(i) + fz); // toward zero
        for (int j = -n; j < n; ++j) {
            const int col = int(float(j) + fx);
            // Vertices off the field are skipped, yet their slots stay reserved and the result is
            // still true. The caller has to preset out to recognise them.
            if (col < 0 || col >= w || row < 0 || row >= h)
                continue;
            // Undoes toLocal: grid steps from the low corner, shifted back by half the extent and
            // the centre.
            out[(i + n) * 2 * n + (j + n)] =
                Point3D(float(col) * c - halfX + centre.x, field_->getHeightAt(unsigned(col), unsigned(row)),
                        float(row) * c - halfZ + centre.z);
        }
    }
    return true;
}

bool Terrain::pickRay(const float ray[6], Point3D& hit) const
{
    QB_PROFILE("Terrain_intersectRay");
    if (!terrainSwitches().query)
        return false;
    PhysicEngine* engine = physics();
    if (!engine)
        return false;
    // The second triple of ray is passed first. The cast has to come before the hit is fetched
    // from the engine.
    engine->Raycast(ray[3], ray[4], ray[5], ray[0], ray[1], ray[2]);
    float distance = 0.0f;
    return engine->GetRaycastHit(1, hit, distance);
}

bool Terrain::fogCell(float x, float z, int& fx, int& fy) const
{
    if (!field_)
        return false;
    int col, row;
    field_->worldToGrid(x, z, col, row);
    // Stretches the columns over 0 to 255, so with 511 columns, column 255 gives 127.5 and cell
    // 127. A field one vertex wide divides by zero, and the resulting NaN or infinity fails the
    // range test below.
    const double sx = double(col) * 255.0 / double(field_->getWidth() - 1);
    const double sy = double(row) * 255.0 / double(field_->getHeight() - 1);
    // Both bounds: a position more than a cell below the low edges gives a negative cell.
    if (!(sx >= 0.0 && sx < double(fowMapSize_) && sy >= 0.0 && sy < double(fowMapSize_)))
        return false;
    fx = int(sx);
    fy = int(sy);
    return true;
}

float Terrain::getFogOfWar(float x, float z) const
{
    int fx, fy;
    if (!fogCell(x, z, fx, fy))
        return 1.0f;
    return fog_[std::size_t(fx) + std::size_t(fy) * fowMapSize_];
}

void Terrain::setFogOfWar(float x, float z, float value)
{
    int fx, fy;
    if (!fogCell(x, z, fx, fy)) {
        logMessage(LOG_WARNING, "Terrain: fog of war at (%f, %f) is off the map", x, z);
        return;
    }
    logOutput(LOG_TRACE, "%f(%d) %f(%d) = %f\n", x, fx, z, fy, value);
    fog_[std::size_t(fx) + std::size_t(fy) * fowMapSize_] = value;
}

// Lowers the fog by an amount that falls linearly from 1 at the centre to 0 at the radius. With
// radius 4, a cell 2 away loses 0.5. A radius of 0 runs no loop, so the division by r is never
// reached.
void Terrain::clearFogOfWar(float x, float z, float, int radius)
{
    int fx, fy;
    if (!fogCell(x, z, fx, fy))
        return;
    const float r = float(radius);
    // Leaving out the far edge loses nothing, since cells at the full radius would be lowered by
    // 0.
    for (int i = fy - radius; i < fy + radius && i < fowMapSize_; ++i) {
        if (i < 0)
            continue;
        for (int j = fx - radius; j < fx + radius && j < fowMapSize_; ++j) {
            if (j < 0)
                continue;
            const float dx = float(j - fx) / r, dy = float(i - fy) / r;
            const float v = 1.0f - std::sqrt(dx * dx + dy * dy);
            float& cell = fog_[std::size_t(j) + std::size_t(i) * fowMapSize_];
            if (v > 0.0f && cell > 0.0f)
                cell -= v;
        }
    }
}

// ---- helpers over the queries ----

Point3D getAveragedTerrainNormal(const Terrain* terrain, const Point3D& p, float spacing)
{
    if (!terrain)
        return Point3D(0.0f, 1.0f, 0.0f);
    // Gives 25 samples; with spacing 10 they run from 25 below p to 15 above it on each axis.
    // Samples off the field are left out of the average.
    static const float offsets[5] = {-2.5f, -1.5f, -0.5f, 0.5f, 1.5f};
    Point3D sum;
    int count = 0;
    for (float a : offsets)
        for (float b : offsets) {
            float h;
            Point3D n;
            if (terrain->getHeightAndNormal(p.x + a * spacing, p.z + b * spacing, h, n)) {
                sum += n;
                ++count;
            }
        }
    if (count == 0)
        return Point3D(0.0f, 1.0f, 0.0f);
    return (sum * (1.0f / float(count))).unit();
}

// The horizontal part of a ground normal points downhill: ground rising toward +x has a normal
// leaning toward -x. The result is level, not tilted along the slope; on flat ground it is
// straight up, which tells the two cases apart.
Point3D queryMostSteepestDirection(const Terrain* terrain, const Point3D& p, float spacing)
{
    Point3D v = getAveragedTerrainNormal(terrain, p, spacing);
    v.y = 0.0f;
    if (v.mag() < 0.0001f) {
        for (int i = 0; i < 3; ++i)
            logMessage(LOG_TRACE, "queryMostSteepestDirection :: flat terrain!!!!!!!!!!!!!!!!!!!!!!!!!!!!");
        return Point3D(0.0f, 1.0f, 0.0f);
    }
    return v.unit();
}

namespace {
// Writes the axes as the columns of a column-major matrix. The identity comes first to set the
// remaining elements, including a zero translation.
void setAxes(Matrix4& m, const Point3D& a, const Point3D& b, const Point3D& c)
{
    Matrix4::setIdentity(m);
    m.m[0] = a.x;
    m.m[1] = a.y;
    m.m[2] = a.z;
    m.m[4] = b.x;
    m.m[5] = b.y;
    m.m[6] = b.z;
    m.m[8] = c.x;
    m.m[9] = c.y;
    m.m[10] = c.z;
}
} // namespace

// Also moves p.y onto the ground, or to 0 off the field; the matrix itself holds no translation.
Matrix4 getSlopeFrame(const Terrain* terrain, Point3D& p)
{
    Matrix4 m;
    if (!terrain)
        return m;
    terrain->getHeight(p.x, p.z, p.y);
    const Point3D n = getAveragedTerrainNormal(terrain, p, 10.0f);
    const Point3D s = queryMostSteepestDirection(terrain, p, 1.0f);
    // For normal (-0.6, 0.8, 0) and downhill (-1, 0, 0), x is (0, 0, 0.8) and y is (0, 0.8, 0):
    // the frame stands upright, facing downhill.
    const Point3D x = n.cross(s);
    const Point3D y = s.cross(x);
    setAxes(m, x.unit(), y.unit(), s.unit());
    return m;
}

Matrix4 getNormalFrame(const Terrain* terrain, const Point3D& p)
{
    Matrix4 m;
    if (!terrain)
        return m;
    Point3D n(0.0f, 1.0f, 0.0f);
    // A failed query leaves n untouched, so off the field the frame uses the upward default.
    terrain->getNormal(p.x, p.z, n);
    // On level ground this gives a = (0, 0, -1) and b = (-1, 0, 0), a right-handed frame with y
    // up.
    const Point3D a = n.cross(Point3D(1.0f, 0.0f, 0.0f));
    const Point3D b = n.cross(a);
    setAxes(m, b.unit(), n.unit(), a.unit());
    float h = 0.0f;
    terrain->getHeight(p.x, p.z, h);
    m.m[12] = p.x;
    m.m[13] = h;
    m.m[14] = p.z;
    return m;
}

Point3D findHighestPoint(const Terrain* terrain, const Point3D& p, float size)
{
    Point3D best = p;
    if (!terrain)
        return best;
    terrain->getHeight(p.x, p.z, best.y);
    // Samples one unit apart: size 4 tries -2, -1, 0 and 1 on each axis. Ties keep the earlier
    // point, starting with p itself, and samples off the field count as height 0.
    for (float a = -size / 2.0f; a < size / 2.0f; a += 1.0f)
        for (float b = -size / 2.0f; b < size / 2.0f; b += 1.0f) {
            float h = 0.0f;
            terrain->getHeight(p.x + a, p.z + b, h);
            if (h > best.y)
                best = Point3D(p.x + a, h, p.z + b);
        }
    return best;
}

bool isInTerrainShadow(const Terrain* terrain, float x, float z)
{
    float weights[2];
    if (!terrain || !terrain->getMaterialWeights(x, z, weights))
        return false;
    float zenith, azimuth;
    Enviro::instance()->getSunAngles(zenith, azimuth);
    // The threshold is 1 at azimuth 0, 0.5 at a quarter of pi and 0 at half of pi, on either side.
    // At a quarter of pi a horizon of 0.6 therefore means shadow.
    const float t = 1.0f - std::fabs(azimuth / (float(M_PI) / 2.0f));
    // weights[1] is horizon layer 0, weights[0] layer 1.
    return (azimuth < 0.0f ? weights[1] : weights[0]) >= t;
}

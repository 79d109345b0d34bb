// The terrain projection's decals, drop-point outline, depth patch and patch normal.
#include "terrain/TerrainProjection.h"

#include "utils/Log.h"

#include "entity/AbstractEntity.h"
#include "terrain/Terrain.h"
#include "utils/MathLib.h"
#include "utils/Profiler.h"

#include <GL/glew.h>

#include <cmath>
#include <cstdio>

namespace {

// Decals cover a patch of trunc(8 x size) vertices on a side.
constexpr float kDecalVerticesPerSize = 8.0f;
// Decal vertices drop onto the ground from this high above the patch.
constexpr float kDropHeight = 200.0f;
// Negative factor and units bring the decal's depth nearer, so it wins the depth test against the
// ground it lies on.
constexpr float kDecalOffsetFactor = -6.0f;
constexpr float kDecalOffsetUnits = -3.0f;
// The outline: black first, then the colour, each pulled further towards the eye.
constexpr float kOutlineOffsetFactor = -6.0f;
constexpr float kOutlineOffsetUnits = -2.0f;
constexpr float kColourOffsetFactor = -24.0f;
constexpr float kColourOffsetUnits = -8.0f;
// Blending is left as the caller set it, so this alpha shows only where blending is already on.
constexpr float kOutlineAlpha = 0.9f;
constexpr float kFirstDropPointLift = 0.1f;
constexpr float kDropPointLift = 0.8f;
// The depth patch: 8 vertices plus the object's size on a side.
constexpr int kDepthPatchBase = 8;
// getPatchNormal's 4 x 4 patch.
constexpr int kNormalPatchHalf = 2;
constexpr float kDecalPi = 3.14159265358979f;

// Shared by all projections. drawPatchWireframe reads it before raising it, so the first outline
// drawn is lifted by 0.1 and later ones by 0.8.
float g_dropPointLift = kFirstDropPointLift;

} // namespace

float TerrainProjection::getDropPointLift()
{
    return g_dropPointLift;
}

// Changes heights only. Without a groundBelow service, or where its query fails, a vertex keeps
// the height it had.
void TerrainProjection::dropPatchOntoGround()
{
    if (!services_.groundBelow)
        return;
    for (Point3D& p : patch_) {
        float height = 0.0f;
        if (services_.groundBelow(p.x, p.y + kDropHeight, p.z, height))
            p.y = height;
    }
}

// Shared by both decals: the texture on unit 0 (unit 1 off), no culling, no depth writes, pulled
// towards the eye; wholeTexture spans the texture over the whole patch, else over its middle half
// centred on decalCentre_.
void TerrainProjection::drawDecalPatch(bool wholeTexture)
{
    const int side = lastPatchSide_;
    // front() and back() need a filled patch, so callers come here only after fetchPatch has
    // succeeded. The two are opposite corners, and half their distance gives the extents hx and
    // hz.
    const Point3D& first = patch_.front();
    const Point3D& last = patch_.back();
    const float hx = 0.5f * (last.x - first.x);
    const float hz = 0.5f * (last.z - first.z);
    auto vertex = [&](int col, int row) {
        const Point3D& p = patchAt(col, row);
        float s, t;
        if (wholeTexture) {
            // Goes by vertex index, so scaling the patch does not change it. Row 0 gets t = 1 and
            // the last row t = 0. With side 1 the loops below make no cell, so the division by
            // zero is never reached.
            s = float(col) / float(side - 1);
            t = 1.0f - float(row) / float(side - 1);
        } else {
            // The texture's edge falls halfway between centre and patch edge. With hx = 4, a
            // vertex 2 from the centre gets s = 1 and one 4 away gets 1.5, which the clamp turns
            // into edge texels.
            s = 0.5f + (p.x - decalCentre_.x) / hx;
            t = 0.5f - (p.z - decalCentre_.z) / hz;
        }
        const Point3D lifted(p.x, p.y + projection::kLift, p.z);
        glTexCoord2f(s, t);
        glVertex3f(lifted.x, lifted.y, lifted.z);
        emit(lifted, s, t, 1.0f);
    };
    // Each cell is split along the diagonal from (col, row) to (col + 1, row + 1). A side of 8
    // gives 49 cells and 98 triangles.
    glBegin(GL_TRIANGLES);
    for (int row = 0; row + 1 < side; ++row)
        for (int col = 0; col + 1 < side; ++col) {
            vertex(col, row);
            vertex(col, row + 1);
            vertex(col + 1, row + 1);
            vertex(col, row);
            vertex(col + 1, row + 1);
            vertex(col + 1, row);
            lastPrimitives_ += 2;
        }
    glEnd();
}

namespace {

// Pair with endDecalState, which pops the matrix pushed here. The texture matrix stays current in
// between, so a caller's glTranslatef and glRotatef turn the texture and not the patch.
void beginDecalState(unsigned int texture)
{
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(kDecalOffsetFactor, kDecalOffsetUnits);
    glActiveTexture(GL_TEXTURE1);
    glDisable(GL_TEXTURE_2D);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    // Must come before the wrap modes, which are stored in the bound texture and stay with it
    // after the decal is drawn.
    glBindTexture(GL_TEXTURE_2D, texture);
    // Beyond the texture its edge texels show; plain clamping would blend in the black border
    // under linear filtering and frame every decal in grey.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glMatrixMode(GL_TEXTURE);
    glPushMatrix();
    glLoadIdentity();
}

void endDecalState()
{
    // Selected again so that the pop hits the texture stack whatever mode the caller left.
    glMatrixMode(GL_TEXTURE);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    // Sets fixed values instead of restoring saved ones: culling and depth writes on, texturing
    // off, colour white.
    glColor3f(1.0f, 1.0f, 1.0f);
}

} // namespace

void TerrainProjection::drawProjectedTexture(float x, float y, float z, unsigned int texture, float size)
{
    beginRecord();
    if (texture == 0)
        return;
    // A decal below 0.25 has half-size 0: no patch, and no extent to spread the texture over.
    const int n = int(kDecalVerticesPerSize * size) / 2;
    // Size 1 gives half-size 4; size 0.3 gives trunc(2.4) / 2 = 1.
    if (!fetchPatch(x, z, n))
        return;
    dropPatchOntoGround();
    decalCentre_ = Point3D(x, y, z);
    beginDecalState(texture);
    drawDecalPatch(false);
    endDecalState();
}

void TerrainProjection::drawProjectedTextureRotated(float x, float y, float z, const Matrix4& matrix, int side,
                                                    unsigned int texture, int /*flag*/, float scale)
{
    beginRecord();
    if (texture == 0)
        return;
    // Rounds an odd side down to even: 7 becomes 6, half-size 3.
    const int d = 2 * (side / 2);
    if (!fetchPatch(x, z, d / 2))
        return;
    const Point3D centre(x, y, z);
    // Scaling comes before the drop because it moves vertices over other ground. At scale 2, a
    // vertex 3 from the centre ends up 6 away.
    for (Point3D& p : patch_)
        p = centre + (p - centre) * scale;
    dropPatchOntoGround();
    decalCentre_ = centre;
    beginDecalState(texture);
    // The current colour tints the decal, since nothing from here to the draw sets one.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    const float heading = getEulerOutof(matrix, kEulerHeading);
    // OpenGL applies the last call first: the texture's middle moves to the origin, turns there
    // and moves back. The heading is in radians, so 0 turns the texture by 180 degrees and pi / 2
    // by 270.
    glTranslatef(0.5f, 0.5f, 0.0f);
    glRotatef((heading + kDecalPi) / kDecalPi * 180.0f, 0.0f, 0.0f, 1.0f);
    glTranslatef(-0.5f, -0.5f, 0.0f);
    drawDecalPatch(true);
    endDecalState();
}

void TerrainProjection::drawPatchWireframe(float x, float z, int side, const float colour[3])
{
    QB_PROFILE("TerrainProj_CreateDPPatchWFrame");
    beginRecord();
    if (!fetchPatch(x, z, side / 2))
        return;
    const float lift = g_dropPointLift;
    for (Point3D& p : patch_)
        p.y += lift;
    glDisable(GL_FOG);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_LINE_SMOOTH);
    glLineWidth(1.0f);
    // Line mode turns the filled quads into their outlines, which is why the line variant of
    // polygon offset is enabled below.
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glEnable(GL_POLYGON_OFFSET_LINE);
    const int n = lastPatchSide_;
    // Draws the whole grid once in one colour. The record keeps only the red component, so the
    // black pass records 0.
    auto pass = [&](float r, float g, float b, float a, float factor, float units) {
        glColor4f(r, g, b, a);
        glPolygonOffset(factor, units);
        glBegin(GL_QUADS);
        for (int row = 0; row + 1 < n; ++row)
            for (int col = 0; col + 1 < n; ++col) {
                const Point3D* corners[4] = {&patchAt(col, row), &patchAt(col, row + 1), &patchAt(col + 1, row + 1),
                                             &patchAt(col + 1, row)};
                for (const Point3D* p : corners) {
                    glVertex3f(p->x, p->y, p->z);
                    emit(*p, 0.0f, 0.0f, r);
                }
                ++lastPrimitives_;
            }
        glEnd();
    };
    pass(0.0f, 0.0f, 0.0f, 1.0f, kOutlineOffsetFactor, kOutlineOffsetUnits);
    pass(colour[0], colour[1], colour[2], kOutlineAlpha, kColourOffsetFactor, kColourOffsetUnits);
    glDisable(GL_POLYGON_OFFSET_LINE);
    glDisable(GL_LINE_SMOOTH);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    // Reached only once an outline was drawn; a failed fetch leaves the first lift in place.
    g_dropPointLift = kDropPointLift;
}

Point3D TerrainProjection::getPatchNormal(float x, float z) const
{
    // Holds (2 x 2) squared = 16 points, matching the half-size passed to getLocalPatch; change
    // both through kNormalPatchHalf.
    Point3D patch[4 * kNormalPatchHalf * kNormalPatchHalf];
    if (!terrain_ || !terrain_->getLocalPatch(x, z, kNormalPatchHalf, patch))
        return Point3D(0.0f, 1.0f, 0.0f);
    Point3D sum(0.0f, 0.0f, 0.0f);
    for (const Point3D& p : patch) {
        // Straight up is the value that counts if getNormal writes nothing.
        Point3D normal(0.0f, 1.0f, 0.0f);
        terrain_->getNormal(p.x, p.z, normal);
        sum += normal.unit();
    }
    sum /= float(4 * kNormalPatchHalf * kNormalPatchHalf);
    // Averaging differing unit vectors shortens them: two at right angles average to length 0.71,
    // so the result is normalised again.
    return sum.unit();
}

void TerrainProjection::drawDepthPatch(const std::string& name)
{
    beginRecord();
    AbstractEntity* object = find(name);
    if (!object) {
        logOutput(LOG_WARNING, "OBJWARNING: missing rider %s in terrain::CreateTerrainTriangles\n", name.c_str());
        std::fflush(stdout);
        return;
    }
    const Point3D p = object->getPosition();
    // Always even: an object size of 5.7 gives 8 + 2 x (5 / 2) = 12. The early return below comes
    // before any state change, so colour writes cannot be left off by it.
    const int side = kDepthPatchBase + 2 * (int(projection::objectSize(*object)) / 2);
    if (!fetchPatch(p.x, p.z, side / 2))
        return;
    glDisable(GL_BLEND);
    glDisable(GL_LIGHTING);
    glDisable(GL_LIGHT0);
    glDisable(GL_LIGHT1);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_CULL_FACE);
    // With colour writes masked, depth is all this patch leaves in the framebuffer, so depth
    // writes must be on.
    glDepthMask(GL_TRUE);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    const int n = lastPatchSide_;
    auto vertex = [&](int col, int row) {
        const Point3D& v = patchAt(col, row);
        glVertex3f(v.x, v.y + projection::kLift, v.z);
        emit(Point3D(v.x, v.y + projection::kLift, v.z), 0.0f, 0.0f, 1.0f);
    };
    glBegin(GL_TRIANGLES);
    for (int row = 0; row + 1 < n; ++row)
        for (int col = 0; col + 1 < n; ++col) {
            vertex(col, row);
            vertex(col, row + 1);
            vertex(col + 1, row + 1);
            vertex(col, row);
            vertex(col + 1, row + 1);
            vertex(col + 1, row);
            lastPrimitives_ += 2;
        }
    glEnd();
    // Colour writes left off would blank everything drawn after the patch.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

// Forwards to the current projection and does nothing when there is none.
void terrain::CreateTerrainTriangles(const std::string& name)
{
    if (TerrainProjection* projection = TerrainProjection::current())
        projection->drawDepthPatch(name);
}

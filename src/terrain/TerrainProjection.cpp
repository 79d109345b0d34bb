// The terrain projection's shadow pass: for each shadow caster the sun's landing point, the
// projector from the sun and the patch of ground triangles that receives the caster's shadow
// texture.
#include "terrain/TerrainProjection.h"

#include "utils/Log.h"

#include "entity/AbstractEntity.h"
#include "gfx/ShadowInk.h"
#include "gfx/ShadowLight.h"
#include "gfx/Texture.h"
#include "terrain/ShadowWindow.h"
#include "terrain/Terrain.h"
#include "utils/Color.h"
#include "utils/Profiler.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

// The sun's projector: frustum half-width and far plane per unit of object size, near plane,
// and how far towards the sun it stands.
constexpr float kFrustumPerSize = 0.05f;
constexpr float kProjectorNear = 7.0f;
constexpr float kFarPerSize = 10.0f;
constexpr float kProjectorDistance = 200.0f;
// The shadow ray: how far towards the sun the terrain's own shadow is tested, the step along
// the ray and the most steps taken.
constexpr float kSelfShadowProbe = 10.0f;
constexpr float kRayStep = 2.0f;
constexpr int kRaySteps = 50;
// The shadow colour never gets darker than this per component.
constexpr float kShadowFloor = 0.7f;
// Pulls the shadow patch towards the eye so that it wins over the ground it lies on.
constexpr float kShadowOffsetFactor = -6.0f;
constexpr float kShadowOffsetUnits = -1.0f;
// The helicopter's shadow texture is drawn at half scale, shifted by 0.75 x the half-size.
constexpr float kHeliTextureScale = 0.5f;
constexpr float kHeliTextureShift = 0.75f;
const char* const kHeliPrefix = "heli";

// Draws only inside the window while it lives (within a scissor box already set); an unbounded
// window leaves the scissor as it was.
class ScissorTo {
  public:
    explicit ScissorTo(const ShadowWindow& w) : on_(!w.unbounded)
    {
        if (!on_)
            return;
        wasOn_ = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
        glGetIntegerv(GL_SCISSOR_BOX, saved_);
        int x0 = w.x0, y0 = w.y0, x1 = w.x1, y1 = w.y1;
        if (wasOn_) {
            x0 = std::max(x0, saved_[0]);
            y0 = std::max(y0, saved_[1]);
            x1 = std::min(x1, saved_[0] + saved_[2] - 1);
            y1 = std::min(y1, saved_[1] + saved_[3] - 1);
        }
        glScissor(x0, y0, std::max(0, x1 - x0 + 1), std::max(0, y1 - y0 + 1));
        glEnable(GL_SCISSOR_TEST);
    }
    ~ScissorTo()
    {
        if (!on_)
            return;
        glScissor(saved_[0], saved_[1], saved_[2], saved_[3]);
        if (!wasOn_)
            glDisable(GL_SCISSOR_TEST);
    }
    ScissorTo(const ScissorTo&) = delete;
    ScissorTo& operator=(const ScissorTo&) = delete;

  private:
    bool on_;
    bool wasOn_ = false;
    GLint saved_[4] = {0, 0, 0, 0};
};

// Clips the patch to where its texture coordinates can reach ink (user clip planes 0 to 3, while
// it lives): 0 <= s/q, t/q <= 1 under a matrix from shadowReachMatrix, the planes the window is
// bounded by. Beyond them the texture holds the white it was cleared to (or the border's white),
// which multiplies the frame by exactly one, and the patch's triangles there cover much of the
// window's rectangle; clipped, the software renderer does not shade them. The planes are given
// in the patch's own coordinates, under the model-view it is drawn with.
class ClipToTexture {
  public:
    ClipToTexture(const Matrix4& reach, bool on) : on_(on)
    {
        if (!on_)
            return;
        GLdouble s[4], t[4], q[4];
        for (int k = 0; k < 4; ++k) {
            s[k] = reach.m[4 * k + 0];
            t[k] = reach.m[4 * k + 1];
            q[k] = reach.m[4 * k + 3];
        }
        int plane = 0;
        for (const GLdouble* x : {s, t}) {
            GLdouble low[4], high[4];
            for (int k = 0; k < 4; ++k) {
                low[k] = x[k];
                high[k] = q[k] - x[k];
            }
            glClipPlane(GLenum(GL_CLIP_PLANE0 + plane++), low);
            glClipPlane(GLenum(GL_CLIP_PLANE0 + plane++), high);
        }
        for (int i = 0; i < 4; ++i)
            glEnable(GLenum(GL_CLIP_PLANE0 + i));
    }
    ~ClipToTexture()
    {
        if (on_)
            for (int i = 0; i < 4; ++i)
                glDisable(GLenum(GL_CLIP_PLANE0 + i));
    }
    ClipToTexture(const ClipToTexture&) = delete;
    ClipToTexture& operator=(const ClipToTexture&) = delete;

  private:
    bool on_;
};

// Never destroyed: a terrain held by a static object can be released during the program's exit
// after this list (made later, so destroyed first) is gone, and its projection still takes itself
// off the list.
std::vector<TerrainProjection*>& liveProjections()
{
    static auto* live = new std::vector<TerrainProjection*>;
    return *live;
}

// One indexed draw of the shadow grid: each grid vertex is transformed once instead of once for
// every triangle it belongs to, and some twenty thousand immediate-mode calls of a rider's patch
// become one. The triangles and their vertices are those the immediate-mode drawing gave, so are
// the pixels; the current colour is left as that drawing left it (the last vertex's).
void drawShadowGrid(const std::vector<ShadowGridVertex>& grid, const std::vector<int>& triangles)
{
    if (triangles.empty())
        return;
    const GLsizei stride = sizeof(ShadowGridVertex);
    glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, stride, &grid[0].x);
    glColorPointer(3, GL_FLOAT, stride, &grid[0].shade[0]);
    glDrawElements(GL_TRIANGLES, GLsizei(triangles.size()), GL_UNSIGNED_INT, triangles.data());
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    const float last = grid[std::size_t(triangles.back())].shade[0];
    glColor3f(last, last, last);
}

} // namespace

int projection::shadowBand(float k)
{
    if (!(k > 0.0f))
        return 0;
    if (k < 0.3f)
        return 7;
    if (k < 0.6f)
        return 6;
    if (k <= 1.0f)
        return 5;
    return 4;
}

float projection::objectSize(const AbstractEntity& entity)
{
    const BoundingBox& box = entity.getBoundingBox();
    if (box.min.x > box.max.x || box.min.y > box.max.y || box.min.z > box.max.z)
        return 1.0f;
    return std::max({box.max.x - box.min.x, box.max.y - box.min.y, box.max.z - box.min.z});
}

TerrainProjection::TerrainProjection(Terrain* terrain, ProjectionServices services)
    : terrain_(terrain), services_(std::move(services))
{
    liveProjections().push_back(this);
}

TerrainProjection::~TerrainProjection()
{
    projector_.unbindIfBound();
    auto& live = liveProjections();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

TerrainProjection* TerrainProjection::current()
{
    const auto& live = liveProjections();
    return live.empty() ? nullptr : live.back();
}

AbstractEntity* TerrainProjection::find(const std::string& name) const
{
    return services_.findObject ? services_.findObject(name) : nullptr;
}

Point3D TerrainProjection::lightDirection() const
{
    return services_.lightDirection ? services_.lightDirection() : Point3D(0.0f, -1.0f, 0.0f);
}

bool TerrainProjection::fetchPatch(float x, float z, int n)
{
    lastPatchSide_ = 0;
    if (!terrain_ || n <= 0)
        return false;
    const int side = 2 * n;
    // Vertices off the field are left as they were: a NaN left behind marks a patch that reaches
    // off the field.
    patch_.assign(size_t(side) * size_t(side), Point3D(std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f));
    if (!terrain_->getLocalPatch(x, z, n, patch_.data()))
        return false;
    for (const Point3D& p : patch_)
        if (std::isnan(p.x))
            return false;
    lastPatchSide_ = side;
    return true;
}

void TerrainProjection::beginRecord()
{
    lastVertices_.clear();
    lastPrimitives_ = 0;
}

void TerrainProjection::emit(const Point3D& p, float s, float t, float shade)
{
    lastVertices_.push_back(ProjectedVertex{p, s, t, shade});
}

bool TerrainProjection::facesLight(float x, float z, const Point3D& v) const
{
    float height = 0.0f;
    Point3D normal(0.0f, 1.0f, 0.0f);
    if (terrain_)
        terrain_->getHeightAndNormal(x, z, height, normal);
    return v.dot(normal) > 0.0f;
}

void TerrainProjection::CreateLocalPatch()
{
    const int count = services_.shadowCasterCount ? services_.shadowCasterCount() : 0;
    // The list ends with "NULL"; the count only bounds the walk should a list never say so.
    for (int i = 0; services_.shadowCasterName && i <= count; ++i) {
        const std::string name = services_.shadowCasterName(i);
        if (name == "NULL")
            break;
        if (!find(name)) {
            // One caster removed since the list was made must not take every other shadow away.
            logOutput(LOG_WARNING, "OBJWARNING: missing rider %s in terrain::CreateLocalPatch\n", name.c_str());
            std::fflush(stdout);
            continue;
        }
        const Point3D target = getpatchtarget(name);
        UpdateTerrain(name);
        CreateTerrainTriangles(target, name);
    }
}

void TerrainProjection::UpdateTerrain(const std::string& name)
{
    AbstractEntity* object = find(name);
    if (!object) {
        logOutput(LOG_WARNING, "OBJWARNING: missing rider %s in terrain::UpdateTerrain\n", name.c_str());
        std::fflush(stdout);
        return;
    }
    const float size = projection::objectSize(*object);
    // The projector sees the caster at the size the shadow pass drew it (the light's distance
    // here, its eye distance there), so that the shadow on the ground is the caster's own size;
    // the helicopter's texture comes scaled for its own patch.
    const float half = projection::isHeli(name) ? kFrustumPerSize * size
                                                : float(shadowlight::halfExtentAtCaster() * kProjectorNear /
                                                        (kProjectorDistance - TextureProjector::kDefaultZOffset));
    projector_.setFrustum(-half, half, -half, half, kProjectorNear, kFarPerSize * size);
    const Point3D light = lightDirection();
    // Where the shadow pass centred its texture.
    const Point3D p = object->getShadowCentre();
    const Point3D eye = p - light * kProjectorDistance;
    const Point3D forward = (p - eye).unit();
    Point3D side = forward.cross(Point3D(0.0f, 1.0f, 0.0f));
    // The sun straight overhead has no side direction from "up": north serves instead.
    if (side.magsquared() < 1e-12f)
        side = forward.cross(Point3D(0.0f, 0.0f, 1.0f));
    side = side.unit();
    const Point3D up = side.cross(forward);
    Matrix4 transform;
    const Point3D columns[3] = {side, up, -forward};
    for (int c = 0; c < 3; ++c) {
        transform.m[4 * c + 0] = columns[c].x;
        transform.m[4 * c + 1] = columns[c].y;
        transform.m[4 * c + 2] = columns[c].z;
    }
    transform.m[12] = eye.x;
    transform.m[13] = eye.y;
    transform.m[14] = eye.z;
    projector_.setTransform(transform);
}

Point3D TerrainProjection::getpatchtarget(const std::string& name)
{
    AbstractEntity* object = find(name);
    if (!object || !terrain_) {
        logOutput(LOG_WARNING, "OBJWARNING: missing rider %s in terrain::getpatchtarget\n", name.c_str());
        std::fflush(stdout);
        return Point3D(0.0f, 0.0f, 0.0f);
    }
    const Point3D light = lightDirection();
    Point3D p = object->getPosition();
    p.y += 0.5f * projection::objectSize(*object);
    const Point3D sunward = p - light * kSelfShadowProbe;
    float ground = 0.0f;
    if (terrain_->getHeight(sunward.x, sunward.z, ground) && ground > sunward.y)
        return Point3D(0.0f, 0.0f, 0.0f);
    Point3D c = p;
    for (int step = 1; step <= kRaySteps; ++step) {
        if (!terrain_->getHeight(c.x, c.z, ground) || !(ground < c.y))
            break;
        c = p + light * (kRayStep * float(step));
    }
    return c;
}

void TerrainProjection::CreateTerrainTriangles(const Point3D& target, const std::string& name)
{
    QB_PROFILE("TerrainProjection_CreateTerrainPatch");
    beginRecord();
    AbstractEntity* object = find(name);
    if (!object || !terrain_) {
        logOutput(LOG_WARNING, "OBJWARNING: missing rider %s in terrain::CreateTerrainTriangles\n", name.c_str());
        std::fflush(stdout);
        return;
    }
    const Point3D light = lightDirection();
    const Point3D towardsSun = -light;
    float height = 0.0f;
    Point3D normal(0.0f, 1.0f, 0.0f);
    terrain_->getHeightAndNormal(target.x, target.z, height, normal);
    const float k = towardsSun.dot(normal);
    const int band = projection::shadowBand(k);
    if (band == 0)
        return;
    const float size = projection::objectSize(*object);
    const int n = band + int(size);

    // The light colour darkened through its black component by the sun's angle on the slope.
    float colour[3] = {1.0f, 1.0f, 1.0f};
    if (services_.lightColour)
        services_.lightColour(colour);
    CmykColor cmyk = rgbToCmyk(colour[0], colour[1], colour[2]);
    cmyk.k = k;
    float r, g, b;
    cmykToRgb(cmyk, r, g, b);
    r = std::max(r, kShadowFloor);
    g = std::max(g, kShadowFloor);
    b = std::max(b, kShadowFloor);
    if (services_.setShadowColour)
        services_.setShadowColour(r, g, b);
    glColor4f(r, g, b, 1.0f);

    const Texture* shadow = object->getTexture(0);
    if (!fetchPatch(target.x, target.z, n) || !shadow || shadow->GetName() == 0)
        return;
    const bool heli = projection::isHeli(name);
    const int side = lastPatchSide_;
    std::vector<int> triangles;
    shadowTriangles(patch_, side, towardsSun, triangles);
    const InkBounds ink = shadowink::of(shadow->GetName());
    if (ink.empty())
        return; // the caster drew nothing into its texture
    const Matrix4 reach = shadowReachMatrix(heli, n, ink, shadow->GetWidth());
    const ShadowWindow window = shadowPatchWindow(triangles, reach, viewFromGL());

    glDisable(GL_FOG);
    glDisable(GL_LIGHTING);
    // The ground's effects may leave another texture unit active.
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_TEXTURE_1D);
    glEnable(GL_TEXTURE_2D);
    projector_.bind(shadow->GetName());
    glEnable(GL_BLEND);
    glBlendFunc(GL_DST_COLOR, GL_ZERO);
    glDepthMask(GL_FALSE);
    const GLfloat white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    // The patch multiplies the frame by (vertex colour + shadow texel): white at the border, the
    // texture inside.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_ADD);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_PRIMARY_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, GL_TEXTURE);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_SRC_COLOR);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(kShadowOffsetFactor, kShadowOffsetUnits);

    if (heli) {
        glMatrixMode(GL_TEXTURE);
        glPushMatrix();
        GLfloat m[16];
        glGetFloatv(GL_TEXTURE_MATRIX, m);
        glLoadIdentity();
        glScalef(kHeliTextureScale, kHeliTextureScale, 1.0f);
        glMultMatrixf(m);
        glTranslatef(kHeliTextureShift * float(n), kHeliTextureShift * float(n), 0.0f);
        glMatrixMode(GL_MODELVIEW);
    }

    // The grid's vertices once, white on the patch's rim, and the triangles as indices into them.
    shadowGrid_.resize(patch_.size());
    for (std::size_t i = 0; i < patch_.size(); ++i) {
        const int col = int(i) % side, row = int(i) / side;
        const bool border = col == 0 || row == 0 || col == side - 1 || row == side - 1;
        const float shade = border ? 1.0f : 0.0f;
        shadowGrid_[i] =
            ShadowGridVertex{patch_[i].x, patch_[i].y + projection::kLift, patch_[i].z, {shade, shade, shade}};
    }
    lastVertices_.reserve(triangles.size());
    for (int index : triangles) {
        const ShadowGridVertex& v = shadowGrid_[std::size_t(index)];
        emit(Point3D(v.x, v.y, v.z), 0.0f, 0.0f, v.shade[0]);
    }
    {
        const ScissorTo scissor(window);
        const ClipToTexture clip(reach, !window.unbounded);
        drawShadowGrid(shadowGrid_, triangles);
    }
    lastPrimitives_ = int(triangles.size() / 3);

    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    if (heli) {
        glMatrixMode(GL_TEXTURE);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
    }
    projector_.unbind();
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    // What is drawn after the terrain needs depth writes.
    glDepthMask(GL_TRUE);
}

// ---- where a shadow shows ----

bool projection::isHeli(const std::string& name)
{
    return name.compare(0, std::char_traits<char>::length(kHeliPrefix), kHeliPrefix) == 0;
}

void TerrainProjection::shadowTriangles(const std::vector<Point3D>& patch, int side, const Point3D& towardsSun,
                                        std::vector<int>& out) const
{
    out.clear();
    const auto at = [&](int col, int row) -> const Point3D& { return patch[size_t(row) * size_t(side) + size_t(col)]; };
    const auto triangle = [&](int c0, int r0, int c1, int r1, int c2, int r2) {
        const Point3D& a = at(c0, r0);
        const Point3D& b = at(c1, r1);
        const Point3D& c = at(c2, r2);
        if (!facesLight((a.x + b.x + c.x) / 3.0f, (a.z + b.z + c.z) / 3.0f, towardsSun))
            return;
        for (int i : {r0 * side + c0, r1 * side + c1, r2 * side + c2})
            out.push_back(i);
    };
    // Split along the terrain's own diagonal, so the patch lies exactly on the ground drawn.
    for (int row = 0; row + 1 < side; ++row)
        for (int col = 0; col + 1 < side; ++col) {
            triangle(col, row, col, row + 1, col + 1, row + 1);
            triangle(col, row, col + 1, row + 1, col + 1, row);
        }
}

Matrix4 TerrainProjection::shadowTextureMatrix(bool heli, int n) const
{
    Matrix4 texture = projector_.textureMatrix();
    if (!heli)
        return texture;
    // As CreateTerrainTriangles loads it: scaled, then the projector's, then shifted.
    Matrix4 scale;
    scale.m[0] = scale.m[5] = kHeliTextureScale;
    Matrix4 shift;
    shift.m[12] = shift.m[13] = kHeliTextureShift * float(n);
    Matrix4 out;
    Matrix4::multiply(out, scale, texture);
    out *= shift;
    return out;
}

TerrainProjection::View TerrainProjection::viewFromGL()
{
    View v;
    glGetFloatv(GL_MODELVIEW_MATRIX, v.modelView.m);
    glGetFloatv(GL_PROJECTION_MATRIX, v.projection.m);
    glGetIntegerv(GL_VIEWPORT, v.viewport);
    return v;
}

Matrix4 TerrainProjection::shadowReachMatrix(bool heli, int n, const InkBounds& ink, int textureSize) const
{
    const float margin = float(shadowink::kMargin) / float(std::max(textureSize, 1));
    const float s0 = ink.s0 - margin, ds = ink.s1 - ink.s0 + 2.0f * margin;
    const float t0 = ink.t0 - margin, dt = ink.t1 - ink.t0 + 2.0f * margin;
    Matrix4 onto; // (s, t) to ((s - s0) / ds, (t - t0) / dt), in homogeneous terms
    onto.m[0] = 1.0f / ds;
    onto.m[12] = -s0 / ds;
    onto.m[5] = 1.0f / dt;
    onto.m[13] = -t0 / dt;
    Matrix4 reach;
    Matrix4::multiply(reach, onto, shadowTextureMatrix(heli, n));
    return reach;
}

ShadowWindow TerrainProjection::shadowPatchWindow(const std::vector<int>& triangles, const Matrix4& reach,
                                                  const View& view) const
{
    std::vector<Point3D> lifted(patch_);
    for (Point3D& p : lifted)
        p.y += projection::kLift;
    Matrix4 mvp;
    Matrix4::multiply(mvp, view.projection, view.modelView);
    return shadowWindow(lifted, triangles, reach, mvp, view.viewport, 0.0f);
}

bool TerrainProjection::shadowShows(const std::string& name, const Matrix4& cameraView)
{
    AbstractEntity* object = find(name);
    if (!object || !terrain_)
        return true; // the shadow pass reports it
    const Point3D target = getpatchtarget(name);
    UpdateTerrain(name);
    const Point3D towardsSun = -lightDirection();
    float height = 0.0f;
    Point3D normal(0.0f, 1.0f, 0.0f);
    terrain_->getHeightAndNormal(target.x, target.z, height, normal);
    const int band = projection::shadowBand(towardsSun.dot(normal));
    if (band == 0)
        return false;
    const int n = band + int(projection::objectSize(*object));
    // The patch as CreateTerrainTriangles fetches it; what it leaves for the getters stays.
    std::vector<Point3D> kept;
    kept.swap(patch_);
    const int keptSide = lastPatchSide_;
    bool shows = false;
    if (fetchPatch(target.x, target.z, n)) {
        std::vector<int> triangles;
        shadowTriangles(patch_, lastPatchSide_, towardsSun, triangles);
        View view = viewFromGL();
        view.modelView = cameraView;
        if (terrain_->usesWorldMatrix())
            view.modelView *= terrain_->getWorldMatrix();
        const Texture* shadow = object->getTexture(0);
        const int size = shadow ? shadow->GetWidth() : 1;
        // The caster's next pass may draw anywhere in its texture.
        const Matrix4 reach = shadowReachMatrix(projection::isHeli(name), n, InkBounds(), size);
        const ShadowWindow window = shadowPatchWindow(triangles, reach, view);
        shows = !window.empty();
    }
    patch_.swap(kept);
    lastPatchSide_ = keptSide;
    return shows;
}

// The course buoy: a run flag with a beam of light.

#include "worldentities/BuoyEntity.h"

#include "EntityMath.h"
#include "entity/EntityFactory.h"
#include "gfx/Effect.h"
#include "gfx/GeoChunk.h"
#include "gfx/Texture.h"
#include "mesh/Cal3DObject.h"
#include "physic/BuoyPhysicModel.h"
#include "physic/PhysicEngine.h"
#include "services/ResourceEngine.h"
#include "terrain/RiderTrack.h"
#include "terrain/Terrain.h"
#include "utils/Log.h"
#include "utils/Profiler.h"
#include "worldentities/StaticChunks.h"
#include "worldentities/WorldEntityServices.h"

#include <GL/glew.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// Stands a flag on the terrain as one numbered point of a course, with an optional beam of light
// and the race line leading to it. Init reads course and number from the init name; if that fails
// the buoy is inert and neither draws nor lays tracks. The methods that move the buoy seat it on
// the ground again. Render scales the flag up when it would look too small, then draws the beam.
// buildTrack finds the neighbours by the name "buoy" plus course plus number, so the entities must
// be named that way.
QB_REGISTER_ENTITY(BuoyEntity, "Buoy")

const Point3D BuoyEntity::kStartExtent(8.0f, 0.0f, 0.0f);
const Point3D BuoyEntity::kFinishExtent(5.0f, 0.0f, 0.0f);
const Point3D BuoyEntity::kMiddleExtent(5.0f, 0.0f, 0.0f);

namespace {

constexpr int kRunFlagKind = 5; // the physics layer's picking sphere of a run-flag buoy
const Point3D kInitHalfBox(2.0f, 5.0f, 2.0f);
const Point3D kTickHalfBox(1.0f, 1.0f, 1.0f);
// Headings count in hundredths of pi: 50 is a quarter turn, 100 a half turn.
constexpr float kHundredthsOfPi = static_cast<float>(M_PI) / 100.0f;
constexpr float kRaceLineStep = 0.25f; // metres between two samples of a race line
constexpr int kProjectionYScale = 5;   // element of the projection matrix: cot(fov_y / 2)

// Shared by the flags of all buoys; 0 turns the enlargement off.
float g_leastScreenHeight = 0.0f;

} // namespace

BuoyEntity::BuoyEntity()
{
    logOutput(LOG_DEBUG, "BuoyEntity: Constructor:%s\n", getName().c_str());
    setCastsShadow(false);
}

BuoyEntity::~BuoyEntity()
{
    logMessage(LOG_DEBUG, "BuoyEntity: Destructor %s", getName().c_str());
    // Null for an inert buoy, whose Init returns before the model is made.
    if (physicModel_ && physics_)
        physics_->RemoveModel(physicModel_.get());
}

float BuoyEntity::groundHeight(float x, float z) const
{
    float h = 0.0f;
    if (terrain_)
        terrain_->getHeight(x, z, h);
    return h;
}

// Splits at the first semicolon: "north;3" gives course "north" and number 3. Text after the
// digits is ignored, so "north;3x" is also 3, and "north;" is buoy 0. The course name is already
// stored when the number turns out to be bad.
bool BuoyEntity::parseInitName(const char* name)
{
    const char* separator = name ? std::strchr(name, ';') : nullptr;
    if (!separator)
        return false;
    courseName_.assign(name, static_cast<size_t>(separator - name));
    // Leading blanks, an optional sign, decimal digits; 0 without digits.
    errno = 0;
    // strtol sets errno on overflow but does not clear it on success, hence the reset before the
    // call.
    const long number = std::strtol(separator + 1, nullptr, 10);
    // The range is checked on the long, before the cast to int could cut it down.
    if (errno == ERANGE || number < 0 || number > kMaxBuoyNumber)
        return false;
    buoyNumber_ = static_cast<int>(number);
    return true;
}

void BuoyEntity::Init(const char* name, float, float, float)
{
    logMessage(LOG_DEBUG, "BuoyEntity: Init ");
    setRenderOrder(kRenderOrderBuoy);
    WorldEntityServices& services = worldEntityServices();
    physics_ = services.physics();
    terrain_ = services.terrain();
    heading_ = 0.0f;
    if (!parseInitName(name)) {
        logMessage(&LOG_ERROR,
                   "BuoyEntity: %s: the init name \"%s\" names no buoy 0..%d of a course; the buoy stays "
                   "inert",
                   getName().c_str(), name ? name : "", kMaxBuoyNumber);
        inert_ = true;
        buoyNumber_ = -1;
        return;
    }
    buoyCount_ = services.courseBuoyCount(courseName_);

    // The cast gives null for a resource that is no texture; drawBeam then draws a plain coloured
    // band.
    beamTexture_ = dynamic_cast<Texture*>(
        ResourceEngine::instance()->getResourceWithArgs("cal/material/beam.png", 1, 1, std::string()));

    Point3D p = getPosition();
    p.y = groundHeight(p.x, p.z);
    setPosition(p);
    setRotation(Matrix4());
    alignToTerrain();

    p = getPosition();
    // The last place is tested before the first. In a course of four, buoy 0 gets the start
    // extent, 1 and 2 the middle one and 3 the finish one.
    if (buoyNumber_ == buoyCount_ - 1)
        extent_ = kFinishExtent; // the last one, a lone buoy 0 included
    else if (buoyNumber_ == 0)
        extent_ = kStartExtent;
    else
        extent_ = kMiddleExtent;
    physicModel_ = new BuoyPhysicModel(this, kRunFlagKind, p, extent_, Matrix4());
    if (physics_)
        physics_->AddModel(physicModel_.get());
    physicModel_->SetPose(getWorldMatrix());
    physicModel_->SetPosition(p.x, p.y, p.z);

    flagModel_ = ResourceEngine::instance()->get<Cal3DObject>("cal/runflag.cfg");
    updatePose();
    // This tall box holds until the first FrameMove, which replaces it with a smaller one.
    entitymath::setBoxAround(getBoundingBox(), getPosition(), kInitHalfBox);
}

// Leaves the buoy with the identity rotation; the slope frame set along the way does not last. A
// heading therefore survives in heading_, not in the rotation.
void BuoyEntity::alignToTerrain()
{
    Point3D p = getPosition();
    const Matrix4 rotation = getRotation();
    const Matrix4 frame = getSlopeFrame(terrain_, p);
    setRotation(frame);
    setPosition(p);
    setRotation(entitymath::product(frame, rotation));
    setPosition(p);
    // The run flag stands upright and unturned whatever the slope and the heading.
    setRotation(Matrix4());
}

void BuoyEntity::setHeading(float heading)
{
    heading_ = heading;
    Point3D p = getPosition();
    p.y = groundHeight(p.x, p.z);
    setPosition(p);
    setRotation(entitymath::euler(0.0f, heading * kHundredthsOfPi, 0.0f));
    alignToTerrain();
}

// Modes 0, 1 and 2 change one axis, other values all three. The height is then taken from the
// terrain in each case, so a y passed in has no lasting effect and mode 1 merely seats the buoy
// again.
void BuoyEntity::placeOnTerrain(float x, float y, float z, int mode)
{
    Point3D p = getPosition();
    if (mode == 0)
        p.x = x;
    else if (mode == 1)
        p.y = y;
    else if (mode == 2)
        p.z = z;
    else
        p.set(x, y, z);
    p.y = groundHeight(p.x, p.z);
    setPosition(p);
    setRotation(Matrix4());
    alignToTerrain();
}

// dy is overwritten by the ground height, just as y is in placeOnTerrain.
void BuoyEntity::moveBy(float dx, float dy, float dz)
{
    Point3D p = getPosition() + Point3D(dx, dy, dz);
    p.y = groundHeight(p.x, p.z);
    setPosition(p);
    setRotation(Matrix4());
    alignToTerrain();
}

// Copies the world matrix to the physics model; elements 12 to 14 are its translation. setHeading,
// placeOnTerrain and moveBy do not call this, so a caller that wants the model to follow has to.
void BuoyEntity::updatePose()
{
    if (!physicModel_)
        return;
    const Matrix4& world = getWorldMatrix();
    physicModel_->SetPose(world);
    physicModel_->SetPosition(world.m[12], world.m[13], world.m[14]);
    physicModel_->SetPosition(world.m[12], world.m[13], world.m[14]);
}

void BuoyEntity::setBeamColour(float r, float g, float b, float a)
{
    beamColour_[0] = r;
    beamColour_[1] = g;
    beamColour_[2] = b;
    beamColour_[3] = a;
}

BuoyEntity* BuoyEntity::findBuoy(const std::string& name)
{
    // Null as well when the name belongs to an entity of another type.
    return dynamic_cast<BuoyEntity*>(EntityFactory::instance()->findEntity(name.c_str()));
}

// The integer sits between the two direction parts; non-zero means no direction and resets the
// rotation.
void BuoyEntity::lookAtDirection(float dx, int flag, float dz)
{
    if (flag) {
        setRotation(Matrix4());
        return;
    }
    // The direction is flattened, so the third axis is level and the second comes out straight up.
    // The rows of the matrix are side, up and forward.
    const Point3D f = Point3D(dx, 0.0f, dz).unit();
    const Point3D r = f.cross(Point3D(0.0f, 1.0f, 0.0f)).unit();
    const Point3D u = r.cross(f).unit();
    Matrix4 m;
    m.m[0] = r.x;
    m.m[1] = r.y;
    m.m[2] = r.z;
    m.m[4] = u.x;
    m.m[5] = u.y;
    m.m[6] = u.z;
    m.m[8] = f.x;
    m.m[9] = f.y;
    m.m[10] = f.z;
    setRotation(m);
}

void BuoyEntity::FrameMove()
{
    QB_PROFILE("BuoyEntity_FrameMove");
    setPosition(getPosition());
    entitymath::setBoxAround(getBoundingBox(), getPosition(), kTickHalfBox);
}

void BuoyEntity::setLeastScreenHeight(float pixels)
{
    // The comparison is false for NaN, which therefore also turns the limit off.
    g_leastScreenHeight = pixels > 0.0f ? pixels : 0.0f;
}

float BuoyEntity::leastScreenHeight()
{
    return g_leastScreenHeight;
}

float BuoyEntity::flagScale(float distance, float projectionYScale, int viewportHeight, float leastPixels)
{
    // Written as negated comparisons so that NaN fails them too and the flag keeps its natural
    // size.
    if (!(leastPixels > 0.0f) || !(distance > 0.0f) || !(projectionYScale > 0.0f) || viewportHeight <= 0)
        return 1.0f;
    // A height h at distance d covers h * yScale / d of the view's half height.
    const float pixels = kFlagHeight * projectionYScale / distance * 0.5f * static_cast<float>(viewportHeight);
    // It only ever enlarges: a flag covering 10 pixels with a least height of 40 gets scale 4, one
    // covering 60 stays at 1.
    return pixels < leastPixels ? leastPixels / pixels : 1.0f;
}

float BuoyEntity::screenFloorScale() const
{
    Point3D eye;
    // Tested first, so with the limit off no GL state is read back.
    if (!(g_leastScreenHeight > 0.0f) || !worldEntityServices().eyePosition(eye))
        return 1.0f;
    GLfloat projection[16];
    GLint viewport[4];
    // Reads whatever projection and viewport are current, so this must be called while the flag's
    // own view is set up, as Render does.
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    const float distance = std::sqrt((getPosition() - eye).magsquared());
    return flagScale(distance, projection[kProjectionYScale], viewport[3], g_leastScreenHeight);
}

void BuoyEntity::Render()
{
    QB_PROFILE("BuoyEntity_Render");
    if (inert_ || !flagModel_ || getRenderMode() != kRenderModeNormal)
        return;
    const Matrix4 w = entitymath::swizzled(getWorldMatrix());
    const Matrix4 n = entitymath::swizzled(Matrix4());
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // Only the change of axes is multiplied in, so the buoy's placement must already be in the
    // model-view matrix.
    glMultMatrixf(n.element(0));
    // The chunks draw in the model-view matrix (their own matrix only places the lights). The
    // model stands on its origin: scaling about it keeps the pole's foot on the snow.
    const float scale = screenFloorScale();
    if (scale != 1.0f)
        glScalef(scale, scale, scale);
    for (const RefPtr<GeoChunk>& source : flagModel_->GetChunks()) {
        if (!source->effect_)
            continue;
        // The model comes from the resource engine and may be shared; the world matrix goes on a
        // copy so that the source chunk is left as it was.
        RefPtr<GeoChunk> chunk = copyGeoChunk(*source);
        chunk->SetWorldMatrix(w);
        chunk->effect_->SetParams(chunk->params_);
        chunk->effect_->Begin();
        chunk->effect_->Render(chunk.get());
        chunk->effect_->End();
    }
    drawBeam();
    // Selects the stack again before the pop, which must match the push made on the model-view
    // stack above.
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

// Draws one upright quad that turns about the vertical to face the camera. Blending is off and the
// colour white afterwards, while culling stays disabled and texturing stays as the beam needed it.
void BuoyEntity::drawBeam()
{
    Matrix4 camera;
    if (!beamOn_ || !worldEntityServices().cameraMatrix(camera))
        return;
    Matrix4 view = camera;
    // The inverse camera matrix replaces the model-view matrix, so the vertices below are world
    // coordinates and the flag's scale does not reach the beam.
    view.invert();
    // The push comes before the mode is chosen, so the model-view stack must be current on entry.
    glPushMatrix();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glMultMatrixf(view.element(0));
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(beamColour_[0], beamColour_[1], beamColour_[2], beamColour_[3]);

    // The camera looks along its negative third axis; the band is the horizontal across it.
    const Point3D d(-camera.m[8], -camera.m[9], -camera.m[10]);
    Point3D v(-d.z, 0.0f, d.x);
    // Looking along (0, 0, -1) gives (1, 0, 0) times the half width. Looking straight up or down
    // leaves no horizontal part, and the world's first axis steps in.
    v = v.mag() > 0.0f ? v.unit() * kBeamHalfWidth : Point3D(kBeamHalfWidth, 0.0f, 0.0f);
    const Point3D p = getPosition();
    const Point3D up(0.0f, kBeamHeight, 0.0f);
    if (beamTexture_) {
        glEnable(GL_TEXTURE_2D);
        beamTexture_->Bind();
        // Multiplies the texture by the beam colour, so tint and alpha work with a texture as well
        // as without.
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    } else {
        glDisable(GL_TEXTURE_2D);
    }
    // The corners run round the quad, two at the foot and two at the top; another order would make
    // it cross itself.
    const Point3D a = p - v, b = p + v, c = p + v + up, e = p - v + up;
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex3f(a.x, a.y, a.z);
    glTexCoord2f(1.0f, 0.0f);
    glVertex3f(b.x, b.y, b.z);
    glTexCoord2f(1.0f, 1.0f);
    glVertex3f(c.x, c.y, c.z);
    glTexCoord2f(0.0f, 1.0f);
    glVertex3f(e.x, e.y, e.z);
    glEnd();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glDisable(GL_BLEND);
    glPopMatrix();
}

RiderTrack* BuoyEntity::riderTrack()
{
    return dynamic_cast<RiderTrack*>(EntityFactory::instance()->findEntity("RiderTrackObject"));
}

std::vector<BuoyEntity::RaceLineSample> BuoyEntity::raceLineSamples(const Point3D& from, const Point3D& to)
{
    std::vector<RaceLineSample> samples;
    // Exact lengths: the samples are 0.25 apart and the funnel's widths are metres.
    const Point3D along = to - from;
    const float d = std::sqrt(along.magsquared());
    // Two buoys on the same spot have no direction; the empty result lays no gates and avoids a
    // division by zero.
    if (!(d > 0.0f))
        return samples;
    const Point3D D = along * (1.0f / d);
    Point3D side(-D.z, 0.0f, D.x);
    const float sideLength = std::sqrt(side.magsquared());
    // For points exactly above each other side stays zero, and left and right fall together on the
    // centre.
    if (sideLength > 0.0f)
        side *= 1.0f / sideLength;
    // Four samples a metre; the outer quarters widen into a funnel: half-width 1 in the middle,
    // 5 at either buoy.
    const float K = 4.0f * d, M = K / 4.0f;
    // K and M count samples, not metres. For 20 metres K is 80 and M is 20: the half-width is 5 at
    // sample 0, 2 at sample 10, 1 from 20 to 60 and 2 again at 70. The last sample is 79, a
    // quarter metre short of the buoy.
    for (int n = 0; float(n) < K; ++n) {
        const float t = float(n);
        float g = 1.0f;
        if (t <= M)
            g = 1.0f + 4.0f * (M - t) * (M - t) / (M * M);
        else if (t >= K - M)
            g = 1.0f + 4.0f * (t - (K - M)) * (t - (K - M)) / (M * M);
        const Point3D centre = from + D * (t * kRaceLineStep);
        samples.push_back({centre + side * g, centre - side * g});
    }
    return samples;
}

// Lays the line from the previous buoy to this one; buoy 0 has no previous one and lays none.
void BuoyEntity::buildTrack(bool rebuildNext)
{
    RiderTrack* track = riderTrack();
    if (inert_ || !track)
        return;
    track->clearTracks();
    if (buoyNumber_ >= 1) {
        const std::string name = getName();
        track->addTrack(name, name);
        BuoyEntity* previous = findBuoy("buoy" + courseName_ + std::to_string(buoyNumber_ - 1));
        if (!previous) {
            // Courses also come from the network: a gap in the chain lays no line, it stops nothing.
            logOutput(LOG_PROGRESS, "NO PREV BUOY (%d) FOUND !! \n\n", buoyNumber_ - 1);
            logMessage(&LOG_ERROR, "BuoyEntity: %s: no previous buoy %d of course %s; no race line", name.c_str(),
                       buoyNumber_ - 1, courseName_.c_str());
        } else {
            // The run flag's gate is the flag itself: it stands upright and unturned.
            for (RaceLineSample s : raceLineSamples(previous->getPosition(), getPosition())) {
                // The centres lie on the straight line between the buoys, so each edge gets its
                // own ground height to follow the terrain.
                s.left.y = groundHeight(s.left.x, s.left.z);
                s.right.y = groundHeight(s.right.x, s.right.z);
                track->addTrackCaster(name, name, s.left, s.right);
            }
        }
    }
    // Moving this buoy also shifts the line that ends at the next one. Passing false stops there:
    // buoy 3 asks buoy 4, and buoy 4 does not ask 5.
    if (rebuildNext)
        if (BuoyEntity* next = findBuoy("buoy" + courseName_ + std::to_string(buoyNumber_ + 1)))
            next->buildTrack(false);
}

void BuoyEntity::removeTrack()
{
    // An inert buoy has laid nothing and leaves the track object alone.
    if (RiderTrack* track = inert_ ? nullptr : riderTrack())
        track->clearTracks();
}

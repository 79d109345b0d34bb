/*
 * Moves and draws the powder thrown up by things sliding over snow, ice and rock, and the trail of
 * flying spray bodies. The three surface powders share their motion, ground contact and drawing in
 * CSurfacePowder and differ in how a particle is born; the trail has its own, simpler motion and
 * ignores the ground. SetEmitter supplies the source that later births read, and for the surface
 * powders it also turns emission on. beginUpdate caches the step, the light and, for the surface
 * powders, the camera plane for the whole pass.
 */
#include "particles/SprayPowders.h"

#include "ParticleCommon.h"
#include "particles/ParticleWorld.h"
#include "particles/SprayWorld.h"

#include <GL/glew.h>

#include <cmath>

namespace {

constexpr const char* kSnowflakeTexture = "particles/snowflake1.png";
constexpr const char* kSprayGlitterTexture = "particles/glitter.png";
constexpr const char* kSprayFlakeProgram = "snowfall.vp";

// Birth attempts per millisecond, since process multiplies the rate by the interval: with an 8 ms
// update, 30 makes 240 attempts and 1 makes 8. Attempts beyond the maximum are skipped.
constexpr int kSnowRate = 1;
constexpr int kSparkRate = 30;
constexpr int kBombRate = 2;

constexpr float kGrowth = 0.008f;     // size growth per unit of speed and second
constexpr float kPull = -6.0f;        // the surface flakes' fall per second, at rest
constexpr float kPullPerSpeed = 0.1f; // and its growth with the flake's speed
constexpr float kAirDrag = 0.5f;
constexpr float kGroundDrag = 2.0f;
constexpr float kBombFall = 15.0f;
constexpr float kBombDrag = 3.0f;
// How far a flake that reached the camera is moved up before its splash is projected.
constexpr float kSplashLift = 100.0f;

// Each axis is moved on its own, so the offsets fill a cube with half side k and not a sphere.
void jitter(Point3D& v, float k)
{
    v.x += randomRange(-k, k);
    v.y += randomRange(-k, k);
    v.z += randomRange(-k, k);
}

void setColour(Particle& p, float r, float g, float b, float a)
{
    p.colour[0] = r;
    p.colour[1] = g;
    p.colour[2] = b;
    p.colour[3] = a;
}

// Texture x vertex colour, blended; depth writes off, no culling, the program bound.
void beginSprayPass(const Texture* texture, const VertexProgram* program, bool additive, bool pushMatrix)
{
    glActiveTextureARB(GL_TEXTURE0_ARB);
    glDisable(GL_TEXTURE_1D);
    glEnable(GL_TEXTURE_2D);
    particles::bindTexture(texture);
    particles::combineModulate(GL_PRIMARY_COLOR_ARB);
    glEnable(GL_BLEND);
    // The additive form adds the particle's light to the picture, so the drawing order of the
    // sparks does not matter; the other form covers what lies behind.
    glBlendFunc(GL_SRC_ALPHA, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    if (additive)
        glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    if (program)
        program->Bind();
    // endSprayPass must get the same choice, or the matrix stack is left unbalanced.
    if (pushMatrix)
        glPushMatrix();
}

void endSprayPass(const VertexProgram* program, bool popMatrix)
{
    if (popMatrix)
        glPopMatrix();
    if (program)
        program->Unbind();
    glDepthMask(GL_TRUE);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
}

} // namespace

// ---- the surface powders' shared part ----------------------------------------------------------

CSurfacePowder::CSurfacePowder(int rate, const char* texture, bool additive)
    : textureName_(texture), additive_(additive)
{
    iEmissionRate_ = rate;
}

void CSurfacePowder::SetEmitter(const Point3D& endA, const Point3D& endB, const Point3D& velocity,
                                const Point3D& offset, float size)
{
    endA_ = endA;
    endB_ = endB;
    velocity_ = velocity;
    offset_ = offset;
    size_ = size;
    // Kept for two uses: the scatter of new particles and the growth of living ones.
    speed_ = sprayLength(velocity);
    bEmitting_ = true;
}

const VertexDescription* CSurfacePowder::vertexDescription() const
{
    return particleQuadLayout();
}

void CSurfacePowder::init(VertexBuffer* vb, int maxParticles)
{
    initVertices<ParticleQuadVertex>(vb, maxParticles);
    texture_ = particles::loadTexture(textureName_);
    program_ = particles::loadProgram(kSprayFlakeProgram);
}

void CSurfacePowder::beginUpdate(int interval)
{
    dt_ = particles::stepSeconds(interval);
    lightColour_ = particleWorld().lightColour();
    // The camera moves between updates, not within one: its plane is asked once per pass.
    Point3D eye;
    hasCameraPlane_ = sprayWorld().cameraPlane(eye, view_);
    // The plane in front of the lens goes through a point one unit ahead of the eye.
    // updateParticle looks at it only when hasCameraPlane_ is set.
    planePoint_ = eye + sprayUnit(view_);
}

Point3D CSurfacePowder::segmentPoint() const
{
    // Picks a point evenly along the line between the two ends: with ends at x = 0 and x = 4, u =
    // 0.25 gives x = 1.
    const float u = randomRange(0.0f, 1.0f);
    return endA_ + (endB_ - endA_) * u;
}

void CSurfacePowder::toGround(Point3D& p)
{
    float h = 0.0f;
    // The result is not needed: where there is no ground the game's world leaves the height at 0,
    // and the particle is put there.
    particleWorld().groundHeight(p.x, p.z, h);
    p.y = h;
}

void CSurfacePowder::updateParticle(Particle& p)
{
    p.age += interval();
    const float t = particleLifeFraction(p);
    p.colour[3] = 0.5f - 0.5f * t;
    // Uses the emitter's speed from the last SetEmitter, so a change there alters the growth of
    // particles already in flight.
    p.size += p.factor * (speed_ * dt_ * kGrowth);
    p.position += p.velocity * dt_;
    const float speed = sprayLength(p.velocity);
    // The pull grows with the flake's own speed: 6 per second at rest, 12 at a speed of 10. The
    // position has already moved with the old velocity, so the change shows in the next update.
    p.velocity.y += (speed * kPullPerSpeed + 1.0f) * (kPull * dt_);
    p.velocity /= (kAirDrag * dt_ + 1.0f);
    float ground = 0.0f;
    particleWorld().groundHeight(p.position.x, p.position.z, ground);
    // A flake below the ground is lifted onto it and slowed by a second, stronger drag. Its
    // downward speed is not cleared, so it keeps to the surface and slides to a stop.
    if (ground > p.position.y) {
        p.position.y = ground;
        p.velocity /= (kGroundDrag * dt_ + 1.0f);
    }
    // Flakes that fly into the lens end there.
    if (!hasCameraPlane_ || std::fabs(view_.dot(planePoint_ - p.position)) > kCameraPlaneDistance)
        return;
    SprayWorld& world = sprayWorld();
    // With the lifetime equal to the age, process finds the life used up and retires the flake in
    // this same pass. Its vertices are still written once, at the raised position set below.
    p.lifetime = p.age;
    p.position.y += kSplashLift;
    float x = 0.0f, y = 0.0f;
    world.projectToScreen(p.position, x, y);
    int width = 0, height = 0;
    particleWorld().screenSize(width, height);
    // Only a point inside the screen makes a splash, but the flake ends either way. Both axes are
    // mirrored: at 800 by 600, the point (200, 100) splashes at (600, 500).
    if (x > 0.0f && y > 0.0f && x < static_cast<float>(width) && y < static_cast<float>(height))
        world.splash(static_cast<float>(width) - x, static_cast<float>(height) - y);
}

void CSurfacePowder::writeVertices(VertexBuffer* vb, int index, const Particle& p)
{
    particles::writeProgramQuad(vb, index, p);
}

void CSurfacePowder::beginRender()
{
    // The additive powders are also the ones that save the matrix; endRender passes the same flag
    // to restore it.
    beginSprayPass(texture_.get(), program_.get(), additive_, additive_);
}

void CSurfacePowder::endRender()
{
    endSprayPass(program_.get(), additive_);
}

// ---- snow ----------------------------------------------------------------------------------------

CSnowPowder::CSnowPowder() : CSurfacePowder(kSnowRate, kSnowflakeTexture, false) {}

bool CSnowPowder::initParticle(Particle& p)
{
    // Ends that coincide give no side: the flake stays on the point.
    p.position = segmentPoint() + sprayHorizontalSide(endB_ - endA_) * randomRange(-0.1f, 0.1f);
    // Must follow the sideways offset, so that the height belongs to the final x and z.
    toGround(p.position);
    p.age = 0;
    const float g = randomRange(0.5f, 1.5f);
    const Point3D ground = sprayWorld().groundLightColour(p.position.x, p.position.z);
    // Mixes white with up to one half of the ground's light: k = 0.5 and a ground value of 0.4
    // give 0.7, so the snow never gets darker than half.
    const float k = randomRange(0.0f, 0.5f);
    setColour(p, 1.0f - k + k * ground.x, 1.0f - k + k * ground.y, 1.0f - k + k * ground.z, 0.5f);
    p.size = size_ * g * 0.2f;
    p.velocity = Point3D();
    jitter(p.velocity, speed_ * 0.02f);
    // The offset's share is drawn per flake, from none to slightly more than all of it, which fans
    // the snow out between the two directions.
    p.velocity += velocity_ + offset_ * randomRange(0.0f, 1.1f);
    p.lifetime = static_cast<int>(randomRange(0.3f, 1.0f) * 12000.0f);
    p.factor = g;
    return true;
}

// ---- ice -----------------------------------------------------------------------------------------

CIcePowder::CIcePowder() : CSurfacePowder(kSparkRate, kSprayGlitterTexture, true) {}

bool CIcePowder::initParticle(Particle& p)
{
    p.position = segmentPoint();
    toGround(p.position);
    p.age = 0;
    const float g = randomRange(0.5f, 1.5f);
    const float e = randomRange(0.95f, 1.05f);
    setColour(p, lightColour_.x * e, lightColour_.y * e, lightColour_.x * e, 0.5f);
    p.size = size_ * g * 0.1f;
    // At most a fifth of the offset is added, so sparks stay closer to the emitter's direction
    // than the snow does.
    p.velocity = velocity_ + offset_ * randomRange(0.0f, 0.2f);
    // Sparks are short-lived, under half a second. A lifetime cut down to 0 is allowed:
    // particleLifeFraction counts it as used up, and the spark goes at its next update.
    p.lifetime = static_cast<int>(randomRange(0.0f, 1.0f) * 500.0f);
    p.factor = g;
    jitter(p.velocity, speed_ * 0.05f);
    return true;
}

// ---- rock ----------------------------------------------------------------------------------------

CRockPowder::CRockPowder() : CSurfacePowder(kSparkRate, kSprayGlitterTexture, true) {}

bool CRockPowder::initParticle(Particle& p)
{
    p.position = segmentPoint();
    toGround(p.position);
    p.age = 0;
    const float g = randomRange(0.5f, 1.5f);
    const float e = randomRange(0.95f, 1.05f);
    // Red and green are drawn independently and there is no blue, so the sparks range over reds,
    // yellows and greens, some of them nearly black.
    const float r = randomRange(0.0f, 1.0f);
    const float gr = randomRange(0.0f, 1.0f);
    setColour(p, r * e * lightColour_.x, gr * e * lightColour_.x, 0.0f, 0.5f);
    p.size = size_ * g * 0.05f;
    p.velocity = velocity_ + offset_ * randomRange(0.0f, 0.2f);
    p.lifetime = static_cast<int>(randomRange(0.0f, 1.0f) * 500.0f);
    p.factor = g;
    jitter(p.velocity, speed_ * 0.05f);
    return true;
}

// ---- the spray bodies' trail ---------------------------------------------------------------------

CBombPowder::CBombPowder()
{
    bEmitting_ = true;
    iEmissionRate_ = kBombRate;
}

// The tint is copied, so the three floats need to last only for this call; null means white.
// Emission already runs from construction, so this call only moves the source.
void CBombPowder::SetEmitter(const Point3D& position, const Point3D& velocity, float size, const float* tint)
{
    position_ = position;
    velocity_ = velocity;
    size_ = size;
    speed_ = sprayLength(velocity);
    tint_ = tint ? Point3D(tint[0], tint[1], tint[2]) : Point3D(1.0f, 1.0f, 1.0f);
}

const VertexDescription* CBombPowder::vertexDescription() const
{
    return particleQuadLayout();
}

void CBombPowder::init(VertexBuffer* vb, int maxParticles)
{
    initVertices<ParticleQuadVertex>(vb, maxParticles);
    texture_ = particles::loadTexture(kSnowflakeTexture);
    program_ = particles::loadProgram(kSprayFlakeProgram);
}

void CBombPowder::beginUpdate(int interval)
{
    dt_ = particles::stepSeconds(interval);
    lightColour_ = particleWorld().lightColour();
}

bool CBombPowder::initParticle(Particle& p)
{
    p.position = position_;
    const float g = randomRange(0.5f, 1.5f);
    p.size = size_ * g * 0.2f;
    p.velocity = velocity_;
    // All births of a pass start at the same point, and only this scatter, up to 5% of the speed
    // on each axis, pulls them apart.
    jitter(p.velocity, speed_ * 0.05f);
    p.age = 0;
    p.factor = g;
    p.lifetime = static_cast<int>(randomRange(0.0f, 1.0f) * 2000.0f);
    const float e = randomRange(0.95f, 1.05f);
    // Averaging with the tint twice leaves a quarter of the light and three quarters of the tint:
    // light 0.4 and tint 1 give 0.7, then 0.85.
    const Point3D once = (lightColour_ * e + tint_) * 0.5f;
    const Point3D twice = (once + tint_) * 0.5f;
    setColour(p, twice.x, twice.y, twice.z, 0.7f);
    return true;
}

void CBombPowder::updateParticle(Particle& p)
{
    p.age += interval();
    p.colour[3] = 0.7f - 0.7f * particleLifeFraction(p);
    p.size += p.factor * (speed_ * dt_ * kGrowth);
    p.position += p.velocity * dt_;
    // Fall and drag balance at a downward speed of 5 (15 / 3), which the trail approaches however
    // long it falls.
    p.velocity.y -= kBombFall * dt_;
    p.velocity /= (kBombDrag * dt_ + 1.0f);
}

void CBombPowder::writeVertices(VertexBuffer* vb, int index, const Particle& p)
{
    particles::writeProgramQuad(vb, index, p);
}

void CBombPowder::beginRender()
{
    // Blends normally but still saves the matrix, so endRender must ask for the pop.
    beginSprayPass(texture_.get(), program_.get(), false, true);
}

void CBombPowder::endRender()
{
    endSprayPass(program_.get(), true);
}

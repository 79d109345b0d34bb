/*
 * Runs three particle systems: snow kicked up along the ground, a coloured jet, and drops drawn in
 * screen pixels. Start stores the source and switches emission on; beginUpdate then caches the
 * values that the per-particle methods read. Newborns have zero alpha and get their visible alpha
 * from updateParticle. beginRender and endRender must be paired, because the jet and the drops
 * push matrices that only endRender pops.
 */
#include "particles/ParticleEffects.h"

#include "ParticleCommon.h"
#include "particles/ParticleWorld.h"

#include <GL/glew.h>

#include <algorithm>

namespace {

constexpr const char* kSnowTexture = "particles/snowflake1.png";
constexpr const char* kRocketCloudTexture = "sky/Cloud_npr_1_transparent.png";
constexpr const char* kDropTexture = "particles/waterdrop.png";
constexpr int kLifetimeStep = 500;
constexpr int kSteadySpeedMs = 100;
constexpr int kRocketRatePerStrength = 300;
constexpr float kRocketMinStrength = 0.1f;
constexpr float kRocketLifeMs = 1000.0f;
// The jet loses speed as 1 / (1 + kRocketDrag dt) per update.
constexpr float kRocketDrag = 20.0f;
constexpr float kDropLifeMs = 3000.0f;
constexpr float kDropSpeed = 10.0f;    // pixels per second
constexpr float kDropHalfSize = 30.0f; // pixels

void beginTexturedPass(const Texture* texture)
{
    glActiveTextureARB(GL_TEXTURE0_ARB);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    particles::bindTexture(texture);
}

void endTexturedPass()
{
    glDepthMask(GL_TRUE);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
}

// Leaves alpha alone, as the fade sets it separately.
void setColour(Particle& p, float r, float g, float b)
{
    p.colour[0] = r;
    p.colour[1] = g;
    p.colour[2] = b;
}

} // namespace

// ---- powder track ----------------------------------------------------------------------------

void CPowdertrack::Start(float x, float y, float z, float a1, float a2, float a3, float b1, float b2, float b3,
                         float speed, float spare, float extra)
{
    (void)spare;
    source_.set(x, y, z);
    further_.set(a1, a2, a3);
    direction_.set(b1, b2, b3);
    speed_ = speed;
    extra_ = extra;
    // Time since the speed last rose: each call without a rise adds one update interval, so it is
    // a real time only if Start runs once per update.
    if (previousSpeed_ < speed)
        slowDownMs_ = 0;
    else
        slowDownMs_ += particleWorld().updateInterval();
    previousSpeed_ = speed;
    // At 20 ms per update, the sixth call in a row without a rise reaches 120, passes 100 and adds
    // 500 to the lifetime; until then each call takes 500 away. The clamp keeps the sum in bounds
    // over many calls.
    lifetimeBase_ += slowDownMs_ > kSteadySpeedMs ? kLifetimeStep : -kLifetimeStep;
    lifetimeBase_ = std::clamp(lifetimeBase_, kMinLifetimeBase, kMaxLifetimeBase);
    bEmitting_ = true;
    iEmissionRate_ = 1;
}

const VertexDescription* CPowdertrack::vertexDescription() const
{
    return particleQuadLayout();
}

void CPowdertrack::init(VertexBuffer* vb, int maxParticles)
{
    initVertices<ParticleQuadVertex>(vb, maxParticles);
    texture_ = particles::loadTexture(kSnowTexture);
}

void CPowdertrack::beginUpdate(int interval)
{
    dt_ = particles::stepSeconds(interval);
    particles::viewAxes(particleWorld().viewMatrix(), right_, up_);
}

bool CPowdertrack::initParticle(Particle& p)
{
    p.age = 0;
    p.lifetime = static_cast<int>(randomRange(0.5f, 1.0f) * static_cast<float>(lifetimeBase_));
    // Speed 1 gives sizes from 0.02 to 0.1; at speed 0 the largest is 0.05.
    p.size = randomRange(0.2f, 1.0f) * (speed_ * 0.05f + 0.05f);
    // Spreads births along the track: at speed 2, from 5 units behind the source to 1 ahead.
    p.position = source_ + direction_.unit() * speed_ * randomRange(-2.5f, 0.5f);
    p.origin = source_;
    // The horizontal perpendicular of direction_, not normalised, so the offset and the sideways
    // speed scale with its length.
    const Point3D side(-direction_.z, 0.0f, direction_.x);
    p.position += side * randomRange(-0.2f, 0.2f);
    float ground = 0.0f;
    particleWorld().groundHeight(p.position.x, p.position.z, ground);
    // A quad corner lies about 1.42 sizes from the centre, so 1.5 keeps the whole flake above
    // level ground.
    p.position.y = p.size * 1.5f + ground;
    // Slower tracks scatter more: up to 0.2 at speed 0.5, nothing at speed 1.
    const float sideways = 0.4f * (1.0f - speed_);
    p.velocity = side * randomRange(-sideways, sideways);
    p.velocity.y = speed_ * 0.1f + 0.1f;
    p.alphaBase = randomRange(0.4f, 0.95f);
    setColour(p, 1.0f, 1.0f, 1.0f);
    p.colour[3] = 0.0f;
    return true;
}

void CPowdertrack::updateParticle(Particle& p)
{
    p.age += interval();
    const float t = particleLifeFraction(p);
    p.velocity.y -= 0.3f * dt_;
    p.position += p.velocity * dt_;
    float h = 0.0f;
    Point3D n;
    particleWorld().groundHeight(p.position.x, p.position.z, h);
    particleWorld().groundNormal(p.position.x, p.position.z, n);
    // The height is taken from the ground at every update, so the flake follows slopes instead of
    // falling.
    p.position.y = p.size * 1.7f + h;
    // Replaces the velocity for the next update with a push along the ground normal, so flakes
    // slide off slopes and slow down as they age. At 20 ms, dt x 50 is 1, which gives 0.8 to 1
    // times the normal at birth and 0 at the end of life.
    p.velocity = n * randomRange(0.8f, 1.0f) * dt_ * (1.0f - t) * 50.0f;
    // A longer-lived flake wanders more: a lifetime of 5000 ms at a 20 ms step gives 0.01.
    const float drift = dt_ * static_cast<float>(p.lifetime) / 10000.0f;
    p.velocity.x += randomRange(-0.2f, 0.2f) * drift;
    p.velocity.z += randomRange(-0.2f, 0.2f) * drift;
    setColour(p, 1.0f, 1.0f, 1.0f);
    p.colour[3] = p.alphaBase * particleFade(t, 0.2f, 0.75f);
}

void CPowdertrack::writeVertices(VertexBuffer* vb, int index, const Particle& p)
{
    particles::writeViewQuad(vb, index, p.position, right_, up_, p.size, p.colour);
}

void CPowdertrack::beginRender()
{
    beginTexturedPass(texture_.get());
    particles::combineModulate(GL_PRIMARY_COLOR_ARB);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
}

void CPowdertrack::endRender()
{
    endTexturedPass();
}

// ---- rocket spray ----------------------------------------------------------------------------

void CRocketSpray::Start(float strength, float x, float y, float z, float dx, float dy, float dz, float vx, float vy,
                         float vz, float extra)
{
    strength_ = strength;
    source_.set(x, y, z);
    direction_.set(dx, dy, dz);
    baseVelocity_.set(vx, vy, vz);
    extra_ = extra;
    bEmitting_ = true;
    // Strength 0.5 gives a rate of 150.
    iEmissionRate_ = static_cast<int>(strength * static_cast<float>(kRocketRatePerStrength));
}

const VertexDescription* CRocketSpray::vertexDescription() const
{
    return particleQuadLayout();
}

void CRocketSpray::init(VertexBuffer* vb, int maxParticles)
{
    initVertices<ParticleQuadVertex>(vb, maxParticles);
    texture_ = particles::loadTexture(kSnowTexture);
    cloudTexture_ = particles::loadTexture(kRocketCloudTexture);
}

void CRocketSpray::beginUpdate(int interval)
{
    dt_ = particles::stepSeconds(interval);
    particles::viewAxes(particleWorld().viewMatrix(), right_, up_);
}

bool CRocketSpray::initParticle(Particle& p)
{
    // A weak jet births nothing; the record is left as it was and stays free.
    if (strength_ < kRocketMinStrength)
        return false;
    p.position = source_ - Point3D(0.0f, 1.0f, 0.0f);
    // The jet leaves at 4 to 8 times direction_ on top of baseVelocity_, so it keeps the motion of
    // its source; the next lines widen it a little in x and z.
    p.velocity = baseVelocity_ + direction_ * 2.0f * randomRange(2.0f, 4.0f);
    p.velocity.x += randomRange(-0.7f, 0.7f);
    p.velocity.z += randomRange(-0.7f, 0.7f);
    p.age = 0;
    p.lifetime = static_cast<int>(randomRange(0.5f, 1.0f) * kRocketLifeMs);
    p.size = randomRange(0.2f, 1.0f) * 0.3f;
    p.alphaBase = randomRange(0.5f, 0.8f);
    setColour(p, 1.0f, 0.0f, 0.0f);
    p.colour[3] = 0.0f;
    return true;
}

void CRocketSpray::updateParticle(Particle& p)
{
    p.age += interval();
    const float t = particleLifeFraction(p);
    // Moves with the velocity from before the damping, which at a 20 ms step divides it by 1.4.
    p.position += p.velocity * dt_;
    // Dividing by dt x 20 (below 1 for any interval under 50 ms) would speed the jet up without
    // bound; this damping slows it the more, the longer the step.
    p.velocity /= (1.0f + kRocketDrag * dt_);
    // Grows per update, not per unit of time: 50 updates enlarge it about 1.6 times.
    p.size *= 1.01f;
    // Red at birth, then through orange and yellow towards white: green reaches 1 at t = 0.4 and
    // is clamped by GL beyond that, while blue rises until the end.
    setColour(p, 1.0f, 2.5f * t, t);
    p.colour[3] = p.alphaBase * particleFade(t, 0.2f, 0.5f);
}

void CRocketSpray::writeVertices(VertexBuffer* vb, int index, const Particle& p)
{
    particles::writeViewQuad(vb, index, p.position, right_, up_, p.size, p.colour);
}

void CRocketSpray::beginRender()
{
    beginTexturedPass(texture_.get());
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE_ARB);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB_ARB, GL_MODULATE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB_ARB, GL_PRIMARY_COLOR_ARB);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA_ARB, GL_MODULATE);
    // Alpha is texture times particle, so the texture shapes the spray and the fade still applies.
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA_ARB, GL_TEXTURE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_ALPHA_ARB, GL_PRIMARY_COLOR_ARB);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glPushMatrix();
    glDisable(GL_CULL_FACE);
}

void CRocketSpray::endRender()
{
    glPopMatrix();
    glEnable(GL_CULL_FACE);
    endTexturedPass();
}

// ---- camera drops ----------------------------------------------------------------------------

void CCameraglued::Start(float x, float y)
{
    drop_.set(x, y, 0.0f);
    bEmitting_ = true;
    iEmissionRate_ = 1;
}

const VertexDescription* CCameraglued::vertexDescription() const
{
    return screenQuadLayout();
}

void CCameraglued::init(VertexBuffer* vb, int maxParticles)
{
    initVertices<ScreenQuadVertex>(vb, maxParticles);
    texture_ = particles::loadTexture(kDropTexture);
}

void CCameraglued::beginUpdate(int interval)
{
    dt_ = particles::stepSeconds(interval);
    daylight_ = particleWorld().daylightColour();
}

bool CCameraglued::initParticle(Particle& p)
{
    // One start, one drop: the birth loop's further attempts are refused.
    if (!bEmitting_)
        return false;
    // Only another Start sets it again, which allows the next drop.
    bEmitting_ = false;
    p.age = 0;
    p.lifetime = static_cast<int>(randomRange(0.1f, 1.0f) * kDropLifeMs);
    p.position = drop_;
    p.alphaBase = randomRange(0.1f, 0.3f);
    // Screen y grows downwards, so a positive speed of 3 to 10 pixels per second makes the drop
    // run down.
    p.velocity.set(0.0f, randomRange(0.3f, 1.0f) * kDropSpeed, 0.0f);
    // Half a side, so drops are 30 to 60 pixels across.
    p.size = randomRange(0.5f, 1.0f) * kDropHalfSize;
    setColour(p, daylight_.x, daylight_.y, daylight_.z);
    p.colour[3] = 0.0f;
    return true;
}

void CCameraglued::updateParticle(Particle& p)
{
    p.age += interval();
    const float t = particleLifeFraction(p);
    p.position += p.velocity * dt_;
    // Set anew at each update, so a living drop follows changes in the daylight.
    setColour(p, daylight_.x, daylight_.y, daylight_.z);
    p.colour[3] = p.alphaBase * particleFade(t, 0.2f, 0.6f);
}

void CCameraglued::onParticleDied(Particle& p)
{
    // With zero alpha, a quad still written from this record blends to nothing.
    p.colour[3] = 0.0f;
}

void CCameraglued::writeVertices(VertexBuffer* vb, int index, const Particle& p)
{
    const float x = p.position.x, y = p.position.y, s = p.size;
    const float corners[4][4] = {
        {x - s, y - s, 0.0f, 0.0f}, {x - s, y + s, 1.0f, 0.0f}, {x + s, y + s, 1.0f, 1.0f}, {x + s, y - s, 0.0f, 1.0f}};
    VertexAccessor<ScreenQuadVertex> w(vb);
    for (int k = 0; k < 4; ++k) {
        ScreenQuadVertex& v = w[4 * index + k];
        v.x = corners[k][0];
        v.y = corners[k][1];
        v.u = corners[k][2];
        v.v = corners[k][3];
        v.r = p.colour[0];
        v.g = p.colour[1];
        v.b = p.colour[2];
        v.a = p.colour[3];
    }
}

void CCameraglued::beginRender()
{
    int width = 0, height = 0;
    particleWorld().screenSize(width, height);
    beginTexturedPass(texture_.get());
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE_ARB);
    // Adds the daylight to the texture instead of multiplying, so dark texels take on its colour
    // too.
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB_ARB, GL_ADD);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB_ARB, GL_TEXTURE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB_ARB, GL_PRIMARY_COLOR_ARB);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA_ARB, GL_MODULATE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA_ARB, GL_PRIMARY_COLOR_ARB);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_ALPHA_ARB, GL_TEXTURE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    // Both matrices are saved and replaced, the projection first. GL_MODELVIEW is left current,
    // and endRender relies on that for its first pop, so nothing in between may change the matrix
    // mode.
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // Bottom is height and top is 0, so one unit is one pixel and the origin is the top left
    // corner.
    glOrtho(0.0, static_cast<double>(width), static_cast<double>(height), 0.0, 0.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
}

void CCameraglued::endRender()
{
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_CULL_FACE);
    endTexturedPass();
}

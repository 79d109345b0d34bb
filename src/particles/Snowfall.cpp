/*
 * Moves and draws two kinds of snow: flakes that fill a box around a centre, and powder thrown out
 * from a moving emitter. Each update first caches the time step and the light in beginUpdate, then
 * moves the living particles, then fills new records in initParticle. The falling flakes are kept
 * in their box by wrapping, while the powder drifts away, grows and fades. Both draw through the
 * same flake pass, whose begin and end must be paired because they push and pop the matrix and
 * change GL state.
 */
#include "particles/Snowfall.h"

#include "ParticleCommon.h"
#include "particles/ParticleWorld.h"

#include <GL/glew.h>

#include <algorithm>

namespace {

constexpr int kSnowfallRate = 2;
constexpr int kIntensityRate = 10;
constexpr float kFlakesAtFullIntensity = 2000.0f;
constexpr float kFlakeLifeMs = 60000.0f;
constexpr float kMaxCameraShift = 0.3f;
// The vertical band of the box: flakes live from 5 below to 1 above the centre.
constexpr float kBandBelow = 5.0f;
constexpr float kBandAbove = 1.0f;
constexpr float kHalfFloor = 5.0f;
constexpr const char* kFlakeTexture = "particles/snowflake1.png";
constexpr const char* kFlakeProgram = "snowfall.vp";

// Shared by all CSnowfall objects: two snowfalls alive together take turns on the same cycle of
// four sides.
int snowBirthSide = 0;

// The flake pass: texture x constant colour, primary alpha x texture alpha, alpha blending, no
// depth writes; the depth test only when asked.
void beginFlakePass(const Texture* texture, const VertexProgram* program, const float constant[4], bool noDepthTest)
{
    glActiveTextureARB(GL_TEXTURE0_ARB);
    glEnable(GL_TEXTURE_2D);
    particles::bindTexture(texture);
    particles::combineModulate(GL_CONSTANT_ARB);
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, constant);
    // The flakes are coloured by the fixed-function texture stage, so no fragment program may
    // stand in for it. Saying so also makes the software renderer rebuild its fragment stage
    // after the skinned models' passes; without it the flakes were drawn with a stale one and
    // left the picture unchanged.
    glDisable(GL_FRAGMENT_PROGRAM_ARB);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    if (noDepthTest)
        glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    if (program)
        program->Bind();
    glPushMatrix();
}

void endFlakePass(const VertexProgram* program, bool restoreDepthTest)
{
    glPopMatrix();
    if (program)
        program->Unbind();
    glDepthMask(GL_TRUE);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    // Only a pass that switched the depth test off asks for it back; otherwise the caller's
    // setting is left as it was.
    if (restoreDepthTest)
        glEnable(GL_DEPTH_TEST);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
}

} // namespace

// ---- snowfall --------------------------------------------------------------------------------

CSnowfall::CSnowfall()
{
    bEmitting_ = true;
    iEmissionRate_ = kSnowfallRate;
}

int CSnowfall::birthSide()
{
    return snowBirthSide;
}

void CSnowfall::resetBirthSide()
{
    snowBirthSide = 0;
}

void CSnowfall::SetCameraMotion(const Point3D& motion)
{
    cameraMotion_ = motion;
    // The flakes move against the camera, by at most 0.3 per update: a motion of length 2 gives a
    // shift of 0.3, one of length 0.1 a shift of 0.1.
    cameraShift_ = -cameraMotion_.unit() * std::min(cameraMotion_.mag(), kMaxCameraShift);
}

void CSnowfall::SetIntensity(float intensity)
{
    intensity_ = intensity;
    // Intensity sets how many flakes may live, and the rate only sets how fast that number is
    // reached. At 10, an 8 ms update makes 80 birth attempts.
    iEmissionRate_ = kIntensityRate;
    // An intensity of 0.25 allows 500 flakes, unless the system's maximum is lower.
    int flakes = static_cast<int>(intensity * kFlakesAtFullIntensity);
    // The vertex buffer holds the system's maximum: more flakes would write past it.
    if (systemMax_ > 0)
        flakes = std::min(flakes, systemMax_);
    // A negative intensity gives a maximum of 0, which stops births. Flakes already alive are not
    // removed by a lower maximum; they live out their time.
    iMaxParticles_ = std::max(flakes, 0);
}

const VertexDescription* CSnowfall::vertexDescription() const
{
    return particleQuadLayout();
}

void CSnowfall::init(VertexBuffer* vb, int maxParticles)
{
    initVertices<ParticleQuadVertex>(vb, maxParticles);
    systemMax_ = maxParticles;
    flakeTexture_ = particles::loadTexture(kFlakeTexture);
    flakeProgram_ = particles::loadProgram(kFlakeProgram);
}

void CSnowfall::beginUpdate(int interval)
{
    dt_ = particles::stepSeconds(interval);
    lightColour_ = particleWorld().lightColour();
    wind_ = particleWorld().windVector();
}

// Births go round the four halves of a 10 by 10 floor in turn (-z, +z, +x, -x), which spreads them
// evenly around the centre. A flake starts at the top of the vertical band, 1 above the centre.
bool CSnowfall::initParticle(Particle& p)
{
    float x = 0.0f, z = 0.0f;
    switch (snowBirthSide) {
    case 0:
        x = randomRange(-kHalfFloor, kHalfFloor);
        z = -kHalfFloor * randomRange(0.0f, 1.0f);
        break;
    case 1:
        x = randomRange(-kHalfFloor, kHalfFloor);
        z = kHalfFloor * randomRange(0.0f, 1.0f);
        break;
    case 2:
        x = kHalfFloor * randomRange(0.0f, 1.0f);
        z = randomRange(-kHalfFloor, kHalfFloor);
        break;
    default:
        x = -kHalfFloor * randomRange(0.0f, 1.0f);
        z = randomRange(-kHalfFloor, kHalfFloor);
        break;
    }
    snowBirthSide = (snowBirthSide + 1) % 4;
    // The horizontal distance from the centre, 0 to about 7.1, used for the opacity below.
    const float d = Point3D(x, 0.0f, z).mag();
    p.position = centre_ + Point3D(x, kBandAbove, z);
    // One random weight drives size, speed and lifetime together, so large flakes fall faster and
    // live shorter.
    const float w = randomRange(0.2f, 1.0f);
    p.size = 0.1f * w;
    const float w2 = w * w, w3 = w2 * w;
    const float vx = randomRange(-0.2f, 0.2f) * w3;
    const float vy = randomRange(-0.4f, -1.0f) * w2;
    const float vz = randomRange(-0.2f, 0.2f) * w3;
    p.velocity.set(vx, vy, vz);
    p.age = 0;
    p.factor = w;
    // A weight of 0.2 gives 24000 to 48000 ms. Near a weight of 1 the lifetime drops to 0, and
    // particleLifeFraction then retires the flake at its next update.
    p.lifetime = static_cast<int>(randomRange(0.5f, 1.0f) * (1.0f - w) * kFlakeLifeMs);
    const float a = randomRange(0.5f * intensity_ + 0.2f, 0.5f * intensity_ + 0.5f);
    // Flakes near the centre are fainter: the factor is 0.2 at the centre and 0.7 at a distance of
    // 5, so a = 0.8 gives 0.16 and 0.56. This is the peak that updateParticle fades towards and
    // away from.
    p.alphaBase = std::min(1.0f, a * (d / 10.0f + 0.2f));
    p.colour[0] = lightColour_.x;
    p.colour[1] = lightColour_.y;
    p.colour[2] = lightColour_.z;
    p.colour[3] = 0.0f;
    return true;
}

void CSnowfall::updateParticle(Particle& p)
{
    const float t = particleLifeFraction(p);
    p.colour[0] = lightColour_.x;
    p.colour[1] = lightColour_.y;
    p.colour[2] = lightColour_.z;
    // Fades in over the first 0.4 of the life and out after 0.8, so the flake has half its peak
    // opacity at t = 0.2 and again at t = 0.9.
    p.colour[3] = p.alphaBase * particleFade(t, 0.4f, 0.8f);

    // The cube makes extra fall and wind act mostly on heavy flakes: a factor of 0.2 gives 0.008,
    // against 1 for a factor of 1.
    const float w3 = p.factor * p.factor * p.factor;
    p.velocity.y -= w3 * 0.25f * dt_;
    p.velocity.x += randomRange(-0.3f, 0.3f) * dt_;
    p.velocity.y += randomRange(-0.3f, 0.3f) * dt_;
    p.velocity.z += randomRange(-0.3f, 0.3f) * dt_;
    p.velocity += wind_ * w3 * dt_;
    p.position += p.velocity * dt_;
    // Not scaled by the time step: the shift is a distance per update, already capped in
    // SetCameraMotion.
    p.position += cameraShift_;

    // One wrap per update at most.
    const float hx = boxSize_.x / 2.0f, hz = boxSize_.z / 2.0f;
    // The first bound crossed in this order is the only one handled, so a flake outside on both x
    // and z is brought back on x now and on z in a later update. It lands exactly on the opposite
    // face, where the strict comparisons leave it alone.
    const Point3D& c = centre_;
    if (p.position.x > c.x + hx)
        p.position.x = c.x - hx;
    else if (p.position.z > c.z + hz)
        p.position.z = c.z - hz;
    else if (p.position.x < c.x - hx)
        p.position.x = c.x + hx;
    else if (p.position.z < c.z - hz)
        p.position.z = c.z + hz;
    else if (p.position.y < c.y - kBandBelow)
        p.position.y = c.y + kBandAbove;
    else if (p.position.y > c.y + kBandAbove)
        p.position.y = c.y - kBandBelow;
}

void CSnowfall::writeVertices(VertexBuffer* vb, int index, const Particle& p)
{
    particles::writeProgramQuad(vb, index, p);
}

void CSnowfall::beginRender()
{
    static const float kConstant[4] = {1.0f, 1.0f, 1.0f, 0.8f};
    // Without the depth test the flakes are drawn over whatever is already in the picture.
    beginFlakePass(flakeTexture_.get(), flakeProgram_.get(), kConstant, true);
}

void CSnowfall::endRender()
{
    endFlakePass(flakeProgram_.get(), true);
}

// ---- avalanche powder ------------------------------------------------------------------------

namespace {
constexpr int kPowderRate = 1;
constexpr float kPowderLifeMs = 6000.0f;
} // namespace

CAvalanchePowder::CAvalanchePowder()
{
    bEmitting_ = true;
    iEmissionRate_ = kPowderRate;
}

void CAvalanchePowder::SetEmitter(const Point3D& position, const Point3D& velocity, float factor)
{
    (void)factor;
    emitterPosition_ = position;
    emitterVelocity_ = velocity;
    // The speed is kept because updateParticle uses it to grow the powder.
    emitterSpeed_ = velocity.mag();
}

const VertexDescription* CAvalanchePowder::vertexDescription() const
{
    return particleQuadLayout();
}

void CAvalanchePowder::init(VertexBuffer* vb, int maxParticles)
{
    initVertices<ParticleQuadVertex>(vb, maxParticles);
    flakeTexture_ = particles::loadTexture(kFlakeTexture);
    flakeProgram_ = particles::loadProgram(kFlakeProgram);
}

void CAvalanchePowder::beginUpdate(int interval)
{
    dt_ = particles::stepSeconds(interval);
    lightColour_ = particleWorld().lightColour();
}

bool CAvalanchePowder::initParticle(Particle& p)
{
    const float ox = randomRange(-0.4f, 0.4f);
    const float oy = randomRange(-0.4f, 0.4f);
    const float oz = randomRange(-0.4f, 0.4f);
    p.position = emitterPosition_ + Point3D(ox, oy, oz);
    const float g = randomRange(0.5f, 2.0f);
    p.size = 0.04f * g;
    const float vx = randomRange(-0.9f, 0.9f);
    // The vertical spread leans upwards, so the powder billows up as it follows the emitter.
    const float vy = randomRange(-0.2f, 1.0f);
    const float vz = randomRange(-0.9f, 0.9f);
    p.velocity = Point3D(vx, vy, vz) + emitterVelocity_;
    p.factor = g;
    p.age = 0;
    p.lifetime = static_cast<int>(randomRange(0.5f, 1.0f) * kPowderLifeMs);
    const float shade = randomRange(0.9f, 1.1f);
    p.colour[0] = lightColour_.x * shade;
    p.colour[1] = lightColour_.y * shade;
    p.colour[2] = lightColour_.z * shade;
    p.colour[3] = 0.0f;
    return true;
}

void CAvalanchePowder::updateParticle(Particle& p)
{
    // AbstractParticleUpdater::process adds the interval as well after this call, so the age
    // advances by two intervals per update.
    p.age += interval();
    const float t = particleLifeFraction(p);
    // The opacity is above 1 until a tenth of the life is over and still 0.1 at its end. The other
    // channels keep the colour given at birth.
    p.colour[3] = 1.1f - t;
    // Growth follows the emitter's current speed, not the particle's own, so all living powder
    // stops growing when the emitter stands still.
    p.size += emitterSpeed_ * dt_ * 0.05f * p.factor;
    p.position += p.velocity * dt_;
    // Dividing slows the powder without ever turning it round, however long the step: a dt_ of 0.2
    // halves the velocity.
    p.velocity /= (1.0f + 5.0f * dt_);
}

void CAvalanchePowder::writeVertices(VertexBuffer* vb, int index, const Particle& p)
{
    particles::writeProgramQuad(vb, index, p);
}

void CAvalanchePowder::beginRender()
{
    // The flake pass takes its colour from this constant, so the light is passed here, as it was
    // at the last update.
    const float constant[4] = {lightColour_.x, lightColour_.y, lightColour_.z, 0.8f};
    beginFlakePass(flakeTexture_.get(), flakeProgram_.get(), constant, false);
}

void CAvalanchePowder::endRender()
{
    endFlakePass(flakeProgram_.get(), false);
}

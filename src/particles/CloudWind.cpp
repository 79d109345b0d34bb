/*
 * Places two kinds of camera-facing particles: large cloud puffs scattered around a centre, and
 * small sparkles on the ground ahead of a point. In both, beginUpdate takes the camera axes,
 * initParticle fills a newborn record, updateParticle ages it and sets its alpha, and
 * writeVertices builds a quad from those axes. beginRender and endRender bracket the draw and
 * change global GL state. Clouds emit after Start, sparkles from construction on.
 */
#include "particles/CloudWind.h"

#include "ParticleCommon.h"
#include "particles/ParticleWorld.h"

#include <GL/glew.h>

#include <cmath>

namespace {

constexpr float kTwoPi = 6.28318530718f;
constexpr float kRatePerAmount = 20.0f;
constexpr float kCloudLifeMs = 6000.0f;
constexpr float kCloudBaseSize = 20.5f;
constexpr float kMaxCloudSize = 99.0f;
constexpr int kGlitterRate = 20;
constexpr float kGlitterLifeMs = 1000.0f;
// The ray starts this far above the ground point; the sparkle floats above the hit.
constexpr float kRayHeight = 100.0f;
constexpr float kAboveHit = 0.02f;
constexpr float kAboveGround = 0.1f;
constexpr float kGlitterHalfExtent = 0.05f;
constexpr float kGlitterAlphaScale = 0.75f;
constexpr const char* kCloudTexture = "particles/cloudwind1.png";
constexpr const char* kGlitterTexture = "particles/glitter.png";

// Shared by all CSnowGlitter objects: a birth in any of them moves it on, through 0, 1, 2 and back
// to 0.
int glitterDirection = 0;

} // namespace

// ---- cloud wind ------------------------------------------------------------------------------

void CCloudWind::Start(float x, float y, float z, float spread, float radius, float amount)
{
    centre_.set(x, y, z);
    spread_ = spread;
    radius_ = radius;
    bEmitting_ = true;
    // The fraction is cut off: amount 2.5 gives 50, and amount 0.04 gives 0.
    iEmissionRate_ = static_cast<int>(amount * kRatePerAmount);
}

const VertexDescription* CCloudWind::vertexDescription() const
{
    return particleQuadLayout();
}

void CCloudWind::init(VertexBuffer* vb, int maxParticles)
{
    initVertices<ParticleQuadVertex>(vb, maxParticles);
    cloudTexture_ = particles::loadTexture(kCloudTexture);
}

void CCloudWind::beginUpdate(int interval)
{
    dt_ = particles::stepSeconds(interval);
    // The clouds face the camera manager's camera, not whatever modelview is current.
    const Matrix4 camera = particleWorld().cameraMatrix();
    right_ = Matrix4::inverseRow0(camera);
    up_ = Matrix4::inverseRow1(camera);
}

bool CCloudWind::initParticle(Particle& p)
{
    const float r = randomRange(0.1f * radius_, radius_);
    const float theta = randomRange(0.0f, kTwoPi);
    const float dy = randomRange(-5.0f, 5.0f);
    // r and theta choose a point on a ring around the centre; the height then varies by up to 5
    // plus r, so outer clouds spread further up and down.
    p.position.set(centre_.x + r * std::sin(theta), centre_.y + dy, centre_.z + r * std::cos(theta));
    p.position.y += randomRange(-r, r);
    p.velocity = Point3D();
    p.age = 0;
    p.lifetime = static_cast<int>(randomRange(0.5f, 1.0f) * kCloudLifeMs);
    p.size = randomRange(0.5f, 1.0f) + kCloudBaseSize;
    p.alphaBase = randomRange(0.1f, 0.4f);
    p.colour[0] = p.colour[1] = p.colour[2] = 1.0f;
    p.colour[3] = 0.0f;
    return true;
}

void CCloudWind::updateParticle(Particle& p)
{
    p.age += interval();
    const float t = particleLifeFraction(p);
    p.position += p.velocity * dt_;
    p.colour[0] = p.colour[1] = p.colour[2] = 1.0f;
    p.colour[3] = p.alphaBase * particleFade(t, 0.2f, 0.7f);
}

void CCloudWind::writeVertices(VertexBuffer* vb, int index, const Particle& p)
{
    const float size = p.size;
    // Written as a negation so that NaN fails too. Births give sizes from 21 to 21.5, well inside
    // the range.
    if (!(size >= 0.0f && size < kMaxCloudSize))
        qb::fatalAssertion(__FILE__, __LINE__, "size>=0 && size<99");
    particles::writeViewQuad(vb, index, p.position, right_, up_, size * 0.5f, p.colour);
}

void CCloudWind::beginRender()
{
    // Goes first, because it leaves unit 0 active and the calls below act on the active unit.
    particles::disableUnit1();
    glEnable(GL_TEXTURE_2D);
    particles::bindTexture(cloudTexture_.get());
    particles::combineModulate(GL_PRIMARY_COLOR_ARB);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Depth writes stay off so that overlapping translucent quads do not hide one another;
    // endRender turns them on again.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
}

void CCloudWind::endRender()
{
    glDepthMask(GL_TRUE);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    // Drops the combine mode that beginRender set, which would otherwise carry over into the next
    // textured draw.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
}

// ---- snow glitter ----------------------------------------------------------------------------

CSnowGlitter::CSnowGlitter()
{
    bEmitting_ = true;
    iEmissionRate_ = kGlitterRate;
}

int CSnowGlitter::directionCounter()
{
    return glitterDirection;
}

void CSnowGlitter::resetDirectionCounter()
{
    glitterDirection = 0;
}

const VertexDescription* CSnowGlitter::vertexDescription() const
{
    return particleQuadLayout();
}

void CSnowGlitter::init(VertexBuffer* vb, int maxParticles)
{
    initVertices<ParticleQuadVertex>(vb, maxParticles);
    glitterTexture_ = particles::loadTexture(kGlitterTexture);
}

void CSnowGlitter::beginUpdate(int interval)
{
    (void)interval;
    particles::viewAxes(particleWorld().viewMatrix(), right_, up_);
}

bool CSnowGlitter::initParticle(Particle& p)
{
    p.age = 0;
    p.lifetime = static_cast<int>(randomRange(0.0f, 1.0f) * kGlitterLifeMs);
    // Radians added to the heading, so successive births go straight ahead, then about 29 degrees
    // to one side and to the other.
    static const float kTurn[3] = {0.0f, 0.5f, -0.5f};
    const float a = heading_ + kTurn[glitterDirection];
    glitterDirection = (glitterDirection + 1) % 3;
    const float d = randomRange(2.0f, 20.0f);
    const float o = randomRange(-10.0f, 10.0f);
    // With heading 0 and d = 10 the point lies 10 along z from the centre; o shifts it along x
    // whatever the heading is.
    Point3D ground(centre_.x - (d * std::sin(a) + o), centre_.y, centre_.z + d * std::cos(a));
    // A ray that meets no ground counts its hit at the origin.
    Point3D hit;
    particleWorld().groundRayHit(ground + Point3D(0.0f, kRayHeight, 0.0f), hit);
    // A hit at height 3 puts the sparkle at 3.12, since 0.02 is added here and 0.1 below.
    ground.y = hit.y + kAboveHit;
    p.size = randomRange(0.5f, 1.15f);
    p.position.set(ground.x, ground.y + kAboveGround, ground.z);
    p.colour[0] = p.colour[1] = p.colour[2] = 1.0f;
    p.colour[3] = 0.0f;
    p.alphaBase = randomRange(0.2f, 0.6f);
    return true;
}

void CSnowGlitter::updateParticle(Particle& p)
{
    p.age += interval();
    const float t = particleLifeFraction(p);
    // Sparkles stay where they were born; only their age and alpha change.
    p.colour[3] = p.alphaBase * particleFade(t, 0.4f, 0.6f);
}

void CSnowGlitter::writeVertices(VertexBuffer* vb, int index, const Particle& p)
{
    // Scaled in a copy, as the record is const: an alpha of 0.4 is drawn as 0.3.
    const float colour[4] = {p.colour[0], p.colour[1], p.colour[2], p.colour[3] * kGlitterAlphaScale};
    particles::writeViewQuad(vb, index, p.position, right_, up_, kGlitterHalfExtent, colour);
}

void CSnowGlitter::beginRender()
{
    particles::disableUnit1();
    glDisable(GL_TEXTURE_1D);
    glEnable(GL_TEXTURE_2D);
    particles::bindTexture(glitterTexture_.get());
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_BLEND);
    // Adds the sparkle to what is behind it, weighted by alpha, so it only brightens and the draw
    // order among sparkles does not matter.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
}

void CSnowGlitter::endRender()
{
    glEnable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
}

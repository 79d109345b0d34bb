/*
 * Emits two ground effects around a centre point: a ring of drifting coloured points and a ring of
 * slowly swelling textured clouds. Start places the ring and switches emission on, and init must
 * have loaded the shader program or texture before anything is drawn. On each update beginUpdate
 * caches what the whole batch shares (step length, daylight or view axes), and initParticle,
 * updateParticle and writeVertices read those cached values. beginRender and endRender bracket the
 * drawing and must be called in pairs, because the second undoes GL state set by the first.
 */
#include "particles/Whirl.h"

#include "ParticleCommon.h"
#include "particles/ParticleWorld.h"

#include <GL/glew.h>

#include <cmath>

namespace {

constexpr float kWhirlTwoPi = 6.28318530718f;
constexpr int kWhirlRate = 15;
constexpr int kCloudWhirlRate = 1;
constexpr float kWhirlLifeMs = 2000.0f;
constexpr float kWhirlCloudLifeMs = 4000.0f;
// Point size on an 800-pixel-wide screen; it scales with the width.
constexpr float kPointSizeAt800 = 6.0f;
constexpr float kReferenceWidth = 800.0f;
constexpr float kCloudGrowth = 1.02f;
constexpr float kCloudAlphaTest = 0.001f;
constexpr const char* kWhirlProgram = "PowderTrack.vp";
constexpr const char* kWhirlCloudTexture = "particles/cloudwind1.png";

// Height 0 stands in wherever the world has no ground, whatever a failed query left in h.
float groundAt(float x, float z)
{
    float h = 0.0f;
    if (!particleWorld().groundHeight(x, z, h))
        h = 0.0f;
    return h;
}

} // namespace

// ---- whirl -----------------------------------------------------------------------------------

CWhirl::CWhirl() = default;

void CWhirl::Start(float x, float y, float z, float height, float radius)
{
    centre_.set(x, y, z);
    height_ = height;
    radius_ = radius;
    bEmitting_ = true;
    iEmissionRate_ = kWhirlRate;
}

const VertexDescription* CWhirl::vertexDescription() const
{
    return colouredPointLayout();
}

// The vertex type given here has to match the layout returned by vertexDescription, and
// writeVertices writes the same type.
void CWhirl::init(VertexBuffer* vb, int maxParticles)
{
    initVertices<ColouredPointVertex>(vb, maxParticles);
    vtxPrg_ = particles::loadProgram(kWhirlProgram);
    QB_ASSERT(vtxPrg_);
}

void CWhirl::beginUpdate(int interval)
{
    dt_ = particles::stepSeconds(interval);
    daylight_ = particleWorld().daylightColour();
}

// The velocity is the chord from the birth point at theta to another point around the ring, so
// particles cut across the circle and circulate without any steering later. With R = 2, theta = 0
// and alpha = beta = 1 the horizontal part is (1.68, -0.92) before speed scales it. The speed also
// scales vy. The centre's y does not matter, since the ground height replaces it.
void CWhirl::bornAt(Particle& p, float R, float theta, float alpha, float beta, float vy, float speed) const
{
    p.position.set(centre_.x + R * std::sin(theta), centre_.y, centre_.z + R * std::cos(theta));
    p.position.y = groundAt(p.position.x, p.position.z);
    p.velocity =
        Point3D(R * std::sin(beta) - R * std::sin(theta), vy, R * std::cos(alpha) - R * std::cos(theta)) * speed;
}

bool CWhirl::initParticle(Particle& p)
{
    const float R = randomRange(0.7f, 1.0f) * radius_;
    const float theta = randomRange(0.0f, kWhirlTwoPi);
    // Both offsets are positive, so all points set off in the same turning direction. Drawing them
    // separately for z and x makes the paths irregular.
    const float alpha = theta + randomRange(0.6f, 1.5f);
    const float beta = theta + randomRange(0.6f, 1.3f);
    const float vy = randomRange(0.2f, 0.8f);
    const float speed = randomRange(0.5f, 3.5f);
    bornAt(p, R, theta, alpha, beta, vy, speed);
    p.age = 0;
    // Gives 1000 to 2000 ms.
    p.lifetime = static_cast<int>(randomRange(0.5f, 1.0f) * kWhirlLifeMs);
    p.alphaBase = randomRange(0.1f, 0.3f);
    p.colour[0] = daylight_.x;
    p.colour[1] = daylight_.y;
    p.colour[2] = daylight_.z;
    // Born fully transparent; updateParticle brings in the opacity, so no point pops up at full
    // strength.
    p.colour[3] = 0.0f;
    return true;
}

void CWhirl::updateParticle(Particle& p)
{
    p.age += interval();
    const float t = particleLifeFraction(p);
    p.position += p.velocity * dt_;
    p.colour[0] = daylight_.x;
    p.colour[1] = daylight_.y;
    p.colour[2] = daylight_.z;
    // Opacity is computed from the fixed alphaBase each time, not from the previous alpha, so the
    // fade does not compound from step to step.
    p.colour[3] = p.alphaBase * particleFade(t, 0.1f, 0.6f);
}

void CWhirl::writeVertices(VertexBuffer* vb, int index, const Particle& p)
{
    VertexAccessor<ColouredPointVertex> w(vb);
    ColouredPointVertex& v = w[index];
    v.x = p.position.x;
    v.y = p.position.y;
    v.z = p.position.z;
    v.r = p.colour[0];
    v.g = p.colour[1];
    v.b = p.colour[2];
    v.a = p.colour[3];
}

void CWhirl::beginRender()
{
    glActiveTextureARB(GL_TEXTURE0_ARB);
    glDisable(GL_TEXTURE_1D);
    glDisable(GL_TEXTURE_2D);
    glActiveTextureARB(GL_TEXTURE1_ARB);
    glDisable(GL_TEXTURE_1D);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_POINT_SMOOTH);
    int width = 0, height = 0;
    particleWorld().screenSize(width, height);
    // The cast keeps the division in floating point: a 1600-pixel-wide screen gives 1600 / 800 * 6
    // = 12 pixels.
    glPointSize(static_cast<float>(width) / kReferenceWidth * kPointSizeAt800);
    const Point3D light = particleWorld().lightColour();
    vtxPrg_->Bind();
    vtxPrg_->SetLocalParameter(0, light.x, light.y, light.z, 0.5f);
    glPushMatrix();
    // Depth writes are off so that translucent points do not hide each other. endRender must turn
    // them on again, since clearing the depth buffer obeys this mask too.
    glDepthMask(GL_FALSE);
}

void CWhirl::endRender()
{
    glDepthMask(GL_TRUE);
    glPopMatrix();
    glDisable(GL_BLEND);
    vtxPrg_->Unbind();
    // Later passes expect smooth points off and texture unit 0 active.
    glDisable(GL_POINT_SMOOTH);
    glActiveTextureARB(GL_TEXTURE0_ARB);
}

// ---- cloud whirl -----------------------------------------------------------------------------

void CCloudWhirl::Start(float x, float y, float z, float height, float radius)
{
    centre_.set(x, y, z);
    height_ = height;
    radius_ = radius;
    bEmitting_ = true;
    iEmissionRate_ = kCloudWhirlRate;
}

const VertexDescription* CCloudWhirl::vertexDescription() const
{
    return particleQuadLayout();
}

void CCloudWhirl::init(VertexBuffer* vb, int maxParticles)
{
    initVertices<ParticleQuadVertex>(vb, maxParticles);
    cloudTexture_ = particles::loadTexture(kWhirlCloudTexture);
}

void CCloudWhirl::beginUpdate(int interval)
{
    dt_ = particles::stepSeconds(interval);
    particles::viewAxes(particleWorld().viewMatrix(), right_, up_);
}

bool CCloudWhirl::initParticle(Particle& p)
{
    const float R = randomRange(0.5f, 1.0f) * radius_;
    const float theta = randomRange(0.0f, kWhirlTwoPi);
    p.position.set(centre_.x + R * std::sin(theta), centre_.y, centre_.z + R * std::cos(theta));
    const float ground = groundAt(p.position.x, p.position.z);
    p.position.y = ground;
    // Clouds drift straight outwards from the centre and have no vertical speed; their height
    // comes from the ground.
    p.velocity = Point3D(std::sin(theta), 0.0f, std::cos(theta)) * randomRange(0.1f, 0.8f);
    p.age = 0;
    p.factor = -1.0f;
    p.lifetime = static_cast<int>(randomRange(0.8f, 1.0f) * kWhirlCloudLifeMs);
    p.size = randomRange(0.5f, 1.0f);
    p.position.y = ground + p.size;
    Point3D normal;
    particleWorld().groundNormal(p.position.x, p.position.z, normal);
    const Point3D light = particleWorld().lightDirection().unit();
    // Ground turned along the light direction darkens the cloud: a dot product of 0.5 and a draw
    // of 0.2 give 0.9. A negative dot product brightens it above 1. The shade is fixed at birth,
    // as updateParticle changes only the alpha.
    const float s = 1.0f - randomRange(0.0f, 0.2f) * light.dot(normal);
    p.colour[0] = s;
    p.colour[1] = s;
    p.colour[2] = s;
    p.colour[3] = 0.0f;
    p.alphaBase = randomRange(0.01f, 0.07f);
    return true;
}

void CCloudWhirl::updateParticle(Particle& p)
{
    p.age += interval();
    const float t = particleLifeFraction(p);
    const float h = groundAt(p.position.x, p.position.z);
    p.position += p.velocity * dt_;
    // Overrides the y of the move, so the cloud follows the terrain and rises as it grows.
    p.position.y = h + p.size;
    // Growth is per update, not per second: about 35 updates double the size, however long they
    // take.
    p.size *= kCloudGrowth;
    p.colour[3] = p.alphaBase * particleFade(t, 0.2f, 0.6f);
}

void CCloudWhirl::writeVertices(VertexBuffer* vb, int index, const Particle& p)
{
    particles::writeViewQuad(vb, index, p.position, right_, up_, p.size * 0.5f, p.colour);
}

void CCloudWhirl::beginRender()
{
    glActiveTextureARB(GL_TEXTURE1_ARB);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glDisable(GL_TEXTURE_2D);
    glActiveTextureARB(GL_TEXTURE0_ARB);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_1D);
    particles::bindTexture(cloudTexture_.get());
    // Modulating multiplies the texture by the vertex colour, which carries the shade and the
    // fade; replacing would lose both.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_ALPHA_TEST);
    // Skips fragments that are practically invisible. The threshold has to stay well below
    // alphaBase, which can be as low as 0.01.
    glAlphaFunc(GL_GREATER, kCloudAlphaTest);
    glDisable(GL_CULL_FACE);
}

// Texturing is switched off on unit 0, which beginRender left active.
void CCloudWhirl::endRender()
{
    glDepthMask(GL_TRUE);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glDisable(GL_ALPHA_TEST);
}

/*
 * Draws the sun's rays as long quads that start at the sun, run along the light direction and are
 * added onto the picture. followCamera stores how far the camera faces the sun, and Render turns
 * that glare into brightness, so it has to run before Render for the rays to match the view. The
 * ray dimensions are static, shared by every instance and adjustable through the Tweaker.
 */
#include "sky/SunBlend.h"

#include "debug/Tweaker.h"
#include "entity/EntityFactory.h"
#include "sky/Enviro.h"
#include "sky/SkyDome.h"

#include <GL/glew.h>

#include <cmath>

namespace Sky {

QB_REGISTER_ENTITY(SunBlend, "SunBlend")

namespace {

constexpr float kPi = 3.14159265358979f;

void registerSunFX()
{
    // The static initialiser runs once, so further Init calls do not register the same addresses
    // again.
    static const bool registered = [] {
        Tweaker* t = Tweaker::instance();
        t->addTweakable("Lenght", &SunBlend::length_, 0.0f, 1000000.0f, 10.0f, "SunFX");
        t->addTweakable("Small Band", &SunBlend::smallBand_, 0.0f, 10000.0f, 1.0f, "SunFX");
        t->addTweakable("Large Band", &SunBlend::largeBand_, 0.0f, 10000.0f, 1.0f, "SunFX");
        t->addTweakable("Spray", &SunBlend::spray_, 0.0f, 1.0f, 0.01f, "SunFX");
        return true;
    }();
    (void)registered;
}

// The vector must not have zero length, since the length divides.
Point3D normalised(const Point3D& v)
{
    return v / std::sqrt(v.magsquared());
}

} // namespace

float SunBlend::length_ = 10000.0f;
float SunBlend::smallBand_ = 100.0f;
float SunBlend::largeBand_ = 600.0f;
float SunBlend::spray_ = 0.24f;

SunBlend::SunBlend() : AbstractEntity(kInstanceName) {}

// The given position is ignored: Render places the rays by the sun.
void SunBlend::Init(const char* name, float x, float y, float z)
{
    (void)name;
    (void)x;
    (void)y;
    (void)z;
    registerSunFX();
    // The cast leaves dome_ null when the entity found is not a SkyDome.
    dome_ = dynamic_cast<SkyDome*>(EntityFactory::instance()->findEntity(SkyDome::kInstanceName));
    setFollowsCamera(true);
}

void SunBlend::followCamera(Matrix4 camera)
{
    glare_ = sunFacing(camera);
}

float SunBlend::rayColour() const
{
    const float g2 = glare_ * glare_;
    return kRayBrightness * g2 * g2;
}

void SunBlend::Render()
{
    const Enviro* enviro = Enviro::instance();
    if (!drawsRays() || !enviro)
        return;
    const Point3D sun = enviro->getSunPosition();
    const Point3D d = normalised(enviro->getLightDirection());
    // u and v span the plane across the light; c leans from d towards v, by about 13.5 degrees at
    // a spray of 0.24.
    const Point3D u = normalised(d.cross(Point3D(0.0f, 1.0f, 0.0f)));
    const Point3D v = normalised(u.cross(d));
    const Point3D c = normalised(d + v * spray_);

    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_DEPTH_TEST);
    glActiveTextureARB(GL_TEXTURE1_ARB);
    glDisable(GL_TEXTURE_2D);
    // No ray texture: the rays fade along their length by their vertex colours alone.
    glActiveTextureARB(GL_TEXTURE0_ARB);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    // Rays are still hidden by nearer geometry but write no depth, so crossing rays cannot cut
    // each other off.
    glDepthMask(GL_FALSE);

    const float bright = rayColour();
    glBegin(GL_QUADS);
    for (int k = 0; k < kNumRays; ++k) {
        const float t = static_cast<float>(k) * kPi / 4.0f;
        const Point3D ur = u.rotate(d, t), cr = c.rotate(d, t), vr = v.rotate(d, t);
        const Point3D o = sun + vr;
        const Point3D corners[4] = {o - ur * smallBand_, o + ur * smallBand_, o + ur * largeBand_ + cr * length_,
                                    o - ur * largeBand_ + cr * length_};
        for (int i = 0; i < 4; ++i) {
            // The first two corners are the narrow end at the sun; the far ones are black, which
            // adds nothing under this blend.
            const float shade = i < 2 ? bright : 0.0f;
            glColor4f(shade, shade, shade, shade);
            glVertex3f(corners[i].x, corners[i].y, corners[i].z);
        }
    }
    glEnd();

    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glEnable(GL_TEXTURE_2D);
}

} // namespace Sky

/*
 * Draws snow chunks with a GLSL program that Init builds and whose uniform locations it keeps in
 * members. Begin sets what holds for the whole pass: the program, the two light colours and the
 * depth and blend state. Render then sets what differs by chunk, namely the texture on unit 1, the
 * object-space light and eye and the shade of the ground below, and draws. Its uniform calls go to
 * the program in use, so it has to run between Begin and End.
 */
#include "DynamicSnowTechnique.h"

#include "EffectHelpers.h"
#include "EffectSupport.h"

#include "gfx/EffectEnvironment.h"
#include "gfx/EffectSlots.h"
#include "gfx/EffectTools.h"
#include "gfx/GeoChunk.h"

#include <GL/glew.h>

DynamicSnowTechnique::DynamicSnowTechnique() : Technique(30) {}

DynamicSnowTechnique::~DynamicSnowTechnique()
{
    // Stays 0 until Init has built a program, so a technique that was never initialised makes no
    // GL call here.
    if (program_)
        glDeleteObjectARB(program_);
}

bool DynamicSnowTechnique::IsSupported()
{
    return GLEW_ARB_shading_language_100;
}

bool DynamicSnowTechnique::Init()
{
    program_ = fxsupport::buildFromFiles(GetName(), "Snow_.glsl", "Snow_PS_.glsl");
    if (!program_)
        return false;
    GLint locations[7];
    // The order of the names fixes the indices below: "LightColor" is fourth, so its location is
    // locations[3]. A new name needs a larger array as well, since one entry is written per name.
    fxsupport::lookupUniforms(
        program_, {"LightPos", "EyePos", "base_tex", "LightColor", "AmbientColor", "TerrainShade", "use_texture"},
        locations);
    lightPos_ = locations[0];
    eyePos_ = locations[1];
    baseTex_ = locations[2];
    lightColor_ = locations[3];
    ambientColor_ = locations[4];
    terrainShade_ = locations[5];
    useTexture_ = locations[6];
    return true;
}

void DynamicSnowTechnique::Begin()
{
    glDisable(GL_POINT_SMOOTH);
    glDisable(GL_LINE_SMOOTH);
    glUseProgramObjectARB(program_);
    const SkyShaderState& sky = effectSky();
    const Point3D sun = fxsupport::sunLight(sky), day = fxsupport::daylight(sky);
    glUniform4fARB(lightColor_, sun.x, sun.y, sun.z, 1.0f);
    glUniform4fARB(ambientColor_, day.x, day.y, day.z, 1.0f);
    // A sampler takes the number of a texture unit, not a texture name; Render binds the texture
    // on this same unit 1.
    glUniform1iARB(baseTex_, 1);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    boundTexture_ = 0;
    cached_ = 0;
}

void DynamicSnowTechnique::Render(GeoChunk* chunk)
{
    fxhelp::activeUnit(1);
    glDisable(GL_TEXTURE_1D);
    unsigned int texture = 0;
    if (params_->Get(EffectSlot::kColourTexture, texture)) {
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, texture);
        boundTexture_ = texture;
        glUniform1iARB(useTexture_, 1);
    } else {
        glDisable(GL_TEXTURE_2D);
        glUniform1iARB(useTexture_, 2);
    }
    fxhelp::activeUnit(0);

    const Point3D L = fxsupport::lightDirection(effectSky());
    const Point3D P = fxhelp::chunkPosition(*chunk);
    Point3D lightPos, eyePos;
    fxsupport::objectSpaceLightEye(*chunk, L, effectEyePosition(), lightPos, eyePos);
    glUniform3fARB(lightPos_, lightPos.x, lightPos.y, lightPos.z);
    glUniform3fARB(eyePos_, eyePos.x, eyePos.y, eyePos.z);

    Point3D n(0.0f, 0.0f, 0.0f);
    // Without an EffectTools instance n stays zero, so the dot product and the terrain shade are
    // 0.
    if (EffectTools* tools = EffectTools::instance())
        tools->GetNormal(P.x, P.z, n);
    // L points away from the sun, so ground that faces it gives a negative value: n (0, 1, 0) with
    // L (0, -1, 0) gives -1.
    glUniform3fARB(terrainShade_, n.dot(L), 0.0f, 0.0f);

    DrawGeoChunk(*chunk, fxhelp::kPosition | fxhelp::kNormal | fxhelp::kTex1 | fxhelp::kColour);
}

void DynamicSnowTechnique::End()
{
    glUseProgramObjectARB(0);
    // Counts down so that unit 0 is the active one afterwards.
    for (int unit = 1; unit >= 0; --unit) {
        fxhelp::activeUnit(unit);
        glDisable(GL_TEXTURE_1D);
        glDisable(GL_TEXTURE_2D);
    }
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
}

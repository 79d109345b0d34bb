/*
 * Sets up three fixed-function texture units whose colours multiply one another, and feeds a
 * vertex program its lighting values. beginUnits opens a run, setColourTexture and setChunkLocals
 * follow for each chunk, and endUnits closes it. Unit 0 is left active after each step, which the
 * cel technique relies on when it binds its gradient.
 */
#include "CelShading.h"

#include "EffectHelpers.h"

#include "gfx/EffectEnvironment.h"
#include "gfx/EffectSlots.h"
#include "gfx/EffectTools.h"
#include "gfx/GeoChunk.h"

#include <GL/glew.h>

namespace celshading {

void beginUnits(const VertexProgram& program)
{
    glDisable(GL_LIGHTING);

    fxhelp::activeUnit(0);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_TEXTURE_1D);
    fxhelp::envMode(GL_MODULATE);

    fxhelp::activeUnit(1);
    glDisable(GL_TEXTURE_1D);
    // Both targets stay off until setColourTexture turns 2-D on for the first chunk.
    glDisable(GL_TEXTURE_2D);
    fxhelp::combineRGB(GL_MODULATE, GL_PREVIOUS_ARB, GL_TEXTURE);

    fxhelp::activeUnit(2);
    glDisable(GL_TEXTURE_1D);
    fxhelp::combineRGB(GL_MODULATE, GL_PREVIOUS_ARB, GL_TEXTURE);
    // Fixed function samples 2-D rather than 1-D when both are enabled, so 2-D must be off for the
    // cel texture to show.
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_TEXTURE_1D);
    const EffectTools* tools = EffectTools::instance();
    glBindTexture(GL_TEXTURE_1D, tools ? tools->GetTerrainCelTexture() : 0);
    fxhelp::activeUnit(0);

    program.Bind();
    // The third component repeats red: the programs read the daylight this way.
    const SkyShaderState& sky = effectSky();
    const float* D = sky.daylightColor;
    program.SetLocalParameter(6, D[0], D[1], D[0], 0.2f);
}

bool setColourTexture(const EffectParams& params, unsigned int* bound)
{
    fxhelp::activeUnit(1);
    glDisable(GL_TEXTURE_1D);
    glEnable(GL_TEXTURE_2D);
    unsigned int texture = 0;
    const bool textured = params.Get(EffectSlot::kColourTexture, texture);
    if (textured) {
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB_ARB, GL_MODULATE);
        // An untextured chunk leaves the binding and the record alone, so the next chunk with the
        // same texture can still skip the bind.
        if (!bound || *bound != texture)
            glBindTexture(GL_TEXTURE_2D, texture);
        if (bound)
            *bound = texture;
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        // GL_REPLACE passes on the first source alone, which beginUnits set to the previous unit's
        // colour.
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB_ARB, GL_REPLACE);
    }
    fxhelp::activeUnit(0);
    return textured;
}

void setChunkLocals(const VertexProgram& program, GeoChunk& chunk)
{
    const SkyShaderState& sky = effectSky();
    const float* L = sky.lightDirection;
    // The sky's vector points the way the light travels, hence the minus sign.
    const Point3D toSun = -fxhelp::toObjectSpace(chunk, Point3D(L[0], L[1], L[2]));
    program.SetLocalParameter(3, toSun.x, toSun.y, toSun.z, 1.0f);

    const Point3D p = fxhelp::chunkPosition(chunk);
    // Without EffectTools the chunk gets zero weights and a normal straight up.
    float weights[2] = {0.0f, 0.0f};
    Point3D normal(0.0f, 1.0f, 0.0f);
    if (const EffectTools* tools = EffectTools::instance()) {
        tools->GetMaterialWeights(p.x, p.z, weights);
        tools->GetNormal(p.x, p.z, normal);
    }
    program.SetLocalParameter(4, weights[0], weights[1], 0.0f, 1.0f);
    program.SetLocalParameter(5, normal.x, normal.y, normal.z, 1.0f);
}

void endUnits()
{
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    for (int unit = 2; unit >= 1; --unit) {
        fxhelp::activeUnit(unit);
        fxhelp::envMode(GL_REPLACE);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_TEXTURE_1D);
    }
    fxhelp::activeUnit(0);
    fxhelp::envMode(GL_REPLACE);
    glDisable(GL_TEXTURE_1D);
    glEnable(GL_TEXTURE_2D);
}

} // namespace celshading

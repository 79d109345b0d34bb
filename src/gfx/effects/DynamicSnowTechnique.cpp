#include "DynamicSnowTechnique.h"

#include "EffectHelpers.h"

#include "gfx/EffectEnvironment.h"
#include "gfx/EffectTools.h"
#include "gfx/GeoChunk.h"
#include "utils/Log.h"

#include <GL/glew.h>

DynamicSnowTechnique::DynamicSnowTechnique() : Technique(30) {}

DynamicSnowTechnique::~DynamicSnowTechnique()
{
    if (program_)
        glDeleteObjectARB(program_);
}

bool DynamicSnowTechnique::IsSupported()
{
    return fxhelp::glslAvailable();
}

bool DynamicSnowTechnique::Init()
{
    std::string vertexSource, fragmentSource;
    if (!loadGLSLProgramFile("Snow_.glsl", vertexSource) || !loadGLSLProgramFile("Snow_PS_.glsl", fragmentSource)) {
        logMessage(&LOG_ERROR, "Shader \"Snow_.glsl\" or \"Snow_PS_.glsl\" cannot be read");
        return false;
    }
    program_ = buildGLSLProgram(vertexSource, fragmentSource, {}, "DynamicSnowTechnique");
    if (!program_)
        return false;
    lightPos_ = glGetUniformLocationARB(program_, "LightPos");
    eyePos_ = glGetUniformLocationARB(program_, "EyePos");
    baseTex_ = glGetUniformLocationARB(program_, "base_tex");
    lightColor_ = glGetUniformLocationARB(program_, "LightColor");
    ambientColor_ = glGetUniformLocationARB(program_, "AmbientColor");
    terrainShade_ = glGetUniformLocationARB(program_, "TerrainShade");
    useTexture_ = glGetUniformLocationARB(program_, "use_texture");
    printGLSLInfoLog(program_);
    return true;
}

void DynamicSnowTechnique::Begin()
{
    glDisable(GL_POINT_SMOOTH);
    glDisable(GL_LINE_SMOOTH);
    glUseProgramObjectARB(program_);
    const SkyShaderState& sky = effectSky();
    const float k = sky.inscattering;
    glUniform4fARB(lightColor_, k * sky.sunColor[0], k * sky.sunColor[1], k * sky.sunColor[2], 1.0f);
    glUniform4fARB(ambientColor_, sky.daylightColor[0], sky.daylightColor[1], sky.daylightColor[2], 1.0f);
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
    if (params_->Get(14, texture)) {
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, texture);
        boundTexture_ = texture;
        glUniform1iARB(useTexture_, 1);
    } else {
        glDisable(GL_TEXTURE_2D);
        glUniform1iARB(useTexture_, 2);
    }
    fxhelp::activeUnit(0);

    const SkyShaderState& sky = effectSky();
    const Point3D eye = effectEyePosition();
    const Point3D L(sky.lightDirection[0], sky.lightDirection[1], sky.lightDirection[2]);
    const Point3D P = fxhelp::chunkPosition(*chunk);
    const Point3D lightPos = -fxhelp::toObjectSpace(*chunk, L);
    const Point3D eyePos = -fxhelp::toObjectSpace(*chunk, eye - P);
    glUniform3fARB(lightPos_, lightPos.x, lightPos.y, lightPos.z);
    glUniform3fARB(eyePos_, eyePos.x, eyePos.y, eyePos.z);

    Point3D n(0.0f, 0.0f, 0.0f);
    if (EffectTools* tools = EffectTools::instance())
        tools->GetNormal(P.x, P.z, n);
    glUniform3fARB(terrainShade_, n.dot(L), 0.0f, 0.0f);

    DrawGeoChunk(*chunk, fxhelp::kPosition | fxhelp::kNormal | fxhelp::kTex1 | fxhelp::kColour);
}

void DynamicSnowTechnique::End()
{
    glUseProgramObjectARB(0);
    for (int unit = 1; unit >= 0; --unit) {
        fxhelp::activeUnit(unit);
        glDisable(GL_TEXTURE_1D);
        glDisable(GL_TEXTURE_2D);
    }
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
}

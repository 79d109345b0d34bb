/*
 * Runs a GLSL program that reads two screen textures from units 0 and 1 between Begin and End,
 * while SetFadeFactor passes the fade on through the constant blend colour's alpha.
 */
#include "gfx/effects/MotionTechnique.h"

#include "EffectSupport.h"

#include <algorithm>

MotionTechnique::MotionTechnique() : Technique(30) {}

MotionTechnique::~MotionTechnique()
{
    if (program_)
        glDeleteObjectARB(program_);
}

bool MotionTechnique::IsSupported()
{
    // The constant blend colour is core from OpenGL 1.4; older drivers offer it through the
    // extension, and SetFadeFactor picks the matching entry point.
    return GLEW_ARB_shading_language_100 && (GLEW_VERSION_1_4 || GLEW_EXT_blend_color);
}

bool MotionTechnique::Init()
{
    program_ = fxsupport::buildFromFiles(GetName(), "Motionblur_.glsl", "Motionblur_PS_.glsl");
    if (!program_)
        return false;
    fxsupport::lookupUniforms(
        program_, {"LightPos", "screen_tex", "last_screen_tex", "EyePos", "LightColor", "AmbientColor", "fade_factor"},
        uniforms_);
    return true;
}

void MotionTechnique::Begin()
{
    glDisable(GL_POINT_SMOOTH);
    glDisable(GL_LINE_SMOOTH);
    glUseProgramObjectARB(program_);
    glUniform1iARB(uniforms_[ScreenTex], 0);
    glUniform1iARB(uniforms_[LastScreenTex], 1);
}

void MotionTechnique::SetFadeFactor(float f)
{
    const auto blendColour = GLEW_VERSION_1_4 ? glBlendColor : glBlendColorEXT;
    // Only the blend alpha is clamped: 1.5 gives alpha 1, while fadeFactor_ keeps 1.5.
    blendColour(0.0f, 0.0f, 0.0f, std::clamp(f, 0.0f, 1.0f));
    fadeFactor_ = f;
}

void MotionTechnique::End()
{
    glUseProgramObjectARB(0);
}

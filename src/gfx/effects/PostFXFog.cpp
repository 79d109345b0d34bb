/*
 * Adds fog to the finished frame as a post effect. PostFXFog copies the screen's depth and colour
 * into two textures and draws the depth texture over the screen while FogTechnique's GLSL program
 * is active, which reads depth from unit 0 and colour from unit 1. IsSupported has to accept the
 * card and Init has to create the textures and program before Render can run.
 */
#include "gfx/effects/PostFXFog.h"

#include "utils/Log.h"

#include "EffectSupport.h"
#include "gfx/EffectEnvironment.h"
#include "gfx/RenderTarget.h"

#include <cstdio>
#include <cstring>

// ---- the fog program ----

FogTechnique::~FogTechnique()
{
    if (program_)
        glDeleteObjectARB(program_);
}

bool FogTechnique::IsSupported()
{
    return GLEW_ARB_shading_language_100;
}

bool FogTechnique::Init()
{
    program_ = fxsupport::buildFromFiles(GetName(), "Fog_.glsl", "Fog_PS_.glsl");
    if (!program_)
        return false;
    fxsupport::lookupUniforms(program_, {"base_tex", "norm_tex", "fog_clamp_min"}, uniforms_);
    return true;
}

void FogTechnique::Begin()
{
    glDisable(GL_POINT_SMOOTH);
    glDisable(GL_LINE_SMOOTH);
    glUseProgramObjectARB(program_);
    glUniform1iARB(uniforms_[BaseTex], 0);
    glUniform1iARB(uniforms_[NormTex], 1);
    // Read from the sky state on each Begin, so a change there takes effect with the next frame
    // drawn.
    glUniform1fARB(uniforms_[FogClampMin], effectSky().fogClampMin);
}

void FogTechnique::End()
{
    glUseProgramObjectARB(0);
}

// ---- the post effect ----

PostFXFog::PostFXFog() : PostEffect("PostFXFog"), fog_(std::make_unique<FogTechnique>()) {}

bool PostFXFog::rendererAllowsFog(const char* renderer)
{
    // Looks for " X8" with its leading space: "Card X850" is refused, "CardX850" is allowed. A
    // null name is allowed too.
    return !(renderer && std::strstr(renderer, " X8"));
}

bool PostFXFog::IsSupported()
{
    // glGetString may return null, which is why the log call substitutes an empty string.
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const char* slashes = "/////////////////////////////////////////////////";
    logOutput(LOG_DEBUG, "%s\n%s\nGPU found: %s\n%s\n%s\n", slashes, slashes, renderer ? renderer : "", slashes,
              slashes);
    if (!rendererAllowsFog(renderer)) {
        logOutput(LOG_DEBUG, "// X800 series identified no fog//\n");
        std::fflush(stdout);
        return false;
    }
    std::fflush(stdout);
    return GLEW_ARB_shading_language_100 && GLEW_EXT_framebuffer_object && GLEW_ARB_depth_texture;
}

bool PostFXFog::Init()
{
    const int size = postEffectTextureSize();
    colour_ = new Texture2(size, size, gfx::TF_RGB8);
    colour_->SetMinFilter(Texture::Linear);
    colour_->SetMagFilter(Texture::Linear);
    colour_->SetWrapMode(Texture::ClampToEdge);
    // The size matches the colour copy, so the same texture coordinates address the same pixel in
    // both.
    depth_ = new Texture2(size, size, gfx::TF_Depth32);
    glBindTexture(GL_TEXTURE_2D, 0);
    // Without its program the fog would draw the depth image over the frame: report failure so
    // that the effect is left out.
    return fog_->Init();
}

void PostFXFog::Render()
{
    // Both copies are taken before anything is drawn, as the pass below overwrites the screen they
    // come from.
    CopyScreenToTexture(depth_.get());
    CopyScreenToTexture(colour_.get());

    glActiveTextureARB(GL_TEXTURE0_ARB);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_FOG);
    glDisable(GL_LIGHTING);

    glActiveTextureARB(GL_TEXTURE1_ARB);
    glDisable(GL_TEXTURE_1D);
    glEnable(GL_TEXTURE_2D);
    // Bound to unit 1, where Begin points the norm_tex sampler.
    colour_->Bind();
    glActiveTextureARB(GL_TEXTURE0_ARB);

    fog_->Begin();
    // The depth image is only the input here: the active program turns it into the fogged picture.
    // Drawn outside Begin and End, it would appear as it is.
    DrawTextureToScreen(depth_.get(), 0.0f);
    fog_->End();

    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTextureARB(GL_TEXTURE1_ARB);
    glDisable(GL_TEXTURE_1D);
    glDisable(GL_TEXTURE_2D);
    glActiveTextureARB(GL_TEXTURE0_ARB);
    glEnable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
}

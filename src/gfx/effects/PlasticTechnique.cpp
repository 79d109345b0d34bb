/*
 * Draws plastic objects, plain or skinned, with a GLSL program and an optional colour texture on
 * unit 1. Init builds the program and finds its uniforms; Begin sets the light colours, sampler
 * units and default state for a batch. Render then chooses texture and blending for each chunk,
 * supplies light and eye in object space, and darkens or lights the object by the ground beneath
 * it. lastTexture_ carries the bound texture from one Render to the next, so Begin has to run
 * first.
 */
#include "gfx/effects/PlasticTechnique.h"

#include "EffectSupport.h"
#include "gfx/EffectEnvironment.h"
#include "gfx/EffectSlots.h"
#include "gfx/EffectTools.h"
#include "gfx/GeoChunk.h"
#include "gfx/ShaderPrograms.h"

namespace {
// Objects this close to the ground take its shade.
constexpr float kGroundShadeHeight = 10.0f;
} // namespace

PlasticTechnique::PlasticTechnique(bool skinned) : Technique(30), skinned_(skinned) {}

PlasticTechnique::~PlasticTechnique()
{
    if (program_)
        glDeleteObjectARB(program_);
}

bool PlasticTechnique::IsSupported()
{
    return GLEW_ARB_shading_language_100;
}

// Gives the vertex shader text, with the skinning prefix put in front for the skinned variant.
// Returns false if the file cannot be loaded. Init passes the same prefix to the build instead of
// calling this.
bool PlasticTechnique::vertexSource(bool skinned, std::string& out)
{
    if (!loadGLSLProgramFile("Plastic_.glsl", out))
        return false;
    if (skinned)
        out = fxsupport::kSkinningPrefix + out;
    return true;
}

bool PlasticTechnique::Init()
{
    fxsupport::AttributeBindings attributes;
    // Weights and bone indices get the fixed locations 1 and 6; the plain variant leaves the
    // bindings empty.
    if (skinned_)
        attributes = {{"VertexWeight", 1}, {"VertexBoneIdx", 6}};
    program_ = fxsupport::buildFromFiles(GetName(), "Plastic_.glsl", "Plastic_PS_.glsl",
                                         skinned_ ? fxsupport::kSkinningPrefix : "", attributes);
    if (!program_)
        return false;
    // The order must match the enumerators that index uniforms_. The dummy last name keeps the
    // list equally long without skinning.
    fxsupport::lookupUniforms(program_,
                              {"LightPos", "EyePos", "base_tex", "norm_tex", "LightColor", "AmbientColor",
                               "TerrainShade", "use_texture", skinned_ ? "Bones" : "no bones"},
                              uniforms_);
    if (!skinned_)
        uniforms_[Bones] = -1;
    return true;
}

void PlasticTechnique::Begin()
{
    glDisable(GL_POINT_SMOOTH);
    glDisable(GL_LINE_SMOOTH);
    glUseProgramObjectARB(program_);
    const SkyShaderState& sky = effectSky();
    const Point3D sun = fxsupport::sunLight(sky), day = fxsupport::daylight(sky);
    glUniform4fARB(uniforms_[LightColor], sun.x, sun.y, sun.z, 1.0f);
    glUniform4fARB(uniforms_[AmbientColor], day.x, day.y, day.z, 1.0f);
    glUniform1iARB(uniforms_[NormTex], 0);
    glUniform1iARB(uniforms_[BaseTex], 1);
    glEnable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    // Other code may have bound something else to unit 1 since the last batch, so the first
    // textured chunk has to bind again.
    lastTexture_ = 0;
}

void PlasticTechnique::Render(GeoChunk* chunk)
{
    if (!chunk)
        return;
    glActiveTextureARB(GL_TEXTURE1_ARB);
    if (params_->IsSet(EffectSlot::kColourTexture)) {
        const unsigned int texture = params_->Value(EffectSlot::kColourTexture, 0u, GetName());
        glDisable(GL_TEXTURE_1D);
        glEnable(GL_TEXTURE_2D);
        // Objects of one batch mostly share their texture: bind only on a change.
        if (texture != lastTexture_) {
            glBindTexture(GL_TEXTURE_2D, texture);
            lastTexture_ = texture;
        }
        glUniform1iARB(uniforms_[UseTexture], 1);
        // Textured chunks blend by alpha, untextured ones are drawn opaque. Each Render sets this
        // anew, which also clears the additive mode a previous chunk may have used.
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_R, GL_REPEAT);
    } else {
        glDisable(GL_BLEND);
        // Makes the next textured chunk bind its texture again.
        lastTexture_ = 0;
        glDisable(GL_TEXTURE_1D);
        glDisable(GL_TEXTURE_2D);
        glUniform1iARB(uniforms_[UseTexture], 0);
    }
    glActiveTextureARB(GL_TEXTURE0_ARB);

    const SkyShaderState& sky = effectSky();
    const Point3D L = fxsupport::lightDirection(sky);
    Point3D lightPos, eyePos;
    fxsupport::objectSpaceLightEye(*chunk, L, effectEyePosition(), lightPos, eyePos);
    glUniform3fARB(uniforms_[LightPos], lightPos.x, lightPos.y, lightPos.z);
    glUniform3fARB(uniforms_[EyePos], eyePos.x, eyePos.y, eyePos.z);

    Point3D P;
    Matrix4::getTranslation(chunk->worldMatrix_, P);
    Point3D N;
    float H = 0.0f;
    if (EffectTools* tools = EffectTools::instance()) {
        tools->GetNormal(P.x, P.z, N);
        H = tools->GetHeight(P.x, P.z);
    }
    // With the object at height 12 over ground at 5 the gap is 7, so the ground's N.L is used; at
    // height 20 the gap is 15 and the shade is 0. A gap of exactly 10 already counts as too high,
    // while an object below the ground is still shaded.
    const float shade = P.y - H < kGroundShadeHeight ? N.dot(L) : 0.0f;
    glUniform3fARB(uniforms_[TerrainShade], shade, 0.0f, 0.0f);

    if (skinned_)
        fxsupport::uploadBones(uniforms_[Bones], *params_);

    bool additive = false;
    // Both tests are needed: the slot may be unset, or set to false. This has to come after the
    // texture branch, whose blend settings it overrides.
    if (params_->Get(EffectSlot::kAdditive, additive) && additive) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA_SATURATE, GL_ONE);
    }
    DrawGeoChunk(*chunk, VertexComponent::PositionBit | VertexComponent::NormalBit | VertexComponent::TexCoord1Bit |
                             VertexComponent::ColourBit | VertexComponent::BoneIndices4().GetBit() |
                             VertexComponent::BoneWeights4().GetBit());
}

void PlasticTechnique::End()
{
    glUseProgramObjectARB(0);
    glActiveTextureARB(GL_TEXTURE1_ARB);
    glDisable(GL_TEXTURE_1D);
    glDisable(GL_TEXTURE_2D);
    // Unit 0 is selected last and so remains active.
    glActiveTextureARB(GL_TEXTURE0_ARB);
    glDisable(GL_TEXTURE_1D);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
}

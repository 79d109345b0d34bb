/*
 * Draws shiny objects with a GLSL program that mixes an environment cube map on unit 0 with an
 * optional colour texture on unit 1. Init builds a plain or a skinned variant and looks up the
 * uniforms. Begin then sets what a batch shares, such as light colours and camera rotation, and
 * Render sets what depends on the chunk: textures, ground shade, and light and eye in object
 * space. Render relies on the program that Begin made current, and End releases it.
 */
#include "gfx/effects/PlasticMetallTechnique.h"

#include "EffectSupport.h"
#include "gfx/EffectEnvironment.h"
#include "gfx/EffectSlots.h"
#include "gfx/EffectTools.h"
#include "gfx/GeoChunk.h"

PlasticMetallTechnique::PlasticMetallTechnique(bool skinned) : Technique(30), skinned_(skinned) {}

PlasticMetallTechnique::~PlasticMetallTechnique()
{
    // Skipped when program_ is 0, as after a failed build. Otherwise the GL context must still be
    // current.
    if (program_)
        glDeleteObjectARB(program_);
}

bool PlasticMetallTechnique::IsSupported()
{
    return GLEW_ARB_shading_language_100;
}

bool PlasticMetallTechnique::Init()
{
    fxsupport::AttributeBindings attributes;
    // The skinned shader gets fixed attribute locations for weights and bone indices. GL applies
    // such bindings only at link time, so they are handed to the build.
    if (skinned_)
        attributes = {{"VertexWeight", 1}, {"VertexBoneIdx", 6}};
    program_ = fxsupport::buildFromFiles(GetName(), "PlasticMetall_.glsl", "PlasticMetall_PS_.glsl",
                                         skinned_ ? fxsupport::kSkinningPrefix : "", attributes);
    if (!program_)
        return false;
    // The locations are later read through enumerators such as LightPos, so this list has to keep
    // their order. The unskinned variant fills the last place with a dummy name, which keeps the
    // length the same.
    fxsupport::lookupUniforms(program_,
                              {"LightPos", "EyePos", "CamOrient", "base_tex", "env_tex", "LightColor", "AmbientColor",
                               "TerrainShade", "use_texture", skinned_ ? "Bones" : "no bones"},
                              uniforms_);
    // GL silently ignores uniform writes to location -1.
    if (!skinned_)
        uniforms_[Bones] = -1;
    return true;
}

void PlasticMetallTechnique::Begin()
{
    glUseProgramObjectARB(program_);
    const SkyShaderState& sky = effectSky();
    const Point3D sun = fxsupport::sunLight(sky), day = fxsupport::daylight(sky);
    glUniform4fARB(uniforms_[LightColor], sun.x, sun.y, sun.z, 1.0f);
    glUniform4fARB(uniforms_[AmbientColor], day.x, day.y, day.z, 1.0f);
    glUniform1iARB(uniforms_[EnvTex], 0);
    glUniform1iARB(uniforms_[BaseTex], 1);
    // The camera's rotation only: the shader turns eye-space reflections back into the world
    // space of the cube map.
    Matrix4 orient = effectCameraMatrix();
    // orient is a copy, so the camera matrix itself is not changed. Elements 12 to 14 hold the
    // translation.
    orient.m[12] = orient.m[13] = orient.m[14] = 0.0f;
    glUniformMatrix4fvARB(uniforms_[CamOrient], 1, GL_FALSE, orient.m);
    glActiveTextureARB(GL_TEXTURE0_ARB);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glEnable(GL_TEXTURE_CUBE_MAP);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
}

void PlasticMetallTechnique::Render(GeoChunk* chunk)
{
    if (!chunk)
        return;
    glActiveTextureARB(GL_TEXTURE0_ARB);
    // The filters below apply to this bound cube map. GL_LINEAR as the minifying filter needs no
    // mipmaps.
    glBindTexture(GL_TEXTURE_CUBE_MAP, params_->Value(EffectParams::CubeMap0, 0u, GetName()));
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);

    glActiveTextureARB(GL_TEXTURE1_ARB);
    if (params_->IsSet(EffectSlot::kColourMap)) {
        lastTexture_ = params_->Value(EffectSlot::kColourMap, 0u, GetName());
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_MODULATE);
        glDisable(GL_TEXTURE_1D);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, lastTexture_);
        glUniform1iARB(uniforms_[UseTexture], 1);
    } else {
        // Tells the shader not to use the colour texture; the uniform keeps its value between
        // chunks, so both branches must set it.
        glUniform1iARB(uniforms_[UseTexture], 0);
        glDisable(GL_TEXTURE_1D);
        glEnable(GL_TEXTURE_2D);
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_REPLACE);
    }
    glActiveTextureARB(GL_TEXTURE0_ARB);

    const SkyShaderState& sky = effectSky();
    const Point3D L = fxsupport::lightDirection(sky);
    Point3D P;
    Matrix4::getTranslation(chunk->worldMatrix_, P);
    Point3D N;
    if (EffectTools* tools = EffectTools::instance())
        tools->GetNormal(P.x, P.z, N);
    // Shade is the cosine between the ground normal below the object and the light direction. Flat
    // ground (0, 1, 0) with light (0.6, 0.8, 0) gives 0.8; ground facing away gives a negative
    // value, which is passed on unclamped.
    glUniform3fARB(uniforms_[TerrainShade], N.dot(L), 0.0f, 0.0f);
    Point3D lightPos, eyePos;
    // Light and eye are converted with this chunk's own transform, so they cannot move to Begin.
    fxsupport::objectSpaceLightEye(*chunk, L, effectEyePosition(), lightPos, eyePos);
    glUniform3fARB(uniforms_[LightPos], lightPos.x, lightPos.y, lightPos.z);
    glUniform3fARB(uniforms_[EyePos], eyePos.x, eyePos.y, eyePos.z);

    int components = VertexComponent::PositionBit | VertexComponent::NormalBit | VertexComponent::TexCoord1Bit |
                     VertexComponent::ColourBit;
    // Bone data is requested and uploaded just for the skinned variant, whose shader declares it.
    if (skinned_) {
        components |= VertexComponent::BoneIndices4().GetBit() | VertexComponent::BoneWeights4().GetBit();
        fxsupport::uploadBones(uniforms_[Bones], *params_);
    }
    DrawGeoChunk(*chunk, components);
}

void PlasticMetallTechnique::End()
{
    glUseProgramObjectARB(0);
    glActiveTextureARB(GL_TEXTURE2_ARB);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_1D);
    glActiveTextureARB(GL_TEXTURE1_ARB);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_1D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    // Unit 0 comes last so that it is the active unit for the code that follows.
    glActiveTextureARB(GL_TEXTURE0_ARB);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glDisable(GL_TEXTURE_CUBE_MAP);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_1D);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
}

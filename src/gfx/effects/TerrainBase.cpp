#include "gfx/effects/TerrainBase.h"

#include "EffectSupport.h"
#include "PowderFade.h"
#include "gfx/EffectEnvironment.h"
#include "gfx/EffectFactory.h"
#include "gfx/EffectSlots.h"
#include "gfx/EffectTools.h"
#include "gfx/GeoChunk.h"

#include <algorithm>
#include <cmath>

TerrainBase::TerrainBase()
    : Effect(VertexComponent::PositionBit | VertexComponent::NormalBit | VertexComponent::TexCoord0Bit)
{
}

void TerrainBase::RegisterTechniques()
{
    AddTechnique(new terrainshader::Standard_Technique);
    AddTechnique(new terrainshader::ARBvp1_Technique);
    AddTechnique(new terrainshader::PerPixel_GLSL_Technique);
}

QB_REGISTER_EFFECT(TerrainBase);

namespace terrainshader {

namespace {

// The texture unit of the powder's grain (the programs' others: 0 surface map, 3 surface
// gradient, 5 rock).
constexpr int kPowderUnit = 4;

void uniform3(GLint location, const Point3D& v)
{
    glUniform3fARB(location, v.x, v.y, v.z);
}
} // namespace

PerPixel_GLSL_Technique::~PerPixel_GLSL_Technique()
{
    for (int v = kSnowOnly; v < kVariants; ++v)
        if (variants_[v].program)
            glDeleteObjectARB(variants_[v].program);
    if (program_)
        glDeleteObjectARB(program_);
}

bool PerPixel_GLSL_Technique::IsSupported()
{
    return GLEW_ARB_shading_language_100;
}

bool PerPixel_GLSL_Technique::Init()
{
    rock_ = fxsupport::loadTexture(GetName(), "terrain/rock04.png");
    if (!rock_)
        return false;
    program_ = fxsupport::buildFromSectionedFile(GetName(), "terrain_base.glsl");
    if (!program_)
        return false;
    const auto lookup = [](GLhandleARB program, GLint* out) {
        fxsupport::lookupUniforms(
            program, {"lightDir",   "eyePos",      "sunColorIntensity", "betaRayleigh",      "betaDashRayleigh",
                      "betaMie",    "betaDashMie", "betaRayleighMie",   "oneOverBetaRayMie", "henyeyGreenstein",
                      "celTex",     "celTypeTex",  "thetaSun",          "gouraudColor",      "volFog",
                      "surfaceMap", "rockMap",     "snowColorParams",   "horizonParams",     "morph_factor",
                      "rockShade",  "powderGrain", "powderFade",        "lightFold",         "lambertFold"},
            out);
    };
    lookup(program_, uniforms_);
    variants_[kFull].program = program_;
    std::copy(uniforms_, uniforms_ + NumUniforms, variants_[kFull].uniforms);
    // Without the snow-only variants every patch takes the full program; without the powder
    // variants the powder has a pass of its own.
    for (int v = kSnowOnly; v < kVariants; ++v) {
        const std::string powder = (v & kPowder) ? "#define POWDER\n" : "";
        const std::string snowOnly = (v & kSnowOnly) ? "#define SNOW_ONLY\n" : "";
        variants_[v].program =
            fxsupport::buildFromSectionedFile(GetName(), "terrain_base.glsl", powder, snowOnly + powder);
        if (variants_[v].program)
            lookup(variants_[v].program, variants_[v].uniforms);
    }
    tweakables_.add("dens decay", &densDecay_, -1.0f, 1.0f, 0.001f, "TerrainBase");
    tweakables_.add("dens ground", &densGround_, -1.0f, 1.0f, 0.001f, "TerrainBase");
    tweakables_.add("snow softness", &snowSoftness_, 0.0f, 10.0f, 0.01f, "TerrainBase");
    tweakables_.add("hrz soft", &hrzSoft_, 0.0f, 10.0f, 0.01f, "TerrainBase");
    tweakables_.add("hrz factor", &hrzFactor_, 0.0f, 10.0f, 0.01f, "TerrainBase");
    return true;
}

void PerPixel_GLSL_Technique::Begin()
{
    const SkyShaderState& sky = effectSky();
    const Point3D D = fxsupport::daylight(sky);
    const Point3D L = fxsupport::lightDirection(sky);
    const Point3D E = effectEyePosition();
    EffectTools* tools = EffectTools::instance();
    // Without a terrain (nothing to draw yet) the fog is measured from height 0.
    const float h0 = tools && tools->GetTerrain() ? tools->GetTerrainBounds().min.y : 0.0f;

    // The sun's height over the horizon as 1 - elevation / (pi/2), in the slot of its side.
    float qx = sky.sunPosition[0], qy = sky.sunPosition[1];
    const float len = std::sqrt(qx * qx + qy * qy);
    if (len > 0.0f) {
        qx /= len;
        qy /= len;
    }
    const float t = 1.0f - std::asin(std::clamp(qy, -1.0f, 1.0f)) / fxsupport::kHalfPi;
    static_assert(HenyeyGreenstein - SunColorIntensity == 7, "the scattering uniforms stand together");
    const auto upload = [&](GLhandleARB program, GLint* u) {
        glUseProgramObjectARB(program);
        glUniform4fARB(u[SnowColorParams], D.x, D.y, D.z, snowSoftness_);
        glUniform4fARB(u[HorizonParams], hrzSoft_, hrzFactor_, 0.0f, 0.0f);

        if (qx > 0.0f)
            glUniform3fARB(u[ThetaSun], t, -1.0f, -1.0f);
        else
            glUniform3fARB(u[ThetaSun], -1.0f, t, -1.0f);

        uniform3(u[LightDir], -L);
        // What a pixel's light takes of the uniforms above, worked out once. The shadow's soft
        // edge, a smoothstep over -softness..softness of the clearance (1 - the sun's term - the
        // horizon times its scale), is s * s * (3 - 2 s) with s = clamp(x - horizon * y) for
        // x = (1 - the sun's term) * slope + 0.5 and y = scale * slope, slope = 0.5 / softness;
        // Lambert's light with the snow's softness is one multiply-add.
        const float slope = hrzSoft_ > 0.0f ? 0.5f / hrzSoft_ : 1.0e6f;
        glUniform4fARB(u[LightFold], (1.0f - t) * slope + 0.5f, hrzFactor_ * slope, 0.0f, 0.0f);
        const float soft = 1.0f / (1.0f + snowSoftness_);
        glUniform4fARB(u[LambertFold], -L.x * soft, -L.y * soft, -L.z * soft, snowSoftness_ * soft);
        glUniform4fARB(u[EyePos], E.x, E.y, E.z, 0.0f);
        fxsupport::uploadScattering(sky, &u[SunColorIntensity]);
        glUniform1iARB(u[SurfaceMap], 0);
        glUniform1iARB(u[CelTex], 2);
        glUniform1iARB(u[CelTypeTex], 3);
        glUniform1iARB(u[RockMap], 5);
        glUniform3fARB(u[GouraudColor], 1.0f, 1.0f, 1.0f);
        glUniform1iARB(u[PowderGrain], kPowderUnit);
        glUniform2fARB(u[PowderFade], powderfade::kStart * powderfade::kStart,
                       1.0f / (powderfade::kLength * powderfade::kLength));
        // What the rock texture is multiplied by: 0.55 + 0.6 x the cel-type texture's rock colour,
        // which is the same for every pixel of a frame.
        const Point3D tint = tools ? tools->GetTerrainRockTint() : Point3D(1.0f, 1.0f, 1.0f);
        uniform3(u[RockShade], Point3D(0.55f + 0.6f * tint.x, 0.55f + 0.6f * tint.y, 0.55f + 0.6f * tint.z));
        const float d = E.y - h0;
        glUniform4fARB(u[VolFog], densDecay_, densGround_, d, std::exp(-densDecay_ * d));
    };
    for (int v = kSnowOnly; v < kVariants; ++v)
        if (variants_[v].program)
            upload(variants_[v].program, variants_[v].uniforms);
    upload(program_, uniforms_);
    current_ = program_;

    glDisable(GL_BLEND);
    // The ground is seen from above: faces turned away lie behind nearer ground and need no
    // shading (left to the previous drawer, the state was on or off by chance). What is drawn
    // after the ground gets the state back as it was.
    cullWasOn_ = glIsEnabled(GL_CULL_FACE) == GL_TRUE;
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // One lookup gives the normal, the horizon towards the sun and the rock factor: the map made
    // for the sun's side (the same side ThetaSun names).
    const unsigned int surfaceMap = params_->Value(
        qx > 0.0f ? EffectSlot::kTerrainSurfacePlusX : EffectSlot::kTerrainSurfaceMinusX, 0u, "TerrainBase");
    const unsigned int cel = tools ? tools->GetTerrainCelTexture() : 0;
    const unsigned int celType = tools ? tools->GetTerrainCelTypeTexture() : 0;
    const struct {
        GLenum unit;
        unsigned int texture;
    } maps[] = {{GL_TEXTURE0_ARB, surfaceMap}};
    for (const auto& map : maps) {
        glActiveTextureARB(map.unit);
        glDisable(GL_TEXTURE_1D);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, map.texture);
    }
    const struct {
        GLenum unit;
        unsigned int texture;
    } gradients[] = {{GL_TEXTURE2_ARB, cel}, {GL_TEXTURE3_ARB, celType}};
    for (const auto& gradient : gradients) {
        glActiveTextureARB(gradient.unit);
        glEnable(GL_TEXTURE_1D);
        glDisable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_1D, gradient.texture);
    }
    glActiveTextureARB(GL_TEXTURE0_ARB + kPowderUnit);
    glEnable(GL_TEXTURE_2D);
    // Only the patches in the powder's reach read it (the terrain marks them only with a grain).
    unsigned int grain = 0;
    params_->Get(EffectSlot::kTerrainPowderGrain, grain);
    glBindTexture(GL_TEXTURE_2D, grain);
    glActiveTextureARB(GL_TEXTURE5_ARB);
    glEnable(GL_TEXTURE_2D);
    rock_->Bind();
    // Seen smaller than its texture, the rock is read at one texel of one mip level: its two
    // lookups are most of a rock pixel's work on the software renderer, and at the level taken
    // a texel of the noisy rock texture is about a pixel wide, so blending four of them changes
    // the picture by less than a level of 255 on average. Seen larger, it is filtered.
    rock_->SetMinFilter(Texture::NearestMipmapNearest);
    rock_->SetMagFilter(Texture::Linear);
    glActiveTextureARB(GL_TEXTURE6_ARB);
    glEnable(GL_TEXTURE_2D);
    glActiveTextureARB(GL_TEXTURE7_ARB);
    glEnable(GL_TEXTURE_2D);
    glActiveTextureARB(GL_TEXTURE0_ARB);
}

void PerPixel_GLSL_Technique::Render(GeoChunk* chunk)
{
    if (!chunk)
        return;
    // A patch whose maps show no rock is drawn without the rock lookups: the same picture.
    bool snowOnly = false, powder = false;
    params_->Get(EffectSlot::kTerrainSnowOnly, snowOnly);
    params_->Get(EffectSlot::kTerrainPowder, powder);
    int v = (snowOnly ? kSnowOnly : 0) | (powder ? kPowder : 0);
    if (!variants_[v].program)
        v &= ~kSnowOnly;
    const GLhandleARB program = variants_[v].program;
    if (!program)
        return; // a powder patch when the ground cannot lay it: Terrain asks DrawsPowder() first
    if (program != current_) {
        glUseProgramObjectARB(program);
        current_ = program;
    }
    const GLint* u = variants_[v].uniforms;
    glUniform1fARB(u[MorphFactor], fxsupport::floatSlot(*params_, EffectSlot::kTerrainMorph));
    // The powder is weighted by the vertex colour (the hollows).
    DrawGeoChunk(*chunk, VertexComponent::PositionBit | VertexComponent::NormalBit |
                             VertexComponent::SecondaryColourBit | VertexComponent::TexCoord0Bit |
                             (powder ? VertexComponent::ColourBit : 0));
}

void PerPixel_GLSL_Technique::End()
{
    glUseProgramObjectARB(0);
    current_ = 0;
    const GLenum units[] = {GL_TEXTURE7_ARB, GL_TEXTURE6_ARB, GL_TEXTURE5_ARB, GL_TEXTURE4_ARB,
                            GL_TEXTURE1_ARB, GL_TEXTURE2_ARB, GL_TEXTURE3_ARB, GL_TEXTURE0_ARB};
    for (GLenum unit : units) {
        glActiveTextureARB(unit);
        glDisable(GL_TEXTURE_1D);
        glDisable(GL_TEXTURE_2D);
    }
    glDisable(GL_BLEND);
    if (!cullWasOn_)
        glDisable(GL_CULL_FACE);
}

} // namespace terrainshader

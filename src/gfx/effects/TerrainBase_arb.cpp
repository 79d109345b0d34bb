// The two vertex-program techniques of the terrain effect: texture combiners over a vertex
// program for hardware without GLSL, and a minimal program as the last resort.
#include "gfx/effects/TerrainBase.h"

#include "EffectSupport.h"
#include "gfx/EffectEnvironment.h"
#include "gfx/EffectSlots.h"
#include "gfx/EffectTools.h"
#include "gfx/GeoChunk.h"
#include "gfx/GpuQuirks.h"
#include "utils/Log.h"

#include <cmath>
#include <initializer_list>

namespace terrainshader {

namespace {

// The daylight colour from the effect's parameters. It starts as opaque white, which is neutral in
// a multiplication, for the case that the slot holds nothing.
RGBA_float tint(const EffectParams& params)
{
    RGBA_float t{1.0f, 1.0f, 1.0f, 1.0f};
    params.Get(EffectSlot::kDaylightColour, t);
    return t;
}

// GL_COMBINE on the active unit: rgb = function of the sources (operand: colour), alpha likewise
// when alphaFunction is not 0.
void combine(GLenum rgbFunction, std::initializer_list<GLenum> rgbSources, GLenum alphaFunction = 0,
             std::initializer_list<GLenum> alphaSources = {})
{
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE_ARB);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB_ARB, rgbFunction);
    int i = 0;
    for (GLenum source : rgbSources) {
        // Adding i works because GL numbers the three source enums, and the three operand enums,
        // consecutively. A combiner takes at most three sources: replace uses one, modulate two
        // and interpolate three.
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB_ARB + i, source);
        // Every source is set to its colour. A caller that wants the alpha of a source as a weight
        // must change that operand after this call, or it is overwritten here.
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB_ARB + i, GL_SRC_COLOR);
        ++i;
    }
    // The alpha half of the unit then keeps whatever function it had before.
    if (!alphaFunction)
        return;
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA_ARB, alphaFunction);
    i = 0;
    for (GLenum source : alphaSources) {
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA_ARB + i, source);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA_ARB + i, GL_SRC_ALPHA);
        ++i;
    }
}

// Loads a vertex program into out and logs a failure under the technique's name. The result is
// what Init returns or tests, so a missing program rules the technique out.
bool loadProgram(const char* what, const char* file, RefPtr<VertexProgram>& out)
{
    out = loadVertexProgramFile(file);
    if (!out)
        logMessage(&LOG_ERROR, "%s: vertex program \"%s\" unusable; the technique is not supported", what, file);
    return out.valid();
}
} // namespace

// ---- the minimal vertex program ----

bool Standard_Technique::IsSupported()
{
    return GLEW_ARB_vertex_program && GLEW_ARB_multitexture;
}

bool Standard_Technique::Init()
{
    return loadProgram(GetName(), "terrain_simple.vp", program_);
}

// Draws without textures: with unit 0 disabled, the colour written by the vertex program goes
// straight to the screen. The daylight colour is set once here, the morph factor per chunk in
// Render.
void Standard_Technique::Begin()
{
    glDisable(GL_LIGHTING);
    glActiveTextureARB(GL_TEXTURE0_ARB);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_1D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    program_->Bind();
    const RGBA_float t = tint(*params_);
    program_->SetLocalParameter(0, t.r, t.g, t.b, t.a);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glEnable(GL_DEPTH_TEST);
}

void Standard_Technique::Render(GeoChunk* chunk)
{
    if (!chunk)
        return;
    const float m = fxsupport::floatSlot(*params_, EffectSlot::kTerrainMorph);
    // The factor fills all four components, so the program can use the parameter as a vector in
    // one multiplication.
    program_->SetLocalParameter(3, m, m, m, m);
    DrawGeoChunk(*chunk, VertexComponent::PositionBit | VertexComponent::NormalBit);
}

// Culling is switched off whatever it was before Begin, and unit 0 is left active with 2D
// texturing on.
void Standard_Technique::End()
{
    glActiveTextureARB(GL_TEXTURE0_ARB);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glDisable(GL_TEXTURE_1D);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_CULL_FACE);
    program_->Unbind();
}

// ---- texture combiners ----

bool ARBvp1_Technique::IsSupported()
{
    // The excluded card still passes the check of Standard_Technique, which asks for the same two
    // extensions.
    return GLEW_ARB_vertex_program && GLEW_ARB_multitexture && !isMobilityRadeon9000;
}

bool ARBvp1_Technique::Init()
{
    if (!loadProgram(GetName(), "terrain_base.vp", program_))
        return false;
    bump_ = fxsupport::loadTexture(GetName(), "terrain/rock04_bump.png");
    bumpDetail_ = fxsupport::loadTexture(GetName(), "terrain/rock04_bump_detail.png");
    if (!bump_ || !bumpDetail_)
        return false;
    // Filters and wrap mode apply to the bound texture, so each one is bound before it is set up.
    // Repeat lets the rock pattern tile across the ground.
    for (Texture2* t : {bump_.get(), bumpDetail_.get()}) {
        t->Bind();
        t->SetMagFilter(Texture::Linear);
        t->SetMinFilter(Texture::LinearMipmapLinear);
        t->SetWrapMode(Texture::Repeat);
    }
    // Unbound so that later texture calls do not change the detail texture by accident.
    glBindTexture(GL_TEXTURE_2D, 0);
    tweakables_.add("fog type", &fogType_, 0, 2, 1, "Terrain Low");
    tweakables_.add("fog start", &fogStart_, 0.0f, 1000000.0f, 0.001f, "Terrain Low");
    tweakables_.add("fog end", &fogEnd_, 0.0f, 100000.0f, 0.001f, "Terrain Low");
    return true;
}

void ARBvp1_Technique::Begin()
{
    glDisable(GL_LIGHTING);
    const SkyShaderState& sky = effectSky();
    const Point3D L = fxsupport::lightDirection(sky);
    const float b = sky.sunAzimuth;
    // Falls from 1 at azimuth 0 to 0 at a quarter turn to either side: pi/4 and -pi/4 both give
    // 0.5. The sign is lost here, so n keeps the side.
    const float s = 1.0f - std::fabs(b / fxsupport::kHalfPi);
    const bool n = b < 0.0f;
    EffectTools* tools = EffectTools::instance();

    // cel colour x vertex colour x cel-type colour, then towards the bump texture by the cel-type
    // alpha, then towards the detail texture by that alpha times the vertex alpha.
    glActiveTextureARB(GL_TEXTURE0_ARB);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_TEXTURE_1D);
    glBindTexture(GL_TEXTURE_1D, tools ? tools->GetTerrainCelTexture() : 0);
    combine(GL_MODULATE, {GL_TEXTURE, GL_PRIMARY_COLOR_ARB});

    glActiveTextureARB(GL_TEXTURE1_ARB);
    glEnable(GL_TEXTURE_1D);
    // The alpha of the cel-type texture is passed on unchanged, because unit 2 needs it as its
    // blend weight.
    combine(GL_MODULATE, {GL_TEXTURE, GL_PREVIOUS_ARB}, GL_REPLACE, {GL_TEXTURE});
    glBindTexture(GL_TEXTURE_1D, tools ? tools->GetTerrainCelTypeTexture() : 0);

    glActiveTextureARB(GL_TEXTURE2_ARB);
    glEnable(GL_TEXTURE_2D);
    // Interpolation gives source 0 * weight + source 1 * (1 - weight). With a cel-type alpha of
    // 0.25 the result is a quarter bump texture and three quarters the colour so far. The alpha
    // passed on is multiplied by the vertex alpha: at 0.5 it becomes 0.125, the weight of the
    // detail texture in unit 3.
    combine(GL_INTERPOLATE_ARB, {GL_TEXTURE, GL_PREVIOUS_ARB, GL_PREVIOUS_ARB}, GL_MODULATE,
            {GL_PREVIOUS_ARB, GL_PRIMARY_COLOR_ARB});
    // The weight is the alpha of the previous unit and not its colour. This has to follow combine,
    // which sets the operand to colour.
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND2_RGB_ARB, GL_SRC_ALPHA);
    bump_->Bind();

    glActiveTextureARB(GL_TEXTURE3_ARB);
    glEnable(GL_TEXTURE_2D);
    combine(GL_INTERPOLATE_ARB, {GL_TEXTURE, GL_PREVIOUS_ARB, GL_PREVIOUS_ARB}, GL_REPLACE, {GL_PRIMARY_COLOR_ARB});
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND2_RGB_ARB, GL_SRC_ALPHA);
    bumpDetail_->Bind();
    glActiveTextureARB(GL_TEXTURE0_ARB);

    program_->Bind();
    program_->SetLocalParameter(0, -L.x, -L.y, -L.z, 1.0f);
    // The value goes in the slot for the sun's side and the other slot gets -1: azimuth -pi/4
    // gives (0.5, -1, 0.5), pi/4 gives (-1, 0.5, 0.5). Azimuth 0 counts as the second side.
    if (n)
        program_->SetLocalParameter(1, s, -1.0f, s, 1.0f);
    else
        program_->SetLocalParameter(1, -1.0f, s, s, 1.0f);
    const RGBA_float t = tint(*params_);
    program_->SetLocalParameter(2, t.r, t.g, t.b, t.a);
    // The eye is needed for the distance fade set next, which works on squares and so needs no
    // root: 24025 is 155 * 155 and 0.000025 is 1 / (200 * 200). Thus (d * d - 24025) * 0.000025 is
    // 0 at 155 and reaches 1 at about 253.
    const Point3D E = effectEyePosition();
    program_->SetLocalParameter(3, E.x, E.y, E.z, 1.0f);
    // Detail textures fade out between 155 and about 250 units from the eye.
    program_->SetLocalParameter(4, 24025.0f, 0.000025f, 0.0f, 1.0f);
    program_->SetLocalParameter(6, 1.0f, 1.0f, 1.0f, 1.0f);

    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);

    // Fog thickens and turns grey with the bad weather.
    const Point3D D = fxsupport::daylight(sky);
    const float w = sky.badWeather;
    static const GLint modes[3] = {GL_LINEAR, GL_EXP, GL_EXP2};
    glEnable(GL_FOG);
    // The index is clamped to the table, so -1 gives linear fog and 5 gives GL_EXP2. Start and end
    // matter only to linear fog, the density only to the two exponential modes.
    glFogi(GL_FOG_MODE, modes[fogType_ < 0 ? 0 : (fogType_ > 2 ? 2 : fogType_)]);
    // A straight mix by the weather: 0.0005 at w = 0, 0.00125 at 0.5 and 0.002 at 1.
    glFogf(GL_FOG_DENSITY, (1.0f - w) * 0.0005f + w * 0.002f);
    glFogf(GL_FOG_START, fogStart_);
    glFogf(GL_FOG_END, fogEnd_);
    // The same mix from the daylight colour to a fixed grey: a daylight red of 0.9 becomes 0.8 at
    // w = 0.5 and 0.7 at w = 1.
    const GLfloat colour[4] = {(1.0f - w) * D.x + 0.7f * w, (1.0f - w) * D.y + 0.7f * w, (1.0f - w) * D.z + 0.71f * w,
                               1.0f};
    glFogfv(GL_FOG_COLOR, colour);
}

void ARBvp1_Technique::Render(GeoChunk* chunk)
{
    if (!chunk)
        return;
    const float m = fxsupport::floatSlot(*params_, EffectSlot::kTerrainMorph);
    // The morph factor belongs to the chunk, so it is set before each draw; the other parameters
    // stay as Begin left them.
    program_->SetLocalParameter(7, m, m, m, m);
    DrawGeoChunk(*chunk, VertexComponent::PositionBit | VertexComponent::NormalBit | VertexComponent::TexCoord0Bit |
                             VertexComponent::ColourBit | VertexComponent::TexCoord1Bit |
                             VertexComponent::SecondaryColourBit);
}

// Fog goes off first so that it does not reach what is drawn after the terrain. The units are then
// walked down from 3, which leaves unit 0 active with 2D texturing on. Culling ends up off even if
// it was on before Begin.
void ARBvp1_Technique::End()
{
    glDisable(GL_FOG);
    glActiveTextureARB(GL_TEXTURE3_ARB);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_1D);
    for (GLenum unit : {GL_TEXTURE2_ARB, GL_TEXTURE1_ARB}) {
        glActiveTextureARB(unit);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_TEXTURE_1D);
    }
    glActiveTextureARB(GL_TEXTURE0_ARB);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glDisable(GL_TEXTURE_1D);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_CULL_FACE);
    program_->Unbind();
}

} // namespace terrainshader

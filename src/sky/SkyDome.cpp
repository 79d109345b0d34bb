/*
 * Draws the sky as a dome of coloured vertices with a sun sprite on top, both fed by the current
 * Enviro. The constructor lays out the positions and their angles once; after that only the
 * colours are refreshed, when a timer shared by all domes runs out. followCamera() turns the
 * viewing direction into a glare value, which sets the sprite's size and the flare's share, so it
 * should run before Render(). The sky writes no depth, so whatever is drawn later can cover it.
 */
#include "sky/SkyDome.h"

#include "SkyTime.h"
#include "debug/Tweaker.h"
#include "entity/EntityFactory.h"
#include "gfx/ColouredPointVertex.h"
#include "gfx/Texture.h"
#include "gfx/VertexBuffer.h"
#include "gfx/VertexComposer.h"
#include "services/ResourceEngine.h"
#include "sky/Enviro.h"
#include "utils/Log.h"
#include "utils/Profiler.h"

#include <GL/glew.h>

#include <cmath>

namespace Sky {

QB_REGISTER_ENTITY(SkyDome, "SkyDome")

namespace {

constexpr float kDegToRad = 0.017453292519943295f;
// Zenith angles of the ring edges; a band runs from each to the next.
const float kRingZenith[SkyDome::kNumBands + 1] = {0, 5, 10, 15, 20, 30, 35, 50, 60, 70, 75, 78, 80, 82, 84, 86, 88};
constexpr float kHeightOffset = 0.0f;
constexpr float kGlareGrowth = 5.0f;

using DomeVertex = ColouredPointVertex;

SkyDome::MillisecondSource& clockSource()
{
    static SkyDome::MillisecondSource source = sky::steadyMilliseconds;
    return source;
}

// The last recolouring of any dome (one timer for all of them); 0 before the first.
uint32_t g_lastRecolour = 0;

RefPtr<Texture> loadTexture(const char* name)
{
    ResourceEngine* engine = ResourceEngine::instance();
    Texture* texture =
        engine ? dynamic_cast<Texture*>(engine->getResourceWithArgs(name, 0, 1, std::string())) : nullptr;
    // A missing engine or texture is logged and yields null; the sun is then drawn with texture
    // name 0.
    if (!texture)
        logMessage(&LOG_WARNING, "SkyDome: texture %s did not load", name);
    return RefPtr<Texture>(texture);
}

void registerSunSize()
{
    // The static runs its initialiser once, so several domes register a single tweakable.
    static const bool registered =
        (Tweaker::instance()->addTweakable("SunSize", &SkyDome::sunSize_, 0.0f, 10000.0f, 10.0f, "Sky"), true);
    (void)registered;
}

} // namespace

float SkyDome::sunSize_ = SkyDome::kDefaultSunSize;

void SkyDome::setClockSource(MillisecondSource source)
{
    clockSource() = source ? std::move(source) : MillisecondSource(sky::steadyMilliseconds);
    // Readings of two clocks cannot be compared, so the timer restarts and the next FrameMove()
    // recolours at once.
    g_lastRecolour = 0;
}

SkyDome::SkyDome() : AbstractEntity(kInstanceName), buffer_(new VertexBuffer(VertexBuffer::Static))
{
    VertexComposer<DomeVertex>::Check();
    buffer_->SetVertexDescription(&DomeVertex::GetVertexDescription());
    buffer_->SelectComponents(VertexComponent::PositionBit | VertexComponent::ColourBit);
    buffer_->SetNumVertices(kNumVertices);
    buffer_->SetPrimitiveType(GL_TRIANGLE_STRIP);
    buildGeometry();
    sunTexture_ = loadTexture("sky/sonne.png");
    flareTexture_ = loadTexture("sky/flare.bmp");
}

SkyDome::~SkyDome() = default;

// Writes four vertices per quad into one long strip. Neighbouring quads repeat their shared edge,
// and a band ends at 360 degrees on the very ring where the next begins at 0, so the joining
// triangles have no area. The loops must produce exactly kNumVertices vertices.
void SkyDome::buildGeometry()
{
    VertexAccessor<DomeVertex> v(buffer_.get());
    int n = 0;
    for (int band = 0; band < kNumBands; ++band) {
        const float a = kRingZenith[band] * kDegToRad, b = kRingZenith[band + 1] * kDegToRad;
        const bool lastBand = band == kNumBands - 1;
        for (int o = 0; o < 360; o += kAzimuthStep) {
            const float p0 = static_cast<float>(o) * kDegToRad;
            const float p1 = static_cast<float>(o + kAzimuthStep) * kDegToRad;
            const float corners[4][2] = {{a, p0}, {b, p0}, {a, p1}, {b, p1}};
            for (int k = 0; k < 4; ++k) {
                const float z = corners[k][0], p = corners[k][1];
                DomeVertex& d = v[n];
                d.x = kRadius * std::sin(z) * std::cos(p);
                d.y = kRadius * std::cos(z) + kHeightOffset;
                d.z = kRadius * std::sin(z) * std::sin(p);
                // The lower ring of the last band reaches below the horizon to close the sky.
                if (lastBand && (k == 1 || k == 3))
                    d.y -= kLastRingDrop;
                d.r = d.g = d.b = d.a = 1.0f;
                // The angles are kept for recolour(); the drop of the last ring does not change
                // them.
                angles_[n][0] = z;
                angles_[n][1] = p;
                ++n;
            }
        }
    }
    buffer_->Invalidate();
}

void SkyDome::getVertexAngles(int i, float& zenith, float& azimuth) const
{
    QB_ASSERT(i >= 0 && i < kNumVertices);
    zenith = angles_[i][0];
    azimuth = angles_[i][1];
}

void SkyDome::Init(const char* name, float x, float y, float z)
{
    (void)name;
    (void)x;
    (void)y;
    (void)z;
    registerSunSize();
    // Replaces the white from the constructor before the first frame, provided that an Enviro
    // exists.
    recolour();
}

void SkyDome::recolour()
{
    const Enviro* enviro = Enviro::instance();
    if (!enviro)
        return;
    {
        VertexAccessor<DomeVertex> v(buffer_.get());
        for (int i = 0; i < kNumVertices; ++i) {
            float r = 0.0f, g = 0.0f, b = 0.0f;
            // The cap gives rings below kMaxColourZenith the colour of that angle; their own
            // azimuth still counts.
            enviro->getSkyColor(std::min(angles_[i][0], kMaxColourZenith), angles_[i][1], r, g, b);
            v[i].r = r;
            v[i].g = g;
            v[i].b = b;
        }
    }
    buffer_->Invalidate();
}

void SkyDome::FrameMove()
{
    QB_PROFILE("SkyDome_FrameMove");
    const uint32_t now = clockSource()();
    // The unsigned difference stays right when the millisecond counter wraps.
    if (g_lastRecolour != 0 && now - g_lastRecolour < kRecolourMs)
        return;
    g_lastRecolour = now;
    recolour();
}

// Compares the camera's backward axis, the third column, with the direction in which the light
// travels. Looking straight into the sun makes them equal and gives 1; at right angles or turned
// away it gives 0. Neither vector may have zero length.
float sunFacing(const Matrix4& camera)
{
    Point3D back(camera.m[8], camera.m[9], camera.m[10]);
    back = back / std::sqrt(back.magsquared());
    Point3D light = Enviro::instance() ? Enviro::instance()->getLightDirection() : Point3D(0.0f, -1.0f, 0.0f);
    light = light / std::sqrt(light.magsquared());
    return std::max(0.0f, back.dot(light));
}

void SkyDome::followCamera(Matrix4 camera)
{
    const float facing = sunFacing(camera);
    glare_ = facing * facing;
}

float SkyDome::getSpriteSize() const
{
    const float g2 = glare_ * glare_;
    // The glare enters to the fourth power, so growth sets in late: facing 0.5 gives glare 0.25
    // and about 2 percent more size, facing 1 gives six times the size.
    return sunSize_ + kGlareGrowth * sunSize_ * g2 * g2;
}

void SkyDome::Render()
{
    QB_PROFILE("SkyDome_Render");
    glDisable(GL_LIGHTING);
    glDepthMask(GL_FALSE);
    // The dome's vertices carry position and colour but no texture coordinates.
    glDisable(GL_TEXTURE_2D);
    buffer_->Render();
    glEnable(GL_TEXTURE_2D);
    renderSun();
    glDepthMask(GL_TRUE);
}

void SkyDome::renderSun()
{
    const Enviro* enviro = Enviro::instance();
    if (!enviro)
        return;
    const Point3D p = enviro->getSunPosition();
    float mv[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, mv);
    // The rows of the modelview rotation are the viewer's right and up axes in world space, which
    // turns the sprite towards the viewer. Normalising keeps a scale in the matrix from changing
    // its size.
    Point3D right(mv[0], mv[4], mv[8]), up(mv[1], mv[5], mv[9]);
    right = right / std::sqrt(right.magsquared());
    up = up / std::sqrt(up.magsquared());
    const float s = getSpriteSize();

    // The sprite ignores depth already in the buffer, so it belongs before the scene.
    glDisable(GL_DEPTH_TEST);
    // Unit 0: the sun disc as it is; unit 1: the flare blended over it by the glare.
    glActiveTextureARB(GL_TEXTURE0_ARB);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, sunTexture_ ? sunTexture_->GetName() : 0);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glActiveTextureARB(GL_TEXTURE1_ARB);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, flareTexture_ ? flareTexture_->GetName() : 0);
    const GLfloat constant[4] = {glare_, glare_, glare_, glare_};
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, constant);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE_ARB);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB_ARB, GL_INTERPOLATE_ARB);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA_ARB, GL_INTERPOLATE_ARB);
    // Interpolation yields source 0 times source 2 plus source 1 times the remainder: glare 0.25
    // mixes a quarter of flare with three quarters of disc.
    const GLenum sources[3] = {GL_TEXTURE, GL_PREVIOUS_ARB, GL_CONSTANT_ARB};
    const GLenum rgbSource[3] = {GL_SOURCE0_RGB_ARB, GL_SOURCE1_RGB_ARB, GL_SOURCE2_RGB_ARB};
    const GLenum alphaSource[3] = {GL_SOURCE0_ALPHA_ARB, GL_SOURCE1_ALPHA_ARB, GL_SOURCE2_ALPHA_ARB};
    const GLenum rgbOperand[3] = {GL_OPERAND0_RGB_ARB, GL_OPERAND1_RGB_ARB, GL_OPERAND2_RGB_ARB};
    const GLenum alphaOperand[3] = {GL_OPERAND0_ALPHA_ARB, GL_OPERAND1_ALPHA_ARB, GL_OPERAND2_ALPHA_ARB};
    for (int i = 0; i < 3; ++i) {
        glTexEnvi(GL_TEXTURE_ENV, rgbSource[i], static_cast<GLint>(sources[i]));
        glTexEnvi(GL_TEXTURE_ENV, alphaSource[i], static_cast<GLint>(sources[i]));
        // The constant holds the glare in all four components, so its alpha serves as the factor
        // for colour too.
        glTexEnvi(GL_TEXTURE_ENV, rgbOperand[i], i == 2 ? GL_SRC_ALPHA : GL_SRC_COLOR);
        glTexEnvi(GL_TEXTURE_ENV, alphaOperand[i], GL_SRC_ALPHA);
    }
    // Screen-like brightening of what lies behind.
    glEnable(GL_BLEND);
    // Adds source times (1 - destination): 0.5 over 0.8 gives 0.9, so bright sky nears white
    // without passing 1.
    glBlendFunc(GL_ONE_MINUS_DST_COLOR, GL_ONE);

    // Strip order: upper right, upper left, lower right, lower left, matching uv. The size s is
    // half an edge.
    const Point3D corners[4] = {p + (right + up) * s, p + (up - right) * s, p + (right - up) * s, p - (right + up) * s};
    const float uv[4][2] = {{1, 1}, {0, 1}, {1, 0}, {0, 0}};
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glBegin(GL_TRIANGLE_STRIP);
    for (int k = 0; k < 4; ++k) {
        glMultiTexCoord2fARB(GL_TEXTURE0_ARB, uv[k][0], uv[k][1]);
        glMultiTexCoord2fARB(GL_TEXTURE1_ARB, uv[k][0], uv[k][1]);
        glVertex3f(corners[k].x, corners[k].y, corners[k].z);
    }
    glEnd();

    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    // Unit 1 must be switched off, or the flare would be applied to later drawing as well. Unit 0
    // is left active, with the default mode restored.
    glActiveTextureARB(GL_TEXTURE1_ARB);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glDisable(GL_TEXTURE_2D);
    glActiveTextureARB(GL_TEXTURE0_ARB);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
}

} // namespace Sky

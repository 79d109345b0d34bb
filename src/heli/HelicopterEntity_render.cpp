// Drawing the helicopter: the downwash in world space, then, swayed, the door figure, board,
// pilot, body and translucent rotor discs (ordinary pass), the rotor's footprint and the body
// into the shadow texture (shadow pass) and the rotor model into the blur history (blur pass).
#include <GL/glew.h>

#include "heli/HelicopterEntity.h"

#include "gfx/Texture.h"
#include "heli/HeliServices.h"
#include "mesh/Cal3DObject.h"
#include "utils/MathLib.h"
#include "utils/Profiler.h"

namespace {

constexpr float kPartsBoundsScale = 0.4f; // the crew, board and body are drawn 2.5 times larger
constexpr float kShadowBoundsScale = 2.0f;
constexpr float kRotorBlurScale = 2.0f;
constexpr float kCabinRotorBlurScale = 3.0f;
constexpr float kCabinDiscWidening = 1.5f;
constexpr float kDiscTexMin = 0.02f, kDiscTexMax = 0.98f;
constexpr float kDiscAlphaScale = 0.3f;
constexpr float kDiscAlphaTest = 0.01f;

void translate(float x, float y, float z)
{
    glTranslatef(x, y, z);
}

void rotateDegrees(float angle, float x, float y, float z)
{
    glRotatef(angle, x, y, z);
}

} // namespace

// The rotor discs take their size from the body's current m_RenderScale and so keep in proportion
// to it. Without a body the factor is 1 and the sizes passed in count as they are.
float HelicopterEntity::bodyBoundsValue() const
{
    return parts_->body ? parts_->body->m_RenderScale : 1.0f;
}

// Lays the history images over one another on a single quad, each with its own weight, so that
// separate rotor pictures blend into a smear. The corners must follow the order of kTex, beginning
// with the low u, low v corner. Face culling stays off and texture unit 0 stays active afterwards,
// so later drawing has to set its own needs.
void HelicopterEntity::drawDiscImages(const float corners[4][3])
{
    const HeliServices& s = heliServices();
    glActiveTexture(GL_TEXTURE1);
    glDisable(GL_TEXTURE_1D);
    glDisable(GL_TEXTURE_2D);
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_TEXTURE_1D);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The quads share one plane: with depth writes on, the first would make the next ones fail a
    // strict less-than test, and translucent areas would hide whatever is drawn behind them later.
    glDepthMask(GL_FALSE);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, kDiscAlphaTest);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    static const float kTex[4][2] = {
        {kDiscTexMin, kDiscTexMin}, {kDiscTexMin, kDiscTexMax}, {kDiscTexMax, kDiscTexMax}, {kDiscTexMax, kDiscTexMin}};
    for (int i = 0; i < kWindImages; ++i) {
        // Slot 0 is the shadow texture; 1..9 the blur history, or the stand-in images while
        // the blur pass leaves them empty, so that the rotor never vanishes.
        Texture* texture = getTexture(i + 1);
        if (!texture && s.rotorImage)
            texture = s.rotorImage(i);
        if (!texture)
            continue;
        // The image's distance from windCounter_, wrapped into the ring, sets its weight. With
        // nine images and a counter of 3, image 3 gives k = 0 and alpha 1/9 * 0.3 = 0.033; image 2
        // gives -1, wrapped to 8, and alpha 0.3. The image just before the counter is the
        // strongest.
        int k = i - windCounter_;
        if (k > kWindImages)
            k -= kWindImages;
        if (k < 0)
            k += kWindImages;
        glColor4f(1.0f, 1.0f, 1.0f, static_cast<float>(k + 1) / kWindImages * kDiscAlphaScale);
        texture->Bind();
        glBegin(GL_QUADS);
        for (int c = 0; c < 4; ++c) {
            glTexCoord2f(kTex[c][0], kTex[c][1]);
            glVertex3f(corners[c][0], corners[c][1], corners[c][2]);
        }
        glEnd();
    }
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

// size is half the width of a flat quad in the y = 0 plane that reaches slightly further to +z
// than to -z. For the cabin variant, size 3.2 and a bounds value of 1 give h = 4.8, so x runs from
// -4.8 to 4.8 and z from -3.36 to 3.6.
void HelicopterEntity::drawRotorDisc(float size)
{
    float h = size * bodyBoundsValue();
    if (modelVariant_ == kVariantCabin)
        h *= kCabinDiscWidening;
    const float corners[4][3] = {
        {-h, 0.0f, -0.7f * h}, {-h, 0.0f, 0.75f * h}, {h, 0.0f, 0.75f * h}, {h, 0.0f, -0.7f * h}};
    drawDiscImages(corners);
}

// An upright square in the x = 0 plane. The cabin variant has none, since renderParts gives it a
// second main disc instead.
void HelicopterEntity::drawTailDisc(float size)
{
    if (modelVariant_ == kVariantCabin)
        return;
    const float h = size * bodyBoundsValue();
    const float corners[4][3] = {{0.0f, -h, -h}, {0.0f, -h, h}, {0.0f, h, h}, {0.0f, h, -h}};
    drawDiscImages(corners);
}

void HelicopterEntity::renderParts(bool debugView)
{
    PrivImpl& p = *parts_;
    // Only the models are skipped outside the frustum; the rotor discs below do not ask for it.
    const bool inView = inFrustum();
    const bool crew = modelVariant_ != kVariantCabin;
    for (Cal3DObject* m : {p.doorFigure.get(), p.board.get(), p.pilot.get()})
        if (m)
            m->SetBoundsScale(kPartsBoundsScale);
    // The board hangs on this condition too: without a visible door figure it is not drawn either.
    if (p.doorFigure && doorFigureShown && inView) {
        glPushMatrix();
        if (modelVariant_ == kVariantHeli) {
            translate(0.0f, -1.125f, 0.375f);
        } else if (modelVariant_ == kVariantEc) {
            // The turn comes first, so the offset counts along turned axes: (0.4, 0.3, -1.6) ends
            // up as (1.6, 0.3, 0.4) in the frame of the parts. Swapping the two calls would move
            // the figure.
            rotateDegrees(-90.0f, 0.0f, 1.0f, 0.0f);
            translate(0.4f, 0.3f, -1.6f);
        }
        if (!debugView && crew)
            p.doorFigure->Render(Cal3DObject::RenderCulled);
        glPopMatrix();
        glPushMatrix();
        if (modelVariant_ == kVariantHeli) {
            translate(1.1f, -0.95f, 0.25f);
        } else if (modelVariant_ == kVariantEc) {
            // After this tilt, -1.7 along z is a lift of 1.7 along y.
            rotateDegrees(90.0f, 1.0f, 0.0f, 0.0f);
            translate(0.0f, 0.0f, -1.7f);
        }
        if (!debugView && crew && p.board)
            p.board->Render(Cal3DObject::RenderCulled);
        glPopMatrix();
    }
    glPushMatrix();
    if (modelVariant_ == kVariantHeli) {
        rotateDegrees(90.0f, 0.0f, 1.0f, 0.0f);
        translate(0.7f, -1.1875f, 0.25f);
    } else if (modelVariant_ == kVariantEc) {
        translate(1.6f, 0.2f, -0.1f);
    }
    if (!debugView && inView && crew && p.pilot)
        p.pilot->Render(Cal3DObject::RenderCulled);
    glPopMatrix();
    if (p.body) {
        // The shadow pass leaves its own scale on this same body, so the scale has to be set again
        // before drawing here.
        p.body->SetBoundsScale(kPartsBoundsScale);
        if (!debugView && inView)
            p.body->Render(Cal3DObject::RenderUnculled);
    }

    // The discs follow the models because they blend with the colours already drawn and write no
    // depth.
    glPushMatrix();
    if (modelVariant_ == kVariantHeli)
        translate(0.0f, 1.8f, -0.2f);
    else if (modelVariant_ == kVariantEc)
        translate(-0.1f, 3.2f, -0.2f);
    else
        translate(2.0f, 3.52f, 0.0f);
    if (!debugView)
        drawRotorDisc(modelVariant_ == kVariantCabin ? 3.2f : 3.3f);
    glPopMatrix();

    glPushMatrix();
    if (modelVariant_ == kVariantHeli) {
        translate(-0.19f, 0.6f, 6.33f);
        if (!debugView)
            drawTailDisc(0.475f);
    } else if (modelVariant_ == kVariantEc) {
        // The turn carries the offset to (-6.2, 2.16, 0), and the quarter turn made in Render then
        // takes it to (0, 2.16, 6.2), close to the 6.33 along z used for kVariantHeli.
        rotateDegrees(90.0f, 0.0f, 1.0f, 0.0f);
        translate(0.0f, 2.16f, -6.2f);
        if (!debugView)
            drawTailDisc(0.4f);
    } else {
        translate(-6.86f, 4.32f, 0.0f);
        drawRotorDisc(3.2f); // the rear rotor of the tandem is a main disc, drawn in every view
    }
    glPopMatrix();
}

void HelicopterEntity::renderShadowParts(bool debugView)
{
    if (debugView)
        return;
    PrivImpl& p = *parts_;
    if (p.body)
        p.body->SetBoundsScale(kShadowBoundsScale);
    glPushMatrix();
    if (modelVariant_ == kVariantHeli) {
        translate(0.0f, 0.37f, 0.0f);
        drawRotorDisc(3.3f);
    } else if (modelVariant_ == kVariantEc) {
        translate(0.0f, 0.73f, 0.0f);
        drawRotorDisc(3.3f);
    } else {
        const Point3D& a = riderRotorOffset();
        const Point3D& b = rotorOffset();
        // There is no pop between the two discs, so the second offset adds to the first: the rear
        // translation ends at a + b + (-0.9, 0.6, 0).
        translate(a.x - 0.3f, a.y + 1.0f, a.z);
        drawRotorDisc(3.3f);
        translate(b.x - 0.6f, b.y - 0.4f, b.z);
        drawRotorDisc(3.3f);
    }
    glPopMatrix();
    if (p.body)
        p.body->Render(Cal3DObject::RenderShadowPass);
}

void HelicopterEntity::Render()
{
    if (!renderEnabled())
        return;
    QB_PROFILE("HelicopterEntity_Render");
    const HeliServices& s = heliServices();
    const bool debugView = s.physicsDebugView && s.physicsDebugView();
    const int mode = getRenderMode();

    if (mode == kRenderModeNormal && downwash_) {
        glPushMatrix();
        Matrix4 view;
        // Loading the inverse camera matrix replaces the helicopter's own transform, which is what
        // puts the downwash in world space. The push and pop around it bring the entity's matrix
        // back for the parts.
        invertMatrix(view, s.cameraMatrix ? s.cameraMatrix() : Matrix4());
        glLoadMatrixf(view.m);
        downwash_->render();
        glPopMatrix();
    }

    glPushMatrix();
    Matrix4 sway;
    // The same vector serves as rotation and, doubled, as shift: an x of 0.1 is passed as the x
    // angle and then moves the model 0.2 along the axis already turned.
    Matrix4::fromEuler(sway, swayOffset_.x, swayOffset_.y, swayOffset_.z);
    glMultMatrixf(sway.m);
    translate(2.0f * swayOffset_.x, 2.0f * swayOffset_.y, 2.0f * swayOffset_.z);
    const bool turned = modelVariant_ != kVariantHeli;
    // The other two variants get a quarter turn about y, so their part offsets are written with x
    // where kVariantHeli uses z. The pop below must keep the same condition.
    if (turned) {
        glPushMatrix();
        rotateDegrees(90.0f, 0.0f, 1.0f, 0.0f);
    }
    if (mode == kRenderModeNormal)
        renderParts(debugView);
    else if (mode == kRenderModeShadow)
        renderShadowParts(debugView);
    if (turned)
        glPopMatrix();
    glPopMatrix();

    // Drawn after both pops, so the rotor goes into the blur images without sway or quarter turn.
    if (mode == kRenderModeBlur && !debugView && parts_->rotor) {
        parts_->rotor->SetBoundsScale(modelVariant_ == kVariantCabin ? kCabinRotorBlurScale : kRotorBlurScale);
        parts_->rotor->Render(Cal3DObject::RenderCulled);
    }
}

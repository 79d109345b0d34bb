#include "world/FirstRender3DObject.h"

#include "gfx/EffectEnvironment.h"
#include "gfx/ShadowInk.h"
#include "utils/Assert.h"
#include "utils/Log.h"
#include "utils/Profiler.h"
#include "world/GraphicsEngine.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstdio>
#include <vector>

bool FirstRender3DObject::shadowsEnabled = true;

namespace {

GraphicsEngine* gameGraphics()
{
    return GraphicsEngine::game();
}

AbstractEntity* lookup(GraphicsEngine* graphics, const std::string& name)
{
    return graphics ? graphics->getObject(name) : nullptr;
}

double aspectOf(GraphicsEngine* graphics)
{
    int w = 0, h = 0;
    if (graphics)
        graphics->getScreenSize(w, h);
    return w > 0 ? static_cast<double>(h) / w : 1.0;
}

// The caller's matrices, kept while a pass draws with the light's.
void saveMatrices(double projection[16], double modelView[16])
{
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
}

void restoreMatrices(const double projection[16], const double modelView[16])
{
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixd(projection);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixd(modelView);
}

void loadLight(const Matrix4d& projection, const Matrix4d& view, double aspectCorrection, int size)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glScaled(aspectCorrection, 1.0, 1.0);
    glMultMatrixd(projection.m);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixd(view.m);
    glViewport(0, 0, size, size);
}

void lookFrom(Matrix4d& view, Matrix4d& projection, const LightFrustum& f, const Point3D& eye, const Point3D& up)
{
    lookAtMatrix(view, eye.x, eye.y, eye.z, 0.0, 0.0, 0.0, up.x, up.y, up.z);
    perspectiveMatrix(projection, f.fov, f.aspect, f.nearPlane, f.farPlane);
}

// The index of the name in a name table, scanning it all (the last equal entry wins; 0 when
// none is equal).
template <class NameAt> int slotOf(const std::string& name, int count, NameAt nameAt)
{
    int slot = 0;
    std::string entry;
    for (int i = 0; i < count; ++i) {
        nameAt(entry, i);
        if (entry == name)
            slot = i;
    }
    return slot;
}

// The entity's rotation without its translation: the caster's shadow centre sits at the light's
// look-at point.
Matrix4 rotationOnly(AbstractEntity& e)
{
    Matrix4 r = e.getRotation();
    r.m[12] = r.m[13] = r.m[14] = 0.0f;
    return r;
}

RefPtr<RenderTarget> makeTarget(int size, bool withDepth)
{
    if (!GLEW_EXT_framebuffer_object)
        return RefPtr<RenderTarget>();
    return RefPtr<RenderTarget>(new RenderTarget(size, size, withDepth));
}

} // namespace

// ---- shadows ----

tshadowobject::tshadowobject(GraphicsEngine* graphics, int size, double aspectCorrection)
    : graphics_(graphics), size_(size), aspectCorrection_(aspectCorrection)
{
    for (int i = 0; i < kMaxCasters; ++i)
        textures_[i] = new Texture2(size, size, gfx::TF_RGB8);
    target_ = makeTarget(size, true);
    if (target_) {
        drawn_ = new Texture2(size, size, gfx::TF_RGB8);
        target_->SetTexture(drawn_.get());
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
}

tshadowobject::~tshadowobject() = default;

void tshadowobject::prepareShadow(const std::string& name)
{
    if (!lookup(graphics_, name))
        return;
    const SkyShaderState& sky = effectSky();
    const Point3D eye = (-Point3D(sky.lightDirection[0], sky.lightDirection[1], sky.lightDirection[2])).unit() *
                        shadowlight::kEyeDistance;
    // With the sun at the zenith the usual up vector would lie along the view and the view
    // matrix would degenerate; then north is up.
    const bool zenith = eye.x * eye.x + eye.z * eye.z < 1e-6f;
    lookFrom(view_, projection_, frustum_, eye, zenith ? Point3D(0.0f, 0.0f, 1.0f) : Point3D(0.0f, 1.0f, 0.0f));
}

void tshadowobject::renderShadow(const std::string& name)
{
    saveMatrices(savedProjection_, savedModelView_);
    AbstractEntity* e = lookup(graphics_, name);
    if (!e)
        return;
    loadLight(projection_, view_, aspectCorrection_, size_);
    const int slot = slotOf(name, graphics_->getNumShadowCasters(),
                            [this](std::string& out, int i) { graphics_->getShadowCasterName(out, i); });
    QB_ASSERT(slot >= 0 && slot < kMaxCasters && "ridernum >= 0 && ridernum < 29");
    Texture2* texture = textures_[slot].get();
    bool offscreen = false;
    if (target_)
        offscreen = target_->Begin();
    drewIntoFrame_ = drewIntoFrame_ || !offscreen;
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const Matrix4 rotation = rotationOnly(*e);
    glMultMatrixf(rotation.m);
    glTranslatef(0.0f, -e->getShadowCentreLift(), 0.0f);
    e->setRenderMode(AbstractEntity::kRenderModeShadow);
    shadowink::begin();
    e->Render();
    const InkBounds ink = shadowink::end(texture->GetName());
    e->setRenderMode(AbstractEntity::kRenderModeNormal);
    if (target_) {
        // Only what the ground may sample changes: the reach of this pass's ink, and that of
        // the last pass's, whose texels go back to white. The rest of the texture is white.
        const shadowink::TexelRect r = shadowink::texelsRead(shadowink::unite(ink, copied_[slot]), size_);
        copied_[slot] = ink;
        target_->EndInto(*texture, false, r.x, r.y, r.width, r.height);
    } else {
        texture->Bind();
        glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 0, 0, size_, size_, 0);
        glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    }
    restoreMatrices(savedProjection_, savedModelView_);
    texture->Bind();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    e->setTexture(0, texture);
}

// ---- blur history ----

tblurobject::tblurobject(GraphicsEngine* graphics, int size, double aspectCorrection)
    : graphics_(graphics), size_(size), aspectCorrection_(aspectCorrection)
{
    // Ring k of blur entity k uses textures 9k + 1 to 9k + 9.
    for (int i = 0; i <= kRing * kMaxEntities; ++i)
        textures_[i] = new Texture2(size, size, gfx::TF_RGBA8);
    target_ = makeTarget(size, false);
    if (target_) {
        drawn_ = new Texture2(size, size, gfx::TF_RGBA8);
        target_->SetTexture(drawn_.get());
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
}

tblurobject::~tblurobject() = default;

void tblurobject::prepareBlur(const std::string& name)
{
    if (!lookup(graphics_, name)) {
        logMessage(&LOG_WARNING, "OBJWARNING: missing rider %s", name.c_str());
        return;
    }
    lookFrom(view_, projection_, frustum_, Point3D(0.0f, 10.0f, 0.0f), Point3D(0.0f, 0.0f, 1.0f));
}

void tblurobject::renderBlur(const std::string& name)
{
    prepareBlur(name);
    if (++counter_ == 10)
        counter_ = 1;
    saveMatrices(savedProjection_, savedModelView_);
    AbstractEntity* e = lookup(graphics_, name);
    const LastingFault::Change change = entityMissing_.check(!e);
    if (change == LastingFault::kBegan)
        logOutput(LOG_WARNING, "OBJWARNING: missing blur entity: %s\n", name.c_str());
    else if (change == LastingFault::kEnded)
        logOutput(LOG_PROGRESS, "blur entity %s found again\n", name.c_str());
    if (!e)
        return;
    // An entity the scene culls this frame is not drawn into its history: its slot keeps the
    // older picture (the ring turns regardless, so the others keep their places). Only its
    // shadow may still show the ring, and the helicopter's shadow cycles through its rotor's
    // pictures by its own counter, so nine older pictures do as well as new ones. The rotor cost
    // the software renderer a cleared and copied texture every frame of a ride that had long
    // left the helicopter behind.
    if (!e->inFrustum())
        return;
    const int slot = slotOf(name, graphics_->getNumBlurObjects(),
                            [this](std::string& out, int i) { graphics_->getBlurObjectName(out, i); });
    if (slot >= kMaxEntities) {
        if (!warnedTooMany_)
            logMessage(&LOG_WARNING, "Blur pass: only %d blur entities have a history; %s has none", kMaxEntities,
                       name.c_str());
        warnedTooMany_ = true;
        return;
    }
    loadLight(projection_, view_, aspectCorrection_, size_);
    glDisable(GL_FOG);
    glDepthMask(GL_FALSE);
    glDisable(GL_DEPTH_TEST);
    Texture2* history = textures_[kRing * slot + counter_].get();
    bool offscreen = false;
    if (target_)
        offscreen = target_->Begin();
    drewIntoFrame_ = drewIntoFrame_ || !offscreen;
    glClearColor(1.0f, 1.0f, 1.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_LIGHTING);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    e->setRenderMode(AbstractEntity::kRenderModeBlur);
    e->Render();
    e->setRenderMode(AbstractEntity::kRenderModeNormal);
    if (target_) {
        target_->EndInto(*history, true);
    } else {
        history->Bind();
        glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 0, 0, size_, size_, 0);
        glClearColor(1.0f, 1.0f, 1.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    restoreMatrices(savedProjection_, savedModelView_);
    e->setTexture(counter_, history);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
}

// ---- the entity ----

FirstRender3DObject::FirstRender3DObject() : FirstRender3DObject("FirstRender3DObject", true, true) {}

FirstRender3DObject::FirstRender3DObject(const std::string& name, bool shadows, bool shaders, GraphicsEngine* graphics)
    : AbstractEntity(name), graphics_(graphics ? graphics : gameGraphics())
{
    const int size = shaders ? 512 : 256;
    const double aspect = aspectOf(graphics_);
    shadow_ = std::make_unique<tshadowobject>(graphics_, size, aspect);
    blur_ = std::make_unique<tblurobject>(graphics_, size, aspect);
    shadowsEnabled = shadows;
    tweakables_.add("Toggle Shadow", &shadowsEnabled, false, true, true, "General");
}

FirstRender3DObject::~FirstRender3DObject() = default;

void FirstRender3DObject::FrameMove()
{
    QB_PROFILE("FirstRender3DObject_FM");
    if (!shadowsEnabled || !graphics_)
        return;
    pending_ = 1;
    const int casters = graphics_->getNumShadowCasters();
    QB_ASSERT(casters < tshadowobject::kMaxCasters && "maxshadows < 29");
    std::string name;
    for (int i = 0; i < casters; ++i) {
        graphics_->getShadowCasterName(name, i);
        AbstractEntity* e = graphics_->getObject(name);
        if (!e)
            break;
        e->setRenderMode(AbstractEntity::kRenderModeNormal);
        shadow_->prepareShadow(name);
    }
}

void FirstRender3DObject::Render()
{
    renderPasses(true);
}

void FirstRender3DObject::renderOffscreen()
{
    if (shadow_->hasRenderTarget() && blur_->hasRenderTarget())
        renderPasses(false);
}

void FirstRender3DObject::renderPasses(bool inScene)
{
    QB_PROFILE("FirstRender3DObject_Render");
    if (!shadowsEnabled || !pending_ || !graphics_)
        return;
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    {
        QB_PROFILE("FirstRender_Shadow");
        // Asked for every caster before any is drawn: the passes change the viewport.
        std::vector<bool> needed(std::size_t(std::max(graphics_->getNumShadowCasters(), 0)), true);
        std::string name, previous;
        if (shadowFilter_) {
            // The scene draws this entity with the camera's view times its own world matrix; the
            // off-screen step runs with the camera's view alone.
            Matrix4 view;
            glGetFloatv(GL_MODELVIEW_MATRIX, view.m);
            if (inScene && usesWorldMatrix()) {
                Matrix4 undo = getWorldMatrix();
                undo.invert();
                view *= undo;
            }
            for (std::size_t i = 0; i < needed.size(); ++i) {
                graphics_->getShadowCasterName(name, int(i));
                if (name.empty())
                    name = previous;
                needed[i] = shadowFilter_(name, view);
                previous = name;
            }
            previous.clear();
        }
        for (int i = 0; i < graphics_->getNumShadowCasters(); ++i) {
            graphics_->getShadowCasterName(name, i);
            if (name.empty())
                name = previous;
            if (!needed[std::size_t(i)]) {
                previous = name;
                continue;
            }
            shadow_->renderShadow(name);
            previous = name;
        }
    }
    const int blurs = graphics_->getNumBlurObjects();
    QB_ASSERT(blurs < tshadowobject::kMaxCasters && "maxblurs < 29");
    {
        QB_PROFILE("FirstRender_Blur");
        std::string name;
        for (int i = 0; i < blurs; ++i) {
            graphics_->getBlurObjectName(name, i);
            blur_->renderBlur(name);
        }
    }
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    // The frame was cleared before the scene; it needs clearing again only where a pass drew
    // into it (without framebuffer objects). A second full clear cost the software renderer
    // nearly as much as drawing the sky.
    const bool shadowInFrame = shadow_->takeDrewIntoFrame();
    const bool blurInFrame = blur_->takeDrewIntoFrame();
    if (shadowInFrame || blurInFrame)
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    pending_ = 0;
}

#pragma once
// The scene entity "FirstRender3DObject" (render order 1, drawn before every other entity)
// renders two kinds of off-screen textures each frame after a tick (in the frame's off-screen
// step when framebuffer objects take them):
// - every shadow caster of the graphics engine's table is drawn from the sun into its own
//   square shadow texture (entity texture slot 0), which the terrain lays under the entity;
// - every blur entity the scene draws this frame is drawn from above into the next texture of
//   its nine-texture history ring (entity texture slots 1 to 9).
// Entities are drawn in render-pass mode 1 (shadow) or 3 (blur) and decide themselves what
// belongs in the texture. At most 28 casters (more is a programming error) and two blur
// entities (a third is skipped, logged once). The passes draw into a target of their own and
// copy the picture into the entity's texture. Without framebuffer objects they draw into the
// back buffer and copy its lower-left corner; the frame is cleared afterwards.

#include "debug/Tweaker.h"
#include "entity/AbstractEntity.h"
#include "gfx/RenderTarget.h"
#include "gfx/ShadowInk.h"
#include "gfx/ShadowLight.h"
#include "gfx/Texture.h"
#include "utils/Log.h"
#include "utils/MathLib.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>

class GraphicsEngine;

// The sun's view shared by both renderers.
struct LightFrustum {
    double fov = shadowlight::kFov;
    float aspect = shadowlight::kAspect;
    double nearPlane = shadowlight::kNear;
    double farPlane = shadowlight::kFar;
};

class tshadowobject {
  public:
    static constexpr int kTableSize = 99;
    static constexpr int kMaxCasters = 29;

    tshadowobject(GraphicsEngine* graphics, int size, double aspectCorrection);
    virtual ~tshadowobject();

    // Light view and projection from the sun (nothing when no entity has that name).
    void prepareShadow(const std::string& name);
    // Draws the entity into its shadow texture and hands the texture to it.
    void renderShadow(const std::string& name);

    int getSize() const { return size_; }
    Texture2* getTexture(int i) const { return textures_[i].get(); }
    bool hasRenderTarget() const { return target_.valid(); }
    // Whether a pass since the last call drew into the frame (no framebuffer object took it).
    bool takeDrewIntoFrame() { return std::exchange(drewIntoFrame_, false); }
    const Matrix4d& getLightView() const { return view_; }
    const Matrix4d& getLightProjection() const { return projection_; }

  private:
    GraphicsEngine* graphics_;
    RefPtr<Texture2> textures_[kTableSize];
    RefPtr<RenderTarget> target_;
    // What target_ draws into; each caster's texture gets a copy (RenderTarget::EndInto).
    RefPtr<Texture2> drawn_;
    // The ink each texture got with its last copy (the whole texture before the first).
    InkBounds copied_[kTableSize];
    int size_;
    double aspectCorrection_;
    LightFrustum frustum_;
    Matrix4d view_, projection_;
    double savedProjection_[16] = {}, savedModelView_[16] = {};
    bool drewIntoFrame_ = false;
};

class tblurobject {
  public:
    static constexpr int kTableSize = 99;
    static constexpr int kRing = 9;
    static constexpr int kMaxEntities = 2;

    tblurobject(GraphicsEngine* graphics, int size, double aspectCorrection);
    virtual ~tblurobject();

    // Looking straight down on the entity (a missing one is logged and changes nothing).
    void prepareBlur(const std::string& name);
    // Draws the entity into the next texture of its ring and hands the texture to it; a culled
    // entity is left as it was (the ring still turns).
    void renderBlur(const std::string& name);

    int getSize() const { return size_; }
    Texture2* getTexture(int i) const { return textures_[i].get(); }
    // The ring position of the current frame, 1 to 9 (starts at 1, so the first frame uses 2).
    int getCounter() const { return counter_; }
    bool hasRenderTarget() const { return target_.valid(); }
    // Whether a pass since the last call drew into the frame (no framebuffer object took it).
    bool takeDrewIntoFrame() { return std::exchange(drewIntoFrame_, false); }

  private:
    // The blurred entity missing from the scene (every frame while it is): reported once.
    LastingFault entityMissing_;
    GraphicsEngine* graphics_;
    RefPtr<Texture2> textures_[kTableSize];
    RefPtr<RenderTarget> target_;
    RefPtr<Texture2> drawn_;
    int size_;
    double aspectCorrection_;
    LightFrustum frustum_;
    Matrix4d view_, projection_;
    double savedProjection_[16] = {}, savedModelView_[16] = {};
    int counter_ = 1;
    bool warnedTooMany_ = false;
    bool drewIntoFrame_ = false;
};

class FirstRender3DObject : public AbstractEntity {
  public:
    // The shadow and blur passes of every frame; the program-wide switch, shown as "Toggle
    // Shadow" in the tweaker's group "General".
    static bool shadowsEnabled;

    FirstRender3DObject();
    // shadows: the setup's shadow option (copied into shadowsEnabled); shaders: the setup's shader
    // switch (textures 512 square with, 256 without). graphics: the engine whose name tables
    // and scene are used (null: the game's, GraphicsEngine::game).
    FirstRender3DObject(const std::string& name, bool shadows, bool shaders, GraphicsEngine* graphics = nullptr);
    ~FirstRender3DObject() override;
    QB_ENTITY_TYPE(FirstRender3DObject, "FirstRender")

    void Init(const char*, float, float, float) override {}
    void FrameMove() override;
    void Render() override;
    // With framebuffer objects the shadow and blur passes draw here, before the scene (the main
    // loop calls this ahead of the frame); without, they draw into the frame in Render.
    void renderOffscreen() override;

    // Whether a caster's shadow texture is needed this frame, given its name and the camera's
    // world-to-eye matrix, with the frame's projection and viewport current. A caster it turns
    // down is not drawn and keeps its texture as it was. Empty (the default): every caster is.
    using ShadowFilter = std::function<bool(const std::string& name, const Matrix4& cameraView)>;
    void setShadowFilter(ShadowFilter filter) { shadowFilter_ = std::move(filter); }

    tshadowobject* getShadowRenderer() const { return shadow_.get(); }
    tblurobject* getBlurRenderer() const { return blur_.get(); }
    bool isPending() const { return pending_ != 0; }

  private:
    GraphicsEngine* graphics_;
    std::unique_ptr<tshadowobject> shadow_;
    std::unique_ptr<tblurobject> blur_;
    int pending_ = 0;
    // The passes, once per update; inScene: called from Render, the entity's world matrix on the
    // model-view stack.
    void renderPasses(bool inScene);
    ShadowFilter shadowFilter_;
    TweakableOwner tweakables_;
};

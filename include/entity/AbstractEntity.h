#pragma once
// The base of every object in the 3-D world. It carries the instance name the scene keys it by,
// the transform (rotation and translation, composed into the world matrix), the flags through
// which the scene decides whether to update, draw, frustum-test and camera-follow it, and a
// machine of named states.

#include "entity/EntityState.h"
#include "utils/Math3D.h"
#include "utils/Referenced.h"

#include <any>

#include <map>
#include <string>
#include <typeinfo>

class AbstractController;
class AbstractGamePlayParams;
class Texture;

// Named creation parameters handed to the factory (valid only inside Init).
using EntityParams = std::map<std::string, std::any>;

class AbstractEntity : public Referenced {
  public:
    // Rotation axis codes of setRotationAxis/rotate.
    static constexpr int kAxisY = 10; // second Euler position
    static constexpr int kAxisX = 11; // first
    static constexpr int kAxisZ = 12; // third

    // Render orders.
    static constexpr int kRenderOrderHidden = 0; // found by name, never updated or drawn (the camera's anchor)
    static constexpr int kRenderOrderFirst = 1;  // the shadow and blur passes, before everything else
    static constexpr int kRenderOrderTerrain = 4;
    static constexpr int kRenderOrderBuoy = 6;
    static constexpr int kRenderOrderWorldObject = 7; // assets, bonuses, the rider's track
    static constexpr int kRenderOrderDefault = 8;     // every entity that sets none
    static constexpr int kRenderOrderForest = 9;
    static constexpr int kRenderOrderHelicopter = 11;

    AbstractEntity();
    explicit AbstractEntity(const std::string& name);
    AbstractEntity(const std::string& name, int renderOrder);
    ~AbstractEntity() override;

    // A fresh default-constructed entity of the same class (nothing copied).
    virtual AbstractEntity* clone() const = 0;
    virtual const char* getTypeName() const = 0;
    // True when type is exactly the entity's dynamic type (base classes do not match).
    virtual bool isType(const std::type_info& type) const = 0;
    // Builds the entity at the given position; name selects a variant (often empty).
    virtual void Init(const char* name, float x, float y, float z) = 0;
    // Called once by the scene when the entity has been added to it.
    virtual void onActivation() {}
    virtual void hookReserved0() {}
    virtual void hookReserved1(int) {}
    virtual void Render() = 0;
    // The frame's off-screen passes (render targets the entity draws and then reads), once per
    // update: the main loop runs them for the coming frame before it finishes the one before
    // (Scene3D::renderOffscreen), and the scene asks again before it draws any entity, where
    // nothing is left to do unless an update came between. A render target read back or
    // mipmapped in the middle of the frame makes the software renderer finish everything queued
    // before it first; ahead of the frame that is the last frame's drawing, which the post
    // effects wait for anyway.
    virtual void renderOffscreen() {}
    virtual void FrameMove() {}
    virtual void followCamera(Matrix4 camera) { (void)camera; }

    // ---- name, flags and values (plain accessors) ----
    const std::string& getName() const { return name_; }
    void setName(const std::string& name) { name_ = name; }
    // The shadow passes draw the entity into its shadow texture (whether it is drawn at all is
    // the render order's business).
    void setCastsShadow(bool castsShadow) { castsShadow_ = castsShadow; }
    bool castsShadow() const { return castsShadow_ != 0; }
    // How far along its own up axis the middle of what the entity draws lies above its position:
    // the shadow pass and the ground's projector centre the light's frustum there, so that a
    // caster whose origin is at its feet does not lose its head to the frustum's edge.
    void setShadowCentreLift(float lift) { shadowCentreLift_ = lift; }
    float getShadowCentreLift() const { return shadowCentreLift_; }
    Point3D getShadowCentre() const
    {
        return getPosition() + Point3D(rotation_.m[4], rotation_.m[5], rotation_.m[6]) * shadowCentreLift_;
    }
    void setMotionBlurred(bool on) { motionBlurred_ = on; }
    bool isMotionBlurred() const { return motionBlurred_ != 0; }
    void setFollowsCamera(bool on) { followsCamera_ = on; }
    bool followsCamera() const { return followsCamera_ != 0; }
    // The scene updates and draws every entity whose render order is not kRenderOrderHidden,
    // in ascending order (equal orders by name).
    int getRenderOrder() const { return renderOrder_; }
    void setRenderOrder(int order) { renderOrder_ = order; }
    // The render-pass mode: what the entity's Render is drawing for.
    static constexpr int kRenderModeNormal = 0;
    static constexpr int kRenderModeShadow = 1; // into its shadow texture
    static constexpr int kRenderModeBlur = 3;   // into a blur history texture
    int getRenderMode() const { return renderMode_; }
    void setRenderMode(int mode) { renderMode_ = mode; }
    // Ten texture references the shadow and blur passes fill: slot 0 the entity's shadow
    // texture, slots 1 to 9 its blur history. A slot outside 0..9 is fatal.
    static constexpr int kNumTextures = 10;
    void setTexture(int slot, Texture* texture);
    Texture* getTexture(int slot) const;
    bool usesWorldMatrix() const { return usesWorldMatrix_ != 0; }
    void setUsesWorldMatrix(bool on) { usesWorldMatrix_ = on; }
    bool inFrustum() const { return inFrustum_ != 0; }
    void setInFrustum(bool on) { inFrustum_ = on; }
    AbstractController* getController() const { return controller_; }
    void setController(AbstractController* c) { controller_ = c; }
    EntityParams* getCreationParams() const { return creationParams_; }
    void setCreationParams(EntityParams* p) { creationParams_ = p; }
    EntityState* getCurrentState() const { return currentState_.get(); }
    void setCurrentState(EntityState* s) { currentState_ = s; }
    bool transformChanged() const { return transformChanged_ != 0; }
    void setTransformChanged(bool on) { transformChanged_ = on; }
    BoundingBox& getBoundingBox() { return boundingBox_; }
    const BoundingBox& getBoundingBox() const { return boundingBox_; }
    AbstractGamePlayParams* getGamePlayParams() const { return gamePlayParams_; }
    // Takes ownership (deleted by the destructor).
    void setGamePlayParams(AbstractGamePlayParams* p);

    // ---- transform ----
    void setPosition(const Point3D& p);
    Point3D getPosition() const { return Point3D(translation_.m[12], translation_.m[13], translation_.m[14]); }
    void setTranslation(const Matrix4& m);
    void setRotation(const Matrix4& m);
    // Axis kAxisX, kAxisY or kAxisZ; another axis leaves the rotation as it is.
    void setRotationAxis(int axis, float angle);
    // rotation = rotation x R; the world matrix is recomputed only by the next getter or setter.
    void rotate(int axis, float angle);
    // world = translation x rotation, recomputed on every call.
    const Matrix4& getWorldMatrix();
    Matrix4& getRotation() { return rotation_; }
    Matrix4& getTranslation() { return translation_; }
    Matrix4& getLocalMatrix() { return localMatrix_; }
    void setLocalMatrix(const Matrix4& m) { localMatrix_ = m; }
    // forward, up and right from the rotation.
    void updateAxes();
    void setLookAt(const Point3D& eye, const Point3D& target, const Point3D& up);
    const Point3D& getForward() const { return forward_; }
    const Point3D& getUp() const { return up_; }
    const Point3D& getRight() const { return right_; }

    // ---- states ----
    void AddState(EntityState* state);
    EntityState* findState(const std::string& name) const;
    void setState(const std::string& name);

  protected:
    // Calls update() of the current state when there is one (most FrameMoves do this each tick).
    void updateCurrentState();

  private:
    void composeWorld();
    static void axisRotation(Matrix4& out, int axis, float angle);

    int renderMode_ = kRenderModeNormal;
    AbstractController* controller_ = nullptr;
    EntityParams* creationParams_ = nullptr;
    RefPtr<EntityState> currentState_;
    AbstractGamePlayParams* gamePlayParams_ = nullptr;
    std::map<std::string, RefPtr<EntityState>> states_;
    unsigned char transformChanged_ = 1;
    Matrix4 world_;
    Matrix4 rotation_;
    Matrix4 translation_;
    Matrix4 localMatrix_;
    Point3D forward_, up_, right_;
    unsigned char castsShadow_ = 0;
    float shadowCentreLift_ = 0.0f;
    unsigned char motionBlurred_ = 0;
    unsigned char followsCamera_ = 0;
    std::string name_ = "noname";
    int renderOrder_ = kRenderOrderDefault;
    BoundingBox boundingBox_;
    unsigned char usesWorldMatrix_ = 1;
    unsigned char inFrustum_ = 1;
    RefPtr<Texture> textures_[kNumTextures];
};

// Implements clone, getTypeName and isType for an entity class with a default constructor.
#define QB_ENTITY_TYPE(Class, TypeName)                                                                                \
    AbstractEntity* clone() const override                                                                             \
    {                                                                                                                  \
        return new Class();                                                                                            \
    }                                                                                                                  \
    const char* getTypeName() const override                                                                           \
    {                                                                                                                  \
        return TypeName;                                                                                               \
    }                                                                                                                  \
    bool isType(const std::type_info& type) const override                                                             \
    {                                                                                                                  \
        return type == typeid(Class);                                                                                  \
    }

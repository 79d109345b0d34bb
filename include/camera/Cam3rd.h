#pragma once
// The rider chase camera (id 1): follows the target rider from behind and slightly above, swings
// round when the board drifts, pulls back while the rider steers or slides, holds a longer
// distance at low speed and a shorter one at high speed (four presets blended over 4 s), leans a
// little with the rider's averaged up vector, and climbs when the ground ahead would hide the
// track. The eye never ends less than the lift (1 .. 1 + "neckscaleHeight") above the ground
// under it; then it is kept out of the rider's body and of the trees and solid objects between
// it and the neck (CameraClearance). Tunables in the tweak group "Cam3rd".

#include "camera/AbstractCamera.h"
#include "camera/FollowedEntity.h"
#include "debug/Tweaker.h"

class CameraServices;
struct CameraTarget;

class Cam3rd : public AbstractCamera {
  public:
    // Preset distances and responses (the distance spring's time_90), by preset id 1..4.
    static constexpr int kPresetCount = 4;
    static constexpr int kBlendDuration = 4000;
    static constexpr int kMaxOcclusion = 6000;
    static constexpr int kHistoryLength = 33;
    static constexpr float kSpringRate = 1.75f;

    explicit Cam3rd(Camera* manager);

    void OnTrigger() override {}
    void OnContact(const PhysicContactInfo&) override {}
    // Setup needs the target entity (fatal without it); the floats are ignored.
    void Setup(float, float, float, float, float, float) override;
    void Update() override;
    void Render() override {}

    // Starts a blend to preset id unless one runs (force overrides) or id is the current preset.
    void setPreset(int id, bool force);

    // State, for the screens of tests and tools.
    int getPreset() const { return preset_; }
    bool isBlending() const { return blending_; }
    float getCurrentDistance() const { return currentDistance_; }
    float getDistanceGoal() const { return distanceGoal_; }
    float getDistance() const { return distanceState_.x; }
    int getOcclusionTime() const { return occlusionTime_; }
    void setOcclusionTime(int ms) { occlusionTime_ = ms; }
    const Point3D& getViewDirection() const { return viewDirection_; }
    // The point the moving view last looked at.
    const Point3D& getLookPoint() const { return lastLook_; }
    // The occlusion lift: how far at least the eye stays above the ground (1 .. 1 + the
    // "neckscaleHeight" tunable).
    float getLift() const;

  private:
    void startBlend(int preset);
    // While the rider is too slow to move the camera: the held eye only moves out of solids.
    void holdOutOfSolids(CameraServices& services, const CameraTarget& target);
    void updatePreset(int speedRange, float steer, float drift, int dt);

    float targetDistance_ = 0.0f, targetResponse_ = 0.0f;
    float startDistance_ = 0.0f, startResponse_ = 0.0f;
    float currentDistance_ = 0.0f, currentResponse_ = 0.0f;
    int occlusionTime_ = 0;
    bool blending_ = false;
    int blendDuration_ = 0;
    int blendElapsed_ = 0;
    int preset_ = 1;
    Point3D directionVelocity_;
    Point3D viewDirection_;
    Point3D distanceState_;
    Point3D distanceVelocity_;
    float distanceGoal_ = 0.0f;
    // The look point and up vector of the last moving update, for the held view.
    bool hasView_ = false;
    Point3D lastLook_, lastUp_;
    // Logs once while the followed entity is gone.
    FollowedEntity target_{"Cam3rd"};
    TweakableOwner tweakables_;
};

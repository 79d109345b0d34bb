#pragma once
// The cameras of the helicopter phases: riding along the helicopter's flank watching the rider
// (id 8), looking out of the open door (24), watching the helicopter from below and behind while
// the rider drops out (18), and watching it arrive for a pick-up (11). The helicopter is the scene
// entity "heli0"; the rider is the manager's target. Setup ignores its six floats. A followed
// entity that leaves the scene while the camera is in use keeps the last view (logged once).

#include "camera/AbstractCamera.h"
#include "camera/FollowedEntity.h"
#include "debug/Tweaker.h"

class CamHeliChaseRider : public PlainCamera {
  public:
    static constexpr float kSetupFov = 55.0f;
    // The zoom actions move the field of view by this, within these bounds (degrees).
    static constexpr float kZoomStep = 5.0f;
    static constexpr float kMinFov = 10.0f;
    static constexpr float kMaxFov = 120.0f;
    static constexpr float kMaxBlocked = 6000.0f;

    explicit CamHeliChaseRider(Camera* manager);
    // Field of view 55, the blocked time cleared, then Update.
    void Setup(float, float, float, float, float, float) override;
    // The eye rides at the helicopter's right ("dist"), up ("height") and forward (the second
    // "dist"), sinking up to 5 while the helicopter's body hides the rider; it looks at the rider
    // with the helicopter's up. "IncreaseCameraDistance" / "DecreaseCameraDistance" narrow / widen
    // the view by 5 degrees (10..120) and set the manager's target field of view.
    void Update() override;

    float getFov() const { return fov_; }
    float getBlockedTime() const { return blockedTime_; }

  private:
    // True when the first helicopter hit of the ray from eye to target lies within 5.2 of the
    // helicopter's position.
    bool isViewBlocked(const Point3D& eye, const Point3D& target, const Point3D& heli) const;

    float fov_ = 0.0f;
    float blockedTime_ = 0.0f;
    FollowedEntity target_{"CamHeliChaseRider"};
    FollowedEntity heli_{"CamHeliChaseRider"};
    TweakableOwner tweakables_;
};

class CamHeliDoor : public PlainCamera {
  public:
    static constexpr float kSetupTargetHeight = -7.0f;
    static constexpr float kMinTargetHeight = -11.0f;
    static constexpr float kMaxTargetHeight = -1.0f;

    explicit CamHeliDoor(Camera* manager);
    // Target height -7, then Update.
    void Setup(float, float, float, float, float, float) override;
    // Looks from the target's door offset ("eyex", "eyey", "eyez" along its right, up, forward,
    // plus the helicopter's hover sway) down to the target height below it.
    void Update() override;

    // Target height += delta, kept within -11..-1.
    void adjustTargetHeight(float delta);
    float getTargetHeight() const { return targetHeight_; }

  private:
    float targetHeight_ = 0.0f;
    FollowedEntity target_{"CamHeliDoor"};
    FollowedEntity heli_{"CamHeliDoor"};
    TweakableOwner tweakables_;
};

class CamHeliDropout : public PlainCamera {
  public:
    // The eye stays at least this high above the ground.
    static constexpr float kGroundClearance = 6.0f;

    explicit CamHeliDropout(Camera* manager);
    // Blend 1, then Update.
    void Setup(float, float, float, float, float, float) override;
    // Looks at the helicopter from behind, left and below it ("camdrop_1..3"), at least 6 above
    // the ground.
    void Update() override;

  private:
    Point3D centre_, eye_, offset_;
    float blend_ = 0.0f;
    FollowedEntity heli_{"CamHeliDropout"};
    TweakableOwner tweakables_;
};

class CamPickupHeli : public PlainCamera {
  public:
    using PlainCamera::PlainCamera;
    // Keeps the manager's eye and looks at "heli0" (fatal without it).
    void Setup(float, float, float, float, float, float) override;
    // Follows "heli0" with the eye fixed.
    void Update() override;

  private:
    Point3D centre_, eye_;
    FollowedEntity heli_{"CamPickupHeli"};
};

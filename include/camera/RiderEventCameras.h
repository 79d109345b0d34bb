#pragma once
// The cameras of the moments of a run, each following the manager's target (the rider): in the
// air (id 25), out of balance (26), after a bail (17), at the end of a run (10), at the start of a
// free ride (5) and during replays (16). v below is the rider's velocity with y := 0 and v^ its
// unit vector (zero at rest). Setup without the target is fatal; a target that leaves the scene
// while the camera is in use keeps the last view (logged once). The updates of the air,
// out-of-balance, bail and end-of-run cameras keep the eye out of the rider's body, the trees and
// the solid world objects (CameraClearance).

#include "camera/AbstractCamera.h"
#include "camera/FollowedEntity.h"

class Cam3rdOnAir : public PlainCamera {
  public:
    using PlainCamera::PlainCamera;
    // 7 behind along v^ and 2 up (15 straight up at rest), at least 1 above the ground.
    void Setup(float, float, float, float, float, float) override;
    // 5 behind along v^ and 5 up, at least 5 above the ground.
    void Update() override;

  private:
    Point3D centre_, eye_;
    FollowedEntity target_{"Cam3rdOnAir"};
};

class Cam3rdOutOfBalance : public PlainCamera {
  public:
    using PlainCamera::PlainCamera;
    // 10 behind along v^ and 15 up, at least 5 above the ground; a resting rider prints "no
    // outofbalanceCAM update because of diff.mag() near zero..." and changes nothing.
    void Setup(float, float, float, float, float, float) override;
    // 5 behind along v^ and 15 up, at least 3 above the ground.
    void Update() override;

  private:
    Point3D centre_, eye_;
    FollowedEntity target_{"Cam3rdOutOfBalance"};
};

class CamBail : public PlainCamera {
  public:
    static constexpr float kRadius = 15.0f;
    static constexpr float kTurnRate = 0.0002f; // radians per ms, outside transitions

    using PlainCamera::PlainCamera;
    // Starts the orbit from the view in use ("init out of balance cam"), then Update.
    void Setup(float, float, float, float, float, float) override;
    // Circles the point on the ground under the rider at radius 15, at least 15 above the ground;
    // holds while the board rests. Needs a terrain.
    void Update() override;

    float getAngle() const { return angle_; }

  private:
    Point3D centre_, eye_, baseBack_, baseRight_;
    float angle_ = 0.0f;
    float radius_ = 0.0f;
    FollowedEntity target_{"CamBail"};
};

class CamEndOfRun : public PlainCamera {
  public:
    static constexpr float kZoomOut = 1.5f;
    static constexpr float kZoomIn = 0.2f;
    static constexpr int kZoomDuration = 1500;
    static constexpr float kHeightLimit = 33.0f;

    using PlainCamera::PlainCamera;
    void Setup(float, float, float, float, float, float) override;
    // Looks at the rider from its left, the zoom distance away; the target must be a rider (fatal
    // otherwise). A side blocked by trees or objects gives way to the nearest free one (30 degree
    // steps round the rider); a zoom closer than the body allows ends just outside it. A running
    // zoom advances after the view (shows from the next tick).
    void Update() override;

    // Zooms from the current distance to 0.2 over 1500 ms (smoothstep); height offset 0.
    void zoomIn();
    // Back to 1.5 at once; height offset 0.
    void resetZoom();
    bool isZoomedIn() const;
    bool isZoomedOut() const;
    // Height offset += delta / 2, refused when the sum leaves -33..33 (exclusive).
    void adjustHeight(float delta);

    float getZoom() const { return zoom_; }
    float getHeightOffset() const { return heightOffset_; }

  private:
    float zoom_ = kZoomOut;
    float zoomStart_ = 0.0f, zoomTarget_ = 0.0f;
    int zoomElapsed_ = 0;
    int zoomDuration_ = 3000;
    bool zooming_ = false;
    float heightOffset_ = 0.0f;
    FollowedEntity target_{"CamEndOfRun"};
};

class CamInitFreeride : public PlainCamera {
  public:
    using PlainCamera::PlainCamera;
    // The eye := (d, e, f); then Update.
    void Setup(float, float, float, float d, float e, float f) override;
    void Update() override;

  private:
    Point3D centre_, eye_;
    FollowedEntity target_{"CamInitFreeride"};
};

class CamReplay : public PlainCamera {
  public:
    using PlainCamera::PlainCamera;
    // The eye 20 n.y + 5 behind the rider along its forward axis (n the averaged ground normal
    // there), 1 above the ground; needs a terrain (fatal otherwise).
    void Setup(float, float, float, float, float, float) override;
    // Follows the rider from that fixed eye.
    void Update() override;

  private:
    Point3D centre_, eye_;
    FollowedEntity target_{"CamReplay"};
};

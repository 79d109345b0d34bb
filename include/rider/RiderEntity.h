#pragma once
// The snowboarder: one entity that owns the board's physics actor, the ragdoll, the hand
// triggers, the skinned model, the ride-control, animation and sound drivers and the rider's
// gameplay parameters, and that moves the whole assembly once per game tick. "rider0" is the
// player, "alien0" the AI rider, and a replay ghost is made with the creation parameter "ghost".
//
// Life: the factory creates it ("Rider") and runs Init (model, drivers, parameters; state
// "paused"); the scene's onActivation builds the board, ride control, ragdoll and triggers. The
// game flow then switches the states "heli", "ride", "replay", "paused" and calls the hand-over
// operations below. Everything it needs of the game comes through riderServices().

#include "camera/CameraServices.h"
#include "entity/AbstractEntity.h"
#include "physic/RiderPhysicOwner.h"
#include "utils/Math3D.h"
#include "utils/Referenced.h"

#include <list>
#include <memory>
#include <string>

class BoardPhysicModel;
class Cal3DObject;
class FreerideGameInfo;
class PhysicEngine;
class RagdollSkeleton;
class RiderAnimHandling;
class RiderGamePlayParams;
class RiderInputHandling;
class RiderRagdoll;
class RiderSoundlogic;
class RiderTriggerPhysicModel;
class SnowTrack;
class SnowTrailManager;
struct RiderBodyWorld;

// A reference-counted effect that works on the rider's parameters for a number of ticks.
class RiderTimedItem : public Referenced {
  public:
    explicit RiderTimedItem(int count) : remaining(count) {}
    virtual void apply(RiderGamePlayParams& params) = 0;
    int remaining;
};

class RiderEntity : public AbstractEntity, public RiderPhysicOwner, public RiderMotionSource {
  public:
    QB_ENTITY_TYPE(RiderEntity, "Rider")

    static constexpr int kMaxContactKinds = 99;
    // The kind under which the board's edge track receives its nodes (above every contact kind).
    static constexpr int kEdgeTrackKind = 100;
    static constexpr int kTrackNodes = 1000;
    static constexpr int kNoTrack = -1;
    static constexpr float kHelicopterSeatUp = 0.2f;
    static constexpr float kHelicopterSeatForward = 4.3f;
    static constexpr float kLookAtDistance = 25.0f;
    static constexpr int kGhostModelMode = 4; // a mode in which the model draws nothing
    // Paused poses 1..6 and the animations they play.
    static constexpr int kPausedPoses = 6;

    // One board contact of the last physics step.
    struct ContactRecord {
        Point3D point, normalForce, frictionForce;
        int kind;
    };

    RiderEntity();
    ~RiderEntity() override;

    // The model named name (its configuration "cal/<name>.cfg"), drivers and gameplay parameters;
    // leaves the rider in "paused".
    void Init(const char* name, float x, float y, float z) override;
    // Board, ride control, ragdoll, hand triggers and sounds; the board is held.
    void onActivation() override;
    void hookReserved0() override {}
    void Render() override;
    void FrameMove() override;

    // ---- hand-over operations of the game flow ----
    // Holds the physics and puts the (kinematic) board at the position, turned by the rotation
    // part of given (a translation in it is ignored).
    void setTransform(const Point3D& position, const Matrix4& given);
    // The board rides: dynamic, the control's hold flag cleared.
    void enablePhysics();
    // The board is held kinematic and the physics steps of FrameMove are skipped.
    void disablePhysics();
    // A new run: parameters, impact protection, pose values, board, contacts, controller, ride
    // control and the model's ragdoll pose reset.
    void resetRun();
    // The pose the "paused" state shows: 0 none (animated), 1..6 fixed.
    void setPausedPose(int kind) { pausedPose_ = kind; }
    int getPausedPose() const { return pausedPose_; }
    // Clears the animations and plays the pose's animation (1 -> 25, 2 -> 26, 3 -> 21, 4 -> 1,
    // 5 -> 2, 6 -> 27; others nothing).
    void playPausedPose(int kind);
    static int pausedPoseAnimation(int kind);
    void setDebugRender(bool on);
    bool isDebugRender() const { return debugRender_; }
    // The board dynamic and still.
    void stopBoard();
    // A push along the board's nose (jumping out of the helicopter).
    void pushBoard(float strength);
    std::string getRiderName() const { return configName_; }
    // The run record; the rider holds it, so a record lives until the next run replaces it or
    // the rider goes.
    FreerideGameInfo* getGameInfo() const { return gameInfo_.get(); }
    void setGameInfo(FreerideGameInfo* info);
    // The edge track's id; -1 without one.
    int getTrailId() const { return trackIds_[0]; }
    // Distance of point from the line through origin along direction.
    static float pointLineDistance(const Point3D& point, const Point3D& origin, const Point3D& direction);
    // Debug drawing of a quad under "rider0" (fatal without one).
    void RenderDummyPlane();

    // ---- the board's reports (RiderPhysicOwner) ----
    void updateBoardBase(int kind, const Point3D& point, const Point3D& vector) override;
    void addContactPoint(int ball, const Point3D& position, const Point3D& normalForce,
                         const Point3D& frictionForce) override;
    Point3D getRiderPosition() const override { return getPosition(); }
    Point3D getStoredBoardVelocity() const override;

    // ---- what the chase cameras read (RiderMotionSource) ----
    void getRiderMotion(RiderMotion& out) const override;

    // ---- contacts, tracks and pose ----
    // This tick's contacts: air or ground, impact, sprays, the two edge points, the rock bail and
    // the edge track's node.
    void processContacts();
    // The model's pose: upright or following the board, leaning back and sinking into powder.
    void updateModelPose(bool paused);
    // Every node of the rider's tracks: kind 1 and 3 the hand tracks, kEdgeTrackKind the edge
    // track (others only mark the board track on); width 10 x normalised speed + 1.
    void addTrackNode(const Point3D& a, const Point3D& b, int kind);

    // ---- parts ----
    RiderGamePlayParams* getParams() const;
    BoardPhysicModel* getBoardModel() const { return board_.get(); }
    RiderRagdoll* getRagdoll() const { return ragdoll_.get(); }
    RiderTriggerPhysicModel* getTriggerModel() const { return triggers_.get(); }
    Cal3DObject* getModel() const { return model_.get(); }
    RiderInputHandling* getInputHandling() const { return inputHandling_.get(); }
    RiderAnimHandling* getAnimHandling() const { return animHandling_.get(); }
    const std::list<ContactRecord>& getContacts() const { return contacts_; }
    std::list<RefPtr<RiderTimedItem>>& timedItems() { return timedItems_; }
    const Point3D& getRagdollUp() const { return ragdollUp_; }
    bool isGhost() const { return ghost_; }
    bool isInHelicopter() const { return inHelicopter_; }
    void setInHelicopter(bool on) { inHelicopter_ = on; }
    bool isPhysicsHeld() const { return physicsHeld_; }
    bool isPhysicsDisabled() const { return physicsDisabled_; }
    bool hasHitObstacle() const { return hitObstacle_; }
    bool isRecordReplay() const { return recordReplay_; }
    // While set, each riding tick hands the rider's position to the replay recorder.
    void setRecordReplay(bool on) { recordReplay_ = on; }
    int getBoardType() const { return boardType_; }
    float getImpactProtection() const { return impactProtection_; }
    const std::string& getModelName() const { return modelName_; }
    // The state's name ("" without one).
    std::string getStateName() const;

    // The process-wide tuning values of the helicopter seat (group "heli").
    static float& seatOffsetX();
    static float& seatOffsetY();
    static float& seatOffsetZ();

  private:
    void buildRagdoll();
    // Gives the three snow tracks back to the store (their trails stay until the slot is cleared).
    void releaseTracks();
    void runFrame();
    void renderModelPass();
    void renderShadowPass();
    RiderBodyWorld bodyWorld() const;
    PhysicEngine* physics() const { return physics_; }

    std::list<ContactRecord> contacts_;
    bool contactKindMarks_[kMaxContactKinds] = {};
    Point3D ragdollUp_{0.0f, 1.0f, 0.0f};
    Point3D ragdollUpUnit_{0.0f, 1.0f, 0.0f};
    int pausedPose_ = 0;
    bool ghost_ = false;
    bool recordReplay_ = false;
    bool inHelicopter_ = false;
    RefPtr<RiderRagdoll> ragdoll_;
    RefPtr<BoardPhysicModel> board_;
    bool debugRender_ = false;
    std::unique_ptr<int> debugObject_; // the debug drawing's state (draws nothing)
    std::unique_ptr<RiderInputHandling> inputHandling_;
    std::unique_ptr<RiderAnimHandling> animHandling_;
    RefPtr<RiderTriggerPhysicModel> triggers_;
    Point3D previousEdgePoints_[2];
    std::list<float> leanHistory_;
    std::list<float> sinkHistory_;
    std::string configName_ = "noname";
    float sinkBumpTime_ = 0.0f;
    float sinkBump_ = 0.0f;
    RefPtr<Cal3DObject> model_;
    std::unique_ptr<RagdollSkeleton> skeleton_;
    PhysicEngine* physics_ = nullptr;
    bool physicsHeld_ = false;
    bool boardTrackOn_ = false;
    bool physicsDisabled_ = true;
    bool hitObstacle_ = false;
    std::string modelName_;
    float surfaceHardness_ = 0.0f;
    int trackIds_[3] = {kNoTrack, kNoTrack, kNoTrack};
    // The edge, kind-1 and kind-3 tracks; the store stays alive while the rider holds them.
    SnowTrack* tracks_[3] = {nullptr, nullptr, nullptr};
    RefPtr<SnowTrailManager> trailStore_;
    float poseBlends_[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float smoothedLean_ = 0.0f;
    // The surface kind and share at (x, z); false without a terrain.
    static bool surfaceAt(float x, float z, int& kind, float& share);
    std::unique_ptr<RiderSoundlogic> soundLogic_;
    std::list<RefPtr<RiderTimedItem>> timedItems_;
    float impactProtection_ = 1.0f;
    int boardType_ = 1;
    RefPtr<FreerideGameInfo> gameInfo_;
};

#pragma once
// The physical body of a character: capsule bodies on the skeleton's main bones, held together by
// D6 joints, hanging from a light "fake body" that follows the animated skeleton root. Hands and
// head are pulled toward their animated places; the bodies' poses go back onto the skinned model,
// so the upper body sways with the ride. One class serves the human figures ("jorry",
// "jorselect", "pilot...") and the alien ("alien...", "aliensel"), with two sets of body sizes.
//
// Build (the rider, in this order): PhysicEngine::AddModel (Init: the material), set ownerOffset
// and the board actor, UnlinkBoard, LinkSkeleton, CreateBodies, CreateJoints, UpdateSkeleton.
// Then UpdateSkeleton once per tick. PhysicEngine::RemoveModel runs Destroy.
//
// A body's slot number (RagdollSlot) is the kind in its actor record, by which contact reports
// name the body part. Bodies a build could not make are absent: joints to them are skipped, reads
// of their position give (0, 0, 0) and forces on them do nothing.

#include "physic/PhysicModel.h"
#include "physic/RagdollSkeleton.h"
#include "physic/RiderBodyWorld.h"
#include "physic/runtime/NxMaterial.h"
#include "utils/Log.h"
#include "utils/Math3D.h"

#include <memory>
#include <string>

namespace nx {
class NxActor;
class NxJoint;
} // namespace nx

enum RagdollSlot {
    kSlotRoot = 0, // the skeleton root: the fake body
    kSlotLeftCalf = 1,
    kSlotLeftForearm = 2,
    kSlotLeftThigh = 3,
    kSlotLeftUpperArm = 4,
    kSlotLeftHand = 5,
    kSlotNeck = 6,
    kSlotHead = 7,
    kSlotPelvis = 8,
    kSlotSpine = 9,
    kSlotSpine1 = 10,
    kSlotSpine2 = 11,
    kSlotRightCalf = 12,
    kSlotRightForearm = 13,
    kSlotRightThigh = 14,
    kSlotRightUpperArm = 15,
    kSlotRightHand = 16,
    kSlotRightClavicle = 17,
    kSlotLeftClavicle = 18,
    kSlotRightFoot = 19,
    kSlotLeftFoot = 20,
    kRagdollSlotCount = 21,
    kSlotBackpack = 22, // the kind of the backpack body (not a bone slot)
};

// Joint kinds: each selects a preset and a world joint axis (see RiderRagdoll_joints.cpp).
enum RagdollJointKind {
    kJointNeck = 0,
    kJointLeftShoulder = 1,
    kJointRightShoulder = 2,
    kJointSpine = 3,
    kJointLowerSpine = 4,
    kJointBoardWeld = 5, // anchored at body A's position whatever anchor is given
    kJointBackpack = 6,
    kJointLeftElbow = 7,
    kJointRightElbow = 8,
    kJointLeftWrist = 9,
    kJointRightWrist = 10,
    kJointLeftCollar = 11,
    kJointRightCollar = 12,
    kJointLeftHip = 13,
    kJointRightHip = 14,
    kJointLeftKnee = 15,
    kJointRightKnee = 16,
    kJointLeftAnkle = 17,
    kJointRightAnkle = 18,
    kRagdollJointKindCount = 19
};

// The body sizes of a character family: 18 values, hand (x, y, z), arm (y, x, z), Spine2 (y, x, z),
// Spine1 (y, x, z), head (x, y, z), leg (x, y, z).
struct RagdollConfig {
    enum Family { kHuman, kAlien };
    float c[18];
    Family family;
    // "jorry", "jorselect" and "pilot" at the start of the name: human; else "alien" at the start:
    // alien; any other name is logged ("WRONG RIDER DOLL CONFIG") and gets the human sizes.
    static RagdollConfig Select(const std::string& characterName);
    // Whether word occurs first at position 0 of name.
    static bool beginsWith(const std::string& name, const char* word);
};

// Per slot: what the skeleton said and where its body goes.
struct RagdollSlotData {
    int boneId = -1;
    Point3D bonePosition;
    Matrix4 boneMatrix;
    Point3D bodyPosition;
    Matrix4 bodyOrientation; // rotation only
    Point3D size{0.01f, 0.01f, 0.01f};
    float mass = 1.0f;
    std::string subObjectName = "EmptyCalSubObj";
    nx::NxActor* actor = nullptr;
};

// Capsule of a size vector: radius sqrt((x^2 + z^2) / 2), height (between the hemisphere
// centres) y.
float ragdollCapsuleRadius(const Point3D& size);
Point3D ragdollMidpoint(const Point3D& a, const Point3D& b);
// Rotation whose y axis is unit(a - b), so a capsule placed with it lies along a-b: Y = unit(a - b),
// X = unit(Y x (1, 0, 0)), Z = X x Y. A segment along the world x axis takes X = unit(Y x (0, 0, 1)).
Matrix4 ragdollSegmentFrame(const Point3D& a, const Point3D& b);

class RiderRagdoll : public PhysicModel {
  public:
    static constexpr float kPullGain = 1000.0f;  // per-tick pull of hands and head
    static constexpr float kReachGain = 1500.0f; // reaching for the ground or a point
    static constexpr float kConfigPullGain = 500.0f;
    static constexpr float kReachDistance = 5.0f; // farthest ground a hand reaches for
    static constexpr float kHeadLead = 0.08f;     // head body beyond the head bone (x2 for the alien)

    // Model name "RiderRagdoll"; no bodies until built. The world defaults to the hub's.
    RiderRagdoll(AbstractEntity* owner, const std::string& characterName);
    ~RiderRagdoll() override;

    // The ragdoll material (all frictions and the restitution 0).
    void Init() override;
    // Releases joints, bodies, backpack and weld; forgets the model and the configuration.
    void Destroy() override;
    // A ground contact of the head raises the head-contact flag; while it is raised every ground
    // contact point of the ragdoll goes to the owning rider (kind 2, body position, point).
    void OnContact(const PhysicContactInfo& info) override;

    // ---- build ----
    // Binds the ragdoll to the model, chooses the sizes, samples the bones and places the bodies.
    // Without a model: logged, nothing bound, and no later step builds anything.
    void LinkSkeleton(RagdollSkeleton* model);
    // Creates the bodies at their places (CreateBody), then the fake body and the backpack with its
    // weld. Expects a ragdoll without bodies.
    void CreateBodies(RagdollSkeleton* model, const Matrix4& ownerPose);
    // The eleven upper-body joints (and six leg joints with legs enabled); then every body is
    // dynamic.
    void CreateJoints();
    void ReleaseJoints();
    // Welds the fake body to the board actor at the board's position (once).
    void LinkBoard();
    // Releases the board weld.
    void UnlinkBoard();
    // The rider's fall separates the ragdoll from the board: the weld goes (no push).
    void StartFall() { UnlinkBoard(); }

    // ---- per tick ----
    // The fake body follows the skeleton root, hands and head are pulled toward their bones, and
    // (with the owner in the scene) the bodies' pose is handed to the model, after which the
    // head-contact flag is cleared.
    void UpdateSkeleton(RagdollSkeleton* model, const Matrix4& ownerPose, bool followNow, bool worldPoints);
    // Samples the bones and moves every body kinematically to its place.
    void FollowAnimation(RagdollSkeleton* model, const Matrix4& ownerPose);
    // Pulls the body toward target with F = d |d| gain - v, clamped to gain. False for no body, a
    // kinematic body, or no force (at rest on its target).
    bool PullBody(nx::NxActor* body, const Point3D& target, float gain);
    // A hand reaches for the static ground met by a ray from the head forward-sideways and down
    // (or for the reach target override when its flag is set; the flag is cleared either way),
    // when that ground lies within kReachDistance.
    void ReachForGround();
    // Pulls the hand on the point's side (both near the middle) toward it; relative: the point is
    // in the owner's frame. The result of the last pull.
    bool ReachTo(const Point3D& point, bool relative);
    // Draws nothing: the alien's dreads are not built.
    void RenderDreads(int tintFlag);

    // The three operations the system keeps without any effect.
    void SetConfigValue(float) {}
    void PrepareJoints() {}
    void EnablePhysics() {}

    // ---- body access ----
    // The actor's position; (0, 0, 0) for none.
    static Point3D GetBodyPosition(const nx::NxActor* actor);
    // The actor's orientation as a Matrix4 rotation. A missing actor is a programming error.
    static Matrix4 GetBodyOrientationMatrix(const nx::NxActor* actor);
    // Raises the kinematic flag when clear, then moves the actor there by the end of the next step.
    static void MoveBodyKinematic(nx::NxActor* actor, const Point3D& position, const Matrix4& orientation);
    // Teleports the actor there.
    static void SetBodyPose(nx::NxActor* actor, const Point3D& position, const Matrix4& orientation);
    // A joint's world anchor; (0, 0, 0) for none.
    static Point3D GetJointAnchor(const nx::NxJoint* joint);
    // The reported up vector: unit(head body - owner position), (0, 1, 0) without a head body.
    Point3D GetUpVector() const;

    // A capsule body (null and a logged line when its description is invalid).
    nx::NxActor* CreateBody(const std::string& name, int kind, float mass, const Point3D& position,
                            const Matrix4& orientation, const Point3D& size, int collisionGroup);
    // A joint of that kind between a and b (a first); null when a body is absent, current unchanged
    // for a kind outside the table.
    nx::NxJoint* CreateJoint(nx::NxJoint* current, nx::NxActor* a, nx::NxActor* b, int kind, const Point3D& anchor);

    // ---- state ----
    void setWorld(const RiderBodyWorld& world) { world_ = world; }
    const std::string& getCharacterName() const { return characterName_; }
    RagdollSkeleton* getModel() const { return model_; }
    const RagdollConfig* getConfig() const { return config_.get(); }
    RagdollSlotData& slot(int index) { return slots_[index]; }
    const RagdollSlotData& slot(int index) const { return slots_[index]; }
    nx::NxActor* getBody(int index) const { return slots_[index].actor; }
    nx::NxActor* getFakeBody() const { return fakeBody_; }
    nx::NxActor* getBackpack() const { return backpack_; }
    nx::NxMaterialIndex getMaterialIndex() const { return material_; }
    bool isBoardLinked() const { return boardLinked_; }
    bool hasHeadContact() const { return headContact_; }
    const Point3D& getHeadPosition() const { return headPosition_; }
    const Point3D& getHeadTargetOffset() const { return headTargetOffset_; }

    // The joints, by the index of JointIndex.
    enum JointIndex {
        kLeftShoulderJoint,
        kRightShoulderJoint,
        kLeftElbowJoint,
        kRightElbowJoint,
        kLeftWristJoint,
        kRightWristJoint,
        kLeftCollarJoint,
        kRightCollarJoint,
        kNeckJoint,
        kSpineJoint,
        kLowerSpineJoint,
        kLeftHipJoint,
        kRightHipJoint,
        kLeftKneeJoint,
        kRightKneeJoint,
        kLeftAnkleJoint,
        kRightAnkleJoint,
        kJointCount
    };
    nx::NxJoint* getJoint(int index) const { return joints_[index]; }
    nx::NxJoint* getBackpackWeld() const { return backpackWeld_; }
    nx::NxJoint* getBoardWeld() const { return boardWeld_; }

    // Written by the rider.
    Point3D ownerOffset;
    bool legsEnabled = false;
    bool backpackEnabled = true;
    bool followAnimation = false;
    nx::NxActor* boardActor = nullptr;
    Point3D reachTargetOverride;
    bool reachTargetOverrideSet = false;

  private:
    // A rider missing from the scene while its body is coupled: reported when it begins and ends.
    LastingFault riderMissing_;
    // Samples every slot's bone (adding offset to the positions).
    void sampleBones(RagdollSkeleton* model, const Point3D& offset);
    // Body positions and orientations from the sampled bones.
    void placeBodies();
    void createBackpack();
    // Kinematic flag cleared on the upper body (and legs when enabled) and woken.
    void wakeUpperBody();
    void clearKinematic(nx::NxActor* actor);
    Point3D ownerPosition() const;
    Matrix4 ownerRotation() const;

    std::string characterName_;
    RiderBodyWorld world_;
    RagdollSkeleton* model_ = nullptr;
    std::unique_ptr<RagdollConfig> config_;
    RagdollSlotData slots_[kRagdollSlotCount];
    nx::NxActor* fakeBody_ = nullptr;
    nx::NxActor* backpack_ = nullptr;
    nx::NxJoint* joints_[kJointCount] = {};
    nx::NxJoint* backpackWeld_ = nullptr;
    nx::NxJoint* boardWeld_ = nullptr;
    nx::NxMaterialIndex material_ = 0;
    bool boardLinked_ = false;
    bool dreadsEnabled_ = false;
    bool headContact_ = false;
    Point3D headPosition_{0, 1, 0};
    Point3D headTargetOffset_{0, 1, 0};
    Point3D leftFootStart_, rightFootStart_;
};

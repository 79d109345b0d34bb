// The ragdoll's model: size sets, bone sampling, body placement and creation, contacts, release.
// Joints are in RiderRagdoll_joints.cpp, the per-tick coupling in RiderRagdoll_tick.cpp.
#include "physic/RiderRagdoll.h"

#include "RagdollGeometry.h"
#include "entity/AbstractEntity.h"
#include "physic/PhysicMath.h"
#include "physic/RiderPhysicOwner.h"
#include "physic/runtime/NxPhysics.h"
#include "utils/Assert.h"
#include "utils/Log.h"

#include <cmath>
#include <cstdio>

using namespace nx;
using ragdoll::unit;

namespace {

// The bone of each slot (slot 0 is the skeleton root, bone id 0).
const char* const kSlotBones[kRagdollSlotCount] = {
    nullptr,
    "Bip01 L Calf",
    "Bip01 L Forearm",
    "Bip01 L Thigh",
    "Bip01 L UpperArm",
    "Bip01 L Hand",
    "Bip01 Neck",
    "Bip01 Head",
    "Bip01 Pelvis",
    "Bip01 Spine",
    "Bip01 Spine1",
    "Bip01 Spine2",
    "Bip01 R Calf",
    "Bip01 R Forearm",
    "Bip01 R Thigh",
    "Bip01 R UpperArm",
    "Bip01 R Hand",
    "Bip01 R Clavicle",
    "Bip01 L Clavicle",
    "Bip01 R Foot",
    "Bip01 L Foot",
};

// LinkSkeleton reads both tables by position: 0 to 2 hand, 3 to 5 arm, 6 to 8 upper spine, 9 to 11
// the spine part below it, 12 to 14 head, 15 to 17 legs. In the arm and spine groups the first
// value is the capsule height; in the others it is the second. The two tables have to keep the
// same order.
const float kHumanSizes[18] = {0.075f, 0.04f, 0.075f, 0.1f,  0.07f, 0.05f, 0.02f, 0.2f,  0.15f,
                               0.01f,  0.21f, 0.048f, 0.09f, 0.05f, 0.09f, 0.2f,  0.05f, 0.08f};
const float kAlienSizes[18] = {0.075f, 0.05f, 0.075f, 0.08f, 0.05f, 0.05f, 0.02f,  0.2f,  0.05f,
                               0.02f,  0.1f,  0.048f, 0.19f, 0.02f, 0.19f, 0.075f, 0.15f, 0.075f};

constexpr float kDefaultMass = 1.0f;
constexpr float kHandMass = 5.0f;
constexpr float kLightMass = 0.01f; // fake body and backpack
constexpr int kSolverIterations = 30;
constexpr float kLinearDamping = 2.0f;
constexpr float kAngularDamping = 3.0f;
constexpr NxActorGroup kRagdollActorGroup = 2;
// Shape collision groups of the body parts.
constexpr int kGroupHands = 2; // hands and forearms
constexpr int kGroupLimbs = 3; // upper arms, clavicles, head
constexpr int kGroupTrunk = 4; // spine, legs, fake body, backpack
// Starting size of each slot; it stays on those that LinkSkeleton gives no other, such as the
// feet.
const Point3D kTinySize(0.01f, 0.01f, 0.01f);
const Point3D kFakeBodySize(0.2f, 0.01f, 0.05f);
const Point3D kBackpackSize(0.2f, 0.175f, 0.1f);
constexpr float kBackpackBehind = 0.15f;
constexpr float kBackpackDrop = 0.05f;

} // namespace

// ---- sizes and geometry ----

bool RagdollConfig::beginsWith(const std::string& name, const char* word)
{
    return name.find(word) == 0;
}

// Picks the size table by the start of the name, so "pilot2" counts as human and "alien2" as
// alien. The chosen values are copied into the result, which therefore does not depend on the
// tables afterwards.
RagdollConfig RagdollConfig::Select(const std::string& characterName)
{
    RagdollConfig config;
    config.family = kHuman;
    if (!beginsWith(characterName, "jorry") && !beginsWith(characterName, "jorselect") &&
        !beginsWith(characterName, "pilot")) {
        if (beginsWith(characterName, "alien"))
            config.family = kAlien;
        else
            // A name outside both families: the rider still gets a body, of the human sizes.
            logMessage(&LOG_ERROR, "WRONG RIDER DOLL CONFIG: %s", characterName.c_str());
    }
    const float* values = config.family == kAlien ? kAlienSizes : kHumanSizes;
    for (int i = 0; i < 18; ++i)
        config.c[i] = values[i];
    return config;
}

// Root mean square of the x and z sizes, so equal sides give that side back: 0.075 and 0.075 yield
// 0.075. The human arm, 0.07 by 0.05, yields about 0.061.
float ragdollCapsuleRadius(const Point3D& size)
{
    return std::sqrt((size.x * size.x + size.z * size.z) * 0.5f);
}

Point3D ragdollMidpoint(const Point3D& a, const Point3D& b)
{
    return (a + b) * 0.5f;
}

// Builds a right-handed frame whose y axis points from b to a, the axis a capsule lies along. With
// a straight above b, y is (0, 1, 0), x becomes (0, 0, -1) and z becomes (1, 0, 0). Only the
// direction matters; the position is left to the caller. Coinciding points give the default
// matrix.
Matrix4 ragdollSegmentFrame(const Point3D& a, const Point3D& b)
{
    Matrix4 frame;
    const Point3D y = unit(a - b);
    if (y.magsquared() == 0.0f)
        return frame; // no segment: no direction to follow
    Point3D x = unit(y.cross(Point3D(1, 0, 0)));
    // Along the world x axis the cross product vanishes; any perpendicular serves.
    if (x.magsquared() == 0.0f)
        x = unit(y.cross(Point3D(0, 0, 1)));
    const Point3D z = x.cross(y);
    ragdoll::setColumn(frame, 0, x);
    ragdoll::setColumn(frame, 1, y);
    ragdoll::setColumn(frame, 2, z);
    return frame;
}

// ---- life ----

RiderRagdoll::RiderRagdoll(AbstractEntity* owner, const std::string& characterName)
    : PhysicModel(owner, "RiderRagdoll"), characterName_(characterName), world_(RiderBodyWorld::game())
{
}

// Releases nothing in the runtime; that is the work of Destroy.
RiderRagdoll::~RiderRagdoll() = default;

// Needs the scene, and has to run before CreateBodies, which gives material_ to each capsule. If
// the material cannot be made, index 0 is used.
void RiderRagdoll::Init()
{
    NxMaterialDesc desc; // all frictions and the restitution 0, averaging
    NxMaterial* material = getScene()->createMaterial(desc);
    material_ = material ? material->getMaterialIndex() : 0;
}

// The bodies come from CreateActor and are never registered, so the base class's ReleaseAll does
// not reach them and they are released here one by one. Pointers are nulled as they go, and the
// release functions ignore null, so bodies are not released twice. Without config_ and model_,
// CreateBodies does nothing until LinkSkeleton has run again.
void RiderRagdoll::Destroy()
{
    config_.reset();
    ReleaseJoints();
    for (int i = 0; i < kRagdollSlotCount; ++i) {
        ReleaseActor(slots_[i].actor);
        slots_[i].actor = nullptr;
    }
    ReleaseActor(fakeBody_);
    fakeBody_ = nullptr;
    ReleaseJoint(backpackWeld_);
    backpackWeld_ = nullptr;
    ReleaseActor(backpack_);
    backpack_ = nullptr;
    model_ = nullptr;
}

// Tells the rider about ground contacts, but only from the first touch of the head on.
// headContact_ is not cleared here, so after that touch a ground contact of another body part is
// reported too, once per contact point. Contacts without the ground on either side are ignored.
void RiderRagdoll::OnContact(const PhysicContactInfo& info)
{
    RiderPhysicOwner* rider = RiderPhysicOwner::of(getEntity());
    if (!rider || !info.pair || !info.pair->stream)
        return;
    if (info.otherType != PHYSIC_OBJECT_GROUND && info.ownType != PHYSIC_OBJECT_GROUND)
        return;
    const NxActor* body = info.pair->actors[info.side];
    NxContactStreamIterator it(info.pair->stream);
    while (it.goNextPair())
        while (it.goNextPatch())
            while (it.goNextPoint()) {
                // The kind is the slot number given to CreateBody. Testing it inside the innermost
                // loop means the head counts only when the stream really holds a contact point.
                if (info.kind == kSlotHead)
                    headContact_ = true;
                if (headContact_)
                    rider->updateBoardBase(RiderPhysicOwner::kOtherOnGround, GetBodyPosition(body),
                                           toPoint3D(it.getPoint()));
            }
}

// ---- build ----

void RiderRagdoll::sampleBones(RagdollSkeleton* model, const Point3D& offset)
{
    const std::string& owner = getEntity() ? getEntity()->getName() : getName();
    for (RagdollSlotData& s : slots_) {
        // The pose is reset before the lookup, so a bone the model does not fill in ends up
        // unrotated at the offset instead of keeping an old pose.
        Matrix4::setIdentity(s.boneMatrix);
        Matrix4::setIdentity(s.bodyOrientation);
        s.bonePosition = Point3D();
        s.bodyPosition = Point3D();
        model->GetBoneWorldTransform(owner, s.boneId, s.bonePosition, s.boneMatrix);
        s.bonePosition += offset;
    }
}

// Prepares all the data the bodies need without creating one: bone ids, sampled bone poses,
// masses, body poses and sizes. CreateBodies must follow with the same model pointer, or it builds
// nothing.
void RiderRagdoll::LinkSkeleton(RagdollSkeleton* model)
{
    if (!model) {
        // The rider then rides without a body, as a ghost does.
        logMessage(&LOG_ERROR, "RiderRagdoll::LinkSkeleton: no character model for %s; no ragdoll is built",
                   characterName_.c_str());
        return;
    }
    model_ = model;
    config_ = std::make_unique<RagdollConfig>(RagdollConfig::Select(characterName_));
    const std::string owner = getEntity() ? getEntity()->getName() : std::string();
    for (int i = 0; i < kRagdollSlotCount; ++i)
        slots_[i].subObjectName = owner + "CalSubObj" + std::to_string(i);
    // The toes are looked up as well; the ragdoll keeps no body for them.
    model->GetBoneId("Bip01 L Toe1");
    model->GetBoneId("Bip01 L Toe2");
    for (int i = 0; i < kRagdollSlotCount; ++i) {
        slots_[i].boneId = kSlotBones[i] ? model->GetBoneId(kSlotBones[i]) : 0;
        slots_[i].size = kTinySize;
        slots_[i].mass = kDefaultMass;
    }
    // The offset is used only while the owner is not yet in the scene; afterwards the sampled
    // positions are taken as they are.
    sampleBones(model, world_.isInScene(owner) ? Point3D() : ownerOffset);
    for (RagdollSlotData& s : slots_) {
        s.bodyOrientation = s.boneMatrix;
        s.bodyPosition = s.bonePosition;
    }
    slots_[kSlotLeftHand].mass = kHandMass;
    slots_[kSlotRightHand].mass = kHandMass;
    placeBodies();

    const float* c = config_->c;
    // In a size, y is the capsule's height while x and z give its radius, hence the swapped arm
    // indices: the human arm becomes (0.07, 0.1, 0.05), with height 0.1.
    const Point3D hand(c[0], c[1], c[2]), arm(c[4], c[3], c[5]);
    slots_[kSlotLeftHand].size = slots_[kSlotRightHand].size = hand;
    for (int s : {kSlotLeftForearm, kSlotRightForearm, kSlotLeftUpperArm, kSlotRightUpperArm})
        slots_[s].size = arm;
    slots_[kSlotSpine2].size = Point3D(c[7], c[6], c[8]);
    slots_[kSlotSpine1].size = Point3D(c[10], c[9], c[11]);
    slots_[kSlotHead].size = Point3D(c[12], c[13], c[14]);
    slots_[kSlotLeftClavicle].size = slots_[kSlotRightClavicle].size = Point3D(0.01f, 0.05f, 0.01f);
    for (int s : {kSlotLeftThigh, kSlotRightThigh, kSlotLeftCalf, kSlotRightCalf})
        slots_[s].size = Point3D(c[15], c[16], c[17]);
}

// Turns bone positions into body poses. It reads only the bone fields and writes only the body
// fields, so the order of the calls does not matter and it needs sampleBones to have run. Bones
// sit at joints, whereas a capsule is placed by its middle, so a limb's body goes halfway to the
// next bone with its y axis pointing back to its own.
void RiderRagdoll::placeBodies()
{
    auto P = [this](int s) { return slots_[s].bonePosition; };
    auto place = [this](int s, const Point3D& position, const Matrix4& orientation) {
        slots_[s].bodyPosition = position;
        slots_[s].bodyOrientation = orientation;
    };
    auto segment = [&](int s, int a, int b) { place(s, ragdollMidpoint(P(a), P(b)), ragdollSegmentFrame(P(a), P(b))); };
    segment(kSlotLeftForearm, kSlotLeftForearm, kSlotLeftHand);
    segment(kSlotRightForearm, kSlotRightForearm, kSlotRightHand);
    segment(kSlotLeftUpperArm, kSlotLeftUpperArm, kSlotLeftForearm);
    segment(kSlotRightUpperArm, kSlotRightUpperArm, kSlotRightForearm);
    // One frame from pelvis to neck serves the four trunk slots, so they start without any
    // rotation against each other.
    const Matrix4 trunk = ragdollSegmentFrame(P(kSlotNeck), P(kSlotPelvis));
    for (int s : {kSlotSpine2, kSlotSpine1, kSlotSpine, kSlotPelvis})
        place(s, P(s), trunk);
    // The hands sit half a forearm beyond the wrist.
    place(kSlotLeftHand, P(kSlotLeftHand) + (P(kSlotLeftHand) - ragdollMidpoint(P(kSlotLeftForearm), P(kSlotLeftHand))),
          ragdollSegmentFrame(P(kSlotLeftHand), P(kSlotLeftForearm)));
    // With the elbow at 0 and the wrist at 0.3 along the arm, the forearm's middle is 0.15 and the
    // hand's body lands at 0.45.
    place(kSlotRightHand,
          P(kSlotRightHand) + (P(kSlotRightHand) - ragdollMidpoint(P(kSlotRightForearm), P(kSlotRightHand))),
          ragdollSegmentFrame(P(kSlotRightHand), P(kSlotRightForearm)));
    // Moves the head's body past its bone, away from the neck, twice as far for an alien. If both
    // bones coincide, the direction is zero and the body stays on the bone.
    const float lead = kHeadLead * (RagdollConfig::beginsWith(characterName_, "alien") ? 2.0f : 1.0f);
    place(kSlotHead, P(kSlotHead) + unit(P(kSlotHead) - P(kSlotNeck)) * lead,
          ragdollSegmentFrame(P(kSlotHead), P(kSlotNeck)));
    segment(kSlotLeftClavicle, kSlotLeftClavicle, kSlotLeftUpperArm);
    segment(kSlotRightClavicle, kSlotRightClavicle, kSlotRightUpperArm);
    segment(kSlotLeftThigh, kSlotLeftThigh, kSlotLeftCalf);
    segment(kSlotRightThigh, kSlotRightThigh, kSlotRightCalf);
    segment(kSlotLeftCalf, kSlotLeftCalf, kSlotLeftFoot);
    segment(kSlotRightCalf, kSlotRightCalf, kSlotRightFoot);
    place(kSlotLeftFoot, P(kSlotLeftFoot), Matrix4());
    place(kSlotRightFoot, P(kSlotRightFoot), Matrix4());
    for (int s : {kSlotRoot, kSlotNeck})
        place(s, P(s), slots_[s].boneMatrix);
}

// Creates one capsule body and returns null, after logging, when the description is invalid or
// creation fails. Callers store that null, so code that uses a body later has to expect it. The
// kind goes into the actor's record, where OnContact finds it.
NxActor* RiderRagdoll::CreateBody(const std::string& name, int kind, float mass, const Point3D& position,
                                  const Matrix4& orientation, const Point3D& size, int collisionGroup)
{
    NxBodyDesc body;
    body.mass = mass;
    body.massSpaceInertia = NxVec3(0, 0, 0); // derived from the shape
    body.solverIterationCount = kSolverIterations;
    NxCapsuleShapeDesc capsule;
    capsule.materialIndex = material_;
    capsule.radius = ragdollCapsuleRadius(size);
    // The height runs between the centres of the two round ends, so the whole capsule is longer: a
    // human arm of height 0.1 and radius 0.061 measures about 0.22.
    capsule.height = size.y;
    NxActorDesc desc;
    desc.globalPose.t = toNx(position);
    // A description without a body makes a static actor, so a mass of 0 means a part that never
    // moves.
    desc.body = mass != 0.0f ? &body : nullptr;
    desc.shapes.push_back(&capsule);
    NxActor* actor = desc.isValid() ? CreateActor(desc, kind, PHYSIC_OBJECT_RAGDOLL) : nullptr;
    if (!actor) {
        logOutput(LOG_ERROR, "\nActor <%s / %i> creation failed - invalid Description!\n", name.c_str(), kind);
        return nullptr;
    }
    actor->setName(name.c_str());
    actor->setGroup(kRagdollActorGroup);
    NxShape* const* shapes = actor->getShapes();
    // The shape group differs by body part, while the actor group set above is the same for the
    // whole ragdoll.
    for (NxU32 i = 0; i < actor->getNbShapes(); ++i)
        shapes[i]->setGroup(static_cast<NxCollisionGroup>(collisionGroup));
    // The description carried only the position, so the rotation has to be applied once the actor
    // exists.
    actor->setGlobalOrientationQuat(nxQuatFromGLMatrix(orientation));
    actor->setLinearDamping(kLinearDamping);
    actor->setAngularDamping(kAngularDamping);
    return actor;
}

// Turns the slots prepared by LinkSkeleton into actors. It overwrites the actor pointers without
// releasing them, so Destroy has to come between two builds.
void RiderRagdoll::CreateBodies(RagdollSkeleton* model, const Matrix4& ownerPose)
{
    (void)ownerPose;
    if (!model || model != model_ || !config_)
        return; // never linked: no body
    auto create = [this](int s, int group) {
        RagdollSlotData& d = slots_[s];
        d.actor = CreateBody(d.subObjectName, s, d.mass, d.bodyPosition, d.bodyOrientation, d.size, group);
    };
    for (int s = 0; s < kRagdollSlotCount; ++s) {
        switch (s) {
        case kSlotSpine1:
        case kSlotSpine2:
            create(s, kGroupTrunk);
            break;
        case kSlotLeftUpperArm:
        case kSlotRightUpperArm:
        case kSlotLeftClavicle:
        case kSlotRightClavicle:
            create(s, kGroupLimbs);
            break;
        case kSlotLeftForearm:
        case kSlotRightForearm:
            create(s, kGroupHands);
            break;
        case kSlotLeftCalf:
        case kSlotRightCalf:
        case kSlotLeftThigh:
        case kSlotRightThigh:
        case kSlotLeftFoot:
        case kSlotRightFoot:
            // With the legs off, these six slots keep a null actor. The feet's starting positions
            // are noted only when their bodies are created.
            if (legsEnabled) {
                create(s, kGroupTrunk);
                if (s == kSlotLeftFoot)
                    leftFootStart_ = slots_[s].bodyPosition;
                if (s == kSlotRightFoot)
                    rightFootStart_ = slots_[s].bodyPosition;
            }
            break;
        default:
            break;
        }
    }
    // The switch passes over the hands and the head, which are created here. Root, neck, pelvis
    // and spine fall through it as well and get no body of their own.
    create(kSlotLeftHand, kGroupHands);
    create(kSlotHead, kGroupLimbs);
    create(kSlotRightHand, kGroupHands);
    const std::string owner = getEntity() ? getEntity()->getName() : std::string();
    // The fake body has no slot; it sits on the root bone, unrotated, and carries the root's slot
    // number as its kind.
    fakeBody_ = CreateBody(owner + "fakebody", kSlotRoot, kLightMass, slots_[kSlotRoot].bonePosition, Matrix4(),
                           kFakeBodySize, kGroupTrunk);
    if (backpackEnabled)
        createBackpack();
}

void RiderRagdoll::createBackpack()
{
    NxActor* spine1 = slots_[kSlotSpine1].actor;
    const Point3D back = spine1 ? ragdoll::column(GetBodyOrientationMatrix(spine1), 2) : Point3D(0, 0, 1);
    Point3D position = GetBodyPosition(slots_[kSlotSpine2].actor) - unit(back) * kBackpackBehind;
    position.y -= kBackpackDrop;
    const Matrix4 orientation = ragdollSegmentFrame(GetBodyPosition(slots_[kSlotHead].actor), GetBodyPosition(spine1));
    backpack_ = CreateBody("bp", kSlotBackpack, kLightMass, position, orientation, kBackpackSize, kGroupTrunk);
    backpackWeld_ = CreateJoint(backpackWeld_, backpack_, spine1, kJointBackpack, position);
}

void RiderRagdoll::RenderDreads(int tintFlag)
{
    (void)tintFlag; // the alien's dreads are not built: nothing to draw
}

// ---- body access ----

Point3D RiderRagdoll::GetBodyPosition(const NxActor* actor)
{
    // A missing body reads as the origin, unlike in GetBodyOrientationMatrix, which asserts.
    return actor ? toPoint3D(actor->getGlobalPosition()) : Point3D();
}

Matrix4 RiderRagdoll::GetBodyOrientationMatrix(const NxActor* actor)
{
    QB_ASSERT(actor && "RiderRagdoll - missing actor !");
    return glMatrixFromNxMat33(actor->getGlobalOrientation());
}

// moveGlobalPose works only on kinematic bodies, so the flag is raised on first use. It is not
// lowered here: the body keeps ignoring forces until other code clears it. The move is carried out
// by the next simulation step, pushing what is in the way.
void RiderRagdoll::MoveBodyKinematic(NxActor* actor, const Point3D& position, const Matrix4& orientation)
{
    QB_ASSERT(actor && "RiderRagdoll - missing actor !");
    if (!actor->readBodyFlag(NX_BF_KINEMATIC))
        actor->raiseBodyFlag(NX_BF_KINEMATIC);
    actor->moveGlobalPose(NxMat34(NxMat33(nxQuatFromGLMatrix(orientation)), toNx(position)));
}

// Puts the body there at once, without a sweep in between, and leaves the kinematic flag as it is.
void RiderRagdoll::SetBodyPose(NxActor* actor, const Point3D& position, const Matrix4& orientation)
{
    QB_ASSERT(actor && "RiderRagdoll - missing actor !");
    actor->setGlobalPose(NxMat34(NxMat33(nxQuatFromGLMatrix(orientation)), toNx(position)));
}

// Measured from the owner's position to the head, so it follows the lean of the rider. Without a
// head body it is the world's up; if both points coincide it is a zero vector.
Point3D RiderRagdoll::GetUpVector() const
{
    const NxActor* head = slots_[kSlotHead].actor;
    if (!head)
        return Point3D(0, 1, 0);
    return unit(GetBodyPosition(head) - ownerPosition());
}

Point3D RiderRagdoll::ownerPosition() const
{
    return getEntity() ? getEntity()->getPosition() : Point3D();
}

Matrix4 RiderRagdoll::ownerRotation() const
{
    return getEntity() ? getEntity()->getRotation() : Matrix4();
}

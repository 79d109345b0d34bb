// The rider's tick and drawing: the fixed order in which board, gameplay rules, contacts, pose,
// hand triggers, ragdoll, animation and model follow each other.
#include "rider/RiderEntity.h"

#include "mesh/Cal3DObject.h"
#include "physic/BoardPhysicModel.h"
#include "physic/RiderRagdoll.h"
#include "physic/RiderTriggerPhysicModel.h"
#include "rider/RiderAnimHandling.h"
#include "rider/RiderCarrier.h"
#include "rider/RiderGamePlayParams.h"
#include "rider/RiderServices.h"
#include "sound/SoundInputs.h"
#include "sound/SoundLogic.h"
#include "terrain/TerrainProjection.h"
#include "utils/Assert.h"
#include "utils/Log.h"
#include "utils/MathLib.h"
#include "utils/Profiler.h"

#include <GL/glew.h>

#include <cmath>
#include <cstdio>

namespace {

const Point3D kBoxHalfSize(2.0f, 1.0f, 2.0f);
constexpr float kShadowBoundsScale = 1.25f;
constexpr int kDreadsNormal = 0;
constexpr int kDreadsShadow = 1;
constexpr float kDummyPlaneHalf = 2.0f;

// Gives null when no lookup service is set, so callers have to check the result.
AbstractEntity* lookUp(const char* name)
{
    RiderServices& s = riderServices();
    return s.findEntity ? s.findEntity(name) : nullptr;
}

} // namespace

// inHelicopter_ is cleared before the state update, so it is true in Render only if something sets
// it again afterwards. The state is updated before runFrame because runFrame picks its branches by
// the state's name.
void RiderEntity::FrameMove()
{
    QB_PROFILE("RiderEntity_FrameMove");
    inHelicopter_ = false;
    updateCurrentState();
    runFrame();
    // Cleared after the rules of this tick have read them: the reports of a physics step arrive
    // before the tick and must count in it.
    if (RiderGamePlayParams* params = getParams())
        params->physics().fakeBodyTouch = false;
    hitObstacle_ = false;
}

// Each step reads what the earlier ones left: the board's pose gives the position, the rules read
// that position, the model pose reads the rules' results, and the skeleton is updated last. Moving
// a step makes the later ones work with values of the previous tick.
void RiderEntity::runFrame()
{
    RiderGamePlayParams* params = getParams();
    if (!params)
        return; // not initialised
    RiderServices& services = riderServices();
    const std::string state = getStateName();
    const bool inHeli = state == "heli";
    const bool paused = state == "paused";
    if (!inHeli && !physicsDisabled_ && board_)
        board_->SetKinematic(false);

    {
        QB_PROFILE("Sound_logic_fm");
        // The sound state is filled before the rules run, so the sound logic works from the
        // previous tick's results. The restart flag goes out with the state and its value after
        // the sound update is written back.
        snd::RiderSoundState sound;
        params->fillSoundState(sound);
        soundLogic_->update(sound);
        params->airGround().restart = sound.restartSignal;
    }

    if (board_) {
        // Without a terrain the board is told kind -1 with a share of 0.
        int kind = -1;
        float share = 0.0f;
        if (services.hasTerrain && services.hasTerrain() && services.surfaceType)
            services.surfaceType(getPosition().x, getPosition().z, kind, share);
        board_->SetSurface(kind, share);
    }
    if (board_ && board_->getActor()) {
        // The physics actor leads and the entity follows. The translation is cut out of the
        // rotation because position and rotation are stored separately. While paused, the position
        // still follows but the rotation is kept.
        const Matrix4 pose = board_->GetWorldMatrix();
        setPosition(Point3D(pose.m[12], pose.m[13], pose.m[14]));
        if (!paused) {
            Matrix4 rotation = pose;
            rotation.m[12] = rotation.m[13] = rotation.m[14] = 0.0f;
            setRotation(rotation);
        }
    }

    if (!inHeli) {
        QB_PROFILE("Rider_FM_Generic");
        {
            QB_PROFILE("PhysicMoveFrame");
            if (model_) {
                // The head target is switched off each tick and on again only when the other one
                // is near, so the head lets go as soon as the distance grows or the other entity
                // is gone. Entities with other names look at nobody.
                model_->SetHeadTarget(0.0f, 0.0f, 0.0f, false);
                const char* other = getName() == "rider0" ? "alien0" : getName() == "alien0" ? "rider0" : nullptr;
                if (AbstractEntity* e = other ? lookUp(other) : nullptr) {
                    const Point3D p = e->getPosition();
                    if (std::sqrt((p - getPosition()).magsquared()) < kLookAtDistance)
                        model_->SetHeadTarget(p.x, p.y, p.z, true);
                }
            }
        }
        if (!physicsDisabled_) {
            QB_PROFILE("GameplayParams_FM");
            // The rules get a snapshot of the motion, taken after the board's pose was copied.
            // Without a board, velocity and angular values are default points.
            RiderTickInput in;
            in.position = getPosition();
            in.velocity = board_ ? board_->GetLinearVelocity() : Point3D();
            in.forward = getForward();
            in.right = getRight();
            in.up = getUp();
            in.eulerHeading = getEulerOutof(getWorldMatrix(), kEulerHeading);
            in.eulerAttitude = FlipParams::pitchOf(getWorldMatrix());
            in.angularValues = board_ ? board_->GetAngularVelocity() : Point3D();
            params->update(in);
        }
        if (!physicsDisabled_) {
            QB_PROFILE("FM_ProcessContacts");
            processContacts();
        }
        if (!physicsDisabled_) {
            QB_PROFILE("FM_PhysikHandling");
            // The head is taken one up vector from the position, so it points downwards when the
            // rider is upside down. Example: position height 10 and up (0, -1, 0) put the head at
            // 9, which is under snow lying at 9.5. Unknown ground counts as not under snow.
            const Point3D head = getPosition() + getUp();
            float ground = 0.0f;
            const bool found = services.groundHeight && services.groundHeight(head.x, head.z, ground);
            params->crash().headUnderSnow = found && head.y < ground;
        }
    }

    updateAxes();
    // The unsunk world matrix is the starting value, and updateModelPose then replaces it with the
    // posed and sunk one.
    setLocalMatrix(getWorldMatrix());
    updateModelPose(paused);

    if (triggers_) {
        QB_PROFILE("Trigger_PM");
        triggers_->UpdateHands();
    }
    ragdollUp_ = ragdoll_ ? ragdoll_->GetUpVector() : Point3D(0.0f, 1.0f, 0.0f);
    ragdollUpUnit_ = ragdollUp_.unit();

    bool fallStarted = false;
    if (ragdoll_) {
        QB_PROFILE("Ragdoll_FM");
        ragdoll_->UpdateSkeleton(skeleton_.get(), getWorldMatrix(), false, true);
        // A fall starts only when the rider is crashed, airborne and upside down at once. The
        // result is kept in fallStarted because the ragdoll weight is reset below and must be
        // raised after the animation step.
        if (params->crash().state != CrashParams::kRiding && params->airGround().isOnAir() &&
            params->physics().isUpsideDown()) {
            ragdoll_->StartFall();
            fallStarted = true;
        }
    }

    if (model_) {
        // The ragdoll weight starts from zero each tick. A paused pose or a starting fall raises
        // it again further down, so this reset has to stay ahead of both.
        model_->m_RagdollWeightTarget = 0.0f;
        model_->m_bRagdollBlend = false;
    }
    // A paused pose takes the place of the animation handling. Running cycles and actions are
    // removed first so that they do not mix with it, and the pose numbered kPausedPoses also turns
    // on the ragdoll blend.
    if (pausedPose_ != 0) {
        if (model_) {
            model_->ClearAllCycles(0.0f);
            model_->RemoveAllActions();
        }
        playPausedPose(pausedPose_);
        if (model_) {
            model_->m_RagdollWeightTarget = 1.0f;
            if (pausedPose_ == kPausedPoses)
                model_->m_bRagdollBlend = true;
        }
    } else if (animHandling_) {
        animHandling_->update();
    }
    if (model_) {
        if (fallStarted) {
            model_->m_RagdollWeightTarget = 1.0f;
            model_->m_bRagdollBlend = true;
        }
        model_->m_bRagdollPose = false;
        model_->Update(getWorldMatrix().m);
    }

    {
        QB_PROFILE("FM_Items");
        // An item is applied once per tick while it has ticks left and is erased in the tick that
        // uses up the last one. With remaining at 1 it is applied once and then removed, with 0 it
        // is removed without being applied. Erasing hands back the next iterator, so the loop must
        // not advance as well.
        for (auto it = timedItems_.begin(); it != timedItems_.end();) {
            if ((*it)->remaining > 0) {
                --(*it)->remaining;
                (*it)->apply(*params);
            }
            if ((*it)->remaining == 0)
                it = timedItems_.erase(it);
            else
                ++it;
        }
    }

    // The box is rebuilt around the position without turning with the rider, 4 wide, 2 high and 4
    // deep.
    const Point3D p = getPosition();
    getBoundingBox().min = p - kBoxHalfSize;
    getBoundingBox().max = p + kBoxHalfSize;
}

// The gameplay params are drawn in whatever render mode is active. The physics debug view shows
// bones in place of the model and drops the shadow, and a ghost casts none either.
void RiderEntity::Render()
{
    QB_PROFILE("RiderEntity_Render");
    if (RiderGamePlayParams* params = getParams())
        params->render();
    RiderServices& services = riderServices();
    const bool debugView = services.physicsDebugView && services.physicsDebugView();
    if (getRenderMode() == kRenderModeNormal) {
        if (debugView) {
            if (model_)
                model_->Render(Cal3DObject::RenderBones);
            return;
        }
        renderModelPass();
    } else if (getRenderMode() == kRenderModeShadow && !ghost_ && !debugView) {
        renderShadowPass();
    }
}

// The flag is copied first so that the matrix push and pop stay paired.
void RiderEntity::renderModelPass()
{
    const bool heliFrame = inHelicopter_;
    if (heliFrame) {
        glPushMatrix();
        AbstractEntity* heli = lookUp("heli0");
        // The cast gives null for a missing entity as well as for one of another type. The rider
        // is then drawn without the sway.
        if (auto* carrier = dynamic_cast<RiderCarrier*>(heli)) {
            // The same sway offset serves as angles and, doubled, as a shift. The variant's turn
            // and seat offset come after it and so act on the model before the sway does, and a
            // variant other than 0 or 1 gets the sway alone.
            const Point3D s = carrier->getSwayOffset();
            Matrix4 sway;
            Matrix4::fromEuler(sway, s.x, s.y, s.z);
            glMultMatrixf(sway.m);
            glTranslatef(2.0f * s.x, 2.0f * s.y, 2.0f * s.z);
            if (carrier->getModelVariant() == 1) {
                glRotatef(90.0f, 0.0f, 1.0f, 0.0f);
                glTranslatef(-0.1f, -0.6f, -0.6f);
            } else if (carrier->getModelVariant() == 0) {
                glRotatef(90.0f, 0.0f, 1.0f, 0.0f);
                glTranslatef(1.0f, 0.5f, -1.0f);
            }
        }
    }
    if (model_)
        model_->Render(ghost_ ? kGhostModelMode : Cal3DObject::RenderCulled);
    if (ragdoll_)
        ragdoll_->RenderDreads(kDreadsNormal);
    if (heliFrame)
        glPopMatrix();
}

void RiderEntity::renderShadowPass()
{
    RiderServices& services = riderServices();
    if (services.hasTerrain && services.hasTerrain()) {
        glEnable(GL_DEPTH_TEST);
        // The ground under the rider fills the depth buffer first, so that the model's shadow
        // texture only holds what lies above the snow. The pass draws in the rider's frame.
        Matrix4 toLocal = getWorldMatrix();
        // The terrain triangles are in world space, so the inverse of the rider's matrix brings
        // them into the rider's frame.
        toLocal.invert();
        glPushMatrix();
        glMultMatrixf(toLocal.m);
        terrain::CreateTerrainTriangles(getName());
        glPopMatrix();
    }
    if (model_) {
        if (physicsDisabled_)
            model_->SetBoundsScale(kShadowBoundsScale);
        // The model is all that draws into the texture: the ground's depth patch writes no
        // colour, and the dreads are not built.
        model_->Render(Cal3DObject::RenderShadowPassAlone);
        // The scale is put back so that the enlarged bounds do not carry over into later passes.
        model_->SetBoundsScale(1.0f);
    }
    if (ragdoll_)
        ragdoll_->RenderDreads(kDreadsShadow);
}

// Draws a flat square at height 0 that follows the rider in x and z: at x = 10 it spans 8 to 12.
// The entity rider0 must exist, and the colour set here stays set afterwards.
void RiderEntity::RenderDummyPlane()
{
    AbstractEntity* rider = lookUp("rider0");
    QB_ASSERT(rider != nullptr);
    logMessage(LOG_TRACE, "RenderDummyPlane");
    const Point3D p = rider->getPosition();
    glColor3f(0.95f, 0.95f, 1.0f);
    glBegin(GL_QUADS);
    glVertex3f(p.x - kDummyPlaneHalf, 0.0f, p.z - kDummyPlaneHalf);
    glVertex3f(p.x - kDummyPlaneHalf, 0.0f, p.z + kDummyPlaneHalf);
    glVertex3f(p.x + kDummyPlaneHalf, 0.0f, p.z + kDummyPlaneHalf);
    glVertex3f(p.x + kDummyPlaneHalf, 0.0f, p.z - kDummyPlaneHalf);
    glEnd();
}

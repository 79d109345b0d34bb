/*
 * Runs the rider's states by calling back into the rider. The helicopter state places the rider at
 * the helicopter each tick, riding and replay pass the controller to the input handling, and
 * paused switches physics off on entry and on again on exit. The states hold no data but the rider
 * pointer, so parts are fetched anew each time.
 */
#include "RiderEntityStates.h"

#include "input/RiderControlHandler.h"
#include "mesh/Cal3DObject.h"
#include "physic/BoardPhysicModel.h"
#include "rider/RiderAnimHandling.h"
#include "rider/RiderCarrier.h"
#include "rider/RiderEntity.h"
#include "rider/RiderInputHandling.h"
#include "rider/RiderServices.h"
#include "utils/Assert.h"
#include "utils/Log.h"

#include <cstdio>

namespace {

constexpr float kPi = 3.14159265358979f;

RiderCarrier* findHelicopter(AbstractEntity*& entity)
{
    RiderServices& s = riderServices();
    entity = s.findEntity ? s.findEntity("heli0") : nullptr;
    QB_ASSERT(entity != nullptr);
    // Null when the entity is no carrier; the caller then still has the plain entity to follow.
    return dynamic_cast<RiderCarrier*>(entity);
}

} // namespace

void RiderEntity_Heli_State::update()
{
    rider_->setInHelicopter(true);
    AbstractEntity* heli = nullptr;
    RiderCarrier* carrier = findHelicopter(heli);
    Point3D position = heli->getPosition();
    Matrix4 rotation = heli->getRotation();
    if (carrier && carrier->getModelVariant() == RiderCarrier::kCabinVariant) {
        carrier->setRiderAttached(true);
        Matrix4 turn;
        Matrix4::fromEuler(turn, 0.0f, kPi, 0.0f);
        rotation *= turn;
        // The axes read below must fit the helicopter's present rotation, so they are refreshed
        // first.
        heli->updateAxes();
        position += heli->getRight() * RiderEntity::seatOffsetX() +
                    heli->getUp() * (RiderEntity::seatOffsetY() + RiderEntity::kHelicopterSeatUp) +
                    heli->getForward() * (RiderEntity::seatOffsetZ() + RiderEntity::kHelicopterSeatForward);
    }
    // Outside the cabin variant the rider takes the helicopter's own position and rotation. The
    // call also leaves the board kinematic.
    rider_->setTransform(position, rotation);
}

void RiderEntity_Heli_State::exit()
{
    RiderServices& s = riderServices();
    // Looked up again without the assert, since the helicopter may be gone by now; a dynamic_cast
    // of null gives null.
    AbstractEntity* heli = s.findEntity ? s.findEntity("heli0") : nullptr;
    if (auto* carrier = dynamic_cast<RiderCarrier*>(heli))
        carrier->setRiderAttached(false);
}

void RiderEntity_Riding_State::update()
{
    AbstractController* controller = rider_->getController();
    RiderInputHandling* ride = rider_->getInputHandling();
    if (!controller || !ride)
        return;
    auto* handler = dynamic_cast<RiderControlHandler*>(controller);
    if (handler)
        handler->setRiderInputHandling(ride);
    ride->update(controller, rider_->getRotation(), rider_->getPosition());
    // Recording comes after the ride's update and reads the position afresh.
    if (rider_->isRecordReplay() && handler) {
        const Point3D p = rider_->getPosition();
        handler->recordReplayFrame(p.x, p.y, p.z);
    }
}

void RiderEntity_Replay_State::update()
{
    logMessage(LOG_TRACE, "RiderEntity_Replay_State");
    RiderEntity_Riding_State::update();
}

void RiderEntity_Paused_State::enter()
{
    rider_->disablePhysics();
    if (auto* handler = dynamic_cast<RiderControlHandler*>(rider_->getController()))
        handler->setRiderInputHandling(rider_->getInputHandling());
    if (BoardPhysicModel* board = rider_->getBoardModel())
        board->SetKinematic(true);
    if (rider_->getPausedPose() != 0)
        rider_->playPausedPose(rider_->getPausedPose());
    else if (RiderAnimHandling* anim = rider_->getAnimHandling())
        anim->update();
    // This state overrides no update, so the model is brought to the pose once here. Ragdoll
    // blending is switched off so that it does not pull the pose away.
    if (Cal3DObject* model = rider_->getModel()) {
        model->Update(rider_->getWorldMatrix().m);
        model->m_bRagdollBlend = false;
        model->m_RagdollWeightTarget = 0.0f;
    }
}

// Leaves the board dynamic and, through enablePhysics, clears the control hold.
void RiderEntity_Paused_State::exit()
{
    rider_->enablePhysics();
    if (BoardPhysicModel* board = rider_->getBoardModel())
        board->SetKinematic(false);
}

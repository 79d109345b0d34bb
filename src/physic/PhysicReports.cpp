/*
 * Carries the runtime's callbacks to the log and into PhysicEngine; nothing here calls a model or
 * an entity directly.
 */
#include "PhysicReports.h"

#include "utils/Log.h"

#include "physic/PhysicEngine.h"
#include "utils/Assert.h"

#include <cstdio>

using namespace nx;

void MyOutputStream::reportError(NxErrorCode code, const char* message, const char*, int)
{
    logOutput(LOG_ERROR, "NX SDK <%i> Error %s\n", static_cast<int>(code), message ? message : "");
    // Flushing pushes buffered standard output out at once, so it is not lost if the process dies
    // soon after.
    std::fflush(stdout);
}

// There is no return statement, so this relies on fatalAssertion not coming back.
NxAssertResponse MyOutputStream::reportAssertViolation(const char* message, const char*, int)
{
    // The runtime found one of its own invariants broken: nothing sensible can follow.
    qb::fatalAssertion(__FILE__, __LINE__, message ? message : "physics runtime assertion");
}

void MyOutputStream::print(const char* message)
{
    logOutput(LOG_PROGRESS, "NX SDK says: %s\n", message ? message : "");
    std::fflush(stdout);
}

void MyContactReport::onContactNotify(NxContactPair& pair, NxU32)
{
    engine_.QueueContact(pair);
}

// The status is tested as bits. Enter and stay queue the same two shapes without the status, so
// the receiver cannot tell them apart.
void TriggerCallback::onTrigger(NxShape& triggerShape, NxShape& otherShape, NxTriggerFlag status)
{
    if (status & NX_TRIGGER_EVENT_ENTER)
        engine_.QueueTrigger(&triggerShape, &otherShape);
    if (status & NX_TRIGGER_EVENT_STAY)
        engine_.QueueTrigger(&triggerShape, &otherShape);
}

bool myRaycastReport::onHit(const NxRaycastHit& hit)
{
    NxActor& actor = hit.shape->getActor();
    const PhysicActorUserData* actor1 = static_cast<const PhysicActorUserData*>(actor.userData);
    // An actor that a ray can hit needs a record, since its type is read from it below.
    QB_ASSERT(actor1);
    engine_.AddRaycastHit(actor1->type, getShapeCode(*hit.shape), hit.worldImpact.x, hit.worldImpact.y,
                          hit.worldImpact.z, hit.distance, &actor);
    // True tells the runtime to go on, so that the list gets the farther shapes too.
    return true;
}

/*
 * Answers the behaviours' questions about riders, terrain and time by forwarding them to the hooks
 * in RiderServices. A hook that is not set yields null, false or 0 instead of a call.
 */
#include "ai/AIWorld.h"

#include "rider/RiderEntity.h"
#include "rider/RiderServices.h"
#include "services/MessageQueue.h"

RiderGamePlayParams* AIWorld::riderParams(const std::string& name)
{
    RiderServices& s = riderServices();
    // The cast also gives null for an entity that is not a RiderEntity, so callers must test the
    // result.
    auto* rider = dynamic_cast<RiderEntity*>(s.findEntity ? s.findEntity(name) : nullptr);
    return rider ? rider->getParams() : nullptr;
}

bool AIWorld::terrainHeight(float x, float z, float& height)
{
    RiderServices& s = riderServices();
    height = 0.0f;
    return s.groundHeight && s.groundHeight(x, z, height);
}

int AIWorld::gameTicks()
{
    RiderServices& s = riderServices();
    return s.gameTicks ? s.gameTicks() : 0;
}

int AIWorld::updateInterval()
{
    RiderServices& s = riderServices();
    return s.updateInterval ? s.updateInterval() : 0;
}

void AIWorld::postMessage(GSMessage* message)
{
    RefPtr<GSMessage> hold(message); // released here when nobody takes it
    RiderServices& s = riderServices();
    if (s.postMessage)
        s.postMessage(message);
}

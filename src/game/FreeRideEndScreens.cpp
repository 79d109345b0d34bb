/*
 * Keeps two shared pointers, null until a setter is called, which the getters hand back; nothing
 * here deletes what they point to.
 */
#include "game/FreeRideEndScreens.h"

namespace {

EndOfRunScreens* installedScreens = nullptr;
NetClient* installedClient = nullptr;

} // namespace

void setEndOfRunScreens(EndOfRunScreens* screens)
{
    installedScreens = screens;
}

EndOfRunScreens* endOfRunScreens()
{
    return installedScreens;
}

void setRunNetClient(NetClient* client)
{
    installedClient = client;
}

NetClient* runNetClient()
{
    return installedClient;
}

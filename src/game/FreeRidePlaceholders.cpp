/*
 * Logs its name and pops itself on entry; Exit::EndsRun then changes to SelectDropPoint.
 */
#include "game/FreeRidePlaceholders.h"

#include "utils/Log.h"

void FreeRidePlaceholder::onEnter(const std::string&)
{
    logMessage(LOG_PROGRESS, "%s: not built yet", getName().c_str());
    popState(1);
    if (exit_ == Exit::EndsRun)
        changeState("SelectDropPoint");
}

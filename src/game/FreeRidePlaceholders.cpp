#include "game/FreeRidePlaceholders.h"

#include "utils/Log.h"

void FreeRidePlaceholder::onEnter(const std::string&)
{
    logMessage(LOG_PROGRESS, "%s: not built yet", getName().c_str());
    popState(1);
    if (exit_ == Exit::EndsRun)
        changeState("SelectDropPoint");
}

void FreeRide_FreezeEvent::setTexts(const std::string& title, const std::string& line1, const std::string& line2,
                                    const std::string& line3)
{
    texts_[0] = title;
    texts_[1] = line1;
    texts_[2] = line2;
    texts_[3] = line3;
}

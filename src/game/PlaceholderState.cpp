/*
 * Fills the place of a state by leaving as soon as it is entered: it changes to the state named in
 * next_, or pops itself when there is none.
 */
#include "game/PlaceholderState.h"

#include "utils/Log.h"

PlaceholderState::PlaceholderState(const std::string& name, bool keepActive, const std::string& next)
    : GameState(name), next_(next)
{
    setKeepActive(keepActive);
}

void PlaceholderState::onEnter(const std::string&)
{
    if (next_.empty()) {
        logMessage(LOG_PROGRESS, "%s: not built yet, leaving it", getName().c_str());
        popState();
        return;
    }
    logMessage(LOG_PROGRESS, "%s: not built yet, entering %s", getName().c_str(), next_.c_str());
    changeState(next_);
}

#include "game/PlaceholderState.h"

#include "utils/Log.h"

PlaceholderState::PlaceholderState(const std::string& name, bool keepActive) : GameState(name)
{
    setKeepActive(keepActive);
}

void PlaceholderState::onEnter(const std::string&)
{
    logMessage(LOG_PROGRESS, "%s: not built yet, entering Game", getName().c_str());
    changeState("Game");
}

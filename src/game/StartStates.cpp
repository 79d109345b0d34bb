#include "game/StartStates.h"

#include "game/Game.h"
#include "game/GameStateManager.h"
#include "game/PlaceholderState.h"

const char* const kStartUsage = "usage: quelbyrider [--state <name>]";

bool parseStartOptions(const std::vector<std::string>& args, StartOptions& options)
{
    bool stateGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] != "--state" || stateGiven || i + 1 >= args.size() || args[i + 1].empty())
            return false;
        options.state = args[++i];
        options.skipLauncher = true;
        stateGiven = true;
    }
    return true;
}

std::vector<std::string> registerStartStates(GameStateManager& manager)
{
    // The editor and the two test beds are placeholders until they are built; the test beds
    // keep running under states pushed over them, as the real ones will.
    struct Entry {
        const char* name;
        bool keepActive;
    };
    static const Entry kPlaceholders[] = {{"Editor", false}, {"Testbed", true}, {"PhysikTestbed", true}};

    std::vector<std::string> names;
    GameState* game = new Game;
    manager.addState(game);
    names.push_back(game->getName());
    for (const Entry& e : kPlaceholders) {
        manager.addState(new PlaceholderState(e.name, e.keepActive));
        names.emplace_back(e.name);
    }
    return names;
}

std::string unknownStartStateText(const std::string& name, const std::vector<std::string>& registered)
{
    std::string text = "unknown start state " + name + "; registered: ";
    for (size_t i = 0; i < registered.size(); ++i)
        text += (i ? ", " : "") + registered[i];
    return text;
}

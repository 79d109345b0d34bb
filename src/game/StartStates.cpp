/*
 * Reads the start options from the command line and fills the state manager with the states a run
 * can start in. parseStartOptions works on the arguments alone and needs no manager.
 * registerStartStates then creates the states and returns their names in the order they were
 * added, the same kind of list unknownStartStateText prints when a requested name is not among
 * them.
 */
#include "game/StartStates.h"

#include "data/DataDirectory.h"

#include "game/Game.h"
#include "game/GameStateManager.h"
#include "game/PhysikTestbed.h"
#include "game/PlaceholderState.h"
#include "game/Testbed.h"

const char* const kStartUsage = "usage: quelbyrider [--state <name>] [--record-replay <name> | --play-replay <name>]";

// Options come in name and value pairs, so a name without a value, or with an empty one, fails the
// whole parse. A false return can leave options partly filled from the earlier pairs.
bool parseStartOptions(const std::vector<std::string>& args, StartOptions& options)
{
    bool stateGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& option = args[i];
        if (i + 1 >= args.size() || args[i + 1].empty())
            return false;
        const std::string& value = args[++i];
        // A repeated --state falls through to the failure branch. The two replay options share one
        // slot: once either field is filled, both are refused, so options must arrive with both
        // empty.
        if (option == "--state" && !stateGiven) {
            options.state = value;
            options.skipLauncher = true;
            stateGiven = true;
        } else if ((option == "--record-replay" || option == "--play-replay") && options.recordReplay.empty() &&
                   options.playReplay.empty() && isSafeDataName(value)) {
            (option == "--record-replay" ? options.recordReplay : options.playReplay) = value;
        } else {
            return false;
        }
    }
    return true;
}

std::vector<std::string> registerStartStates(GameStateManager& manager)
{
    // The editor is a placeholder until it is built.
    struct Entry {
        const char* name;
        bool keepActive;
    };
    static const Entry kPlaceholders[] = {{"Editor", false}};

    std::vector<std::string> names;
    // The name is read through the pointer after addState, so the manager must not have destroyed
    // the state by then.
    GameState* game = new Game;
    manager.addState(game);
    names.push_back(game->getName());
    for (const Entry& e : kPlaceholders) {
        manager.addState(new PlaceholderState(e.name, e.keepActive));
        names.emplace_back(e.name);
    }
    GameState* testBeds[] = {new Testbed, new PhysikTestbed(makeHubPhysikTestbedHost())};
    for (GameState* bed : testBeds) {
        manager.addState(bed);
        names.push_back(bed->getName());
    }
    return names;
}

std::string unknownStartStateText(const std::string& name, const std::vector<std::string>& registered)
{
    std::string text = "unknown start state " + name + "; registered: ";
    // No separator goes before the first name: Editor and Testbed give "registered: Editor,
    // Testbed".
    for (size_t i = 0; i < registered.size(); ++i)
        text += (i ? ", " : "") + registered[i];
    return text;
}

/*
 * Reads the command line into start options, registers the game states a start can name, and words
 * the message for a name that is not among them. Parsing is strict: one bad, repeated or
 * incomplete option rejects the whole line.
 */
#include "app/StartStates.h"

#include "editor/Editor.h"
#include "editor/EditorHost.h"
#include "services/DataDirectory.h"

#include "game/Game.h"
#include "game/PhysikTestbed.h"
#include "game/Testbed.h"
#include "states/GameStateManager.h"

#include <cstdlib>

namespace {
// Longer frames than this would only make a test wait; nothing is learnt from them.
constexpr long kMaxFrameDelayMs = 2000;
} // namespace

const char* const kStartUsage =
    "usage: quelbyrider [--state <name>] [--record-replay <name> | --play-replay <name>] [--frame-delay <ms>]";

// Expects options with its defaults, since a replay name or delay already set counts as given. On
// false, options may be partly filled and should not be used.
bool parseStartOptions(const std::vector<std::string>& args, StartOptions& options)
{
    bool stateGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& option = args[i];
        // Each option needs a value, so a trailing option or an empty value fails here, before its
        // name is looked at.
        if (i + 1 >= args.size() || args[i + 1].empty())
            return false;
        const std::string& value = args[++i];
        if (option == "--state" && !stateGiven) {
            options.state = value;
            options.skipLauncher = true;
            stateGiven = true;
        } else if ((option == "--record-replay" || option == "--play-replay") && options.recordReplay.empty() &&
                   options.playReplay.empty() && isSafeDataName(value)) {
            (option == "--record-replay" ? options.recordReplay : options.playReplay) = value;
        } else if (option == "--frame-delay" && options.frameDelayMs == 0) {
            char* end = nullptr;
            const long ms = std::strtol(value.c_str(), &end, 10);
            // Trailing characters fail through end ("12x" stops at the x), and a number too large
            // for long is clamped by strtol and then fails the upper limit. Refusing 0 lets
            // frameDelayMs == 0 mean that no delay was given.
            if (*end != '\0' || ms < 1 || ms > kMaxFrameDelayMs)
                return false;
            options.frameDelayMs = static_cast<int>(ms);
        } else {
            return false;
        }
    }
    return true;
}

std::vector<std::string> registerStartStates(GameStateManager& manager)
{
    std::vector<std::string> names;
    GameState* states[] = {new Game, new Editor(makeHubEditorHost()), new Testbed,
                           new PhysikTestbed(makeHubPhysikTestbedHost())};
    for (GameState* state : states) {
        manager.addState(state);
        names.push_back(state->getName());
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

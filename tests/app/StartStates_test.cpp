/*
 * Checks how the program picks its first state: command line words become start options, and the
 * states they can name are registered with a state manager. Parsing accepts any non-empty state
 * name, so an unknown one is met only later, with a text built from the list that registration
 * returns. The first test therefore needs no manager, and the second needs no command line.
 */
#include "app/StartStates.h"

#include "services/MessageQueue.h"
#include "states/GameStateManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(StartStates, CommandLineTable)
{
    // The defaults let a row name only what differs from a plain start. In a row with ok = false
    // the remaining fields are not compared.
    struct Case {
        std::vector<std::string> args;
        bool ok;
        std::string state;
        std::string record = "", play = "";
        int frameDelayMs = 0;
    };
    // The delay is accepted at 2000 and refused at 0 and 2001, and trailing letters spoil the
    // number. Any option given twice is refused even with different values, and recording excludes
    // playing. Replay names with a slash or a leading dot are refused.
    const Case table[] = {
        {{}, true, "Game"},
        {{"--state", "Testbed"}, true, "Testbed"},
        {{"--state", "Nope"}, true, "Nope"}, // the registry decides, not the parser
        {{"--state"}, false, ""},
        {{"--state", ""}, false, ""},
        {{"--state", "Editor", "--state", "Game"}, false, ""},
        {{"--level", "3"}, false, ""},
        {{"Game"}, false, ""},
        {{"--record-replay", "e2e"}, true, "Game", "e2e"},
        {{"--state", "Game", "--play-replay", "e2e"}, true, "Game", "", "e2e"},
        {{"--play-replay", "e2e", "--state", "Game"}, true, "Game", "", "e2e"},
        {{"--record-replay"}, false, ""},
        {{"--record-replay", "a", "--play-replay", "b"}, false, ""},
        {{"--play-replay", "a", "--play-replay", "b"}, false, ""},
        {{"--record-replay", "../x"}, false, ""},
        {{"--play-replay", ".hidden"}, false, ""},
        {{"--play-replay", "a/b"}, false, ""},
        {{"--frame-delay", "250"}, true, "Game", "", "", 250},
        {{"--state", "Game", "--frame-delay", "2000"}, true, "Game", "", "", 2000},
        {{"--frame-delay", "0"}, false, ""},
        {{"--frame-delay", "2001"}, false, ""},
        {{"--frame-delay", "12ms"}, false, ""},
        {{"--frame-delay", "-5"}, false, ""},
        {{"--frame-delay", "5", "--frame-delay", "6"}, false, ""},
    };
    for (const Case& c : table) {
        StartOptions options;
        EXPECT_EQ(parseStartOptions(c.args, options), c.ok) << testing::PrintToString(c.args);
        if (c.ok) {
            EXPECT_EQ(options.state, c.state);
            // No arguments and "--state Game" both end in the state Game, so the launcher flag
            // cannot be derived from the state and is worked out from the words.
            bool named = false;
            for (const std::string& a : c.args)
                named = named || a == "--state";
            EXPECT_EQ(options.skipLauncher, named) << "only a named state skips the launcher";
            EXPECT_EQ(options.recordReplay, c.record);
            EXPECT_EQ(options.playReplay, c.play);
            EXPECT_EQ(options.frameDelayMs, c.frameDelayMs);
        }
    }
}

// The four states in their order ("Game" with the game's own states), the test beds keep-active, and
// the refusal text naming them.
TEST(StartStates, RegistrationOrderAndTheRefusalText)
{
    // Declared before the manager that is given its address, so it is destroyed after it.
    MessageQueue queue;
    GameStateManager manager(&queue);
    const std::vector<std::string> names = registerStartStates(manager);
    EXPECT_EQ(names, (std::vector<std::string>{"Game", "Editor", "Testbed", "PhysikTestbed"}));
    for (const auto& n : names)
        ASSERT_NE(manager.getState(n), nullptr) << n;
    EXPECT_TRUE(manager.getState("Game")->isKeepActive());
    EXPECT_FALSE(manager.getState("Editor")->isKeepActive());
    EXPECT_TRUE(manager.getState("Testbed")->isKeepActive());
    EXPECT_TRUE(manager.getState("PhysikTestbed")->isKeepActive());
    // "Game" registers the game's states first: no fallback is stacked, the start state decides.
    for (const char* sibling :
         {"CreditsState", "SelectDropPoint", "FreeRide", "Paused", "Tutorial", "RiderConfig", "MainMenu"})
        EXPECT_NE(manager.getState(sibling), nullptr) << sibling;
    // "Editor" registers its close-up sub-state.
    EXPECT_NE(manager.getState("SelectActor_Zoom"), nullptr);
    // Registering only makes the states known; none of them has been entered yet.
    EXPECT_EQ(manager.getStackSize(), 0);
    EXPECT_EQ(unknownStartStateText("Nope", names),
              "unknown start state Nope; registered: Game, Editor, Testbed, PhysikTestbed");
}

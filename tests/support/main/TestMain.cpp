// main() of every test executable. The environment a test kind needs is set here rather than
// through CTest properties, so that running a test executable by hand behaves the same:
// each gl program and each end-to-end case draws on an Xvfb of its own (see OwnDisplay), with
// Mesa's software renderer; sound uses OpenAL Soft's null output. Values already in the
// environment win.
#include "utils/Log.h"

#include "support/PrivateDisplay.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Mesa's software rasterizer threads for each gl program and each game an end-to-end case runs.
const char* const kRasterizerThreads = "2";

// gl programs and end-to-end cases run side by side (CTest -j), each in its own process: each
// process starts an Xvfb of its own when QB_TEST_OWN_DISPLAY is set (CTest sets it) or no display
// is given, and stops it after its cases. With DISPLAY set by hand and no QB_TEST_OWN_DISPLAY, the
// cases draw there. Displays are not shared because the pointer belongs to the display: a game
// that warps it moves it under every other window there, and another program's rider steers by
// it. A gl program keeps its window and GL context until its static objects go, after the
// cases: its server stays until the process ends (the server's death signal ends it then), as a
// server gone first ends the program with an X I/O error.
class OwnDisplay : public ::testing::Environment {
  public:
    explicit OwnDisplay(bool untilExit) : untilExit_(untilExit) {}
    void SetUp() override
    {
        const char* own = std::getenv("QB_TEST_OWN_DISPLAY");
        const char* display = std::getenv("DISPLAY");
        if ((!own || !*own || !std::strcmp(own, "0")) && display && *display)
            return;
        ASSERT_TRUE(display_.start()) << "no private display: " << display_.error();
        setenv("DISPLAY", display_.name().c_str(), 1);
        std::printf("private display %s\n", display_.name().c_str());
        std::fflush(stdout);
    }
    void TearDown() override
    {
        if (!untilExit_)
            display_.stop();
    }

  private:
    const bool untilExit_;
    qbtest::PrivateDisplay display_;
};

} // namespace

int main(int argc, char** argv)
{
    // A developer's lines (the log's debug level) are on in the test programs, as a developer
    // runs them: many cases look at what the code says of itself. A case about what a player's
    // terminal shows sets the default mask itself; a game an end-to-end case starts gets its own
    // environment (GameProcess). The log may exist before main (a static object's line), so the
    // mask is set here rather than through the environment.
    Logger::instance().setMask(Logger::instance().mask() | LOG_DEBUG);
    setenv("ALSOFT_DRIVERS", "null", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const bool gl = !std::strcmp(QB_TEST_KIND, "gl");
    const bool e2e = !std::strcmp(QB_TEST_KIND, "e2e");
    if (gl || e2e) {
        setenv("SDL_VIDEODRIVER", "x11", 0);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        setenv("GALLIUM_DRIVER", "llvmpipe", 0);
        // The software renderer starts a rasterizer thread per core by default: eight games side
        // by side on eight cores then ran 64 of them, each frame's threads waiting on one another
        // behind the others'. Two a program, and CTest counts an end-to-end case as two cores
        // (QB_E2E_PROCESSORS in tests/CMakeLists.txt).
        setenv("LP_NUM_THREADS", kRasterizerThreads, 0);
    }
    ::testing::InitGoogleTest(&argc, argv);
    if (e2e)
        qbtest::setOutputFolderPerCase(true);
    if (e2e || gl)
        ::testing::AddGlobalTestEnvironment(new OwnDisplay(!e2e));
    return RUN_ALL_TESTS();
}

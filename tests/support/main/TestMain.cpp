// main() of every test executable. The environment a test kind needs is set here rather than
// through CTest properties, so that running a test executable by hand behaves the same:
// gl and e2e tests draw on the shared test Xvfb with Mesa's software renderer; sound uses
// OpenAL Soft's null output. Values already in the environment win.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    setenv("ALSOFT_DRIVERS", "null", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (!std::strcmp(QB_TEST_KIND, "gl") || !std::strcmp(QB_TEST_KIND, "e2e")) {
        setenv("DISPLAY", ":" QB_TEST_DISPLAY, 0);
        setenv("SDL_VIDEODRIVER", "x11", 0);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        setenv("GALLIUM_DRIVER", "llvmpipe", 0);
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

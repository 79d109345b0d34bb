/*
 * Checks, with a GL context present, what registering the window effects puts into the shared
 * texture pool, and how a frame picks its fades from a look section of an XML file.
 */
#include "frostgui/core/FrameWindow.h"
#include "frostgui/core/WindowAnimation.h"
#include "frostgui/core/WindowManager.h"
#include "input/FrostInputHandler.h"
#include "support/GLContext.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

TEST(FrostInputHandlerGL, RegistersTheFadesWithTenSharedTextures)
{
    // The context has to exist before the effects are registered, so a failure here ends the test
    // at once.
    ASSERT_TRUE(qbtest::ensureGLContext().ok);
    ASSERT_TRUE(registerWindowEffects());
    EXPECT_TRUE(Frost::CWindowAnimation::effectsEnabled());
    EXPECT_EQ(Frost::WindowTexturePool::instance()->size(), 10u);
    EXPECT_EQ(Frost::WindowTexturePool::instance()->textureSize(), 512);

    qbtest::TempDir dir;
    ASSERT_TRUE(qbtest::writeFile(dir.file("s.xml"), R"(
<a><enableEffects>True</enableEffects><fadeInEffect>Ripple</fadeInEffect><fadeOutEffect>Snow</fadeOutEffect></a>
<b><enableEffects>True</enableEffects><fadeInEffect>Snow</fadeInEffect><fadeOutEffect>Fade</fadeOutEffect></b>)"));
    Frost::WindowManager::instance()->initialize(qbtest::mediaDir() + "skin/data/digibi.ttf", nullptr, nullptr,
                                                 nullptr);
    Frost::FrameWindow frame(Frost::Rectangle::fromSize(0, 0, 100, 100), nullptr, "");
    frame.loadLook(dir.file("s.xml"), "a");
    EXPECT_TRUE(frame.animation()->hasFadeIn());
    EXPECT_TRUE(frame.animation()->hasFadeOut());
    // Loading a second look into the same frame has to replace the first one's fades: the fade-in
    // Ripple gave under "a" must be gone under "b".
    frame.loadLook(dir.file("s.xml"), "b");
    EXPECT_FALSE(frame.animation()->hasFadeIn()) << "Snow is a fade-out effect only";
    EXPECT_TRUE(frame.animation()->hasFadeOut());
}

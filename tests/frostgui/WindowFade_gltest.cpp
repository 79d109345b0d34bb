/*
 * Tests how frame windows fade in and out by drawing them and reading pixels back. Time stands
 * still unless a test moves fadeClock, so the progress of a fade is exact: the skin written in
 * SetUp() gives 500 ms for fading in and 400 ms for fading out. The usual course is to show or
 * hide a ColourFrame, advance the clock, call frame() and then look at a pixel or at the window's
 * state. Frames under a running effect are captured into textures from a pool of ten, which one
 * test exceeds on purpose.
 */
#include "GLTestSupport.h"

#include "frostgui/core/Descriptions.h"
#include "frostgui/core/FrameWindow.h"
#include "frostgui/core/Panel.h"
#include "frostgui/core/WindowAnimation.h"
#include "utils/Random.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Frost;
using guitest::near;
using guitest::pixelAt;

namespace {

// Milliseconds, shared by the tests of this file and not reset between them, so tests only add to
// it and reckon in differences.
uint32_t fadeClock = 1000;

// A frame whose client is a panel of one solid colour, without frame sections, so the pixels
// tell what the effect drew.
class ColourFrame : public FrameWindow {
  public:
    ColourFrame(const Rectangle& r, const Color& colour, const std::string& skinFile, const std::string& look)
        : FrameWindow(r, nullptr, ""), panel(Rectangle(), this, "")
    {
        loadLook(skinFile, look);
        panel.loadLook(skinFile, "plain");
        // The cast holds only because the look "plain" names SolidSurfaceDesc as the class of its
        // background; change the two together. The look must be loaded first, as it brings the
        // description that is coloured here.
        static_cast<SolidSurfaceDesc*>(panel.look()->background.get())->color = colour;
        setClientWindow(&panel);
        layoutClient();
    }
    void onEffectStart() override { events.push_back("start"); }
    void onEffectEnd() override { events.push_back("end"); }
    Panel panel;
    std::vector<std::string> events;
};

class WindowFadeTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(guitest::openGuiContext());
        guitest::resetWindowManager();
        CWindowAnimation::clearEffects();
        // The effects read their time through this function, which makes fadeClock the only clock
        // they know.
        ASSERT_TRUE(CWindowAnimation::initialize([] { return fadeClock; }));
        CWindowAnimation::setEnabled(true);
        CWindowAnimation::initTexturePool(512, 10);
        CWindowAnimation::registerFadeInEffect("Fade", WindowEffects::fadeIn);
        CWindowAnimation::registerFadeInEffect("Ripple", WindowEffects::rippleIn);
        CWindowAnimation::registerFadeOutEffect("Fade", WindowEffects::fadeOut);
        CWindowAnimation::registerFadeOutEffect("Ripple", WindowEffects::rippleOut);
        CWindowAnimation::registerFadeOutEffect("Snow", WindowEffects::snowOut);
        const std::string frameless =
            "<topLeftDesc className='SolidSurfaceDesc'/><titleDesc/><topDesc/>"
            "<topRightDesc/><rightDesc/><bottomRightDesc/><bottomDesc/><bottomLeftDesc/>"
            "<leftDesc/><topBorderWidth>0</topBorderWidth><leftBorderWidth>0</leftBorderWidth>"
            "<rightBorderWidth>0</rightBorderWidth><bottomBorderWidth>0</bottomBorderWidth>";
        // Four looks: "fade" has both effects with their times, "snow" only a fade-out without a
        // time of its own, "none" allows effects but names no effect, and "plain" is for the
        // client panel. The borders of 0 let the panel fill the whole frame.
        ASSERT_TRUE(qbtest::writeFile(
            skin(),
            "<fade>" + frameless +
                "<enableEffects>True</enableEffects><fadeInEffect>Fade</fadeInEffect><fadeInTime>500</fadeInTime>"
                "<fadeOutEffect>Fade</fadeOutEffect><fadeOutTime>400</fadeOutTime></fade>"
                "<snow>" +
                frameless +
                "<enableEffects>True</enableEffects><fadeOutEffect>Snow</fadeOutEffect></snow>"
                "<none>" +
                frameless +
                "<enableEffects>True</enableEffects></none>"
                "<plain className='PanelDesc'><background className='SolidSurfaceDesc'><color/></background>"
                "<border/></plain>"));
    }
    void TearDown() override
    {
        guitest::resetWindowManager();
        CWindowAnimation::clearEffects();
    }
    std::string skin() const { return dir.file("fade.xml"); }

    void frame()
    {
        guitest::clearScreen();
        WindowManager::instance()->render();
    }

    qbtest::TempDir dir;
};

} // namespace

TEST_F(WindowFadeTest, FadeInAtHalfTimeIsDrawnHalfTransparentThroughTheCapture)
{
    ColourFrame w(Rectangle::fromSize(100, 100, 100, 100), Color(1, 0, 0, 1), skin(), "fade");
    WindowManager::instance()->addWindow(&w);
    w.hide();
    // Far longer than the 400 ms of the fade-out, so the next frame drawn finds it finished.
    fadeClock += 10000;
    frame(); // the fade-out of the hide is over: gone
    EXPECT_FALSE(w.isVisible());
    w.show();
    fadeClock += 250;
    frame();
    EXPECT_NE(w.animation()->texture(), 0u);
    // 250 of 500 ms is half: red 255 at half opacity over the black screen gives about 128. The
    // pixel at (90, 90) lies outside the frame and must stay black.
    EXPECT_TRUE(near(pixelAt(150, 150), 128, 0, 0, 6)) << guitest::describe(pixelAt(150, 150));
    EXPECT_TRUE(near(pixelAt(90, 90), 0, 0, 0));
    fadeClock += 250;
    frame();
    EXPECT_TRUE(near(pixelAt(150, 150), 255, 0, 0, 2)) << "drawn directly once the fade is over";
    // One pair only, from the fade-in. The hide before it ran out of time before a frame was drawn
    // and is expected to add nothing.
    EXPECT_EQ(w.events, (std::vector<std::string>{"start", "end"}));
    GLint bound = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &bound);
    // Binding 0 is the screen, so the capture has put back what it changed.
    EXPECT_EQ(bound, 0);
}

TEST_F(WindowFadeTest, AFadedOutFrameStaysUntilTheEndThenVanishesWithoutASecondHide)
{
    ColourFrame w(Rectangle::fromSize(100, 100, 100, 100), Color(0, 1, 0, 1), skin(), "fade");
    WindowManager::instance()->addWindow(&w);
    fadeClock += 10000; // the fade-in of construction time is long over
    frame();
    w.hide();
    EXPECT_TRUE(w.isVisible());
    fadeClock += 100;
    w.hide(); // does not restart the fade
    fadeClock += 100;
    frame();
    // 100 + 100 of 400 ms is half, hence 128. Had the second hide() started the fade again, only a
    // quarter would have passed and green would be near 191.
    EXPECT_TRUE(near(pixelAt(150, 150), 0, 128, 0, 6)) << guitest::describe(pixelAt(150, 150));
    // Handed a click directly, the fading frame still reports it as handled.
    EXPECT_TRUE(w.processMessage(MouseClickMessage(Vector2(150, 150), 0, MouseClickMessage::Pressed)));
    fadeClock += 200;
    frame();
    EXPECT_FALSE(w.isVisible());
    // Showing during a fade-out starts a fade-in from 0.
    w.hide();
    w.show();
    w.hide();
    fadeClock += 100;
    w.show();
    EXPECT_FALSE(w.animation()->isFadingOut());
    // The fade-out was a quarter done at this point. Its remaining opacity is not carried over;
    // the fade-in begins at the start.
    EXPECT_EQ(w.animation()->progress(), 0.0f);
}

TEST_F(WindowFadeTest, NoEffectNamesMeanNoFadeAndSnowNeverTouchesTheSharedGenerator)
{
    ColourFrame none(Rectangle::fromSize(300, 100, 100, 100), Color(0, 0, 1, 1), skin(), "none");
    WindowManager::instance()->addWindow(&none);
    none.show();
    frame();
    EXPECT_TRUE(near(pixelAt(350, 150), 0, 0, 255, 2));
    none.hide();
    // The clock has not moved since hide(): without an effect the frame is gone with the next
    // drawing.
    frame();
    EXPECT_FALSE(none.isVisible());

    ColourFrame snow(Rectangle::fromSize(100, 100, 100, 100), Color(1, 1, 0, 1), skin(), "snow");
    WindowManager::instance()->addWindow(&snow);
    frame();
    // The shared generator gets a known seed and its state is compared after drawing, so the
    // flakes must take their random numbers from somewhere else. Otherwise showing a window would
    // change the numbers other users of the generator receive.
    qb::srand(1234);
    const uint32_t before = qb::globalRandom().state();
    snow.hide();
    fadeClock += 200; // p = 0.2: the window's own pieces are gone, the flakes fully drawn
    frame();
    EXPECT_EQ(qb::globalRandom().state(), before);
    EXPECT_TRUE(snow.isVisible());
    // 1200 ms in all, past the 1000 ms that follow from p = 0.2 at 200 ms.
    fadeClock += 1000;
    frame();
    EXPECT_FALSE(snow.isVisible());
}

TEST_F(WindowFadeTest, ElevenFramesFadingAtOnceShareTenTextures)
{
    // The window manager is given plain pointers, so the frames live on the heap, where they stay
    // put while the vector grows.
    std::vector<std::unique_ptr<ColourFrame>> frames;
    for (int i = 0; i < 11; ++i) {
        // The colour follows from the index, and frames next to each other differ, so a picture
        // from the wrong texture shows up. Number 7 is white: 7 % 2 = 1, (7 / 2) % 2 = 1 and 7 >=
        // 4.
        const Color colour(static_cast<float>(i % 2), static_cast<float>((i / 2) % 2), static_cast<float>(i >= 4), 1);
        frames.push_back(std::make_unique<ColourFrame>(
            Rectangle::fromSize(static_cast<float>(10 + (i % 6) * 100), static_cast<float>(10 + (i / 6) * 100), 80, 80),
            colour, skin(), "fade"));
        WindowManager::instance()->addWindow(frames.back().get());
        frames.back()->show();
    }
    fadeClock += 250;
    frame();
    for (int i = 0; i < 11; ++i) {
        // The middle of each 80 wide frame: 10 + 40 = 50, plus 100 for each column or row, six
        // frames to a row. At half time a full colour part reads 128.
        const int x = 50 + (i % 6) * 100, y = 50 + (i / 6) * 100;
        const int r = (i % 2) * 128, g = ((i / 2) % 2) * 128, b = (i >= 4) * 128;
        EXPECT_TRUE(near(pixelAt(x, y), r, g, b, 6)) << "frame " << i << " " << guitest::describe(pixelAt(x, y));
    }
    EXPECT_EQ(WindowTexturePool::instance()->size(), 10u);
}

TEST_F(WindowFadeTest, AnErrorWhileCapturingRestoresTheScreenFrameBuffer)
{
    struct Thrower : guitest::TestWindow {
        void draw() override { throw std::runtime_error("broken widget"); }
    };
    FrameWindow w(Rectangle::fromSize(0, 0, 100, 100), nullptr, "");
    w.loadLook(skin(), "fade");
    Thrower client;
    w.setClientWindow(&client);
    w.layoutClient();
    // Without a running fade the frame would be drawn directly and the error would not hit the
    // capture.
    w.show();
    fadeClock += 100;
    // The frame is not registered with the window manager, so the test opens and closes the
    // drawing itself and the exception reaches it straight from render().
    Renderer::beginGui();
    EXPECT_THROW(w.render(), std::runtime_error);
    Renderer::endGui();
    GLint bound = -1, viewport[4];
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &bound);
    glGetIntegerv(GL_VIEWPORT, viewport);
    // The exception leaves in the middle of the capture. If the binding, the viewport or one of
    // the two flags stayed behind, later drawing would go on as if into the texture.
    EXPECT_EQ(bound, 0);
    EXPECT_EQ(viewport[2], guitest::kScreenWidth);
    EXPECT_FALSE(FrameWindow::captureActive);
    EXPECT_FALSE(CWindowAnimation::capturing());
}

TEST_F(WindowFadeTest, ASubclassThatReplacesOnShowNeverFadesIn)
{
    struct Abrupt : ColourFrame {
        using ColourFrame::ColourFrame;
        // The fade-in is started by the inherited onShow(), so an override that does not call it
        // shows the window at once.
        void onShow() override {}
    };
    Abrupt w(Rectangle::fromSize(100, 100, 100, 100), Color(1, 1, 1, 1), skin(), "fade");
    WindowManager::instance()->addWindow(&w);
    fadeClock += 10000;
    frame();
    w.show();
    frame();
    // No time has passed since show(). A fade-in would stand at 0 and leave the pixel black; full
    // white proves there is none.
    EXPECT_TRUE(near(pixelAt(150, 150), 255, 255, 255, 2));
}

// A hidden frame is closed although it is still drawn while it fades out: a click on it goes to
// what lies under it. (On a slow frame the fade ended long after the click, which the closing
// dialog took.) Shown again, it takes clicks at once.
TEST_F(WindowFadeTest, AFrameFadingOutTakesNoClickWhatLiesUnderItDoes)
{
    WindowManager* wm = WindowManager::instance();
    ColourFrame below(Rectangle::fromSize(100, 100, 100, 100), Color(0, 0, 1, 1), skin(), "none");
    ColourFrame above(Rectangle::fromSize(120, 120, 100, 100), Color(0, 1, 0, 1), skin(), "fade");
    wm->addWindow(&below);
    wm->addWindow(&above);
    above.bringToFront();
    fadeClock += 10000;
    frame();
    // The frames cover 100 to 200 and 120 to 220 in both directions: (150, 150) lies in both,
    // (210, 210) only in the upper one.
    const Vector2 overlap(150, 150), aboveOnly(210, 210);
    ASSERT_TRUE(above.isOrContains(wm->windowAtPoint(overlap)));

    above.hide();
    EXPECT_TRUE(above.isVisible()) << "still fading out";
    // The hit may be the client panel rather than the frame, hence isOrContains(). Where nothing
    // lies below the fading frame, the answer is no window at all.
    EXPECT_TRUE(below.isOrContains(wm->windowAtPoint(overlap)));
    EXPECT_EQ(wm->windowAtPoint(aboveOnly), nullptr);
    wm->onLeftButtonDown(150, 150);
    wm->onLeftButtonUp(150, 150);
    EXPECT_TRUE(below.isOrContains(wm->windowUnderMouse()));

    // Half of the 400 ms, so show() comes while the fade-out is still running.
    fadeClock += 200;
    frame();
    above.show();
    EXPECT_TRUE(above.isOrContains(wm->windowAtPoint(overlap)));
}

// The interface root and the loading screen drawn and read back (GL): cinema bars, the screen
// transition, the "Toggle UI" switch, the cursor kinds; the loader's status line and progress
// line, its advertising spot and its stand-by and unreadable pictures. Every screen is drawn
// into the lower left of one shared window, its size given by the scripted services.
#include "HudTestSupport.h"
#include "InterfaceTestSupport.h"

#include "frostgui/GLTestSupport.h"

#include "gfx/OffscreenFrame.h"
#include "gfx/Texture.h"
#include "io/ImageLoader.h"
#include "services/ResourceEngine.h"
#include "services/Settings.h"
#include "support/GameProcess.h"
#include "support/LogCapture.h"
#include "support/PictureCheck.h"
#include "support/Pictures.h"
#include "ui/hud/LoadScreen.h"
#include "ui/hud/UI3DObject.h"
#include "utils/Random.h"

#include <GL/glew.h>
#include <IL/il.h>
#include <IL/ilu.h>
#include <IL/ilut.h>

#include <cmath>
#include <memory>

using hudtest::FakeUIServices;

namespace {

constexpr int kWindowWidth = 1280;
constexpr int kWindowHeight = 768;

class InterfaceGLTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        previous_ = std::filesystem::current_path();
        const std::filesystem::path bin = std::filesystem::path(qbtest::gameWorkingDir());
        std::filesystem::create_directories(bin);
        std::filesystem::current_path(bin);
        ASSERT_TRUE(qbtest::ensureGLContext(kWindowWidth, kWindowHeight).ok);
        static bool devil = false;
        if (!devil) {
            ilInit();
            iluInit();
            ilutRenderer(ILUT_OPENGL);
            devil = true;
        }
        guitest::initializeToolkit();
        guitest::resetWindowManager();
        useMedia(qbtest::mediaDir());
        settings.set("enable_fs_noise", false);
    }
    void TearDown() override
    {
        ui.reset();
        resources.reset();
        guitest::resetWindowManager();
        std::filesystem::current_path(previous_);
    }

    void useMedia(const std::string& dir)
    {
        ui.reset();
        resources = std::make_unique<ResourceEngine>();
        resources->setMediaPath(dir);
        resources->addLoader(RefPtr<ResourceLoader>(new ImageLoader));
    }

    // A root on a w x h screen in the lower left of the window, started and updated once.
    UI3DObject& makeRoot(int w, int h)
    {
        services.width = w;
        services.height = h;
        glViewport(0, 0, w, h);
        ui = std::make_unique<UI3DObject>("ui", services);
        ui->Init();
        ui->FrameMove();
        return *ui;
    }

    void clear(float grey)
    {
        glClearColor(grey, grey, grey, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    // The pixel at (x, y) of the root's screen (y downwards).
    std::array<int, 4> pixel(int x, int y) const
    {
        unsigned char px[4] = {0, 0, 0, 0};
        glReadPixels(x, services.height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
        return {px[0], px[1], px[2], px[3]};
    }
    int grey(int x, int y) const
    {
        const auto p = pixel(x, y);
        return (p[0] + p[1] + p[2]) / 3;
    }
    // Pixels of [x0, x1) x [y0, y1) not near black.
    int lit(int x0, int y0, int x1, int y1) const
    {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += grey(x, y) > 30 ? 1 : 0;
        return n;
    }
    // The first row from y0 downwards (or upwards with step -1) whose pixel at x is near white.
    int firstWhiteRow(int x, int y0, int step) const
    {
        for (int y = y0; y >= 0 && y < services.height; y += step)
            if (grey(x, y) > 240)
                return y;
        return -1;
    }

    // The root's screen as a PNG in the test output folder.
    void save(const std::string& name) const
    {
        ilInit();
        qbtest::savePicture(qbtest::readFramebufferRGB(services.width, services.height), services.width,
                            services.height, name + ".png");
    }

    Settings settings;
    FakeUIServices services;
    std::unique_ptr<ResourceEngine> resources;
    std::unique_ptr<UI3DObject> ui;

  private:
    std::filesystem::path previous_;
};

} // namespace

TEST_F(InterfaceGLTest, CinemaBarsAreATenthOfTheScreenHighAndHalfThatAtHalfAmount)
{
    UI3DObject& root = makeRoot(1024, 768);
    root.setCursor(UI3DObject::Cursor_None);
    root.setCinemaBarsShown();
    clear(1.0f);
    root.Render();
    // 768 / 600 x 60 = 76.8 rows, black at 0.7 over white.
    EXPECT_NEAR(grey(500, 0), 77, 6);
    EXPECT_EQ(firstWhiteRow(500, 0, 1), 77);
    EXPECT_EQ(firstWhiteRow(500, 767, -1), 768 - 77 - 1);
    EXPECT_GT(grey(500, 384), 240);

    // Half the amount: smoothstep(0.5) = 0.5, half the height.
    root.hideCinemaBars();
    while (root.cinemaAmount() > 0.5f)
        root.FrameMove();
    clear(1.0f);
    root.Render();
    EXPECT_NEAR(firstWhiteRow(500, 0, 1), 38, 1);
    save("interface_cinema_bars");
}

TEST_F(InterfaceGLTest, ATransitionStartsFullWhiteAndLeavesNothingWhenDone)
{
    UI3DObject& root = makeRoot(800, 600);
    root.setCursor(UI3DObject::Cursor_None);
    root.startTransition();
    clear(0.0f);
    root.Render();
    EXPECT_GT(grey(10, 10), 250);
    EXPECT_GT(grey(790, 590), 250);
    for (int i = 0; i < 63; ++i)
        root.FrameMove();
    clear(0.0f);
    root.Render();
    EXPECT_NEAR(grey(400, 300), 128, 20) << "half way, half white";
    for (int i = 0; i < 62; ++i)
        root.FrameMove();
    EXPECT_EQ(root.transitionDuration(), -1);
    clear(0.0f);
    root.Render();
    EXPECT_EQ(lit(0, 0, 800, 600), 0);
}

// The film grain multiplies the frame by the grain picture stretched once over the screen, at a
// random offset while the eye moves, plus the small tint of the amount left: the frame drawn
// with the grain is held against that product worked out here from the picture's texels with
// the GL's bilinear filter, by the picture check's limits. Offsets that fall between pixels
// show a grain drawn at the wrong scale, offset or filter. The frame drawn off screen meets the
// same product on its way to the window, its tint rounded to whole steps of 1/255.
TEST_F(InterfaceGLTest, TheGrainMultipliesTheFrameByTheStretchedGrainPicture)
{
    const struct {
        int w, h;
        uint32_t seed;
    } screens[] = {{1280, 768, 3}, {800, 600, 11}, {1024, 768, 29}};
    Settings withGrain; // the fixture's settings turn the grain off, and the first value stays
    withGrain.set("enable_fs_noise", true);
    for (const auto& s : screens)
        for (const bool offscreen : {false, true}) {
            UI3DObject& root = makeRoot(s.w, s.h);
            root.setCursor(UI3DObject::Cursor_None);
            qb::globalRandom().seed(s.seed);
            services.eyeMoved = 0.5f;
            services.ms = 2000;
            root.FrameMove();
            ASSERT_TRUE(root.isNoiseOn());
            const UI3DObject::Grain grain = root.grain();
            ASSERT_GT(grain.u, 0.0f);
            ASSERT_GT(grain.v, 0.0f);

            // The frame under the grain: a smooth blend of four colours.
            const auto drawFrame = [] {
                glMatrixMode(GL_PROJECTION);
                glLoadIdentity();
                glMatrixMode(GL_MODELVIEW);
                glLoadIdentity();
                glDisable(GL_TEXTURE_2D);
                glDisable(GL_BLEND);
                glDisable(GL_DEPTH_TEST);
                glBegin(GL_QUADS);
                glColor3f(0.9f, 0.5f, 0.2f);
                glVertex2f(-1, -1);
                glColor3f(0.3f, 0.8f, 0.9f);
                glVertex2f(1, -1);
                glColor3f(1.0f, 1.0f, 1.0f);
                glVertex2f(1, 1);
                glColor3f(0.6f, 0.6f, 0.7f);
                glVertex2f(-1, 1);
                glEnd();
                glColor4f(1, 1, 1, 1);
            };
            drawFrame();
            const qbtest::RgbPicture frame = qbtest::readBackBuffer(s.w, s.h);
            OffscreenFrame offscreenFrame;
            if (offscreen) {
                ASSERT_TRUE(offscreenFrame.begin(s.w, s.h));
                drawFrame();
                root.setOffscreenFrame(&offscreenFrame);
            }
            root.Render();
            EXPECT_FALSE(offscreenFrame.pending()) << "presented";
            root.setOffscreenFrame(nullptr);
            const qbtest::RgbPicture drawn = qbtest::readBackBuffer(s.w, s.h);

            // The grain picture as the GL holds it (bottom row first).
            Texture* picture =
                dynamic_cast<Texture*>(ResourceEngine::instance()->getResourceWithArgs("/whitenoise.png", 0, 0, ""));
            ASSERT_NE(picture, nullptr);
            picture->Bind();
            GLint tw = 0, th = 0;
            glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &tw);
            glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &th);
            ASSERT_GT(tw * th, 0);
            std::vector<unsigned char> texels(std::size_t(tw) * th * 3);
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
            glBindTexture(GL_TEXTURE_2D, 0);
            const auto texel = [&](int x, int y, int c) {
                x = ((x % tw) + tw) % tw;
                y = ((y % th) + th) % th;
                return texels[(std::size_t(y) * tw + x) * 3 + c] / 255.0;
            };
            const double tint = 1.0 - grain.amount;
            qbtest::RgbPicture expected(frame.size());
            for (int r = 0; r < s.h; ++r)
                for (int col = 0; col < s.w; ++col) {
                    // The quad runs from u to u + 1 left to right and from -v to 1 - v bottom to top.
                    const double fs = (grain.u + (col + 0.5) / s.w) * tw - 0.5;
                    const double ft = (-grain.v + (r + 0.5) / s.h) * th - 0.5;
                    const int i = static_cast<int>(std::floor(fs)), j = static_cast<int>(std::floor(ft));
                    const double a = fs - i, b = ft - j;
                    for (int c = 0; c < 3; ++c) {
                        const double g = (1 - a) * (1 - b) * texel(i, j, c) + a * (1 - b) * texel(i + 1, j, c) +
                                         (1 - a) * b * texel(i, j + 1, c) + a * b * texel(i + 1, j + 1, c);
                        const std::size_t at = (std::size_t(r) * s.w + col) * 3 + c;
                        expected[at] = static_cast<unsigned char>(std::lround(frame[at] * std::min(1.0, g + tint)));
                    }
                }
            const std::string view = std::string(offscreen ? "off-screen " : "") + "grain " + std::to_string(s.w) +
                                     "x" + std::to_string(s.h);
            const qbtest::PictureCheckResult r = qbtest::comparePictures(drawn, expected, s.w, s.h, view);
            EXPECT_TRUE(r.matches) << r.failure;
            std::printf("%s: mean difference %.2f %.2f %.2f, worst block %.1f\n", view.c_str(), r.meanDifference[0],
                        r.meanDifference[1], r.meanDifference[2], r.worstBlock);
            EXPECT_FALSE(qbtest::comparePictures(drawn, frame, s.w, s.h, view).matches)
                << "the grain darkens the frame";
            if (s.w == 1280 && !offscreen)
                save("interface_grain");
        }
}

TEST_F(InterfaceGLTest, TheCursorKindsAndTheToggle)
{
    UI3DObject& root = makeRoot(1024, 768);
    services.pointerX = 0.5f;
    services.pointerY = 0.5f;
    // Kind 9 is no kind of its own: the 32 x 32 arrow, its tip at the pointer.
    root.setCursor(9);
    clear(0.0f);
    root.Render();
    EXPECT_GT(lit(512, 384, 544, 416), 100);
    EXPECT_GT(lit(512, 384, 515, 387), 0) << "the tip";
    EXPECT_EQ(lit(500, 370, 511, 383), 0) << "nothing above and left of the tip";
    EXPECT_EQ(lit(545, 384, 580, 450) + lit(512, 417, 545, 450), 0) << "32 x 32";
    save("interface_cursor_arrow");

    // The pulsing red kinds are 64 x 64.
    root.setCursor(UI3DObject::Cursor_Race);
    services.ticks = 31; // sin(31 / 20) is about 1: fully opaque
    clear(0.0f);
    root.Render();
    EXPECT_GT(lit(546, 418, 576, 448), 0);
    const auto red = pixel(516, 400);
    EXPECT_GT(red[0], 120);
    EXPECT_LT(red[1], 30);

    for (int kind : {int(UI3DObject::Cursor_None), -1}) {
        root.setCursor(kind == -1 ? 0 : kind);
        services.grabbed = kind == -1; // a grabbed mouse hides every kind
        clear(0.0f);
        root.Render();
        EXPECT_EQ(lit(480, 350, 600, 470), 0) << kind;
    }
    services.grabbed = false;

    // "Toggle UI" 0: nothing at all, cursor included.
    root.setCursor(UI3DObject::Cursor_Arrow);
    root.setCinemaBarsShown();
    root.startTransition();
    root.toggleUI_ = 0;
    clear(0.0f);
    root.Render();
    EXPECT_EQ(lit(0, 0, 1024, 768), 0);
}

TEST_F(InterfaceGLTest, TheLoadingScreenDrawsItsStatusAndProgressLines)
{
    UI3DObject& root = makeRoot(800, 600);
    RefPtr<LoadScreen> screen(new LoadScreen(root));
    screen->setStatusText("Generating mountain pass #1: contour");
    EXPECT_EQ(services.swaps, 1);
    EXPECT_EQ(services.pumps, 1);
    // The grey line: x 300..499, rows 565 and 566, on white.
    for (int x : {300, 400, 499})
        for (int y : {565, 566})
            EXPECT_NEAR(grey(x, y), 51, 4) << x << ", " << y;
    for (auto [x, y] : {std::pair{299, 565}, {500, 565}, {400, 564}, {400, 567}, {100, 100}})
        EXPECT_GT(grey(x, y), 245) << x << ", " << y;
    // The status line's top edge at 570: dark ink from there on, none between line and text.
    int top = -1;
    for (int y = 567; y < 600 && top < 0; ++y)
        for (int x = 250; x < 550; ++x)
            if (grey(x, y) < 128) {
                top = y;
                break;
            }
    EXPECT_GE(top, 569) << "within a pixel of 570";
    EXPECT_LE(top, 573);
    // The advert (stand-by) picture fills the square around the middle, the loader picture is
    // above it.
    int wordMark = 0;
    for (int y = 465; y < 500; ++y)
        for (int x = 260; x < 540; ++x)
            wordMark += grey(x, y) < 160 ? 1 : 0;
    EXPECT_GT(wordMark, 300) << "the stand-by picture's word-mark";
    save("interface_loading_screen");

    // 50 %: red over 300..399.
    services.ms += LoadScreen::kMinRedrawMs;
    screen->setProgress(50);
    EXPECT_EQ(services.swaps, 2);
    const auto red = pixel(350, 565);
    EXPECT_GT(red[0], 200);
    EXPECT_LT(red[1], 30);
    EXPECT_EQ(pixel(399, 565)[0], red[0]);
    EXPECT_NEAR(grey(400, 565), 51, 4);
    save("interface_loading_screen_half");

    // 0 and 101 leave the grey line alone.
    for (int progress : {0, 101}) {
        services.ms += LoadScreen::kMinRedrawMs;
        screen->setProgress(progress);
        EXPECT_NEAR(grey(300, 565), 51, 4) << progress;
        EXPECT_NEAR(grey(350, 566), 51, 4) << progress;
    }

    // Reports closer than the redraw interval are stored, not drawn, unless they finish.
    const int swaps = services.swaps;
    services.ms += 5;
    screen->setProgress(30);
    EXPECT_EQ(screen->getProgress(), 30);
    EXPECT_EQ(services.swaps, swaps);
    screen->setProgress(100);
    EXPECT_EQ(services.swaps, swaps + 1);
    screen->setStatusText("Creating entities");
    EXPECT_EQ(services.swaps, swaps + 2);
}

TEST_F(InterfaceGLTest, SeededAdvertsMakeOneSpotAndOneImpression)
{
    // The loading screen's advert line comes with every redraw: a trace line.
    qbtest::LogLevels trace(LOG_TRACE);
    services.ads.online[{1, 3041200}] = true;
    UI3DObject& root = makeRoot(800, 600);
    testing::internal::CaptureStderr();
    hudtest::StdoutLines out;
    root.renderLoader();
    root.swapBuffers();
    const std::vector<std::string> lines = out.take();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "ADVERTS online: 0 0 0 1 0");
    EXPECT_EQ(services.ads.asked, (std::vector<std::pair<int, int>>{
                                      {16, 2041200}, {4, 5121200}, {4, 4081200}, {1, 3041200}, {16, 16010900}}));
    ASSERT_EQ(services.ads.created.size(), 1u);
    EXPECT_EQ(services.ads.created[0].name, "/media/advert.png");
    EXPECT_EQ(services.ads.created[0].cellId, 58);
    EXPECT_EQ(services.ads.created[0].mediaCode, 3041200);
    EXPECT_EQ(services.ads.created[0].zone, 1);
    EXPECT_EQ(services.ads.spots[0]->width, 512.0f);

    // A second loader (the next world load) makes no further spot.
    {
        RefPtr<LoadScreen> screen(new LoadScreen(root));
        screen->setStatusText("again");
    }
    EXPECT_EQ(services.ads.created.size(), 1u);

    services.ms += 1500;
    root.exitLoadingBar();
    root.exitLoadingBar();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(qbtest::countOf(log, "ADVERTS: created spot @ 1000"), 1) << log;
    EXPECT_EQ(qbtest::countOf(log, "ADVERTS: reloaded texture: advert.png"), 1) << log;
    EXPECT_EQ(qbtest::countOf(log, "********** EXIT LOADING BAR *************"), 2) << log;
    ASSERT_EQ(services.ads.spots[0]->impressions.size(), 1u) << "one impression";
    const auto& seen = services.ads.spots[0]->impressions[0];
    EXPECT_EQ(seen.durationMs, 1500);
    EXPECT_EQ(seen.width, 512);
    EXPECT_EQ(seen.height, 512);
    EXPECT_EQ(seen.deflection, 0);
    EXPECT_EQ(services.ads.removed, (std::vector<LoaderAdSpot*>{services.ads.spots[0].get()}));
}

TEST_F(InterfaceGLTest, WithoutAdvertsTheStandByPictureLoadsOnce)
{
    // The loading screen's advert line comes with every redraw: a trace line.
    qbtest::LogLevels trace(LOG_TRACE);
    UI3DObject& root = makeRoot(800, 600);
    testing::internal::CaptureStderr();
    hudtest::StdoutLines out;
    RefPtr<LoadScreen> screen(new LoadScreen(root));
    screen->setStatusText("one");
    screen->setStatusText("two");
    root.exitLoadingBar();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(qbtest::countOf(log, "ADVERTS: reloaded texture: freedom.png"), 1) << log;
    EXPECT_EQ(qbtest::countOf(log, "ADVERTS: created spot"), 0);
    EXPECT_TRUE(services.ads.created.empty());
    EXPECT_EQ(out.take().front(), "ADVERTS online: 0 0 0 0 0");
}

// An advert picture that cannot be read is optional content: logged, a white square, and the
// loading goes on.
TEST_F(InterfaceGLTest, AnUnreadableAdvertIsLoggedAndTheLoaderGoesOn)
{
    qbtest::TempDir media;
    ASSERT_TRUE(qbtest::writeFile(media.file("freedom.png"), "not a picture"));
    useMedia(media.path() + "/");
    UI3DObject& root = makeRoot(800, 600);
    testing::internal::CaptureStderr();
    hudtest::StdoutLines out;
    RefPtr<LoadScreen> screen(new LoadScreen(root));
    screen->setStatusText("Creating entities");
    services.ms += LoadScreen::kMinRedrawMs;
    screen->setProgress(50);
    root.exitLoadingBar();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(qbtest::countOf(log, "ADVERTS: picture freedom.png cannot be loaded"), 1) << log;
    EXPECT_EQ(services.swaps, 2);
    EXPECT_GT(grey(400, 340), 245) << "a white square";
    EXPECT_GT(pixel(350, 565)[0], 200) << "the progress line still shows";
}

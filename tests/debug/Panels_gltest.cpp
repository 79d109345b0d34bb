/*
 * Renders the tweak panel and the profiler panel into a 640 x 480 GL context and judges them by
 * the pixels read back. Each test fills its panel with data, clears to a colour that stands apart
 * from the panel, renders and then grabs the frame. Single pixels tell the backgrounds, and counts
 * of bright pixels tell whether text was drawn.
 */
#include "debug/ProfilerView.h"
#include "debug/Tweaker.h"
#include "support/GLContext.h"
#include "support/TestSupport.h"
#include "utils/Profiler.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

struct Pixels {
    int w, h;
    // Rows lie bottom first, as glReadPixels delivers them, so at() flips y: with h = 480, y = 0
    // reads row 479. Both coordinates must lie inside the picture.
    std::vector<unsigned char> rgba;
    // y measured from the top, as the panels place things.
    const unsigned char* at(int x, int y) const { return &rgba[4 * ((h - 1 - y) * w + x)]; }
};

Pixels grab(int w, int h)
{
    Pixels p{w, h, std::vector<unsigned char>(4 * w * h)};
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, p.rgba.data());
    return p;
}

// The rectangle is half open. All three channels must exceed 160, so the blue clear colour and the
// green selected row don't count as text.
int countBright(const Pixels& p, int x0, int y0, int x1, int y1)
{
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (p.at(x, y)[0] > 160 && p.at(x, y)[1] > 160 && p.at(x, y)[2] > 160)
                ++n;
    return n;
}

} // namespace

TEST(Panels, TweakerDrawsHeaderRowsAndText)
{
    auto gl = qbtest::ensureGLContext(640, 480);
    ASSERT_TRUE(gl.ok);
    Tweaker* t = Tweaker::instance();
    t->resetForTest();
    // Static, because the Tweaker singleton holds these addresses beyond the end of the test.
    static int modul = 10;
    static float fade = 0.5f;
    t->addTweakable("GameEngine Modul:", &modul, 0, 10, 1, "General");
    t->addTweakable("fade", &fade, 0.0f, 1.0f, 0.1f, "General");
    t->setText(makePanelText(qbtest::mediaDir().c_str()));
    t->setVisible(true);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    t->render(640, 480, 640 - 260, 10, 250, 470);
    Pixels p = grab(640, 480);
    // Selected row (index 0) is green, the next grey, outside stays blue.
    const unsigned char* sel = p.at(640 - 260 + 200, 10 + 18 + 16);
    // sel is at y = 44, inside the first row (28 to 45) below the 18 pixel header.
    EXPECT_GT(sel[1], 150);
    EXPECT_LT(sel[0], 100);
    const unsigned char* odd = p.at(640 - 260 + 200, 10 + 36 + 16);
    EXPECT_NEAR(odd[0], 77, 3);
    EXPECT_EQ(p.at(100, 300)[2], 255);
    // White text in the header and in the first row.
    EXPECT_GT(countBright(p, 640 - 260, 10, 640 - 10, 28), 20);
    EXPECT_GT(countBright(p, 640 - 260, 28, 640 - 100, 46), 20);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(Panels, ProfilerPanelDrawsTheReport)
{
    auto gl = qbtest::ensureGLContext(640, 480);
    ASSERT_TRUE(gl.ok);
    ProfilerView* view = ProfilerView::instance();
    view->setVisible(true);
    view->setText(makePanelText(qbtest::mediaDir().c_str()));
    static Profiler::Zone zone("Scene3D_Render");
    Profiler::Node* cache = Profiler::emptyNode();
    qbtest::TempDir dir; // the report file goes to the working directory
    // Each pass closes the zone before update() runs, so enter and leave calls are balanced by
    // then.
    for (int i = 0; i < 5; ++i) {
        Profiler::enterZone(zone, cache);
        Profiler::leaveZone();
        view->update();
    }
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    view->render(640, 480, 10, 10, 400, 470);
    Pixels p = grab(640, 480);
    // The panel darkens its rectangle; the report's text is drawn in it.
    const unsigned char* bg = p.at(300, 400);
    EXPECT_LT(bg[0], 100);
    EXPECT_GT(p.at(500, 400)[0], 250); // outside the panel
    int text = 0;
    for (int y = 10; y < 120; ++y)
        for (int x = 10; x < 410; ++x)
            if (p.at(x, y)[1] > 150)
                ++text;
    // The counted area lies wholly within the panel, so the white clear colour outside can't add
    // to it.
    EXPECT_GT(text, 30);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

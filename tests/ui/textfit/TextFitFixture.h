#pragma once
// The layout measurements' fixture: the game's working directory, an 800 x 600 GL context (the
// glyphs are measured as they are drawn), a fresh toolkit on that screen size and the text table
// switched to the test's language (English or German) until the test ends.

#include "TextFit.h"

#include "frostgui/GuiTestSupport.h"
#include "services/SetupData.h"
#include "support/GLContext.h"
#include "support/SavePicture.h"
#include "support/TestSupport.h"

#include <GL/glew.h>
#include <IL/il.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace textfit {

constexpr int kW = 800;
constexpr int kH = 600;
constexpr int kEnglish = 1;
constexpr int kGerman = 2;

class TextFitBase : public ::testing::Test {
  protected:
    void SetUp() override
    {
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(qbtest::gameWorkingDir());
        const qbtest::GLContextInfo info = qbtest::ensureGLContext(kW, kH);
        ASSERT_TRUE(info.ok);
        guitest::initializeToolkit();
        guitest::resetWindowManager();
        wm = Frost::WindowManager::instance();
        wm->setScreenSize(kW, kH);
        saved_ = theSetupData();
        theSetupData().screenWidth = kW;
        theSetupData().screenHeight = kH;
        GlobalMessageDatabase::instance()->currentLanguage_ = languageNumber();
        ::testing::internal::CaptureStdout(); // the screens' builders talk a lot
        capturing_ = true;
    }
    void TearDown() override
    {
        endCapture();
        GlobalMessageDatabase::instance()->currentLanguage_ = kEnglish;
        wm->modalWindow = nullptr;
        guitest::resetWindowManager();
        theSetupData() = saved_;
        std::filesystem::current_path(previous_);
    }
    // The text table's language of the test: 1 English, 2 German.
    virtual int languageNumber() const { return kEnglish; }
    std::string language() const { return languageNumber() == kGerman ? "German" : "English"; }
    textfit::Checker checker(float width = kW, float height = kH) const
    {
        return textfit::Checker(language(), width, height);
    }

    // Fails naming every fault (the builders' chatter is dropped first, so the report shows).
    void expectFits(const textfit::Checker& c)
    {
        endCapture();
        EXPECT_GT(c.measured(), 0) << "nothing was measured";
        EXPECT_TRUE(c.faults().empty()) << c.faults().size() << " fault(s):\n" << c.report();
    }
    // Draws the shown windows over a pale sky (fades run to their end) and leaves the picture as
    // textfit/<language>_<name>.png in the test output folder, for a person to compare.
    // The picture is the window manager's screen (the launcher's is its own window's size).
    void picture(const std::string& name)
    {
        const int w = static_cast<int>(wm->screenSize().x), h = static_cast<int>(wm->screenSize().y);
        for (int i = 0; i < 3; ++i) {
            clock.advance(2000);
            glViewport(0, 0, w, h);
            glClearColor(0.70f, 0.78f, 0.86f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            wm->render();
        }
        ilInit();
        qbtest::savePicture(qbtest::readFramebufferRGB(w, h), w, h, "textfit/" + language() + "_" + name + ".png");
        glViewport(0, 0, kW, kH);
    }
    void endCapture()
    {
        if (capturing_)
            ::testing::internal::GetCapturedStdout();
        capturing_ = false;
    }

    Frost::WindowManager* wm = nullptr;
    guitest::FakeClock clock;

  private:
    bool capturing_ = false;
    setupdata saved_;
    std::filesystem::path previous_;
};

// Runs once in English and once in German.
class TextFitTest : public TextFitBase, public ::testing::WithParamInterface<int> {
  protected:
    int languageNumber() const override { return GetParam(); }
};

inline std::string bytePairs(const std::string& text)
{
    return GlobalMessageDatabase::toUnicode(text);
}

template <class Screen> const Frost::Window* windowOf(Screen* screen)
{
    return screen && screen->product() ? screen->product()->window() : nullptr;
}

inline std::string languageName(const ::testing::TestParamInfo<int>& p)
{
    return p.param == kGerman ? "German" : "English";
}

} // namespace textfit

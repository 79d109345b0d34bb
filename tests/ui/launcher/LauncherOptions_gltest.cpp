// The launcher's options window drawn in its client skin (nothing in the launcher opens it, so
// its picture is taken here): launcher_options.png in the test output folder.

#include "LauncherTestSupport.h"

#include "frostgui/GLTestSupport.h"

#include "ui/launcher/SetupClientOptionsHUD.h"

namespace {

class OptionsGLTest : public guitest::SkinnedGuiTest {
  protected:
    void SetUp() override
    {
        guitest::SkinnedGuiTest::SetUp();
        theSetupData() = setupdata();
        launcher = std::make_unique<launchertest::FakePlatform>();
        client = std::make_unique<SetupClient>(*launcher);
        client->initGui();
        client->initRecord();
    }
    void TearDown() override
    {
        client.reset();
        theSetupData() = setupdata();
        guitest::SkinnedGuiTest::TearDown();
    }
    std::unique_ptr<launchertest::FakePlatform> launcher;
    std::unique_ptr<SetupClient> client;
    guitest::FakeClock clock;
};

} // namespace

TEST_F(OptionsGLTest, TheOptionsWindowShowsItsTitleBoxAndButtons)
{
    auto* options = static_cast<SetupClientOptionsHUD*>(client->window(SetupClient::kOptionsWindow));
    ASSERT_NE(options, nullptr);
    Frost::WindowManager::instance()->setScreenSize(guitest::kScreenWidth, guitest::kScreenHeight);
    client->hideWindow(SetupClient::kMainWindow);
    client->showWindow(SetupClient::kOptionsWindow);
    options->widgets().fullscreenBox->check();
    clock.advance(1000);
    guitest::clearScreen(0.1f, 0.1f, 0.15f);
    Frost::WindowManager::instance()->render();
    const std::string picture = guitest::saveScreenshot("launcher_options");
    EXPECT_FALSE(picture.empty());

    const std::array<int, 4> ground = guitest::pixelAt(600, 450);
    // The title row and the button rows are drawn; below the window the screen stays clear.
    EXPECT_GT(guitest::pixelsDifferentFrom(0, 0, 200, 30, ground), 10) << "the title";
    EXPECT_GT(guitest::pixelsDifferentFrom(0, 32, 200, 128, ground), 200) << "the box and the two report buttons";
    EXPECT_GT(guitest::pixelsDifferentFrom(0, 190, 400, 250, ground), 200) << "Done and Cancel in the last row";
    EXPECT_EQ(guitest::pixelsDifferentFrom(0, 260, 400, 480, ground), 0) << "nothing below 250";
}

#pragma once
// The fixture of the HUD layout and screen tests: an initialised toolkit reading the generated
// skins, an empty window manager on a chosen screen size, a hand-driven toolkit clock, a
// recording message queue, and helpers for the lines the builder writes to standard output.

#include "frostgui/GuiTestSupport.h"

#include "services/GlobalMessageDatabase.h"
#include "services/MessageQueue.h"
#include "ui/hud/GuiProduct.h"

#include "frostgui/core/FrameWindow.h"
#include "frostgui/core/WindowManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hudtest {

constexpr const char* kSkin = GuiProduct::kDefaultSkinFile;

inline std::string bytePairs(const std::string& text)
{
    return GlobalMessageDatabase::toUnicode(text);
}

// Shown and not fading out.
inline bool isShown(const Frost::FrameWindow& frame)
{
    const Frost::CWindowAnimation* animation = frame.animation();
    return frame.isVisible() && !(animation && animation->isFadingOut());
}

inline bool isRegistered(const Frost::Window* window)
{
    return Frost::WindowManager::instance()->isTopLevel(window);
}

// Lines of standard output written while it lives.
class StdoutLines {
  public:
    StdoutLines() { ::testing::internal::CaptureStdout(); }
    ~StdoutLines()
    {
        if (!taken_)
            ::testing::internal::GetCapturedStdout();
    }
    std::vector<std::string> take()
    {
        taken_ = true;
        const std::string all = ::testing::internal::GetCapturedStdout();
        std::vector<std::string> lines;
        std::string line;
        for (char c : all) {
            if (c == '\n') {
                lines.push_back(line);
                line.clear();
            } else {
                line += c;
            }
        }
        if (!line.empty())
            lines.push_back(line);
        return lines;
    }

  private:
    bool taken_ = false;
};

// Keeps every message delivered to it, by its param_.
class RecordingSubscriber : public MessageSubscriber {
  public:
    void receive(GSMessage* message) override { params.push_back(message->param_); }
    std::vector<int> params;
};

class TestMessage : public GSMessage {
  public:
    explicit TestMessage(int param) { param_ = param; }
    QB_MESSAGE_TYPE(TestMessage)
};

struct ScreenSize {
    int width, height;
};

class HudTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        guitest::initializeToolkit();
        guitest::resetWindowManager();
        wm = Frost::WindowManager::instance();
        setScreen({800, 600});
        clock.advance(10000);
        recorder = new RecordingSubscriber;
        queue.addSubscriber(recorder.get());
    }
    void TearDown() override { guitest::resetWindowManager(); }

    void setScreen(ScreenSize size) { wm->setScreenSize(size.width, size.height); }

    // Press, move off, come back and release, a second apart from anything before.
    void pressLeaveReenterRelease(int x, int y)
    {
        clock.advance(1000);
        wm->onMouseMove(x, y);
        wm->onLeftButtonDown(x, y);
        wm->onMouseMove(-50, -50);
        wm->onMouseMove(x, y);
        wm->onLeftButtonUp(x, y);
    }

    Frost::WindowManager* wm = nullptr;
    guitest::FakeClock clock;
    MessageQueue queue;
    RefPtr<RecordingSubscriber> recorder;
};

// The two screen sizes the screens are checked on.
constexpr ScreenSize kScreenSizes[] = {{800, 600}, {1024, 768}};

} // namespace hudtest

#pragma once
// The fixture of the drop-point and base-camp screen tests: the HUD test bed with the screens'
// buttons posting into the test's own queue, a subscriber that keeps the kinds of the messages
// delivered, and a left-button press on a window's centre.

#include "ui/hud/HudTestSupport.h"

#include "ui/screens/ScreenMessages.h"
#include "ui/screens/ScreenSupport.h"

#include <string>
#include <vector>

namespace screentest {

using namespace hudtest;

// The names of the screen messages delivered to it, in order.
class KindRecorder : public MessageSubscriber {
  public:
    void receive(GSMessage* m) override
    {
        if (m->is<MsgSDP_FlytoDropPt>())
            kinds.push_back("FlytoDropPt");
        else if (m->is<MsgSDP_AcceptDropPt>())
            kinds.push_back("AcceptDropPt");
        else if (m->is<MsgSDP_RejectDropPt>())
            kinds.push_back("RejectDropPt");
        else if (m->is<MsgSDP_SkipHeliLiftOff>())
            kinds.push_back("SkipHeliLiftOff");
        else
            kinds.push_back("other");
    }
    std::vector<std::string> kinds;
};

class ScreenTest : public hudtest::HudTest {
  protected:
    void SetUp() override
    {
        hudtest::HudTest::SetUp();
        kinds = new KindRecorder;
        queue.addSubscriber(kinds.get());
        screens::setMessageQueue(&queue);
    }
    void TearDown() override
    {
        screens::setMessageQueue(nullptr);
        hudtest::HudTest::TearDown();
    }

    // One physical press and release of the left button on the window's centre.
    void click(const Frost::Window& window)
    {
        const Frost::Vector2 c = window.rectangle().center();
        clock.advance(1000);
        wm->onMouseMove(static_cast<int>(c.x), static_cast<int>(c.y));
        wm->onLeftButtonDown(static_cast<int>(c.x), static_cast<int>(c.y));
        wm->onLeftButtonUp(static_cast<int>(c.x), static_cast<int>(c.y));
    }

    std::string textOf(const Frost::Window* window) const
    {
        return window ? GlobalMessageDatabase::toAscii(window->text()) : "<none>";
    }

    RefPtr<KindRecorder> kinds;
};

} // namespace screentest

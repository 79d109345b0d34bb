#pragma once
// The ride screens' fixture: the HUD fixture (toolkit, skins, window manager, clock, queue) with
// the screens' message queue and state manager pointed at the test's own, and a subscriber that
// records the classes of the delivered messages.

#include "../hud/HudTestSupport.h"

#include "ui/screens/RideScreenSupport.h"

#include <string>
#include <typeinfo>
#include <vector>

namespace ridetest {

class TypeRecorder : public MessageSubscriber {
  public:
    void receive(GSMessage* message) override { types.push_back(typeid(*message).name()); }
    std::vector<std::string> types;
};

class RideScreenTest : public hudtest::HudTest {
  protected:
    void SetUp() override
    {
        HudTest::SetUp();
        types = new TypeRecorder;
        queue.addSubscriber(types.get());
        ridescreens::setMessageQueue(&queue);
    }
    void TearDown() override
    {
        ridescreens::setMessageQueue(nullptr);
        ridescreens::setStateManager(nullptr);
        HudTest::TearDown();
    }
    // Presses, leaves, re-enters and releases the button at its centre.
    template <class Button> void click(Button* button)
    {
        const Frost::Vector2 c = button->rectangle().center();
        pressLeaveReenterRelease(static_cast<int>(c.x), static_cast<int>(c.y));
    }
    // The classes delivered by one flush.
    std::vector<std::string> flushed()
    {
        queue.flush();
        std::vector<std::string> delivered;
        delivered.swap(types->types);
        return delivered;
    }

    RefPtr<TypeRecorder> types;
};

} // namespace ridetest

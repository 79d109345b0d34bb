#pragma once
// An input engine over scripted events and recording services, with a key mapper of its own.

#include "frostgui/GuiTestSupport.h"
#include "input/AbstractKeyMapper.h"
#include "input/InputEngine.h"
#include "services/SetupData.h"
#include "support/InputFakes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace inputtest {

// Captions as the text table would give them when it has none.
inline std::string noCaption(int)
{
    return std::string();
}

// Logs "<name> <event type>" for every event it is handed.
class RecordingHandler : public AbstractInputHandler {
  public:
    RecordingHandler(std::string name, std::vector<std::string>* log) : name_(std::move(name)), log_(log) {}
    void onMouseEvent(const SDL_Event& e) override { log_->push_back(name_ + " mouse " + std::to_string(e.type)); }
    void onJoystickEvent(const SDL_Event& e) override { log_->push_back(name_ + " joy " + std::to_string(e.type)); }
    void onKeyboardEvent(const SDL_Event& e) override { log_->push_back(name_ + " key " + std::to_string(e.type)); }

  private:
    std::string name_;
    std::vector<std::string>* log_;
};

class InputEngineTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        theSetupData() = setupdata();
        mapper = std::make_unique<AbstractKeyMapper>(&noCaption);
        testing::internal::CaptureStdout();
        engine = std::make_unique<InputEngine>(services, backend, *mapper);
        startOutput = testing::internal::GetCapturedStdout();
    }
    void TearDown() override
    {
        engine.reset();
        theSetupData() = setupdata();
    }

    // One update over the given events.
    void update(std::initializer_list<SDL_Event> events = {})
    {
        backend.queue(events);
        engine->update();
    }

    qbtest::RecordingInputServices services;
    qbtest::ScriptedInputBackend backend;
    std::unique_ptr<AbstractKeyMapper> mapper;
    std::unique_ptr<InputEngine> engine;
    std::string startOutput;
};

// One 100 x 100 window at the top left whose messages are logged ("<window> <type>/...").
class GuiWindowTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        guitest::resetWindowManager();
        window.setRectangle(Frost::Rectangle::fromSize(0, 0, 100, 100));
        window.addMessageListener(&listener);
        Frost::WindowManager::instance()->addWindow(&window);
        log.clear();
    }
    void TearDown() override { guitest::resetWindowManager(); }

    std::vector<std::string> log;
    guitest::RecordingListener listener{&log, true};
    guitest::TestWindow window{"w"};
    guitest::FakeClock clock;
};

} // namespace inputtest

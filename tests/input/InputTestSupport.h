#pragma once
// An input engine over scripted events and recording services, with a key mapper of its own.

#include "core/SetupData.h"
#include "input/AbstractKeyMapper.h"
#include "input/InputEngine.h"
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

} // namespace inputtest

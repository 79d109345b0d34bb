#pragma once
// Shared pieces of the toolkit tests: a plain concrete window, a recording listener and a
// controllable toolkit clock.

#include "frostgui/core/Clock.h"
#include "frostgui/core/Message.h"
#include "frostgui/core/Window.h"
#include "frostgui/core/WindowManager.h"

#include <string>
#include <vector>

namespace guitest {

class TestWindow : public Frost::Window {
  public:
    explicit TestWindow(const std::string& name = "", Frost::Window* parent = nullptr,
                        Frost::Vector2 defaultSize = Frost::Vector2(100, 50))
        : Frost::Window(parent, name), name(name), defaultSize_(defaultSize)
    {
    }
    Frost::Vector2 defaultSize() const override { return defaultSize_; }
    void loadLook(const std::string&, const std::string&) override {}
    void draw() override { events.push_back("draw"); }
    void onResize() override { events.push_back("resize " + Frost::toString(size())); }
    void onMove() override { events.push_back("move"); }
    void onShow() override { events.push_back("show"); }
    void onHide() override { events.push_back("hide"); }
    void onGainFocus() override { events.push_back("gain"); }
    void onLoseFocus() override { events.push_back("lose"); }
    void onTextChange() override { events.push_back("text"); }

    std::string name;
    std::vector<std::string> events;

  private:
    Frost::Vector2 defaultSize_;
};

// Records every message as "<window> <type>[/<button>/<event>]" and answers `answer`.
class RecordingListener : public Frost::MessageListener {
  public:
    explicit RecordingListener(std::vector<std::string>* log, bool answer = true) : log_(log), answer_(answer) {}
    bool onMessage(const Frost::Message& m, Frost::Window* w) override
    {
        std::string line = static_cast<TestWindow*>(w)->name + " " + std::to_string(m.type);
        if (auto* click = dynamic_cast<const Frost::MouseClickMessage*>(&m))
            line += "/" + std::to_string(click->button) + "/" + std::to_string(click->event);
        if (auto* key = dynamic_cast<const Frost::KeyMessage*>(&m))
            line += "/" + std::to_string(key->character) + "/" + std::to_string(key->key);
        log_->push_back(line);
        return answer_;
    }
    std::vector<std::string>* log_;
    bool answer_;
};

// Installs a clock the test advances by hand; restores the real one when destroyed.
class FakeClock {
  public:
    FakeClock()
    {
        Frost::Clock::setSource([this] { return now; });
    }
    ~FakeClock() { Frost::Clock::setSource(nullptr); }
    void advance(uint32_t ms) { now += ms; }
    uint32_t now = 100000;
};

// Clears the window manager's lists and pointers between tests.
inline void resetWindowManager()
{
    auto* wm = Frost::WindowManager::instance();
    wm->removeAllWindows();
    wm->setFocusWindow(nullptr);
    wm->onMouseMove(-100, -100);
}

} // namespace guitest

#include "support/TestSupport.h"

namespace guitest {

inline std::string defaultFont()
{
    return qbtest::mediaDir() + "skin/data/digibi.ttf";
}

// The window manager as the program sets it up: default font, modifier queries, default scheme.
inline void initializeToolkit()
{
    Frost::WindowManager::instance()->initialize(
        defaultFont(), [] { return false; }, [] { return false; }, [] { return false; });
}

} // namespace guitest

#include "frostgui/core/RenderDesc.h"
#include "frostgui/services/TextRenderer.h"

namespace guitest {

// A text renderer with fixed metrics: every character `advance` wide, lines `height` high.
class FixedTextRenderer : public Frost::TextRenderer {
  public:
    FixedTextRenderer(float advance, float height) : Frost::TextRenderer("fixed", 0), advance_(advance), height_(height)
    {
    }
    void render(const std::string& text, const Frost::Rectangle& r, bool, int, int) override
    {
        drawn.push_back(text);
        rectangles.push_back(r);
    }
    void release() override {}
    float lineHeight() override { return height_; }
    float textWidth(const std::string& text) override { return advance_ * static_cast<float>(text.size() / 2); }
    int characterIndexAt(const std::string& text, float x) override
    {
        if (x < 0)
            return -1;
        const int i = static_cast<int>(x / advance_);
        return i < static_cast<int>(text.size() / 2) ? 2 * i : -1;
    }
    std::vector<std::string> drawn;
    std::vector<Frost::Rectangle> rectangles;

  private:
    float advance_, height_;
};

// A look that records the rectangles it is drawn into.
class RecordingDesc : public Frost::RenderDesc {
  public:
    void draw(const Frost::Rectangle& r) override { rectangles.push_back(r); }
    std::vector<Frost::Rectangle> rectangles;
};

} // namespace guitest

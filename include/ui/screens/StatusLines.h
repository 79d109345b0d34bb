#pragma once
// Two one-line status screens: the jukebox's "now playing" line near the bottom centre, and the
// small box in the top-right corner where the network client reports its connection to the
// online service.
//
// Threads: MusicPlayerHUD is main-thread only. The network client calls NetClientInfoHUD's
// setText, showBox and hideBox from its own worker thread; they hand the change to the main
// thread's task queue, which the engine drains at every update, so the toolkit window is only
// touched on the main thread. A change still queued when the box is destroyed is dropped.

#include "ui/hud/InfoLayouts.h"
#include "ui/screens/LayoutHolder.h"

#include "frostgui/core/FrameWindow.h"
#include "frostgui/core/Signal.h"

#include <memory>
#include <string>

namespace Frost {
class Panel;
class StaticText;
} // namespace Frost

// The jukebox line.
class MusicPlayerHUD : public Frost::SlotHolder, public LayoutHolder<IngameInfoHUDMusic> {
  public:
    static constexpr float kBuildWidth = 300.0f;
    static constexpr float kPixelsPerCharacter = 12.0f;
    static constexpr float kBottomGap = 40.0f;
    ~MusicPlayerHUD() override = default;
    // Hidden at the top centre with an empty line.
    void build();
    // 12 pixels per character of the line, centred, 40 pixels above the bottom.
    void setTitle(const std::string& line);
};

// The network status box, 200 x 20 in the top-right corner.
class NetClientInfoHUD : public Frost::FrameWindow {
  public:
    static constexpr float kWidth = 200.0f;
    static constexpr float kHeight = 20.0f;

    NetClientInfoHUD();
    ~NetClientInfoHUD() override;
    // Builds the box and puts it on the screen hidden.
    void build();
    // Any thread: the box's text, shown from the next drain of the main-thread tasks.
    void setText(const std::string& text);
    // Any thread: show / hide the box at the next drain.
    void showBox();
    void hideBox();

    // Main thread: the text the box shows now.
    Frost::StaticText* textElement() const { return text_.get(); }

  private:
    // Runs the change on the main thread while this box still exists.
    template <class Change> void onMainThread(Change change);

    std::unique_ptr<Frost::Panel> panel_;
    std::unique_ptr<Frost::StaticText> text_;
    // Expires with the box: queued changes check it before they touch the window.
    std::shared_ptr<NetClientInfoHUD*> self_;
};

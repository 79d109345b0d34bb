#pragma once
// A small window for the progress of the network client's work: one line of text above a
// progress bar (and a button without caption or effect). It stays where the toolkit puts a new
// window; its owner shows and hides it and feeds its text and value. Main thread only.

#include "services/EditorBase.h"
#include "ui/hud/ControlLayouts.h"

#include "frostgui/core/Signal.h"

#include <string>

class NetClientProgress : public Frost::SlotHolder, public EditorBase {
  public:
    // Hears the engine's queue.
    NetClientProgress();
    // Hears that queue, which must outlive the window.
    explicit NetClientProgress(MessageQueue& queue);
    // Shuts the layout down when it was built.
    ~NetClientProgress() override;

    // Builds the layout on the default skin, on the screen and hidden. Once.
    void build(float width);
    // The calls below need a built window.
    void show();
    void hide();
    // Percent; drawn clamped to 0..100.
    void setProgress(float value);
    // Byte-pair text, shown unchanged.
    void setText(const std::string& text);

    // Null before build.
    IngameCtrlHUD1T1P1B* getHUD() const { return pProgressHUD_.get(); }

  private:
    RefPtr<IngameCtrlHUD1T1P1B> pProgressHUD_;
};

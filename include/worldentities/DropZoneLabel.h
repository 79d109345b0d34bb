#pragma once
// The floating label the drop-point selection shows over the target point ("Freeride Drop
// Zone"). The HUD framework's info label installs its own factory; until then the default is the
// one the running game's side installs (a one-line box of the in-game skin), else a label without
// a window. The window belongs to the label; the "currenttarget" HUD
// entity only moves, shows and hides it.

#include <functional>
#include <memory>
#include <string>

namespace Frost {
class Window;
}

class DropZoneLabel {
  public:
    virtual ~DropZoneLabel() = default;
    // The text table's key or plain text; the label translates it.
    virtual void setText(const std::string& text) = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    // The toolkit window the HUD entity moves; null when none could be built.
    virtual Frost::Window* window() = 0;
};

using DropZoneLabelFactory = std::function<std::unique_ptr<DropZoneLabel>()>;

// Installs the factory; an empty function restores the default skin label.
void setDropZoneLabelFactory(DropZoneLabelFactory factory);
// Installs the maker of the default label; an empty function leaves a label without a window.
void setDefaultDropZoneLabelFactory(DropZoneLabelFactory factory);
// A new label (the default one when no factory is installed or it makes none).
std::unique_ptr<DropZoneLabel> makeDropZoneLabel();

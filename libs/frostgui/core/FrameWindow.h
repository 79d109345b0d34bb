#pragma once
// The top-level window of the program: a frame of nine skinnable sections with the window's
// text as its title, an optional client window laid into the area inside the borders,
// dragging with the left button when moving is enabled, raising to the front on a press, and,
// when its look asks for it, animated fades when shown and hidden.
//
// Owners register frame windows with the window manager; close() removes them again.

#include "frostgui/core/Message.h"
#include "frostgui/core/RenderDesc.h"
#include "frostgui/core/TextDesc.h"
#include "frostgui/core/Window.h"
#include "frostgui/core/WindowAnimation.h"

#include <memory>
#include <string>

namespace Frost {

class FrameWindow;

class FrameWindowDesc : public RenderDesc {
  public:
    FrameWindowDesc();
    // Draws the frame of `window` (the rectangle argument is not used): corners and sides,
    // then the title section as wide as the title text (+10, at most the inner width), the
    // rest of the top edge, and the title text.
    void draw(const Rectangle& ignored) override;

    template <class Archive> void serialize(Archive& ar)
    {
        ar.object("topLeftDesc", topLeftDesc);
        ar.object("titleDesc", titleDesc);
        ar.object("topDesc", topDesc);
        ar.object("topRightDesc", topRightDesc);
        ar.object("rightDesc", rightDesc);
        ar.object("bottomRightDesc", bottomRightDesc);
        ar.object("bottomDesc", bottomDesc);
        ar.object("bottomLeftDesc", bottomLeftDesc);
        ar.object("leftDesc", leftDesc);
        ar.object("textDesc", textDesc);
        ar.value("topBorderWidth", topBorderWidth);
        ar.value("leftBorderWidth", leftBorderWidth);
        ar.value("rightBorderWidth", rightBorderWidth);
        ar.value("bottomBorderWidth", bottomBorderWidth);
        ar.value("fadeInTime", fadeInTime);
        ar.value("fadeOutTime", fadeOutTime);
        ar.value("fadeInEffect", fadeInEffect);
        ar.value("fadeOutEffect", fadeOutEffect);
        ar.value("enableEffects", enableEffects);
    }

    RenderDescPtr topLeftDesc, titleDesc, topDesc, topRightDesc, rightDesc, bottomRightDesc, bottomDesc, bottomLeftDesc,
        leftDesc;
    TextDescPtr textDesc;
    float topBorderWidth = 30.0f;
    float leftBorderWidth = 30.0f;
    float rightBorderWidth = 30.0f;
    float bottomBorderWidth = 30.0f;
    int fadeInTime = 1000;  // milliseconds
    int fadeOutTime = 1000; // milliseconds
    std::string fadeInEffect = "None";
    std::string fadeOutEffect = "None";
    bool enableEffects = false;
    FrameWindow* window = nullptr; // the frame being drawn; set before every draw
};

// Dragging and raising.
class FrameWindowMouseListener : public MouseListener {
  public:
    explicit FrameWindowMouseListener(FrameWindow* frame) : frame_(frame) {}
    // Left press: capture for dragging when movable, raise, handled. Left release: ends the
    // drag. Double click and other buttons: not handled.
    bool onMouseButton(const MouseClickMessage& message) override;
    // Movable frames report every move over them as handled and follow the pointer while they
    // hold the capture.
    bool onMouseMove(const MouseMessage& message) override;

  private:
    FrameWindow* frame_;
    Vector2 lastDragPosition_;
};

class FrameWindow : public Window {
  public:
    FrameWindow(const Rectangle& rectangle, Window* parent, const std::string& title);
    // The client window is not deleted (its owner does that).
    ~FrameWindow() override;

    Vector2 defaultSize() const override { return Vector2(200, 200); }
    // The client first, then the frame's own listeners.
    bool processMessage(const Message& message) override;
    // Nothing while the frame fades out after being hidden.
    Window* windowAt(const Vector2& point) override;
    bool isOrContains(const Window* window) const override;
    // Reads the look, then rebuilds the fade animation when the look enables effects.
    void loadLook(const std::string& skinFile, const std::string& lookName) override;
    void draw() override;
    void onResize() override { layoutClient(); }
    void onMove() override { layoutClient(); }
    // Subclasses that override these must call them, or they lose the fades.
    void onShow() override;
    // With an animation the frame stays visible until its fade-out has been drawn to the end.
    void onHide() override;

    virtual void layoutClient();
    virtual void onEffectEnd() {}
    virtual void onEffectStart() {}
    // Removes the frame from the window manager.
    virtual void close();

    void setClientWindow(Window* window) { clientWindow_ = window; }
    Window* clientWindow() const { return clientWindow_; }
    // Inside the look's borders.
    Rectangle clientRectangle() const;
    void enableMoving() { movable_ = true; }
    void disableMoving() { movable_ = false; }
    bool isMovable() const { return movable_; }
    void bringToFront();
    // The own look, else the scheme's; null only before the toolkit is initialised.
    FrameWindowDesc* look() const;
    CWindowAnimation* animation() const { return animation_.get(); }

    // Left presses that took the capture for dragging and are not yet released.
    int pressCount = 0;
    // The drag's press is forgotten.
    void onCaptureLost() override { pressCount = 0; }
    // Some frame is drawing into a capture texture right now.
    static bool captureActive;

  private:
    std::unique_ptr<CWindowAnimation> animation_;
    bool effectFinished_ = true;
    std::unique_ptr<FrameWindowMouseListener> mouseListener_;
    Window* clientWindow_ = nullptr;
    bool movable_ = false;
    std::unique_ptr<FrameWindowDesc> look_;
};

} // namespace Frost

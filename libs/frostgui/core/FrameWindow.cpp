/*
 * Draws a skinned frame with its title and client area, lets the mouse drag it and fades it in and
 * out. Mouse messages go to the client window first and reach the frame's own listener only when
 * the client leaves them unhandled. With an animation, showing and hiding merely start a fade;
 * draw() carries it on by rendering frame and client into a capture and painting that with the
 * effect. The look is the frame's own after loadLook() and the scheme's otherwise, and its border
 * widths decide where the client lies.
 */
#include "frostgui/core/FrameWindow.h"

#include "frostgui/core/Descriptions.h"
#include "frostgui/core/LookLoader.h"
#include "frostgui/core/PropertyScheme.h"
#include "frostgui/core/Renderer.h"
#include "frostgui/core/WindowManager.h"

#include <algorithm>

namespace Frost {

bool FrameWindow::captureActive = false;

namespace {
const Color kFrameWhite(1, 1, 1, 1);
} // namespace

FrameWindowDesc::FrameWindowDesc()
    : topLeftDesc(new DefaultFrameDesc(DefaultFrameDesc::topLeft)),
      titleDesc(new DefaultFrameDesc(DefaultFrameDesc::title)), topDesc(new DefaultFrameDesc(DefaultFrameDesc::top)),
      topRightDesc(new DefaultFrameDesc(DefaultFrameDesc::topRight)),
      rightDesc(new DefaultFrameDesc(DefaultFrameDesc::right)),
      bottomRightDesc(new DefaultFrameDesc(DefaultFrameDesc::bottomRight)),
      bottomDesc(new DefaultFrameDesc(DefaultFrameDesc::bottom)),
      bottomLeftDesc(new DefaultFrameDesc(DefaultFrameDesc::bottomLeft)),
      leftDesc(new DefaultFrameDesc(DefaultFrameDesc::left)),
      textDesc(new TextDesc(WindowManager::defaultFontFile(), 18, 0.0f, 0.0f, 0.0f, Color(0.0f, 0.0f, 0.3f, 1.0f)))
{
}

void FrameWindowDesc::draw(const Rectangle&)
{
    if (!window)
        return;
    const float x = window->position().x, y = window->position().y;
    const Vector2 size = window->size();
    const float w = size.x, h = size.y;
    const float L = leftBorderWidth, T = topBorderWidth, R = rightBorderWidth, B = bottomBorderWidth;
    auto part = [](const RenderDescPtr& desc, Vector2 a, Vector2 b) {
        if (desc)
            desc->draw(Rectangle(a, b));
    };
    Renderer::setColor(kFrameWhite);
    part(topLeftDesc, {x, y}, {x + L, y + T});
    // The corners run from right to left here, which is fine because Rectangle sorts them.
    part(topRightDesc, {x + w, y}, {x + w - R, y + T});
    part(rightDesc, {x + w - R, y + T}, {x + w, y + h - B});
    part(bottomRightDesc, {x + w - R, y + h - B}, {x + w, y + h});
    part(bottomDesc, {x + L, y + h - B}, {x + w - R, y + h});
    part(bottomLeftDesc, {x + L, y + h - B}, {x, y + h});
    part(leftDesc, {x, y + T}, {x + L, y + h - B});

    float titleWidth = 0;
    if (textDesc) {
        textDesc->text = window->text();
        // With 30 wide borders and a 200 wide frame, a 75 wide title gets 85 and leaves 55 to the
        // top section; a 300 wide title is held to 140 and leaves none.
        titleWidth = std::min(textDesc->textSize().x + 10.0f, w - L - R);
    }
    part(titleDesc, {x + L, y}, {x + L + titleWidth, y + T});
    part(topDesc, {x + L + titleWidth, y}, {x + w - R, y + T});
    if (textDesc)
        textDesc->draw(Rectangle(Vector2(x + L, y), Vector2(x + L + titleWidth, y + T)));
    Renderer::setColor(kFrameWhite);
}

// --- mouse

bool FrameWindowMouseListener::onMouseButton(const MouseClickMessage& message)
{
    if (message.button != MouseClickMessage::Left)
        return false;
    WindowManager* wm = WindowManager::instance();
    if (message.event == MouseClickMessage::Pressed) {
        if (frame_->isMovable()) {
            if (wm->captureWindow() != frame_)
                wm->captureMouse(frame_);
            // Two presses without a release between them make this 2, and only the release that
            // finds it at 1 gives the capture back.
            ++frame_->pressCount;
        }
        frame_->bringToFront();
        return true;
    }
    if (message.event == MouseClickMessage::Released) {
        if (frame_->isMovable()) {
            // The capture may already be gone when the frame was removed meanwhile.
            if (frame_->pressCount == 1 && wm->captureWindow() == frame_)
                wm->releaseMouse();
            // onCaptureLost() may have set the count to 0 during the drag, so a late release must
            // not take it below that.
            if (frame_->pressCount > 0)
                --frame_->pressCount;
        }
        return true;
    }
    return false; // a double click neither raises nor captures
}

bool FrameWindowMouseListener::onMouseMove(const MouseMessage& message)
{
    if (!frame_->isMovable())
        return false;
    if (WindowManager::instance()->captureWindow() == frame_)
        frame_->setPosition(frame_->position() + (message.position - lastDragPosition_));
    // Stored on moves without the capture too, so a drag starts from the last point seen and the
    // frame does not jump. A frame at (40, 20) whose pointer goes from (100, 50) to (103, 52)
    // lands at (43, 22).
    lastDragPosition_ = message.position;
    return true;
}

// --- frame window

FrameWindow::FrameWindow(const Rectangle& rectangle, Window* parent, const std::string& title) : Window(parent, title)
{
    setRectangle(rectangle);
    mouseListener_ = std::make_unique<FrameWindowMouseListener>(this);
    addMessageListener(mouseListener_.get());
}

FrameWindow::~FrameWindow()
{
    // The listener is freed before the Window base is destroyed, so the base has to let go of it
    // first.
    removeMessageListener(mouseListener_.get());
}

bool FrameWindow::processMessage(const Message& message)
{
    // This guards the client as well: a hidden or disabled frame passes nothing on to it.
    if (!isVisible() || !isEnabled())
        return false;
    if (clientWindow_ && clientWindow_->processMessage(message))
        return true;
    return Window::processMessage(message);
}

Window* FrameWindow::windowAt(const Vector2& point)
{
    // A hidden frame stays on the screen while it fades out, but it is closed: a click there
    // belongs to what lies under it (the fade runs by the clock and ends only with a frame drawn
    // after it, so on a slow frame a click right after "OK" landed on the closing dialog).
    if (animation_ && animation_->isFadingOut())
        return nullptr;
    // The frame's own test comes first, so a point it turns down is not offered to the client even
    // if the client reaches that far.
    if (!Window::windowAt(point))
        return nullptr;
    if (clientWindow_)
        if (Window* w = clientWindow_->windowAt(point))
            return w;
    return this;
}

bool FrameWindow::isOrContains(const Window* window) const
{
    return window == this || (clientWindow_ && clientWindow_->isOrContains(window));
}

// Frames without a look of their own share the scheme's object, so a change made through this
// pointer shows in the others too.
FrameWindowDesc* FrameWindow::look() const
{
    if (look_)
        return look_.get();
    PropertyScheme* scheme = WindowManager::instance()->scheme();
    return scheme ? &scheme->frameWindowDesc : nullptr;
}

void FrameWindow::loadLook(const std::string& skinFile, const std::string& lookName)
{
    if (!look_)
        look_ = std::make_unique<FrameWindowDesc>();
    loadLookInto(*look_, skinFile, lookName);
    // A look without effects must not keep the previous look's animation, which onShow(), onHide()
    // and draw() would go on using.
    animation_.reset();
    if (look_->enableEffects) {
        animation_ = std::make_unique<CWindowAnimation>();
        animation_->setEffects(look_->fadeInTime, look_->fadeInEffect, look_->fadeOutTime, look_->fadeOutEffect);
    }
}

// A frame at (10, 20) of size 200 by 200 with borders of 30 gives the area from (40, 50) to (180,
// 190); without any look it is the whole frame.
Rectangle FrameWindow::clientRectangle() const
{
    const FrameWindowDesc* desc = look();
    const float L = desc ? desc->leftBorderWidth : 0, T = desc ? desc->topBorderWidth : 0;
    const float R = desc ? desc->rightBorderWidth : 0, B = desc ? desc->bottomBorderWidth : 0;
    const Vector2 p = position(), s = size();
    return Rectangle(Vector2(p.x + L, p.y + T), Vector2(p.x + s.x - R, p.y + s.y - B));
}

// setClientWindow() only stores the pointer, so a new client gets its rectangle when this next
// runs.
void FrameWindow::layoutClient()
{
    if (clientWindow_)
        clientWindow_->setRectangle(clientRectangle());
}

void FrameWindow::bringToFront()
{
    WindowManager::instance()->bringToFront(this);
}

void FrameWindow::close()
{
    WindowManager::instance()->removeWindow(this);
}

void FrameWindow::onShow()
{
    if (animation_)
        animation_->startFadeIn();
}

void FrameWindow::onHide()
{
    if (!animation_)
        return;
    animation_->startFadeOut();
    // The flag goes back on so that the frame is still drawn during the fade; draw() clears it
    // once drawEffect() returns true.
    setVisibleFlag(true);
}

void FrameWindow::draw()
{
    FrameWindowDesc* desc = look();
    // A description shared through the scheme draws the window it was last given, so it is pointed
    // at this frame first. A nested frame may repoint it while the client renders, but this
    // frame's border is drawn by then.
    if (desc)
        desc->window = this;

    // A frame drawn inside another frame's capture never runs its own fade.
    const bool capturing = animation_ && !captureActive;
    float p = 0;
    if (capturing) {
        // Read once, so that the capture calls and the start and end hooks below all work with the
        // same progress.
        p = animation_->progress();
        animation_->beginCapture(p, static_cast<int>(size().x), static_cast<int>(size().y));
        captureActive = true;
    }
    try {
        if (desc)
            desc->draw(rectangle());
        if (clientWindow_) {
            Renderer::setClipRectangle(clientRectangle());
            clientWindow_->render();
            Renderer::disableClipping();
        }
    } catch (...) {
        // Back to the screen's frame buffer before the error travels on.
        if (capturing) {
            // Left set, the flag would keep later draws from starting a capture of their own.
            captureActive = false;
            animation_->endCapture(p);
        }
        throw;
    }
    if (!capturing)
        return;
    captureActive = false;
    animation_->endCapture(p);

    const Vector2 screen = WindowManager::instance()->screenSize();
    const int H = static_cast<int>(screen.y);
    const int X = static_cast<int>(position().x), Y = static_cast<int>(position().y);
    const int W = static_cast<int>(size().x), Ht = static_cast<int>(size().y);
    const int left = X, top = Y, right = X + W, bottom = Y + Ht;
    const float sw = screen.x > 0 ? screen.x : 1.0f, sh = screen.y > 0 ? screen.y : 1.0f;
    // The texture's v counts upwards from the bottom of the screen, hence H - Y. On an 800 by 600
    // screen a 200 by 200 frame at (100, 50) spans u 0.125 to 0.375 and v about 0.917 at the top
    // to 0.583 at the bottom.
    const float uLeft = static_cast<float>(X) / sw, vTop = static_cast<float>(H - Y) / sh;
    const float uRight = static_cast<float>(right) / sw, vBottom = static_cast<float>(H - bottom) / sh;

    // effectFinished_ makes each hook run once per fade: the first draw below 1 starts it, the
    // first at 1 or more ends it.
    if (p < 1.0f && effectFinished_) {
        onEffectStart();
        effectFinished_ = false;
    } else if (p >= 1.0f && !effectFinished_) {
        onEffectEnd();
        effectFinished_ = true;
    }
    if (animation_->drawEffect(left, top, right, bottom, uLeft, vTop, uRight, vBottom))
        setVisibleFlag(false);
}

} // namespace Frost

/*
 * Draws a loading screen with OpenGL from inside the calls that report progress, and adds a
 * wrapper that logs the same reports. setProgress and setStatusText store their value and then
 * draw, so a complete frame, from pumping events to swapping buffers, runs before they return. The
 * wrapper owns no drawing: with a null UI object it has no screen and only logs.
 */
#include "ui/hud/LoadScreen.h"

#include "UIDraw.h"
#include "services/GlobalMessageDatabase.h"
#include "ui/hud/UI3DObject.h"
#include "ui/hud/UIServices.h"
#include "utils/Log.h"

#include <GL/glew.h>

namespace {

// The status line's top edge and the progress line, measured from the bottom of the screen.
constexpr float kTextFromBottom = 30.0f;
// The larger distance is the upper edge, so 35 and 33 give a line two pixels high.
constexpr float kLineTopFromBottom = 35.0f;
constexpr float kLineBottomFromBottom = 33.0f;
// Half the line's length; each percent fills two pixels of it.
constexpr float kLineHalfLength = 100.0f;
// At 50 percent the red part is 100 pixels long, half of the 200-pixel line.
constexpr float kPixelsPerPercent = 2.0f;
constexpr float kLineGrey = 0.2f;
constexpr float kProgressOpacity = 0.8f;

} // namespace

LoadScreen::LoadScreen(UI3DObject& ui) : ui_(ui) {}

void LoadScreen::setProgress(int percent)
{
    progress_ = percent;
    const uint32_t now = ui_.services().milliseconds();
    // Skips draws that follow the last one too closely, except the first and the full value. A
    // skipped value is already stored and appears with the next draw. The unsigned difference
    // stays right when the counter wraps.
    if (draws_ > 0 && percent != kFullProgress && now - lastDrawMs_ < static_cast<uint32_t>(kMinRedrawMs))
        return;
    draw();
}

void LoadScreen::setStatusText(const std::string& text)
{
    statusText_ = text;
    draw();
}

void LoadScreen::draw()
{
    ++draws_;
    lastDrawMs_ = ui_.services().milliseconds();
    // The lift shortens the height used for text and line, which moves both up; the background
    // still gets the full screen.
    const float w = static_cast<float>(ui_.screenWidth()), h = static_cast<float>(ui_.screenHeight()) - lift_;
    ui_.services().pumpEvents();
    if (background_) {
        background_();
        // renderLoader leaves the 2-D projection that swapBuffers pops; so must the background.
        uidraw::pushProjection2D(ui_.screenWidth(), ui_.screenHeight());
    } else
        ui_.renderLoader();

    glDepthMask(GL_FALSE);
    glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
    ui_.drawText(GlobalMessageDatabase::toUnicode(statusText_), kFont, w * 0.5f, h - kTextFromBottom, kFontSize,
                 UI3DObject::Anchor_Centre);

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_TEXTURE_2D);
    const float left = w * 0.5f - kLineHalfLength, top = h - kLineTopFromBottom, bottom = h - kLineBottomFromBottom;
    glColor4f(kLineGrey, kLineGrey, kLineGrey, 1.0f);
    uidraw::rectangle(left, top, w * 0.5f + kLineHalfLength, bottom);
    // Zero, negative and too large values leave just the grey line.
    if (progress_ > 0 && progress_ <= kFullProgress) {
        glColor4f(1.0f, 0.0f, 0.0f, kProgressOpacity);
        uidraw::rectangle(left, top, left + kPixelsPerPercent * static_cast<float>(progress_), bottom);
    }

    glDisable(GL_BLEND);
    ui_.swapBuffers();
    glDepthMask(GL_TRUE);
}

LoggedLoadScreen::LoggedLoadScreen(std::string logPrefix, UI3DObject* ui, std::function<void()> drawBackground,
                                   float lift)
    : prefix_(std::move(logPrefix))
{
    if (!ui)
        return;
    screen_ = new LoadScreen(*ui);
    screen_->setLift(lift);
    if (drawBackground)
        screen_->setBackground(std::move(drawBackground));
}

void LoggedLoadScreen::setProgress(int percent)
{
    // Only a changed value is logged, but the screen gets each call and does its own skipping.
    if (percent != progress_)
        logMessage(LOG_PROGRESS, "%s: %d %%", prefix_.c_str(), percent);
    progress_ = percent;
    if (screen_)
        screen_->setProgress(percent);
}

void LoggedLoadScreen::setStatusText(const std::string& text)
{
    logMessage(LOG_PROGRESS, "%s: %s", prefix_.c_str(), text.c_str());
    // A new text starts a new count: its first value is always logged.
    progress_ = -1;
    if (screen_)
        screen_->setStatusText(text);
}

bool LoggedLoadScreen::stopRequested()
{
    // Without a callback the answer is false. The callback is asked again at each call; only the
    // log message is limited to one.
    if (!stopRequest_ || !stopRequest_())
        return false;
    if (!stopLogged_)
        logMessage(LOG_PROGRESS, "%s: stopped, the game is quitting", prefix_.c_str());
    stopLogged_ = true;
    return true;
}

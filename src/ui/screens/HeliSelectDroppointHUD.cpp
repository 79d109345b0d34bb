/*
 * Runs the screens for scouting a drop zone from the helicopter: a four-line report, which is this
 * window itself, and three small top-level boxes for status, information and notices. The
 * constructor makes the windows and first texts, and build() then gives them looks, grids and
 * places and registers them. After that the owner shows, hides and refills them through the
 * methods below. The windows live in the private implementation, while the window manager also
 * knows them, so destruction has to deregister them before it frees them.
 */
#include "ui/screens/HeliSelectDroppointHUD.h"

#include "services/GlobalMessageDatabase.h"
#include "ui/screens/ScreenSupport.h"

#include "frostgui/core/Layouter.h"
#include "frostgui/core/Panel.h"
#include "frostgui/core/StaticText.h"
#include "frostgui/core/WindowManager.h"

using namespace Frost;
using namespace screens;

namespace {

// Stands in as the size of the boxes' frames and panels until build() places the frames.
const Rectangle kNothing(0, 0, 0, 0);

constexpr float kReportWidth = 800.0f;
constexpr float kReportHeight = 140.0f;
// Four of these rows make up the report's height: 4 * 35 = 140. Changing one means changing the
// other.
constexpr float kReportRow = 35.0f;
constexpr float kReportBottom = 0.9f; // of the screen height, single precision
constexpr float kStatusAboveBottom = 120.0f;
constexpr float kStatusHeight = 35.0f;
constexpr float kInfoWidth = 250.0f;
constexpr float kInfoHeight = 35.0f;
constexpr float kNoticeWidth = 220.0f;
constexpr float kNoticeHeight = 40.0f;
constexpr float kNoticeRow = 30.0f;
constexpr float kNoticeTop = 160.0f;

// The text has no parent window yet; addCell later puts it into a panel, but the unique_ptr goes
// on owning it.
std::unique_ptr<StaticText> makeText(const char* text)
{
    return std::make_unique<StaticText>(nullptr, screenText(text));
}

// One small top-level window: its frame, grid and panel and the one text in it.
struct Box {
    // The panel takes the frame as its parent, so the frame must exist first. Members are made in
    // the order they are declared, not in the order listed here, so frame has to stay declared
    // above panel.
    explicit Box(const char* text)
        : frame(std::make_unique<FrameWindow>(kNothing, nullptr, "")),
          panel(std::make_unique<Panel>(kNothing, frame.get(), "")), text(makeText(text))
    {
    }
    // The frame lets go of its client window before the panel is destroyed, so it is never left
    // pointing at a dead one. The contents then go before their containers: text, panel, frame.
    ~Box()
    {
        frame->setClientWindow(nullptr);
        text.reset();
        panel.reset();
        frame.reset();
    }

    // Look, grid of one cell, place, registered and hidden. The frame is placed and its title
    // and look set by the caller.
    void finish(float width, float rowHeight, const char* textSkin, const char* textLook)
    {
        // The order matters: the grid must be on the panel before the text can be put into its
        // cell, and the frame goes on screen once its content is complete.
        panel->loadLook(kHudSkin, "panel_grey");
        text->loadLook(textSkin, textLook);
        grid = &screens::giveGrid(*panel, {width}, {rowHeight});
        screens::addCell(*panel, *text, 0, 0);
        screens::putOnScreen(*frame, *panel, *grid);
    }

    std::unique_ptr<FrameWindow> frame;
    ComplexGridLayouter* grid = nullptr; // owned by the panel
    std::unique_ptr<Panel> panel;
    std::unique_ptr<StaticText> text;
};

} // namespace

struct HeliSelectDroppointHUD::PrivImpl {
    ComplexGridLayouter* reportGrid = nullptr; // owned by the main panel
    std::unique_ptr<StaticText> line1 = makeText("Scout for a drop zone");
    std::unique_ptr<StaticText> line2 = makeText("Helicopter control: move mouse to screen borders");
    std::unique_ptr<StaticText> line3 = makeText("Scan for a drop zone using the mouse cursor");
    std::unique_ptr<StaticText> line4 = makeText("Click to continue");
    Box status{"Drop zone reached - press SPACE button"};
    Box info{"Easy Terrain"};
    Box notice{"Disabled"};

    // Runs before the members' own destruction, so by the time the boxes are destroyed their texts
    // are already gone and the reset in ~Box does nothing for them.
    ~PrivImpl()
    {
        // In the reverse order of their making: the notice text first, line 1 last.
        notice.text.reset();
        info.text.reset();
        status.text.reset();
        line4.reset();
        line3.reset();
        line2.reset();
        line1.reset();
    }

    // Counts from 0, so line(0) is line1 and line(3) is line4. The index is used as given and must
    // lie between 0 and 3.
    StaticText* line(int index) const
    {
        StaticText* lines[] = {line1.get(), line2.get(), line3.get(), line4.get()};
        return lines[index];
    }
};

HeliSelectDroppointHUD::HeliSelectDroppointHUD()
    : FrameWindow(Rectangle(300, 0, 600, 280), nullptr, ""), impl_(std::make_unique<PrivImpl>())
{
    impl_->line1->setText(screenText("Central Nordland Weather Report at 8.30 am"));
    impl_->line2->setText(screenText("HEAVY WEATHER WARNING"));
    impl_->line4->setText(screenText("Press SPACE to continue"));
    // The message database must exist before this screen is made, as it is used right here. Its
    // messages go in as they are, without screenText.
    const GlobalMessageDatabase* texts = GlobalMessageDatabase::instance();
    impl_->status.text->setText(texts->getMessage(kStatusText));
    impl_->info.text->setText(texts->getMessage(kInfoText));
}

HeliSelectDroppointHUD::~HeliSelectDroppointHUD()
{
    // All four windows leave the window manager while they are still alive. Only then is the
    // client window cleared and the content freed, with the report's texts going before the panel
    // that showed them.
    WindowManager* wm = WindowManager::instance();
    wm->removeWindow(impl_->info.frame.get());
    wm->removeWindow(impl_->notice.frame.get());
    wm->removeWindow(impl_->status.frame.get());
    wm->removeWindow(this);
    setClientWindow(nullptr);
    impl_.reset();
    panel_.reset();
}

void HeliSelectDroppointHUD::build()
{
    // The weather report: the window itself.
    loadLook(kHudSkin, "framelesswindow");
    enableMoving();
    panel_ = std::make_unique<Panel>(Rectangle(0, 0, 300, 400), this, "");
    panel_->loadLook(kHudSkin, "panel_grey");
    const Vector2 screen = screens::screenSize();
    const float W = screen.x, H = screen.y;
    impl_->line1->loadLook(kSdpSkin, "text_medium_bg");
    impl_->line2->loadLook(kSdpSkin, "text_medium_bg");
    impl_->line3->loadLook(kSdpSkin, "text_big_bg_red");
    impl_->line4->loadLook(kSdpSkin, "text_small_bg");
    impl_->reportGrid = &screens::giveGrid(*panel_, {kReportWidth}, {kReportRow, kReportRow, kReportRow, kReportRow});
    // Centred, with the lower edge at nine tenths of the screen's height. On 1024 by 768 that
    // gives x = 512 - 400 = 112 and y = 691.2 - 140 = 551.2.
    setPosition(Vector2(0.5f * W - 0.5f * kReportWidth, kReportBottom * H - kReportHeight));
    setSize(Vector2(kReportWidth, kReportHeight));
    for (int row = 0; row < 4; ++row)
        screens::addCell(*panel_, *impl_->line(row), 0, row);
    screens::putOnScreen(*this, *panel_, *impl_->reportGrid);

    // The information box at the top left; showInfoAt moves only its text.
    Box& info = impl_->info;
    info.frame->setPosition(Vector2(0, 0));
    info.frame->setSize(Vector2(kInfoWidth, kInfoHeight));
    info.frame->setText(screenText(""));
    info.frame->loadLook(kMenuSkin, "framelesswindow");
    info.frame->enableMoving();
    info.finish(kInfoWidth, kInfoHeight, kSdpSkin, "text_small_sdpinfo");

    // The notice box, a third of the screen in from the right edge (whole pixels).
    Box& notice = impl_->notice;
    // The integer division drops the remainder: a width of 1024 gives a third of 341 and a left
    // edge of 1024 - 682 = 342. showNoticeAt overrides this place.
    const int third = static_cast<int>(W) / 3;
    notice.frame->setPosition(Vector2(W - 2.0f * static_cast<float>(third), kNoticeTop));
    notice.frame->setSize(Vector2(kNoticeWidth, kNoticeHeight));
    notice.frame->setText(screenText(""));
    notice.frame->loadLook(kHudSkin, "framelesswindow");
    notice.frame->enableMoving();
    notice.finish(kNoticeWidth, kNoticeRow, kSdpSkin, "text_infobox_standard");

    // The status line across the screen; half the width is taken in whole pixels first, so an
    // odd width starts half a pixel left of the screen. It cannot be dragged.
    Box& status = impl_->status;
    // For a width of 1025 this is 512, which puts the frame at 512 - 512.5 = -0.5; an even width
    // gives exactly 0.
    const int half = static_cast<int>(W) / 2;
    status.frame->setPosition(Vector2(static_cast<float>(half) - 0.5f * W, H - kStatusAboveBottom));
    status.frame->setSize(Vector2(W, kStatusHeight));
    status.frame->loadLook(kHudSkin, "framelesswindow");
    status.finish(W, kStatusHeight, kHudElements, "text_status_large");
}

void HeliSelectDroppointHUD::setReportTexts(const std::string& line1, const std::string& line2,
                                            const std::string& line3, const std::string& line4)
{
    impl_->line1->setText(screenText(line1));
    impl_->line2->setText(screenText(line2));
    impl_->line3->setText(screenText(line3));
    impl_->line4->setText(screenText(line4));
}

void HeliSelectDroppointHUD::showStatusLine()
{
    impl_->status.frame->show();
}

void HeliSelectDroppointHUD::hideStatusLine()
{
    impl_->status.frame->hide();
}

// Unlike the report lines, this text is not passed through screenText, so it must arrive in the
// form it is to be shown in.
void HeliSelectDroppointHUD::setStatusText(const std::string& text)
{
    impl_->status.text->setText(text);
}

// The position applies to the text inside the box, while the frame stays where it is. To hide the
// box again, use the frame from infoBox().
void HeliSelectDroppointHUD::showInfoAt(float x, float y, const std::string& text)
{
    impl_->info.frame->show();
    impl_->info.text->setPosition(Vector2(x, y));
    impl_->info.text->setText(screenText(text));
}

// Moves the whole frame, not just the text as showInfoAt does, and does so before showing it, so
// the notice doesn't appear at its old place first.
void HeliSelectDroppointHUD::showNoticeAt(float x, float y)
{
    impl_->notice.frame->setPosition(Vector2(x, y));
    impl_->notice.frame->show();
}

void HeliSelectDroppointHUD::hideNotice()
{
    impl_->notice.frame->hide();
}

// This and the accessors below hand out references to windows owned by this screen; they must not
// be kept beyond its lifetime.
FrameWindow& HeliSelectDroppointHUD::statusLine()
{
    return *impl_->status.frame;
}

FrameWindow& HeliSelectDroppointHUD::infoBox()
{
    return *impl_->info.frame;
}

FrameWindow& HeliSelectDroppointHUD::noticeBox()
{
    return *impl_->notice.frame;
}

Window& HeliSelectDroppointHUD::reportLine(int index)
{
    return *impl_->line(index);
}

Window& HeliSelectDroppointHUD::statusText()
{
    return *impl_->status.text;
}

Window& HeliSelectDroppointHUD::infoText()
{
    return *impl_->info.text;
}

Window& HeliSelectDroppointHUD::noticeText()
{
    return *impl_->notice.text;
}

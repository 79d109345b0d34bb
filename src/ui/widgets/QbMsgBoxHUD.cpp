/*
 * Builds a movable message box whose look and parts come from a style table: one upper text and,
 * depending on the style, a lower text, a button and a progress bar. The constructor creates the
 * parts, loads their looks, puts them in a grid and leaves the box hidden. A mouse press runs
 * through MessageBoxButton, which marks it as a real press, to onButtonPressed, which emits
 * buttonPressed only under that mark.
 */
#include "ui/widgets/QbMsgBoxHUD.h"

#include "services/GlobalMessageDatabase.h"
#include "utils/Log.h"

#include <cstdio>

using namespace Frost;

namespace {

constexpr int kOkText = 1412;
const char* const kPlaceholder = "Connected FIX";

#define QB_SKIN_DIR "../Media/skin/data/"
const char* const kEditorSkin = QB_SKIN_DIR "editorskin.xml";
const char* const kHudSkin = QB_SKIN_DIR "hudskin.xml";
const char* const kSetupSkin = QB_SKIN_DIR "setupclientskin2.xml";
#undef QB_SKIN_DIR

struct Style {
    const char* skin; // frame, button and text looks
    const char* panelLook;
    const char* buttonLook; // null: no button and no lower text
    const char* upperLook;
    const char* lowerLook;
    bool progress;
    float height;
    // Grid rows needed: upper text, lower text and button make 3, a progress bar makes 4, the
    // upper text alone 1.
    int rows;
};

// Indexed by style - kFirstStyle, so the row order is part of the style numbers and the table must
// cover kFirstStyle to kLastStyle.
const Style kStyles[] = {
    {kEditorSkin, "panel_grey", "editorbutton", "text", "text", false, 100, 3},
    {kEditorSkin, "panel_grey", "editorbutton", "text_green", "text_red", false, 100, 3},
    {kSetupSkin, "panel_black", "setupbutton", "text", "text", false, 100, 3},
    {kSetupSkin, "panel_grey", "setupbutton", "text", "text", false, 100, 3},
    {kSetupSkin, "panel_grey", "setupbutton", "text", "text", true, 150, 4},
    {kEditorSkin, "panel_grey", nullptr, "text", nullptr, false, 30, 1},
};

// A press of the mouse button on it, not the press that a pointer coming back onto the held
// button repeats: the box's owners cancel a transfer or close the box on it, once per press.
class MessageBoxButton : public Button {
  public:
    explicit MessageBoxButton(const std::string& caption) : Button(nullptr, caption, nullptr) {}

    bool processMessage(const Message& message) override
    {
        const auto* click = dynamic_cast<const MouseClickMessage*>(&message);
        const bool press =
            click && click->button == MouseClickMessage::Left && click->event != MouseClickMessage::Released;
        // A handler called inside Button::processMessage may destroy this button; the flag, held
        // in a local, tells whether inPress_ may still be written.
        const auto alive = aliveFlag();
        inPress_ = press;
        const bool handled = Button::processMessage(message);
        if (*alive)
            inPress_ = false;
        return handled;
    }
    bool inPress() const { return inPress_; }

  private:
    bool inPress_ = false;
};

// Keeps the table index in range: an unknown style is logged and replaced by the first one.
int checkedStyle(int style)
{
    if (style >= QbMsgBoxHUD::kFirstStyle && style <= QbMsgBoxHUD::kLastStyle)
        return style;
    logMessage(LOG_WARNING, "QbMsgBoxHUD: style %d does not exist, style 1 is used", style);
    return QbMsgBoxHUD::kFirstStyle;
}

} // namespace

QbMsgBoxHUD::QbMsgBoxHUD(int requestedStyle)
    : FrameWindow(Rectangle(), nullptr, ""), style_(checkedStyle(requestedStyle)),
      panel_(std::make_unique<Panel>(Rectangle(), nullptr, "")), layouter_(new ComplexGridLayouter(Vector2(2.0f, 2.0f)))
{
    const Style& s = kStyles[style_ - kFirstStyle];
    boxHeight_ = s.height;

    // The parts, then their looks in the order progress bar, frame, panel, button, lower text,
    // upper text.
    if (s.progress)
        progressBar = std::make_unique<ProgressBar>(nullptr, Rectangle(), 0);
    // The button and the lower text exist together or not at all; the code below tests just button
    // for both.
    if (s.buttonLook) {
        button = std::make_unique<MessageBoxButton>(GlobalMessageDatabase::instance()->getMessage(kOkText));
        lowerText = std::make_unique<StaticText>(nullptr, "");
    }
    upperText = std::make_unique<StaticText>(nullptr, "");
    if (progressBar)
        progressBar->loadLook(kSetupSkin, "text");
    loadLook(s.skin, "framelesswindow");
    panel_->loadLook(kHudSkin, s.panelLook);
    if (button) {
        button->loadLook(s.skin, s.buttonLook);
        lowerText->loadLook(s.skin, s.lowerLook);
        button->pressed.connect(this, &QbMsgBoxHUD::onButtonPressed);
        lowerText->setText(GlobalMessageDatabase::toUnicode(kPlaceholder));
    }
    upperText->loadLook(s.skin, s.upperLook);
    upperText->setText(GlobalMessageDatabase::toUnicode(kPlaceholder));

    setSize(Vector2(boxWidth_, boxHeight_));
    Window::setPosition(Vector2(10, 10));
    enableMoving();
    panel_->setLayouter(layouter_);
    setText(GlobalMessageDatabase::toUnicode(""));

    const float columnWidth = boxWidth_ / kColumns;
    layouter_->setColumnWidths(std::vector<float>(kColumns, columnWidth));
    layouter_->setRowHeights(std::vector<float>(static_cast<std::size_t>(s.rows), kRowHeight));
    panel_->addChildWindow(upperText.get(), ComplexGridCellInfo::at(0, 0, kColumns));
    if (button) {
        panel_->addChildWindow(lowerText.get(), ComplexGridCellInfo::at(0, 1, kColumns));
        // Rows fill from the top: without a progress bar the button is in row 2, with one the bar
        // takes row 2 and the button row 3.
        int buttonRow = 2;
        if (progressBar) {
            panel_->addChildWindow(progressBar.get(), ComplexGridCellInfo::at(0, 2, kColumns));
            buttonRow = 3;
        }
        panel_->addChildWindow(button.get(), ComplexGridCellInfo::at(1, buttonRow, 2));
    }
    setClientWindow(panel_.get());
    layoutClient();
    hide();
}

QbMsgBoxHUD::~QbMsgBoxHUD()
{
    logOutput(LOG_DEBUG, "~QbMsgBoxHUD start\n");
    // The frame must drop the panel before it is destroyed; the layouter belongs to the panel, so
    // its pointer is just cleared.
    setClientWindow(nullptr);
    panel_.reset();
    layouter_ = nullptr;
    logOutput(LOG_DEBUG, "~QbMsgBoxHUD end\n");
}

void QbMsgBoxHUD::onButtonPressed()
{
    // The cast holds because the constructor puts nothing but a MessageBoxButton into button.
    auto* pressedButton = static_cast<MessageBoxButton*>(button.get());
    if (pressedButton->inPress())
        buttonPressed.emit();
}

/*
 * Puts up the panels for choosing a drop point: two information panels in the top corners, a
 * question with one button and a question with two. Each class creates its panels in build(), and
 * until then its show, hide and text calls do nothing and are not remembered. Texts pass through
 * screenText on their way to the panel. A button press changes nothing here; it only posts a
 * message, and whoever handles that decides what happens next. The destructors shut down whatever
 * was built.
 */
#include "ui/screens/DropPointScreens.h"

#include "ui/screens/ScreenMessages.h"
#include "ui/screens/ScreenSupport.h"

#include "frostgui/core/FrameWindow.h"
#include "frostgui/core/StaticText.h"

using namespace Frost;
using screens::screenText;

namespace {

// Empty until the screen writes its line: a stand-in text would show if it were shown first.
const char* const kPlaceholder = "";

// Called from the destructors while the RefPtr still holds the product. The null test covers a
// screen that is destroyed without ever having been built.
template <class Product> void shutDown(RefPtr<Product>& product)
{
    if (product)
        product->shutDown();
}

template <class Product> void setVisible(const RefPtr<Product>& product, bool visible)
{
    if (!product)
        return;
    if (visible)
        product->window()->show();
    else
        product->window()->hide();
}

// The null test covers only the line itself. Callers must test the product first, because they
// read the line's pointer out of it before this function runs.
void setLine(StaticText* line, const std::string& text)
{
    if (line)
        line->setText(screenText(text));
}

// Centred horizontally; the top edge bottomOffset above the screen's bottom (the window's own
// height is not subtracted, so a taller question reaches further down).
void placeQuestion(GuiProduct& product, float bottomOffset)
{
    // The question must be built before this runs, since its own width decides the left edge. On a
    // screen 1024 wide a question 400 wide starts at 512 - 200 = 312.
    const Vector2 screen = screens::screenSize();
    const Vector2 size = product.window()->size();
    product.window()->setPosition(Vector2(0.5f * screen.x - 0.5f * size.x, screen.y - bottomOffset));
}

} // namespace

// ---- SelectDroppointHUD

SelectDroppointHUD::~SelectDroppointHUD()
{
    shutDown(info_);
    shutDown(main_);
}

void SelectDroppointHUD::build()
{
    const Vector2 screen = screens::screenSize();
    // The right-hand panel is placed by kPanelWidth, the same width it is built with, so its right
    // edge meets the screen's. Only the first line is written here; the other two stay as the
    // product built them.
    info_ = new IngameInfoHUD3T;
    info_->build(GuiProduct::kDefaultSkinFile, kPanelWidth, IngameInfoHUD3T::kAlignRight);
    info_->pText0_->setText(screenText(kPlaceholder));
    info_->window()->setPosition(Vector2(screen.x - kPanelWidth, 0));

    main_ = new IngameInfoHUD3T;
    main_->build(GuiProduct::kDefaultSkinFile, kPanelWidth, IngameInfoHUD3T::kAlignLeft);
    main_->pText0_->setText(screenText(kPlaceholder));
    main_->window()->setPosition(Vector2(0, 0));
}

// Acts on the left panel only. The right one is switched separately by showInfo and hideInfo, so
// hiding this screen fully takes both hide calls.
void SelectDroppointHUD::show()
{
    setVisible(main_, true);
}

void SelectDroppointHUD::hide()
{
    setVisible(main_, false);
}

void SelectDroppointHUD::showInfo()
{
    setVisible(info_, true);
}

void SelectDroppointHUD::hideInfo()
{
    setVisible(info_, false);
}

void SelectDroppointHUD::setLine1(const std::string& text)
{
    if (main_)
        setLine(main_->pText0_, text);
}

void SelectDroppointHUD::setLine2(const std::string& text)
{
    if (main_)
        setLine(main_->pText1_, text);
}

void SelectDroppointHUD::setLine3(const std::string& text)
{
    if (main_)
        setLine(main_->pText2_, text);
}

void SelectDroppointHUD::setInfoLine1(const std::string& text)
{
    if (info_)
        setLine(info_->pText0_, text);
}

void SelectDroppointHUD::setInfoLine2(const std::string& text)
{
    if (info_)
        setLine(info_->pText1_, text);
}

void SelectDroppointHUD::setInfoLine3(const std::string& text)
{
    if (info_)
        setLine(info_->pText2_, text);
}

// ---- AskFlyToHUD

AskFlyToHUD::~AskFlyToHUD()
{
    shutDown(question_);
}

void AskFlyToHUD::build()
{
    question_ = new IngameCtrlHUD1T1B;
    question_->build(GuiProduct::kDefaultSkinFile, kWidth);
    // The connection holds a plain pointer to this object, so the object must stay alive and in
    // place while the button can be pressed.
    question_->pButton0_->pressedOnce.connect(this, &AskFlyToHUD::onClickToDrop);
    placeQuestion(*question_, kBottomOffset);
}

void AskFlyToHUD::show()
{
    setVisible(question_, true);
}

void AskFlyToHUD::hide()
{
    setVisible(question_, false);
}

// Fills all three lines and the button caption in one go. A call before build() is dropped whole,
// so it has to be made again afterwards.
void AskFlyToHUD::setFirstDescent(const std::string& terrainType, const std::string& description)
{
    if (!question_)
        return;
    setLine(question_->pText0_, "Category: FIRST DESCENT");
    setLine(question_->pText1_, "Terrain type: " + terrainType);
    setLine(question_->pText2_, description);
    question_->pButton0_->setText(screenText("Click to drop"));
}

void AskFlyToHUD::onClickToDrop()
{
    screens::post(new MsgSDP_FlytoDropPt);
}

// ---- AskDropInFreerideHUD

AskDropInFreerideHUD::~AskDropInFreerideHUD()
{
    shutDown(question_);
}

void AskDropInFreerideHUD::build()
{
    question_ = new IngameCtrlHUD1H3T2B;
    question_->build(GuiProduct::kDefaultSkinFile, kWidth);
    // Button 0 accepts and button 1 rejects. fill() writes its captions in the same order, so
    // swapping one pair without the other would reverse the player's answer.
    question_->pButton0_->pressedOnce.connect(this, &AskDropInFreerideHUD::onAccept);
    question_->pButton1_->pressedOnce.connect(this, &AskDropInFreerideHUD::onReject);
    placeQuestion(*question_, kBottomOffset);
}

void AskDropInFreerideHUD::show()
{
    setVisible(question_, true);
}

void AskDropInFreerideHUD::hide()
{
    setVisible(question_, false);
}

// Shared by both questions, which differ in their texts and in the "yes" caption; the "no" caption
// is fixed. The plain character pointers become std::string on the way to setLine, so none of them
// may be null.
void AskDropInFreerideHUD::fill(const char* headline, const std::string& line1, const char* line2, const char* yes)
{
    if (!question_)
        return;
    setLine(question_->pText0_, headline);
    setLine(question_->pText1_, line1);
    setLine(question_->pText2_, line2);
    setLine(question_->pText3_, "");
    question_->pButton0_->setText(screenText(yes));
    question_->pButton1_->setText(screenText("NO bring me back"));
}

void AskDropInFreerideHUD::setFirstDescent()
{
    fill("First Descent", "Be the first to touch this", "virgin powderfields", "YES drop here");
}

void AskDropInFreerideHUD::setChallenge(const std::string& playerName, int heightMeters)
{
    // The apostrophes frame the name as the game has always written it: "Player 'Rider7 'scored".
    fill("Freeride Challenge", "Player '" + playerName + " 'scored " + std::to_string(heightMeters) + " heightmeters",
         "Make more heightmeters to win", "YES let me try");
}

void AskDropInFreerideHUD::onAccept()
{
    screens::post(new MsgSDP_AcceptDropPt);
}

void AskDropInFreerideHUD::onReject()
{
    screens::post(new MsgSDP_RejectDropPt);
}

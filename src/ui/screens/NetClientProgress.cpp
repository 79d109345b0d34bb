/*
 * Wraps a progress window with a bar and a text; build() has to run before show(), hide(),
 * setProgress() and setText(), which use the product without a test.
 */
#include "ui/screens/NetClientProgress.h"

#include "frostgui/core/FrameWindow.h"
#include "frostgui/core/StaticText.h"

NetClientProgress::NetClientProgress() : EditorBase() {}

NetClientProgress::NetClientProgress(MessageQueue& queue) : EditorBase(queue) {}

NetClientProgress::~NetClientProgress()
{
    // Null if build() never ran, so there is nothing to shut down.
    if (pProgressHUD_)
        pProgressHUD_->shutDown();
}

void NetClientProgress::build(float width)
{
    pProgressHUD_ = new IngameCtrlHUD1T1P1B();
    pProgressHUD_->build(GuiProduct::kDefaultSkinFile, width);
}

void NetClientProgress::show()
{
    pProgressHUD_->window()->show();
}

void NetClientProgress::hide()
{
    pProgressHUD_->window()->hide();
}

void NetClientProgress::setProgress(float value)
{
    pProgressHUD_->setProgress(value);
}

void NetClientProgress::setText(const std::string& text)
{
    pProgressHUD_->pText0_->setText(text);
}

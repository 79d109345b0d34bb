/*
 * Common base of the launcher's pages: a frame with one grid panel, factories for skinned controls
 * that the window owns, and captions that can be read again from the text table. A page calls
 * buildFrame first, then makes its controls and places them in the panel, and calls finishBuild
 * last. Buttons and check boxes can also be reached through the window's keyboard navigator.
 */
#include "ui/launcher/LauncherWindow.h"

#include "LauncherLooks.h"
#include "frostgui/core/Renderer.h"
#include "frostgui/core/WindowManager.h"
#include "services/GlobalMessageDatabase.h"
#include "ui/launcher/KeyboardHighlight.h"
#include "ui/launcher/SetupClient.h"

using namespace Frost;

const char* const LauncherWindow::kSkinFile = "../Media/skin/data/setupclientskin2.xml";

namespace {
const Vector2 kGridGaps(2.0f, 2.0f);
// The keyboard highlight of controls without a roll-over look: a pale ice frame.
const Color kHighlightColour(0.75f, 0.9f, 1.0f, 1.0f);
} // namespace

LauncherWindow::LauncherWindow()
    : FrameWindow(Rectangle(), nullptr, ""), panel_(std::make_unique<Panel>(Rectangle(), nullptr, "")),
      layouter_(new ComplexGridLayouter(kGridGaps))
{
    panel_->setLayouter(layouter_);
}

LauncherWindow::~LauncherWindow()
{
    // The window leaves the manager before anything is taken apart, and the panel goes before
    // controls_, so its child controls still exist while it is destroyed.
    WindowManager::instance()->removeWindow(this);
    setClientWindow(nullptr);
    panel_.reset();
    layouter_ = nullptr;
    controls_.clear();
}

std::string LauncherWindow::caption(int id, const char* builtIn)
{
    // The built-in text stands in when the table gives an empty one.
    const std::string text = SetupClient::textTable().getMessage(id);
    return text.empty() ? GlobalMessageDatabase::toUnicode(builtIn) : text;
}

void LauncherWindow::refreshCaptions()
{
    for (const Caption& c : captions_)
        c.control->setText(caption(c.id, c.builtIn));
}

void LauncherWindow::keepCaption(Window* control, int id, const char* builtIn)
{
    // The control is remembered, so refreshCaptions can set its text again; the entry does not own
    // it.
    captions_.push_back(Caption{control, id, builtIn});
    control->setText(caption(id, builtIn));
}

void LauncherWindow::buildFrame(float width, float height, const std::string& panelLook,
                                const std::vector<float>& columns, const std::vector<float>& rows)
{
    buildFrame(kSkinFile, launcherlook::kFrame, width, height, panelLook, columns, rows);
}

void LauncherWindow::buildFrame(const char* skinFile, const char* frameLook, float width, float height,
                                const std::string& panelLook, const std::vector<float>& columns,
                                const std::vector<float>& rows)
{
    // Stored for the make functions, which load their looks from the same file.
    skinFile_ = skinFile;
    loadLook(skinFile_, frameLook);
    setSize(Vector2(width, height));
    // A page that belongs elsewhere must call setPosition after buildFrame.
    setPosition(Vector2(0, 0));
    panel_->loadLook(skinFile_, panelLook);
    layouter_->setColumnWidths(columns);
    layouter_->setRowHeights(rows);
    setText(GlobalMessageDatabase::toUnicode(""));
}

void LauncherWindow::finishBuild()
{
    setClientWindow(panel_.get());
    layoutClient();
    WindowManager::instance()->addWindow(this);
}

LauncherButton* LauncherWindow::makeButton(int id, const char* builtIn, const char* look)
{
    auto* button = own(std::make_unique<LauncherButton>(GlobalMessageDatabase::toUnicode(builtIn)));
    button->loadLook(skinFile_, look);
    // Buttons are registered even with kNoEntry, whereas texts and check boxes without an entry
    // keep their built-in text on a refresh.
    keepCaption(button, id, builtIn);
    return button;
}

StaticText* LauncherWindow::makeText(const char* builtIn, const char* look, int id)
{
    auto* label = own(std::make_unique<StaticText>(nullptr, GlobalMessageDatabase::toUnicode(builtIn)));
    label->loadLook(skinFile_, look);
    if (id != kNoEntry)
        keepCaption(label, id, builtIn);
    return label;
}

LauncherCheckBox* LauncherWindow::makeCheckBox(const char* builtIn, const char* look, int id)
{
    auto* box = own(std::make_unique<LauncherCheckBox>(nullptr, GlobalMessageDatabase::toUnicode(builtIn)));
    box->loadLook(skinFile_, look);
    if (id != kNoEntry)
        keepCaption(box, id, builtIn);
    return box;
}

void LauncherWindow::navigateCheckBox(LauncherCheckBox* box)
{
    KeyboardNavigator::Control control;
    control.window = box;
    // Check boxes join the navigator only through this call, and the key toggles the box directly.
    control.activate = [box] { box->toggle(); };
    control.highlight = [box](bool on) { box->setHighlighted(on); };
    navigator_.add(control);
}

void drawKeyboardHighlight(const Window& window)
{
    // The frame is drawn one pixel inside the window's edges. Line width and colour are put back
    // to 1 and white for whatever is drawn next.
    const Vector2 from = window.position() + Vector2(1, 1);
    const Vector2 to = window.position() + window.size() - Vector2(1, 1);
    Renderer::setColor(kHighlightColour);
    Renderer::setLineWidth(2.0f);
    Renderer::drawRectangle(from, to, false);
    Renderer::setLineWidth(1.0f);
    Renderer::setColor(Color(1, 1, 1, 1));
}

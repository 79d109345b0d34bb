#include "editor/windows/RaceEditorHUD.h"

#include "utils/Log.h"

#include "EditorSkin.h"

#include "core/GameEngine.h"
#include "data/CourseIO.h"
#include "editor/DropGuard.h"
#include "editor/Editor.h"
#include "editor/RaceEditor.h"
#include "editor/windows/FieldText.h"
#include "editor/windows/FormWindow.h"
#include "services/DataDirectory.h"
#include "states/GameStateManager.h"

#include "frostgui/core/WindowManager.h"

#include <cstdio>

namespace editorui {

namespace {

// The race type worded by buoy count, as the race editor words it when a race is opened.
constexpr int kSlalomText = 1773;
constexpr int kFreeRaceText = 1774;
// A buoy is moved at most this far either way along X and Z from where it was selected.
constexpr int kMoveReach = 20;
constexpr int kHeadingReach = 100;

std::string unicodeNumber(long value)
{
    return GlobalMessageDatabase::toUnicode(intText(value));
}

void setSpinValue(Frost::QbSpinBox& box, int value)
{
    box.setValue(value);
    box.updateText();
}

} // namespace

RaceEditorHUD::RaceEditorHUD(RaceEditor* editor, RaceWindowGuard guard)
    : Frost::FrameWindow(Frost::Rectangle(300, 90, 600, 200), nullptr, GlobalMessageDatabase::toUnicode("Race: ")),
      editor_(editor), guard_(std::move(guard))
{
    xBox_ = std::make_unique<Frost::QbSpinBox>(nullptr, 0);
    zBox_ = std::make_unique<Frost::QbSpinBox>(nullptr, 0);
    headingBox_ = std::make_unique<Frost::QbSpinBox>(nullptr, 0);
    buildRaceWindow();
    buildBuoyWindow();

    for (auto [button, id] : {std::pair<Frost::Window*, int>{&addBuoy_, 1712},
                              {&addBonus_, 1713},
                              {&highScores_, 1714},
                              {&addTabs_, 1715},
                              {&typeCaption_, 1716},
                              {&typeValue_, 1717},
                              {&buoysCaption_, 1718},
                              {&buoyCount_, 1717},
                              {&save_, 1798},
                              {&close_, 1799},
                              {&ok_, 1761},
                              {&cancel_, 2102},
                              {&delete_, 1814},
                              {&buoyCaption_, 1718},
                              {&buoyNumber_, 1765},
                              {&xCaption_, 1767},
                              {&zCaption_, 1768},
                              {&headingCaption_, 1769}})
        button->setText(tableText(id));
}

void RaceEditorHUD::buildRaceWindow()
{
    const Frost::Vector2 screen = Frost::WindowManager::instance()->screenSize();
    setPosition(Frost::Vector2(static_cast<float>(static_cast<int>(screen.x) - 210),
                               static_cast<float>(static_cast<int>(screen.y) - 290)));
    setSize(Frost::Vector2(250, 210));
    // 250 wide at 210 from the right edge would leave 40 pixels off the screen.
    keepOnScreen(*this);
    hide();
    loadLook(kEditorSkin, "framedwindow");
    enableMoving();

    mainPanel_ = makeGridPanel(Frost::Vector2(240, 160), {240}, {70, 70, 40});
    buttonPanel_ = makeGridPanel(Frost::Vector2(240, 60), {120, 120}, {30, 30});
    infoPanel_ = makeGridPanel(Frost::Vector2(240, 60), {120, 120}, {30, 30});
    // The save bar's middle cell is empty: it gives Close (German "Schließen", 61 px) the room
    // its cut third column lacked.
    savePanel_ = makeGridPanel(Frost::Vector2(240, 30), {80, 60, 88}, {30});

    for (Frost::Button* button : {&addBuoy_, &addBonus_, &addTabs_, &highScores_, static_cast<Frost::Button*>(&save_),
                                  static_cast<Frost::Button*>(&close_)})
        button->loadLook(kEditorSkin, "editorbutton");
    for (Frost::StaticText* text : {&typeCaption_, &typeValue_, &buoysCaption_, &buoyCount_})
        text->loadLook(kEditorSkin, "text");
    // Arming acts on a finished click; Save and Close act once per press of the mouse button.
    addBuoy_.clicked.connect(this, &RaceEditorHUD::onAddBuoy);
    addBonus_.clicked.connect(this, &RaceEditorHUD::onAddBonus);
    highScores_.clicked.connect(this, &RaceEditorHUD::onHighScores);
    save_.pressedOnce.connect(this, &RaceEditorHUD::onSave);
    close_.pressedOnce.connect(this, &RaceEditorHUD::onClose);
    addTabs_.disable();

    placeIn(*buttonPanel_, addBuoy_, 0, 0);
    placeIn(*buttonPanel_, addBonus_, 1, 0);
    placeIn(*buttonPanel_, highScores_, 0, 1);
    placeIn(*buttonPanel_, addTabs_, 1, 1);
    placeIn(*infoPanel_, typeCaption_, 0, 0);
    placeIn(*infoPanel_, typeValue_, 1, 0);
    placeIn(*infoPanel_, buoysCaption_, 0, 1);
    placeIn(*infoPanel_, buoyCount_, 1, 1);
    placeIn(*savePanel_, save_, 0, 0);
    placeIn(*savePanel_, close_, 2, 0);
    placeIn(*mainPanel_, *buttonPanel_, 0, 0);
    placeIn(*mainPanel_, *infoPanel_, 0, 1);
    placeIn(*mainPanel_, *savePanel_, 0, 2);
    for (Frost::Panel* panel : {buttonPanel_.get(), infoPanel_.get(), savePanel_.get()})
        panel->layouter()->layout(panel);
    setClientWindow(mainPanel_.get());
    layoutClient();
    mainPanel_->layouter()->layout(mainPanel_.get());
    // The children lie inside their panels' cells only after the outer panel has placed them.
    for (Frost::Panel* panel : {buttonPanel_.get(), infoPanel_.get(), savePanel_.get()})
        panel->layouter()->layout(panel);
    hide();
}

void RaceEditorHUD::buildBuoyWindow()
{
    const Frost::Vector2 screen = Frost::WindowManager::instance()->screenSize();
    buoyWindow_ = std::make_unique<Frost::FrameWindow>(Frost::Rectangle(), nullptr, "");
    buoyWindow_->setText(tableText(1722));
    buoyWindow_->setPosition(Frost::Vector2(static_cast<float>(static_cast<int>(screen.x) - 300),
                                            static_cast<float>(static_cast<int>(screen.y) / 2 - 50)));
    buoyWindow_->setSize(Frost::Vector2(200, 220));
    keepOnScreen(*buoyWindow_);
    buoyWindow_->hide(); // before the look: a window never shown has no fade-out to run
    buoyWindow_->loadLook(kEditorSkin, "framedwindow");
    buoyWindow_->enableMoving();

    buoyPanel_ = makeGridPanel(Frost::Vector2(200, 220), {100, 100}, std::vector<float>(7, 30.0f));
    for (Frost::Button* button : {&ok_, &delete_, &cancel_})
        button->loadLook(kEditorSkin, "editorbutton");
    ok_.clicked.connect(this, &RaceEditorHUD::onOk);
    cancel_.clicked.connect(this, &RaceEditorHUD::onCancel);
    delete_.clicked.connect(this, &RaceEditorHUD::onDelete);
    for (Frost::StaticText* text : {&buoyCaption_, &buoyNumber_, &xCaption_, &zCaption_, &headingCaption_})
        text->loadLook(kEditorSkin, "text");
    for (Frost::QbSpinBox* box : {xBox_.get(), zBox_.get(), headingBox_.get()})
        box->loadLook(kEditorSkin, "editFieldDesc3");
    xBox_->valueChanged.connect(this, &RaceEditorHUD::onX);
    zBox_->valueChanged.connect(this, &RaceEditorHUD::onZ);
    headingBox_->valueChanged.connect(this, &RaceEditorHUD::onHeading);
    headingBox_->setRange(-kHeadingReach, kHeadingReach);

    placeIn(*buoyPanel_, buoyCaption_, 0, 0);
    placeIn(*buoyPanel_, buoyNumber_, 1, 0);
    placeIn(*buoyPanel_, xCaption_, 0, 1);
    placeIn(*buoyPanel_, *xBox_, 1, 1);
    placeIn(*buoyPanel_, zCaption_, 0, 2);
    placeIn(*buoyPanel_, *zBox_, 1, 2);
    placeIn(*buoyPanel_, headingCaption_, 0, 3);
    placeIn(*buoyPanel_, *headingBox_, 1, 3);
    placeIn(*buoyPanel_, delete_, 0, 4);
    placeIn(*buoyPanel_, cancel_, 0, 5);
    placeIn(*buoyPanel_, ok_, 1, 5);
    buoyWindow_->setClientWindow(buoyPanel_.get());
    buoyWindow_->layoutClient();
    buoyPanel_->layouter()->layout(buoyPanel_.get());
    Frost::WindowManager::instance()->addWindow(buoyWindow_.get());
    buoyWindow_->hide();
}

RaceEditorHUD::~RaceEditorHUD()
{
    Frost::WindowManager* wm = Frost::WindowManager::instance();
    buoyWindow_->setClientWindow(nullptr);
    wm->removeWindow(buoyWindow_.get());
    setClientWindow(nullptr);
    wm->removeWindow(this);
    buoyPanel_.reset();
    buoyWindow_.reset();
    mainPanel_.reset();
    buttonPanel_.reset();
    infoPanel_.reset();
    savePanel_.reset();
}

void RaceEditorHUD::setVisible(bool visible)
{
    if (visible)
        show();
    else
        hide();
}

void RaceEditorHUD::setTitle(const std::string& name)
{
    setText(tableText(1711) + GlobalMessageDatabase::toUnicode(name));
}

void RaceEditorHUD::setRace(const std::string& name, int buoyCount, const std::string& typeText)
{
    setTitle(name);
    typeValue_.setText(GlobalMessageDatabase::toUnicode(typeText));
    buoyCount_.setText(unicodeNumber(buoyCount));
}

void RaceEditorHUD::setBuoyCount(const std::string& name, int buoyCount)
{
    setTitle(name);
    buoyCount_.setText(unicodeNumber(buoyCount));
    typeValue_.setText(tableText(buoyCount > 2 ? kSlalomText : kFreeRaceText));
}

void RaceEditorHUD::setBuoyPosition(int x, int y, int z)
{
    buoyPosition_[0] = x;
    buoyPosition_[1] = y;
    buoyPosition_[2] = z;
    // The boxes' own change signals must not move the buoy still open in the buoy window.
    filling_ = true;
    // setRange orders its own steps, so a range that does not overlap the last one is accepted.
    xBox_->setRange(x - kMoveReach, x + kMoveReach);
    zBox_->setRange(z - kMoveReach, z + kMoveReach);
    setSpinValue(*headingBox_, 0);
    setSpinValue(*xBox_, x);
    setSpinValue(*zBox_, z);
    filling_ = false;
}

void RaceEditorHUD::showBuoy(const std::string& courseName, int buoyIndex)
{
    buoyCourse_ = courseName;
    buoyIndex_ = buoyIndex;
    buoyNumber_.setText(unicodeNumber(buoyIndex));
    buoyEntityName_ = makeBuoyName(makeIndexedName(buoyIndex, courseName));
    // Only the last buoy of a local course can be deleted.
    bool last = false;
    if (CourseIO* courses = CourseIO::instance()) {
        const int course = courses->findCourseIndex(courseName);
        std::string name;
        int buoys = 0;
        if (course >= 0 && courses->getCourseSummary(course, name, buoys) > 0)
            last = buoyIndex == buoys - 1;
    }
    if (last)
        delete_.enable();
    else
        delete_.disable();
    buoyWindow_->show();
    // It overlaps the race window, which was registered after it: its buttons must be reachable.
    buoyWindow_->bringToFront();
    buoyEditing_ = true;
}

void RaceEditorHUD::removeBuoyWindow()
{
    Frost::WindowManager::instance()->removeWindow(buoyWindow_.get());
}

void RaceEditorHUD::onAddBuoy()
{
    if (!editor_)
        return;
    editor_->setAddBuoyArmed(true);
    editor_->setDropMode(true);
    editor_->setSelectMode(false);
    // The next click on the snow places the buoy: said, as nothing on screen changes before it.
    logOutput(LOG_PROGRESS, "Race editor: Add Buoy armed\n");
    std::fflush(stdout);
}

void RaceEditorHUD::onAddBonus()
{
    if (guard_.setBonusDropMode)
        guard_.setBonusDropMode(true);
}

void RaceEditorHUD::onHighScores()
{
    if (!editor_)
        return;
    editor_->showHighscores();
    hide();
}

void RaceEditorHUD::onSave()
{
    if (editor_)
        editor_->saveRace();
}

void RaceEditorHUD::onClose()
{
    if (!editor_)
        return;
    // The buoy window's commands name the race being closed: they are finished first as Cancel
    // finishes them, so none of them later acts on a race that has left the world.
    if (buoyEditing_)
        onCancel();
    editor_->removeRaceFromWorld();
    editor_->setCurrent(-1);
    editor_->setAddBuoyArmed(false);
    if (guard_.setBuoyOpenRaceMode)
        guard_.setBuoyOpenRaceMode(true);
    hide();
}

void RaceEditorHUD::onX(int value)
{
    if (editor_ && buoyEditing_ && !filling_)
        editor_->setBuoyX(value, buoyEntityName_);
}

void RaceEditorHUD::onZ(int value)
{
    if (editor_ && buoyEditing_ && !filling_)
        editor_->setBuoyZ(value, buoyEntityName_);
}

void RaceEditorHUD::onHeading(int value)
{
    if (editor_ && buoyEditing_ && !filling_)
        editor_->setBuoyHeading(value, buoyEntityName_);
}

void RaceEditorHUD::onOk()
{
    if (!editor_)
        return;
    editor_->acceptBuoy(buoyEntityName_, buoyCourse_, buoyIndex_);
    endBuoyEditing();
}

void RaceEditorHUD::onCancel()
{
    if (!editor_)
        return;
    editor_->revertBuoy(buoyEntityName_, buoyCourse_, buoyIndex_);
    endBuoyEditing();
}

void RaceEditorHUD::onDelete()
{
    if (!editor_)
        return;
    editor_->deleteBuoy(buoyEntityName_, buoyCourse_, buoyIndex_);
    endBuoyEditing();
}

void RaceEditorHUD::endBuoyEditing()
{
    buoyWindow_->hide();
    buoyEditing_ = false;
}

std::unique_ptr<RaceWindow> makeRaceEditorHUD(RaceEditor* editor)
{
    // The drop guard lives with the Editor state, which outlives its race editor's window.
    auto editorGuard = []() -> DropGuard* {
        GameEngine* engine = GameEngine::instance();
        GameStateManager* states = engine ? engine->getGameStateManager() : nullptr;
        auto* state = states ? dynamic_cast<Editor*>(states->getState(Editor::kName)) : nullptr;
        return state ? state->getDropGuard() : nullptr;
    };
    RaceWindowGuard guard;
    guard.setBonusDropMode = [editorGuard](bool on) {
        if (DropGuard* dropGuard = editorGuard())
            dropGuard->setBonusDropMode(on);
    };
    guard.setBuoyOpenRaceMode = [editorGuard](bool on) {
        if (DropGuard* dropGuard = editorGuard())
            dropGuard->setBuoyOpenRaceMode(on);
    };
    return std::make_unique<RaceEditorHUD>(editor, std::move(guard));
}

} // namespace editorui

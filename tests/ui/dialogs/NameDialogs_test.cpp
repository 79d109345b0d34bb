// The name dialogs: their place on two screens, the name length rule on both confirm paths, and
// one signal per press of the mouse button.

#include "DialogTestSupport.h"

#include "ui/dialogs/NewDialog.h"

#include "services/GlobalMessageDatabase.h"

using namespace Frost;
using namespace dialogtest;

namespace {

using NameDialogTest = DialogTest;

constexpr uint8_t kReturn = 13;

} // namespace

TEST_F(NameDialogTest, BothDialogsAreCentredHiddenAndTitledOnEachScreen)
{
    struct Case {
        int width, height;
        Vector2 position;
    };
    for (const Case& c : {Case{800, 600, Vector2(300, 250)}, Case{1024, 768, Vector2(412, 334)}}) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        wm->setScreenSize(c.width, c.height);
        NewDialog name;
        MsgNewDialog taken;
        EXPECT_EQ(name.rectangle(), Rectangle::fromSize(c.position.x, c.position.y, 202, 94));
        EXPECT_EQ(taken.rectangle(), Rectangle::fromSize(c.position.x, c.position.y, 222, 124));
        for (FrameWindow* dialog : std::initializer_list<FrameWindow*>{&name, &taken}) {
            EXPECT_FALSE(isShown(*dialog));
            EXPECT_TRUE(dialog->isMovable());
            EXPECT_EQ(dialog->text(), GlobalMessageDatabase::instance()->getMessage(9));
            ASSERT_NE(dialog->clientWindow(), nullptr);
            EXPECT_EQ(dialog->clientWindow()->rectangle(), dialog->clientRectangle());
        }
        EXPECT_EQ(name.confirm().text(), GlobalMessageDatabase::instance()->getMessage(1412));
        EXPECT_EQ(taken.message().text(), bytePairs("Race Already Exists"));
        // The field spans the top row above the two buttons, confirm left of cancel.
        EXPECT_LT(name.field().rectangle().bottomLeft().y, name.confirm().rectangle().y);
        EXPECT_LT(name.confirm().rectangle().topRight().x, name.cancel().rectangle().x);
    }
}

TEST_F(NameDialogTest, ANameOfThirteenCharactersIsTakenOnEitherPathAndFourteenAreIgnored)
{
    NewDialog dialog;
    wm->addWindow(&dialog);
    dialog.show();
    NameRecorder confirmed, returned;
    dialog.nameConfirmed.connect(&confirmed, &NameRecorder::on);
    dialog.nameReturned.connect(&returned, &NameRecorder::on);

    const std::string thirteen = "Glacier Bowl1";
    const std::string fourteen = "Glacier Bowl12";
    ASSERT_EQ(thirteen.size(), 13u);
    EXPECT_TRUE(dialog.fitsMaxLength(bytePairs(thirteen)));
    EXPECT_FALSE(dialog.fitsMaxLength(bytePairs(fourteen)));

    for (const std::string& name : {thirteen, fourteen}) {
        dialog.field().setText(bytePairs(name));
        clickOn(dialog.confirm());
        wm->setFocusWindow(&dialog.field());
        wm->onChar(kReturn);
    }
    EXPECT_EQ(confirmed.events, Events{thirteen});
    EXPECT_EQ(returned.events, Events{thirteen});
    EXPECT_TRUE(dialog.isVisible()); // the owner hides it

    // An empty name is the owner's to judge; a shorter limit (in bytes) applies at once.
    dialog.field().setText("");
    clickOn(dialog.confirm());
    dialog.setMaxLength(6);
    for (const char* name : {"abc", "abcd"}) {
        dialog.field().setText(bytePairs(name));
        clickOn(dialog.confirm());
    }
    EXPECT_EQ(confirmed.events, (Events{thirteen, "", "abc"}));
}

TEST_F(NameDialogTest, EachButtonEmitsItsOwnSignalOncePerPressAlsoAfterLeavingAndComingBack)
{
    MsgNewDialog taken;
    wm->addWindow(&taken);
    taken.show();
    Recorder newName, cancel, overwrite, showNames;
    taken.newNameClicked.connect(&newName, &Recorder::onSignal);
    taken.cancelClicked.connect(&cancel, &Recorder::onSignal);
    taken.overwriteClicked.connect(&overwrite, &Recorder::onSignal);
    taken.showNamesClicked.connect(&showNames, &Recorder::onSignal);

    struct Case {
        const char* name;
        PressButton* button;
        Recorder* own;
    };
    const Case cases[] = {{"new name", &taken.newName(), &newName},
                          {"cancel", &taken.cancel(), &cancel},
                          {"overwrite", &taken.overwrite(), &overwrite},
                          {"show names", &taken.showNames(), &showNames}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder raw;
        c.button->pressed.connect(&raw, &Recorder::onSignal);
        pressLeaveReturnRelease(*c.button);
        EXPECT_EQ(raw.events.size(), 2u); // the toolkit's pressed repeats on coming back
        EXPECT_EQ(c.own->events.size(), 1u);
        clickOn(*c.button);
        EXPECT_EQ(c.own->events.size(), 2u);
        // Acting on the press: a press dragged off still counts, once.
        pressAndDragOff(*c.button);
        EXPECT_EQ(c.own->events.size(), 3u);
    }
    for (Recorder* r : {&newName, &cancel, &overwrite, &showNames})
        EXPECT_EQ(r->events.size(), 3u);

    NewDialog name;
    wm->addWindow(&name);
    name.show();
    Recorder cancelled;
    NameRecorder confirmed;
    name.cancelled.connect(&cancelled, &Recorder::onSignal);
    name.nameConfirmed.connect(&confirmed, &NameRecorder::on);
    name.field().setText(bytePairs("Ridge"));
    pressLeaveReturnRelease(name.cancel());
    pressLeaveReturnRelease(name.confirm());
    EXPECT_EQ(cancelled.events.size(), 1u);
    EXPECT_EQ(confirmed.events, Events{"Ridge"});
}

TEST_F(NameDialogTest, ShowingRaisesTheDialogWithoutAFade)
{
    MsgNewDialog taken;
    NewDialog name;
    wm->addWindow(&taken);
    wm->addWindow(&name);
    taken.show();
    EXPECT_EQ(wm->zValue(&taken), wm->maxZValue());
    EXPECT_TRUE(taken.animation() == nullptr || !taken.animation()->isFadingOut());
    name.show();
    EXPECT_EQ(wm->zValue(&name), wm->maxZValue());
}

namespace {

// The owner's side: counts the dialog's signals and closes the dialog on each, as the race
// editor does.
struct ClosingOwner : Frost::SlotHolder {
    FrameWindow* dialog = nullptr;
    int signals = 0;
    void onSignal()
    {
        ++signals;
        dialog->hide();
    }
    void onName(std::string) { onSignal(); }
};

} // namespace

// A closed dialog stays on the screen, and takes presses, until its fade-out has been drawn (a
// frame later at the least, at a slow frame rate longer): a second press or Return in that time
// (a double click, two presses within one frame) is refused, so the owner hears of one, not two
// races of one name.
TEST_F(NameDialogTest, ASecondPressWhileTheDialogClosesActsNoMore)
{
    struct Case {
        const char* what;
        bool nameDialog;
        std::function<void(NewDialog&, MsgNewDialog&, ClosingOwner&)> connect;
        std::function<void(NewDialog&, MsgNewDialog&)> press;
    };
    const auto returnIn = [this](NewDialog& n, MsgNewDialog&) {
        wm->setFocusWindow(&n.field());
        wm->onChar(kReturn);
    };
    const Case cases[] = {
        {"Ok", true,
         [](NewDialog& n, MsgNewDialog&, ClosingOwner& o) { n.nameConfirmed.connect(&o, &ClosingOwner::onName); },
         [this](NewDialog& n, MsgNewDialog&) { clickOn(n.confirm()); }},
        {"Return in the field", true,
         [](NewDialog& n, MsgNewDialog&, ClosingOwner& o) { n.nameReturned.connect(&o, &ClosingOwner::onName); },
         returnIn},
        {"Cancel", true,
         [](NewDialog& n, MsgNewDialog&, ClosingOwner& o) { n.cancelled.connect(&o, &ClosingOwner::onSignal); },
         [this](NewDialog& n, MsgNewDialog&) { clickOn(n.cancel()); }},
        {"New Name", false,
         [](NewDialog&, MsgNewDialog& t, ClosingOwner& o) { t.newNameClicked.connect(&o, &ClosingOwner::onSignal); },
         [this](NewDialog&, MsgNewDialog& t) { clickOn(t.newName()); }},
        {"Overwrite", false,
         [](NewDialog&, MsgNewDialog& t, ClosingOwner& o) { t.overwriteClicked.connect(&o, &ClosingOwner::onSignal); },
         [this](NewDialog&, MsgNewDialog& t) { clickOn(t.overwrite()); }},
        {"Show Names", false,
         [](NewDialog&, MsgNewDialog& t, ClosingOwner& o) { t.showNamesClicked.connect(&o, &ClosingOwner::onSignal); },
         [this](NewDialog&, MsgNewDialog& t) { clickOn(t.showNames()); }},
        {"the taken name's Cancel", false,
         [](NewDialog&, MsgNewDialog& t, ClosingOwner& o) { t.cancelClicked.connect(&o, &ClosingOwner::onSignal); },
         [this](NewDialog&, MsgNewDialog& t) { clickOn(t.cancel()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NewDialog name;
        MsgNewDialog taken;
        ClosingOwner owner;
        FrameWindow& dialog = c.nameDialog ? static_cast<FrameWindow&>(name) : taken;
        owner.dialog = &dialog;
        wm->addWindow(&dialog);
        dialog.show();
        name.field().setText(bytePairs("Ridge"));
        c.connect(name, taken, owner);
        c.press(name, taken);
        ASSERT_EQ(owner.signals, 1);
        // The moment the case is about: closed, and still on the screen.
        ASSERT_FALSE(isShown(dialog));
        ASSERT_TRUE(dialog.isVisible()) << "the dialog's look has no fade-out";
        c.press(name, taken);
        EXPECT_EQ(owner.signals, 1);
        // Shown again, it takes a press again.
        dialog.show();
        c.press(name, taken);
        EXPECT_EQ(owner.signals, 2);
        wm->removeWindow(&dialog);
    }
}

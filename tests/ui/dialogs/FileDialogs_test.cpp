// The file dialogs over a temporary folder: what is listed under which filter, what a click on a
// row does, the folder history, Up at the root, mode 1, and folders that cannot be listed.

#include "DialogTestSupport.h"

#include "ui/dialogs/FileDialog.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

using namespace Frost;
using namespace dialogtest;
namespace fs = std::filesystem;

namespace {

// b.m3u, A.m3u, x.txt, README (no extension), "[x].txt", the folders music and Best, and an
// unreadable folder "locked" (readable all the same when the tests run as root).
class FileDialogTest : public DialogTest {
  protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, so the folder only exists while the
        // base is ready.
        DialogTest::SetUp();
        // The process id in the name keeps test processes that run at the same time out of each
        // other's folder. The remove_all below clears whatever an earlier process with the same id
        // left behind.
        folder = fs::temp_directory_path() / ("qb_filedialog_" + std::to_string(::getpid()));
        fs::remove_all(folder);
        // Both folders must exist before the loop: std::ofstream creates files but no folders, so
        // "music/song.m3u" would silently not be written.
        fs::create_directories(folder / "music");
        fs::create_directories(folder / "Best");
        for (const char* name : {"b.m3u", "A.m3u", "x.txt", "README", "[x].txt", "music/song.m3u"})
            std::ofstream(folder / name) << "#EXTM3U\n";
    }
    void TearDown() override
    {
        // One test takes all rights from "locked". Unless they are given back, remove_all cannot
        // empty that folder for an ordinary user and throws.
        if (fs::exists(folder / "locked"))
            fs::permissions(folder / "locked", fs::perms::owner_all);
        fs::remove_all(folder);
        DialogTest::TearDown();
    }

    // The window manager gets a raw pointer while the returned unique_ptr keeps the ownership, so
    // a test must hold the result as long as it uses the window. The output of the construction is
    // dropped here; a test that checks it has to build the dialog itself.
    std::unique_ptr<FileDialogLight> light(int mode = 0, std::vector<std::string> filters = {".m3u"})
    {
        std::unique_ptr<FileDialogLight> dialog;
        capturedOutput([&] { dialog = std::make_unique<FileDialogLight>("", folder.string(), mode, filters); });
        dialog->setRectangle(Rectangle::fromSize(40, 40, 300, 300)); // as the owner places it
        wm->addWindow(dialog.get());
        return dialog;
    }

    // Turns the list's stored texts back into ASCII, so that tests can compare them with plain
    // literals. Folders appear in brackets, as "[music]".
    static Events rows(FileDialogBase& dialog)
    {
        Events shown;
        for (unsigned i = 0; i < dialog.listBox().itemCount(); ++i)
            shown.push_back(GlobalMessageDatabase::toAscii(dialog.listBox().stringAt(i)));
        return shown;
    }
    // Converts the other way from rows(): the plain text becomes byte pairs, the form in which the
    // list stores it. A negative result means that there is no such row.
    static int rowOf(FileDialogBase& dialog, const std::string& shown)
    {
        return dialog.listBox().indexOf(bytePairs(shown));
    }
    // A real click on the row.
    void clickRow(FileDialogBase& dialog, const std::string& shown)
    {
        const int row = rowOf(dialog, shown);
        // A failed ASSERT leaves this helper only: no click is made, and the calling test runs on
        // with the failure recorded.
        ASSERT_GE(row, 0) << shown;
        ListBox& list = dialog.listBox();
        // Half a line is added to hit the middle of the row: row 2 is clicked 2.5 line heights
        // below the top of the list. The sum counts from the first row, so the list must not be
        // scrolled.
        click(static_cast<int>(list.position().x + 20),
              static_cast<int>(list.position().y + list.lineHeight() * (static_cast<float>(row) + 0.5f)));
    }

    fs::path folder;
};

} // namespace

// The filter is judged on the name alone, so no fixture is needed and none of these files has to
// exist.
TEST(FileListing, FilterTextsAcceptTheirExtensionsOnly)
{
    struct Case {
        const char* name;
        const char* filter;
        bool accepted;
    };
    // Only the part from the last dot counts as the extension: "a.tar.gz" passes ".gz" but not
    // ".tar". A filter text may hold several patterns, of which one match is enough, and "*.*"
    // also takes a name without a dot.
    const Case cases[] = {
        {"b.m3u", ".m3u", true},
        {"x.txt", ".m3u", false},
        {"a.M3U", ".m3u", false}, // case-sensitive
        {"README", "All Files, *.*", true},
        {"README", ".m3u", false},
        {"README", "no pattern", false},
        {"a.pls", "Playlists (*.m3u;*.pls)", true},
        {"a.m3u", "Playlists (*.m3u;*.pls)", true},
        {"a.wav", "Playlists (*.m3u;*.pls)", false},
        {"a.tar.gz", ".gz", true},
        {"a.tar.gz", ".tar", false},
        {"[x].txt", ".m3u", false}, // a bracket does not make a folder
        {"[x].txt", ".txt", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileListing::passesFilter(c.name, c.filter), c.accepted) << c.name << " / " << c.filter;
}

TEST(FileListing, PathsStayPosixAndDescentsStayInTheFolder)
{
    // An empty result means that there is no parent to go to, both for the root and for a bare
    // relative name. A trailing slash is ignored, so "/tmp/x/" gives "/tmp" and not "/tmp/x".
    EXPECT_EQ(FileListing::parentPath("/"), "");
    EXPECT_EQ(FileListing::parentPath("/tmp"), "/");
    EXPECT_EQ(FileListing::parentPath("/tmp/x/"), "/tmp");
    EXPECT_EQ(FileListing::parentPath("music"), "");
    // Exactly one slash joins the two parts, whether or not the folder already ends in one; an
    // empty folder adds none.
    EXPECT_EQ(FileListing::childPath("/a/b", "c"), "/a/b/c");
    EXPECT_EQ(FileListing::childPath("/a/b/", "c"), "/a/b/c");
    EXPECT_EQ(FileListing::childPath("/", "c"), "/c");
    EXPECT_EQ(FileListing::childPath("", "c"), "c");
    // The empty string is the refusal: these names would stay in the folder, climb out of it, go
    // down more than one level or carry a line break.
    for (const char* bad : {"..", ".", "", "x/y", "a\nb"})
        EXPECT_EQ(FileListing::childPath("/a", bad), "") << bad;
}

TEST_F(FileDialogTest, FoldersComeFirstAndFiltersPickTheFiles)
{
    auto dialog = light();
    EXPECT_EQ(dialog->currentDirectory(), folder.string());
    EXPECT_EQ(rows(*dialog), (Events{"[Best]", "[music]", "A.m3u", "b.m3u"}));
    EXPECT_EQ(dialog->listBox().selectedIndex(), -1);
    EXPECT_TRUE(dialog->isVisible());

    // The second filter is "All Files, *.*".
    ASSERT_EQ(dialog->filters().count(), 2u);
    capturedOutput([&] { dialog->filters().setSelectedIndex(1); });
    // Folders come first, then files, each group in byte order: capitals sort before "[", and "["
    // before small letters, hence README, "[x].txt", b.m3u.
    EXPECT_EQ(rows(*dialog), (Events{"[Best]", "[music]", "A.m3u", "README", "[x].txt", "b.m3u", "x.txt"}));
    // Index 4 follows Best, music, A.m3u and README. The row looks like a folder, so the entry's
    // own flag has to tell the two apart.
    EXPECT_FALSE(dialog->entries()[4].isDirectory);
    EXPECT_EQ(dialog->entries()[4].name, "[x].txt");
}

TEST_F(FileDialogTest, AClickOnAFileReportsItsBareNameAndAFolderClickDescendsOnce)
{
    // With ".txt" the list holds the file "[x].txt" beside the folder "[music]", two rows that
    // look alike but must act differently.
    auto dialog = light(0, {".txt"});
    TextRecorder selected, opened;
    dialog->fileSelected.connect(&selected, &TextRecorder::on);
    dialog->directoryOpened.connect(&opened, &TextRecorder::on);
    // The count is taken as a base, so the test does not depend on how many entries the dialog
    // starts with.
    const unsigned history = dialog->directories().count();

    capturedOutput([&] { clickRow(*dialog, "[x].txt"); });
    EXPECT_EQ(selected.events, Events{"[x].txt"});
    EXPECT_EQ(dialog->currentDirectory(), folder.string());
    EXPECT_EQ(dialog->fullPath(), (folder / "[x].txt").string());

    capturedOutput([&] { clickRow(*dialog, "[music]"); });
    EXPECT_EQ(dialog->currentDirectory(), (folder / "music").string());
    EXPECT_EQ(dialog->directories().count(), history + 1);
    EXPECT_EQ(opened.events.back(), (folder / "music").string());
    EXPECT_EQ(rows(*dialog), Events{}); // song.m3u does not pass ".txt"

    // Back, and into music again: the history keeps one entry for it.
    capturedOutput([&] { clickOn(dialog->up()); });
    EXPECT_EQ(dialog->currentDirectory(), folder.string());
    capturedOutput([&] { clickRow(*dialog, "[music]"); });
    // Neither Up nor the second descent has added an entry, as both lead to folders the history
    // already holds.
    EXPECT_EQ(dialog->directories().count(), history + 1);
}

TEST_F(FileDialogTest, NextAndPreviousWalkTheHistoryAndStopAtItsEnds)
{
    auto dialog = light();
    capturedOutput([&] { clickRow(*dialog, "[Best]"); });
    ComboBox& history = dialog->directories();
    const int last = static_cast<int>(history.count()) - 1;
    ASSERT_EQ(history.selectedIndex(), last);

    TextRecorder opened;
    dialog->directoryOpened.connect(&opened, &TextRecorder::on);
    // At the last entry onNext must not even list the folder again, which the silent
    // directoryOpened shows.
    dialog->onNext();
    EXPECT_EQ(history.selectedIndex(), last);
    EXPECT_TRUE(opened.events.empty());
    capturedOutput([&] { dialog->onPrevious(); });
    EXPECT_EQ(dialog->currentDirectory(), folder.string());
    capturedOutput([&] {
        // The walk goes to the first entry however many there are; it ends because each onPrevious
        // lowers the index.
        while (history.selectedIndex() > 0)
            dialog->onPrevious();
    });
    // Counted only after the walk, so that one more onPrevious at index 0 can be shown to open
    // nothing.
    const std::size_t listings = opened.events.size();
    dialog->onPrevious();
    EXPECT_EQ(history.selectedIndex(), 0);
    EXPECT_EQ(opened.events.size(), listings);
    capturedOutput([&] { dialog->onNext(); });
    EXPECT_EQ(history.selectedIndex(), 1);
}

TEST_F(FileDialogTest, UpAtTheRootChangesNothing)
{
    auto dialog = light();
    capturedOutput([&] { dialog->selectDirectory("/"); });
    const std::string out = capturedOutput([&] { clickOn(dialog->up()); });
    EXPECT_EQ(occurrences(out, " is base / allready  \n"), 1) << out;
    EXPECT_EQ(dialog->currentDirectory(), "/");

    // The full dialog is never added to the window manager, so onUp is called directly instead of
    // through a click.
    FileDialog full("", "/", 0, {".m3u"});
    full.onUp();
    EXPECT_EQ(full.currentDirectory(), "/");
}

TEST_F(FileDialogTest, ModeOneListsFoldersOnlyAndHidesTheFilterRows)
{
    auto dialog = light(1);
    EXPECT_EQ(rows(*dialog), (Events{"[Best]", "[music]"}));
    EXPECT_FALSE(dialog->filters().isVisible());
    EXPECT_FALSE(dialog->fileNames().isVisible());
}

TEST_F(FileDialogTest, NamesThatCannotNameAFileOfTheFolderAreLeftOut)
{
    std::ofstream(folder / "tab\tname.m3u") << "x";
    std::ofstream(folder / "line\nbreak.m3u") << "x";
    std::unique_ptr<FileDialogLight> dialog;
    // Built here rather than through light(), which would drop the message about the left-out
    // entries. Both odd names end in ".m3u", so it is not the filter that removes them.
    const std::string out = capturedOutput(
        [&] { dialog = std::make_unique<FileDialogLight>("", folder.string(), 0, std::vector<std::string>{".m3u"}); });
    EXPECT_EQ(rows(*dialog), (Events{"[Best]", "[music]", "A.m3u", "b.m3u"}));
    EXPECT_NE(out.find("2 entries of " + folder.string() + " left out"), std::string::npos) << out;
}

TEST_F(FileDialogTest, AFolderThatCannotBeListedGivesTheErrorAnEmptyListAndStillOpens)
{
    fs::create_directories(folder / "locked");
    std::ofstream(folder / "locked" / "inside.m3u") << "x";
    // The rights go last, since the file inside could not be created afterwards.
    fs::permissions(folder / "locked", fs::perms::none);
    const bool lockedIsReadable = ::access((folder / "locked").c_str(), R_OK) == 0; // root reads anything

    auto lightDialog = light();
    FileDialog full("", folder.string(), 0, {".m3u"});
    for (FileDialogBase* dialog : std::initializer_list<FileDialogBase*>{lightDialog.get(), &full}) {
        // One path does not exist and the other is a file; "locked" joins them only where its
        // rights really stop the listing.
        std::vector<fs::path> unlistable = {folder / "missing", folder / "x.txt"};
        if (!lockedIsReadable)
            unlistable.push_back(folder / "locked");
        for (const fs::path& path : unlistable) {
            SCOPED_TRACE(path.string());
            TextRecorder opened;
            dialog->directoryOpened.connect(&opened, &TextRecorder::on);
            const std::string out = capturedOutput([&] { dialog->selectDirectory(path.string()); });
            EXPECT_EQ(occurrences(out, "ERROR FILE PATH NOT ACCESSIBLE\n"), 1) << out;
            EXPECT_EQ(dialog->listBox().itemCount(), 0u);
            // The signal carries the requested path even though the listing failed.
            EXPECT_EQ(opened.events, Events{path.string()});
            // Going back to a folder with entries makes the next pass start from a filled list, so
            // that an empty one proves it was cleared.
            capturedOutput([&] { dialog->selectDirectory(folder.string()); });
        }
    }
}

TEST_F(FileDialogTest, TheFullDialogShowsEveryRowAndAnswersOkAndCancel)
{
    FileDialog dialog("Open", folder.string(), 0, {".m3u"});
    wm->addWindow(&dialog);
    dialog.show();
    EXPECT_EQ(rows(dialog), (Events{"[Best]", "[music]", "A.m3u", "b.m3u"}));
    EXPECT_EQ(dialog.rectangle(), Rectangle(20, 50, 640, 400));
    // The list spans the left two columns of rows 1..4, the buttons the right column.
    EXPECT_LT(dialog.listBox().rectangle().topRight().x, dialog.up().rectangle().x);
    EXPECT_LT(dialog.up().rectangle().y, dialog.next().rectangle().y);
    EXPECT_LT(dialog.listBox().rectangle().bottomLeft().y, dialog.ok().rectangle().y);

    TextRecorder selected;
    Recorder accepted, cancelled;
    dialog.fileSelected.connect(&selected, &TextRecorder::on);
    dialog.accepted.connect(&accepted, &Recorder::onSignal);
    dialog.cancelled.connect(&cancelled, &Recorder::onSignal);
    clickRow(dialog, "b.m3u");
    EXPECT_EQ(selected.events, Events{"b.m3u"});
    // The click also fills the name field, in byte pairs, while the signal above is compared as
    // plain text.
    EXPECT_EQ(dialog.fileNames().text(), bytePairs("b.m3u"));
    clickOn(dialog.ok());
    EXPECT_EQ(accepted.events.size(), 1u);
    EXPECT_FALSE(isShown(dialog));
    // Ok has closed the dialog, so it must be shown again before Cancel can be clicked.
    dialog.show();
    clickOn(dialog.cancel());
    EXPECT_EQ(cancelled.events.size(), 1u);
}

TEST_F(FileDialogTest, AnEmptyPathListsTheRootInTheLightDialogAndTheCurrentFolderInTheFullOne)
{
    // The local variable hides the fixture's method of the same name, hence the explicit this.
    auto light = this->light(1);
    capturedOutput([&] { light->openDirectory(""); });
    EXPECT_EQ(light->entries().size(), FileListing::listDirectory("/", 1, "").entries.size());
    // Equal counts alone could be chance; the tmp folder ties the list to the root.
    EXPECT_GE(rowOf(*light, "[tmp]"), 0);

    FileDialog full("", folder.string(), 1, {".m3u"});
    full.openDirectory("");
    const auto here = FileListing::listDirectory(fs::current_path().string(), 1, "").entries;
    // An ASSERT, because the loop below indexes both lists up to the size of one.
    ASSERT_EQ(full.entries().size(), here.size());
    for (std::size_t i = 0; i < here.size(); ++i)
        EXPECT_EQ(full.entries()[i].name, here[i].name);
}

/*
 * Builds the playlist window, where a drive and then an .m3u file are picked and the choice is
 * handed to SetupClient. onShow fills the drive box and keeps the same list in drives_, against
 * which onDriveSelected checks a choice before it moves the file picker there. A picked file comes
 * back through onFileSelected, which tests that it exists before the launcher and the text field
 * get it. onExit returns to the setup window.
 */
#include "ui/launcher/SetupClientPlaylistHUD.h"

#include "utils/Log.h"

#include "LauncherLooks.h"
#include "data/EditorFileManager.h"
#include "platform/Drives.h"
#include "services/GlobalMessageDatabase.h"
#include "ui/launcher/SetupClient.h"

#include <cstdio>

using namespace Frost;

namespace {

// Text-table entries of the captions.
constexpr int kPlaylistExitText = 2906;
constexpr int kPlaylistTitleText = 2922;
constexpr int kStreamText = 2959;
constexpr int kM3uText = 2960;
constexpr int kUpText = 2962;

const char* const kPlaylistExtension = ".m3u";
// The picker's first folder.
const char* const kStartFolder = "/";

// Row 4, 150 high, holds the file picker; row 5 is shared by Exit and the drive box, whose height
// of 30 matches it.
const std::vector<float> kPlaylistRows = {30, 40, 30, 30, 150, 30, 80};
const Rectangle kDriveBoxRectangle(0, 0, 150, 30);

// The format must hold exactly one %s and no other conversion, because the text is the only
// argument passed.
void sayPlaylist(const char* format, const std::string& text)
{
    logOutput(LOG_PROGRESS, format, text.c_str());
    std::fflush(stdout);
}

// The folder with exactly one trailing "/".
std::string folderWithSlash(std::string folder)
{
    // All trailing slashes go before one is added: "/music//" becomes "/music/", while "/" and an
    // empty folder both end as "/".
    while (!folder.empty() && folder.back() == '/')
        folder.pop_back();
    return folder + "/";
}

} // namespace

std::vector<std::string>& SetupClientPlaylistHUD::fileExtensions()
{
    // One list serves all windows of this class. It is created on the first call, so it is ready
    // whenever a constructor asks for it.
    static std::vector<std::string> extensions;
    return extensions;
}

SetupClientPlaylistHUD::SetupClientPlaylistHUD(SetupClient* launcher)
    : savedDirectory_(currentDirectory()), pOwner_(launcher)
{
    // The extension must be in the list before the file picker below is constructed with it.
    fileExtensions().push_back(kPlaylistExtension);
    const float width = static_cast<float>(SetupClient::kWindowWidth);
    const float height = static_cast<float>(SetupClient::kWindowHeight);
    buildFrame(width, height, launcherlook::kPicturePanel, {width / 2, width / 2}, kPlaylistRows);

    exitButton_ = makeButton(kPlaylistExitText, "Exit", launcherlook::kSetupButton);
    exitButton_->pressedOnce.connect(this, &SetupClientPlaylistHUD::onExit);
    titleText_ = makeText("Quelby Rider Playlist Editor", launcherlook::kText, kPlaylistTitleText);
    streamText_ = makeText("MP3 Stream", launcherlook::kText, kStreamText);
    m3uText_ = makeText("M3U File Location", launcherlook::kText, kM3uText);
    streamField_ = own(std::make_unique<EditField>(nullptr, std::string()));
    streamField_->loadLook(kSkinFile, launcherlook::kText);
    // A stream is an address: its ':' and '/' must go in, which a name field refuses.
    streamField_->setCharacterFilter(&EditField::isAddressCharacter);
    m3uField_ = own(std::make_unique<EditField>(nullptr, std::string()));
    m3uField_->loadLook(kSkinFile, launcherlook::kText);

    fileDialog_ = own(std::make_unique<FileDialogLight>("", kStartFolder, 0, fileExtensions()));
    fileDialog_->fileSelected.connect(this, &SetupClientPlaylistHUD::onFileSelected);
    // The picker brings its own Up button, so the caption is attached to that one instead of to a
    // button made here.
    keepCaption(&fileDialog_->up(), kUpText, "Up");

    driveBox_ = own(std::make_unique<QbComboBox>(nullptr, kDriveBoxRectangle));
    driveBox_->loadLook(kSkinFile, launcherlook::kCombo);
    driveBox_->list().loadLook(kSkinFile, launcherlook::kText);
    driveBox_->textChanged.connect(this, &SetupClientPlaylistHUD::onDriveSelected);

    panel().addChildWindow(titleText_, ComplexGridCellInfo::at(0, 0, 2));
    panel().addChildWindow(streamText_, ComplexGridCellInfo::at(0, 2));
    panel().addChildWindow(streamField_, ComplexGridCellInfo::at(1, 2));
    panel().addChildWindow(m3uText_, ComplexGridCellInfo::at(0, 3));
    panel().addChildWindow(m3uField_, ComplexGridCellInfo::at(1, 3));
    panel().addChildWindow(fileDialog_, ComplexGridCellInfo::at(0, 4, 2));
    panel().addChildWindow(exitButton_, ComplexGridCellInfo::at(0, 5));
    // Beside Exit: the cell the grid leaves free.
    panel().addChildWindow(driveBox_, ComplexGridCellInfo::at(1, 5));

    navigator().addButton(exitButton_);
    finishBuild();
}

SetupClientPlaylistHUD::~SetupClientPlaylistHUD() = default;

void SetupClientPlaylistHUD::onShow()
{
    // The drives are read anew on each showing; without the clear, the old entries would be listed
    // again beside the new ones.
    driveBox_->clear();
    const std::string current = currentDirectory();
    logOutput(LOG_PROGRESS, "Available drives are:\n");
    sayPlaylist(" (Current directory is %s)\n", current);
    sayPlaylist("old path %s\n", current);
    drives_ = fileSystemDrives();
    for (const std::string& drive : drives_)
        sayPlaylist("%s\n", drive);
    logOutput(LOG_DEBUG, " GET LOGICAL DRIVE STRINGS \n");
    sayPlaylist(" GET LOGICAL DRIVE STRINGS %s\n", drives_.front());
    for (const std::string& drive : drives_)
        driveBox_->addItem(GlobalMessageDatabase::toUnicode(drive));
}

void SetupClientPlaylistHUD::onDriveSelected(const std::string& bytePairs)
{
    // onShow put the names in through toUnicode, so the text is turned back before it is compared
    // with the plain names in drives_. The match must be exact; other text is logged and the
    // picker stays where it is.
    const std::string drive = GlobalMessageDatabase::toAscii(bytePairs);
    for (const std::string& known : drives_) {
        if (known == drive) {
            fileDialog_->selectDirectory(drive);
            return;
        }
    }
    sayPlaylist("SetupClientPlaylistHUD: no drive %s\n", drive);
}

void SetupClientPlaylistHUD::onFileSelected(const std::string& fileName)
{
    sayPlaylist(" FILE SELECTED %s\n", fileName);
    const std::string folder = folderWithSlash(fileDialog_->currentDirectory());
    sayPlaylist(" DIRECTORY SELECTED %s\n", folder);
    const std::string path = folder + fileName;
    // A result of -1 means there is no such file. Returning here leaves the launcher's earlier
    // playlist and the text field as they were.
    if (EditorFileManager::instance().existsFile(path) == -1) {
        sayPlaylist(" ERROR: file does not exist %s\n", path);
        return;
    }
    // The launcher gets name and folder apart, the field shows them joined: "a.m3u" in "/music"
    // gives "a.m3u", "/music/" and "/music/a.m3u".
    pOwner_->setPlaylistFile(fileName);
    pOwner_->setPlaylistDir(folder);
    m3uField_->setText(GlobalMessageDatabase::toUnicode(path));
}

void SetupClientPlaylistHUD::onExit()
{
    // The picker goes back to its first folder for the next showing; the playlist already handed
    // to the launcher is not touched.
    fileDialog_->selectDirectory(kStartFolder);
    pOwner_->hideWindow(SetupClient::kPlaylistWindow);
    pOwner_->showWindow(SetupClient::kSetupWindow);
}

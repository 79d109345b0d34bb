/*
 * Builds the page for editing the default playlist as a grid of one text and four buttons, and
 * wires each button to a handler of this class. The constructor does its work in a fixed order:
 * frame and skin first, then the controls, their cells, their signals and the keyboard order, and
 * last the registration with the window manager.
 */
#include "ui/launcher/CustomizePlaylistClient.h"

#include "LauncherLooks.h"
#include "ui/launcher/SetupClient.h"

using namespace Frost;

namespace {

const char* const kClientSkin = "../Media/skin/data/setupclientskin.xml";

// Two columns of 200 fill the width of 400; five rows of 30 take 150 of the 250 in height.
constexpr float kCustomizeWidth = 400, kCustomizeHeight = 250, kColumn = 200, kCustomizeRow = 30;
// The three add buttons in rows 1 to 3 of column 0, "[Done]" below them.
constexpr int kCustomizeRows = 5;

} // namespace

CustomizePlaylistClient::CustomizePlaylistClient(SetupClient* launcher) : pLauncher_(launcher)
{
    // Comes before the make calls, because they load their looks from the skin file that
    // buildFrame stores.
    buildFrame(kClientSkin, launcherlook::kClientFrame, kCustomizeWidth, kCustomizeHeight, launcherlook::kClientPanel,
               {kColumn, kColumn}, std::vector<float>(kCustomizeRows, kCustomizeRow));
    defaultText_ = makeText("Default Playlist:", launcherlook::kClientText);
    doneButton_ = makeButton(kNoEntry, "[Done]", launcherlook::kClientButton);
    addFileButton_ = makeButton(kNoEntry, "[ Add MP3 File/Directory ]", launcherlook::kClientButton);
    addStreamButton_ = makeButton(kNoEntry, "[ Add Media Stream ]", launcherlook::kClientButton);
    addPlaylistButton_ = makeButton(kNoEntry, "[ Add Playlist ]", launcherlook::kClientButton);

    // The text spans both columns; the buttons stay in column 0.
    panel().addChildWindow(defaultText_, ComplexGridCellInfo::at(0, 0, 2));
    panel().addChildWindow(addFileButton_, ComplexGridCellInfo::at(0, 1));
    panel().addChildWindow(addStreamButton_, ComplexGridCellInfo::at(0, 2));
    panel().addChildWindow(addPlaylistButton_, ComplexGridCellInfo::at(0, 3));
    panel().addChildWindow(doneButton_, ComplexGridCellInfo::at(0, 4));

    doneButton_->pressedOnce.connect(this, &CustomizePlaylistClient::onDone);
    addFileButton_->pressedOnce.connect(this, &CustomizePlaylistClient::onAddFile);
    addStreamButton_->pressedOnce.connect(this, &CustomizePlaylistClient::onAddStream);
    addPlaylistButton_->pressedOnce.connect(this, &CustomizePlaylistClient::onAddPlaylist);
    // The order here is the order of the Tab key, with "[Done]" last although it was made first.
    for (LauncherButton* b : {addFileButton_, addStreamButton_, addPlaylistButton_, doneButton_})
        navigator().addButton(b);
    finishBuild();
}

CustomizePlaylistClient::~CustomizePlaylistClient() = default;

void CustomizePlaylistClient::setVisible(bool visible)
{
    if (visible)
        show();
    else
        hide();
}

void CustomizePlaylistClient::onDone()
{
    // Ends the whole launcher and not just this page; unlike leave(), it does not set the launch
    // action.
    pLauncher_->closeSetup();
}

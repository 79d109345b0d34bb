#include "ui/launcher/CustomizePlaylistClient.h"

#include "ui/launcher/SetupClient.h"

using namespace Frost;

namespace {

const char* const kClientSkin = "../Media/skin/data/setupclientskin.xml";
const char* const kFrameLook = "framelesswindow_client";
const char* const kPanelLook = "panel_transparent_client";
const char* const kTextLook = "text_client";
const char* const kButtonLook = "button_client";

constexpr float kWidth = 400, kHeight = 250, kColumn = 200, kRow = 30;
// The three add buttons in rows 1 to 3 of column 0, "[Done]" below them.
constexpr int kRows = 5;

} // namespace

CustomizePlaylistClient::CustomizePlaylistClient(SetupClient* launcher) : pLauncher_(launcher)
{
    buildFrame(kClientSkin, kFrameLook, kWidth, kHeight, kPanelLook, {kColumn, kColumn},
               std::vector<float>(kRows, kRow));
    defaultText_ = makeText("Default Playlist:", kTextLook);
    doneButton_ = makeButton(kNoEntry, "[Done]", kButtonLook);
    addFileButton_ = makeButton(kNoEntry, "[ Add MP3 File/Directory ]", kButtonLook);
    addStreamButton_ = makeButton(kNoEntry, "[ Add Media Stream ]", kButtonLook);
    addPlaylistButton_ = makeButton(kNoEntry, "[ Add Playlist ]", kButtonLook);

    panel().addChildWindow(defaultText_, ComplexGridCellInfo::at(0, 0, 2));
    panel().addChildWindow(addFileButton_, ComplexGridCellInfo::at(0, 1));
    panel().addChildWindow(addStreamButton_, ComplexGridCellInfo::at(0, 2));
    panel().addChildWindow(addPlaylistButton_, ComplexGridCellInfo::at(0, 3));
    panel().addChildWindow(doneButton_, ComplexGridCellInfo::at(0, 4));

    doneButton_->pressedOnce.connect(this, &CustomizePlaylistClient::onDone);
    addFileButton_->pressedOnce.connect(this, &CustomizePlaylistClient::onAddFile);
    addStreamButton_->pressedOnce.connect(this, &CustomizePlaylistClient::onAddStream);
    addPlaylistButton_->pressedOnce.connect(this, &CustomizePlaylistClient::onAddPlaylist);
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
    pLauncher_->closeSetup();
}

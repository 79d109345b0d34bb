/*
 * Shows the video settings of the launcher's setup record and writes them back when the page is
 * left. onShow copies the record into the controls, the user edits the controls, and applyPressed
 * copies them back and returns to the setup page. The resolution is the exception:
 * resolutionSelected stores it as soon as the box's text changes. The flag filling_ tells the
 * page's own changes to that box from the user's. The remaining helpers build the detail spins and
 * teach the keyboard navigator to work the combo box and the spins.
 */
#include "ui/launcher/SetupClientVideoHUD.h"

#include "utils/Log.h"

#include "LauncherLooks.h"
#include "platform/DisplayModes.h"
#include "services/GlobalMessageDatabase.h"
#include "ui/launcher/SetupClient.h"

#include <cstdio>
#include <cstdlib>

using namespace Frost;

namespace {

// Text-table entries of the captions.
constexpr int kVideoBackText = 1198;
constexpr int kVideoTitleText = 2913;
constexpr int kVideoFullscreenText = 2914;
constexpr int kVideoHeaderText = 2917;
constexpr int kResolutionText = 2923;
// The video switches and detail labels: English built in, so that a table without them still
// names every control.
constexpr int kParticlesText = 2941;
constexpr int kShadowsText = 2942;
constexpr int kCloudsText = 2943;
constexpr int kTrailsText = 2944;
constexpr int kIceText = 2945;
constexpr int kShaderText = 2946;
constexpr int kPostEffectsText = 2947;
constexpr int kDistanceViewText = 2948;
constexpr int kVolumeFogText = 2949;
constexpr int kMotionBlurText = 2950;
constexpr int kGeometricText = 2951;
constexpr int kTerrainText = 2952;
constexpr int kSnowTrailText = 2953;

constexpr float kComboHeight = 30.0f;
constexpr float kComboInset = 10.0f;
constexpr int kDetailMinimum = 0;
constexpr int kDetailMaximum = 100;
const char* const kDefaultResolution = "800x600";

// Two columns of half the width; the rows of the grid.
const std::vector<float> kVideoRows = {30, 40, 30, 30, 30, 30, 30, 30, 30, 30, 30, 80};

// The decimal number at the start of text (after blanks, with a sign), 0 without one.
int leadingNumber(const std::string& text)
{
    // atoi stops at the first character that is not part of the number, so "600 Hz" gives 600 and
    // an empty text gives 0.
    return std::atoi(text.c_str());
}

} // namespace

// Turns each display mode into a text such as "1024x768", the form that resolutionSelected takes
// apart again at the 'x'. The platform's order is kept and repeated sizes are not filtered out.
std::vector<std::string> SetupClientVideoHUD::listResolutions()
{
    std::vector<std::string> list;
    for (const platform::DisplayMode& mode : platform::listDisplayModes())
        list.push_back(toString(mode.width) + "x" + toString(mode.height));
    return list;
}

SetupClientVideoHUD::SetupClientVideoHUD(SetupClient* launcher)
    : windowWidth_(static_cast<float>(SetupClient::kWindowWidth)),
      windowHeight_(static_cast<float>(SetupClient::kWindowHeight)), pLauncher_(launcher)
{
    const float half = windowWidth_ / 2;
    buildFrame(windowWidth_, windowHeight_, launcherlook::kPicturePanel, {half, half}, kVideoRows);

    // The signal is connected before the items go in, so filling the box could call
    // resolutionSelected. With the flag set that handler returns at once, and the default text
    // does not overwrite the record's resolution.
    filling_ = true;
    // The box is narrower than its column by kComboInset, so it does not reach the edge of the
    // window.
    pResolutionBox_ = own(std::make_unique<ResolutionBox>(nullptr, Rectangle(0, 0, half - kComboInset, kComboHeight)));
    pResolutionBox_->loadLook(kSkinFile, launcherlook::kCombo);
    pResolutionBox_->textChanged.connect(this, &SetupClientVideoHUD::resolutionSelected);
    for (const std::string& entry : listResolutions())
        pResolutionBox_->addItem(GlobalMessageDatabase::toUnicode(entry));
    pResolutionBox_->setText(GlobalMessageDatabase::toUnicode(kDefaultResolution));
    filling_ = false;

    pHeaderButton_ = makeButton(kVideoHeaderText, "Video Setup", launcherlook::kSetupButton);
    pBackButton_ = makeButton(kVideoBackText, "Exit", launcherlook::kSetupButton);
    // Leaving the page and applying it are one step: the button has no path that drops the edits.
    pBackButton_->pressedOnce.connect(this, &SetupClientVideoHUD::applyPressed);
    pTitleText_ = makeText("VIDEO SETUP", launcherlook::kText, kVideoTitleText);
    pResolutionText_ = makeText("Resolution: ", launcherlook::kText, kResolutionText);
    pFullscreenBox_ = makeCheckBox("Fullscreen", launcherlook::kSetupButton, kVideoFullscreenText);

    pParticlesBox_ = makeCheckBox("Particles", launcherlook::kSetupButton, kParticlesText);
    pShadowsBox_ = makeCheckBox("Shadows", launcherlook::kSetupButton, kShadowsText);
    pCloudsBox_ = makeCheckBox("Clouds", launcherlook::kSetupButton, kCloudsText);
    pTrailsBox_ = makeCheckBox("Trails", launcherlook::kSetupButton, kTrailsText);
    pIceBox_ = makeCheckBox("Ice", launcherlook::kSetupButton, kIceText);
    pShaderBox_ = makeCheckBox("Shader", launcherlook::kSetupButton, kShaderText);
    pPostEffectsBox_ = makeCheckBox("Posteffects", launcherlook::kSetupButton, kPostEffectsText);
    pDistanceViewBox_ = makeCheckBox("Distance View", launcherlook::kSetupButton, kDistanceViewText);
    pVolumeFogBox_ = makeCheckBox("Volume Fog", launcherlook::kSetupButton, kVolumeFogText);
    pMotionBlurBox_ = makeCheckBox("Motion Blur", launcherlook::kSetupButton, kMotionBlurText);
    pGeometricText_ = makeText("Geometric Detail:", launcherlook::kText, kGeometricText);
    pTerrainText_ = makeText("Terrain Detail:", launcherlook::kText, kTerrainText);
    pSnowTrailText_ = makeText("Snow Trails:", launcherlook::kText, kSnowTrailText);
    pGeometricSpin_ = makeSpin();
    pTerrainSpin_ = makeSpin();
    pSnowTrailSpin_ = makeSpin();

    // The trails, post-effects and geometric-detail controls are not placed: they carry the
    // record's values through unchanged.
    panel().addChildWindow(pTitleText_, ComplexGridCellInfo::at(0, 0, 2));
    // Cells are column, then row. The Resolution caption stands in row 2 of the right column and
    // its box right below it in row 3, with Fullscreen and Shader on their left.
    panel().addChildWindow(pFullscreenBox_, ComplexGridCellInfo::at(0, 2));
    panel().addChildWindow(pResolutionText_, ComplexGridCellInfo::at(1, 2));
    panel().addChildWindow(pShaderBox_, ComplexGridCellInfo::at(0, 3));
    panel().addChildWindow(pResolutionBox_, ComplexGridCellInfo::at(1, 3));
    panel().addChildWindow(pParticlesBox_, ComplexGridCellInfo::at(0, 4));
    panel().addChildWindow(pShadowsBox_, ComplexGridCellInfo::at(1, 4));
    panel().addChildWindow(pCloudsBox_, ComplexGridCellInfo::at(0, 5));
    panel().addChildWindow(pIceBox_, ComplexGridCellInfo::at(1, 5));
    panel().addChildWindow(pMotionBlurBox_, ComplexGridCellInfo::at(0, 6));
    panel().addChildWindow(pDistanceViewBox_, ComplexGridCellInfo::at(1, 6));
    panel().addChildWindow(pTerrainText_, ComplexGridCellInfo::at(0, 7));
    panel().addChildWindow(pTerrainSpin_, ComplexGridCellInfo::at(1, 7));
    panel().addChildWindow(pSnowTrailText_, ComplexGridCellInfo::at(0, 8));
    panel().addChildWindow(pSnowTrailSpin_, ComplexGridCellInfo::at(1, 8));
    panel().addChildWindow(pVolumeFogBox_, ComplexGridCellInfo::at(0, 9));
    panel().addChildWindow(pBackButton_, ComplexGridCellInfo::at(0, 10));

    // The keyboard highlight follows the grid, row by row.
    navigateCheckBox(pFullscreenBox_);
    navigateCheckBox(pShaderBox_);
    navigateCombo();
    for (LauncherCheckBox* box :
         {pParticlesBox_, pShadowsBox_, pCloudsBox_, pIceBox_, pMotionBlurBox_, pDistanceViewBox_})
        navigateCheckBox(box);
    navigateSpin(pTerrainSpin_);
    navigateSpin(pSnowTrailSpin_);
    navigateCheckBox(pVolumeFogBox_);
    navigator().addButton(pBackButton_);

    finishBuild();
}

SetupClientVideoHUD::~SetupClientVideoHUD() = default;

// Makes a spin limited to 0 to 100 that starts at 0. own takes the object over and the caller gets
// a plain pointer to it, which must not be deleted.
SetupClientVideoHUD::DetailSpin* SetupClientVideoHUD::makeSpin()
{
    DetailSpin* spin = own(std::make_unique<DetailSpin>(nullptr, 0));
    spin->setRange(kDetailMinimum, kDetailMaximum);
    // The shown text is refreshed by hand here, as after the value changes in navigateSpin and
    // onShow.
    spin->updateText();
    return spin;
}

// Gives the navigator three callbacks for the resolution box. They capture the box pointer by
// value, because they run long after this method has returned, so the box must live as long as the
// navigator can call them.
void SetupClientVideoHUD::navigateCombo()
{
    ResolutionBox* box = pResolutionBox_;
    KeyboardNavigator::Control control;
    control.window = box;
    // Return opens the list; with the list open Up and Down move through it and Return picks.
    control.activate = [box] {
        if (!box->isOpen()) {
            box->open();
            // The highlight starts on the current choice, so Up and Down move from there.
            box->list().setHighlightedIndex(box->selectedIndex());
            return;
        }
        // The line is read before the list is closed, so the pick does not depend on what closing
        // does to the highlight.
        const int line = box->list().highlightedIndex();
        box->close();
        // A negative line means that nothing is highlighted. The list then closes and the old
        // choice stays.
        if (line >= 0)
            box->selectIndex(static_cast<unsigned>(line));
    };
    control.highlight = [box](bool on) { box->setHighlighted(on); };
    control.arrow = [box](KeyboardNavigator::Key key) {
        // With the list closed, or for Left and Right, the key is reported as not used.
        if (!box->isOpen() || (key != KeyboardNavigator::Up && key != KeyboardNavigator::Down))
            return false;
        const int count = static_cast<int>(box->count());
        const int step = key == KeyboardNavigator::Down ? 1 : -1;
        const int line = box->list().highlightedIndex() + step;
        if (line >= 0 && line < count)
            box->list().setHighlightedIndex(line);
        return true;
    };
    navigator().add(control);
}

// Left and Right change the value by one, while Up and Down are reported as not used. No activate
// callback is set, as a spin has nothing to open or press.
void SetupClientVideoHUD::navigateSpin(DetailSpin* spin)
{
    KeyboardNavigator::Control control;
    control.window = spin;
    control.highlight = [spin](bool on) { spin->setHighlighted(on); };
    control.arrow = [spin](KeyboardNavigator::Key key) {
        if (key != KeyboardNavigator::Left && key != KeyboardNavigator::Right)
            return false;
        // No limit is checked here: at 100, Right asks for 101, and the range set in makeSpin is
        // what bounds the value.
        spin->setValue(spin->value() + (key == KeyboardNavigator::Right ? 1 : -1));
        spin->updateText();
        return true;
    };
    navigator().add(control);
}

// Refills every setting from the record, including the controls that are not placed, so that
// applyPressed later writes back current values for those too.
void SetupClientVideoHUD::onShow()
{
    const setupdata& record = pLauncher_->getSetupData();
    // Without this guard, setting the text could run resolutionSelected and through it
    // setResolution, which clears the record's fullscreen flag. Merely opening the page would then
    // turn fullscreen off.
    filling_ = true;
    pFullscreenBox_->setChecked(record.fullscreen);
    pResolutionBox_->setText(GlobalMessageDatabase::toUnicode(pLauncher_->getResolutionText()));
    filling_ = false;
    pParticlesBox_->setChecked(record.particlesEnabled);
    pShadowsBox_->setChecked(record.shadowsEnabled);
    pMotionBlurBox_->setChecked(record.motionBlurEnabled);
    pVolumeFogBox_->setChecked(record.volumeFogEnabled);
    pPostEffectsBox_->setChecked(record.postEffectsEnabled);
    pShaderBox_->setChecked(record.shaderEnabled);
    pDistanceViewBox_->setChecked(record.distanceViewEnabled);
    pCloudsBox_->setChecked(record.cloudsEnabled);
    pTrailsBox_->setChecked(record.trailsEnabled);
    pIceBox_->setChecked(record.iceEnabled);
    // The first pair spells out its type, which lets the compiler read the two plain braces after
    // it as pairs of the same type.
    for (auto [spin, value] : {std::pair<DetailSpin*, int>{pGeometricSpin_, record.geometricDetail},
                               {pTerrainSpin_, record.terrainDetail},
                               {pSnowTrailSpin_, record.snowTrailDetail}}) {
        spin->setValue(value);
        spin->updateText();
    }
}

// Splits the text at the first 'x': in "1024x768" it stands at position 4, so the width comes from
// "1024" and the height from "768". Other text gives 0 for a part that does not start with a
// number.
void SetupClientVideoHUD::resolutionSelected(const std::string& text)
{
    if (filling_)
        return;
    const std::string ascii = GlobalMessageDatabase::toAscii(text);
    const std::size_t x = ascii.find('x');
    const int width = leadingNumber(ascii.substr(0, x));
    // The test for npos is needed because npos + 1 wraps round to 0, and the height would then be
    // read from the start of the text and repeat the width.
    const int height = x == std::string::npos ? 0 : leadingNumber(ascii.substr(x + 1));
    logOutput(LOG_PROGRESS, "Resolution: (%d,%d)\n", width, height);
    std::fflush(stdout);
    // This goes to the record at once and also clears its fullscreen flag. The check box is left
    // alone, and applyPressed later sets the flag from it.
    pLauncher_->setResolution(width, height);
}

// Copies the controls into the record through the launcher. The resolution is absent because
// resolutionSelected has already stored it, and onShow must have run before, or the unplaced
// controls would write their starting values.
void SetupClientVideoHUD::applyPressed()
{
    SetupClient& l = *pLauncher_;
    l.setFullscreen(pFullscreenBox_->isChecked());
    l.setClouds(pCloudsBox_->isChecked());
    l.setParticles(pParticlesBox_->isChecked());
    l.setShadows(pShadowsBox_->isChecked());
    l.setTrails(pTrailsBox_->isChecked());
    l.setIce(pIceBox_->isChecked());
    l.setPostEffects(pPostEffectsBox_->isChecked());
    l.setDistanceView(pDistanceViewBox_->isChecked());
    l.setMotionBlur(pMotionBlurBox_->isChecked());
    l.setVolumeFog(pVolumeFogBox_->isChecked());
    l.setShader(pShaderBox_->isChecked());
    l.setGeometricDetail(pGeometricSpin_->value());
    l.setSnowTrailDetail(pSnowTrailSpin_->value());
    l.setTerrainDetail(pTerrainSpin_->value());
    // The window is switched only after all values are stored, so the setup page appears with the
    // record already up to date.
    l.hideWindow(SetupClient::kVideoWindow);
    l.showWindow(SetupClient::kSetupWindow);
}

#pragma once
// The launcher's video window: the game's resolution from the display's modes, full screen, the
// video switches and the detail values. Each showing fills the controls from the setup record;
// choosing a resolution writes it at once (and leaves full screen); Back writes every control
// back and returns to the setup menu.

#include "frostgui/core/StaticText.h"
#include "ui/launcher/KeyboardHighlight.h"
#include "ui/launcher/LauncherButton.h"
#include "ui/launcher/LauncherWindow.h"
#include "ui/widgets/QbComboBox.h"
#include "ui/widgets/QbSpinBox.h"

#include <string>
#include <vector>

class SetupClient;

class SetupClientVideoHUD : public LauncherWindow {
  public:
    using ResolutionBox = Highlightable<Frost::QbComboBox>;
    using DetailSpin = Highlightable<Frost::QbSpinBox>;

    // Builds the window in the launcher's window size (the resolutions offered then) and
    // registers it.
    explicit SetupClientVideoHUD(SetupClient* launcher);
    ~SetupClientVideoHUD() override;

    // Fills the controls from the record; changes no field (the record's resolution joins the
    // list when the display does not offer it).
    void onShow() override;
    // A resolution "<width>x<height>" the player chose: printed, written (full screen off).
    // Ignored while the window fills its box.
    void resolutionSelected(const std::string& text);
    // Writes every control into the record, hides the window, shows the setup menu.
    void applyPressed();

    // The display's modes of at least 800 x 600 as "<width>x<height>", in the display's order.
    static std::vector<std::string> listResolutions();

    ResolutionBox& resolutionBox() { return *pResolutionBox_; }
    Frost::CheckBox& fullscreenBox() { return *pFullscreenBox_; }
    Frost::CheckBox& shaderBox() { return *pShaderBox_; }
    Frost::CheckBox& particlesBox() { return *pParticlesBox_; }
    Frost::QbSpinBox& terrainSpin() { return *pTerrainSpin_; }
    Frost::QbSpinBox& snowTrailSpin() { return *pSnowTrailSpin_; }
    Frost::QbSpinBox& geometricSpin() { return *pGeometricSpin_; }
    LauncherButton& backButton() { return *pBackButton_; }
    const Frost::StaticText& resolutionText() const { return *pResolutionText_; }

  private:
    DetailSpin* makeSpin();
    void navigateCombo();
    void navigateSpin(DetailSpin* spin);

    float windowWidth_;
    float windowHeight_;
    SetupClient* pLauncher_;
    LauncherButton* pHeaderButton_ = nullptr;
    LauncherButton* pBackButton_ = nullptr;
    ResolutionBox* pResolutionBox_ = nullptr;
    Frost::StaticText* pResolutionText_ = nullptr;
    Frost::StaticText* pTitleText_ = nullptr;
    LauncherCheckBox* pFullscreenBox_ = nullptr;
    LauncherCheckBox* pParticlesBox_ = nullptr;
    LauncherCheckBox* pShadowsBox_ = nullptr;
    LauncherCheckBox* pCloudsBox_ = nullptr;
    LauncherCheckBox* pTrailsBox_ = nullptr;
    LauncherCheckBox* pIceBox_ = nullptr;
    LauncherCheckBox* pShaderBox_ = nullptr;
    LauncherCheckBox* pPostEffectsBox_ = nullptr;
    LauncherCheckBox* pDistanceViewBox_ = nullptr;
    LauncherCheckBox* pVolumeFogBox_ = nullptr;
    LauncherCheckBox* pMotionBlurBox_ = nullptr;
    Frost::StaticText* pGeometricText_ = nullptr;
    Frost::StaticText* pTerrainText_ = nullptr;
    Frost::StaticText* pSnowTrailText_ = nullptr;
    DetailSpin* pGeometricSpin_ = nullptr;
    DetailSpin* pTerrainSpin_ = nullptr;
    DetailSpin* pSnowTrailSpin_ = nullptr;
    // The window is filling its box: textChanged is not a player's pick.
    bool filling_ = false;
};

/*
 * Lets the user place noises on the current terrain set and edit their values through a group of
 * windows. init builds the windows and connects their signals, and must run before the handlers
 * are used; startPlacing then opens a placing cycle and finishPlacing ends it. Within a cycle, a
 * dropped marker supplies the position, the noise window supplies the remaining values, and
 * confirming writes a new noise into the set. A second path picks a noise type from a list and
 * passes the limits from the distribution window to distribute. Access to the set depends on a
 * flag that is true only during a cycle.
 */
#include "editor/EditorDetailNoise.h"

#include "editor/EditorMessages.h"
#include "editor/EditorTerrain.h"
#include "editor/EditorWindows.h"

#include "data/TerrainStruct.h"
#include "data/TerrainStructManager.h"
#include "services/GlobalMessageDatabase.h"
#include "ui/dialogs/MasterListBox.h"
#include "ui/dialogs/MasterModifierHUD.h"
#include "ui/hud/HudButton.h"

#include "frostgui/core/FrameWindow.h"

#include <sstream>

using Frost::MasterListBox;
using Frost::MasterModifierHUD;

namespace {

constexpr float kDistributionX = 200.0f;
constexpr float kDistributionY = 300.0f;
// The list boxes' button layout: accept and the closing button; no toggles.
constexpr int kNoiseListButtons = 2;

std::string gui(const std::string& text)
{
    return GlobalMessageDatabase::toUnicode(text);
}

void setListCaptions(MasterListBox& list, const std::string& title)
{
    list.setCaptions(gui(title), gui("Ok"), gui("Cancel"), std::string());
}

} // namespace

// The base class is initialised before the members, so messages() is read while the services
// pointer is still valid and only then is it moved into services_.
EditorDetailNoise::EditorDetailNoise(std::unique_ptr<DetailNoiseServices> services)
    : EditorBase(services->messages()), services_(std::move(services))
{
}

EditorDetailNoise::~EditorDetailNoise()
{
    if (distributionWindow_)
        distributionWindow_->shutDown();
    // init registered these windows with the services, so they are withdrawn here while they still
    // exist; the owning members are destroyed only after this body. The null checks cover an
    // object whose init never ran.
    if (noiseWindow_)
        services_->removeWindow(noiseWindow_->frame());
    if (noiseList_)
        services_->removeWindow(noiseList_.get());
    if (typeList_)
        services_->removeWindow(typeList_.get());
}

// Asks the manager afresh on each call instead of caching the set. Outside a placing cycle
// holdsSet_ is false and the result is null, so every caller has to check it.
TerrainStruct* EditorDetailNoise::currentTerrain() const
{
    TerrainStructManager* manager = TerrainStructManager::instance();
    return holdsSet_ && manager ? manager->getCurrentTerrain() : nullptr;
}

void EditorDetailNoise::init(TerrainSetEditor& editor)
{
    placing_ = false;

    distributionWindow_ = std::make_unique<NoiseDistributionHUD>();
    distributionWindow_->build(NoiseDistributionHUD::kSkinFile, NoiseDistributionHUD::kWidth);
    distributionWindow_->hide();
    if (Frost::FrameWindow* frame = distributionWindow_->window())
        frame->enableMoving();
    distributionWindow_->setPosition(static_cast<int>(kDistributionX), static_cast<int>(kDistributionY));
    if (distributionWindow_->pCancelButton_)
        distributionWindow_->pCancelButton_->pressedOnce.connect(this, &EditorDetailNoise::hideDistribution);
    if (distributionWindow_->pOkButton_)
        distributionWindow_->pOkButton_->pressedOnce.connect(this, &EditorDetailNoise::onDistributionOk);
    if (distributionWindow_->pClearButton_)
        distributionWindow_->pClearButton_->pressedOnce.connect(this, &EditorDetailNoise::clearNoises);

    // Stored as a plain pointer without ownership, so the editor must outlive its use here.
    terrainEditor_ = &editor;

    modifier_ = std::make_unique<MasterModifierHUD>();
    modifier_->build();
    // Ok and Cancel share one handler: both merely end the cycle, and noises already added to the
    // set stay there.
    modifier_->okClicked.connect(this, &EditorDetailNoise::finishPlacing);
    modifier_->cancelClicked.connect(this, &EditorDetailNoise::finishPlacing);
    modifier_->addClicked.connect(this, &EditorDetailNoise::enablePicking);
    modifier_->modifyClicked.connect(this, &EditorDetailNoise::showModifyList);
    modifier_->deleteClicked.connect(this, &EditorDetailNoise::showDeleteList);
    // The cursor button is relabelled because here it opens the type list, the start of the
    // distribution path.
    if (Frost::Window* cursor = modifier_->button(MasterModifierHUD::Cursor))
        cursor->setText(gui("Generate"));
    modifier_->cursorClicked.connect(this, &EditorDetailNoise::showTypeList);
    modifier_->positionChanged.connect(this, &EditorDetailNoise::forwardPosition);
    modifier_->rotationChanged.connect(this, &EditorDetailNoise::forwardRotation);
    modifier_->sizeChanged.connect(this, &EditorDetailNoise::forwardSize);
    modifier_->radiiChanged.connect(this, &EditorDetailNoise::forwardRadii);
    modifier_->setRotationRange(-360, 360, -360, 360, -360, 360);
    modifier_->setPositionRange(-4000, 4000, -4000, 4000, -4000, 4000);
    modifier_->setSizeRange(0, 4000, 0, 4000, 0, 4000);
    modifier_->setRadiusRange(1, 1000, 2, 1000, 10, 1000);

    noiseWindow_ = makeDetailNoiseWindow();
    noiseWindow_->setHandlers([this] { onNoiseOk(); }, [this] { onNoiseCancel(); });
    services_->addWindow(noiseWindow_->frame());

    noiseList_ = std::make_unique<MasterListBox>();
    noiseList_->build(kNoiseListButtons, 0);
    setListCaptions(*noiseList_, "Select Noise");
    services_->addWindow(noiseList_.get());
    noiseList_->hide();
    // The reload signal serves as the dismiss button: its handler just hides the list and leaves
    // selectedNoise_ unchanged.
    noiseList_->reloadClicked.connect(this, &EditorDetailNoise::hideNoiseList);
    noiseList_->selectionConfirmed.connect(this, &EditorDetailNoise::onNoiseChosen);

    typeList_ = std::make_unique<MasterListBox>();
    typeList_->build(kNoiseListButtons, 0);
    setListCaptions(*typeList_, "Select Noise Type");
    typeList_->hide();
    services_->addWindow(typeList_.get());
    typeList_->reloadClicked.connect(this, &EditorDetailNoise::hideTypeList);
    typeList_->selectionConfirmed.connect(this, &EditorDetailNoise::onTypeChosen);
}

// ---- the placing cycle ----

void EditorDetailNoise::startPlacing()
{
    placing_ = true;
    TerrainStructManager* manager = TerrainStructManager::instance();
    // Decided once per cycle. If no terrain is current at this moment, currentTerrain stays null
    // until the next startPlacing, even if one becomes current meanwhile.
    holdsSet_ = manager && manager->getCurrentTerrain();
    services_->setMultiShapeMode(kModeHold);
    services_->setMultiShapeKind(kKindWireCylinder);
    services_->setMultiShapeStyle(kMarkerPatch);
    if (!modifier_)
        return;
    modifier_->showPositionPanel();
    modifier_->configurePositionBoxes(true, true, true);
    modifier_->configureRotationBoxes(true, false, false);
    modifier_->configureSizeBoxes(false, false, false);
    modifier_->configureRadiusBoxes(true, true, true);
}

// Picking lasts for one drop, since onMessage switches back to hold mode when the marker lands.
// Another position needs another click on Add.
void EditorDetailNoise::enablePicking()
{
    services_->setMultiShapeMode(kModePick);
}

void EditorDetailNoise::onMessage(GSMessage& message)
{
    // Messages outside a placing cycle are ignored. The modifier_ test also stands for init having
    // run, which is why noiseWindow_ is used below without its own check.
    if (!placing_ || !modifier_)
        return;
    if (auto* dropped = message.as<MsgEBS_MultiShapeDropped>()) {
        const Point3D& p = dropped->position;
        modifier_->setPosition(p.x, p.y, p.z);
        modifier_->updatePositionBoxes();
        modifier_->showExtraPanel();
        services_->setMultiShapeMode(kModeHold);
        noiseWindow_->setVisible(true);
        // Prefills the window from the set's edit noise; without a set the window still opens, but
        // keeps the values it had.
        if (TerrainStruct* set = currentTerrain())
            noiseWindow_->setValues(set->getEditDetailNoise());
    }
    // Keeps the modifier in step with the moving marker. applyNoise later reads the position from
    // the modifier, not from the message.
    if (auto* moved = message.as<MsgEBS_MultiShapeMove>()) {
        modifier_->setPosition(moved->position.x, moved->position.y, moved->position.z);
        modifier_->updatePositionBoxes();
    }
}

void EditorDetailNoise::onNoiseOk()
{
    applyNoise();
    // Repeated here because applyNoise returns early, before its own hide, when there is no set.
    noiseWindow_->setVisible(false);
    services_->setMultiShapeMode(kModeHold);
}

void EditorDetailNoise::applyNoise()
{
    TerrainStruct* set = currentTerrain();
    if (!set || !modifier_)
        return;
    const int i = set->addDefaultDetailNoise();
    // A reference into the set, so the assignments below change the stored noise directly and no
    // write-back is needed.
    DetailNoiseStruct& noise = set->getDetailNoise(i);
    const MasterModifierHUD::Values position = modifier_->getPosition();
    noise.posx = position[0];
    noise.posy = position[1];
    noise.posz = position[2];
    // The preview cylinder hangs down onto the picked point: its "TopR" radius is the one the
    // user sees at the ground, which is the noise's bottom radius.
    const MasterModifierHUD::Values radii = modifier_->getRadii();
    // For example, radii of 40, 60 and 100 give a top radius of 40, a bottom radius of 60 and a
    // scale of 100.
    noise.bottom_radius = radii[1];
    noise.top_radius = radii[0];
    noise.scale = radii[2];
    noiseWindow_->getValues(noise);
    // Set after getValues so that nothing read from the window can replace it. The id equals the
    // noise's index, so index 2 is stored as 2.0.
    noise.detail_noise_id = static_cast<float>(i);
    noiseWindow_->setVisible(false);
    modifier_->hideExtraPanel();
    const std::string name = noiseWindow_->getName();
    // A named noise is also handed to the terrain editor as a type. This comes last because the
    // noise must be completely filled in by then; an unnamed one exists only in the set.
    if (!name.empty() && terrainEditor_)
        terrainEditor_->addDetailNoiseType(name, noise);
}

void EditorDetailNoise::onNoiseCancel()
{
    noiseWindow_->setVisible(false);
    services_->setMultiShapeMode(kModeHold);
}

void EditorDetailNoise::finishPlacing()
{
    placing_ = false;
    services_->setMultiShapeMode(kModeOff);
    services_->setMultiShapeKind(kKindNone);
    services_->setMultiShapeStyle(kMarkerNone);
    if (modifier_)
        modifier_->hide();
    // From here on currentTerrain returns null, so handlers still triggered by an open window
    // cannot change the set.
    holdsSet_ = false;
    if (terrainEditor_)
        terrainEditor_->showTerrainWindow();
}

// ---- lists ----

void EditorDetailNoise::showTypeList()
{
    if (!typeList_ || !terrainEditor_)
        return;
    // Refilled at each opening, so the list follows the type names the terrain editor holds at
    // that time.
    typeList_->clear();
    for (const std::string& name : terrainEditor_->getDetailNoiseTypeNames())
        typeList_->addItem(name);
    typeList_->show();
}

void EditorDetailNoise::onTypeChosen(int index)
{
    // Resets the limits to their defaults, so those entered for a previously chosen type do not
    // carry over.
    distributionWindow_->setValues(NoiseDistributionParams());
    typeList_->hide();
    typeName_ = GlobalMessageDatabase::toAscii(typeList_->getItem(index));
    if (Frost::FrameWindow* frame = distributionWindow_->window())
        frame->setText(gui("Selected Noise:" + typeName_));
    distributionWindow_->show();
}

void EditorDetailNoise::onDistributionOk()
{
    distributionWindow_->hide();
    NoiseDistributionParams limits;
    distributionWindow_->getValues(limits);
    distribute(limits);
    distributionWindow_->hide();
}

// Debug shapes are reset in any case, whereas the noises are cleared only while a cycle holds a
// set.
void EditorDetailNoise::clearNoises()
{
    services_->resetDebugShapes();
    if (TerrainStruct* set = currentTerrain())
        set->clearDetailNoises();
}

void EditorDetailNoise::showModifyList()
{
    showNoiseList("Modify Noise");
}

void EditorDetailNoise::showDeleteList()
{
    showNoiseList("Delete Noise");
}

// Modify and Delete share this one list and differ only in its title. Rows are added in index
// order, so a row number matches the noise's index in the set. A noise at 10, 0, -5 with index 0
// reads "Noise 0 : 10 : 0 : -5". Without a set the list opens empty.
void EditorDetailNoise::showNoiseList(const char* title)
{
    noiseList_->clear();
    setListCaptions(*noiseList_, title);
    if (TerrainStruct* set = currentTerrain())
        for (int i = 0; i < set->getNumDetailNoises(); ++i) {
            const DetailNoiseStruct& noise = set->getDetailNoise(i);
            std::ostringstream entry;
            entry << "Noise " << i << " : " << noise.posx << " : " << noise.posy << " : " << noise.posz;
            noiseList_->addItem(entry.str());
        }
    noiseList_->show();
}

void EditorDetailNoise::onNoiseChosen(int index)
{
    selectedNoise_ = index;
    noiseList_->hide();
}

void EditorDetailNoise::hideNoiseList()
{
    noiseList_->hide();
}

void EditorDetailNoise::hideTypeList()
{
    typeList_->hide();
}

void EditorDetailNoise::hideDistribution()
{
    distributionWindow_->hide();
}

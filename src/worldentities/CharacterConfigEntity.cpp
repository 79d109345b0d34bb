/*
 * Runs a dressing preview: a figure and a board, both Cal3D models, wear the material sets held in
 * one shared selection array. Init reads the stored outfit through ModelConfig and builds the
 * models, FrameMove copies the selection onto both of them, and Render draws the result in the
 * normal and shadow passes. The destructor writes the outfit back and also derives from it the
 * config of the in-game model. The catalogue getters answer from arrays that Init fills, so Init
 * has to run before they have anything to offer.
 */
#include "worldentities/CharacterConfigEntity.h"

#include "entity/EntityFactory.h"
#include "mesh/AnimManager.h"
#include "mesh/Cal3DObject.h"
#include "services/ModelConfig.h"
#include "sky/TextureProjector.h"
#include "utils/Log.h"
#include "utils/Profiler.h"

#include <GL/glew.h>

#include <cstdio>

QB_REGISTER_ENTITY(CharacterConfigEntity, "CharConfig")

namespace {

constexpr int kDoorFigureSlots[] = {0, 3, 4, 5, 6, 7, 8, 9, 11}; // "helijorout" copies these
constexpr int kGameModelCopiedSlots = 12;                        // slots 0..11 of the in-game model
const char* const kBoardConfig = "board";
const Point3D kBoardOffset(0.25f, 0.4f, -0.5f);
constexpr float kBoardLift = 0.8f;
constexpr float kBoardYawBase = 85.0f + 30.0f;
constexpr float kBoardPitch = 110.0f;
constexpr float kBoardBoundsScale = 0.55f;

// The in-game model dressed from each selection figure ("" for an unknown actor).
std::string gameModelOf(const std::string& actor)
{
    if (actor == "jorselect")
        return "jorry";
    if (actor == "aliensel")
        return "alien";
    if (actor == "pilotsel")
        return "pilot";
    return "";
}

// The shared ModelConfig instance works as a buffer here: the name and all kSlots values are
// replaced before saveCache, so nothing of the previously held config is carried into this one.
// Without an instance nothing is written.
void writeCache(const std::string& name, const int values[CharacterConfigEntity::kSlots])
{
    ModelConfig* config = ModelConfig::instance();
    if (!config)
        return;
    config->setName(name);
    for (int i = 0; i < CharacterConfigEntity::kSlots; ++i)
        config->setValue(i, values[i]);
    config->saveCache(name);
}

void assignSets(Cal3DObject* model, const int sets[CharacterConfigEntity::kSlots])
{
    for (int i = 0; i < CharacterConfigEntity::kSlots; ++i)
        model->AssignMaterialSet(i, sets[i]);
}

} // namespace

CharacterConfigEntity::CharacterConfigEntity()
{
    // "MainMenu Cal IK" is shown for tuning only; nothing reads it.
    tweaks_.add("MainMenu Cal IK", &ikWeight_, 0.0f, 1.0f, 0.1f, "CAL3D");
    tweaks_.add("TWBoardYaw", &boardYaw_, -360.0f, 360.0f, 1.0f, "General");
    logOutput(LOG_DEBUG, "CharacterConfigEntity: Constructor:%s\n", getName().c_str());
    // The catalogue is one flat table with kSetsPerSlot entries for each slot. Until Init fills
    // it, every name is "-" and every count is 0.
    for (int i = 0; i < kSlots * kSetsPerSlot; ++i) {
        catalogueNames_[i] = "-";
        catalogueValues_[i] = kNone;
    }
    for (int i = 0; i < kSlots; ++i) {
        catalogueCounts_[i] = 0;
        selection[i] = kNone;
        characterSets_[i] = boardSets_[i] = kNone;
    }
    setCastsShadow(true);
}

CharacterConfigEntity::~CharacterConfigEntity()
{
    // The animation manager was built on the raw pointer of character_, so it goes while that
    // model is still held. saveOutfit needs only the set arrays and names, so it can run after
    // both resets.
    projector_.reset();
    anim_.reset();
    saveOutfit();
}

void CharacterConfigEntity::releasePreviewExtras()
{
    // Render draws without the projector, so it can be dropped while the preview goes on.
    projector_.reset();
}

void CharacterConfigEntity::Init(const char* actorName, float, float, float)
{
    projector_ = std::make_unique<TextureProjector>();
    actorName_ = actorName ? actorName : "";
    gameModelName_ = gameModelOf(actorName_);
    // An unknown figure would have no in-game model to dress: say so now and save nothing later,
    // rather than stopping the program while the screen is torn down.
    if (gameModelName_.empty())
        logMessage(1, "CharacterConfigEntity: unknown actor %s, the outfit will not be saved", actorName_.c_str());
    characterConfigName_.clear();
    boardConfigName_.clear();
    // loadOutfit returns early when there is no ModelConfig; this reset makes sure the models then
    // get kNone instead of sets from an earlier Init.
    for (int i = 0; i < kSlots; ++i)
        characterSets_[i] = boardSets_[i] = kNone;
    loadOutfit();

    character_ = new Cal3DObject(actorName_);
    character_->m_EntityName = getName();
    character_->Load(false, 1.0f);
    // Fills the flat catalogue with the names, set ids and counts of the figure's sets. Only the
    // figure is asked, after Load.
    character_->GetMeshSetInfo(catalogueNames_, catalogueValues_, catalogueCounts_);
    characterSets_[kBoardSlot] = characterSets_[kBindingSlot] = kNone;
    assignSets(character_.get(), characterSets_);
    character_->UpdateMaterials();
    anim_ = std::make_unique<AnimManager>(character_.get());

    board_ = new Cal3DObject(kBoardConfig);
    board_->m_EntityName = getName();
    board_->Load(false, 1.0f);
    assignSets(board_.get(), boardSets_);
    board_->UpdateMaterials();

    rock_ = new Cal3DObject("rock");
    rock_->m_EntityName = getName();
    rock_->Load(false, 1.0f);
    for (int i = 0; i < kSlots; ++i)
        rock_->AssignMaterialSet(i, 0);
    rock_->UpdateMaterials();

    setLocalMatrix(getWorldMatrix());
}

// Merges two configs into the selection. A choice already made stays, then the figure's value
// counts, and the board's value fills only what is still kNone. If the figure has 5 in slot 3 and
// the board has 2, the selection becomes 5, while boardSets_ keeps 2 until the next FrameMove.
void CharacterConfigEntity::loadOutfit()
{
    ModelConfig* config = ModelConfig::instance();
    if (!config)
        return;
    characterConfigName_ = actorName_;
    config->init(characterConfigName_);
    for (int i = 0; i < kSlots; ++i) {
        characterSets_[i] = config->getValue(i);
        if (selection[i] == kNone)
            selection[i] = characterSets_[i];
    }
    // The figure never wears the board or the binding. It is cleared after the loop, so a value
    // stored in the figure's config still reaches the selection first.
    characterSets_[kBoardSlot] = characterSets_[kBindingSlot] = kNone;
    boardConfigName_ = kBoardConfig;
    config->init(boardConfigName_);
    for (int i = 0; i < kSlots; ++i) {
        boardSets_[i] = config->getValue(i);
        if (selection[i] == kNone)
            selection[i] = boardSets_[i];
    }
}

// An empty characterConfigName_ means that no outfit was loaded, because Init did not run or found
// no ModelConfig. Saving then would replace the stored outfit with kNone in every slot.
void CharacterConfigEntity::saveOutfit()
{
    if (actorName_ == "aliensel" || gameModelName_.empty() || characterConfigName_.empty())
        return;
    writeCache(boardConfigName_, boardSets_);
    writeCache(characterConfigName_, characterSets_);

    int game[kSlots];
    for (int i = 0; i < kSlots; ++i)
        game[i] = i < kGameModelCopiedSlots ? characterSets_[i] : 0;
    // These two come last because the loop has filled them from the figure, whose board and
    // binding slots are kNone, or with 0. The in-game model thus gets the figure's clothes and the
    // board's own two sets in one config.
    game[kBoardSlot] = boardSets_[kBoardSlot];
    game[kBindingSlot] = boardSets_[kBindingSlot];
    writeCache(gameModelName_, game);

    if (actorName_ != "jorselect") {
        logOutput(LOG_WARNING, "CharacterConfigEntity: WARNING: the helicopter exit model is not configured for %s\n",
                  actorName_.c_str());
        return;
    }
    int door[kSlots];
    // Slots 0 to 11 start as kNone and later ones as 0; the nine listed slots are then copied from
    // the figure. Slots 1, 2 and 10 are not in the list and stay kNone.
    for (int i = 0; i < kSlots; ++i)
        door[i] = i < kGameModelCopiedSlots ? kNone : 0;
    for (int slot : kDoorFigureSlots)
        door[slot] = characterSets_[slot];
    writeCache("helijorout", door);
}

void CharacterConfigEntity::FrameMove()
{
    QB_PROFILE("CharacterConfigEntity_FrameMove");
    if (!character_)
        return;
    // The selection is the source of truth once frames run: both arrays are overwritten, so
    // saveOutfit stores what was last shown here. The board receives every slot, the figure all
    // but the two cleared below.
    for (int i = 0; i < kSlots; ++i)
        characterSets_[i] = boardSets_[i] = selection[i];
    characterSets_[kBoardSlot] = characterSets_[kBindingSlot] = kNone;
    assignSets(character_.get(), characterSets_);
    anim_->type_ = animationType;
    anim_->PlayAnimation();
    character_->Update(getWorldMatrix().element(0));
    board_->SetBoundsScale(kBoardBoundsScale);
    assignSets(board_.get(), boardSets_);
    // The figure is updated with its world matrix, the board with the identity, because Render
    // places the board through the GL matrix stack.
    const Matrix4 identity;
    board_->Update(identity.element(0));
}

void CharacterConfigEntity::Render()
{
    QB_PROFILE("CharacterConfigEntity_Render");
    if (!character_)
        return;
    const Point3D boardPoint = getPosition() + kBoardOffset;
    const bool shadowPass = getRenderMode() == kRenderModeShadow;
    if (getRenderMode() != kRenderModeNormal && !shadowPass)
        return;
    // The projected shadow stays off (shadowOff_ is never cleared); it is not built.
    (void)shadowOff_;
    character_->Render(shadowPass ? Cal3DObject::RenderShadowPass : Cal3DObject::RenderCulled);

    // boardPoint is a world position. Multiplying by the inverse cancels the entity's world
    // matrix, which is taken to be in the model-view already, so the board does not follow the
    // figure's own rotation.
    Matrix4 undo = getWorldMatrix();
    undo.invert();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glMultMatrixf(undo.m);
    const float lift = shadowPass ? 0.0f : kBoardLift;
    glTranslatef(boardPoint.x, boardPoint.y - lift, boardPoint.z);
    glTranslatef(0.0f, lift, 0.0f);
    // GL applies the last rotation to the vertices first: the board is pitched by 110 degrees
    // about x, then turned about y. With boardYaw_ at 0 the turn is 85 + 30 = 115 degrees.
    glRotatef(boardYaw_ + kBoardYawBase, 0.0f, 1.0f, 0.0f);
    glRotatef(kBoardPitch, 1.0f, 0.0f, 0.0f);
    board_->Render(shadowPass ? Cal3DObject::RenderShadowPass : Cal3DObject::RenderCulled);
    glPopMatrix();
}

// ---- catalogue ------------------------------------------------------------------------------------

std::string CharacterConfigEntity::GetItemName(int group, int item) const
{
    // Item 2 of group 3 is entry 3 * kSetsPerSlot + 2. The caller keeps group below kSlots and
    // item below GetItemCount(group), as nothing is checked here.
    return catalogueNames_[group * kSetsPerSlot + item];
}

int CharacterConfigEntity::GetItemMeshSetId(int group, int item) const
{
    return catalogueValues_[group * kSetsPerSlot + item];
}

int CharacterConfigEntity::GetItemCount(int group) const
{
    return catalogueCounts_[group];
}

int CharacterConfigEntity::GetCurrentMeshSet(int category) const
{
    return selection[category];
}

void CharacterConfigEntity::SetCurrentMeshSet(int category, int meshSet)
{
    // Only the selection changes here; the models take the new set at the next FrameMove.
    selection[category] = meshSet;
}

int CharacterConfigEntity::GetMeshSetDependency(int meshset, int dependingmeshset) const
{
    // Before Init there is no figure to ask, and the answer is kNone.
    return character_ ? character_->GetMeshSetDependency(meshset, dependingmeshset) : kNone;
}

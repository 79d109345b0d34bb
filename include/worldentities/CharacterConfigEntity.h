#pragma once
// The dressed figure of the base camp's outfit screen ("CharConfig", normally "cconfig0"): a
// skinned character (the creation parameter names it: "jorselect", "aliensel" or "pilotsel")
// with a snowboard beside it. Every tick it dresses both models with the selection the rider
// configuration manager writes (one mesh set per slot; 1000 shows nothing; the character never
// shows slots 1 and 2, board and binding). It mirrors the character's catalogue of mesh sets for
// the manager, and on destruction writes the outfit into the model-configuration caches from
// which the in-game rider ("jorry", "alien", "pilot"), the helicopter's door figure
// ("helijorout", for "jorselect" only) and the board take theirs. Nothing is saved for "aliensel"
// or for an actor name it does not know (that one is logged in Init).

#include "entity/AbstractEntity.h"
#include "mesh/CharacterCatalogue.h"

#include "debug/Tweaker.h"

#include <memory>
#include <string>

class AnimManager;
class Cal3DObject;
class TextureProjector;

class CharacterConfigEntity : public AbstractEntity, public CharacterCatalogue {
  public:
    static constexpr int kSlots = 32;
    static constexpr int kSetsPerSlot = 128;
    static constexpr int kNone = 1000;
    static constexpr int kBoardSlot = 1;
    static constexpr int kBindingSlot = 2;

    CharacterConfigEntity();
    ~CharacterConfigEntity() override;
    QB_ENTITY_TYPE(CharacterConfigEntity, "CharConfig")

    void Init(const char* actorName, float x, float y, float z) override;
    void FrameMove() override;
    void Render() override;

    // Releases the shadow projector (the outfit editor calls it).
    void releasePreviewExtras();

    // ---- CharacterCatalogue ----
    std::string GetItemName(int group, int item) const override;
    int GetItemMeshSetId(int group, int item) const override;
    int GetItemCount(int group) const override;
    int GetCurrentMeshSet(int category) const override;
    void SetCurrentMeshSet(int category, int meshSet) override;
    int GetMeshSetDependency(int meshset, int dependingmeshset) const override;

    // The outfit: one value per slot (kNone shows nothing).
    int selection[kSlots];
    int animationType = 1;

    const std::string& getActorName() const { return actorName_; }
    int getCharacterMeshSet(int slot) const { return characterSets_[slot]; }
    int getBoardMeshSet(int slot) const { return boardSets_[slot]; }
    Cal3DObject* getCharacterModel() const { return character_.get(); }
    Cal3DObject* getBoardModel() const { return board_.get(); }
    AnimManager* getAnimManager() const { return anim_.get(); }

  private:
    void loadOutfit();
    void saveOutfit();

    bool shadowOff_ = true;
    std::unique_ptr<AnimManager> anim_;
    std::string characterConfigName_;
    int characterSets_[kSlots];
    std::string boardConfigName_;
    int boardSets_[kSlots];
    std::string catalogueNames_[kSlots * kSetsPerSlot];
    int catalogueValues_[kSlots * kSetsPerSlot];
    int catalogueCounts_[kSlots];
    RefPtr<Cal3DObject> character_;
    RefPtr<Cal3DObject> board_;
    RefPtr<Cal3DObject> rock_;
    std::unique_ptr<TextureProjector> projector_;
    std::string actorName_;
    std::string gameModelName_; // empty: an actor that saves nothing
    float ikWeight_ = 1.0f;
    float boardYaw_ = 0.0f;
    TweakableOwner tweaks_;
};

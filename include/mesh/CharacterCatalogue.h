#pragma once
// What the configuration manager needs of the posable rider of the outfit screens (the
// character-configuration entity "cconfig0"): the items of each outfit group with their display
// names and mesh-set ids, the mesh set it dresses each category with, and its model's table of
// which mesh sets fit together. The entity implements it; tests use a fake.

#include <string>

class CharacterCatalogue {
  public:
    static constexpr int kGroups = 32;      // outfit groups 0..31
    static constexpr int kGroupItems = 128; // items per group
    static constexpr int kNoMeshSet = 1000; // an empty entry / no set / not fitting

    virtual ~CharacterCatalogue() = default;
    // Display name of item `item` of group `group` (the model's m_SetName).
    virtual std::string GetItemName(int group, int item) const = 0;
    // Mesh-set id of the item (the model's m_SetId; kNoMeshSet for an empty entry).
    virtual int GetItemMeshSetId(int group, int item) const = 0;
    // Number of items of the group (the model's m_SetCount).
    virtual int GetItemCount(int group) const = 0;
    // The mesh set the figure is dressed with in this category (kNoMeshSet for none).
    virtual int GetCurrentMeshSet(int category) const = 0;
    virtual void SetCurrentMeshSet(int category, int meshSet) = 0;
    // The model's m_Deps of the pair: 1 when they fit, kNoMeshSet when not. Both below
    // Cal3DObject::MAX_MAT_SETS (fatal otherwise).
    virtual int GetMeshSetDependency(int meshset, int dependingmeshset) const = 0;
};

#pragma once
// A posable rider "cconfig0" for the rider-configuration tests: a catalogue whose groups the test
// fills, whose current mesh sets it records, and whose m_Deps table says which mesh sets fit.

#include "entity/AbstractEntity.h"
#include "mesh/CharacterCatalogue.h"

#include <initializer_list>
#include <string>

namespace qbtest {

// The catalogue of "cconfig0": group g, item i has mesh set ids[g][i]; m_Deps says which sets fit.
class FakeCatalogue : public AbstractEntity, public CharacterCatalogue {
  public:
    FakeCatalogue() : AbstractEntity("cconfig0")
    {
        for (auto& row : m_Deps)
            for (int& v : row)
                v = kNoMeshSet;
        for (int g = 0; g < kGroups; ++g) {
            counts[g] = 0;
            current[g] = kNoMeshSet;
        }
    }
    AbstractEntity* clone() const override { return new FakeCatalogue; }
    const char* getTypeName() const override { return "CharConfig"; }
    bool isType(const std::type_info& t) const override { return t == typeid(*this); }
    void Init(const char*, float, float, float) override {}
    void Render() override {}

    std::string GetItemName(int g, int i) const override { return names[g][i]; }
    int GetItemMeshSetId(int g, int i) const override { return ids[g][i]; }
    int GetItemCount(int g) const override { return counts[g]; }
    int GetCurrentMeshSet(int c) const override { return current[c]; }
    void SetCurrentMeshSet(int c, int set) override { current[c] = set; }
    int GetMeshSetDependency(int a, int b) const override { return m_Deps[a][b]; }

    // Group g gets items with the given mesh sets, named "<g>.<i>".
    void group(int g, std::initializer_list<int> sets)
    {
        counts[g] = 0;
        for (int s : sets) {
            names[g][counts[g]] = std::to_string(g) + "." + std::to_string(counts[g]);
            ids[g][counts[g]++] = s;
        }
    }

    std::string names[kGroups][kGroupItems];
    int ids[kGroups][kGroupItems] = {};
    int counts[kGroups];
    int current[kGroups];
    int m_Deps[128][128];
};

} // namespace qbtest

#pragma once
// The parameter block of an effect and of every drawable: 37 slots, each empty or holding one
// value of any copyable type. A slot's meaning and type belong to the effect that reads it; the
// only slot with a system-wide name is 21 (CubeMap0, a cube-map texture name).

#include "utils/Math3D.h"

#include <any>

#include <utility>
#include <vector>

struct RGBA_float {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
};
struct RGB_float {
    float r = 0.0f, g = 0.0f, b = 0.0f;
};
using RGB_float_pair = std::pair<RGB_float, RGB_float>;
struct matrix_t {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};
// A skinned chunk's bones (always slot 2).
using BoneMatrices = std::vector<matrix_t>;

class EffectParams {
  public:
    static constexpr int kNumSlots = 37;
    static constexpr int CubeMap0 = 21;

    EffectParams() = default;
    EffectParams(const EffectParams&) = default;
    EffectParams& operator=(const EffectParams&) = default;

    // Stores a value (replacing what the slot held). A slot outside 0..36 is fatal.
    template <class T> void Set(int slot, const T& value) { at(slot) = value; }
    void Clear(int slot) { at(slot) = std::any(); }
    bool IsSet(int slot) const { return at(slot).has_value(); }

    // False (out untouched) when the slot is empty or holds another type; else writes out.
    template <class T> bool Get(int slot, T& out) const
    {
        const T* p = std::any_cast<T>(&at(slot));
        if (!p)
            return false;
        out = *p;
        return true;
    }

    // What a technique reads in the middle of a frame: the value, or the fallback when the slot
    // is empty or holds another type. The first such miss per effect name, slot and type is
    // logged; nothing is thrown.
    template <class T> T Value(int slot, const T& fallback, const char* reader = "effect") const
    {
        const T* p = std::any_cast<T>(&at(slot));
        if (p)
            return *p;
        reportMiss(slot, typeid(T), reader);
        return fallback;
    }

    const std::any& Raw(int slot) const { return at(slot); }

  private:
    std::any& at(int slot);
    const std::any& at(int slot) const;
    void reportMiss(int slot, const std::type_info& wanted, const char* reader) const;

    std::any slots_[kNumSlots];
};

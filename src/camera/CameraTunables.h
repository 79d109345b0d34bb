#pragma once
// Registering a camera's tunables: process-wide floats, each within -limit..limit, in the order
// given.

#include "debug/Tweaker.h"

#include <initializer_list>

namespace camera_detail {

struct Tunable {
    const char* name;
    float* value;
    float limit;
    float step;
};

inline void addTunables(TweakableOwner& owner, const char* group, std::initializer_list<Tunable> list)
{
    for (const Tunable& t : list)
        owner.add(t.name, t.value, -t.limit, t.limit, t.step, group);
}

} // namespace camera_detail

#pragma once
// Process-wide tuning values of the rider, registered with the tweak panel once: again only after
// the registry was emptied, so riders coming and going add no duplicates and the panel never
// points at freed memory.

#include "debug/Tweaker.h"

#include <string>

namespace rider {

// Whether the group already holds a value of that name.
inline bool isRegistered(const std::string& group, const std::string& name)
{
    const auto& groups = Tweaker::instance()->groups();
    auto it = groups.find(group);
    if (it == groups.end())
        return false;
    for (const auto& t : it->second)
        if (t->getName() == name)
            return true;
    return false;
}

} // namespace rider

#include "gfx/EffectParams.h"

#include "utils/Assert.h"
#include "utils/Log.h"

#include <set>
#include <string>
#include <tuple>

std::any& EffectParams::at(int slot)
{
    QB_ASSERT(slot >= 0 && slot < kNumSlots);
    return slots_[slot];
}

const std::any& EffectParams::at(int slot) const
{
    QB_ASSERT(slot >= 0 && slot < kNumSlots);
    return slots_[slot];
}

void EffectParams::reportMiss(int slot, const std::type_info& wanted, const char* reader) const
{
    // Once per reader, slot and type: a missing parameter is a setup fault, not a per-frame
    // event, and the log must not fill with it.
    static std::set<std::tuple<std::string, int, std::string>> reported;
    const std::string who = reader ? reader : "effect";
    if (!reported.emplace(who, slot, wanted.name()).second)
        return;
    const std::any& held = slots_[slot];
    if (!held.has_value())
        logMessage(&LOG_WARNING, "%s: parameter slot %d is empty; its default is used", who.c_str(), slot);
    else
        logMessage(&LOG_WARNING, "%s: parameter slot %d holds %s, not %s; its default is used", who.c_str(), slot,
                   held.type().name(), wanted.name());
}

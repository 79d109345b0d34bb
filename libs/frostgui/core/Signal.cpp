#include "frostgui/core/Signal.h"

#include <vector>

namespace Frost {

SlotHolder::~SlotHolder()
{
    disconnectAll();
}

void SlotHolder::signalConnect(BasicSignal* signal)
{
    signals_.insert(signal);
}

void SlotHolder::signalDisconnect(BasicSignal* signal)
{
    signals_.erase(signal);
}

void SlotHolder::disconnectAll()
{
    // A signal's slotDisconnect does not call back into this set, but walking a copy keeps the
    // loop independent of that.
    const std::vector<BasicSignal*> signals(signals_.begin(), signals_.end());
    signals_.clear();
    for (BasicSignal* signal : signals)
        signal->slotDisconnect(this);
}

bool SlotHolder::isConnectedTo(const BasicSignal* signal) const
{
    return signals_.count(const_cast<BasicSignal*>(signal)) != 0;
}

} // namespace Frost

#pragma once
// Real-time milliseconds from the steady clock: the default pace of the sky's timers where the
// hub has not installed its own.

#include <chrono>
#include <cstdint>

namespace sky {

inline uint32_t steadyMilliseconds()
{
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

} // namespace sky

#pragma once
// The toolkit's clock: milliseconds since the program started, from a monotonic source. Double
// clicks and timers measure with it. Tests may substitute their own source.

#include <cstdint>
#include <functional>

namespace Frost {
namespace Clock {

// Milliseconds since the first use of the clock in this process (wraps after 49 days; callers
// take differences as unsigned values).
uint32_t milliseconds();

// Replaces the source (null restores the monotonic one).
void setSource(std::function<uint32_t()> source);

} // namespace Clock
} // namespace Frost

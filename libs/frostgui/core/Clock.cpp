#include "frostgui/core/Clock.h"

#include <chrono>

namespace Frost {
namespace Clock {

namespace {

std::function<uint32_t()>& source()
{
    // Leaked on purpose: windows and timers may ask the clock during static destruction.
    static auto* fn = new std::function<uint32_t()>();
    return *fn;
}

uint32_t monotonicMilliseconds()
{
    using namespace std::chrono;
    static const steady_clock::time_point start = steady_clock::now();
    return static_cast<uint32_t>(duration_cast<std::chrono::milliseconds>(steady_clock::now() - start).count());
}

} // namespace

uint32_t milliseconds()
{
    const auto& fn = source();
    return fn ? fn() : monotonicMilliseconds();
}

void setSource(std::function<uint32_t()> fn)
{
    source() = std::move(fn);
}

} // namespace Clock
} // namespace Frost

#pragma once
// A time-of-day and weather object of the test's own (it is Enviro::instance() while it lives),
// on a hand-moved millisecond clock with a fixed update interval.

#include "sky/Enviro.h"

#include <cstdint>

namespace qbtest {

struct EnviroFixture {
    uint32_t nowMs = 1000;
    int intervalMs = 8;
    Enviro enviro;

    EnviroFixture()
    {
        enviro.setClockSource([this] { return nowMs; });
        enviro.setIntervalSource([this] { return intervalMs; });
    }
    // Sets the hour and weather and recomputes the sun at once.
    void at(float hour, float badWeather = 0.0f)
    {
        enviro.setTimeOfDay(hour);
        enviro.setBadWeather(badWeather);
        enviro.update(true);
    }
};

} // namespace qbtest

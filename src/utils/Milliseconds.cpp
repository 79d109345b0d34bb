/*
 * Splits milliseconds into clock fields, truncating: 3661239 ms gives 1, 1, 1 and 23; hours do not
 * wrap.
 */
#include "utils/Milliseconds.h"

void splitMilliseconds(unsigned int ms, int& hours, int& minutes, int& seconds, int& hundredths)
{
    const unsigned int s = ms / 1000u;
    hours = static_cast<int>(s / 3600u);
    minutes = static_cast<int>((s / 60u) % 60u);
    seconds = static_cast<int>(s % 60u);
    hundredths = static_cast<int>((ms / 10u) % 100u);
}

#pragma once
// A time in milliseconds cut into what the screens print.

// s = ms / 1000; hours = s / 3600, minutes = (s / 60) mod 60, seconds = s mod 60,
// hundredths = (ms / 10) mod 100 (unsigned, truncating).
void splitMilliseconds(unsigned int ms, int& hours, int& minutes, int& seconds, int& hundredths);

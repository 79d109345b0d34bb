#pragma once
// The one polling primitive of the test support. What a test waits for from another process (a
// line in a file, a child's end, a window drawn) reaches it through nothing it can block on, so
// it is looked at again and again; every such wait goes through here, and so does its pause.
// Header only and free of the drivers, so that the lowest support files can use it.

#include <chrono>
#include <thread>

namespace qbtest {

// Asks done() every periodMs until it says yes or the seconds are up (then once more); true when
// it said yes. A done() that acts as well as looks (a key pressed, then its answer awaited) is
// asked as often as the answer may take.
template <class Done> bool pollUntil(Done&& done, double seconds, int periodMs = 100)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(periodMs)); // the polling period
    }
    return done();
}

// A time-out longer than any test runs, for a poll that ends only on its condition.
constexpr double kPollForever = 1e7;

} // namespace qbtest

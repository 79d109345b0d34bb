#pragma once
// The running hub of the game-flow benchmarks: its window, the game's states and an idle state
// to park in, over the default world's packages. Made once per process.

namespace qbbench {

// The idle state the hub starts in and the benchmarks return to.
constexpr const char* kBenchIdle = "BenchIdle";

// False (and nothing made) without a display or the generated media.
bool ensureGameHub();

} // namespace qbbench

#pragma once
// The number of allocations (operator new, every form) the benchmark executable has made, for
// benchmarks that must show a loop allocates nothing. Counting costs one relaxed atomic add.

namespace qbbench {
long long allocationCount();
} // namespace qbbench

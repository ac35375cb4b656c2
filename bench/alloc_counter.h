// Counts heap allocations made by this process (the bench binary replaces the
// global operator new), so benchmarks can report allocations per iteration.
#pragma once
#include <cstdint>

namespace ht::bench {
uint64_t AllocationCount();
}

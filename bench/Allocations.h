// Heap allocations made by this benchmark program so far (a replaced global
// operator new counts them), to show that a steady frame allocates nothing.
#pragma once

#include <cstdint>

namespace bench {
uint64_t AllocationCount();
}

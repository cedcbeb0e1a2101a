// Heap allocations made by this benchmark program so far (a replaced global
// operator new counts them), to show that a steady frame allocates nothing.
#pragma once

#include <cstdint>

namespace benchmark {
class State;
}
namespace engine {
class Engine;
}

namespace bench {
uint64_t AllocationCount();
// One engine frame per benchmark iteration; sets the counter "allocs_per_frame".
void FramesCountingAllocations(benchmark::State& state, engine::Engine& engine);
}  // namespace bench

/*
 * Counts heap allocations by replacing the global operator new forms below, so the engine's own
 * allocations in the same program add to one running total. The total is not reset: a measurement
 * reads it before and after and subtracts. The memory comes from malloc, so the deletes must hand
 * it to free.
 */
#include "bench/Allocations.h"

#include <cstdlib>
#include <new>

#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"

namespace {
uint64_t allocations = 0;
}

namespace bench {
uint64_t AllocationCount() { return allocations; }

void FramesCountingAllocations(benchmark::State& state, engine::Engine& engine) {
  uint64_t frames = 0;
  const uint64_t before = allocations;
  for (auto _ : state) {
    engine.Frame();
    ++frames;
  }
  const uint64_t allocs = allocations - before;
  state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0;
}
}  // namespace bench

void* operator new(std::size_t n) {
  ++allocations;
  // malloc may return null for zero bytes, which would look like a failure here, so one byte is
  // asked for.
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
  ++allocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  ++allocations;
  return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  ++allocations;
  return std::malloc(n ? n : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

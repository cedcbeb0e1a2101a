/*
 * Runs the coroutines that components start, one slot each, and recycles the memory of their
 * frames through free lists by size. Start puts a routine in a slot and runs it to its first wait;
 * the two Resume passes then scan the slots and step those whose wait is over. Every step goes
 * through RunStep, which frees the slot or records when the next wait began. Handles pair a slot
 * index with a generation, so one kept after its routine ended matches nothing.
 */
#include "engine/core/Routines.h"

#include <array>
#include <cstdlib>
#include <new>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/HookGuard.h"
#include "engine/core/Time.h"

namespace engine {

namespace {

// Coroutine frames are recycled by size class so that a routine started every
// frame (smoke puffs, bullets) reuses memory. Single game thread, no locks.
constexpr std::size_t kClassBytes = 64;
constexpr std::size_t kClasses = 32;  // pooled up to 2 KiB

struct FreeBlock {
  FreeBlock* next;
};

std::array<FreeBlock*, kClasses>& FreeLists() {
  static std::array<FreeBlock*, kClasses> lists{};
  return lists;
}

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
  // Rounds up to whole blocks: a 200-byte frame gives (200 + 63) / 64 = 4 and takes 256 bytes.
  // operator delete must reach the same class, or a block would join a list of another size.
  std::size_t cls = (size + kClassBytes - 1) / kClassBytes;
  if (cls >= kClasses) return ::operator new(size);
  auto& head = FreeLists()[cls];
  if (head) {
    FreeBlock* b = head;
    head = b->next;
    return b;
  }
  return ::operator new(cls * kClassBytes);
}

void Routine::promise_type::operator delete(void* p, std::size_t size) noexcept {
  std::size_t cls = (size + kClassBytes - 1) / kClassBytes;
  if (cls >= kClasses) {
    ::operator delete(p);
    return;
  }
  // The dead frame's own memory holds the link, so giving it back allocates nothing.
  auto* b = static_cast<FreeBlock*>(p);
  b->next = FreeLists()[cls];
  FreeLists()[cls] = b;
}

Routines::~Routines() {
  for (auto& s : slots_)
    if (s.handle) s.handle.destroy();
}

RoutineHandle Routines::Start(Component& owner, Routine routine, const Time& time, uint64_t frame) {
  Routine::Handle h = routine.Release();
  if (!h) return {};
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
    // The free list can then take back every slot without growing: routines
    // that end together (a row of tiles shown) allocate nothing.
    if (free_.capacity() < slots_.capacity()) free_.reserve(slots_.capacity());
  }
  uint32_t gen = nextGeneration_++;
  // 0 means no routine in a handle, so the counter skips it when it wraps.
  if (nextGeneration_ == 0) nextGeneration_ = 1;
  Slot& s = slots_[index];
  s = Slot{};
  s.handle = h;
  s.owner = &owner;
  s.generation = gen;
  ++owner.routineCount_;
  ++active_;
  // Both counts are raised before this because a routine without a wait is freed in here, which
  // lowers them again. The handle returned is then already stale.
  RunStep(index, time, frame);
  return RoutineHandle{index, gen};
}

void Routines::RunStep(uint32_t index, const Time& time, uint64_t frame) {
  Routine::Handle h = slots_[index].handle;
  slots_[index].running = true;
  h.resume();
  // The routine may have started others: slots_ can have moved.
  Slot& s = slots_[index];
  s.running = false;
  if (std::exception_ptr thrown = h.promise().exception) {
    // Read before Free, which clears the slot's owner; the exception was copied out likewise, as
    // its promise dies with the frame.
    Component* owner = s.owner;
    Free(index);
    if (owner) CallGuarded(*owner, "a routine", [&] { std::rethrow_exception(thrown); });
    return;
  }
  if (h.done() || s.stopRequested) {
    Free(index);
    return;
  }
  const WaitRequest& w = h.promise().wait;
  s.frameRegistered = frame;
  switch (w.kind) {
    case WaitKind::ScaledSeconds:
      // At time 10 a wait of 0.15 gives 10.15, and the first later frame to reach that resumes it.
      s.resumeAt = time.time + w.seconds;
      break;
    case WaitKind::RealSeconds:
      s.resumeAt = time.realTime + w.seconds;
      break;
    default:
      s.resumeAt = 0;
      break;
  }
}

// Only for a suspended routine: destroying a running coroutine is undefined, so Stop and StopAll
// just flag that one.
void Routines::Free(uint32_t index) {
  Slot& s = slots_[index];
  if (s.handle) s.handle.destroy();
  s.handle = {};
  if (s.owner) --s.owner->routineCount_;
  s.owner = nullptr;
  s.generation = 0;
  s.stopRequested = false;
  free_.push_back(index);
  --active_;
}

void Routines::Stop(RoutineHandle handle) {
  if (!handle || handle.index >= slots_.size()) return;
  Slot& s = slots_[handle.index];
  // A handle {3, 7} does nothing once slot 3 holds generation 9.
  if (s.generation != handle.generation || !s.handle) return;
  if (s.running) {
    s.stopRequested = true;  // freed when it next suspends
    return;
  }
  Free(handle.index);
}

void Routines::StopAll(Component& owner) {
  if (owner.routineCount_ == 0) return;
  for (uint32_t i = 0; i < slots_.size(); ++i) {
    Slot& s = slots_[i];
    if (s.owner != &owner || !s.handle) continue;
    if (s.running)
      s.stopRequested = true;
    else
      Free(i);
  }
}

bool Routines::IsRunning(RoutineHandle handle) const {
  if (!handle || handle.index >= slots_.size()) return false;
  const Slot& s = slots_[handle.index];
  return s.generation == handle.generation && s.handle && !s.stopRequested;
}

bool Routines::Ready(const Slot& s, const Time& time, uint64_t frame) const {
  if (!s.handle || s.running || s.stopRequested) return false;
  const WaitRequest& w = s.handle.promise().wait;
  switch (w.kind) {
    case WaitKind::NextFrame:
      return s.frameRegistered < frame;
    case WaitKind::ScaledSeconds:
      return s.frameRegistered < frame && (w.seconds <= 0 || time.time >= s.resumeAt);
    case WaitKind::RealSeconds:
      return s.frameRegistered < frame && (w.seconds <= 0 || time.realTime >= s.resumeAt);
    case WaitKind::SceneLoad:
      // No frame check here: a finished or null load can resume in the frame the wait began.
      return !w.load || w.load->isDone;
    case WaitKind::EndOfFrame:
      return false;
  }
  return false;
}

void Routines::ResumeFrame(const Time& time, uint64_t frame) {
  // Slots added during the pass wait for the next one. A reused slot further on may still be
  // visited, and the frame check in Ready holds back its timed waits.
  const uint32_t count = static_cast<uint32_t>(slots_.size());
  for (uint32_t i = 0; i < count; ++i) {
    if (!Ready(slots_[i], time, frame)) continue;
    RunStep(i, time, frame);
  }
}

void Routines::ResumeEndOfFrame(const Time& time, uint64_t frame) {
  const uint32_t count = static_cast<uint32_t>(slots_.size());
  for (uint32_t i = 0; i < count; ++i) {
    Slot& s = slots_[i];
    if (!s.handle || s.running || s.stopRequested) continue;
    // A wait begun earlier in this same frame counts too. A routine that waits for the end of the
    // frame again is already behind the scan, so it runs once per pass.
    if (s.handle.promise().wait.kind != WaitKind::EndOfFrame) continue;
    RunStep(i, time, frame);
  }
}

}  // namespace engine

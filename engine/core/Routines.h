// The scheduler behind Component::StartRoutine. Owned by the Engine.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Routine.h"

namespace engine {

class Component;
struct Time;

class Routines {
 public:
  Routines() = default;
  Routines(const Routines&) = delete;
  Routines& operator=(const Routines&) = delete;
  ~Routines();

  RoutineHandle Start(Component& owner, Routine routine, const Time& time, uint64_t frame);
  void Stop(RoutineHandle handle);
  void StopAll(Component& owner);
  bool IsRunning(RoutineHandle handle) const;

  // Step 5 of the frame: everything waiting for a frame, seconds or a load.
  void ResumeFrame(const Time& time, uint64_t frame);
  // Step 9: everything waiting for the end of the frame.
  void ResumeEndOfFrame(const Time& time, uint64_t frame);

  size_t activeCount() const { return active_; }

 private:
  struct Slot {
    Routine::Handle handle;
    Component* owner = nullptr;
    uint32_t generation = 0;
    uint64_t frameRegistered = 0;
    double resumeAt = 0;
    bool running = false;
    bool stopRequested = false;
  };

  void RunStep(uint32_t index, const Time& time, uint64_t frame);
  void Free(uint32_t index);
  bool Ready(const Slot& s, const Time& time, uint64_t frame) const;

  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
  uint32_t nextGeneration_ = 1;
  size_t active_ = 0;
};

}  // namespace engine

/*
 * Produces the random sequence and shapes it into integers, floats, rotations and points. Each
 * draw goes through NextU32 and advances the shared state, so adding or reordering calls changes
 * every later result.
 */
#include "engine/core/Random.h"

#include <cmath>

namespace engine {

namespace {
// Advances `x` as well as returning a mixed value, so two calls in a row give different words.
uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
}  // namespace

void Random::Seed(uint64_t seed) {
  uint64_t x = seed;
  uint64_t a = SplitMix(x), b = SplitMix(x);
  s_[0] = static_cast<uint32_t>(a);
  s_[1] = static_cast<uint32_t>(a >> 32);
  s_[2] = static_cast<uint32_t>(b);
  s_[3] = static_cast<uint32_t>(b >> 32);
  // An all-zero state would stay zero and yield 0 forever.
  if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

uint32_t Random::NextU32() {
  const uint32_t result = Rotl(s_[1] * 5, 7) * 9;
  const uint32_t t = s_[1] << 9;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 11);
  return result;
}

// The 64-bit span keeps max - min from overflowing. With Range(0, 10), a draw of 0x80000000 gives
// 5.
int Random::Range(int min, int max) {
  if (max <= min) return min;
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
  // Lemire's multiply-shift; the tiny bias is irrelevant for a game.
  uint64_t r = (static_cast<uint64_t>(NextU32()) * span) >> 32;
  return static_cast<int>(min + static_cast<int64_t>(r));
}

// The top 24 bits fit a float exactly; dividing by 2^24 - 1 makes 1 reachable.
float Random::Value() { return static_cast<float>(NextU32() >> 8) / static_cast<float>((1u << 24) - 1); }

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

glm::quat Random::Rotation() {
  // Shoemake's uniform rotation from three uniforms.
  float u1 = Value(), u2 = Value(), u3 = Value();
  constexpr float kTwoPi = 6.28318530718f;
  float a = std::sqrt(1 - u1), b = std::sqrt(u1);
  return glm::normalize(glm::quat(b * std::cos(kTwoPi * u3), a * std::sin(kTwoPi * u2), a * std::cos(kTwoPi * u2),
                                  b * std::sin(kTwoPi * u3)));
}

// Each try takes three draws, so the number consumed varies.
glm::vec3 Random::InsideUnitSphere() {
  // Rejection from the enclosing cube: uniform, and about two tries on average.
  for (;;) {
    glm::vec3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

}  // namespace engine

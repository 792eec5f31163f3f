#pragma once

#include <cstdint>
#include <random>

namespace platform {

// The one seedable source of random numbers; the headless runner fixes the seed.
class Random {
 public:
  explicit Random(uint64_t seed = 5489u) : gen_(seed) {}
  void Seed(uint64_t seed) { gen_.seed(seed); }

  // Integer in [min, maxExclusive); min when the range is empty.
  int Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    return std::uniform_int_distribution<int>(min, maxExclusive - 1)(gen_);
  }
  // Integer in [min, max].
  int RangeInclusive(int min, int max) {
    if (max <= min) return min;
    return std::uniform_int_distribution<int>(min, max)(gen_);
  }
  // Float in [min, max]; the bounds may come in either order.
  float Range(float min, float max) {
    if (max < min) std::swap(min, max);
    if (max == min) return min;
    return min + (max - min) * Value();
  }
  // Float in [0, 1].
  float Value() { return static_cast<float>(gen_() >> 40) / static_cast<float>((1u << 24) - 1); }

 private:
  std::mt19937_64 gen_;
};

}  // namespace platform

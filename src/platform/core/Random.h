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
    return RangeInclusive(min, maxExclusive - 1);
  }
  // Integer in [min, max].
  int RangeInclusive(int min, int max) {
    if (max <= min) return min;
    // Spelled out rather than std::uniform_int_distribution, whose mapping each standard library
    // chooses (the browser build's differs from the desktop's): this is the one the desktop's
    // library uses (multiply and shift, with rejection), so a seed plays the same game everywhere.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min) + 1;
    unsigned __int128 product = static_cast<unsigned __int128>(gen_()) * span;
    uint64_t low = static_cast<uint64_t>(product);
    if (low < span) {
      const uint64_t threshold = (0 - span) % span;
      while (low < threshold) {
        product = static_cast<unsigned __int128>(gen_()) * span;
        low = static_cast<uint64_t>(product);
      }
    }
    return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(product >> 64));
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

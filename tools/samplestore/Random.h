#pragma once
// The sample generator's random numbers: splitmix64, whose sequence is fixed by its
// definition, so that a seed gives the same store with every compiler and library
// (the distributions of <random> are not the same everywhere).

#include <cstddef>
#include <cstdint>
#include <string>

namespace samplestore {

class Random {
public:
    explicit Random(uint64_t seed) : mState(seed) {}

    uint64_t Next() {
        uint64_t z = (mState += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // A number from 0 to bound - 1; bound must not be 0. The slight bias of the modulo
    // does not matter for sample data.
    uint64_t Below(uint64_t bound) { return Next() % bound; }
    size_t Between(size_t low, size_t high) {
        return low + static_cast<size_t>(Below(high - low + 1));
    }
    bool OneIn(uint64_t n) { return Below(n) == 0; }
    template <class T, size_t N>
    const T& Pick(const T (&items)[N]) {
        return items[Below(N)];
    }

    // `count` bytes of noise, appended to `out`.
    void AppendNoise(std::string& out, size_t count) {
        const size_t start = out.size();
        out.resize(start + count);
        uint64_t bits = 0;
        for (size_t i = 0; i < count; ++i, bits >>= 8) {
            if (i % 8 == 0) bits = Next();
            out[start + i] = static_cast<char>(bits & 0xFF);
        }
    }

private:
    uint64_t mState;
};

}  // namespace samplestore

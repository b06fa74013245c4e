// Counts the heap allocations of the whole program while counting is switched on, so a benchmark
// can prove a loop allocates nothing.
#pragma once

#include <atomic>
#include <cstdint>

inline std::atomic<bool> g_counting{false};
inline std::atomic<uint64_t> g_allocations{0};

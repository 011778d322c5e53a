// Long-number text of amounts against plain number printing.
//
// Counts heap allocations through a counting global operator new: a call should allocate
// nothing but its result string (and nothing at all when the result fits the string's own
// small buffer, 15 characters in libstdc++).

#include <benchmark/benchmark.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "engine/NumberChars.h"
#include "engine/Culture.h"
#include "engine/Platform.h"
#include "game/format/FormatNumbers.h"

namespace {

std::size_t allocationCount = 0;

constexpr std::size_t ValueCount = 1024;
constexpr std::size_t SmallStringCapacity = 15;

/// Amounts from 0 to the largest double, spread evenly over the powers of ten.
std::vector<double> SpreadToLargest() {
  std::mt19937_64 random(42);
  std::uniform_real_distribution<double> power(0.0, std::log10(DBL_MAX));
  std::vector<double> values;
  values.reserve(ValueCount);
  values.push_back(0.0);
  values.push_back(DBL_MAX);
  while (values.size() < ValueCount) {
    values.push_back(std::pow(10.0, power(random)));
  }
  return values;
}

/// Amounts below one million, spread evenly.
std::vector<double> BelowOneMillion() {
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> amount(0.0, 999999.99);
  std::vector<double> values(ValueCount);
  for (double& value : values) {
    value = amount(random);
  }
  return values;
}

void Baseline_SnprintfBelowOneMillion(benchmark::State& state) {
  const std::vector<double> values = BelowOneMillion();
  char buffer[64];
  std::size_t i = 0;
  const std::size_t before = allocationCount;
  for (auto _ : state) {
    const int length = std::snprintf(buffer, sizeof buffer, "%.2f", values[i]);
    benchmark::DoNotOptimize(length);
    benchmark::DoNotOptimize(buffer);
    i = (i + 1) % ValueCount;
  }
  state.counters["allocs_per_call"] =
      benchmark::Counter(static_cast<double>(allocationCount - before), benchmark::Counter::kAvgIterations);
}

void RunNumberWithText(benchmark::State& state, const std::vector<double>& values) {
  Engine::Culture::SetCurrent(Engine::Culture());
  std::size_t i = 0;
  std::size_t heapResults = 0;
  const std::size_t before = allocationCount;
  for (auto _ : state) {
    std::string text = Vendrisk::FormatNumbers::GetNumberWithText(values[i]);
    heapResults += text.size() > SmallStringCapacity ? 1U : 0U;
    benchmark::DoNotOptimize(text.data());
    i = (i + 1) % ValueCount;
  }
  state.counters["allocs_per_call"] =
      benchmark::Counter(static_cast<double>(allocationCount - before), benchmark::Counter::kAvgIterations);
  state.counters["heap_results_per_call"] =
      benchmark::Counter(static_cast<double>(heapResults), benchmark::Counter::kAvgIterations);
}

void NumberWithText_SpreadToLargest(benchmark::State& state) { RunNumberWithText(state, SpreadToLargest()); }

void NumberWithText_BelowOneMillion(benchmark::State& state) { RunNumberWithText(state, BelowOneMillion()); }

void FormatNumber_N2_BelowOneMillion(benchmark::State& state) {
  const std::vector<double> values = BelowOneMillion();
  const Engine::Culture culture;
  std::size_t i = 0;
  const std::size_t before = allocationCount;
  for (auto _ : state) {
    std::string text = culture.FormatNumber(values[i], 2);
    benchmark::DoNotOptimize(text.data());
    i = (i + 1) % ValueCount;
  }
  state.counters["allocs_per_call"] =
      benchmark::Counter(static_cast<double>(allocationCount - before), benchmark::Counter::kAvgIterations);
}

// The platform's scientific digits (Arg 0) against the C library's "%.*e" (Arg 1), side by side.
void ScientificText_SpreadToLargest(benchmark::State& state) {
  const std::vector<double> values = SpreadToLargest();
  const bool printed = state.range(0) != 0;
  std::size_t i = 0;
  for (auto _ : state) {
    std::string text = printed ? Engine::PrintedScientificText(values[i], 16) : Engine::Platform::ScientificText(values[i], 16);
    benchmark::DoNotOptimize(text.data());
    i = (i + 1) % ValueCount;
  }
}

BENCHMARK(Baseline_SnprintfBelowOneMillion);
BENCHMARK(ScientificText_SpreadToLargest)->Arg(0)->Arg(1);
BENCHMARK(NumberWithText_SpreadToLargest);
BENCHMARK(NumberWithText_BelowOneMillion);
BENCHMARK(FormatNumber_N2_BelowOneMillion);

}  // namespace

// Counting allocation. Not inlined, so that the compiler does not pair a new-expression
// with the bare malloc/free inside and warn about a mismatch.
[[gnu::noinline]] void* operator new(std::size_t size) {
  ++allocationCount;
  if (void* block = std::malloc(size == 0 ? 1 : size)) {
    return block;
  }
  throw std::bad_alloc();
}

[[gnu::noinline]] void operator delete(void* block) noexcept { std::free(block); }

[[gnu::noinline]] void operator delete(void* block, std::size_t) noexcept { std::free(block); }

BENCHMARK_MAIN();

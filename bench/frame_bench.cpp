// One frame of a scene of 5,000 objects, each with a component that has an Update.
#include <benchmark/benchmark.h>

#include <string>

#include "sdk/engine/core/engine.h"
#include "sdk/engine/core/log.h"

namespace {

constexpr int kObjects = 5000;

// DoNotOptimize keeps the compiler from dropping the increment, so every Update does some real
// work.
struct Ticker : engine::Component {
  long ticks = 0;
  void Update() override { benchmark::DoNotOptimize(++ticks); }
};

void BM_FrameOf5000Updates(benchmark::State& state) {
  engine::Debug::SetEcho(false);
  // The library may call this function several times while it settles on an iteration count, so
  // each call begins and ends with a Reset.
  engine::Engine::Reset();
  engine::SceneManager::SetBuildList({{"Bench", [](engine::Scene&) {
                                         for (int i = 0; i < kObjects; ++i)
                                           engine::GameObject::Create("ticker " + std::to_string(i))
                                               .AddComponent<Ticker>();
                                       }}});
  auto& e = engine::Engine::Get();
  e.Boot(0);
  e.Step(1.0 / 30);  // the Starts
  for (auto _ : state) e.Step(1.0 / 30);
  // The inverted rate divides the time by iterations times objects, giving the time per object: a
  // frame of 100 microseconds shows as 20 ns.
  state.counters["per_object"] =
      benchmark::Counter(kObjects, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  engine::Engine::Reset();
}
BENCHMARK(BM_FrameOf5000Updates)->Unit(benchmark::kMicrosecond);

}  // namespace

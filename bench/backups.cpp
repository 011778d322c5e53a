// What a backup costs the frame that makes it, beside a plain save; and the save text both ways.
//
// Backup/<miners>: a periodic backup into a folder that already holds ten (so each one also
// lists the folder and removes the oldest): serialising, the durable write, the pruning.
// Save/<miners>: the game's save of the same record, for the ratio.
// EncodeText/<miners>, DecodeText/<miners>: the export text of the save, and reading it back
// with its checks (version, base64, CRC-32, the record loads).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "game/core/SaveBackups.h"
#include "bench/BenchData.h"
#include "game/core/SaveFormat.h"
#include "game/core/SaveStorage.h"
#include "game/core/SaveText.h"

namespace {

namespace fs = std::filesystem;

using Bench::Scratch;
using Bench::WithMiners;

void BM_Backup(benchmark::State& state) {
  Scratch scratch("backups");
  Vendrisk::SaveBackups backups(scratch.path / "data");
  const GameData game = WithMiners(static_cast<int>(state.range(0)));
  for (int i = 0; i < 10; ++i) backups.MakeOrLog(Vendrisk::BackupKind::Periodic, game);
  for (auto _ : state) {
    if (!backups.MakeOrLog(Vendrisk::BackupKind::Periodic, game)) {
      state.SkipWithError("backup failed");
      break;
    }
  }
}

void BM_Save(benchmark::State& state) {
  Scratch scratch("backups");
  Vendrisk::SaveStorage storage(scratch.path / "data", [](const std::string&) {});
  const GameData game = WithMiners(static_cast<int>(state.range(0)));
  storage.Save(game);
  for (auto _ : state) storage.Save(game);
}

void BM_EncodeText(benchmark::State& state) {
  const std::vector<uint8_t> bytes = Vendrisk::SerializeGameData(WithMiners(static_cast<int>(state.range(0))));
  for (auto _ : state) benchmark::DoNotOptimize(Vendrisk::EncodeSaveText(bytes));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

void BM_DecodeText(benchmark::State& state) {
  const std::vector<uint8_t> bytes = Vendrisk::SerializeGameData(WithMiners(static_cast<int>(state.range(0))));
  const std::string text = Vendrisk::EncodeSaveText(bytes);
  for (auto _ : state) benchmark::DoNotOptimize(Vendrisk::DecodeSaveText(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

BENCHMARK(BM_Backup)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond)->MinTime(1.0)->Repetitions(5);
BENCHMARK(BM_Save)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond)->MinTime(1.0)->Repetitions(5);
BENCHMARK(BM_EncodeText)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeText)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

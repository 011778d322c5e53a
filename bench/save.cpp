// One save of the game record: serialising only, serialising plus the durable write of
// SaveStorage, and the same durable write of ready bytes as a baseline.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/BenchData.h"
#include "game/core/SaveFormat.h"
#include "game/core/SaveStorage.h"

namespace {

namespace fs = std::filesystem;

using Bench::Scratch;
using Bench::WithMiners;

// The record is built before the loop, so only serialising is timed; every pass fills the same
// vector.
void BM_Serialize(benchmark::State& state) {
  const GameData game = WithMiners(static_cast<int>(state.range(0)));
  std::vector<uint8_t> buffer;
  for (auto _ : state) {
    Vendrisk::SerializeGameData(game, buffer);
    benchmark::DoNotOptimize(buffer.data());
  }
  // Each pass serialises the same record, so the last size stands for all: 500 passes of 2000
  // bytes report 1000000 bytes.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * buffer.size()));
}

void BM_SerializeAndDurableWrite(benchmark::State& state) {
  Scratch scratch("save");
  Vendrisk::SaveStorage storage(scratch.path / "data", [](const std::string&) {});
  const GameData game = WithMiners(static_cast<int>(state.range(0)));
  for (auto _ : state) storage.Save(game);
}

// Temp file, write, fsync, rename, fsync folder: the write that SaveStorage does, of ready bytes.
void BM_DurableWriteBaseline(benchmark::State& state) {
  Scratch scratch("save");
  const fs::path folder = scratch.path / "data";
  fs::create_directories(folder);
  const std::vector<uint8_t> bytes = Vendrisk::SerializeGameData(WithMiners(static_cast<int>(state.range(0))));
  // The temp file shares the target's folder because rename cannot move a file across file
  // systems.
  const std::string temp = (folder / "DataGame.data.tmp").string();
  const std::string target = (folder / "DataGame.data").string();
  for (auto _ : state) {
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // The tests run in order: a short write counts as failure and skips fsync. The data must reach
    // the disk before the rename, or a crash could leave the target name on incomplete contents.
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) || ::fsync(fd) != 0) {
      // SkipWithError does not leave the loop by itself, hence the break.
      state.SkipWithError("write failed");
      break;
    }
    ::close(fd);
    if (::rename(temp.c_str(), target.c_str()) != 0) {
      state.SkipWithError("rename failed");
      break;
    }
    // The rename changes the folder's entries, so the folder needs its own fsync to make the new
    // name durable.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::fsync(dir);
    ::close(dir);
  }
}

BENCHMARK(BM_Serialize)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SerializeAndDurableWrite)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DurableWriteBaseline)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

// deepveins-balance: plays the real game headless under upgrade strategies and reports how long
// each ascension takes.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/lib/Balance.h"
#include "engine/NumberChars.h"
#include "game/core/SaveFormat.h"
#include "game/core/SaveStorage.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* Usage =
    "Usage: deepveins-balance --strategy NAME[,NAME...] --hours H --out DIR [options]\n"
    "  Plays Deep Veins headless (the same scene and rules as deepveins --headless, saves kept in\n"
    "  memory) and writes, per strategy, DIR/<strategy>/timeline.csv (a row per simulated 10 s),\n"
    "  ascensions.csv, actions.script (the run as a headless runner script) and final.data; then\n"
    "  draws the plots and DIR/report.md over every run found in DIR.\n"
    "Strategies (several run side by side, one process each):\n"
    "  cheapest   buys whatever affordable upgrade costs least\n"
    "  payback    buys the upgrade that pays for itself soonest, judged by the measured income\n"
    "  idle       never taps; buys as payback does\n"
    "Options:\n"
    "  --strategy NAME[,NAME...]  may be repeated\n"
    "  --hours H                  simulated hours of play (above 0)\n"
    "  --taps-per-second R        taps of the tapping strategies (default 5, at most 30)\n"
    "  --seed N                   random seed (default 1)\n"
    "  --from SAVE                start from this save file instead of a fresh game\n"
    "  --video                    ascend through the rewarded video (two red gems)\n"
    "  --out DIR                  where the runs and the report go\n"
    "  --settings FILE            settings file (default: the installed deepveins.settings.json)\n"
    "  --no-report                write the runs only, no plots or report\n"
    "  --help\n";

// What the command line decides. The settings in `run` are shared by every strategy; RunOne copies
// them and fills in its own strategy, so one run cannot change another's.
struct Options {
  std::vector<App::Strategy> strategies;
  App::BalanceOptions run;
  bool tapsGiven = false;
  fs::path from;
  fs::path out;
  bool report = true;
};

// The whole of `text` as a decimal number above 0, as strictly as the game's own options read
// theirs: no blanks, no hexadecimal or other forms, nothing after it.
double PositiveNumber(const std::string& text, const char* what) {
  double v = 0;
  const Engine::ParseResult r = Engine::ParseDouble(text.data(), text.data() + text.size(), v);
  // The end check refuses text that is a number only at its start: "5x" parses as 5 but stops one
  // character early. An overflow to infinity fails the finite check, and zero or less fails the
  // last one.
  if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size() || !std::isfinite(v) || !(v > 0)) {
    throw std::invalid_argument(std::string(what) + " takes a number above 0, not '" + text + "'");
  }
  return v;
}

// Splits at commas and keeps the order given. A repeated name is dropped, since both runs would
// write the same folder: "payback,idle,payback" gives two runs. An empty name between two commas
// is unknown and throws, while an empty list adds nothing and is left for Parse to refuse.
void AddStrategies(const std::string& list, Options& o) {
  std::stringstream in(list);
  for (std::string name; std::getline(in, name, ',');) {
    const auto s = App::StrategyFromName(name);
    if (!s) throw std::invalid_argument("unknown strategy '" + name + "' (cheapest, payback or idle)");
    bool seen = false;
    for (App::Strategy t : o.strategies) seen = seen || t == *s;
    if (!seen) o.strategies.push_back(*s);
  }
}

// Returns false only for --help, with `exitCode` set to 0. Every bad argument throws instead, and
// main turns that into the message, the usage text and status 2. When a single-valued option is
// repeated, the last one wins.
bool Parse(int argc, char** argv, Options& o, int& exitCode) {
  bool hoursGiven = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Moves `i` past the value it returns, so the loop never takes a value for an option. Whatever
    // comes next counts as the value: "--out --video" names a folder called --video.
    auto value = [&](const char* name) -> std::string {
      if (i + 1 >= argc) throw std::invalid_argument(std::string(name) + " needs a value");
      return argv[++i];
    };
    if (a == "--help" || a == "-h") {
      std::fputs(Usage, stdout);
      exitCode = 0;
      return false;
    } else if (a == "--strategy") {
      AddStrategies(value("--strategy"), o);
    } else if (a == "--hours") {
      o.run.hours = PositiveNumber(value("--hours"), "--hours");
      if (o.run.hours > 24 * 365) throw std::invalid_argument("--hours takes at most a year");
      hoursGiven = true;
    } else if (a == "--taps-per-second") {
      o.run.tapsPerSecond = PositiveNumber(value("--taps-per-second"), "--taps-per-second");
      if (o.run.tapsPerSecond > 30) throw std::invalid_argument("--taps-per-second takes at most 30");
    } else if (a == "--seed") {
      const std::string v = value("--seed");
      // from_chars takes no leading blanks or plus sign and reports a number too large for the
      // seed through `ec`. The end check refuses "12x", which would otherwise pass as 12.
      const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), o.run.seed);
      if (v.empty() || ec != std::errc() || end != v.data() + v.size()) throw std::invalid_argument("--seed takes a whole number, not '" + v + "'");
    } else if (a == "--from") {
      o.from = value("--from");
    } else if (a == "--video") {
      o.run.video = true;
    } else if (a == "--out") {
      o.out = value("--out");
      if (o.out.empty()) throw std::invalid_argument("--out needs a folder, not an empty name");
      // The error code keeps the test from throwing, and a folder that does not exist yet passes.
      // OpenFolder refuses links too, but only once a run starts; here the user gets the reason
      // before anything is written.
      std::error_code ec;
      if (fs::is_symlink(o.out, ec)) {
        throw std::invalid_argument("--out " + o.out.string() + " is a symbolic link; give the folder it names");
      }
    } else if (a == "--settings") {
      o.run.settingsFile = value("--settings");
    } else if (a == "--no-report") {
      o.report = false;
    } else {
      throw std::invalid_argument("unknown option " + a);
    }
  }
  // Checked after the loop because the options may come in any order.
  if (o.strategies.empty()) throw std::invalid_argument("--strategy is needed");
  if (!hoursGiven) throw std::invalid_argument("--hours is needed");
  if (o.out.empty()) throw std::invalid_argument("--out is needed");
  return true;
}

/// The save to start from, read as the game reads a save (a regular file only, never waiting
/// on a pipe or device, at most the size of a save): its bytes, checked to be one whole save.
std::vector<uint8_t> ReadStartSave(const fs::path& file) {
  std::vector<uint8_t> bytes;
  try {
    bytes = Vendrisk::ReadSaveBytes(file);
  } catch (const std::exception& e) {
    throw std::invalid_argument("cannot read the save " + file.string() + ": " + e.what());
  }
  // The decoded save is thrown away and only the bytes go on to the run. Decoding here makes a
  // damaged save fail once, before any folder is made or process started.
  try {
    (void)Vendrisk::DeserializeWholeSave(bytes);
  } catch (const std::exception& e) {
    throw std::invalid_argument("the save " + file.string() + " does not load: " + e.what());
  }
  return bytes;
}

/// A file of a run, created new inside a folder opened without following links: whatever had
/// its name (a symlink, a hard link to a file elsewhere) is unlinked first, so that no write
/// ever lands outside the folder. Buffered; Close() says whether every byte was written.
class RunFile : public std::streambuf {
 public:
  RunFile(int folder, const char* name) {
    // A name that is not there yet is the usual case, so ENOENT is no error. Any other failure
    // leaves `fd` at -1 with the reason in `error`, and from then on every drain fails.
    if (::unlinkat(folder, name, 0) != 0 && errno != ENOENT) {
      error = std::strerror(errno);
      return;
    }
    // O_EXCL makes the open fail if something has taken the name again since the unlink.
    fd = ::openat(folder, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) error = std::strerror(errno);
    setp(buffer, buffer + sizeof buffer);
  }
  // Writes out what is still buffered, so a run that stops on an exception keeps the rows it had
  // made. A failure at this point goes unreported, which is why RunOne calls Close() itself.
  ~RunFile() override { Close(); }
  RunFile(const RunFile&) = delete;
  RunFile& operator=(const RunFile&) = delete;
  /// "" while every write went through, else the system's reason.
  const std::string& Error() const { return error; }
  // May be called again: the descriptor is closed once, and later calls only repeat the result. An
  // error from close() is kept only when no earlier one is, so the message names the first cause.
  bool Close() {
    if (fd >= 0) {
      Drain();
      if (::close(fd) != 0 && error.empty()) error = std::strerror(errno);
      fd = -1;
    }
    return error.empty();
  }

 protected:
  // Called by the stream when the buffer is full. Drain empties it, so there is room for `c`,
  // which has not been stored yet and would be lost if it were not put in here.
  int_type overflow(int_type c) override {
    if (!Drain()) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      buffer[0] = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }
  int sync() override { return Drain() ? 0 : -1; }

 private:
  // Loops because write() may take only part of the bytes, and tries again when a signal
  // interrupts it. The first real error sticks: the buffer is emptied regardless, the unwritten
  // bytes are dropped and all later drains return false.
  bool Drain() {
    for (const char* p = pbase(); fd >= 0 && error.empty() && p < pptr();) {
      const ssize_t n = ::write(fd, p, static_cast<std::size_t>(pptr() - p));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) error = n == 0 ? "nothing written" : std::strerror(errno);
      if (n > 0) p += n;
    }
    setp(buffer, buffer + sizeof buffer);
    return fd >= 0 && error.empty();
  }
  int fd = -1;
  std::string error;
  char buffer[1 << 16];
};

// The suffix lets a strategy's plain and video runs stand side by side in one output folder, as
// "payback" and "payback-video".
std::string RunName(const Options& o, App::Strategy s) {
  return std::string(App::StrategyName(s)) + (o.run.video ? "-video" : "");
}

/// Opens `name` inside the folder `parent` (or the path itself when parent is AT_FDCWD) as a
/// folder, never through a symlink, making it first; -1 and `error` when it cannot.
int OpenFolder(int parent, const std::string& name, std::string& error) {
  // EEXIST passes whatever has the name; the open below then decides whether it is a real folder.
  if (::mkdirat(parent, name.c_str(), 0755) != 0 && errno != EEXIST) {
    error = std::strerror(errno);
    return -1;
  }
  const int fd = ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) error = errno == ELOOP || errno == ENOTDIR ? "a symbolic link or a file, not a folder" : std::strerror(errno);
  return fd;
}

/// One strategy's run into DIR/<name>/. Returns the process exit status.
int RunOne(const Options& o, App::Strategy strategy) {
  const fs::path dir = o.out / RunName(o, strategy);
  std::error_code ec;
  // Makes missing parent folders, which OpenFolder cannot do as it makes one level only. The error
  // is not looked at, because the open that follows fails with its own reason.
  fs::create_directories(o.out, ec);
  std::string error;
  const int outFolder = OpenFolder(AT_FDCWD, o.out.string(), error);
  // Opened relative to the descriptor of the output folder, not by its path, so it lands in the
  // very folder just opened. That descriptor is not needed afterwards.
  const int folder = outFolder < 0 ? -1 : OpenFolder(outFolder, RunName(o, strategy), error);
  if (outFolder >= 0) ::close(outFolder);
  if (folder < 0) {
    std::fprintf(stderr, "deepveins-balance: cannot write in %s: %s\n", dir.c_str(), error.c_str());
    return 1;
  }
  // Closes the folder on every way out of the function. It must stay open until final.data and
  // run.json have been created, after the game has been played.
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closeFolder{folder};
  RunFile timelineFile(folder, "timeline.csv"), ascensionsFile(folder, "ascensions.csv"), scriptFile(folder, "actions.script");
  // Checked before playing, so that a folder that cannot be written fails at once and not after a
  // long simulation.
  for (const RunFile* f : {&timelineFile, &ascensionsFile, &scriptFile}) {
    if (!f->Error().empty()) {
      std::fprintf(stderr, "deepveins-balance: cannot write in %s: %s\n", dir.c_str(), f->Error().c_str());
      return 1;
    }
  }
  std::ostream timeline(&timelineFile), ascensions(&ascensionsFile), script(&scriptFile);
  App::BalanceOptions run = o.run;
  run.strategy = strategy;
  const auto start = std::chrono::steady_clock::now();
  App::BalanceSummary summary;
  try {
    summary = App::PlayBalance(run, {&timeline, &ascensions, &script});
  } catch (const std::exception& e) {
    std::fprintf(stderr, "deepveins-balance: the %s run stopped: %s\n", RunName(o, strategy).c_str(), e.what());
    return 1;
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // An open that fails here is not tested at once: the error stays in the RunFile and comes out at
  // the Close() loop below.
  RunFile saveFile(folder, "final.data");
  std::ostream save(&saveFile);
  save.write(reinterpret_cast<const char*>(summary.finalSave.data()), static_cast<std::streamsize>(summary.finalSave.size()));
  const nlohmann::json info = {{"strategy", std::string(App::StrategyName(strategy))},
                               {"video", run.video},
                               {"hours", run.hours},
                               {"taps_per_second", strategy == App::Strategy::Idle ? 0.0 : run.tapsPerSecond},
                               {"seed", run.seed},
                               {"from", o.from.empty() ? std::string() : fs::absolute(o.from).string()},
                               {"simulated_seconds", summary.simulatedSeconds},
                               {"wall_seconds", wall},
                               {"ascensions", summary.ascensionTimes.size()}};
  RunFile infoFile(folder, "run.json");
  std::ostream infoOut(&infoFile);
  infoOut << info.dump() << '\n';
  // Moves what the streams hold into the files. The result can be ignored, as each RunFile
  // remembers its first error and Close() returns it.
  for (std::ostream* s : {&timeline, &ascensions, &script, &save, &infoOut}) s->flush();
  for (RunFile* f : {&timelineFile, &ascensionsFile, &scriptFile, &saveFile, &infoFile}) {
    if (!f->Close()) {
      std::fprintf(stderr, "deepveins-balance: writing in %s failed: %s\n", dir.c_str(), f->Error().c_str());
      return 1;
    }
  }
  std::printf("%s: %.0f simulated s in %.1f s of wall time (%.0fx real time), %zu ascensions\n", RunName(o, strategy).c_str(),
              summary.simulatedSeconds, wall, summary.simulatedSeconds / wall, summary.ascensionTimes.size());
  // A run in a child process ends with _exit, which does not flush stdio, so without this its line
  // would be lost.
  std::fflush(stdout);
  return 0;
}

/// Draws the plots and report.md with the report script, if its plotting library is there.
int Report(const fs::path& out) {
  fs::path script = fs::path(DV_REPORT_SCRIPT);
  if (const char* env = std::getenv("DV_BALANCE_REPORT")) script = env;
  // A missing script is not a failure: the runs are complete, so the status stays 0.
  if (!fs::exists(script)) {
    std::fprintf(stderr, "deepveins-balance: no report script at %s; runs written, no plots\n", script.c_str());
    return 0;
  }
  // Debian's own interpreter, where the system's plotting library is installed.
  const char* python = fs::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
  const pid_t pid = fork();
  if (pid == 0) {
    // The arguments go straight to the interpreter without a shell, so blanks in the folder name
    // do no harm. execlp returns only on failure; the child then leaves with 127, which the parent
    // reports as the exit status.
    execlp(python, python, script.c_str(), out.c_str(), static_cast<char*>(nullptr));
    std::perror("deepveins-balance: python3");
    _exit(127);
  }
  int status = 0;
  // WIFEXITED is false when a signal ended the script, and then there is no exit status to read.
  if (pid < 0 || waitpid(pid, &status, 0) < 0 || !WIFEXITED(status)) {
    std::fprintf(stderr, "deepveins-balance: the report was not drawn: the report script could not be run\n");
    return 1;
  }
  if (WEXITSTATUS(status) == 3) {  // report.py's status for a missing plotting library
    std::fprintf(stderr, "deepveins-balance: the report was not drawn: matplotlib is missing (scripts/balance installs python3-matplotlib)\n");
    return 1;
  }
  if (WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "deepveins-balance: the report was not drawn: %s exited with status %d (its message is above)\n", script.c_str(),
                 WEXITSTATUS(status));
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  int exitCode = 0;
  try {
    if (!Parse(argc, argv, o, exitCode)) return exitCode;
    if (!o.from.empty()) o.run.startSave = ReadStartSave(o.from);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "deepveins-balance: %s\n%s", e.what(), Usage);
    return 2;
  }
  // Text still buffered at a fork would be copied into each child and printed again by the child's
  // own flush.
  std::fflush(stdout);
  if (o.strategies.size() == 1) {
    exitCode = RunOne(o, o.strategies[0]);
  } else {
    std::vector<pid_t> children;
    for (App::Strategy s : o.strategies) {
      const pid_t pid = fork();
      // The child must end here: going on would have it fork the remaining strategies and draw the
      // report as well.
      if (pid == 0) _exit(RunOne(o, s));
      if (pid < 0) {
        std::perror("deepveins-balance: fork");
        exitCode = 1;
      } else {
        children.push_back(pid);
      }
    }
    // Waits for each child in the order started; one that ends earlier keeps its status until
    // asked. A failed run does not stop the others, but it makes the whole status 1, and then no
    // report is drawn.
    for (pid_t pid : children) {
      int status = 0;
      if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) exitCode = 1;
    }
  }
  if (exitCode == 0 && o.report) exitCode = Report(o.out);
  return exitCode;
}

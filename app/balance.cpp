// deepveins-balance: plays the real game headless under upgrade strategies and reports how long
// each ascension takes.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/lib/Balance.h"
#include "game/core/SaveFormat.h"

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

struct Options {
  std::vector<App::Strategy> strategies;
  App::BalanceOptions run;
  bool tapsGiven = false;
  fs::path from;
  fs::path out;
  bool report = true;
};

double PositiveNumber(const std::string& text, const char* what) {
  std::size_t used = 0;
  double v = 0;
  try {
    v = std::stod(text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used != text.size() || !std::isfinite(v) || !(v > 0)) throw std::invalid_argument(std::string(what) + " takes a number above 0, not '" + text + "'");
  return v;
}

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

bool Parse(int argc, char** argv, Options& o, int& exitCode) {
  bool hoursGiven = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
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
      std::size_t used = 0;
      try {
        o.run.seed = std::stoull(v, &used);
      } catch (const std::exception&) {
        used = 0;
      }
      if (used != v.size() || v.empty() || v[0] == '-') throw std::invalid_argument("--seed takes a whole number, not '" + v + "'");
    } else if (a == "--from") {
      o.from = value("--from");
    } else if (a == "--video") {
      o.run.video = true;
    } else if (a == "--out") {
      o.out = value("--out");
    } else if (a == "--settings") {
      o.run.settingsFile = value("--settings");
    } else if (a == "--no-report") {
      o.report = false;
    } else {
      throw std::invalid_argument("unknown option " + a);
    }
  }
  if (o.strategies.empty()) throw std::invalid_argument("--strategy is needed");
  if (!hoursGiven) throw std::invalid_argument("--hours is needed");
  if (o.out.empty()) throw std::invalid_argument("--out is needed");
  return true;
}

/// The save to start from: its bytes, checked to hold a record.
std::vector<uint8_t> ReadStartSave(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in || fs::is_directory(file)) throw std::invalid_argument("cannot read the save " + file.string());
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw std::invalid_argument("cannot read the save " + file.string());
  try {
    (void)Vendrisk::DeserializeGameData(bytes);
  } catch (const std::exception& e) {
    throw std::invalid_argument("the save " + file.string() + " does not load: " + e.what());
  }
  return bytes;
}

std::string RunName(const Options& o, App::Strategy s) {
  return std::string(App::StrategyName(s)) + (o.run.video ? "-video" : "");
}

/// One strategy's run into DIR/<name>/. Returns the process exit status.
int RunOne(const Options& o, App::Strategy strategy) {
  const fs::path dir = o.out / RunName(o, strategy);
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) {
    std::fprintf(stderr, "deepveins-balance: cannot create %s: %s\n", dir.c_str(), ec.message().c_str());
    return 1;
  }
  std::ofstream timeline(dir / "timeline.csv", std::ios::trunc);
  std::ofstream ascensions(dir / "ascensions.csv", std::ios::trunc);
  std::ofstream script(dir / "actions.script", std::ios::trunc);
  if (!timeline || !ascensions || !script) {
    std::fprintf(stderr, "deepveins-balance: cannot write in %s\n", dir.c_str());
    return 1;
  }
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
  std::ofstream save(dir / "final.data", std::ios::binary | std::ios::trunc);
  save.write(reinterpret_cast<const char*>(summary.finalSave.data()), static_cast<std::streamsize>(summary.finalSave.size()));
  std::ofstream info(dir / "run.json", std::ios::trunc);
  char text[512];
  std::snprintf(text, sizeof text,
                "{\"strategy\": \"%s\", \"video\": %s, \"hours\": %.10g, \"taps_per_second\": %.10g, \"seed\": %llu, \"from\": \"%s\", "
                "\"simulated_seconds\": %.10g, \"wall_seconds\": %.6g, \"ascensions\": %zu}\n",
                std::string(App::StrategyName(strategy)).c_str(), run.video ? "true" : "false", run.hours,
                strategy == App::Strategy::Idle ? 0.0 : run.tapsPerSecond, static_cast<unsigned long long>(run.seed),
                o.from.empty() ? "" : fs::absolute(o.from).c_str(), summary.simulatedSeconds, wall, summary.ascensionTimes.size());
  info << text;
  timeline.close();
  ascensions.close();
  script.close();
  if (!timeline || !ascensions || !script || !save || !info) {
    std::fprintf(stderr, "deepveins-balance: writing in %s failed\n", dir.c_str());
    return 1;
  }
  std::printf("%s: %.0f simulated s in %.1f s of wall time (%.0fx real time), %zu ascensions\n", RunName(o, strategy).c_str(),
              summary.simulatedSeconds, wall, summary.simulatedSeconds / wall, summary.ascensionTimes.size());
  std::fflush(stdout);
  return 0;
}

/// Draws the plots and report.md with the report script, if its plotting library is there.
int Report(const fs::path& out) {
  fs::path script = fs::path(DV_REPORT_SCRIPT);
  if (const char* env = std::getenv("DV_BALANCE_REPORT")) script = env;
  if (!fs::exists(script)) {
    std::fprintf(stderr, "deepveins-balance: no report script at %s; runs written, no plots\n", script.c_str());
    return 0;
  }
  // Debian's own interpreter, where the system's plotting library is installed.
  const char* python = fs::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
  const pid_t pid = fork();
  if (pid == 0) {
    execlp(python, python, script.c_str(), out.c_str(), static_cast<char*>(nullptr));
    std::perror("deepveins-balance: python3");
    _exit(127);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "deepveins-balance: the report was not drawn (scripts/balance installs python3-matplotlib)\n");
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
  std::fflush(stdout);
  if (o.strategies.size() == 1) {
    exitCode = RunOne(o, o.strategies[0]);
  } else {
    std::vector<pid_t> children;
    for (App::Strategy s : o.strategies) {
      const pid_t pid = fork();
      if (pid == 0) _exit(RunOne(o, s));
      if (pid < 0) {
        std::perror("deepveins-balance: fork");
        exitCode = 1;
      } else {
        children.push_back(pid);
      }
    }
    for (pid_t pid : children) {
      int status = 0;
      if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) exitCode = 1;
    }
  }
  if (exitCode == 0 && o.report) exitCode = Report(o.out);
  return exitCode;
}

// The data folder as other programs and earlier runs may leave it: a second copy of the game on
// it, temporary files and folders left by killed runs, symlinks and special files in their place.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "game/core/SaveBackups.h"
#include "game/core/SaveFormat.h"
#include "game/core/SaveText.h"
#include "tests/GameFixture.h"
#include "tests/TestFiles.h"

namespace {

namespace fs = std::filesystem;
using App::Testing::GameFixture;
using App::Testing::TempFolder;

// A file that is missing or cannot be opened gives an empty string, not an error. WaitFor relies
// on this, as the output file may not exist yet when it first looks.
std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

/// The real game, headless, reading its script from a pipe that the test writes to.
/// `asNobody`: as the unprivileged user, through setpriv.
class RunningGame {
 public:
  // Returns as soon as the child is forked, so the game may not have loaded or locked anything
  // yet. A test that needs it up must wait for a report in `out`. EXPECT is used because the fatal
  // ASSERT macros cannot return from a constructor.
  RunningGame(const fs::path& data, const fs::path& out, const fs::path& err, bool asNobody = false) {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    pid = fork();
    if (pid == 0) {
      // The read end of the pipe becomes standard input, which is where `--script -` takes its
      // lines from.
      dup2(fds[0], 0);
      // The output files are opened before the exec, while the child still has the test's own
      // user, so the unprivileged user needs no right to create files beside the data folder.
      const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(o, 1);
      dup2(e, 2);
      setenv("HOME", data.c_str(), 1);
      const std::string game = std::string(DV_BINARY_DIR) + "/deepveins";
      if (asNobody) {
        // setpriv changes the user and then execs the game in its own place, so `pid` is the game
        // itself and the signals and waits below reach it directly.
        execl("/usr/bin/setpriv", "setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--", game.c_str(), "--headless",
              "--data-dir", data.c_str(), "--script", "-", nullptr);
      }
      execl(game.c_str(), game.c_str(), "--headless", "--data-dir", data.c_str(), "--script", "-", nullptr);
      // Reached when the exec fails. _exit skips the exit handlers and buffered output the child
      // copied from the test process, and 127 differs from the 0, 4 and 6 that the tests expect of
      // the game.
      _exit(127);
    }
    ::close(fds[0]);
    input = fds[1];
  }
  // Ends the game also when a failed ASSERT leaves a test early. After Wait has reaped the child,
  // or after Kill, `pid` is -1; the check matters because kill with -1 would signal every process
  // the user may reach.
  ~RunningGame() {
    if (input >= 0) ::close(input);
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }
  // The ASSERT leaves only this function, so the calling test goes on after a short write and
  // fails later at its own waits.
  void Send(const std::string& lines) { ASSERT_EQ(write(input, lines.data(), lines.size()), static_cast<ssize_t>(lines.size())); }
  /// Waits up to 20 s for the process to end; its exit status, or -1.
  int Wait() {
    // 2,000 turns of 10 ms make the 20 s. WNOHANG gives 0 while the child still runs, and its pid
    // once it has ended and been reaped.
    for (int i = 0; i < 2000; ++i) {
      int status = 0;
      if (waitpid(pid, &status, WNOHANG) == pid) {
        pid = -1;
        // An end by signal gives -1, the same as running out of time, so neither can pass for an
        // exit status.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // `pid` is kept here, so the destructor still kills and reaps a game that hangs.
    return -1;
  }
  // SIGKILL cannot be caught, so the game gets no chance to save or let go of the folder in an
  // orderly way. The blocking waitpid makes sure the process is gone, and its locks with it,
  // before a test starts the next copy. Call it only while the child has not been reaped.
  void Kill() {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    pid = -1;
  }

 private:
  pid_t pid = -1;
  int input = -1;
};

/// Waits up to 20 s until `file` holds `text`.
bool WaitFor(const fs::path& file, const std::string& text) {
  // Reads the whole file anew on each turn, as the game is still adding to it. Callers end the
  // number they look for with a space, so that "taps 1 " does not match a count of 10.
  for (int i = 0; i < 2000; ++i) {
    if (ReadText(file).find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// The window build checks the folder before anything else: with no display at all, a second
// copy on a held folder is turned away for the folder (4), not for the display (3), so it never
// got as far as a window or the sound device.
TEST(DataFolderTest, AWindowCopyOnAHeldFolderIsTurnedAwayBeforeItLooksForADisplay) {
  TempFolder folder;
  const fs::path data = folder.Path() / "data";
  RunningGame first(data, folder.Path() / "first.out", folder.Path() / "first.err");
  first.Send("frames 1\nreport\n");
  // The report shows that the first copy has started and holds the folder. Without this wait the
  // window copy could get to the lock first.
  ASSERT_TRUE(WaitFor(folder.Path() / "first.out", "taps 0 ")) << ReadText(folder.Path() / "first.err");
  const fs::path err = folder.Path() / "window.err";
  const pid_t pid = fork();
  if (pid == 0) {
    const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(e, 2);
    // These are removed in the child alone, so the test process keeps its environment.
    // SDL_VIDEODRIVER goes too, because a driver named there, such as SDL's dummy one, could work
    // without a display and hide the order being tested.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    setenv("XDG_CONFIG_HOME", folder.Path().c_str(), 1);
    const std::string game = std::string(DV_BINARY_DIR) + "/deepveins";
    execl(game.c_str(), game.c_str(), "--data-dir", data.c_str(), nullptr);
    _exit(127);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 4) << ReadText(err);
  // The whole of stderr is compared, so an extra line about a display or sound would fail the test
  // as well.
  EXPECT_EQ(ReadText(err), "deepveins: the data folder " + data.string() + " is in use by another copy of the game\n");
}

// Follows one save through three copies by its tap count: the first makes it 1, the refused copies
// leave it there, the first goes on to 2 and is killed, and the third loads that and reports 3.
TEST(DataFolderTest, ASecondCopyOnTheSameFolderExitsAtOnceAndTheFirstPlaysOn) {
  TempFolder folder;
  const fs::path data = folder.Path() / "data";
  RunningGame first(data, folder.Path() / "first.out", folder.Path() / "first.err");
  first.Send("frames 1\nclick Veins\nreport\n");
  ASSERT_TRUE(WaitFor(folder.Path() / "first.out", "taps 1 ")) << ReadText(folder.Path() / "first.err");

  // The message is expected to repeat the path as it was typed, while the lock must still see both
  // spellings as one folder.
  for (const char* form : {"", "/"}) {  // the same folder named with a trailing separator
    SCOPED_TRACE(std::string("--data-dir ") + data.string() + form);
    RunningGame second(data.string() + form, folder.Path() / "second.out", folder.Path() / "second.err");
    // Two taps are sent so that a copy which wrongly played would show on disk: the save is
    // checked for exactly 1 tap below.
    second.Send("frames 1\nclick Veins\nclick Veins\nquit\n");
    EXPECT_EQ(second.Wait(), 4);
    const std::string said = ReadText(folder.Path() / "second.err");
    EXPECT_EQ(said, "deepveins: the data folder " + data.string() + form + " is in use by another copy of the game\n");
    EXPECT_EQ(ReadText(folder.Path() / "second.out"), "");
  }
  // Read while the first copy is still running, so this also needs the save to be on disk by the
  // time its report is out.
  const std::string saved = ReadText(data / "DataGame.data");
  EXPECT_EQ(Vendrisk::DeserializeGameData(std::vector<uint8_t>(saved.begin(), saved.end())).TouchNumber, 1)
      << "the second copy did not play on the folder";

  // The first copy goes on saving, and its kill leaves no hold behind.
  first.Send("click Veins\nreport\n");
  ASSERT_TRUE(WaitFor(folder.Path() / "first.out", "taps 2 "));
  first.Kill();
  RunningGame third(data, folder.Path() / "third.out", folder.Path() / "third.err");
  // Status 0 shows that the killed copy's lock is gone, and 3 taps (2 loaded, 1 made here) that
  // its last reported save was whole.
  third.Send("frames 1\nclick Veins\nreport\nquit\n");
  EXPECT_EQ(third.Wait(), 0) << ReadText(folder.Path() / "third.err");
  EXPECT_NE(ReadText(folder.Path() / "third.out").find("taps 3 "), std::string::npos) << ReadText(folder.Path() / "third.out");
}

/// Runs the real game headless to its end on `script`; its exit status, stdout and stderr.
/// `asNobody`: as the unprivileged user, through setpriv.
struct Ran {
  int status = -1;
  std::string out, err;
};
// The script comes from a file and the wait has no time limit, so a script should end in `quit`.
// Each call reuses the same run.* names in `work` and overwrites what the call before left; the
// output is read into the result before returning.
Ran RunToEnd(const fs::path& work, const fs::path& data, const std::string& script, bool asNobody) {
  std::ofstream(work / "run.script") << script;
  // Replaces the mode outright, so the unprivileged user can read the script whatever the umask
  // is.
  fs::permissions(work / "run.script", fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
  const std::string game = std::string(DV_BINARY_DIR) + "/deepveins";
  std::vector<std::string> args;
  if (asNobody) args = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"};
  // The game's own arguments follow the setpriv prefix when there is one. The first entry is in
  // either case the program that execv starts.
  for (const std::string& a : {game, std::string("--headless"), std::string("--data-dir"), data.string(), std::string("--script"),
                              (work / "run.script").string()}) {
    args.push_back(a);
  }
  const pid_t pid = fork();
  if (pid == 0) {
    const int o = ::open((work / "run.out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int e = ::open((work / "run.err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(o, 1);
    dup2(e, 2);
    setenv("HOME", data.c_str(), 1);
    std::vector<char*> argv;
    // execv wants writable char pointers and a null at the end. The pointers lead into the strings
    // of `args`, which must therefore stay unchanged until the exec.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A game ended by a signal gives status -1, which matches none of the statuses the tests expect.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadText(work / "run.out"), ReadText(work / "run.err")};
}

TEST(DataFolderTest, ASaveThePlayerMayNotReadKeepsItsPlaceAndIsNeverSavedOver) {
  // As root every file can be read, so the game runs as the unprivileged user on a folder of
  // its own; as any other user a file of mode 000 is unreadable to its owner too.
  const bool root = ::geteuid() == 0;
  if (root && !fs::exists("/usr/bin/setpriv")) GTEST_SKIP() << "running as root without setpriv: cannot run the game unprivileged";
  TempFolder folder;
  const fs::path data = folder.Path() / "data";
  fs::create_directories(data);
  // The temporary folder is opened to others for reading and passing through, or the unprivileged
  // user could not reach the data folder inside it.
  fs::permissions(folder.Path(), fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
  if (root) {
    // The player owns the folder, so the system would let the game put a new file over the
    // unreadable save. Only the game's own refusal keeps the old one in place.
    ASSERT_EQ(::chown(data.c_str(), 65534, 65534), 0);
  }
  GameData saved;
  saved.TouchNumber = 5;
  saved.GoldGems = 5;
  const std::vector<uint8_t> bytes = Vendrisk::SerializeGameData(saved);
  const fs::path save = App::Testing::WriteSaveIn(data, saved);
  // As root the save was written after the chown above, so it belongs to root and mode 0600 shuts
  // the unprivileged player out. Otherwise the player owns it, and it takes mode 000 to do the
  // same.
  ASSERT_EQ(::chmod(save.c_str(), root ? 0600 : 0000), 0);

  const Ran denied = RunToEnd(folder.Path(), data, "frames 1\nclick Veins\nclick Veins\nreport\nquit\n", root);
  EXPECT_EQ(denied.status, 0) << denied.err;
  // The count is 2 and not 7: the 5 saved taps could not be loaded, so a new game is being played.
  EXPECT_NE(denied.out.find("taps 2 "), std::string::npos) << "it plays on: " << denied.out;
  EXPECT_NE(denied.err.find("Save file " + save.string() + " cannot be read (cannot open: Permission denied)"), std::string::npos)
      << denied.err;
  EXPECT_NE(denied.err.find("not saving over " + save.string()), std::string::npos) << "each save says why it failed: " << denied.err;
  ::chmod(save.c_str(), 0644);
  EXPECT_EQ(ReadText(save), std::string(bytes.begin(), bytes.end())) << "the save was not replaced";
  for (const auto& e : fs::directory_iterator(data)) {
    EXPECT_EQ(e.path().filename().string().find("damaged"), std::string::npos) << e.path();
  }

  // The player makes it readable: the progress is all there.
  const Ran fixed = RunToEnd(folder.Path(), data, "frames 1\nclick Veins\nreport\nquit\n", root);
  EXPECT_EQ(fixed.status, 0) << fixed.err;
  // 5 saved taps and 1 new one make 6. Had the new game of the first run been saved, this would
  // say 3.
  EXPECT_NE(fixed.out.find("taps 6 "), std::string::npos) << fixed.out << fixed.err;
}

// What may sit at deepveins.lock: each kind is either held as it is, so that a second copy is
// turned away with status 4, or the game refuses to start with status 6 and touches nothing.
TEST(DataFolderTest, TheLockHoldsWhateverSitsAtItsPathOrTheGameDoesNotStart) {
  const bool root = ::geteuid() == 0;
  enum class Kind { Nothing, File, ReadOnlyFile, Folder, Fifo, Device, SymlinkToFile, DanglingSymlink, Socket, UnwritableFolder };
  struct Case {
    const char* name;
    Kind kind;
    bool asNobody;      // run as the unprivileged user (root may write any file)
    bool held;          // true: played and held; false: refused with status 6
    const char* said;   // refused: the reason in the line, after the lock's path
  };
  const Case cases[] = {
      {"nothing there", Kind::Nothing, false, true, ""},
      {"a file", Kind::File, false, true, ""},
      {"a file this user may only read", Kind::ReadOnlyFile, true, true, ""},
      {"a folder", Kind::Folder, false, true, ""},
      {"a named pipe", Kind::Fifo, false, true, ""},
      {"a device node", Kind::Device, false, true, ""},
      {"a symlink to a file outside", Kind::SymlinkToFile, false, false, " is a symbolic link, not a lock file"},
      {"a dangling symlink", Kind::DanglingSymlink, false, false, " is a symbolic link, not a lock file"},
      {"a socket", Kind::Socket, false, false, " is a socket, not a lock file"},
      {"no lock file in a folder this user may not write", Kind::UnwritableFolder, true, false, ": Permission denied"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.asNobody && root && !fs::exists("/usr/bin/setpriv")) continue;  // cannot run unprivileged
    if (c.kind == Kind::Device && !root) continue;                        // only root makes device nodes
    TempFolder folder;
    const fs::path data = folder.Path() / "data";
    const fs::path lock = data / "deepveins.lock";
    const fs::path outside = folder.Path() / "outside";
    fs::create_directories(data);
    fs::permissions(folder.Path(), fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    std::ofstream(outside) << "keep";
    // The user is switched only when the test runs as root. For any other user the mode bits set
    // below are enough.
    const bool nobody = c.asNobody && root;
    switch (c.kind) {
      case Kind::Nothing: break;
      case Kind::File: std::ofstream(lock) << "junk"; break;
      case Kind::ReadOnlyFile:
        std::ofstream(lock) << "junk";
        ASSERT_EQ(::chmod(lock.c_str(), 0444), 0);
        break;
      case Kind::Folder: fs::create_directories(lock / "inner"); break;
      case Kind::Fifo: ASSERT_EQ(::mkfifo(lock.c_str(), 0644), 0); break;
      case Kind::Device: ASSERT_EQ(::mknod(lock.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0); break;  // as /dev/null
      case Kind::SymlinkToFile: fs::create_symlink(outside, lock); break;
      case Kind::DanglingSymlink: fs::create_symlink(folder.Path() / "nowhere", lock); break;
      case Kind::Socket: ASSERT_TRUE(Tests::MakeSocket(lock)); break;
      // As root the folder stays root's, so 0755 already keeps the unprivileged user from writing.
      // An ordinary user owns the folder and needs 0555 to be kept out.
      case Kind::UnwritableFolder: ASSERT_EQ(::chmod(data.c_str(), root ? 0755 : 0555), 0); break;
    }
    // The unwritable folder is left out because handing it to the player would make it writable
    // again.
    if (nobody && c.kind != Kind::UnwritableFolder) {
      ASSERT_EQ(::chown(data.c_str(), 65534, 65534), 0);
      if (c.kind != Kind::Nothing) {
        // lchown changes the entry at the path itself and would not follow a link to its target.
        ASSERT_EQ(::lchown(lock.c_str(), 65534, 65534), 0);
      }
    }
    // symlink_status looks at the entry without following it, and without opening it, which could
    // block on a pipe. It is taken before the game runs, to compare with afterwards.
    const fs::file_type placed = fs::symlink_status(lock).type();

    if (c.held) {
      RunningGame first(data, folder.Path() / "first.out", folder.Path() / "first.err", nobody);
      first.Send("frames 1\nclick Veins\nreport\n");
      ASSERT_TRUE(WaitFor(folder.Path() / "first.out", "taps 1 ")) << ReadText(folder.Path() / "first.err");
      // The first copy is still running here, so status 4 can only come from its hold. The two
      // taps would show in the save if the second copy had played.
      const Ran second = RunToEnd(folder.Path(), data, "frames 1\nclick Veins\nclick Veins\nquit\n", nobody);
      EXPECT_EQ(second.status, 4) << second.err;
      EXPECT_EQ(second.err, "deepveins: the data folder " + data.string() + " is in use by another copy of the game\n");
      first.Send("quit\n");
      EXPECT_EQ(first.Wait(), 0) << ReadText(folder.Path() / "first.err");
      const std::string saved = ReadText(data / "DataGame.data");
      EXPECT_EQ(Vendrisk::DeserializeGameData(std::vector<uint8_t>(saved.begin(), saved.end())).TouchNumber, 1)
          << "only the holder played on the folder";
      // With nothing there at first, the game makes a regular file for its lock. In the other held
      // cases the kind of entry must not change.
      EXPECT_EQ(fs::symlink_status(lock).type(), c.kind == Kind::Nothing ? fs::file_type::regular : placed)
          << "the thing at the lock's path stays as it was";
      // Content is compared for real files alone: reading a pipe this way would block, as no one
      // writes to it.
      if (c.kind == Kind::File || c.kind == Kind::ReadOnlyFile) {
        EXPECT_EQ(ReadText(lock), "junk");
      }
    } else {
      const Ran refused = RunToEnd(folder.Path(), data, "frames 1\nclick Veins\nquit\n", nobody);
      EXPECT_EQ(refused.status, 6) << refused.err;
      // For the unwritable folder the reason reads "cannot open <lock>: Permission denied"; for
      // the others it is the path followed by what sits there, as in "<lock> is a socket, not a
      // lock file".
      EXPECT_EQ(refused.err, "deepveins: the data folder " + data.string() + " cannot be locked against a second copy of the game (" +
                                 (c.kind == Kind::UnwritableFolder ? "cannot open " + lock.string() : lock.string()) + c.said + ")\n");
      EXPECT_EQ(refused.out, "");
      std::vector<std::string> left;
      for (const auto& e : fs::directory_iterator(data)) left.push_back(e.path().filename().string());
      // The full listing is compared, so anything the refused game had written in the folder would
      // fail here.
      EXPECT_EQ(left, (c.kind == Kind::UnwritableFolder ? std::vector<std::string>{} : std::vector<std::string>{"deepveins.lock"}))
          << "no save, log or backup was written";
      EXPECT_EQ(ReadText(outside), "keep");
      EXPECT_FALSE(fs::exists(folder.Path() / "nowhere")) << "nothing was created through the symlink";
      ::chmod(data.c_str(), 0755);
    }
  }
}

/// A record of `count` miners, all walking from the spawn point.
std::vector<uint8_t> SaveOfMiners(std::size_t count) {
  GameData g;
  std::vector<GameData::Miner> miners(count);
  for (std::size_t i = 0; i < count; ++i) {
    miners[i].Id = static_cast<double>(i);
    miners[i].Walking = miners[i].Left = true;
  }
  // The capacity doubles from 4 until the miners fit: 3 miners give 4, 10,000 give 16,384 and
  // 30,000 give 32,768.
  int32_t capacity = 4;
  while (static_cast<std::size_t>(capacity) < count) capacity *= 2;
  // The vector is moved away here, so its length is passed from `count` and not asked of the
  // vector.
  g.Miners.Restore(std::move(miners), capacity, static_cast<int32_t>(count));
  // The hired count must agree with the number of miner records, as it does in a save the game
  // itself writes.
  g.HiredMiners = static_cast<int32_t>(count);
  return Vendrisk::SerializeGameData(g);
}

// What may sit at DataGame.data. A thing the game cannot read keeps its place: a new game is
// played, and neither an import nor a backup of that new game takes the save's place. A record
// that loads is played, cut to the miners the game plays with the whole file kept beside, and
// an import then replaces it.
TEST(DataFolderTest, EachThingAtTheSavePathIsPlayedOrHeldBackAndNothingIsLost) {
  const bool root = ::geteuid() == 0;
  enum class Kind { Unreadable, Fifo, Folder, Socket, Device, DanglingSymlink, SymlinkToFifo, Miners, TrailingBytes };
  struct Case {
    const char* name;
    Kind kind;
    const char* said;    // held back: the reason the game gives; a record: its line, after "Save file <path>: "
    std::size_t miners;  // a record: miners saved, and miners played
    std::size_t played;
  };
  const Case cases[] = {
      {"a file the player may not read", Kind::Unreadable, "cannot open: Permission denied", 0, 0},
      {"a named pipe", Kind::Fifo, "a named pipe, not a file", 0, 0},
      {"a folder", Kind::Folder, "a directory, not a file", 0, 0},
      {"a socket", Kind::Socket, "cannot open: No such device or address", 0, 0},
      {"a device node", Kind::Device, "a device, not a file", 0, 0},
      {"a dangling symlink", Kind::DanglingSymlink, "cannot open: No such file or directory", 0, 0},
      {"a symlink to a named pipe", Kind::SymlinkToFifo, "a named pipe, not a file", 0, 0},
      {"as many miners as the game plays", Kind::Miners, "", 10000, 10000},
      {"30,000 miners", Kind::Miners, "it holds 30000 miners, and the game plays at most 10000; kept it as ", 30000, 10000},
      {"1,000,000 miners", Kind::Miners, "it holds 1000000 miners, and the game plays at most 10000; kept it as ", 1000000, 10000},
      {"bytes after the stream's end", Kind::TrailingBytes,
       "4 bytes after the stream's end are not part of the record; the next save leaves them out", 3, 3},
  };
  // The import has 4,321 gold and no miners, so the gold in a later report tells whether it or the
  // game before it is being played.
  GameData imported;
  imported.GoldGems = 4321;
  const std::string text = Vendrisk::EncodeSaveText(Vendrisk::SerializeGameData(imported));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool nobody = c.kind == Kind::Unreadable && root;
    if (nobody && !fs::exists("/usr/bin/setpriv")) continue;  // cannot run unprivileged
    if (c.kind == Kind::Device && !root) continue;            // only root makes device nodes
    // Splits the cases in two: a record loads and is then replaced by the import, while in the
    // others the save is held back and the import refused.
    const bool record = c.kind == Kind::Miners || c.kind == Kind::TrailingBytes;
    TempFolder folder;
    const fs::path data = folder.Path() / "data";
    const fs::path save = data / "DataGame.data";
    fs::create_directories(data);
    fs::permissions(folder.Path(), fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    std::vector<uint8_t> players = SaveOfMiners(c.miners);
    switch (c.kind) {
      case Kind::Unreadable:
        Tests::WriteBytes(save, players);
        ASSERT_EQ(::chmod(save.c_str(), root ? 0600 : 0000), 0);
        break;
      case Kind::Fifo: ASSERT_EQ(::mkfifo(save.c_str(), 0644), 0); break;
      case Kind::Folder: fs::create_directories(save / "inner"); break;
      case Kind::Socket: ASSERT_TRUE(Tests::MakeSocket(save)); break;
      case Kind::Device: ASSERT_EQ(::mknod(save.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0); break;
      case Kind::DanglingSymlink: fs::create_symlink(folder.Path() / "nowhere", save); break;
      case Kind::SymlinkToFifo:
        ASSERT_EQ(::mkfifo((folder.Path() / "pipe").c_str(), 0644), 0);
        fs::create_symlink(folder.Path() / "pipe", save);
        break;
      case Kind::Miners: Tests::WriteBytes(save, players); break;
      case Kind::TrailingBytes:
        // These bytes also stay in `players`. They are the 4 bytes that the expected message
        // counts.
        players.insert(players.end(), {'j', 'u', 'n', 'k'});
        Tests::WriteBytes(save, players);
        break;
    }
    if (nobody) {
      ASSERT_EQ(::chown(data.c_str(), 65534, 65534), 0);
    }
    const fs::file_type placed = fs::symlink_status(save).type();

    // Two frames: the miners are made, then the physics steps once with all of them.
    const Ran ran = RunToEnd(folder.Path(), data,
                             "frames 2\nreport\nclipboard set " + text +
                                 "\npress ButtonSettings\npress ButtonImport\npress ButtonImportYes\nframes 1\nreport\nquit\n",
                             nobody);
    EXPECT_EQ(ran.status, 0) << ran.err.substr(0, 2000);
    // The same reason must come back for the start backup and for the import, so both are built
    // from this one text.
    const std::string notOver = "not saving over " + save.string() + ", which cannot be read (" + c.said + ")";
    std::vector<std::string> lines;
    if (!record) {
      lines = {"Save file " + save.string() + " cannot be read (" + std::string(c.said) +
                   "); playing a new game without saving over it until it can be read",
               "Backups: no start backup: " + notOver, "Import failed, the game is unchanged: " + notOver};
    } else if (*c.said != '\0') {
      // The save with exactly 10,000 miners has no text in the table, so no line is expected for
      // it: the limit itself is still allowed.
      lines = {"Save file " + save.string() + ": " + c.said};
    }
    for (const std::string& line : lines) {
      EXPECT_NE(ran.err.find(line), std::string::npos) << line << "\nin:\n" << ran.err.substr(0, 2000);
    }
    EXPECT_EQ(ran.err.find("Could not"), std::string::npos) << ran.err.substr(0, 2000);
    // The script reports once before the import and once after it. The gold is looked for from the
    // second line on, or "gold 0 " could be found in the first report and prove nothing about the
    // import.
    const std::size_t second = ran.out.find("\n") + 1;
    EXPECT_NE(ran.out.find("miners " + std::to_string(c.played) + " "), std::string::npos) << ran.out;
    EXPECT_NE(ran.out.find(record ? "gold 4321 " : "gold 0 ", second), std::string::npos)
        << (record ? "the import went through: " : "the import was refused: ") << ran.out;

    std::vector<fs::path> kept;
    for (const auto& e : fs::directory_iterator(data)) {
      const std::string name = e.path().filename().string();
      if (name.rfind("DataGame.data.kept-", 0) == 0) {
        kept.push_back(e.path());
      } else {
        // Any other name that starts like the save with a dot after it, such as a leftover
        // temporary file, is an error.
        EXPECT_EQ(name.find("DataGame.data."), std::string::npos) << e.path();
      }
    }
    if (!record) {
      EXPECT_EQ(fs::symlink_status(save).type(), placed) << "the save keeps its place";
      if (c.kind == Kind::Unreadable) {
        ::chmod(save.c_str(), 0644);
        // The mode was opened up just before, so the test can read the file even when it is not
        // root.
        EXPECT_EQ(Tests::ReadBytes(save), players);
      }
      EXPECT_TRUE(!fs::exists(data / "backups") || fs::is_empty(data / "backups")) << "no backup of the new game was made";
      EXPECT_TRUE(kept.empty());
    } else {
      EXPECT_EQ(Vendrisk::DeserializeGameData(Tests::ReadBytes(save)).GoldGems, 4321);
      // 30,000 saved and 10,000 played gives one kept file. The trailing bytes cut no miners (3
      // and 3), so that case keeps none.
      EXPECT_EQ(kept.size(), c.played < c.miners ? 1u : 0u) << "a cut record is kept whole beside the save";
      if (kept.size() == 1) {
        // The kept file must equal the original byte for byte, with the miners beyond the limit
        // still in it.
        EXPECT_EQ(Tests::ReadBytes(kept[0]), players);
      }
      // The game it replaced, as it was played, is the import's backup.
      const auto backups = Vendrisk::SaveBackups(data).List();
      // The backup holds the game as it was cut, so for 30,000 miners it has 10,000; the full
      // record is in the kept file alone. The empty check comes first because back() needs an
      // entry.
      EXPECT_TRUE(!backups.empty() && backups.back().Kind == Vendrisk::BackupKind::Import &&
                  Vendrisk::DeserializeGameData(Tests::ReadBytes(backups.back().Path)).Miners.size() == c.played);
    }
  }
}

// Two holders in one process need their own test: locks that belong to a process, such as fcntl's
// record locks, do not conflict within it, so they would pass the tests with two processes and
// fail here.
TEST(DataFolderTest, ASecondGameInTheSameProcessIsRefusedToo) {
  GameFixture first;
  EXPECT_THROW(GameFixture({}, first.DataFolder()), App::FolderInUse);
  first.Run("frames 1\nclick Veins");
  EXPECT_EQ(first.OnDisk().TouchNumber, 1);
}

TEST(DataFolderTest, LeftoverTemporaryFilesNeverStopTheSaves) {
  // Names a save of this process will try first: "DataGame.data.tmp-<pid>-<n>".
  const std::string pid = std::to_string(::getpid());
  struct Case {
    const char* name;
    const char* kind;  // what lies at the path: "file", "folder", "symlink", "fifo"
    std::string path;
    bool removed;  // cleared at start (files of ours); folders are only ever skipped
  };
  const Case cases[] = {
      {"old single temporary file", "file", "DataGame.data.tmp", true},
      {"old single temporary folder", "folder", "DataGame.data.tmp", false},
      {"file on the first new name", "file", "DataGame.data.tmp-" + pid + "-0", true},
      {"folder on the first names", "folder", "DataGame.data.tmp-" + pid + "-", false},
      {"symlink on the first new name", "symlink", "DataGame.data.tmp-" + pid + "-0", true},
      {"fifo on the first new name", "fifo", "DataGame.data.tmp-" + pid + "-0", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const fs::path data = folder.Path() / "data";
    fs::create_directories(data);
    const fs::path victim = folder.Path() / "victim";
    std::ofstream(victim) << "keep";
    std::vector<fs::path> placed;
    // The number of copies hangs on the words "first names" in the case's name, so renaming that
    // case changes what it tests.
    const int copies = std::string(c.name).find("first names") != std::string::npos ? 5 : 1;
    for (int k = 0; k < copies; ++k) {
      // With five copies the path ends in "-" and gets 0 to 4 added, which blocks five names in a
      // row and makes a save go on to a later one.
      const fs::path p = data / (copies > 1 ? c.path + std::to_string(k) : c.path);
      placed.push_back(p);
      if (std::string(c.kind) == "file") std::ofstream(p) << "junk";
      // The inner folder keeps it from being empty, so a plain remove would fail on it.
      if (std::string(c.kind) == "folder") fs::create_directories(p / "inner");
      if (std::string(c.kind) == "symlink") fs::create_symlink(victim, p);
      if (std::string(c.kind) == "fifo") {
        ASSERT_EQ(mkfifo(p.c_str(), 0644), 0);
      }
    }
    GameFixture f({}, data);
    f.Run("frames 1\nclick Veins\nframes 1\nclick Veins");
    EXPECT_EQ(f.OnDisk().TouchNumber, 2) << "every save went through";
    EXPECT_EQ(ReadText(victim), "keep") << "nothing was written through the symlink";
    for (const fs::path& p : placed) {
      // The entry itself is checked, not what it points to: following the link would find
      // `victim`, which must survive, and a removed link would be told apart from it only by this.
      EXPECT_EQ(!fs::exists(fs::symlink_status(p)), c.removed) << p;
    }
    int temps = 0;
    for (const auto& e : fs::directory_iterator(data)) {
      if (e.path().filename().string().rfind("DataGame.data.tmp", 0) == 0) ++temps;
    }
    // Only what the test placed may remain: 1 or 5 folders in the folder cases, and nothing where
    // the start clears the entry.
    EXPECT_EQ(temps, c.removed ? 0 : copies) << "no temporary file of this run is left";
  }
}

}  // namespace

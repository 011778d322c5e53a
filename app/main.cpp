// deepveins: the game in a window, or headless from an input script.
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "app/lib/ExitStatus.h"
#include "app/lib/GameApp.h"
#include "app/lib/Host.h"
#include "app/lib/Overlays.h"
#include "app/lib/ScriptRunner.h"
#include "app/lib/Snapshot.h"
#include "app/lib/WindowLoop.h"
#include "engine/CrashNote.h"
#include "engine/NumberChars.h"
#include "engine/Platform.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/Screenshot.h"
#include "engine/sdl/MixerAudio.h"
#include "engine/sdl/Window.h"
#include "game/core/GameIdentity.h"

namespace {

// Goes to standard output for --help and to standard error after a bad option. The defaults and
// exit codes it names are set elsewhere, in Options and App::ExitStatus, so a change there needs
// one here too.
constexpr const char* Usage =
    "Usage: deepveins [options]\n"
    "  Deep Veins, an idle mining game. Without --headless it opens a window.\n"
    "Options:\n"
    "  --headless            run without a window or sound device\n"
    "  --script FILE|-       headless: the input script to run (- reads standard input)\n"
    "  --data-dir DIR        where the save file lives (default: $XDG_DATA_HOME/deepveins)\n"
    "  --fps N               headless frames per second (default 60)\n"
    "  --seed N              random seed (default 1)\n"
    "  --platform desktop|mobile|auto   input kind (default desktop; auto, in a window: a touch\n"
    "                        takes the mobile path, a mouse click the desktop path)\n"
    "  --culture NAME        number format culture, e.g. en-US or es-ES (default: from LC_ALL, LC_NUMERIC, LANG)\n"
    "  --settings FILE       settings file (default: the installed deepveins.settings.json)\n"
    "  --screen WxH          headless: lay the screen out for a display of that shape, e.g. 390x844\n"
    "                        (720 pixels across, 960 to 1680 tall; default 720x1280)\n"
    "  --help, --version\n"
    "\n"
    "Keys:\n"
    "  Space                 tap the vein wall (once per press)\n"
    "  1 - 5                 the five buy buttons, top to bottom\n"
    "  Esc                   close the open panel or screen\n"
    "  F11, Alt+Enter        fullscreen on and off\n"
    "\n"
    "Files:\n"
    "  DIR/DataGame.data     the save; DIR is --data-dir, else $XDG_DATA_HOME/deepveins, else\n"
    "                        ~/.local/share/deepveins, else ./deepveins-data\n"
    "  DIR/backups/          backups: one at each start, every ten minutes, before each ascension\n"
    "                        and before an import or restore (deepveins-save backups DIR lists them)\n"
    "  DIR/deepveins.log     the log (DIR/deepveins.log.1 the one before); DIR/deepveins.lock the\n"
    "                        hold of one copy; DIR/statistics.sqlite, DIR/services.sqlite\n"
    "  $XDG_CONFIG_HOME/deepveins/window.conf (else ~/.config/deepveins/window.conf)\n"
    "                        the window's place, size and fullscreen\n"
    "  DIR/exports/          Export on the settings panel puts the save on the clipboard as one\n"
    "                        line of text (deepveins-save export SAVE prints the same) and writes it\n"
    "                        to DIR/exports/deepveins-<UTC time>.txt; Import reads the clipboard, or,\n"
    "                        when it holds no save, the newest .txt file there (one carried from\n"
    "                        elsewhere too)\n"
    "\n"
    "Exit status:\n"
    "  0 done, 1 failed, 2 bad option or script line, 3 no display for the window,\n"
    "  4 the data folder is in use by another copy, 5 no usable font,\n"
    "  6 the data folder cannot be locked against a second copy\n"
    "\n"
    "Environment:\n"
    "  XDG_DATA_HOME, HOME   where the data folder is (see Files)\n"
    "  XDG_CONFIG_HOME       where window.conf is\n"
    "  LC_ALL, LC_NUMERIC, LANG   the number culture when --culture is not given\n"
    "  DISPLAY, WAYLAND_DISPLAY   the display the window opens on\n"
    "  SDL_VIDEODRIVER, SDL_AUDIODRIVER, SDL_RENDER_DRIVER   SDL's choice of display, sound and\n"
    "                        renderer (SDL_AUDIODRIVER=dummy plays silently)\n";

// What the command line asks for. The app part is handed to GameApp as it is; the other fields
// only steer this file, and their initial values are the defaults when an option is not given.
struct Options {
  App::AppOptions app;
  bool headless = false;
  std::string script;
  double fps = 60;
  bool pressChoosesPath = false;  // --platform auto
};

// The whole of `text` as a decimal number: no trailing text, no hexadecimal or other forms.
bool Whole(const std::string& text, double& out) {
  // Success alone is not enough, because parsing may stop early: in "60fps" it ends after the 60,
  // short of the end of the text, and the text is refused.
  const Engine::ParseResult r = Engine::ParseDouble(text.data(), text.data() + text.size(), out);
  return !text.empty() && r.ec == std::errc() && r.ptr == text.data() + text.size();
}

// The whole of `text` as a whole number: digits only (no sign), within 64 bits.
bool Whole(const std::string& text, uint64_t& out) {
  // An unsigned from_chars takes no minus sign and reports a value past 64 bits as an error. For
  // "12x" it stores 12 in out before the end check fails, so callers may use out only when the
  // result is true.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

// Returns true when the program should go on. False means the run is already complete, as after
// --help or --version, with exitCode set. A bad option throws std::invalid_argument, which main
// turns into a message. Options are taken from left to right, so a repeated one overrides the
// earlier value, and --help wins over a mistake only when it comes first.
bool Parse(int argc, char** argv, Options& o, int& exitCode) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Takes the next argument and moves i past it, so the loop does not read it as an option.
    // Whatever stands there is taken as it is: "--script --headless" names a file called
    // --headless.
    auto value = [&](const char* name) -> std::string {
      if (i + 1 >= argc) throw std::invalid_argument(std::string(name) + " needs a value");
      return argv[++i];
    };
    if (a == "--help" || a == "-h") {
      std::fputs(Usage, stdout);
      exitCode = 0;
      return false;
    } else if (a == "--version") {
      std::printf("deepveins %s\n", Vendrisk::GameIdentity().version.c_str());
      exitCode = 0;
      return false;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--script") {
      o.script = value("--script");
      std::error_code ec;
      if (o.script.empty()) throw std::invalid_argument("--script needs a file, not an empty name");
      // The error code form does not throw when the path is missing. Such a script passes here and
      // is reported when RunHeadless tries to open it.
      if (std::filesystem::is_directory(o.script, ec)) throw std::invalid_argument("--script takes a file, and " + o.script + " is a folder");
    } else if (a == "--data-dir") {
      o.app.dataFolder = value("--data-dir");
      if (o.app.dataFolder.empty()) throw std::invalid_argument("--data-dir needs a folder, not an empty name");
    } else if (a == "--settings") {
      o.app.settingsFile = value("--settings");
    } else if (a == "--fps") {
      const std::string text = value("--fps");
      o.fps = 0;
      // The range is written as a negated "inside" test so that a value that is not a number, for
      // which every comparison is false, is refused as well. 60 passes; 0.5 and 1001 do not.
      if (!Whole(text, o.fps) || !(o.fps >= 1 && o.fps <= 1000)) {
        throw std::invalid_argument("--fps takes a number from 1 to 1000, not '" + text + "'");
      }
    } else if (a == "--seed") {
      const std::string text = value("--seed");
      if (!Whole(text, o.app.seed)) throw std::invalid_argument("--seed takes a whole number from 0 to 18446744073709551615, not '" + text + "'");
    } else if (a == "--platform") {
      const std::string p = value("--platform");
      if (p != "desktop" && p != "mobile" && p != "auto") throw std::invalid_argument("--platform takes desktop, mobile or auto");
      // Both fields are set on every --platform, so a later one fully replaces an earlier one:
      // "auto" followed by "mobile" leaves pressChoosesPath false.
      o.app.mobile = p == "mobile";
      o.pressChoosesPath = p == "auto";
    } else if (a == "--culture") {
      o.app.culture = value("--culture");
    } else if (a == "--screen") {
      const std::string text = value("--screen");
      // Splits at the first small x. "390x844" gives 390 and 844, while "390x844x2" leaves "844x2"
      // for the height, which is not a whole number and is refused.
      const auto x = text.find('x');
      uint64_t w = 0;
      uint64_t h = 0;
      // The missing x is tested first, so the parts are cut only when there is a place to cut.
      // Zero is refused because a display of no width or height has no shape.
      if (x == std::string::npos || !Whole(text.substr(0, x), w) || !Whole(text.substr(x + 1), h) || w == 0 || h == 0 || w > 100000 ||
          h > 100000) {
        throw std::invalid_argument("--screen takes a width and height in pixels as WxH, e.g. 390x844, not '" + text + "'");
      }
      // Only the shape is kept, as a layout height; the width and height themselves are not
      // stored.
      o.app.screenHeight = Content::ScreenHeightFor(static_cast<float>(w), static_cast<float>(h));
    } else {
      // There are no positional arguments, so a bare file name ends up here too.
      throw std::invalid_argument("unknown option " + a);
    }
  }
  return true;
}

// A crash from here on leaves its line in the game's log.
void NoteCrashes(App::GameApp& app) {
  // With an empty data folder there is no log file to leave a note in, so nothing is installed.
  if (!app.GetDevice().dataFolder.empty()) Engine::CrashNote::Install(app.GetDevice().dataFolder / "deepveins.log");
}

// Builds the game without a sound device, runs the script to its end and returns the script's
// status. The GameApp is held by pointer because it is built inside the try block but used after
// it.
int RunHeadless(const Options& o) {
  std::unique_ptr<App::GameApp> held;
  try {
    held = std::make_unique<App::GameApp>(o.app);
  } catch (const App::FolderNotHeld& e) {
    std::fprintf(stderr, "deepveins: %s\n", e.what());
    // The exception carries its own exit status, which lets the caller tell a folder in use from
    // one that cannot be locked.
    return e.ExitStatus();
  }
  App::GameApp& app = *held;
  NoteCrashes(app);
  const Engine::AppIdentity& identity = Vendrisk::GameIdentity();
  app.GetLog().Write(identity.name + " " + identity.version + " started headless: data folder " + app.GetDevice().dataFolder.string());
  // The runner keeps a reference to the game, so the game must outlive it. The callback serves the
  // screenshot command and draws the overlays with the same renderer, so that they appear in the
  // picture as they do in the window.
  App::ScriptRunner runner(app, static_cast<float>(o.fps), [](App::GameApp& game, const std::filesystem::path& file) {
    return Engine::RenderToPng(game.Scene(), game.Fonts(), file, [&game](Engine::Renderer& r) { App::DrawOverlays(game, r); });
  });
  std::ostringstream errors;
  int status = 0;
  // With no script named, commands are read from standard input, just as with "-", so a plain
  // --headless waits for input there.
  if (o.script.empty() || o.script == "-") {
    status = runner.Run(std::cin, errors);
  } else if (std::ifstream in(o.script); in) {
    status = runner.Run(in, errors);
  } else {
    // An unreadable script ends with the same status as a bad option.
    errors << "cannot read the script " << o.script << "\n";
    status = App::Code(App::ExitStatus::BadUsage);
  }
  // Errors are gathered during the run and printed once it is over. The host receives the same
  // text with its trailing line breaks removed.
  std::string message = errors.str();
  std::cerr << message;
  while (!message.empty() && message.back() == '\n') message.pop_back();
  App::Host::ScriptEnded(status, message);
  return status;
}

// Takes each resource in turn and stops at the first needed one that fails: the data folder, the
// window, a font, then the game. Each early return releases what was taken before it, since all of
// it is held by local owners.
int RunWindow(const Options& o) {
  // A second copy is turned away before it opens a window or the sound device.
  std::unique_ptr<Engine::FolderLock> held;
  try {
    held = App::GameApp::HoldDataFolder(o.app);
  } catch (const App::FolderNotHeld& e) {
    std::fprintf(stderr, "deepveins: %s\n", e.what());
    const std::string text = std::string("Deep Veins cannot start: ") + e.what() + ".";
    // The reason goes to a message box as well as standard error, because a game started from a
    // desktop may have no terminal to show it.
    Engine::Window::ShowError("Deep Veins", text);
    return e.ExitStatus();
  }
  std::string error;
  Engine::WindowSettings windowSettings;
  windowSettings.title = Vendrisk::GameIdentity().name;
  windowSettings.pressChoosesPath = o.pressChoosesPath;
  // The window gets the limits the screen layout uses, so both agree on how tall the logical
  // screen may be.
  windowSettings.leastLogicalHeight = static_cast<int>(Content::LeastScreenHeight);
  windowSettings.mostLogicalHeight = static_cast<int>(Content::MostScreenHeight);
  // Without a configuration folder the place file keeps its default value.
  if (const auto config = Engine::Platform::ConfigFolder(Vendrisk::GameIdentity().folder); !config.empty()) {
    windowSettings.placeFile = config / "window.conf";
  }
  auto window = Engine::Window::Open(windowSettings, error);
  if (!window) {
    (void)error;  // SDL's own words say the same less plainly
    std::fprintf(stderr, "deepveins: there is no display to open the game's window on; try --headless\n");
    return App::Code(App::ExitStatus::NoDisplay);
  }
  // Holds what the font search and the audio start have to say before the game and its own log
  // exist; the lines are copied over once the game is built.
  Engine::Log bootLog;
  {
    // Without a font the screen cannot be read: say what to install rather than show a blank game.
    Engine::FontLibrary probe(bootLog, Vendrisk::GameIdentity());
    std::string fontError;
    if (!probe.Find(Engine::FontLibrary::CaptionFamily, &fontError)) {
      std::fprintf(stderr, "deepveins: no usable font (%s)\n", fontError.c_str());
      return App::Code(App::ExitStatus::NoFont);
    }
  }
  auto audio = Engine::MixerAudio::Open(bootLog);
  // The name is read now because the audio object is moved into the game below. No sound device,
  // or one without a driver name, is logged as "none" and does not stop the start.
  const std::string audioDriver = audio && !audio->Driver().empty() ? audio->Driver() : "none";
  std::unique_ptr<App::GameApp> app;
  try {
    // The folder lock taken at the top passes to the game here, so the hold is never let go in
    // between.
    app = std::make_unique<App::GameApp>(o.app, std::move(audio), std::move(held));
  } catch (const App::FolderNotHeld& e) {
    std::fprintf(stderr, "deepveins: %s\n", e.what());
    const std::string text = std::string("Deep Veins cannot start: ") + e.what() + ".";
    Engine::Window::ShowError("Deep Veins", text);
    return e.ExitStatus();
  }
  for (const std::string& line : bootLog.Lines()) app->GetLog().Write(line);
  NoteCrashes(*app);
  {
    const Engine::WindowPlace place = window->Place();
    const Engine::AppIdentity& identity = Vendrisk::GameIdentity();
    app->GetLog().Write(identity.name + " " + identity.version + " started: renderer " + window->RendererName() + ", audio driver " +
                        audioDriver + ", window " + std::to_string(place.width) + "x" +
                        std::to_string(place.height) + (place.fullscreen ? " fullscreen" : "") + ", data folder " +
                        app->GetDevice().dataFolder.string());
  }
  // Links go to the desktop's opener; its process is reaped by the system, not waited for.
  std::signal(SIGCHLD, SIG_IGN);
  // Only the windowed game gets this opener; RunHeadless sets none.
  app->GetDevice().linkOpener = [](const std::string& url, std::string& why) { return Engine::Device::OpenExternally(url, &why); };
  // The platform keeps the loop alive: in the browser RunFrames returns at once and the page
  // calls the step at its animation frames.
  auto loop = std::make_shared<App::WindowLoop>(std::move(window), std::move(app));
  // The shared pointer is copied into this function and the two below, so the loop and its game
  // stay alive after RunWindow has returned.
  App::Host::Expose("snapshot", [loop] { return App::Snapshot(loop->Game()).dump(); });
  // The first function runs one frame and returns false when the player has closed the window; the
  // second does the saving at the end.
  Engine::Platform::RunFrames([loop] { return loop->Step(); }, [loop] { loop->Quit(); });
  return App::Code(App::ExitStatus::Done);
}

}  // namespace

// Works in two stages that fail differently: a mistake in the options prints the usage text too
// and returns BadUsage, while an error during the run prints only its message and returns Failed.
int main(int argc, char** argv) {
  Options options;
  int exitCode = 0;
  try {
    if (!Parse(argc, argv, options, exitCode)) return exitCode;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "deepveins: %s\n%s", e.what(), Usage);
    return App::Code(App::ExitStatus::BadUsage);
  }
  // A script implies a headless run, so "--script a.txt" alone opens no window. This has to come
  // before the next check, which then also refuses "--platform auto --script a.txt".
  if (!options.headless && !options.script.empty()) options.headless = true;
  if (options.headless && options.pressChoosesPath) {
    std::fprintf(stderr, "deepveins: --platform auto needs a window; a script chooses desktop or mobile\n%s", Usage);
    return App::Code(App::ExitStatus::BadUsage);
  }
  try {
    return options.headless ? RunHeadless(options) : RunWindow(options);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "deepveins: %s\n", e.what());
    return App::Code(App::ExitStatus::Failed);
  }
}

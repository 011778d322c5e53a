/*
 * Plays a text script against the game, one command per line, by feeding input, services and the
 * game record and then running frames. Run reads the lines and RunLine splits each into words,
 * checks them and acts; most input commands run their own frames, while commands such as `set` and
 * `ads` leave their effect for the frames that follow. Bad arguments surface as
 * std::invalid_argument, which Run turns into a numbered message and an exit status. The frame
 * length and the quit flag carry over from line to line.
 */
#include "app/lib/ScriptRunner.h"

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <sstream>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "app/lib/ExitStatus.h"
#include "app/lib/GameApp.h"
#include "app/lib/Host.h"
#include "app/lib/Overlays.h"
#include "app/lib/Snapshot.h"
#include "engine/Camera.h"
#include "engine/Device.h"
#include "engine/NumberChars.h"
#include "engine/Widgets.h"
#include "game/core/GameController.h"
#include "game/core/GameDataFields.h"

namespace App {

namespace {

// Runs of blanks count as one separator and there is no quoting, so an object whose name contains
// a blank cannot be given as a target. A blank line gives an empty list.
std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

double Number(const std::string& text, const char* what) {
  double value = 0;
  const char* end = text.data() + text.size();
  const auto result = Engine::ParseDouble(text.data(), end, value);
  // The number must use up the whole word: `12x` is refused, not read as 12. Infinities and NaN
  // are refused too, so callers can compare and round the result without testing for them.
  if (result.ec != std::errc() || result.ptr != end || !std::isfinite(value)) {
    throw std::invalid_argument(std::string("bad ") + what + " '" + text + "'");
  }
  return value;
}

// The most frames one command may run ("frames", "hold" and "seconds" alike): about 46
// hours of play at 60 frames per second.
constexpr double MaxFrames = 1e7;

long Count(const std::string& text, const char* what) {
  const double v = Number(text, what);
  // Whole numbers from 0 to MaxFrames pass: `2.5` and `-1` are bad counts. Both checks precede the
  // cast, so the value fits a long even where that has 32 bits.
  if (v < 0 || v != std::floor(v)) throw std::invalid_argument(std::string("bad ") + what + " '" + text + "'");
  if (v > MaxFrames) throw std::invalid_argument(std::string(what) + " '" + text + "' is more than the 10000000 frames one command may run");
  return static_cast<long>(v);
}

// The count includes the command word itself, so `frames N` needs 2.
void Need(const std::vector<std::string>& w, std::size_t count, const char* usage) {
  if (w.size() != count) throw std::invalid_argument(std::string("usage: ") + usage);
}

bool UnderCanvas(const Engine::GameObject& o) {
  // The walk starts at the object itself, so a canvas counts as being under a canvas.
  for (const Engine::GameObject* p = &o; p != nullptr; p = p->Parent()) {
    if (p->GetComponent<Engine::Canvas>() != nullptr) return true;
  }
  return false;
}

/// A target: an object's name (the screen point over its centre) or "X,Y" in screen pixels.
Engine::Vec2 ScreenPoint(GameApp& app, const std::string& target) {
  const auto comma = target.find(',');
  // A comma makes the target a pair of coordinates: `360,640` is the point (360, 640). Names are
  // therefore never looked up when they contain one.
  if (comma != std::string::npos) {
    return {static_cast<float>(Number(target.substr(0, comma), "x")), static_cast<float>(Number(target.substr(comma + 1), "y"))};
  }
  Engine::GameObject* o = app.Scene().Find(target);
  if (o == nullptr) throw std::invalid_argument("no object named '" + target + "'");
  const Engine::Vec3 p = o->Position();
  // Objects under a canvas already have their position in screen pixels; the others stand in the
  // world and go through the main camera.
  if (UnderCanvas(*o)) return {p.x, p.y};
  Engine::Camera* camera = app.Scene().MainCamera();
  const Engine::Vec3 s = camera->WorldToScreenPoint(p);
  return {s.x, s.y};
}

// Sets a field of the record by its name: a boolean takes 0 or 1, an Int32 field or the
// language a whole number, a float the nearest float of the value. The miner list is not settable.
void SetField(GameData& g, const std::string& field, const std::string& text) {
  const auto* f = std::find_if(Vendrisk::GameDataFields.begin(), Vendrisk::GameDataFields.end(),
                               [&](const auto& d) { return d.Name == field; });
  if (f == Vendrisk::GameDataFields.end() || f->Kind == Vendrisk::FieldKind::MinerList) {
    throw std::invalid_argument("no settable record field '" + field + "'");
  }
  const double v = Number(text, "value");
  auto asInt = [&]() {
    // The range is tested on the double, because converting a value outside the int32 range would
    // be undefined behaviour.
    if (v != std::floor(v) || v < -2147483648.0 || v > 2147483647.0) throw std::invalid_argument("an Int32 field takes a whole number");
    return static_cast<int32_t>(v);
  };
  // Visit hands over the field with its real type, and the branch for that type is chosen at
  // compile time. The checks throw before the assignment, so a refused value leaves the record as
  // it was.
  f->Visit(g, [&](auto& member) {
    using T = std::remove_cvref_t<decltype(member)>;
    if constexpr (std::is_same_v<T, bool>) {
      if (v != 0 && v != 1) throw std::invalid_argument("a boolean field takes 0 or 1");
      member = v == 1;
    } else if constexpr (std::is_same_v<T, int32_t>) {
      member = asInt();
    } else if constexpr (std::is_same_v<T, GameData::Language>) {
      member = static_cast<GameData::Language>(asInt());
    } else if constexpr (std::is_same_v<T, float>) {
      member = static_cast<float>(v);
    } else if constexpr (std::is_same_v<T, double>) {
      member = v;
    }
  });
}

}  // namespace

ScriptRunner::ScriptRunner(GameApp& game, float framesPerSecond, Screenshotter shooter)
    : app(game), frameTime(1.0f / framesPerSecond), fps(framesPerSecond), screenshot(std::move(shooter)) {}

void ScriptRunner::Frames(long count) {
  for (long i = 0; i < count; ++i) app.Frame(frameTime);
}

void ScriptRunner::RunLine(const std::string& rawLine) {
  // Everything from the first # is a comment, even inside the text of `echo` or `clipboard set`.
  const std::string line = rawLine.substr(0, rawLine.find('#'));
  const std::vector<std::string> w = Words(line);
  if (w.empty()) return;
  const std::string& cmd = w[0];
  Engine::Input& input = app.GetInput();
  if (cmd == "frames") {
    Need(w, 2, "frames N");
    Frames(Count(w[1], "frame count"));
  } else if (cmd == "seconds") {
    Need(w, 2, "seconds S");
    const double s = Number(w[1], "seconds");
    if (s < 0) throw std::invalid_argument("seconds must not be negative");
    // The nearest whole number of frames: at 60 fps, 2.5 s gives 150 frames, while 0.004 s gives
    // 0.24 and so none. The limit is tested before the cast to long.
    const double frames = std::round(s * fps);
    if (frames > MaxFrames) {
      throw std::invalid_argument("seconds '" + w[1] + "' is more than the 10000000 frames one command may run");
    }
    Frames(static_cast<long>(frames));
  } else if (cmd == "dt") {
    Need(w, 2, "dt S");
    const double s = Number(w[1], "frame time");
    if (s <= 0 || s > 3600) throw std::invalid_argument("frame time must be above 0 and at most 3600 s");
    // Applies to all later frames until the next `dt`. The number of frames `seconds` runs still
    // comes from fps.
    frameTime = static_cast<float>(s);
  } else if (cmd == "touch" || cmd == "hold") {
    if (w.size() < 2) throw std::invalid_argument("usage: touch T [T ...] | hold T N");
    // Every word after `touch` is a finger, and all of them go down together. For `hold` this list
    // would include the frame count, so it is replaced below by the single target.
    std::vector<std::string> targets(w.begin() + 1, w.end());
    long held = 1;
    if (cmd == "hold") {
      Need(w, 3, "hold T N");
      targets = {w[1]};
      held = Count(w[2], "frame count");
      if (held < 1) throw std::invalid_argument("hold needs at least one frame");
    }
    std::vector<Engine::Vec2> points;
    // All targets are resolved before the first touch is added, so an unknown name stops the
    // command with no finger down.
    for (const std::string& t : targets) points.push_back(ScreenPoint(app, t));
    int finger = 0;
    for (Engine::Vec2 p : points) {
      // A shown overlay takes the touch, as it takes a press in the window.
      if (input.mobilePlatform && OverlayClick(app, p)) continue;
      // Finger numbers count only the touches that get past an overlay. With touch input the scene
      // is also given a click at the same point.
      input.touches.push_back({finger++, Engine::TouchPhase::Began, p});
      if (input.mobilePlatform) app.Scene().QueueClick(p);
    }
    Frames(held);
    // The touches still listed are lifted here without running a frame, so the Ended phase is left
    // for the next command that runs one.
    for (Engine::Touch& t : input.touches) t.phase = Engine::TouchPhase::Ended;
  } else if (cmd == "click") {
    Need(w, 2, "click T");
    const Engine::Vec2 p = ScreenPoint(app, w[1]);
    // With touch input a click only sets the mouse fields: no overlay is asked and the scene gets
    // no click. With the mouse, an overlay that takes the click keeps it from the input and the
    // scene, but the frame below runs all the same.
    if (input.mobilePlatform || !OverlayClick(app, p)) {
      input.mouseButtonDown = true;
      input.mousePosition = p;
      if (!input.mobilePlatform) app.Scene().QueueClick(p);
    }
    Frames(1);
  } else if (cmd == "drag") {
    Need(w, 3, "drag T DY");
    const Engine::Vec2 from = ScreenPoint(app, w[1]);
    const double dy = Number(w[2], "drag height");
    if (!std::isfinite(dy) || std::abs(dy) > 100000) throw std::invalid_argument("drag height must be a number of pixels up to 100000");
    // Down over T in the next frame, then up (or down, for a negative DY) in four frames, then let go.
    auto place = [&](Engine::Vec2 p, Engine::TouchPhase phase) {
      // Touch input is a single finger, number 0, replacing whatever touches were listed. The
      // mouse counts as held in every phase but the last.
      if (input.mobilePlatform) {
        input.touches = {{0, phase, p}};
      } else {
        input.mousePosition = p;
        input.mouseButtonHeld = phase != Engine::TouchPhase::Ended;
      }
    };
    place(from, Engine::TouchPhase::Began);
    // The press itself is flagged once, for the first frame; the moves after it rely on the held
    // flag alone.
    if (!input.mobilePlatform) input.mouseButtonDown = true;
    app.Scene().QueueClick(from);
    Frames(1);
    for (int step = 1; step <= 4; ++step) {
      // Each offset is worked out from the start and not added to the last one: a DY of 100 visits
      // 25, 50, 75 and 100. With the press before and the release after, a drag takes six frames.
      place({from.x, from.y + static_cast<float>(dy * step / 4)}, Engine::TouchPhase::Moved);
      Frames(1);
    }
    place({from.x, from.y + static_cast<float>(dy)}, Engine::TouchPhase::Ended);
    Frames(1);
  } else if (cmd == "press") {
    Need(w, 2, "press NAME");
    // The press is only queued here, so a frame has to follow for the control to get it.
    if (!app.Scene().QueuePress(w[1])) throw std::invalid_argument("no control named '" + w[1] + "'");
    Frames(1);
  } else if (cmd == "key") {
    Need(w, 2, "key NAME");
    const auto key = Engine::KeyFromName(w[1]);
    if (!key) throw std::invalid_argument("no key named '" + w[1] + "'");
    // Goes through the game's own key handling, so an overlay swallows the key here just as it
    // does in the window.
    app.PressKey(*key);
    Frames(1);
  } else if (cmd == "set") {
    Need(w, 3, "set FIELD VALUE");
    // Writes straight into the live record and runs no frame, so several fields can be set before
    // the game next steps.
    SetField(*app.Handles().gameController->GameData, w[1], w[2]);
  } else if (cmd == "copy") {
    Need(w, 2, "copy NAME");
    Engine::GameObject* o = app.Scene().Find(w[1]);
    if (o == nullptr) throw std::invalid_argument("no object named '" + w[1] + "'");
    app.Scene().Instantiate(*o, o->Position());
  } else if (cmd == "ads") {
    Need(w, 2, "ads online|offline|watch|close");
    if (w[1] == "online") app.Ads().SetOnline(true);
    else if (w[1] == "offline") app.Ads().SetOnline(false);
    else if (w[1] == "watch") app.Ads().WatchToEnd();
    else if (w[1] == "close") app.Ads().CloseEarly();
    else throw std::invalid_argument("usage: ads online|offline|watch|close");
  } else if (cmd == "games") {
    if (w.size() == 3 && w[1] == "signin" && (w[2] == "ok" || w[2] == "fail")) {
      app.Games().SetSignInFails(w[2] == "fail");
    } else if (w.size() == 2 && w[1] == "close") {
      app.Games().CloseScreen();
    } else {
      throw std::invalid_argument("usage: games signin ok|fail | games close");
    }
  } else if (cmd == "dump") {
    Need(w, 2, "dump FILE");
    if (!Host::WriteDump(w[1], Snapshot(app).dump(2) + "\n")) {
      throw std::invalid_argument("cannot write '" + w[1] + "'");
    }
  } else if (cmd == "screenshot") {
    Need(w, 2, "screenshot FILE");
    // A runner made without a screenshot function refuses the command in the same way as a failed
    // write.
    if (!screenshot || !screenshot(app, w[1])) throw std::invalid_argument("cannot write the screenshot '" + w[1] + "'");
  } else if (cmd == "report") {
    const GameData& g = *app.Handles().gameController->GameData;
    // One write of the whole line, so that a kill cuts it at most once.
    std::printf("t=%6.1fs  gold %.0f  earned %.0f  taps %.0f  miners %zu  touch level %.0f  red gems %.0f  ascensions %.0f"
                "  hired %.0f  improvements %.0f\n",
                app.PlayTime(), g.GoldGems, g.GoldGemsTotal, g.TouchNumber, g.Miners.size(), g.TapLevel, g.RedGems,
                g.RedGemNumberRestart, g.HireMinersTotal, g.ImprovementsTotal);
    std::fflush(stdout);
  } else if (cmd == "clipboard") {
    // The text is the rest of the line as written, inner blanks kept.
    const std::size_t at = line.find("set");
    // The command word holds no "set", so the first one found in the line is the subcommand. The
    // third word guarantees that there is text after it.
    if (w.size() >= 3 && w[1] == "set" && at != std::string::npos) {
      std::string text = line.substr(line.find_first_not_of(" \t", at + 3));
      // Trailing blanks go, and so does the carriage return of a script with Windows line ends:
      // `clipboard set a  b ` stores "a  b".
      text.erase(text.find_last_not_of(" \t\r") + 1);
      app.GetDevice().GetClipboard().SetText(text);
    } else if (w.size() == 2 && w[1] == "clear") {
      app.GetDevice().GetClipboard().SetText("");
    } else {
      throw std::invalid_argument("usage: clipboard set TEXT | clipboard clear");
    }
  } else if (cmd == "echo") {
    // Five characters are the command and one blank, so `echo hi` prints "hi" and further blanks
    // are kept. A bare `echo` prints an empty line.
    std::printf("%s\n", line.size() > 5 ? line.substr(5).c_str() : "");
    std::fflush(stdout);
  } else if (cmd == "quit") {
    Need(w, 1, "quit");
    app.Quit();
    // Run tests this flag before reading each line, so nothing after `quit` is carried out.
    quit = true;
  } else {
    throw std::invalid_argument("unknown command '" + cmd + "'");
  }
}

// Blank and comment lines are counted too, so the reported number matches the script as an editor
// shows it. The first bad line ends the run, and what earlier lines did stays done. Exceptions
// other than std::invalid_argument pass through to the caller. A script that simply runs out is
// also Done, but without the quit hooks that `quit` runs.
int ScriptRunner::Run(std::istream& script, std::ostream& errors) {
  std::string line;
  int number = 0;
  while (!quit && std::getline(script, line)) {
    ++number;
    try {
      RunLine(line);
    } catch (const std::invalid_argument& e) {
      errors << "script line " << number << ": " << e.what() << "\n";
      return Code(ExitStatus::BadUsage);
    }
  }
  return Code(ExitStatus::Done);
}

}  // namespace App

#pragma once
#include <filesystem>
#include <functional>
#include <istream>
#include <string>

namespace App {

class GameApp;

/// Runs a game from an input script, one command a line ('#' starts a comment):
///   frames N | seconds S | dt S
///   touch T [T ...] | hold T N | click T | press NAME | key NAME
///   set FIELD VALUE | copy NAME | clipboard set TEXT | clipboard clear
///   ads online|offline | ads watch | ads close | games signin ok|fail | games close
///   dump FILE | screenshot FILE | report | echo TEXT | quit
/// T is an object's name (the screen point over its centre) or X,Y in screen pixels.
class ScriptRunner {
 public:
  /// Renders the current frame to a PNG; false when it could not.
  using Screenshotter = std::function<bool(GameApp&, const std::filesystem::path&)>;

  ScriptRunner(GameApp& app, float fps, Screenshotter screenshot = {});
  /// Runs the whole script. Returns 0, or 2 after writing "script line N: ..." to `errors`
  /// for an unknown command or a bad argument. `quit` ends the run as the application would.
  int Run(std::istream& script, std::ostream& errors);
  /// Runs one line; throws std::invalid_argument with the reason for a bad one.
  void RunLine(const std::string& line);

 private:
  void Frames(long count);
  GameApp& app;
  float frameTime;
  float fps;
  Screenshotter screenshot;
  bool quit = false;
};

}  // namespace App

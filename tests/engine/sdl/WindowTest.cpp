/*
 * Opens real windows on SDL's dummy video driver and checks how hand-made SDL events become game
 * input, then how the saved window place is read and written, and how an open without a display
 * fails. In the fixture tests an event is pushed onto SDL's queue, Pump drains it into input,
 * clicks or keys, and Input::NextFrame moves to the next frame, which is when touch phases
 * advance. The driver hint is shared by the whole process, so the code that sets it changes it
 * again when done, and tests cannot run side by side in one process.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "engine/WindowPlace.h"
#include "engine/sdl/Window.h"

namespace Engine {
namespace {

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened reads as an empty
// string, not as an error.
std::string ReadText(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

/// A window on SDL's dummy video driver: no display, software renderer only.
struct WindowTest : ::testing::Test {
  // The hint has to be set before Window::Open, since SDL picks its video driver when video
  // starts. A failed open leaves window null and the reason in error, so each test asserts window
  // before using it.
  WindowTest() {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    WindowSettings settings;
    settings.width = 450;
    settings.height = 800;
    window = Window::Open(settings, error);
  }
  // This body runs before the members are destroyed, so the hint changes while window is still
  // open.
  ~WindowTest() override { SDL_SetHint(SDL_HINT_VIDEODRIVER, ""); }

  // Needs an open window. x and y are window pixels from the top left, not logical ones. A which
  // of SDL_TOUCH_MOUSEID marks a press that SDL made from a finger.
  void PushMouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = button;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    // SDL's renderer maps mouse positions to the logical screen only for events that carry its own
    // window's id.
    e.button.windowID = SDL_GetWindowID(SDL_RenderGetWindow(window->Renderer()));
    SDL_PushEvent(&e);
  }
  // x and y are fractions of the window from 0 to 1, with y counted downwards, as SDL reports
  // fingers.
  void PushFinger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    e.tfinger.windowID = SDL_GetWindowID(SDL_RenderGetWindow(window->Renderer()));
    SDL_PushEvent(&e);
  }

  std::string error;
  std::unique_ptr<Window> window;
  Input input;
  std::vector<Vec2> clicks;
};

TEST_F(WindowTest, FallsBackToTheSoftwareRenderer) {
  ASSERT_TRUE(window) << error;
  EXPECT_EQ(window->RendererName(), "software");
  int w = 0;
  int h = 0;
  SDL_RenderGetLogicalSize(window->Renderer(), &w, &h);
  EXPECT_EQ(w, 720);
  EXPECT_EQ(h, 1280);
}

// Window pixel 225 / 0.625 is logical x 360. Pixel 200 / 0.625 is 320 from the top, and 1280 - 320
// gives y 960 from the bottom.
TEST_F(WindowTest, LeftPressBecomesALogicalClickFromTheBottom) {
  ASSERT_TRUE(window) << error;
  // 450 x 800 shows the 720 x 1280 screen at 0.625 scale.
  PushMouse(SDL_MOUSEBUTTONDOWN, 225, 200);
  // Queued after the left press so that it would show if it counted: it must neither add a click
  // nor move mousePosition away from 360, 960.
  PushMouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT);
  EXPECT_TRUE(window->Pump(input, clicks));
  EXPECT_TRUE(input.GetMouseButtonDown(0));
  EXPECT_NEAR(input.mousePosition.x, 360, 1);
  EXPECT_NEAR(input.mousePosition.y, 960, 1);
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_NEAR(clicks[0].x, 360, 1);
  EXPECT_NEAR(clicks[0].y, 960, 1);
}

TEST_F(WindowTest, PressOnTheLetterboxBarsIsNoClick) {
  ASSERT_TRUE(window) << error;
  // 900 x 800 shows the screen 500 pixels wide, centred: bars of 200 pixels either side.
  SDL_SetWindowSize(SDL_RenderGetWindow(window->Renderer()), 900, 800);
  // Drains the events of the resize before a press is queued.
  window->Pump(input, clicks);
  PushMouse(SDL_MOUSEBUTTONDOWN, 100, 400);
  window->Pump(input, clicks);
  EXPECT_TRUE(clicks.empty());
  EXPECT_FALSE(input.mouseButtonDown);
  // The middle of the 900 pixel width is logical x 360 whatever the bars, and 200 pixels down at
  // 0.625 is again y 960.
  PushMouse(SDL_MOUSEBUTTONDOWN, 450, 200);
  window->Pump(input, clicks);
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_NEAR(clicks[0].x, 360, 1);
  EXPECT_NEAR(clicks[0].y, 960, 1);
}

TEST_F(WindowTest, EachPressChoosesTheInputPathWhenAsked) {
  WindowSettings settings;
  settings.pressChoosesPath = true;
  // Closes the fixture's window first. Plain assignment would destroy it only after Open had
  // returned, with two windows alive in between.
  window.reset();
  window = Window::Open(settings, error);
  ASSERT_TRUE(window) << error;
  PushFinger(SDL_FINGERDOWN, 3, 0.5f, 0.5f);
  window->Pump(input, clicks);
  EXPECT_TRUE(input.mobilePlatform) << "a finger takes the touch path";
  input.NextFrame();
  PushFinger(SDL_FINGERUP, 3, 0.5f, 0.5f);
  // Carries the touch mouse id, so the path chosen by the finger has to survive it. The same press
  // from a real mouse, below, switches the path.
  PushMouse(SDL_MOUSEBUTTONDOWN, 225, 200, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);
  window->Pump(input, clicks);
  EXPECT_TRUE(input.mobilePlatform) << "the mouse SDL makes of a finger chooses nothing";
  input.NextFrame();
  PushMouse(SDL_MOUSEBUTTONDOWN, 225, 200);
  window->Pump(input, clicks);
  EXPECT_FALSE(input.mobilePlatform) << "a mouse click takes the mouse path";
  EXPECT_TRUE(input.GetMouseButtonDown(0));
}

TEST_F(WindowTest, WithoutTheChoiceThePathStaysAsStarted) {
  ASSERT_TRUE(window) << error;
  PushFinger(SDL_FINGERDOWN, 3, 0.5f, 0.5f);
  window->Pump(input, clicks);
  EXPECT_FALSE(input.mobilePlatform);
  // Now the other way round: with the touch path set by hand, a real mouse press must not switch
  // it back.
  input.mobilePlatform = true;
  input.NextFrame();
  PushMouse(SDL_MOUSEBUTTONDOWN, 225, 200);
  window->Pump(input, clicks);
  EXPECT_TRUE(input.mobilePlatform);
}

// A fraction of 0.25 across 720 is x 180. A fraction of 0.75 down 1280 is 960 from the top, so y
// is 320 from the bottom.
TEST_F(WindowTest, FingersBecomeTouchesThroughTheirPhases) {
  ASSERT_TRUE(window) << error;
  PushFinger(SDL_FINGERDOWN, 7, 0.25f, 0.75f);
  ASSERT_TRUE(window->Pump(input, clicks));
  ASSERT_EQ(input.TouchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(input.GetTouch(0).fingerId, 7);
  EXPECT_NEAR(input.GetTouch(0).position.x, 180, 1);
  EXPECT_NEAR(input.GetTouch(0).position.y, 320, 1);

  input.NextFrame();
  PushFinger(SDL_FINGERMOTION, 7, 0.5f, 0.5f);
  window->Pump(input, clicks);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_NEAR(input.GetTouch(0).position.x, 360, 1);

  input.NextFrame();
  PushFinger(SDL_FINGERUP, 7, 0.5f, 0.5f);
  window->Pump(input, clicks);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
  // An ended touch still counts during the frame in which it ends and is gone after the next step.
  input.NextFrame();
  EXPECT_EQ(input.TouchCount(), 0);
  EXPECT_TRUE(clicks.empty()) << "touches are not mouse clicks";
}

TEST_F(WindowTest, AFingerUpInTheFrameItWentDownStillTapsThenEnds) {
  ASSERT_TRUE(window) << error;
  // Finger 4 taps within one slow frame; finger 5 is held on.
  PushFinger(SDL_FINGERDOWN, 4, 0.25f, 0.75f);
  PushFinger(SDL_FINGERDOWN, 5, 0.5f, 0.5f);
  PushFinger(SDL_FINGERUP, 4, 0.25f, 0.75f);
  window->Pump(input, clicks);
  ASSERT_EQ(input.TouchCount(), 2);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began) << "the quick tap is seen as a press";
  EXPECT_NEAR(input.GetTouch(0).position.x, 180, 1);
  EXPECT_EQ(input.GetTouch(1).phase, TouchPhase::Began);
  // No events are pumped here: the lift held back from the last frame is delivered by NextFrame
  // alone.
  input.NextFrame();
  ASSERT_EQ(input.TouchCount(), 2);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended) << "and lifts in the next frame";
  EXPECT_EQ(input.GetTouch(1).phase, TouchPhase::Stationary);
  input.NextFrame();
  ASSERT_EQ(input.TouchCount(), 1);
  // With finger 4 gone, finger 5 moves down to index 0, so indexes do not identify a finger across
  // frames; fingerId does. Finger 6 below therefore lands at index 1.
  EXPECT_EQ(input.GetTouch(0).fingerId, 5);
  // Down, up and down again in one frame: the finger is held, nothing ends.
  PushFinger(SDL_FINGERDOWN, 6, 0.5f, 0.5f);
  PushFinger(SDL_FINGERUP, 6, 0.5f, 0.5f);
  PushFinger(SDL_FINGERDOWN, 6, 0.5f, 0.5f);
  window->Pump(input, clicks);
  // A lift still pending from the first down and up would show here as Ended; the second down has
  // to cancel it.
  input.NextFrame();
  ASSERT_EQ(input.TouchCount(), 2);
  EXPECT_EQ(input.GetTouch(1).phase, TouchPhase::Stationary);
}

TEST_F(WindowTest, KeysCountOncePerPressNeverOnRepeat) {
  ASSERT_TRUE(window) << error;
  // Queues a key press; a repeat other than 0 marks one that SDL sends while the key is held down.
  auto key = [this](SDL_Keycode code, Uint8 repeat, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.repeat = repeat;
    e.key.keysym.sym = code;
    e.key.keysym.mod = mod;
    e.key.windowID = SDL_GetWindowID(SDL_RenderGetWindow(window->Renderer()));
    SDL_PushEvent(&e);
  };
  key(SDLK_SPACE, 0);
  key(SDLK_SPACE, 1);
  key(SDLK_SPACE, 1);
  key(SDLK_3, 0);
  key(SDLK_TAB, 0);
  key(SDLK_RETURN, 0, KMOD_LALT);
  key(SDLK_ESCAPE, 0);
  std::vector<KeyPress> keys;
  ASSERT_TRUE(window->Pump(input, clicks, &keys));
  // Seven events go in and four come out: the two repeats of space and the Tab press yield
  // nothing, and the rest keep their order.
  ASSERT_EQ(keys.size(), 4u);
  EXPECT_EQ(keys[0].key, Key::Space);
  EXPECT_EQ(keys[1].key, Key::Digit3);
  EXPECT_EQ(keys[2].key, Key::Enter);
  EXPECT_TRUE(keys[2].alt);
  EXPECT_EQ(keys[3].key, Key::Escape);
  EXPECT_FALSE(keys[3].alt);
  EXPECT_TRUE(clicks.empty());
}

TEST_F(WindowTest, QuitEndsThePump) {
  ASSERT_TRUE(window) << error;
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  EXPECT_FALSE(window->Pump(input, clicks));
}

// What may lie at window.conf and at the names its writes go through: a file that is no
// settings file is not used (a note, the window fits the screen) and never holds up the start;
// the place is written to a new file of its own, never through a symlink put in the way.
TEST(WindowSettingsFileTest, EachThingAtThePathIsReadWithoutWaitingAndNeverWrittenThrough) {
  namespace fs = std::filesystem;
  // The process id in the name keeps test runs at the same time out of each other's folder.
  const fs::path folder = fs::temp_directory_path() / ("dv-window-" + std::to_string(::getpid()));
  const fs::path conf = folder / "window.conf";
  const fs::path victim = folder / "victim";
  enum class Kind { Nothing, Good, Fifo, Folder, Device, Huge, Lowest, LinkedPart, LinkedTemp, LinkedConf };
  struct Case {
    const char* name;
    Kind kind;
    const char* note;  // "" when none is due
  };
  const Case cases[] = {
      {"nothing there", Kind::Nothing, ""},
      {"a settings file", Kind::Good, ""},
      {"a named pipe", Kind::Fifo, "(a named pipe, not a file)"},
      {"a folder", Kind::Folder, "(a directory, not a file)"},
      {"a symlink to a device without end", Kind::Device, "(a device, not a file)"},
      {"values at the integer limit", Kind::Huge, "(a place or size beyond 1000000 pixels)"},
      {"the lowest integer", Kind::Lowest, "(a place or size beyond 1000000 pixels)"},
      {"a symlink at the old part name", Kind::LinkedPart, ""},
      {"a symlink at the first temporary name", Kind::LinkedTemp, ""},
      {"window.conf a symlink", Kind::LinkedConf, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts from an empty folder, or the file saved by the last case would be read by
    // this one. Symlinks are removed themselves, not followed, so the device stays untouched.
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::ofstream(victim) << "keep";
    switch (c.kind) {
      case Kind::Nothing: break;
      case Kind::Good: std::ofstream(conf) << "x 10\ny 20\nwidth 400\nheight 700\nfullscreen 0\n"; break;
      // Opening a pipe for reading normally blocks until a writer comes, and none does here, so a
      // plain open would hang the test.
      case Kind::Fifo: ASSERT_EQ(::mkfifo(conf.c_str(), 0644), 0); break;
      case Kind::Folder: fs::create_directories(conf); break;
      case Kind::Device: fs::create_symlink("/dev/zero", conf); break;
      // The largest 32-bit int: adding x and width would overflow, so the range has to be checked
      // before any such sum.
      case Kind::Huge: std::ofstream(conf) << "x 2147483647\ny 2147483647\nwidth 2147483647\nheight 2147483647\nfullscreen 0\n"; break;
      // Only the place is out of range here; the size is ordinary. This value has no positive
      // counterpart in 32 bits, so negating it would overflow.
      case Kind::Lowest: std::ofstream(conf) << "x -2147483648\ny -2147483648\nwidth 400\nheight 700\nfullscreen 0\n"; break;
      case Kind::LinkedPart: fs::create_symlink(victim, folder / "window.conf.part"); break;
      case Kind::LinkedTemp: fs::create_symlink(victim, folder / ("window.conf.tmp-" + std::to_string(::getpid()) + "-0")); break;
      case Kind::LinkedConf: fs::create_symlink(victim, conf); break;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    WindowSettings settings;
    settings.placeFile = conf;
    std::string error;
    std::unique_ptr<Window> window = Window::Open(settings, error);
    ASSERT_TRUE(window) << error;
    // Reading does follow this link: it reaches victim, whose text "keep" is no setting, so a note
    // is due although the table has none.
    const std::string said = c.kind == Kind::LinkedConf ? "(line 1 is not 'x|y|width|height|fullscreen NUMBER')" : c.note;
    if (said.empty()) {
      EXPECT_EQ(window->Note(), "");
    } else {
      EXPECT_EQ(window->Note(), "Window settings " + conf.string() + " not used " + said + ": the window fits the screen");
    }
    if (c.kind == Kind::Good) {
      EXPECT_EQ(window->Place().width, 400);
    }
    std::string why;
    if (c.kind == Kind::Folder) {
      EXPECT_FALSE(window->SavePlace(why)) << "a folder is not replaced";
      EXPECT_TRUE(fs::is_directory(conf));
    } else {
      EXPECT_TRUE(window->SavePlace(why)) << why;
      // symlink_status looks at the name itself. A check that followed links would also pass if
      // conf were still a link to victim.
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(conf))) << "a file of its own took the name";
      std::string back;
      EXPECT_TRUE(ParseWindowPlace(ReadText(conf), back)) << back;
    }
    EXPECT_EQ(ReadText(victim), "keep") << "nothing was written through a symlink";
    // The window is closed before the hint changes, and the next round sets the hint again.
    window.reset();
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "");
  }
  fs::remove_all(folder);
}

TEST(WindowNoDisplayTest, FailsWithAReason) {
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "no-such-driver");
  std::string error;
  EXPECT_EQ(Window::Open(WindowSettings{}, error), nullptr);
  // rfind from position 0 tests for a prefix only, leaving the rest of the message free to vary.
  EXPECT_EQ(error.rfind("no display: ", 0), 0u) << error;
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "");
}

TEST(WindowNoDisplayTest, InvisibleDriverChosenBySdlIsNoDisplay) {
  // Without a display SDL falls back to a driver that shows nothing: that is no window.
  std::vector<std::pair<std::string, std::string>> saved;
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
    // The value is copied before unsetenv, which may invalidate the pointer from getenv. Variables
    // that were not set are not recorded, so they stay unset afterwards.
    if (const char* value = std::getenv(name)) saved.emplace_back(name, value);
    unsetenv(name);
  }
  // A null hint names no driver, and with the variables gone too, SDL goes through its own choice
  // of drivers.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, nullptr);
  std::string error;
  EXPECT_EQ(Window::Open(WindowSettings{}, error), nullptr);
  EXPECT_EQ(error.rfind("no display: ", 0), 0u) << error;
  for (const auto& [name, value] : saved) setenv(name.c_str(), value.c_str(), 1);
}

}  // namespace
}  // namespace Engine

// The desktop's data and settings folders, link opener and frame loop.
#include <SDL.h>
#include <spawn.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "engine/FramePacer.h"
#include "engine/Platform.h"

extern char** environ;

namespace Engine::Platform {

std::unique_ptr<Clipboard> PlatformClipboard() { return nullptr; }

std::string OfferExport(const std::string&) { return {}; }

bool ExportsToDataFolder() { return true; }

std::filesystem::path DefaultDataFolder(std::string_view app) {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg == '/') {
    return std::filesystem::path(xdg) / app;
  }
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    return std::filesystem::path(home) / ".local" / "share" / app;
  }
  return std::filesystem::current_path() / (std::string(app) + "-data");
}

std::filesystem::path ConfigFolder(std::string_view app) {
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && *xdg == '/') {
    return std::filesystem::path(xdg) / app;
  }
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    return std::filesystem::path(home) / ".config" / app;
  }
  return {};
}

std::string PreferredVideoDriver() {
  // Without a runtime folder no Wayland display can be reached, and its library would say so
  // on stderr on its own: X11 then.
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if ((runtime == nullptr || *runtime == '\0') && std::getenv("WAYLAND_DISPLAY") == nullptr) return "x11";
  return {};
}

bool OpenLink(const std::string& url, std::string* why) {
  // One argument and no shell: nothing in the text can become a command. The child is reaped
  // by the system (the window build ignores SIGCHLD), not waited for.
  // Only the standard three descriptors go with it: not the save folder's lock, the window's or
  // the sound device's, whether or not they were opened close-on-exec.
  pid_t pid = 0;
  std::string program = "xdg-open";
  char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
  posix_spawn_file_actions_t actions;
  int error = posix_spawn_file_actions_init(&actions);
  if (error == 0) {
    error = posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    if (error == 0) error = posix_spawnp(&pid, "xdg-open", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
  }
  if (error != 0 && why != nullptr) *why = "cannot start xdg-open: " + std::string(std::strerror(error));
  return error == 0;
}

void DataWritten() {}

DataKeeping DataFolderKeeping() { return DataKeeping::OnDisk; }

void AskToKeepData(const std::string&) {}

void WriteBackAtOnce(const std::string&) {}

bool WholeFileWrites() { return false; }

namespace {
double askedRate = 0;  // frames per second asked for; 0: the display's
}

void SetFrameRate(double hz) { askedRate = hz > 0 ? hz : 0; }

void RunFrames(std::function<bool()> step, std::function<void()> quit) {
  // At most one frame per refresh of the display: a software renderer does not wait for it.
  SDL_DisplayMode mode{};
  const double display = SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : 60;
  FramePacer pacer(display);
  double rate = display;
  while (step()) {
    const double wanted = askedRate > 0 ? std::min(askedRate, display) : display;
    if (wanted != rate) {
      rate = wanted;
      pacer = FramePacer(rate);
    }
    const FramePacer::Clock::duration wait = pacer.Wait(FramePacer::Clock::now());
    if (wait > FramePacer::Clock::duration::zero()) std::this_thread::sleep_for(wait);
  }
  if (quit) quit();
}

}  // namespace Engine::Platform

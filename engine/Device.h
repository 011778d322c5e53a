#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Clipboard.h"

namespace Engine {

/// Services of the device: data folder, version, screen sleep, links, clipboard.
class Device {
 public:
  /// Screen sleep timeout value meaning "never sleep".
  static constexpr int NeverSleep = -1;

  /// The persistent data folder, without a trailing separator.
  std::filesystem::path dataFolder;
  /// The application's version (AppIdentity::version), as the game hands it in.
  std::string version;
  /// Opens a link; the window and page builds hand it to the system (OpenExternally),
  /// headless only records it.
  std::function<void(const std::string&)> urlOpener;
  /// As urlOpener, but says whether the link could be opened, and if not why; taken first.
  std::function<bool(const std::string& url, std::string& why)> linkOpener;

  /// Switches the window between fullscreen and windowed; the window build sets it.
  std::function<void()> fullscreenToggler;
  /// Music and sounds pause while the window is in the background (the window build keeps it
  /// in window.conf).
  bool muteInBackground = true;
  /// Whether the window fills the screen: switched by ToggleFullscreen, and set by the window
  /// build as the window really is (kept in window.conf).
  bool fullscreen = false;

  void SetSleepTimeout(int value) { sleepTimeout = value; }
  int SleepTimeout() const { return sleepTimeout; }
  /// False (with the reason in `why`) when the link could not be opened; only opened links are
  /// listed in OpenedLinks.
  bool OpenURL(const std::string& url, std::string& why) {
    if (linkOpener && !linkOpener(url, why)) return false;
    openedLinks.push_back(url);
    if (urlOpener) urlOpener(url);
    return true;
  }
  void OpenURL(const std::string& url) {
    std::string why;
    OpenURL(url, why);
  }
  const std::vector<std::string>& OpenedLinks() const { return openedLinks; }
  void ToggleFullscreen() {
    ++fullscreenToggles;
    fullscreen = !fullscreen;
    if (fullscreenToggler) fullscreenToggler();
  }
  /// Fullscreen switches asked for so far.
  int FullscreenToggles() const { return fullscreenToggles; }

  /// The clipboard: the process's own text until the window build gives the system's.
  Clipboard& GetClipboard() { return *clipboard; }
  void SetClipboard(std::unique_ptr<Clipboard> value) { clipboard = std::move(value); }

  /// Files in the data folder were written whole (a save, a score): the platform makes them
  /// durable where it keeps them elsewhere (the browser's store). Call only after a write
  /// that succeeded.
  void DataWritten();
  /// Completed writes reported through DataWritten in this run.
  int DataWrites() const { return dataWrites; }

  /// The platform's data folder of the application whose folders are named `app`: on the
  /// desktop `$XDG_DATA_HOME/<app>`, else `~/.local/share/<app>`, else `./<app>-data`; in the
  /// browser its stored folder.
  static std::filesystem::path DefaultDataFolder(std::string_view app);
  /// Opens an http(s) link with the system's opener (a new tab in the browser); anything else
  /// is refused. False when it was refused or could not start, with the reason in `why`.
  static bool OpenExternally(const std::string& url, std::string* why = nullptr);

 private:
  int sleepTimeout = 0;
  int dataWrites = 0;
  int fullscreenToggles = 0;
  std::vector<std::string> openedLinks;
  std::unique_ptr<Clipboard> clipboard = std::make_unique<MemoryClipboard>();
};

}  // namespace Engine

#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace Engine {

/// Services of the device: data folder, version, screen sleep, links.
class Device {
 public:
  /// Screen sleep timeout value meaning "never sleep".
  static constexpr int NeverSleep = -1;

  /// The persistent data folder, without a trailing separator.
  std::filesystem::path dataFolder;
  /// The application version string.
  std::string version = DV_VERSION;
  /// Opens a link; the window build hands it to the desktop opener, headless records it.
  std::function<void(const std::string&)> urlOpener;

  void SetSleepTimeout(int value) { sleepTimeout = value; }
  int SleepTimeout() const { return sleepTimeout; }
  void OpenURL(const std::string& url) {
    openedLinks.push_back(url);
    if (urlOpener) urlOpener(url);
  }
  const std::vector<std::string>& OpenedLinks() const { return openedLinks; }

  /// `$XDG_DATA_HOME/deepveins`, else `~/.local/share/deepveins`, else `./deepveins-data`.
  static std::filesystem::path DefaultDataFolder();
  /// Opens a link with the desktop's opener, without a shell; false when it could not start.
  static bool OpenWithDesktop(const std::string& url);

 private:
  int sleepTimeout = 0;
  std::vector<std::string> openedLinks;
};

}  // namespace Engine

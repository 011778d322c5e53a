#pragma once
#include <cstddef>
#include <memory>
#include <string>

#include "sdk/Advertising.h"
#include "sdk/MainThreadQueue.h"

namespace Sdk {

/// Behaviour of the local ad network.
struct LocalAdNetworkSettings {
  /// Seconds from a load request to its answer (filled or not); 0 answers at the next Advance.
  double LoadDelaySeconds = 1.5;
  /// Length of a video in seconds; letting it run out counts as watched to the end.
  double VideoSeconds = 5.0;
  /// Reward record delivered with the reward event.
  std::string RewardType = "reward";
  /// Reward quantity delivered with the reward event.
  double RewardAmount = 1.0;
};

/// An ad network that runs on this machine with no connection: loads answer after a delay driven by
/// Advance() (so headless runs are deterministic), a shown video is a countdown that the app draws
/// over the game. Main thread only; events reach handlers through the main-thread queue.
/// It is its own single shared rewarded-video object.
class LocalAdNetwork final : public AdvertisingSdk, public RewardBasedVideo {
 public:
  /// `queue` must outlive this object; `log` receives error lines.
  explicit LocalAdNetwork(MainThreadQueue& queue, LocalAdNetworkSettings settings = {}, LogSink log = {});

  // AdvertisingSdk
  void Initialize(const std::string& appId) override;
  RewardBasedVideo& RewardedVideo() override { return *this; }

  // RewardBasedVideo
  bool IsLoaded() const override { return loaded; }
  /// Counts the request. A request while one is answering joins it; a request while a video is
  /// loaded keeps that video. Before Initialize, or with an empty ad unit, the load is not filled.
  void LoadAd(const AdRequest& request, const std::string& adUnitId) override;
  /// Starts playing the loaded video (IsLoaded() turns false); does nothing when none is loaded.
  void Show() override;

  /// Moves the network's clock on by `seconds` (the game's frame time; negative or non-finite
  /// values count as 0): answers due loads, runs the video's countdown.
  void Advance(double seconds);

  /// Whether loads are filled (true, the default) or answered "no fill" as with no network.
  /// Decided when the answer is due.
  void SetOnline(bool online);

  /// The video being shown is watched to the end: reward event, then closed event.
  void WatchToEnd();
  /// The video being shown is dismissed early: closed event only.
  void CloseEarly();

  /// Whether a video is playing (for the overlay).
  bool IsShowing() const { return showing; }
  /// Seconds left in the playing video, 0 when none plays.
  double SecondsLeft() const;
  /// Played fraction of the playing video, 0 to 1; 0 when none plays.
  double Progress() const;

  /// Whether Initialize has been called.
  bool IsInitialized() const { return initialized; }
  /// Application identifier given to Initialize.
  const std::string& AppId() const { return appId; }
  /// Number of LoadAd calls so far.
  std::size_t LoadRequests() const { return loadRequests; }
  /// Number of videos started by Show so far.
  std::size_t Shows() const { return shows; }
  /// Whether a load is waiting for its answer.
  bool IsLoading() const { return loading; }

 private:
  void Finish(bool watched);
  void Log(const std::string& line) const;

  MainThreadQueue& queue;
  LocalAdNetworkSettings settings;
  LogSink log;
  // Posted callbacks hold a weak copy, so nothing runs on a destroyed network.
  std::shared_ptr<int> alive = std::make_shared<int>(0);

  bool initialized = false;
  std::string appId;
  bool online = true;
  bool loading = false;
  bool pendingFill = false;
  double loadTimeLeft = 0.0;
  bool loaded = false;
  bool showing = false;
  double played = 0.0;
  std::size_t loadRequests = 0;
  std::size_t shows = 0;
};

}  // namespace Sdk

#pragma once
#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Sdk {

/// A list of handlers of one SDK event, each kept under an owner token (usually the subscriber's
/// `this`). One owner holds at most one handler: attaching again under the same owner is a no-op,
/// so a subscriber that attaches on every load still gets exactly one call per event.
/// Main thread only: SDK implementations raise events from MainThreadQueue callbacks, never
/// from another thread.
template <typename Sender, typename Args>
class Event {
 public:
  using Handler = std::function<void(Sender& sender, const Args& args)>;

  /// Attaches `handler` under `owner`. Returns false (and changes nothing) if `owner` already has a
  /// handler here, or if `owner` is null or `handler` empty.
  bool Attach(const void* owner, Handler handler) {
    if (owner == nullptr || !handler || IsAttached(owner)) return false;
    handlers.emplace_back(owner, std::move(handler));
    return true;
  }

  /// Removes the handler of `owner`; returns whether there was one. Safe inside a handler.
  bool Detach(const void* owner) {
    const auto it = std::find_if(handlers.begin(), handlers.end(), [owner](const auto& h) { return h.first == owner; });
    if (it == handlers.end()) return false;
    handlers.erase(it);
    return true;
  }

  /// Whether `owner` has a handler here.
  bool IsAttached(const void* owner) const {
    return std::any_of(handlers.begin(), handlers.end(), [owner](const auto& h) { return h.first == owner; });
  }

  /// Number of attached handlers.
  std::size_t HandlerCount() const { return handlers.size(); }

  /// Calls every handler in the order attached. Handlers may attach or detach during the call:
  /// one attached meanwhile waits for the next event, one detached meanwhile is not called.
  void Raise(Sender& sender, const Args& args) const {
    const auto snapshot = handlers;
    for (const auto& [owner, handler] : snapshot) {
      if (IsAttached(owner)) handler(sender, args);
    }
  }

 private:
  std::vector<std::pair<const void*, Handler>> handlers;
};

/// A request for an ad: no targeting and no extras; a default-constructed value is the request.
struct AdRequest {};

/// What the player earned by watching a rewarded video to the end.
struct Reward {
  /// Reward kind as configured on the ad network, e.g. "coins".
  std::string Type;
  /// Reward quantity as configured on the ad network, usually 1.
  double Amount = 0.0;
};

/// Arguments of events that carry nothing.
struct EventArgs {};

/// The ad network's one shared rewarded-video object: load a video, ask if one is ready, show it.
class RewardBasedVideo {
 public:
  using RewardEventType = Event<RewardBasedVideo, Reward>;
  using ClosedEventType = Event<RewardBasedVideo, EventArgs>;

  RewardBasedVideo() = default;
  RewardBasedVideo(const RewardBasedVideo&) = delete;
  RewardBasedVideo& operator=(const RewardBasedVideo&) = delete;
  virtual ~RewardBasedVideo() = default;

  /// True only while a video is ready to show (false while loading, after a failed load and once shown).
  virtual bool IsLoaded() const = 0;
  /// Starts loading a video for `adUnitId`; returns at once. IsLoaded() turns true when one is ready;
  /// a failed load leaves it false and raises nothing.
  virtual void LoadAd(const AdRequest& request, const std::string& adUnitId) = 0;
  /// Plays the loaded video over the game; does nothing when none is loaded.
  virtual void Show() = 0;

  /// Raised (through the main-thread queue) when the player has earned the reward.
  RewardEventType& RewardEvent() { return rewardEvent; }
  /// Raised (through the main-thread queue) when the video is dismissed, watched to the end or not.
  ClosedEventType& ClosedEvent() { return closedEvent; }

 protected:
  RewardEventType rewardEvent;
  ClosedEventType closedEvent;
};

/// Entry point of the advertising SDK.
class AdvertisingSdk {
 public:
  AdvertisingSdk() = default;
  AdvertisingSdk(const AdvertisingSdk&) = delete;
  AdvertisingSdk& operator=(const AdvertisingSdk&) = delete;
  virtual ~AdvertisingSdk() = default;

  /// Initialises the SDK for the application identifier `appId`; call once, before the first load.
  virtual void Initialize(const std::string& appId) = 0;
  /// The single shared rewarded-video object: the same object on every call, alive as long as the SDK.
  virtual RewardBasedVideo& RewardedVideo() = 0;
};

}  // namespace Sdk

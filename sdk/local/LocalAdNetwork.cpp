/*
 * Simulates a rewarded-video network as a small state machine: a load request arms a timer,
 * Advance counts it down and settles the answer, Show turns a loaded video into a countdown, and
 * Finish ends it. Handlers are not called from these steps; Finish posts the events, so they
 * arrive at a later Drain. Initialize has to come before LoadAd for a load to be filled.
 */
#include "sdk/local/LocalAdNetwork.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Sdk {

namespace {

double SaneSeconds(double seconds, double fallback) {
  return std::isfinite(seconds) && seconds >= 0.0 ? seconds : fallback;
}

}  // namespace

LocalAdNetwork::LocalAdNetwork(MainThreadQueue& mainQueue, LocalAdNetworkSettings networkSettings, LogSink logSink)
    : queue(mainQueue), settings(std::move(networkSettings)), log(std::move(logSink)) {
  const LocalAdNetworkSettings defaults;
  // The fallback of -1 puts NaN, infinity and negative delays below zero, so one test catches them
  // while 0 stays valid.
  if (SaneSeconds(settings.LoadDelaySeconds, -1.0) < 0.0) {
    Log("Local ads: load delay must be a non-negative number of seconds; using the default");
    settings.LoadDelaySeconds = defaults.LoadDelaySeconds;
  }
  if (!(std::isfinite(settings.VideoSeconds) && settings.VideoSeconds > 0.0)) {
    Log("Local ads: video length must be a positive number of seconds; using the default");
    settings.VideoSeconds = defaults.VideoSeconds;
  }
}

void LocalAdNetwork::Initialize(const std::string& id) {
  if (id.empty()) Log("Local ads: initialised with an empty application identifier");
  initialized = true;
  appId = id;
}

void LocalAdNetwork::LoadAd(const AdRequest& /*request*/, const std::string& adUnitId) {
  ++loadRequests;
  if (loaded || loading) return;
  bool fillable = true;
  if (!initialized) {
    Log("Local ads: load requested before initialisation; it will not be filled");
    fillable = false;
  } else if (adUnitId.empty()) {
    Log("Local ads: load requested with an empty ad unit identifier; it will not be filled");
    fillable = false;
  }
  loading = true;
  // A request that cannot be filled still waits out the delay, so the caller sees an ordinary load
  // that fails.
  pendingFill = fillable;
  loadTimeLeft = settings.LoadDelaySeconds;
}

void LocalAdNetwork::Show() {
  // The next load may be answered while a video still plays; the second test keeps that video for
  // a later Show.
  if (!loaded || showing) return;
  loaded = false;
  showing = true;
  played = 0.0;
  ++shows;
}

void LocalAdNetwork::Advance(double seconds) {
  seconds = SaneSeconds(seconds, 0.0);
  if (loading) {
    loadTimeLeft -= seconds;
    if (loadTimeLeft <= 0.0) {
      loading = false;
      loaded = pendingFill && online;
    }
  }
  if (showing) {
    played += seconds;
    if (played >= settings.VideoSeconds) Finish(true);
  }
}

void LocalAdNetwork::SetOnline(bool isOnline) { online = isOnline; }

void LocalAdNetwork::WatchToEnd() {
  if (showing) Finish(true);
}

void LocalAdNetwork::CloseEarly() {
  if (showing) Finish(false);
}

double LocalAdNetwork::SecondsLeft() const { return showing ? std::max(0.0, settings.VideoSeconds - played) : 0.0; }

// The constructor leaves a positive length, so this never divides by zero.
double LocalAdNetwork::Progress() const { return showing ? std::clamp(played / settings.VideoSeconds, 0.0, 1.0) : 0.0; }

void LocalAdNetwork::Finish(bool watched) {
  // Reset before the events are posted, so a handler can already show the next loaded video.
  showing = false;
  played = 0.0;
  std::weak_ptr<int> token = alive;
  if (watched) {
    Reward reward{settings.RewardType, settings.RewardAmount};
    queue.Post([this, token, reward] {
      if (!token.expired()) rewardEvent.Raise(*this, reward);
    });
  }
  queue.Post([this, token] {
    if (!token.expired()) closedEvent.Raise(*this, EventArgs{});
  });
}

void LocalAdNetwork::Log(const std::string& line) const {
  if (log) log(line);
}

}  // namespace Sdk

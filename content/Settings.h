#pragma once
#include <filesystem>
#include <string>

#include "game/services/KorvathIds.h"

namespace Engine {
class Log;
}

namespace Content {

/// The game's settings: account identifiers, the store link and the local services' timing.
/// Defaults here equal the project's settings file, `deepveins.settings.json`.
struct Settings {
  /// Store page of the rating invitation.
  std::string ratingLink;  ///< the rating invitation's store link; empty: no invitation
  /// The ad network's application identifier and rewarded ad unit identifier.
  std::string adAppId = "dv-local-ads-app~000000000000000000001";
  std::string adRewardedUnitId = "dv-local-ads-unit/00000000000000000002";
  /// Seconds until a requested video is loaded, and a video's length (local ad network).
  double adLoadDelaySeconds = 1.5;
  double adVideoSeconds = 5.0;
  /// Seconds until a sign-in answers (local games service).
  double signInDelaySeconds = 0.5;
  /// Leaderboard and achievement identifiers.
  KorvathIds ids;

  /// Reads a settings file; missing keys keep their defaults, a missing or damaged file keeps
  /// every default and says so in the log.
  static Settings Load(const std::filesystem::path& file, Engine::Log& log);
  /// Where the settings file is looked for: beside the executable's data, then the source tree.
  static std::filesystem::path DefaultFile();
};

}  // namespace Content

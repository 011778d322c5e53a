#include "content/Settings.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "engine/Log.h"

namespace Content {

namespace {

template <class T>
void Read(const nlohmann::json& j, const char* key, T& out) {
  if (j.contains(key) && !j[key].is_null()) out = j[key].get<T>();
}

}  // namespace

Settings Settings::Load(const std::filesystem::path& file, Engine::Log& log) {
  Settings s;
  std::ifstream in(file);
  if (!in) {
    log.Write("Settings: " + file.string() + " not found; using the built-in defaults");
    return s;
  }
  try {
    const nlohmann::json j = nlohmann::json::parse(in);
    Read(j, "ratingLink", s.ratingLink);
    if (j.contains("advertising")) {
      const auto& a = j["advertising"];
      Read(a, "appId", s.adAppId);
      Read(a, "rewardedAdUnitId", s.adRewardedUnitId);
      Read(a, "loadDelaySeconds", s.adLoadDelaySeconds);
      Read(a, "videoSeconds", s.adVideoSeconds);
    }
    if (j.contains("gamesService")) {
      const auto& g = j["gamesService"];
      Read(g, "signInDelaySeconds", s.signInDelaySeconds);
      if (g.contains("ids")) {
        const auto& i = g["ids"];
        KorvathIds& k = s.ids;
        Read(i, "leaderboard_ascension_ranking", k.leaderboard_ascension_ranking);
        Read(i, "leaderboard_touch_ranking", k.leaderboard_touch_ranking);
        Read(i, "leaderboard_miner_hiring_ranking", k.leaderboard_miner_hiring_ranking);
        Read(i, "achievement_gold_recolector__level_1", k.achievement_gold_recolector__level_1);
        Read(i, "achievement_gold_recolector__level_2", k.achievement_gold_recolector__level_2);
        Read(i, "achievement_gold_recolector__level_3", k.achievement_gold_recolector__level_3);
        Read(i, "achievement_master_pressing__level_1", k.achievement_master_pressing__level_1);
        Read(i, "achievement_master_pressing__level_2", k.achievement_master_pressing__level_2);
        Read(i, "achievement_master_pressing__level_3", k.achievement_master_pressing__level_3);
        Read(i, "achievement_master_of_ascension__level_1", k.achievement_master_of_ascension__level_1);
        Read(i, "achievement_master_of_ascension__level_2", k.achievement_master_of_ascension__level_2);
        Read(i, "achievement_master_of_ascension__level_3", k.achievement_master_of_ascension__level_3);
        Read(i, "achievement_improving_im_the_best__level_1", k.achievement_improving_im_the_best__level_1);
        Read(i, "achievement_improving_im_the_best__level_2", k.achievement_improving_im_the_best__level_2);
        Read(i, "achievement_improving_im_the_best__level_3", k.achievement_improving_im_the_best__level_3);
      }
    }
  } catch (const std::exception& e) {
    log.Write("Settings: " + file.string() + " cannot be read (" + e.what() + "); using the built-in defaults");
    return Settings{};
  }
  return s;
}

std::filesystem::path Settings::DefaultFile() {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    for (const fs::path& candidate : {exe.parent_path().parent_path() / "share" / "deepveins" / "deepveins.settings.json",
                                      exe.parent_path() / "deepveins.settings.json"}) {
      if (fs::exists(candidate, ec)) return candidate;
    }
  }
  return fs::path(DV_SOURCE_DIR) / "content" / "deepveins.settings.json";
}

}  // namespace Content

#pragma once
#include <string>

/// Identifiers the games service issued for the game's three leaderboards and twelve
/// achievements. They are settings: these defaults match the project's settings file, which
/// may override them.
struct KorvathIds {
  std::string leaderboard_ascension_ranking = "dv.lb.ascensions.1";
  std::string leaderboard_touch_ranking = "dv.lb.touches.0001";
  std::string leaderboard_miner_hiring_ranking = "dv.lb.hiring.00001";
  std::string achievement_gold_recolector__level_1 = "dv.ach.gold.lvl.01";
  std::string achievement_gold_recolector__level_2 = "dv.ach.gold.lvl.02";
  std::string achievement_gold_recolector__level_3 = "dv.ach.gold.lvl.03";
  std::string achievement_master_pressing__level_1 = "dv.ach.taps.lvl.01";
  std::string achievement_master_pressing__level_2 = "dv.ach.taps.lvl.02";
  std::string achievement_master_pressing__level_3 = "dv.ach.taps.lvl.03";
  std::string achievement_master_of_ascension__level_1 = "dv.ach.ascend.l.01";
  std::string achievement_master_of_ascension__level_2 = "dv.ach.ascend.l.02";
  std::string achievement_master_of_ascension__level_3 = "dv.ach.ascend.l.03";
  std::string achievement_improving_im_the_best__level_1 = "dv.ach.improve.l01";
  std::string achievement_improving_im_the_best__level_2 = "dv.ach.improve.l02";
  std::string achievement_improving_im_the_best__level_3 = "dv.ach.improve.l03";
};

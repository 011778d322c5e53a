/*
 * Signs the player in to the games service and passes it scores, achievements and requests for its
 * two screens. The leaderboard methods share PostScore, which needs an authenticated player; the
 * achievement checks share CheckLevels, which reports through AddNewAchivement without asking
 * about sign-in. Services must be set before Start, since the methods here call straight through
 * it.
 */
#include "game/services/PlayServicesController.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace Vendrisk {

namespace {

/// The counter as a 64-bit score, rounded to the nearest integer. A value no score can hold
/// (not a number, or beyond the 64-bit range) is clamped instead of being undefined.
int64_t ToScore(double counter) {
  if (std::isnan(counter)) return 0;
  // In the default rounding mode halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4.
  // Infinities pass through to the clamps below.
  const double rounded = std::nearbyint(counter);
  // As a double this literal is 2^63, one more than the largest int64_t, so the test must include
  // equality: casting 2^63 itself would overflow.
  if (rounded >= 9223372036854775807.0) return std::numeric_limits<int64_t>::max();
  if (rounded <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(rounded);
}

}  // namespace

void PlayServicesController::Start() {
  if (!Services->IsAuthenticated()) LoginUser();
}

void PlayServicesController::LoginUser() {
  const Sdk::ClientConfiguration configuration{};
  Services->InitializePlatform(configuration);
  Services->Activate();
  Engine::Log& log = GetScene().GetLog();
  // Signed out (or never in): the next success is a new sign-in.
  if (!Services->IsAuthenticated()) *loginLogged = false;
  // The callback captures the log and a copy of the shared flag, not this, so it does not depend
  // on the component still existing; the log must.
  Services->Authenticate([&log, logged = loginLogged](bool success) {
    // A failure leaves the flag alone, so a later success can still write the line.
    if (!success || *logged) return;
    *logged = true;
    log.Write("Correct login");
  });
}

void PlayServicesController::PostScore(double counter, const std::string& leaderboard) {
  if (!Services->IsAuthenticated()) {
    // The score is not queued: this call only starts a sign-in, and the counter has to be posted
    // again once that has succeeded.
    LoginUser();
    return;
  }
  Services->ReportScore(ToScore(counter), leaderboard, [](bool) {});
}

void PlayServicesController::AddNewScoreToLeaderboardRestarts(double restarts) {
  PostScore(restarts, Ids.leaderboard_ascension_ranking);
}

void PlayServicesController::AddNewScoreToLeaderboardTouchs(double touchs) { PostScore(touchs, Ids.leaderboard_touch_ranking); }

void PlayServicesController::AddNewScoreToLeaderboardMiners(double miners) {
  PostScore(miners, Ids.leaderboard_miner_hiring_ranking);
}

// Achievements are all or nothing here: progress is sent as 100.0, never in part, and the outcome
// is ignored.
void PlayServicesController::AddNewAchivement(const std::string& id) { Services->ReportProgress(id, 100.0, [](bool) {}); }

void PlayServicesController::ShowLeaderboard() { Services->ShowLeaderboardUI(); }

void PlayServicesController::ShowAchivements() { Services->ShowAchievementsUI(); }

// Tests each inclusive threshold on its own, so one call can report several levels: 500 ascensions
// against {100, 500, 1000} reports levels 1 and 2. Both arrays need three entries in matching
// order. Nothing records what was reported, so a later call with the same value reports it again.
void PlayServicesController::CheckLevels(double value, const std::string* const ids[3], const double thresholds[3]) {
  for (int level = 0; level < 3; ++level) {
    if (value >= thresholds[level]) AddNewAchivement(*ids[level]);
  }
}

void PlayServicesController::CheckAchivementGold(double gold) {
  // Pointers into Ids avoid copying the strings; they are used only during the CheckLevels call
  // below.
  const std::string* ids[3] = {&Ids.achievement_gold_recolector__level_1, &Ids.achievement_gold_recolector__level_2,
                               &Ids.achievement_gold_recolector__level_3};
  const double thresholds[3] = {5e11, 5e14, 5e17};
  CheckLevels(gold, ids, thresholds);
}

void PlayServicesController::CheckAchivementTouch(double touch) {
  const std::string* ids[3] = {&Ids.achievement_master_pressing__level_1, &Ids.achievement_master_pressing__level_2,
                               &Ids.achievement_master_pressing__level_3};
  const double thresholds[3] = {1e6, 1e9, 1e12};
  CheckLevels(touch, ids, thresholds);
}

void PlayServicesController::CheckAchivementAscension(double ascends) {
  const std::string* ids[3] = {&Ids.achievement_master_of_ascension__level_1, &Ids.achievement_master_of_ascension__level_2,
                               &Ids.achievement_master_of_ascension__level_3};
  const double thresholds[3] = {100, 500, 1000};
  CheckLevels(ascends, ids, thresholds);
}

void PlayServicesController::CheckAchivementImprovement(double improvements) {
  const std::string* ids[3] = {&Ids.achievement_improving_im_the_best__level_1,
                               &Ids.achievement_improving_im_the_best__level_2,
                               &Ids.achievement_improving_im_the_best__level_3};
  const double thresholds[3] = {1e6, 1e9, 1e12};
  CheckLevels(improvements, ids, thresholds);
}

}  // namespace Vendrisk

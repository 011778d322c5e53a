/*
 * Fills a Settings from a JSON file, starting from the built-in defaults and overwriting just the
 * values that the file gives in the right type. Load describes the expected layout by registering
 * handlers by key in nested Section objects; the handlers hold references into the Settings being
 * built, and one Read over the parsed JSON then runs them. Registration therefore has to come
 * before Read, and the Settings must stay in place until Read returns. Trouble with the file or a
 * value is logged instead of being passed to the caller. DefaultFile derives the path to load from
 * the place of the executable.
 */
#include "content/Settings.h"

#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/Platform.h"

namespace Content {

namespace {

using nlohmann::json;

// Walks one object of the file: known keys of the right type are read, every other key is
// named in one log line and skipped, so that one wrong value costs only itself.
class Section {
 public:
  // The file path and the log are kept as references, so both must outlive the section. keyPath is
  // the prefix for names in log lines: empty at the root, ending in a dot for a nested object.
  Section(const std::filesystem::path& settingsFile, Engine::Log& engineLog, std::string keyPath)
      : file(settingsFile), log(engineLog), path(std::move(keyPath)) {}

  // Only registers: out is written later, when Read meets the key. The handler captures this
  // section and a reference to out, so neither may move or die before Read is done.
  void Text(const char* key, std::string& out) {
    handlers[key] = [this, &out](const json& v, const std::string& name) {
      if (v.is_string()) {
        out = v.get<std::string>();
      } else {
        Ignore(name, v, "a string");
      }
    };
  }
  void Number(const char* key, double& out) {
    handlers[key] = [this, &out](const json& v, const std::string& name) {
      // Integers and fractions both pass, so 5 and 5.0 give the same value; a quoted "5" is a
      // string and leaves the default.
      if (v.is_number()) {
        out = v.get<double>();
      } else {
        Ignore(name, v, "a number");
      }
    };
  }
  void Object(const char* key, std::function<void(Section&)> fill) {
    handlers[key] = [this, fill](const json& v, const std::string& name) {
      if (!v.is_object()) return Ignore(name, v, "an object");
      // Built only when the key is met and gone after its Read. The prefix grows with depth, so a
      // log line can name gamesService.ids.leaderboard_touch_ranking in full.
      Section inner(file, log, name + ".");
      fill(inner);
      inner.Read(v);
    };
  }
  void Read(const json& object) {
    // Walks the keys of the file, not the handlers, so a key that the file leaves out is never
    // touched and keeps its default.
    for (const auto& [key, value] : object.items()) {
      const auto h = handlers.find(key);
      if (h == handlers.end()) {
        log.Write("Settings: " + file.string() + ": " + path + key + " is not a setting; ignored");
      } else if (!value.is_null()) {
        // A null for a known key gets here neither as an error nor as a value: it is passed over
        // silently and the default stays.
        h->second(value, path + key);
      }
    }
  }

 private:
  void Ignore(const std::string& name, const json& v, const char* wanted) {
    log.Write("Settings: " + file.string() + ": " + name + " is " + (v.is_array() || v.is_object() ? "an " : "a ") + v.type_name() +
              ", not " + wanted + "; ignored");
  }
  const std::filesystem::path& file;
  Engine::Log& log;
  std::string path;
  std::map<std::string, std::function<void(const json&, const std::string&)>> handlers;
};

}  // namespace

Settings Settings::Load(const std::filesystem::path& file, Engine::Log& log) {
  Settings s;
  std::ifstream in(file);
  if (!in) {
    log.Write("Settings: " + file.string() + " not found; using the built-in defaults");
    return s;
  }
  json j;
  try {
    // parse throws on malformed text; the catch turns that into a log line and a fresh set of
    // defaults.
    j = json::parse(in);
  } catch (const std::exception& e) {
    log.Write("Settings: " + file.string() + " cannot be read (" + e.what() + "); using the built-in defaults");
    return Settings{};
  }
  if (!j.is_object()) {
    log.Write("Settings: " + file.string() + " holds " + (j.is_array() || j.is_object() ? "an " : "a ") + j.type_name() +
              ", not an object of settings; using the built-in defaults");
    return s;
  }
  // Nothing in s changes while the handlers are registered; the values arrive in root.Read below.
  Section root(file, log, "");
  root.Text("ratingLink", s.ratingLink);
  root.Object("advertising", [&s](Section& a) {
    a.Text("appId", s.adAppId);
    a.Text("rewardedAdUnitId", s.adRewardedUnitId);
    a.Number("loadDelaySeconds", s.adLoadDelaySeconds);
    a.Number("videoSeconds", s.adVideoSeconds);
  });
  root.Object("gamesService", [&s](Section& g) {
    g.Number("signInDelaySeconds", s.signInDelaySeconds);
    g.Object("ids", [&s](Section& i) {
      KorvathIds& k = s.ids;
      i.Text("leaderboard_ascension_ranking", k.leaderboard_ascension_ranking);
      i.Text("leaderboard_touch_ranking", k.leaderboard_touch_ranking);
      i.Text("leaderboard_miner_hiring_ranking", k.leaderboard_miner_hiring_ranking);
      i.Text("achievement_gold_recolector__level_1", k.achievement_gold_recolector__level_1);
      i.Text("achievement_gold_recolector__level_2", k.achievement_gold_recolector__level_2);
      i.Text("achievement_gold_recolector__level_3", k.achievement_gold_recolector__level_3);
      i.Text("achievement_master_pressing__level_1", k.achievement_master_pressing__level_1);
      i.Text("achievement_master_pressing__level_2", k.achievement_master_pressing__level_2);
      i.Text("achievement_master_pressing__level_3", k.achievement_master_pressing__level_3);
      i.Text("achievement_master_of_ascension__level_1", k.achievement_master_of_ascension__level_1);
      i.Text("achievement_master_of_ascension__level_2", k.achievement_master_of_ascension__level_2);
      i.Text("achievement_master_of_ascension__level_3", k.achievement_master_of_ascension__level_3);
      i.Text("achievement_improving_im_the_best__level_1", k.achievement_improving_im_the_best__level_1);
      i.Text("achievement_improving_im_the_best__level_2", k.achievement_improving_im_the_best__level_2);
      i.Text("achievement_improving_im_the_best__level_3", k.achievement_improving_im_the_best__level_3);
    });
  });
  root.Read(j);
  return s;
}
std::filesystem::path Settings::DefaultFile() {
  namespace fs = std::filesystem;
  const fs::path folder = Engine::Platform::ExecutableFile().parent_path();
  // With the executable in /opt/game/bin this gives
  // /opt/game/share/deepveins/deepveins.settings.json.
  const fs::path installed = folder.parent_path() / "share" / "deepveins" / "deepveins.settings.json";
  // The build puts a copy beside the executables it makes.
  const fs::path built = folder / "deepveins.settings.json";
  // With an error code, exists reports failure as false instead of throwing.
  std::error_code ec;
  // The installed file wins when both exist. When neither does, the installed path is returned,
  // and Load logs that path as not found.
  if (!fs::exists(installed, ec) && fs::exists(built, ec)) return built;
  return installed;
}

}  // namespace Content

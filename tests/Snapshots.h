#pragma once
// What the tests read from a snapshot (App::Snapshot): a widget's state, the log, the reports.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace Tests {

/// The widget's text.
inline std::string Text(const nlohmann::json& s, const std::string& widget) { return s["widgets"][widget]["text"].get<std::string>(); }
/// Whether the widget is shown.
inline bool Active(const nlohmann::json& s, const std::string& widget) { return s["widgets"][widget]["active"].get<bool>(); }
/// Whether the widget's button takes presses.
inline bool Interactable(const nlohmann::json& s, const std::string& widget) {
  return s["widgets"][widget]["interactable"].get<bool>();
}

/// Whether the log holds exactly this line.
inline bool Logged(const nlohmann::json& s, const std::string& line) {
  for (const nlohmann::json& l : s["log"]) {
    if (l.get<std::string>() == line) return true;
  }
  return false;
}
/// Whether a line of the log holds `part`.
inline bool LogMentions(const nlohmann::json& s, const std::string& part) {
  for (const nlohmann::json& l : s["log"]) {
    if (l.get<std::string>().find(part) != std::string::npos) return true;
  }
  return false;
}

/// The achievements' progress reports, by id, oldest first.
inline std::vector<std::string> ProgressIds(const nlohmann::json& s) {
  std::vector<std::string> ids;
  for (const auto& r : s["games"]["progressReports"]) ids.push_back(r["id"].get<std::string>());
  return ids;
}

}  // namespace Tests

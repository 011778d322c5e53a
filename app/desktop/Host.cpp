// The desktop's host: a script's exit status says how it ended, and its dumps are files.
#include <fstream>

#include "app/lib/Host.h"

namespace App::Host {

void ScriptEnded(int, const std::string&) {}

void Expose(const std::string&, std::function<std::string()>) {}

bool WriteDump(const std::string& name, const std::string& text) {
  std::ofstream out(name, std::ios::trunc);
  if (!out) return false;
  out << text;
  return static_cast<bool>(out.flush());
}

}  // namespace App::Host

// The page's host: a script's end in the page's title, its dumps in hidden elements, and texts
// of the running game for the page's own script (Module.dvQuery).
#include <emscripten.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <utility>

#include "app/lib/Host.h"

namespace {

EM_JS(void, dvScriptEnded, (int status, const char* message), {
  const text = status === 0 ? "done" : "failed: " + UTF8ToString(message);
  // The title changes once the stored folder has been written back: a test that sees it
  // may reload the page and find every save.
  if (Module.dvWhenSynced) Module.dvWhenSynced(() => { document.title = text; });
  else document.title = text;
});

EM_JS(void, dvWriteDump, (const char* name, const char* text), {
  const id = "dump-" + UTF8ToString(name);
  let pre = document.getElementById(id);
  if (!pre) {
    pre = document.createElement("pre");
    pre.id = id;
    pre.hidden = true;
    document.body.appendChild(pre);
  }
  pre.textContent = UTF8ToString(text);
});

EM_JS(void, dvInstallQuery, (), {
  Module.dvQuery = name => {
    const text = Module.ccall("dvQueryText", "number", ["string"], [name]);
    if (!text) return null;
    const value = UTF8ToString(text);
    _free(text);
    return value;
  };
});

std::map<std::string, std::function<std::string()>>& Queries() {
  static std::map<std::string, std::function<std::string()>> queries;
  return queries;
}

}  // namespace

// The text exposed under `name` (malloc'd, the caller frees it), or null.
extern "C" EMSCRIPTEN_KEEPALIVE char* dvQueryText(const char* name) {
  auto it = Queries().find(name);
  if (it == Queries().end()) return nullptr;
  const std::string text = it->second();
  char* copy = static_cast<char*>(std::malloc(text.size() + 1));
  if (copy != nullptr) std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

namespace App::Host {

void ScriptEnded(int status, const std::string& message) { dvScriptEnded(status, message.c_str()); }

bool WriteDump(const std::string& name, const std::string& text) {
  dvWriteDump(name.c_str(), text.c_str());
  return true;
}

void Expose(const std::string& name, std::function<std::string()> text) {
  if (Queries().empty()) dvInstallQuery();
  Queries()[name] = std::move(text);
}

}  // namespace App::Host

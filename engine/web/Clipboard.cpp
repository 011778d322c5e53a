// The browser's clipboard (navigator.clipboard through the page's script, index.html) and the
// export offered as a download. The browser answers later: each request keeps its callback
// under a number until the page calls back with the answer.
#include <emscripten.h>

#include <cstdlib>
#include <map>
#include <utility>

#include "engine/Platform.h"

namespace {

// Module.dvClipboardWrite(text) and Module.dvClipboardRead() give promises (index.html):
// whether the clipboard took the text; the text read, or the chosen file's, or null.
EM_JS(void, dvClipboardWrite, (int id, const char* text), {
  const value = UTF8ToString(text);
  const ask = Module.dvClipboardWrite ? Module.dvClipboardWrite(value) : Promise.resolve(false);
  ask.then(ok => Module._dvClipboardWritten(id, ok ? 1 : 0), () => Module._dvClipboardWritten(id, 0));
});

EM_JS(void, dvClipboardRead, (int id), {
  const ask = Module.dvClipboardRead ? Module.dvClipboardRead() : Promise.resolve(null);
  const answer = text => {
    if (typeof text !== "string") { Module._dvClipboardText(id, 0); return; }
    const copy = allocateUTF8(text);
    Module._dvClipboardText(id, copy);
    _free(copy);
  };
  ask.then(answer, () => answer(null));
});

EM_JS(char*, dvOfferExport, (const char* text), {
  const name = Module.dvOfferExport ? Module.dvOfferExport(UTF8ToString(text)) : "";
  return allocateUTF8(name || "");
});

struct Pending {
  int next = 1;
  std::map<int, std::function<void(bool)>> writes;
  std::map<int, std::function<void(std::optional<std::string>)>> reads;
};

Pending& ThePending() {
  static Pending pending;
  return pending;
}

class WebClipboard : public Engine::Clipboard {
 public:
  // Callers that need an answer at once get the page's own copy; SetTextThen and TextThen ask
  // the browser.
  bool SetText(const std::string& value) override {
    text = value;
    return false;
  }
  std::optional<std::string> Text() override { return text; }

  void SetTextThen(const std::string& value, std::function<void(bool)> done) override {
    text = value;
    Pending& p = ThePending();
    const int id = p.next++;
    p.writes[id] = std::move(done);
    dvClipboardWrite(id, value.c_str());
  }

  void TextThen(std::function<void(std::optional<std::string>)> done) override {
    Pending& p = ThePending();
    const int id = p.next++;
    p.reads[id] = std::move(done);
    dvClipboardRead(id);
  }

 private:
  std::optional<std::string> text;
};

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void dvClipboardWritten(int id, int ok) {
  auto& writes = ThePending().writes;
  auto it = writes.find(id);
  if (it == writes.end()) return;
  auto done = std::move(it->second);
  writes.erase(it);
  done(ok != 0);
}

extern "C" EMSCRIPTEN_KEEPALIVE void dvClipboardText(int id, const char* text) {
  auto& reads = ThePending().reads;
  auto it = reads.find(id);
  if (it == reads.end()) return;
  auto done = std::move(it->second);
  reads.erase(it);
  done(text != nullptr ? std::optional<std::string>(text) : std::nullopt);
}

namespace Engine::Platform {

std::unique_ptr<Clipboard> PlatformClipboard() { return std::make_unique<WebClipboard>(); }

std::string OfferExport(const std::string& text) {
  char* name = dvOfferExport(text.c_str());
  std::string out = name != nullptr ? name : "";
  std::free(name);
  return out;
}

// The page offers a download and a file to choose instead; its data folder is the browser's.
bool ExportsToDataFolder() { return false; }

}  // namespace Engine::Platform

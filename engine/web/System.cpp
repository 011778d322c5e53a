// The browser's data folder (IndexedDB behind the page's file system), links in a new tab,
// and the frame loop on the browser's animation frames.
#include <emscripten.h>

#include <utility>

#include "engine/Platform.h"

namespace {

// The page's script (index.html) mounts /data on IndexedDB and reads it in before main runs;
// this writes the folder back, one sync at a time, again after it when more was written
// meanwhile.
EM_JS(void, dvSyncData, (), {
  if (Module.dvSyncData) Module.dvSyncData();
});

// The page's answer to navigator.storage.persist(): 1 kept for good, 0 not (or not asked yet).
EM_JS(int, dvStoreKept, (), {
  return Module.dvPersisted && Module.dvPersisted() === true ? 1 : 0;
});

EM_JS(void, dvAskToKeep, (const char* why), {
  if (Module.dvAskToKeep) Module.dvAskToKeep(UTF8ToString(why));
});

EM_JS(void, dvWriteBackAtOnce, (const char* why), {
  if (Module.dvWriteBackAtOnce) Module.dvWriteBackAtOnce(UTF8ToString(why));
});

EM_JS(void, dvOpenLink, (const char* url), {
  window.open(UTF8ToString(url), "_blank", "noopener,noreferrer");
});

EM_JS(void, dvWatchPageHidden, (), {
  const hidden = () => { if (document.visibilityState === "hidden") Module._dvPageHidden(); };
  document.addEventListener("visibilitychange", hidden);
  window.addEventListener("pagehide", () => Module._dvPageHidden());
});

// Frame figures for measurements: the time of the first frame since navigation, and the
// milliseconds of the latest frames' work (game and drawing), oldest first.
EM_JS(void, dvFrameDone, (double started, double finished), {
  if (Module.dvFirstFrameMs === undefined) Module.dvFirstFrameMs = finished;
  const times = Module.dvFrameWorkMs || (Module.dvFrameWorkMs = []);
  times.push(finished - started);
  if (times.length > 1200) times.splice(0, times.length - 1200);
});

struct Loop {
  std::function<bool()> step;
  std::function<void()> quit;
  bool ended = false;
};

Loop& TheLoop() {
  static Loop loop;
  return loop;
}

void RunOne() {
  Loop& loop = TheLoop();
  if (loop.ended) return;
  const double started = emscripten_get_now();
  const bool more = loop.step();
  dvFrameDone(started, emscripten_get_now());
  if (!more) {
    loop.ended = true;
    emscripten_cancel_main_loop();
    if (loop.quit) loop.quit();
  }
}

}  // namespace

// The page is hidden or closed: the game saves as it does when it quits (it may come back).
extern "C" EMSCRIPTEN_KEEPALIVE void dvPageHidden() {
  Loop& loop = TheLoop();
  if (!loop.ended && loop.quit) loop.quit();
}

namespace Engine::Platform {

// The page's script mounts its stored folder there, whatever the application.
std::filesystem::path DefaultDataFolder(std::string_view) { return "/data"; }

// The page sizes the game; nothing of the window is kept.
std::filesystem::path ConfigFolder(std::string_view) { return {}; }

// The page has one video driver, SDL's own for the canvas.
std::string PreferredVideoDriver() { return {}; }

bool OpenLink(const std::string& url, std::string*) {
  dvOpenLink(url.c_str());
  return true;
}

void DataWritten() { dvSyncData(); }

DataKeeping DataFolderKeeping() { return dvStoreKept() != 0 ? DataKeeping::KeptForGood : DataKeeping::MayBeCleared; }

void AskToKeepData(const std::string& why) { dvAskToKeep(why.c_str()); }

void WriteBackAtOnce(const std::string& why) { dvWriteBackAtOnce(why.c_str()); }

bool WholeFileWrites() { return true; }

void RunFrames(std::function<bool()> step, std::function<void()> quit) {
  Loop& loop = TheLoop();
  loop.step = std::move(step);
  loop.quit = std::move(quit);
  dvWatchPageHidden();
  // The browser calls RunOne at each animation frame; main returns and the page lives on.
  emscripten_set_main_loop(RunOne, 0, 0);
}

void SetFrameRate(double) {}

}  // namespace Engine::Platform


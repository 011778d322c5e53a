// A backend with nothing behind it, to copy when the game goes to a new platform: every function
// of engine/Platform.h, stubbed with what it must do. Copy this file to engine/<platform>/ (one
// file or several), fill in each function, and build with -DDV_PLATFORM=<platform>. The native
// build compiles this folder on its own (dv_platform_blank), so it keeps up with the interface:
// each function is defined by its qualified name, which only compiles while its declaration
// says the same (a new one too: one defined unqualified fails the build). A platform without
// POSIX calls also replaces engine/posix/ (engine/blank/Files.cpp).
#include <string>

#include "engine/NumberChars.h"
#include "engine/Platform.h"

// Correctly rounded "d.ddde+XX" with `precision` digits after the point, as
// std::to_chars(..., scientific, precision) writes it (the save's numbers and every amount on
// screen go through it). PrintedScientificText is right everywhere; something faster may replace it.
std::string Engine::Platform::ScientificText(double value, int precision) { return PrintedScientificText(value, precision); }

// The group and decimal separators (UTF-8) of a normalised tag ("es-ES") for the digits 0-9;
// false for a locale the platform does not know (the culture then falls back to its own table).
bool Engine::Platform::NumberSymbols(const std::string& /*tag*/, std::string& /*group*/, std::string& /*decimal*/) { return false; }

// The locale the player's system asks for ("de_DE.UTF-8", "fr-FR"); "" when it says none.
std::string Engine::Platform::PreferredLocale() { return {}; }

// A scalable font file of exactly `family`, named with the family's own spelling; nothing when
// there is none, with the family the platform would put in its place in `offered` (may stay "").
// Where the platform has no fonts of its own, the files the application ships (`shipped`,
// FontFamily::file) are the only ones.
std::optional<Engine::Platform::FontFile> Engine::Platform::FindFont(std::string_view /*family*/,
                                                                     const std::vector<FontFamily>& /*shipped*/,
                                                                     std::string& /*offered*/) {
  return std::nullopt;
}

// The running executable's file (the settings are looked for beside it); empty when not known.
std::filesystem::path Engine::Platform::ExecutableFile() { return {}; }

// The persistent data folder (save, log, databases, backups) of the application whose folders
// are named `app`, without a trailing separator. It must survive the game's end; it need not
// exist yet.
std::filesystem::path Engine::Platform::DefaultDataFolder(std::string_view app) { return std::string(app) + "-data"; }

// The folder of the application `app`'s settings kept apart from its data (the window's place);
// empty: none kept.
std::filesystem::path Engine::Platform::ConfigFolder(std::string_view /*app*/) { return {}; }

// The platform's own clipboard when the window's (SDL's) is not the system's; null: SDL's serves.
std::unique_ptr<Engine::Clipboard> Engine::Platform::PlatformClipboard() { return nullptr; }

// An exported save text also handed over as a file (a download, a share sheet); the name
// offered, or "" for none.
std::string Engine::Platform::OfferExport(const std::string& /*text*/) { return {}; }

// Whether an exported save text is also kept in "exports/" of the data folder for the player to
// find (and Import falls back to the newest file there): true where the player can reach that folder.
bool Engine::Platform::ExportsToDataFolder() { return false; }

// The video driver SDL should try when nothing else names one, or "" for SDL's own choice.
std::string Engine::Platform::PreferredVideoDriver() { return {}; }

// Hands an http(s) link, already checked, to the system's opener without waiting for it; false
// when it could not be handed over, with the reason in `why` when it is not null.
bool Engine::Platform::OpenLink(const std::string& /*url*/, std::string* /*why*/) { return false; }

// Files in the data folder were written and closed: make them durable where the platform keeps
// them somewhere else. Nothing to do where the files are the store.
void Engine::Platform::DataWritten() {}

// How the data folder is kept: OnDisk where files stay until the player removes them; a store
// the platform may clear answers MayBeCleared until it agreed to keep it (KeptForGood).
Engine::Platform::DataKeeping Engine::Platform::DataFolderKeeping() { return DataKeeping::OnDisk; }

// The player has something to lose: ask a store that may be cleared to keep the data for good.
void Engine::Platform::AskToKeepData(const std::string& /*why*/) {}

// A purchase, an ascension, an import or a restore was saved: make the data durable at once where
// writes are otherwise paced.
void Engine::Platform::WriteBackAtOnce(const std::string& /*why*/) {}

// True where each write of a data file costs a copy of the whole file: the databases then keep
// no write-ahead log and are rewritten rarely.
bool Engine::Platform::WholeFileWrites() { return false; }

// Calls `step` once per displayed frame until it returns false, then `quit` once. A platform
// that drives the frames itself returns at once and calls `quit` when the game is put away.
void Engine::Platform::RunFrames(std::function<bool()> step, std::function<void()> quit) {
  while (step()) {
  }
  if (quit) quit();
}

// The frames per second RunFrames keeps to from now on (0: the display's rate); nothing where
// the platform paces the frames itself.
void Engine::Platform::SetFrameRate(double /*hz*/) {}

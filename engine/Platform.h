#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/AppIdentity.h"
#include "engine/Clipboard.h"

// What differs between the desktop and the browser, answered by one backend folder that the
// build chooses (engine/desktop/ or engine/web/). Policy stays in the shared callers: link
// checks, culture-name normalising, font aliases and fallbacks, the save's repair logic.
namespace Engine::Platform {

/// `value` with `precision` digits after the point in scientific notation, correctly rounded:
/// "d.ddde+XX" (at least two exponent digits), as std::to_chars(..., scientific, precision).
/// The platform's fastest exact way (engine/<platform>/Numbers.cpp).
std::string ScientificText(double value, int precision);

/// The group and decimal separators (UTF-8) of a normalised locale tag ("es-ES") for digits
/// 0-9; false when the platform knows no such locale.
bool NumberSymbols(const std::string& tag, std::string& group, std::string& decimal);

/// The locale the player's system asks for ("de_DE.UTF-8", "fr-FR"), or "" for none.
std::string PreferredLocale();

/// A scalable font file of exactly that family, with the family's own spelling; nothing
/// otherwise, and in `offered` the family the platform would substitute (may stay empty).
/// `shipped`: the application's families, whose files it ships where the platform has no
/// fonts of its own (the page).
struct FontFile {
  std::string family;
  std::filesystem::path file;
};
std::optional<FontFile> FindFont(std::string_view family, const std::vector<FontFamily>& shipped, std::string& offered);

/// The running executable's own file; empty where the platform does not tell.
std::filesystem::path ExecutableFile();

/// The persistent data folder of the application whose folders are named `app`
/// (AppIdentity::folder), without a trailing separator.
std::filesystem::path DefaultDataFolder(std::string_view app);

/// The folder of the application's own settings kept apart from its data (the window's place):
/// `$XDG_CONFIG_HOME/<app>`, else `~/.config/<app>`; empty where there is none.
std::filesystem::path ConfigFolder(std::string_view app);

/// The platform's own clipboard where the window's is not the system's: the browser's in the
/// page (its answers come later: Clipboard::SetTextThen, TextThen); null where the window's
/// serves (SDL's on the desktop).
std::unique_ptr<Clipboard> PlatformClipboard();

/// An exported save text also handed to the player as a file where the platform offers one
/// (the page: a download named after the game and the date); the name offered, or "" for none.
std::string OfferExport(const std::string& text);

/// True where an exported save text is also kept as a file in "exports/" of the data folder,
/// and Import takes the newest such file when the clipboard holds no save (the desktop: a
/// clipboard there dies with the window that owns it). False where the player's own files are
/// reached otherwise (the page: a download, a chosen file).
bool ExportsToDataFolder();

/// The video driver SDL should try when nothing else names one ("x11" on a desktop where no
/// Wayland display can be reached), or "" for SDL's own choice.
std::string PreferredVideoDriver();

/// Hands an http(s) link (already checked) to the system's opener; false when it could not,
/// with the reason in `why` when given.
bool OpenLink(const std::string& url, std::string* why = nullptr);

/// Files in the data folder were written and closed: make them durable where the platform
/// keeps them somewhere else (the browser's store). Nothing to do on the desktop.
void DataWritten();

/// How the platform keeps the data folder: on a disk, where files stay until the player removes
/// them (nothing to tell the player), or in a store the platform may clear when space runs
/// short unless it agreed to keep it for good (the browser's, after navigator.storage.persist()).
enum class DataKeeping { OnDisk, KeptForGood, MayBeCleared };
DataKeeping DataFolderKeeping();

/// The player now has something to lose (the first purchase of a session): asks the platform
/// to keep the data folder for good where it may clear it otherwise; `why` goes to the log.
/// Nothing where files stay anyway.
void AskToKeepData(const std::string& why);

/// A purchase, an ascension, an import or a restore was just saved (or will be at the frame's
/// end): the platform makes the data folder durable at once, every changed file, rather than at
/// its usual pace (the browser's write-back). Nothing where every write is durable already.
void WriteBackAtOnce(const std::string& why);

/// True where each write of a data file costs a copy of the whole file (the browser's store):
/// keep data files few and rewrite them rarely.
bool WholeFileWrites();

/// Runs `step` once per displayed frame until it returns false, then `quit` once. Returns
/// at once on a platform that drives the frames itself (the browser); `quit` then runs when
/// the page is hidden or closed.
void RunFrames(std::function<bool()> step, std::function<void()> quit);

/// The frames per second RunFrames keeps to from now on; 0: the display's rate. The browser
/// keeps to its animation frames, which it slows down itself for a hidden page.
void SetFrameRate(double hz);

}  // namespace Engine::Platform

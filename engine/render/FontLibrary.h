#pragma once
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/AppIdentity.h"
#include "engine/Log.h"

// SDL_ttf's font, as its header names it: an opaque handle here, the header stays inside the backend.
typedef struct _TTF_Font TTF_Font;

namespace Engine {

/// A font file found for a family name.
struct FontFace {
  std::string family;          ///< the family the platform reported for the file
  std::filesystem::path file;  ///< a TrueType or OpenType file
};

/// Finds font files through the platform (fontconfig, or the fonts shipped with the page) and
/// opens them at pixel sizes (cached for the library's life). A scene's family name may be an alias for installed families, tried in order.
class FontLibrary {
 public:
  /// Readable family for captions and the last resort of every other family.
  static constexpr std::string_view CaptionFamily = "DejaVu Sans";

  /// Starts SDL_ttf, with the application's families (their packages, named when one is
  /// missing, and their shipped files) and its aliases; the log receives one line per family
  /// that cannot be found.
  FontLibrary(Log& log, const AppIdentity& app);
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  /// Makes a family name stand for installed families, tried in order.
  void SetAlias(std::string name, std::vector<std::string> families);
  /// The file of a family (after aliases), or nothing with a message naming the Debian package
  /// to install. Only an installed font of that very family counts: the platform's substitute
  /// for an unknown name is rejected.
  std::optional<FontFace> Find(std::string_view family, std::string* error = nullptr) const;
  /// The font of a family at a size in pixels (1 to 512), falling back to CaptionFamily with
  /// one log line per missing family; nullptr when no font at all can be opened.
  TTF_Font* Open(std::string_view family, int pixelSize);

  /// Whether digit groups in `family` (as the scene names it) are drawn close together.
  bool TightSeparators(std::string_view family) const;

  Log& GetLog() const { return log; }

 private:
  const FontFace* Resolve(std::string_view family);

  Log& log;
  std::vector<FontFamily> appFonts;
  std::vector<std::string> tight;
  std::map<std::string, std::vector<std::string>, std::less<>> aliases;
  std::map<std::string, std::optional<FontFace>, std::less<>> resolved;
  std::map<std::pair<std::filesystem::path, int>, TTF_Font*> open;
  bool ttfStarted = false;
};

}  // namespace Engine

// Font files on the desktop: fontconfig's answer, accepted only for that very family (the
// application ships none of its own here: its fonts come in packages).
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>

#include "engine/Platform.h"

namespace Engine::Platform {
namespace {

// Folds case byte by byte so that family names can be compared. The unsigned char matters:
// std::tolower is undefined for negative values, which bytes of UTF-8 names can be.
std::string Lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

const char* AsChar(const FcChar8* s) { return reinterpret_cast<const char*>(s); }

// fontconfig, started on first use and finished at exit, so that it leaves nothing behind.
struct Fontconfig {
  bool started = FcInit() != FcFalse;
  Fontconfig() = default;
  Fontconfig(const Fontconfig&) = delete;
  Fontconfig& operator=(const Fontconfig&) = delete;
  ~Fontconfig() {
    if (started) FcFini();
  }
};

}  // namespace

std::optional<FontFile> FindFont(std::string_view family, const std::vector<FontFamily>&, std::string& offered) {
  // Built on the first call only; if FcInit failed then, later calls return nothing as well.
  static const Fontconfig library;
  if (!library.started) return std::nullopt;
  FcPattern* pattern = FcPatternCreate();
  const std::string name(family);
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
  // Both substitutions have to run before FcFontMatch. They add fallback families and defaults, so
  // the match may well be a font of another family, which is why its names are compared below.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (match == nullptr) return std::nullopt;

  std::optional<FontFile> face;
  FcChar8* file = nullptr;
  FcChar8* format = nullptr;
  const bool scalable = FcPatternGetString(match, FC_FONTFORMAT, 0, &format) == FcResultMatch &&
                        (std::string_view(AsChar(format)) == "TrueType" || std::string_view(AsChar(format)) == "CFF");
  if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && scalable) {
    FcChar8* got = nullptr;
    // A font can carry several family names, so they are tried in turn until the index runs out.
    // Asking for "dejavu sans" accepts a font named "DejaVu Sans" and returns that spelling.
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &got) == FcResultMatch; ++i) {
      if (Lower(AsChar(got)) == Lower(family)) {
        face = FontFile{AsChar(got), std::filesystem::path(AsChar(file))};
        break;
      }
    }
  }
  // Also reached when the family matched but its format was refused, so the name offered can be
  // the one asked for.
  FcChar8* first = nullptr;
  if (!face && FcPatternGetString(match, FC_FAMILY, 0, &first) == FcResultMatch) offered = AsChar(first);
  // The strings read above belong to the pattern, so they are copied out before it goes.
  FcPatternDestroy(match);
  return face;
}

}  // namespace Engine::Platform

/*
 * Turns family names into open SDL_ttf fonts. Open asks Resolve for a font file, Resolve asks
 * Find, and Find tries the name or its alias's families on the platform. Lookups and opened fonts
 * are both cached, failures included, so a missing family is logged once rather than at every
 * draw. The library owns the fonts it returns.
 */
#include "engine/render/FontLibrary.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>

#include "engine/Platform.h"

namespace Engine {
namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

std::string PackageHint(const std::vector<FontFamily>& families, std::string_view family) {
  for (const FontFamily& known : families) {
    if (!known.package.empty() && Lower(known.family) == Lower(family)) {
      return " (install the Debian package " + known.package + ")";
    }
  }
  return "";
}

}  // namespace

FontLibrary::FontLibrary(Log& logSink, const AppIdentity& app) : log(logSink), appFonts(app.fonts) {
  if (TTF_Init() == 0) {
    ttfStarted = true;
  } else {
    log.Write(std::string("fonts: SDL_ttf could not start: ") + TTF_GetError());
  }
  for (const FontAlias& alias : app.fontAliases) {
    SetAlias(alias.name, alias.families);
    if (alias.tightSeparators) tight.push_back(alias.name);
  }
}

// Compares the exact name the scene uses; aliases are not followed and case matters.
bool FontLibrary::TightSeparators(std::string_view family) const {
  return std::find(tight.begin(), tight.end(), family) != tight.end();
}

FontLibrary::~FontLibrary() {
  // Fonts must be closed before TTF_Quit; a null entry records a file that would not open.
  for (auto& [key, font] : open) {
    if (font != nullptr) TTF_CloseFont(font);
  }
  if (ttfStarted) TTF_Quit();
}

void FontLibrary::SetAlias(std::string name, std::vector<std::string> families) {
  // Any cached face, or cached failure, may rest on the old aliases. This also invalidates
  // pointers Resolve returned earlier.
  resolved.clear();
  aliases[std::move(name)] = std::move(families);
}

std::optional<FontFace> FontLibrary::Find(std::string_view family, std::string* error) const {
  std::vector<std::string> candidates{std::string(family)};
  // An alias replaces the name: the name itself is tried only if its own list contains it.
  if (auto it = aliases.find(family); it != aliases.end()) candidates = it->second;
  std::string tried;
  for (const std::string& candidate : candidates) {
    std::string offered;
    if (auto face = Platform::FindFont(candidate, appFonts, offered)) return FontFace{face->family, face->file};
    if (!tried.empty()) tried += "; ";
    tried += "'" + candidate + "' is not installed" + PackageHint(appFonts, candidate);
    if (!offered.empty()) tried += " (the system offered '" + offered + "' instead)";
  }
  if (error != nullptr) *error = "font family '" + std::string(family) + "' not found: " + tried;
  return std::nullopt;
}

const FontFace* FontLibrary::Resolve(std::string_view family) {
  auto it = resolved.find(family);
  if (it == resolved.end()) {
    std::string error;
    std::optional<FontFace> face = Find(family, &error);
    if (!face && family != CaptionFamily) {
      std::string fallbackError;
      face = Find(CaptionFamily, &fallbackError);
      log.Write("fonts: " + error + (face ? "; drawing it with " + std::string(CaptionFamily) : "; " + fallbackError));
    } else if (!face) {
      log.Write("fonts: " + error + "; texts are not drawn");
    }
    // Kept under the requested name even when the face is the fallback's, so the next call skips
    // the search and the log line.
    it = resolved.emplace(std::string(family), std::move(face)).first;
  }
  return it->second ? &*it->second : nullptr;
}

TTF_Font* FontLibrary::Open(std::string_view family, int pixelSize) {
  if (!ttfStarted) return nullptr;
  const FontFace* face = Resolve(family);
  if (face == nullptr) return nullptr;
  // Sizes outside the range share the entry at its end: 0 opens at 1, 900 at 512.
  const int size = std::clamp(pixelSize, 1, 512);
  // Keyed by file, not family, so two names that lead to one file share a font.
  auto key = std::make_pair(face->file, size);
  auto it = open.find(key);
  if (it == open.end()) {
    TTF_Font* font = TTF_OpenFont(face->file.c_str(), size);
    if (font == nullptr) log.Write("fonts: cannot open " + face->file.string() + ": " + TTF_GetError());
    it = open.emplace(std::move(key), font).first;
  }
  return it->second;
}

}  // namespace Engine

// Font files in the browser: the application's own, shipped with the page.
#include <algorithm>
#include <cctype>
#include <system_error>

#include "engine/Platform.h"

namespace Engine::Platform {
namespace {

/// Folder of the page's file system that holds the shipped fonts.
constexpr const char* FontFolder = "/fonts";

std::string Lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

}  // namespace

std::optional<FontFile> FindFont(std::string_view family, const std::vector<FontFamily>& shipped, std::string& offered) {
  for (const FontFamily& font : shipped) {
    if (font.file.empty() || Lower(font.family) != Lower(family)) continue;
    const std::filesystem::path file = std::filesystem::path(FontFolder) / font.file;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
    return FontFile{std::string(font.family), file};
  }
  offered.clear();  // the page substitutes nothing of its own
  return std::nullopt;
}

}  // namespace Engine::Platform

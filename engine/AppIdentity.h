#pragma once
#include <string>
#include <vector>

namespace Engine {

/// A font family as the application ships or names it.
struct FontFamily {
  std::string family;   ///< as the platform names it: "Liberation Sans"
  std::string package;  ///< the Debian package that installs it ("fonts-liberation"); "" for none
  /// The file shipped with the application where the platform has no fonts of its own (the
  /// page's); "" for none.
  std::string file;
};

/// A family name the scene draws with that stands for installed families, tried in order.
struct FontAlias {
  std::string name;                   ///< as the scene names it: "Pixel"
  std::vector<std::string> families;  ///< installed families, first choice first
  bool tightSeparators = false;       ///< its digit groups are drawn close (a pixel font's wide space)
};

/// What the application tells the engine of itself, as a platform's preference folder is
/// asked for by the application's name: the engine names no application, folder, file or
/// version, and no font but its readable last resort (FontLibrary::CaptionFamily).
struct AppIdentity {
  /// The name the player reads (the window's title, message boxes).
  std::string name;
  /// The name of its folders in the platform's places ("$XDG_DATA_HOME/<folder>"): lower case,
  /// no separator.
  std::string folder;
  /// The version the player reads: "1.0.0".
  std::string version;
  /// The file in the data folder whose lock keeps a second copy off it.
  std::string lockFile;
  /// The families the application draws with, with their packages and shipped files.
  std::vector<FontFamily> fonts;
  /// The names the scene uses that stand for other families.
  std::vector<FontAlias> fontAliases;
};

}  // namespace Engine

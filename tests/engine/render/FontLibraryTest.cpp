/*
 * Checks how family names turn into fonts, using the fonts installed on the machine: DejaVu Sans
 * and either DotGothic16 or Unifont must be present. Find reports a missing family through its
 * error text, while Open falls back to the caption font and logs it. Aliases, package hints and
 * tight separators come from the identity given to the library.
 */
#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <filesystem>

#include "engine/Log.h"
#include "engine/render/FontLibrary.h"
#include "game/core/GameIdentity.h"

namespace Engine {
namespace {

struct FontLibraryTest : ::testing::Test {
  FontLibraryTest() { log.SetEcho(false); }
  // Must stay declared before fonts, whose initialiser takes it: members are built in declaration
  // order and destroyed in reverse.
  Log log;
  FontLibrary fonts{log, Vendrisk::GameIdentity()};
};

TEST_F(FontLibraryTest, FindsTheCaptionFamily) {
  std::string error;
  const auto face = fonts.Find(FontLibrary::CaptionFamily, &error);
  ASSERT_TRUE(face) << error;
  EXPECT_EQ(face->family, "DejaVu Sans");
  EXPECT_TRUE(std::filesystem::exists(face->file));
  EXPECT_NE(fonts.Open("dejavu sans", 20), nullptr) << "family names match regardless of case";
}

TEST_F(FontLibraryTest, RejectsTheSubstituteForAnUnknownFamily) {
  std::string error;
  EXPECT_FALSE(fonts.Find("Qwzx Nonsense Grotesk", &error));
  EXPECT_NE(error.find("'Qwzx Nonsense Grotesk'"), std::string::npos) << error;
  EXPECT_NE(error.find("not installed"), std::string::npos) << error;
  EXPECT_NE(error.find("the system offered"), std::string::npos) << error;
}

// Three calls must return one pointer, so an open font is shared by file and size, not by the name
// asked for. The second miss must add no log line.
TEST_F(FontLibraryTest, MissingFamilyDrawsWithTheCaptionFontAndSaysSoOnce) {
  TTF_Font* a = fonts.Open("Qwzx Nonsense Grotesk", 20);
  TTF_Font* b = fonts.Open("Qwzx Nonsense Grotesk", 20);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, b) << "one font per file and size";
  EXPECT_EQ(a, fonts.Open(FontLibrary::CaptionFamily, 20));
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_NE(log.Lines()[0].find("drawing it with DejaVu Sans"), std::string::npos) << log.Lines()[0];
}

TEST_F(FontLibraryTest, AliasTriesItsFamiliesInOrder) {
  fonts.SetAlias("Pixel", {"Qwzx Missing One", "Qwzx Missing Two"});
  std::string error;
  EXPECT_FALSE(fonts.Find("Pixel", &error));
  EXPECT_NE(error.find("'Qwzx Missing One'"), std::string::npos) << error;
  EXPECT_NE(error.find("'Qwzx Missing Two'"), std::string::npos) << error;
  // Setting an alias again replaces its list, and the failed lookup above must not be remembered
  // against it.
  fonts.SetAlias("Pixel", {"Qwzx Missing One", "DejaVu Sans"});
  const auto face = fonts.Find("Pixel");
  ASSERT_TRUE(face);
  EXPECT_EQ(face->family, "DejaVu Sans");
}

/// The pixel font stands in for VT323 and shows the letters of the game's captions.
TEST_F(FontLibraryTest, PixelFontIsInstalledAndShowsAccentedLatin) {
  std::string error;
  const auto face = fonts.Find("VT323", &error);
  ASSERT_TRUE(face) << error;
  EXPECT_TRUE(face->family == "DotGothic16" || face->family == "Unifont") << face->family;
  TTF_Font* font = fonts.Open("VT323", 25);
  ASSERT_NE(font, nullptr);
  // The check is by glyph, because SDL_ttf draws a placeholder for a missing one instead of
  // failing.
  for (char32_t c : std::u32string(U"éñçãöàÍÈÁÉÓÚÜüßâêôõ¿¡«»")) {
    EXPECT_NE(TTF_GlyphIsProvided32(font, static_cast<Uint32>(c)), 0) << "U+" << std::hex << static_cast<unsigned>(c);
  }
  int ab = 0;
  int marked = 0;
  int h = 0;
  TTF_SizeUTF8(font, "ab", &ab, &h);
  // Zero-width spaces must add no advance, or text carrying break marks would measure wider than
  // it looks.
  TTF_SizeUTF8(font, "a\u200B\u200Bb", &marked, &h);
  EXPECT_EQ(ab, marked);
}

// Packages, aliases and close digit groups are the application's: another one's fonts are not the game's.
TEST(FontLibraryAppTest, PackagesAndAliasesComeFromTheApplication) {
  Log log;
  log.SetEcho(false);
  AppIdentity other;
  other.fonts = {{"Qwzx Missing Serif", "fonts-qwzx-serif", ""}};
  // The flag is what TightSeparators reports: true for Body, false for Plain, and false for names
  // the identity does not list.
  other.fontAliases = {{"Body", {"Qwzx Missing Serif", "DejaVu Sans"}, true}, {"Plain", {"DejaVu Sans"}, false}};
  FontLibrary fonts(log, other);
  std::string error;
  EXPECT_FALSE(fonts.Find("Qwzx Missing Serif", &error));
  EXPECT_NE(error.find("(install the Debian package fonts-qwzx-serif)"), std::string::npos) << error;
  const auto body = fonts.Find("Body");
  ASSERT_TRUE(body);
  EXPECT_EQ(body->family, "DejaVu Sans");
  EXPECT_TRUE(fonts.TightSeparators("Body"));
  EXPECT_FALSE(fonts.TightSeparators("Plain"));
  EXPECT_FALSE(fonts.TightSeparators("VT323"));
  EXPECT_FALSE(fonts.Find("VT323")) << "the game's alias is the game's";
  FontLibrary game(log, Vendrisk::GameIdentity());
  // The error string still holds the first library's hint, so the next check also needs Find to
  // replace the text, not add to it.
  EXPECT_FALSE(game.Find("Qwzx Missing Serif", &error));
  EXPECT_EQ(error.find("install the Debian package"), std::string::npos) << "the other application's hint: " << error;
  EXPECT_TRUE(game.TightSeparators("VT323"));
  EXPECT_FALSE(game.TightSeparators("DejaVu Sans"));
}

}  // namespace
}  // namespace Engine

// Export's file in exports/ of the data folder and Import from it, with whatever may stand at
// that path: each case gives its log line, its message and the files afterwards, and the save
// is never lost.
#include <gtest/gtest.h>
#include <sys/fsuid.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <chrono>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "game/core/SaveExports.h"
#include "game/core/SaveFormat.h"
#include "game/core/SaveText.h"
#include "game/ui/SaveTransferTexts.h"
#include "engine/render/Renderer.h"
#include "engine/Widgets.h"
#include "tests/GameFixture.h"
#include "tests/Snapshots.h"
#include "tests/TestFiles.h"

namespace {

namespace fs = std::filesystem;
using App::Testing::GameFixture;
using App::Testing::TempFolder;
using nlohmann::json;
using Tests::Active;
using Tests::LogMentions;
using Tests::Text;

std::string ReadText(const fs::path& p) {
  // Binary mode and a raw buffer iterator keep every byte, including the final newline that the
  // export checks compare. A file that cannot be opened yields an empty string.
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

/// The names in a folder, sorted; none when it is not a readable folder.
std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  // symlink_status does not follow links, so a link to a folder gives an empty list here. Tests
  // that care about the link's target have to list the target itself.
  if (fs::symlink_status(folder, ec).type() != fs::file_type::directory) return names;
  // The error_code form of increment ends the loop on a failure where ++ would throw; the names
  // read up to then are kept.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) names.push_back(it->path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

/// While held, this thread's file access is checked as for the unprivileged user 65534: a root
/// run may otherwise write and read anything. Nothing for another user, whose own rights count.
class AsNobody {
 public:
  // setfsuid changes the identity used for file access on this thread alone. The process keeps its
  // effective user, which is what allows the destructor to switch back.
  AsNobody() : root(::geteuid() == 0) {
    if (root) ::setfsuid(65534);
  }
  // A copy would restore root access when it is destroyed, while the first object is still meant
  // to hold it off.
  AsNobody(const AsNobody&) = delete;
  AsNobody& operator=(const AsNobody&) = delete;
  ~AsNobody() {
    if (root) ::setfsuid(0);
  }

 private:
  // Remembered from construction, so the destructor undoes only what was really done.
  bool root;
};


// Whatever stands at exports/ before the press. Nothing and Folder let the export succeed;
// Unwritable and FullDisk fail while the file is being made; the rest are turned down because of
// what they are.
enum class Kind { Nothing, Folder, SymlinkToFolder, DanglingSymlink, File, Fifo, Socket, Device, Unwritable, FullDisk };

// Export with each thing at exports/, then Import with an empty clipboard, which looks there.
TEST(SaveExportFilesTest, ExportWritesAFileWhereItCanAndNeverLosesTheSave) {
  struct Case {
    const char* name;
    Kind kind;
    // A null pointer marks the cases that succeed, and the checks below branch on it. For things
    // that are not a real folder, the same words must also appear in Import's log line.
    const char* why;  // the file could not be written: the reason logged, after the exports path
  };
  const Case cases[] = {
      {"nothing there: the folder is made", Kind::Nothing, nullptr},
      {"a folder with an earlier export", Kind::Folder, nullptr},
      {"a symlink to a folder elsewhere", Kind::SymlinkToFolder, " is a symbolic link"},
      {"a dangling symlink", Kind::DanglingSymlink, " is a symbolic link"},
      {"a file", Kind::File, " is not a folder"},
      {"a named pipe", Kind::Fifo, " is not a folder"},
      {"a socket", Kind::Socket, " is not a folder"},
      {"a device node", Kind::Device, " is not a folder"},
      {"a folder this user may not write", Kind::Unwritable, "/deepveins-"},
      {"a full disk", Kind::FullDisk, "/deepveins-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.kind == Kind::Device && ::geteuid() != 0) continue;  // only root makes device nodes
    // Target of the two symlink cases. It must still be empty at the end, which proves that the
    // export did not follow the link.
    TempFolder outside;
    GameFixture f;
    // Gives the record a bought improvement and an amount of 4321 that is easy to recognise, so a
    // save holding default values could not pass. The settings panel is opened last, ready for the
    // export button.
    f.Run("set GoldGems 100000\nframes 1\npress ButtonImproveTouch\nset GoldGems 4321\nframes 1\npress ButtonSettings");
    const fs::path exports = f.DataFolder() / "exports";
    const std::string earlier = "an earlier export\n";
    switch (c.kind) {
      case Kind::Nothing: break;
      case Kind::Folder:
        // The names carry the time in a form that sorts by date, so this one comes first in the
        // sorted list and the new export last.
        Tests::WriteBytes(exports / "deepveins-20260101T000000.000Z.txt", {earlier.begin(), earlier.end()});
        ASSERT_EQ(::chmod(exports.c_str(), 0777), 0);
        break;
      case Kind::SymlinkToFolder: fs::create_symlink(outside.Path(), exports); break;
      case Kind::DanglingSymlink: fs::create_symlink(outside.Path() / "nowhere", exports); break;
      case Kind::File: std::ofstream(exports) << "junk"; break;
      case Kind::Fifo: ASSERT_EQ(::mkfifo(exports.c_str(), 0644), 0); break;
      case Kind::Socket: ASSERT_TRUE(Tests::MakeSocket(exports)); break;
      // Character device 1:3 is /dev/null on Linux: opening it and writing to it would succeed, so
      // only a check of the file type can turn it down.
      case Kind::Device: ASSERT_EQ(::mknod(exports.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0); break;
      case Kind::Unwritable:
        fs::create_directory(exports);
        // Mode 0555 lets the folder be listed and entered, but no file can be created in it.
        ASSERT_EQ(::chmod(exports.c_str(), 0555), 0);
        break;
      // Nothing is placed here: the lack of room comes from a file size limit held during the
      // press, and the export still makes the folder itself.
      case Kind::FullDisk: break;
    }
    ASSERT_EQ(::chmod(f.DataFolder().c_str(), 0777), 0);  // the unprivileged user writes the save
    // Taken before the press and without following a link, to show later that the export neither
    // removed nor replaced what was there.
    const fs::file_type placed = fs::symlink_status(exports).type();
    // What the press saves, and its text.
    const std::vector<uint8_t> save = Vendrisk::SerializeGameData(f.Data());
    const std::string text = Vendrisk::EncodeSaveText(save);
    {
      // The restricted identity covers just the press. The preparation above and the checks below
      // need the test's own rights.
      AsNobody nobody;
      // Room for the save (the press saves first) but not for its text, a third larger.
      std::optional<Tests::FileSizeLimit> limit;
      if (c.kind == Kind::FullDisk) {
        // For a save of 300 bytes the limit is 308: the save fits, while its text of about 400
        // bytes does not. That separates a failing export file from a failing save.
        limit.emplace(save.size() + 8);
        ASSERT_TRUE(limit->Held());
      }
      f.Run("press ButtonExport\nframes 1");
    }
    json s = f.Snap();
    ASSERT_TRUE(s["clipboard"].is_string());
    // The clipboard must hold the text in every case, so a player whose file could not be written
    // still has a copy.
    EXPECT_EQ(s["clipboard"].get<std::string>(), text);
    EXPECT_EQ(Tests::ReadBytes(f.SaveFile()), save) << "the press's save is written whole";
    EXPECT_EQ(f.OnDisk().GoldGems, 4321);
    if (c.why == nullptr) {
      std::vector<std::string> names = Names(exports);
      // The exact count also shows that the earlier export was kept and that no temporary file was
      // left beside the new one.
      ASSERT_EQ(names.size(), c.kind == Kind::Folder ? 2u : 1u);
      const std::string name = names.back();
      EXPECT_TRUE(std::regex_match(name, std::regex(R"(deepveins-\d{8}T\d{6}\.\d{3}Z\.txt)"))) << name;
      // The file ends with a newline that the clipboard text lacks, and Import has to accept both
      // forms.
      EXPECT_EQ(ReadText(exports / name), text + "\n");
      if (c.kind == Kind::Folder) {
        EXPECT_EQ(ReadText(exports / names.front()), earlier);
      }
      EXPECT_TRUE(LogMentions(s, "Export: the save text written to " + (exports / name).string()));
      EXPECT_EQ(Text(s, "TextSaveTransfer"), "Copied to the clipboard and saved as " + name + " in " + exports.string() + ".");
    } else {
      // Builds three kinds of line: "cannot create" with the file's path for the folder without
      // write permission, "cannot write" with the path for the full disk, and "the exports folder"
      // with its path and what is wrong with it for the rest.
      EXPECT_TRUE(LogMentions(s, std::string("Export: the save text could not be written to a file: ") +
                                (c.kind == Kind::Unwritable || c.kind == Kind::FullDisk ? "cannot " : "the exports folder ") +
                                (c.kind == Kind::FullDisk ? "write " : c.kind == Kind::Unwritable ? "create " : "") + exports.string() +
                                c.why))
          << s["log"];
      // The two system failures must also give the system's own reason. The size limit reports
      // "File too large", not the message of a disk that is really full.
      EXPECT_TRUE(LogMentions(s, c.kind == Kind::Unwritable ? "Permission denied" : c.kind == Kind::FullDisk ? "File too large" : c.why));
      EXPECT_EQ(Text(s, "TextSaveTransfer"), "Save copied to the clipboard; no file could be written.");
      // In the full disk case nothing stood there before; the folder is made first and only the
      // writing fails, so an empty folder remains.
      EXPECT_EQ(fs::symlink_status(exports).type(), c.kind == Kind::FullDisk ? fs::file_type::directory : placed)
          << "whatever was there keeps its place";
      EXPECT_EQ(Names(exports), std::vector<std::string>{}) << "no file, not even a temporary one";
      // Names returns nothing for a link, so the check above could not notice a file written
      // through it; this one looks at the target.
      EXPECT_EQ(Names(outside.Path()), std::vector<std::string>{}) << "nothing written through the symlink";
      if (c.kind == Kind::File) {
        EXPECT_EQ(ReadText(exports), "junk");
      }
    }
    // The save tool's text and the file hold the same save.
    EXPECT_EQ(Vendrisk::DecodeSaveText(text), save);

    // Import with nothing on the clipboard looks into exports/.
    f.Run("set GoldGems 5\nframes 1\nclipboard clear\npress ButtonImport\nframes 1");
    s = f.Snap();
    if (c.why == nullptr) {
      // By now the gold has been set to 5, so 4321 can come back only from the file. The last name
      // in sorted order is the export just made.
      const std::string newest = Names(exports).back();
      ASSERT_TRUE(Active(s, "PanelImport"));
      EXPECT_EQ(Text(s, "TextImportQuestion"), "Replace this game with the save in " + newest + "?");
      // Import merely asks; the record and the save are replaced once the question is answered
      // with yes.
      f.Run("press ButtonImportYes\nframes 1");
      s = f.Snap();
      EXPECT_EQ(f.Data().GoldGems, 4321);
      EXPECT_EQ(f.OnDisk().GoldGems, 4321);
      EXPECT_EQ(Text(s, "TextSaveTransfer"), "Save imported.");
      EXPECT_TRUE(LogMentions(s, "Imported a save from " + (exports / newest).string() + " (0 miners)"));
    } else {
      // Nothing to import: an empty folder, or one that is not looked into.
      EXPECT_FALSE(Active(s, "PanelImport"));
      EXPECT_EQ(Text(s, "TextSaveTransfer"), "The clipboard does not hold a valid save.");
      // These two are real folders that happen to be empty. Import looks into them and finds
      // nothing, so the line about not looking must be missing there and present for the others.
      const bool folder = c.kind == Kind::Unwritable || c.kind == Kind::FullDisk;
      EXPECT_EQ(LogMentions(s, "Import: the exports folder " + exports.string() + c.why + "; not looked into"), !folder) << s["log"];
      EXPECT_TRUE(LogMentions(s, "Import refused: the clipboard holds no text"));
      // A refused import leaves the amount set just before it.
      EXPECT_EQ(f.Data().GoldGems, 5);
    }
    ::chmod(exports.c_str(), 0755);
  }
}

// What Import finds in exports/: the newest regular ".txt" file, read as a save is read; what it
// cannot use is said, and nothing changes.
TEST(SaveExportFilesTest, ImportTakesTheNewestFileOfThePlayersAndRefusesWhatItCannotRead) {
  GameData older, newer;
  // Each source has its own amount: 111 in the older file, 222 in the newer one and 333 on the
  // clipboard. The gold after the import therefore tells which one was read.
  older.GoldGems = 111;
  newer.GoldGems = 222;
  const std::string olderText = Vendrisk::EncodeSaveText(Vendrisk::SerializeGameData(older));
  const std::string newerText = Vendrisk::EncodeSaveText(Vendrisk::SerializeGameData(newer));
  // What is done with the newer save, or to the folder holding it. The older file stands beside it
  // in every case as the one to fall back on.
  enum class Newest { Regular, Damaged, SymlinkToASave, Fifo, Folder, OtherName, Unreadable, UnlistableFolder, ClipboardWins };
  struct Case {
    const char* name;
    Newest newest;
    double gold;       // imported; 0: refused
    const char* said;  // refused: the message
    // A fragment to look for in the log; an empty one skips the check, as in the clipboard case.
    const char* line;  // the log line
  };
  const Case cases[] = {
      {"a text carried in from elsewhere, newer than the last export", Newest::Regular, 222, nullptr, "; asking about "},
      {"a damaged text", Newest::Damaged, 0, "Neither the clipboard nor carried.txt holds a valid save.",
       "Import refused: the clipboard holds no save (the clipboard holds no text), nor does "},
      {"a symlink to a save elsewhere: the older file", Newest::SymlinkToASave, 111, nullptr, "; asking about "},
      {"a named pipe: the older file", Newest::Fifo, 111, nullptr, "; asking about "},
      {"a folder: the older file", Newest::Folder, 111, nullptr, "; asking about "},
      {"a file not named .txt: the older file", Newest::OtherName, 111, nullptr, "; asking about "},
      {"a file this user may not read", Newest::Unreadable, 0, "Neither the clipboard nor carried.txt holds a valid save.",
       "(cannot open: Permission denied)"},
      {"a folder this user may not list", Newest::UnlistableFolder, 0, "The clipboard does not hold a valid save.",
       ": Permission denied; not looked into"},
      {"a save on the clipboard comes first", Newest::ClipboardWins, 333, nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder outside;
    GameFixture f;
    f.Run("set GoldGems 7\nframes 1\npress ButtonSettings");
    ASSERT_EQ(::chmod(f.DataFolder().c_str(), 0777), 0);  // whatever the game writes meanwhile, as that user
    const fs::path exports = f.DataFolder() / "exports";
    const fs::path older_file = exports / "deepveins-20260101T000000.000Z.txt";
    Tests::WriteBytes(older_file, {olderText.begin(), olderText.end()});
    // An hour is taken off the older file because age is judged by modification time. By name,
    // "deepveins-" sorts after "carried", so a choice by name would pick the wrong file.
    fs::last_write_time(older_file, fs::file_time_type::clock::now() - std::chrono::hours(1));
    const fs::path carried = exports / "carried.txt";
    switch (c.newest) {
      case Newest::Regular:
      case Newest::ClipboardWins: std::ofstream(carried) << newerText << "\n"; break;
      // Dropping the last three characters leaves a text that starts like a save but no longer
      // decodes. Import must report it and not quietly use the older file.
      case Newest::Damaged: std::ofstream(carried) << newerText.substr(0, newerText.size() - 3) << "\n"; break;
      case Newest::SymlinkToASave:
        // The target is a perfectly good save, so passing it over shows that the link itself is
        // the reason.
        std::ofstream(outside.Path() / "save.txt") << newerText;
        fs::create_symlink(outside.Path() / "save.txt", carried);
        break;
      case Newest::Fifo: ASSERT_EQ(::mkfifo(carried.c_str(), 0644), 0); break;
      case Newest::Folder: fs::create_directory(carried); break;
      case Newest::OtherName: std::ofstream(exports / "carried.data") << newerText; break;
      case Newest::Unreadable:
        std::ofstream(carried) << newerText;
        // An unreadable file is still the newest regular one. It ends in a refusal that names it,
        // not in a silent step back to the older file.
        ASSERT_EQ(::chmod(carried.c_str(), 0000), 0);
        break;
      // Mode 0311 lets the folder be entered but not listed, for its owner as well as for others,
      // so Import cannot learn any names.
      case Newest::UnlistableFolder: ASSERT_EQ(::chmod(exports.c_str(), 0311), 0); break;
    }
    if (c.newest == Newest::ClipboardWins) {
      GameData third;
      third.GoldGems = 333;
      f.Run("clipboard set " + Vendrisk::EncodeSaveText(Vendrisk::SerializeGameData(third)));
    } else {
      f.Run("clipboard clear");
    }
    // Kept to prove that a refused import leaves the save unchanged byte for byte.
    const std::vector<uint8_t> before = Tests::ReadBytes(f.SaveFile());
    {
      // Without this a root run would read the protected file and list the protected folder, and
      // both cases would fail.
      AsNobody nobody;
      f.Run("press ButtonImport\nframes 1");
    }
    json s = f.Snap();
    if (*c.line != '\0') {
      EXPECT_TRUE(LogMentions(s, c.line)) << s["log"];
    }
    if (c.gold != 0) {
      ASSERT_TRUE(Active(s, "PanelImport"));
      f.Run("press ButtonImportYes\nframes 1");
      EXPECT_EQ(f.Data().GoldGems, c.gold);
      EXPECT_EQ(f.OnDisk().GoldGems, c.gold);
      // Gold alone shows what was imported; the log must also name the right source, as a full
      // path or as the clipboard.
      EXPECT_TRUE(LogMentions(f.Snap(), c.gold == 333   ? std::string("from the clipboard")
                                   : c.gold == 222 ? "from " + carried.string()
                                                   : "from " + older_file.string()));
    } else {
      EXPECT_FALSE(Active(s, "PanelImport"));
      EXPECT_EQ(Text(s, "TextSaveTransfer"), c.said);
      f.Run("press ButtonImportYes\nframes 1");  // hidden: nothing to confirm
      EXPECT_EQ(f.Data().GoldGems, 7);
      EXPECT_EQ(Tests::ReadBytes(f.SaveFile()), before);
    }
    ::chmod(exports.c_str(), 0755);
    ::chmod(carried.c_str(), 0644);
    EXPECT_EQ(ReadText(older_file), olderText) << "Import reads, it never changes a file";
  }
}

// The messages name a file and its folder: with a player's usual data folder, each one is drawn
// whole in its box at 24 pixels or more, in every language.
TEST(SaveExportFilesTest, EveryMessageWithItsFileFitsItsBoxInEveryLanguage) {
  TempFolder home;
  const char* oldHome = std::getenv("HOME");
  // Copied into a string at once, because the pointer from getenv may no longer be valid after
  // setenv changes the variable.
  const std::string keptHome = oldHome != nullptr ? oldHome : "";
  ::setenv("HOME", home.Path().c_str(), 1);
  // Built after HOME is changed, with its data folder below the new home, so the message can
  // shorten the path to "~".
  GameFixture f(GameFixture::Options{}, home.Path() / ".local" / "share" / "deepveins");
  f.Run("frames 1\npress ButtonSettings\npress ButtonExport\nframes 1");
  const std::string message = Text(f.Snap(), "TextSaveTransfer");
  // One real export supplies a genuine file name, whose length then counts in every caption
  // measured below.
  const std::string file = Names(f.DataFolder() / "exports").back();
  EXPECT_EQ(message, "Copied to the clipboard and saved as " + file + " in ~/.local/share/deepveins/exports.");

  Engine::Scene& scene = f.AppRef().Scene();
  // Measures a text with the style and box of the widget in the scene. The assertions leave only
  // this lambda, so the remaining captions are still tried after a failure.
  auto fit = [&](const char* widget, const std::string& text) {
    const Engine::GameObject* o = scene.Find(widget);
    ASSERT_NE(o, nullptr) << widget;
    const Engine::Text* t = o->GetComponent<Engine::Text>();
    ASSERT_NE(t, nullptr) << widget;
    const Engine::TextFit drawn = Engine::FitText(f.AppRef().Fonts(), text, Engine::StyleOf(*t), o->Size().x, o->Size().y);
    EXPECT_TRUE(drawn.fits && drawn.size >= 24) << widget << " '" << text << "' drawn at " << drawn.size;
  };
  const std::string folder = "~/.local/share/deepveins/exports";
  // Language numbers run from 0 to 5, and each must have its captions, as the returned pointer is
  // dereferenced without a test.
  for (int32_t language = 0; language < 6; ++language) {
    const Vendrisk::SaveTransferCaptions& c = *Vendrisk::SaveTransferCaptionsFor(language);
    for (std::string_view m : {c.exportedFiled, c.filedOnly, c.exportedNotFiled, c.nothingTook, c.notASaveAnywhere}) {
      fit("TextSaveTransfer", Vendrisk::FillSaveTransferText(m, file, folder));
    }
    // The question names the file but no folder, so the folder is passed as empty.
    fit("TextImportQuestion", Vendrisk::FillSaveTransferText(c.questionFile, file, ""));
  }
  // A variable that was not set is removed again and not set to an empty string, since later tests
  // in the same process could tell the difference.
  if (oldHome != nullptr) {
    ::setenv("HOME", keptHome.c_str(), 1);
  } else {
    ::unsetenv("HOME");
  }
}

}  // namespace

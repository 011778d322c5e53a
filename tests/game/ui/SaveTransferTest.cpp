// Export and import of the save on the settings panel, through the clipboard, on the real scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Clipboard.h"
#include "game/core/GameDataJson.h"
#include "game/core/SaveBackups.h"
#include "game/core/SaveFormat.h"
#include "game/core/SaveText.h"
#include "tests/GameFixture.h"
#include "tests/Snapshots.h"
#include "tests/TestFiles.h"

namespace {

using Tests::ReadBytes;

using App::Testing::GameFixture;
using nlohmann::json;
using Tests::Active;
using Tests::Text;

// A run with three miners on their way and some gold, a few seconds in.
void PlayARun(GameFixture& f, double gold) {
  f.Run("set GoldGems 100000\nframes 1\npress ButtonContratationMiner\npress ButtonContratationMiner\n"
        "press ButtonContratationMiner\npress ButtonImproveTouch\nseconds 3\nset GoldGems " +
        std::to_string(gold) + "\nframes 1");
}

TEST(SaveTransferTest, ExportPutsTheSaveOnTheClipboardAndImportPlaysOnFromIt) {
  GameFixture a;
  PlayARun(a, 4321);
  a.Run("press ButtonSettings\npress ButtonExport");
  const json exported = a.Snap();
  ASSERT_TRUE(exported["clipboard"].is_string());
  const std::string text = exported["clipboard"].get<std::string>();
  // The desktop also keeps the text in exports/ of the data folder, and says where.
  const std::filesystem::path exports = a.DataFolder() / "exports";
  ASSERT_TRUE(std::filesystem::is_directory(exports));
  const std::string file = std::filesystem::directory_iterator(exports)->path().filename().string();
  EXPECT_EQ(Text(exported, "TextSaveTransfer"), "Copied to the clipboard and saved as " + file + " in " + exports.string() + ".");
  std::vector<uint8_t> line(text.begin(), text.end());
  line.push_back('\n');
  EXPECT_EQ(Tests::ReadBytes(exports / file), line);
  // The game saved at the press and the text carries that save file, byte for byte.
  EXPECT_EQ(Vendrisk::DecodeSaveText(text), ReadBytes(a.SaveFile()));
  const GameData source = Vendrisk::DeserializeGameData(Vendrisk::DecodeSaveText(text));
  EXPECT_EQ(source.GoldGems, 4321);
  EXPECT_EQ(source.Miners.size(), 3u);

  GameFixture b;
  // A game of one miner, which walks on while the panels are open.
  b.Run("set GoldGems 60\nset TapLevel 7\nframes 1\npress ButtonContratationMiner\nseconds 2");
  auto unchanged = [](const GameData& g) { return g.TapLevel == 7 && g.GoldGems == 10 && g.Miners.size() == 1; };
  b.Run("clipboard set " + text + "\npress ButtonSettings\npress ButtonImport");
  json s = b.Snap();
  EXPECT_TRUE(Active(s, "PanelImport"));
  EXPECT_EQ(Text(s, "TextImportQuestion"), "Replace this game with the save in the clipboard?");
  EXPECT_TRUE(s["UIController"]["PanelShowed"].get<bool>());  // taps stay paused

  // No: nothing changes. Escape is the same as no.
  b.Run("press ButtonImportNo");
  EXPECT_FALSE(Active(b.Snap(), "PanelImport"));
  b.Run("press ButtonImport\nkey Escape");
  EXPECT_FALSE(Active(b.Snap(), "PanelImport"));
  EXPECT_TRUE(Active(b.Snap(), "PanelSettings"));
  EXPECT_TRUE(unchanged(b.Data()));
  EXPECT_EQ(b.OnDisk().TapLevel, 7);  // the file holds B's game (its miner is saved when it reaches the veins)
  EXPECT_EQ(b.OnDisk().GoldGems, 10);

  // Yes: the record, the disk and the miners are the exported run's, in the very frame of the
  // press (the old miner's last update must not write into the new records).
  b.Run("press ButtonImport\npress ButtonImportYes");
  s = b.Snap();
  EXPECT_EQ(Vendrisk::GameDataToJson(b.Data()), Vendrisk::GameDataToJson(source));
  EXPECT_EQ(Vendrisk::GameDataToJson(b.OnDisk()), Vendrisk::GameDataToJson(source));
  EXPECT_EQ(s["objects"]["miners"].get<int>(), 3);
  EXPECT_EQ(Text(s, "TextGoldGems"), "4,321.00");
  EXPECT_EQ(Text(s, "TextNumberMiners"), "3");
  EXPECT_EQ(Text(s, "TextLevelTouch"), "2");
  EXPECT_EQ(Text(s, "TextSaveTransfer"), "Save imported.");
  EXPECT_FALSE(Active(s, "PanelImport"));

  // The game it replaced is an import backup.
  const auto backups = Vendrisk::SaveBackups(b.DataFolder()).List();
  ASSERT_FALSE(backups.empty());
  EXPECT_EQ(backups.back().Kind, Vendrisk::BackupKind::Import);
  EXPECT_TRUE(unchanged(Vendrisk::DeserializeGameData(ReadBytes(backups.back().Path))));

  // Play goes on from there: the three miners walk and the record follows them.
  b.Run("press CloseSettings\nseconds 5");
  EXPECT_EQ(b.Data().Miners.size(), 3u);
  EXPECT_EQ(b.Snap()["objects"]["miners"].get<int>(), 3);
  EXPECT_EQ(b.Data().Miners[2].PositionX, b.Snap()["miners"][2]["position"][0].get<float>());
  EXPECT_EQ(Text(b.Snap(), "TextSaveTransfer"), "");  // the message has gone
}

TEST(SaveTransferTest, ABadClipboardIsRefusedAndNothingChanges) {
  GameFixture f;  // no miners: nothing moves, so the record and the file stay exactly as they are
  f.Run("set GoldGems 100000\nframes 1\npress ButtonImproveTouch\npress ButtonImproveTouch\nset GoldGems 999\nframes 1");
  const std::string good = Vendrisk::EncodeSaveText(Vendrisk::SerializeGameData(GameData()));
  std::string changed = good;
  changed[20] = changed[20] == 'A' ? 'B' : 'A';
  std::vector<uint8_t> trailing = Vendrisk::SerializeGameData(GameData());
  trailing.push_back(0);
  GameData crowded;
  crowded.Miners.Restore(std::vector<GameData::Miner>(Vendrisk::MaxMiners + 1), static_cast<int32_t>(Vendrisk::MaxMiners + 1), 1);
  const std::string cases[] = {
      "", "hello", "DV2" + good.substr(3), changed, good.substr(0, good.size() / 2),
      Vendrisk::EncodeSaveText(std::vector<uint8_t>{1, 2, 3, 4}),
      Vendrisk::EncodeSaveText(trailing),  // one byte after the stream's end
      Vendrisk::EncodeSaveText(Vendrisk::SerializeGameData(crowded)),  // one miner more than the game plays
  };
  f.Run("press ButtonSettings");
  const std::vector<uint8_t> before = ReadBytes(f.SaveFile());
  const json record = Vendrisk::GameDataToJson(f.Data());
  const std::size_t backups = Vendrisk::SaveBackups(f.DataFolder()).List().size();
  for (const std::string& text : cases) {
    f.Run(text.empty() ? "clipboard clear\npress ButtonImport" : "clipboard set " + text + "\npress ButtonImport");
    const json s = f.Snap();
    EXPECT_FALSE(Active(s, "PanelImport")) << text;
    EXPECT_EQ(Text(s, "TextSaveTransfer"), "The clipboard does not hold a valid save.") << text;
    f.Run("press ButtonImportYes");  // hidden: nothing to confirm
    EXPECT_EQ(Vendrisk::GameDataToJson(f.Data()), record) << text;
    EXPECT_EQ(ReadBytes(f.SaveFile()), before) << text;
    EXPECT_EQ(Vendrisk::SaveBackups(f.DataFolder()).List().size(), backups) << text;
  }
  const json log = f.Snap()["log"];
  EXPECT_NE(log[log.size() - 2].get<std::string>().find("Import refused: the text's bytes are not a game record: 1 bytes follow the stream's end"),
            std::string::npos)
      << log;
  EXPECT_NE(log.back().get<std::string>().find("Import refused: the text's bytes are not a game record: it holds 10001 miners, and the game plays at most 10000"),
            std::string::npos)
      << log;
}

TEST(SaveTransferTest, CaptionsFollowTheLanguage) {
  GameFixture f;
  f.Run("press ButtonSettings\npress LanguageButton\npress LanguageButton\npress LanguageButton\npress LanguageButton\nframes 1");
  ASSERT_EQ(static_cast<int>(f.Data().LanguageGame), 4);
  f.Run("press ButtonExport\nframes 1");
  const std::string file = std::filesystem::directory_iterator(f.DataFolder() / "exports")->path().filename().string();
  EXPECT_EQ(Text(f.Snap(), "TextSaveTransfer"),
            "In die Zwischenablage kopiert und als " + file + " in " + (f.DataFolder() / "exports").string() + " gespeichert.");
  // A damaged clipboard: the export's file is asked about, named.
  f.Run("clipboard set DV1:AAAA:00000000\npress ButtonImport");
  EXPECT_EQ(Text(f.Snap(), "TextImportQuestion"), "Dieses Spiel durch den Spielstand aus " + file + " ersetzen?");
  f.Run("press ButtonImportNo");
  std::filesystem::remove_all(f.DataFolder() / "exports");
  f.Run("press ButtonImport");
  json s = f.Snap();
  EXPECT_EQ(Text(s, "TextExport"), "EXPORTIEREN");
  EXPECT_EQ(Text(s, "TextImport"), "IMPORTIEREN");
  EXPECT_EQ(Text(s, "TextSaveTransfer"), "Die Zwischenablage enthält keinen gültigen Spielstand.");
  f.Run("press LanguageButton\nframes 1");
  s = f.Snap();
  EXPECT_EQ(Text(s, "TextImportYes"), "OUI");
  EXPECT_EQ(Text(s, "TextSaveTransfer"), "Le presse-papiers ne contient pas de partie valide.");
}

}  // namespace

namespace {

// The game in play cannot be kept as a backup (a file stands where the folder should be): the
// import is refused, the game and its save stay as they were.
TEST(SaveTransferTest, AnImportThatCannotKeepTheOldGameChangesNothing) {
  GameFixture f;
  f.Run("set GoldGems 100000\nframes 1\npress ButtonImproveTouch\nframes 1");
  const std::vector<uint8_t> before = ReadBytes(f.SaveFile());
  std::filesystem::remove_all(f.DataFolder() / "backups");
  std::ofstream(f.DataFolder() / "backups") << "in the way";
  GameData other;
  other.GoldGems = 5;
  f.Run("clipboard set " + Vendrisk::EncodeSaveText(Vendrisk::SerializeGameData(other)) +
        "\npress ButtonSettings\npress ButtonImport\npress ButtonImportYes");
  const json s = f.Snap();
  EXPECT_EQ(Text(s, "TextSaveTransfer"), "The save could not be written; nothing changed.");
  EXPECT_FALSE(Active(s, "PanelImport"));
  EXPECT_EQ(f.Data().TapLevel, 2);
  EXPECT_EQ(ReadBytes(f.SaveFile()), before);
  EXPECT_NE(s["log"].back().get<std::string>().find("Import failed, the game is unchanged"), std::string::npos);
}

}  // namespace

namespace {

/// A clipboard that answers later, as the browser's does: each request waits for the test.
class LaterClipboard : public Engine::Clipboard {
 public:
  bool SetText(const std::string& value) override {
    text = value;
    return true;
  }
  std::optional<std::string> Text() override { return text; }
  void SetTextThen(const std::string& value, std::function<void(bool)> done) override {
    asked = value;
    writes.push_back(std::move(done));
  }
  void TextThen(std::function<void(std::optional<std::string>)> done) override { reads.push_back(std::move(done)); }

  std::optional<std::string> text, asked;
  std::vector<std::function<void(bool)>> writes;
  std::vector<std::function<void(std::optional<std::string>)>> reads;
};

// Export says "copied" only once the clipboard has taken the text, and says it cannot be used
// when it refuses; nothing is said while the answer is on its way. Import asks about the text
// the clipboard answers with, and only then.
TEST(SaveTransferTest, MessagesWaitForAClipboardThatAnswersLater) {
  GameFixture f;
  auto owned = std::make_unique<LaterClipboard>();
  LaterClipboard& clipboard = *owned;
  f.AppRef().GetDevice().SetClipboard(std::move(owned));
  f.Run("set GoldGems 777\nframes 1\npress ButtonSettings\npress ButtonImport");
  ASSERT_EQ(clipboard.reads.size(), 1u);
  clipboard.reads[0](std::nullopt);  // refused: a message that the next export must clear
  f.Run("frames 1");
  ASSERT_EQ(Text(f.Snap(), "TextSaveTransfer"), "The clipboard does not hold a valid save.");

  for (const bool taken : {true, false}) {
    SCOPED_TRACE(taken ? "taken" : "refused");
    clipboard.writes.clear();
    const std::size_t logged = f.Snap()["log"].size();
    f.Run("press ButtonExport\nframes 1");
    ASSERT_EQ(clipboard.writes.size(), 1u);
    ASSERT_TRUE(clipboard.asked.has_value());
    EXPECT_EQ(Vendrisk::DeserializeGameData(Vendrisk::DecodeSaveText(*clipboard.asked)).GoldGems, 777);
    EXPECT_EQ(Text(f.Snap(), "TextSaveTransfer"), "") << "nothing is said before the clipboard answers";
    clipboard.writes[0](taken);
    f.Run("frames 1");
    const json s = f.Snap();
    std::string file;
    for (const auto& e : std::filesystem::directory_iterator(f.DataFolder() / "exports")) file = std::max(file, e.path().filename().string());
    EXPECT_EQ(Text(s, "TextSaveTransfer"), (taken ? "Copied to the clipboard and saved as " : "The clipboard cannot be used; saved as ") +
                                               file + " in " + (f.DataFolder() / "exports").string() + ".");
    const bool refusalLogged = s["log"].size() > logged && s["log"].back().get<std::string>() == "Export: the clipboard refused the save text";
    EXPECT_EQ(refusalLogged, !taken);
  }

  // Import: the question waits for the answer, and is about the text answered.
  GameData other;
  other.GoldGems = 5;
  clipboard.reads.clear();
  f.Run("press ButtonImport\nframes 1");
  ASSERT_EQ(clipboard.reads.size(), 1u);
  EXPECT_FALSE(Active(f.Snap(), "PanelImport"));
  clipboard.reads[0](Vendrisk::EncodeSaveText(Vendrisk::SerializeGameData(other)));
  f.Run("frames 1");
  EXPECT_TRUE(Active(f.Snap(), "PanelImport"));
  f.Run("press ButtonImportYes");
  EXPECT_EQ(f.Data().GoldGems, 5);
  EXPECT_EQ(f.OnDisk().GoldGems, 5);
}

}  // namespace

/*
 * These tests pin down the save text format: the prefix "DV1:", the save bytes in base64, a colon
 * and a CRC-32 in eight hex digits. Real saves and generated records must come back byte for byte
 * after encoding and decoding. The checksum is compared with a known CRC-32 value, and damaged
 * texts must be refused with a message that names the cause. The fixtures are read from the saves
 * folder under DV_TEST_DATA.
 */
#include "game/core/SaveText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "game/core/SaveFormat.h"

namespace Vendrisk {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty vector, not an error, so a caller has to check for
// that itself.
std::vector<uint8_t> Fixture(const std::string& name) {
  std::ifstream in(fs::path(DV_TEST_DATA) / "saves" / name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// "accepted" contains none of the expected reasons, so a bad text that decodes without throwing
// fails its case.
std::string Reason(const std::string& text) {
  try {
    DecodeSaveText(text);
  } catch (const std::exception& e) {
    return e.what();
  }
  return "accepted";
}

// The text of `bytes` with its true checksum.
std::string WithTrueChecksum(const std::vector<uint8_t>& bytes) { return EncodeSaveText(bytes); }

TEST(SaveTextTest, CarriesTheExactBytesOfEverySave) {
  // The other-library save shows that the bytes are carried, not rewritten.
  for (const char* name : {"fresh.data", "five-miners.data", "five-miners-other-library.data"}) {
    const std::vector<uint8_t> bytes = Fixture(name);
    ASSERT_FALSE(bytes.empty()) << name;
    const std::string text = EncodeSaveText(bytes);
    EXPECT_EQ(text.rfind("DV1:", 0), 0u) << name;
    EXPECT_EQ(text.find('\n'), std::string::npos) << name;
    EXPECT_EQ(DecodeSaveText(text), bytes) << name;
    // White space around the text, as copying and pasting may add, must not affect decoding.
    EXPECT_EQ(DecodeSaveText("  \r\n" + text + "\r\n\n\t"), bytes) << name;
  }
  // Records of 0 to 20 miners: between them every length modulo 3, so no padding, "=" and "==".
  bool remainders[3] = {false, false, false};
  // The record grows by one miner at the end of each pass, so pass n encodes n miners and pass 0 a
  // default record.
  GameData g;
  for (int n = 0; n <= 20; ++n) {
    const std::vector<uint8_t> bytes = SerializeGameData(g);
    remainders[bytes.size() % 3] = true;
    EXPECT_EQ(DecodeSaveText(EncodeSaveText(bytes)), bytes) << n << " miners";
    GameData::Miner m;
    m.Id = n;
    g.Miners.Add(m);
    g.HiredMiners = n + 1;
  }
  // Guards the loop's premise: if each miner added a multiple of 3 bytes, every length would leave
  // the same remainder and two padding forms would go untested.
  EXPECT_TRUE(remainders[0] && remainders[1] && remainders[2]);
}

TEST(SaveTextTest, ChecksumIsTheStandardCrc32) {
  const std::string check = "123456789";
  EXPECT_EQ(Crc32({reinterpret_cast<const uint8_t*>(check.data()), check.size()}), 0xCBF43926u);
  EXPECT_EQ(Crc32({}), 0u);
  const std::vector<uint8_t> fresh = Fixture("fresh.data");
  const std::string text = EncodeSaveText(fresh);
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08x", Crc32(fresh));
  // The nine characters are the colon and eight digits; %08x keeps leading zeros and lower case.
  EXPECT_EQ(text.substr(text.size() - 9), std::string(":") + hex);
}

TEST(SaveTextTest, DamagedOrForeignTextsAreRefusedWithTheReason) {
  const std::vector<uint8_t> save = Fixture("five-miners.data");
  const std::string good = EncodeSaveText(save);
  const std::size_t firstColon = good.find(':');
  const std::size_t lastColon = good.rfind(':');
  // Takes what lies between the colons: in "DV1:QUJD:0123abcd" they are at 3 and 8, so substr(4,
  // 4) gives "QUJD".
  const std::string body = good.substr(firstColon + 1, lastColon - firstColon - 1);
  const std::string sum = good.substr(lastColon + 1);

  std::string oneCharChanged = good;
  // The replacement is always a different character but still valid base64, so only the checksum
  // can reveal the change.
  oneCharChanged[firstColon + 100] = oneCharChanged[firstColon + 100] == 'A' ? 'B' : 'A';
  std::string sumChanged = good;
  sumChanged.back() = sumChanged.back() == '0' ? '1' : '0';
  std::vector<uint8_t> cut(save.begin(), save.begin() + static_cast<std::ptrdiff_t>(save.size() / 2));
  std::vector<uint8_t> notARecord = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06};

  struct Case {
    const char* what;
    std::string text;
    const char* reason;
  };
  // Most texts carry one defect, and the expected reason also fixes the order of the checks.
  // "base64 cut short" and "no bytes" keep the full save's checksum, yet must be refused for their
  // shape, not for a mismatch. The signed checksum is still eight characters long, so a length
  // check alone would let it through. The last two have matching checksums and so reach the check
  // of the record itself.
  const Case cases[] = {
      {"empty", "", "not a Deep Veins save text"},
      {"blank lines", " \n\n ", "not a Deep Veins save text"},
      {"plain words", "hello there", "not a Deep Veins save text"},
      {"wrong prefix", "XV1:" + body + ":" + sum, "not a Deep Veins save text"},
      {"lower-case prefix", "dv1:" + body + ":" + sum, "not a Deep Veins save text"},
      {"no version", "DV:" + body + ":" + sum, "no version"},
      {"version not a number", "DVx:" + body + ":" + sum, "no version"},
      {"newer version", "DV2:" + body + ":" + sum, "version 2"},
      {"version zero", "DV0:" + body + ":" + sum, "version 0"},
      {"checksum missing", "DV1:" + body, "checksum is missing"},
      {"checksum short", "DV1:" + body + ":" + sum.substr(0, 7), "eight hex digits"},
      {"checksum not hex", "DV1:" + body + ":" + "zzzzzzzz", "eight hex digits"},
      {"checksum signed", "DV1:" + body + ":-" + sum.substr(1), "eight hex digits"},
      {"checksum changed", sumChanged, "does not match"},
      {"a base64 character changed", oneCharChanged, "does not match"},
      {"stray character in base64", "DV1:" + body.substr(0, 40) + "*" + body.substr(41) + ":" + sum, "stray character"},
      {"line break inside", "DV1:" + body.substr(0, 40) + "\n" + body.substr(41) + ":" + sum, "stray character"},
      {"padding in the middle", "DV1:" + body.substr(0, 2) + "==" + body.substr(4) + ":" + sum, "stray character"},
      {"base64 cut short", "DV1:" + body.substr(0, body.size() - 3) + ":" + sum, "cut short"},
      {"no bytes", "DV1::" + sum, "no save bytes"},
      {"text cut in half", good.substr(0, good.size() / 2), "checksum is missing"},
      {"true checksum, half a save", WithTrueChecksum(cut), "not a game record"},
      {"true checksum, not a save at all", WithTrueChecksum(notARecord), "not a game record"},
  };
  for (const Case& c : cases) {
    const std::string reason = Reason(c.text);
    EXPECT_NE(reason.find(c.reason), std::string::npos) << c.what << ": " << reason;
  }
}

}  // namespace
}  // namespace Vendrisk

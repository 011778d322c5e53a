/*
 * Turns save bytes into a one-line text and back. Encoding writes prefix and version, base64
 * groups and checksum, parted by colons. Decoding takes those fields apart from left to right, and
 * hands the bytes back only after the checksum matches and DeserializeWholeSave accepts them. A
 * text that fails a check ends in an Engine::PlatformError with the reason, so a caller never gets
 * partial bytes.
 */
#include "game/core/SaveText.h"

#include <array>
#include <charconv>

#include "engine/Error.h"
#include "game/core/SaveFormat.h"

namespace Vendrisk {
namespace {

constexpr std::string_view Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Saves are capped at 64 MB when read from disk; a text longer than that many bytes in base64 is not one.
constexpr std::size_t MaxTextChars = 64u * 1024 * 1024 / 3 * 4 + 64;

// Entry n is byte n after eight shift steps of the reflected polynomial, which lets Crc32 take a
// whole byte per step instead of a bit.
constexpr std::array<uint32_t, 256> CrcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

int Sextet(char c) {
  const std::size_t at = Alphabet.find(c);
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

// Four characters give three bytes, less one for each closing '='. For example "TQ==" has the
// sextets 19 and 16, and its one byte is 19 * 4 + (16 >> 4) = 77.
std::vector<uint8_t> FromBase64(std::string_view text) {
  if (text.empty()) throw Engine::PlatformError("the text carries no save bytes");
  if (text.size() % 4 != 0) throw Engine::PlatformError("the base64 part is cut short (" + std::to_string(text.size()) + " characters)");
  std::size_t padding = 0;
  if (text.back() == '=') ++padding;
  if (text.size() >= 2 && text[text.size() - 2] == '=') ++padding;
  std::vector<uint8_t> out;
  out.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    int v[4];
    for (std::size_t k = 0; k < 4; ++k) {
      const char c = text[i + k];
      // '=' stands for zero bits only in the padded places at the very end. Anywhere else, as in
      // "A=B=", it reaches Sextet, gets -1 and is refused.
      if (c == '=' && last && k >= 4 - padding) {
        v[k] = 0;
        continue;
      }
      v[k] = Sextet(c);
      if (v[k] < 0) throw Engine::PlatformError("the base64 part has a stray character at position " + std::to_string(i + k + 1));
    }
    const uint32_t group = (static_cast<uint32_t>(v[0]) << 18) | (static_cast<uint32_t>(v[1]) << 12) |
                           (static_cast<uint32_t>(v[2]) << 6) | static_cast<uint32_t>(v[3]);
    out.push_back(static_cast<uint8_t>(group >> 16));
    if (!last || padding < 2) out.push_back(static_cast<uint8_t>(group >> 8));
    if (!last || padding < 1) out.push_back(static_cast<uint8_t>(group));
  }
  return out;
}

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

}  // namespace

uint32_t Crc32(std::span<const uint8_t> bytes) {
  static constexpr std::array<uint32_t, 256> table = CrcTable();
  uint32_t c = 0xFFFFFFFFu;
  for (uint8_t b : bytes) c = table[(c ^ b) & 0xFFu] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

std::string EncodeSaveText(std::span<const uint8_t> saveBytes) {
  std::string text = std::string(SaveTextPrefix) + std::to_string(SaveTextVersion) + ":";
  // The 9 covers the second colon and the eight checksum digits.
  text.reserve(text.size() + (saveBytes.size() + 2) / 3 * 4 + 9);
  for (std::size_t i = 0; i < saveBytes.size(); i += 3) {
    const std::size_t n = std::min<std::size_t>(3, saveBytes.size() - i);
    uint32_t group = static_cast<uint32_t>(saveBytes[i]) << 16;
    if (n > 1) group |= static_cast<uint32_t>(saveBytes[i + 1]) << 8;
    if (n > 2) group |= saveBytes[i + 2];
    text += Alphabet[(group >> 18) & 63];
    text += Alphabet[(group >> 12) & 63];
    text += n > 1 ? Alphabet[(group >> 6) & 63] : '=';
    text += n > 2 ? Alphabet[group & 63] : '=';
  }
  char crc[9];
  const uint32_t sum = Crc32(saveBytes);
  // Takes the highest four bits first and keeps leading zeros, since DecodeSaveText insists on
  // exactly eight digits.
  for (int k = 0; k < 8; ++k) crc[k] = "0123456789abcdef"[(sum >> (28 - 4 * k)) & 15u];
  crc[8] = '\0';
  return text + ":" + crc;
}

std::vector<uint8_t> DecodeSaveText(std::string_view text) {
  while (!text.empty() && Blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && Blank(text.back())) text.remove_suffix(1);
  // Checked before any decoding, so an oversized text never causes a large allocation.
  if (text.size() > MaxTextChars) throw Engine::PlatformError("the text is far too long for a save");
  const std::size_t first = text.find(':');
  const std::string_view head = text.substr(0, first);
  if (first == std::string_view::npos || head.substr(0, SaveTextPrefix.size()) != SaveTextPrefix) {
    throw Engine::PlatformError("not a Deep Veins save text (it must begin with \"" + std::string(SaveTextPrefix) +
                                std::to_string(SaveTextVersion) + ":\")");
  }
  const std::string_view versionText = head.substr(SaveTextPrefix.size());
  int version = 0;
  const auto parsed = std::from_chars(versionText.data(), versionText.data() + versionText.size(), version);
  // from_chars stops quietly at the first character that is no digit, so the end pointer must be
  // compared too: "1x" would otherwise pass as 1. A number too large for int shows up in ec.
  if (versionText.empty() || parsed.ec != std::errc() || parsed.ptr != versionText.data() + versionText.size()) {
    throw Engine::PlatformError("not a Deep Veins save text (no version after \"" + std::string(SaveTextPrefix) + "\")");
  }
  if (version != SaveTextVersion) {
    throw Engine::PlatformError("a save text of version " + std::string(versionText) + "; this game reads version " +
                                std::to_string(SaveTextVersion));
  }
  const std::size_t second = text.find(':', first + 1);
  if (second == std::string_view::npos) throw Engine::PlatformError("the checksum is missing (the text is cut short)");
  const std::string_view checksum = text.substr(second + 1);
  uint32_t expected = 0;
  const auto sumParsed = std::from_chars(checksum.data(), checksum.data() + checksum.size(), expected, 16);
  if (checksum.size() != 8 || sumParsed.ec != std::errc() || sumParsed.ptr != checksum.data() + checksum.size()) {
    throw Engine::PlatformError("the checksum is not eight hex digits");
  }
  // For "DV1:TQ==:" the colons are at 3 and 8, so four characters from position 4 are decoded.
  std::vector<uint8_t> bytes = FromBase64(text.substr(first + 1, second - first - 1));
  // Compared before the record is parsed, so a damaged text is reported as damaged and not as a
  // bad record.
  if (Crc32(bytes) != expected) throw Engine::PlatformError("the checksum does not match: the text was changed or damaged");
  try {
    // Called only to see whether it throws; the result is dropped and the decoded bytes are
    // returned as they were.
    DeserializeWholeSave(bytes);
  } catch (const std::exception& e) {
    throw Engine::PlatformError(std::string("the text's bytes are not a game record: ") + e.what());
  }
  return bytes;
}

}  // namespace Vendrisk

#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Vendrisk {

/// A save as one line of text, to carry it to another machine or keep it in a note:
/// "DV1:" + the exact save bytes in base64 (RFC 4648, padded) + ":" + their CRC-32
/// (IEEE 802.3, as zip and PNG use it) as eight lower-case hex digits.
inline constexpr std::string_view SaveTextPrefix = "DV";
/// The version of the text form written here; a text of another version is refused.
inline constexpr int SaveTextVersion = 1;

/// The text of `saveBytes`, with no line end.
std::string EncodeSaveText(std::span<const uint8_t> saveBytes);

/// The save bytes a text carries. Blanks and line ends around the text are ignored. Throws
/// Engine::PlatformError with the reason when the text is not ours, of another version, its
/// base64 is broken, its checksum does not match, or its bytes are not one whole playable save
/// (DeserializeWholeSave).
std::vector<uint8_t> DecodeSaveText(std::string_view text);

/// CRC-32 of `bytes` (IEEE 802.3 polynomial, reflected, initial and final value 0xFFFFFFFF).
uint32_t Crc32(std::span<const uint8_t> bytes);

}  // namespace Vendrisk

/*
 * Chains calls that append to one public byte vector, so that a test can spell out the stream it
 * expects record by record. Integers and floats pass through Le, which puts the lowest byte first
 * whatever the host's byte order; the record helpers combine these small steps.
 */
#pragma once
#include "engine/NumberChars.h"
#include <cstdint>
#include <string_view>
#include <vector>

namespace Engine::Nrbf::Testing {

/// Builds a stream byte by byte, so tests state the expected wire form independently of the writer.
class StreamBytes {
 public:
  StreamBytes& U8(uint8_t v) {
    bytes.push_back(v);
    return *this;
  }
  StreamBytes& I32(int32_t v) { return Le(static_cast<uint32_t>(v), 4); }
  StreamBytes& F32(float v) { return Le(Engine::BitCast<uint32_t>(v), 4); }
  StreamBytes& F64(double v) { return Le(Engine::BitCast<uint64_t>(v), 8); }
  StreamBytes& Le(uint64_t bits, int n) {
    for (int i = 0; i < n; ++i) bytes.push_back(static_cast<uint8_t>(bits >> (8 * i)));
    return *this;
  }
  /// Length-prefixed string (7-bit groups, low first).
  StreamBytes& Str(std::string_view s) {
    uint32_t n = static_cast<uint32_t>(s.size());
    // The loop body runs at least once, so an empty string still gets its single zero length byte.
    // A length of 300 becomes 0xAC 0x02.
    do {
      const uint8_t b = n & 0x7F;
      n >>= 7;
      bytes.push_back(n ? static_cast<uint8_t>(b | 0x80) : b);
    } while (n);
    bytes.insert(bytes.end(), s.begin(), s.end());
    return *this;
  }
  StreamBytes& Header(int32_t root) { return U8(0).I32(root).I32(-1).I32(1).I32(0); }
  StreamBytes& Library(int32_t id, std::string_view name) { return U8(12).I32(id).Str(name); }
  StreamBytes& Ref(int32_t id) { return U8(9).I32(id); }
  StreamBytes& End() { return U8(11); }
  StreamBytes& Append(const StreamBytes& more) {
    bytes.insert(bytes.end(), more.bytes.begin(), more.bytes.end());
    return *this;
  }
  std::vector<uint8_t> bytes;
};

}  // namespace Engine::Nrbf::Testing

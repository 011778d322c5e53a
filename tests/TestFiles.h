#pragma once
// Whole-file reads and writes for tests that compare save files byte for byte.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace Tests {

/// every byte of the file; empty when it cannot be read
inline std::vector<uint8_t> ReadBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

/// replaces the file with these bytes, making its folder first
inline void WriteBytes(const std::filesystem::path& p, const std::vector<uint8_t>& bytes) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

/// a save file from tests/data/saves
inline std::vector<uint8_t> SaveFixture(const std::string& name) {
  return ReadBytes(std::filesystem::path(DV_TEST_DATA) / "saves" / name);
}

}  // namespace Tests

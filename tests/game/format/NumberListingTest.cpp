#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/NumberChars.h"
#include "engine/Culture.h"
#include "game/core/SaveFormat.h"
#include "game/format/FormatNumbers.h"
#include "game/format/PlainNumber.h"
#include "game/format/ScientificNotation.h"

// The texts and save bytes of a large set of amounts against a listing kept in the repository.
// The same test runs in the native build and in the WebAssembly build, whose C library and
// maths differ from glibc's: a long-number text, a significand bit or a save byte that comes
// out differently on either fails here with the value named.
// DV_WRITE_LISTING=1 rewrites the listing from the native build (after a deliberate change).
namespace {

using Vendrisk::FormatNumbers;
using Vendrisk::ScientificNotation;

const std::string ListingFile = std::string(DV_TEST_DATA) + "/number-listing.txt";

/// The amounts: every power of ten the game names and its neighbours, the halfway points of the
/// two-decimal rounding, and bit patterns spread over the whole range (a fixed generator, so the
/// set is the same on every standard library).
std::vector<double> Amounts() {
  std::vector<double> v;
  char text[64];
  for (int p = -3; p <= 308; ++p) {
    std::snprintf(text, sizeof text, "1e%d", p);
    const double power = std::strtod(text, nullptr);
    v.push_back(power);
    v.push_back(std::nextafter(power, 0.0));
    if (p < 308) v.push_back(std::nextafter(power, HUGE_VAL));
    for (const char* digits : {"1.005", "9.99995"}) {
      std::snprintf(text, sizeof text, "%se%d", digits, p);
      v.push_back(std::strtod(text, nullptr));
    }
  }
  uint64_t state = 15;
  const auto next = [&state] {  // splitmix64
    uint64_t z = (state += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
  };
  for (int i = 0; i < 1000; ++i) {
    const uint64_t bits = next();
    // exponent field 1013..2046: 0.001 up to the largest finite amount
    const uint64_t exponent = 1013 + (bits >> 52) % 1034;
    v.push_back(Engine::BitCast<double>((exponent << 52) | (bits & 0xFFFFFFFFFFFFFu)));
  }
  for (int i = 0; i < 300; ++i) v.push_back(static_cast<double>(next() % 100000000) / 100);
  return v;
}

/// FNV-1a of the bytes.
uint64_t Hash(const std::vector<uint8_t>& bytes) {
  uint64_t h = 0xCBF29CE484222325u;
  for (uint8_t b : bytes) h = (h ^ b) * 0x100000001B3u;
  return h;
}

/// One line per amount: its bits, the long-number text, the exponent and significand bits,
/// the plain text, the two-decimal text (below 10^18); every 16th amount also the hash of a save holding it.
std::vector<std::string> Listing() {
  const Engine::Culture saved = Engine::Culture::Current();
  Engine::Culture::SetCurrent(Engine::Culture());
  std::vector<std::string> lines;
  const std::vector<double> amounts = Amounts();
  for (std::size_t i = 0; i < amounts.size(); ++i) {
    const double a = amounts[i];
    const ScientificNotation s = ScientificNotation::FromDouble(a);
    char head[80];
    std::snprintf(head, sizeof head, "%016llX %u %016llX ", static_cast<unsigned long long>(Engine::BitCast<uint64_t>(a)),
                  static_cast<unsigned>(s.exponent), static_cast<unsigned long long>(Engine::BitCast<uint64_t>(s.significand)));
    std::string line = head + FormatNumbers::GetNumberWithText(a) + " | " + Vendrisk::PlainNumber(a);
    if (a < 1e18) line += " | " + FormatNumbers::GetNumberWithDecimals(a, 2, false);
    if (i % 16 == 0) {
      GameData g;
      g.GoldGems = a;
      g.GoldGemsTotal = a * 3;
      g.SpeedMinerWalk = static_cast<float>(a);
      GameData::Miner m;
      m.Id = 1;
      m.PositionX = static_cast<float>(-a);
      m.TimeMining = static_cast<float>(1 / a);
      g.Miners.Add(m);
      char hash[24];
      std::snprintf(hash, sizeof hash, " | %016llX", static_cast<unsigned long long>(Hash(Vendrisk::SerializeGameData(g))));
      line += hash;
    }
    lines.push_back(line);
  }
  Engine::Culture::SetCurrent(saved);
  return lines;
}

TEST(NumberListingTest, TextsSignificandsAndSavesMatchTheListing) {
  const std::vector<std::string> lines = Listing();
  const char* write = std::getenv("DV_WRITE_LISTING");
  if (write && std::string(write) == "1") {
    std::ofstream out(ListingFile, std::ios::binary);
    for (const std::string& line : lines) out << line << '\n';
    GTEST_SKIP() << "listing written to " << ListingFile;
  }
  std::ifstream in(ListingFile, std::ios::binary);
  ASSERT_TRUE(in) << ListingFile;
  std::vector<std::string> expected;
  for (std::string line; std::getline(in, line);) expected.push_back(line);
  ASSERT_EQ(expected.size(), lines.size());
  int differences = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] != expected[i] && ++differences <= 10) {
      ADD_FAILURE() << "amount " << i << "\n  listing: " << expected[i] << "\n  here:    " << lines[i];
    }
  }
  EXPECT_EQ(differences, 0) << "of " << lines.size() << " amounts";
}

}  // namespace

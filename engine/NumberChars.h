#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <system_error>
#include <type_traits>

// The bits and the exact text of floating-point numbers: stand-ins for std::bit_cast and for
// std::to_chars / std::from_chars of doubles, which not every library the game is built with has
// yet. The exact scientific digits are the platform's (Platform::ScientificText).
namespace Engine {

/// The bits of `from` read as a `To` of the same size, as std::bit_cast does.
template <class To, class From>
To BitCast(const From& from) noexcept {
  static_assert(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>);
  To to;
  std::memcpy(&to, &from, sizeof to);
  return to;
}

/// The shortest text that reads back as `value`, in fixed or scientific notation, whichever is
/// shorter (fixed on a tie): "0.1", "1e+15", "-2.5e-07", "123456789012345680". As
/// std::to_chars(first, last, value) writes it. Infinities give "inf"/"-inf", NaN "nan".
std::string ShortestText(double value);

/// Platform::ScientificText's text from the C library's "%.*e", which every platform has.
std::string PrintedScientificText(double value, int precision);

/// What ParseDouble read: the first character not read, and std::errc() or
/// std::errc::invalid_argument (nothing matched) or std::errc::result_out_of_range.
struct ParseResult {
  const char* ptr;
  std::errc ec;
};

/// Reads a decimal number "[-]digits[.digits][e[+|-]digits]" (or "inf", "nan") from the start of
/// [first, last), as std::from_chars(first, last, value) does: no leading space or "+", the
/// same for every locale. `value` is left alone when nothing matched or the value is out of range.
ParseResult ParseDouble(const char* first, const char* last, double& value);

}  // namespace Engine

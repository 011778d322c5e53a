#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <system_error>
#include <type_traits>

// Stand-ins for standard library parts that not every library the game is built with has yet
// (std::bit_cast, and std::to_chars / std::from_chars of floating-point values).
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

/// `value` with `precision` digits after the point in scientific notation, correctly rounded:
/// "d.ddde+XX" (at least two exponent digits), as std::to_chars(..., scientific, precision).
/// The platform's fastest exact way (engine/<platform>/Numbers.cpp).
std::string ScientificText(double value, int precision);
/// The same text from the C library's "%.*e", which every platform has.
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

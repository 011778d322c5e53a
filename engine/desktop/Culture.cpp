// Number symbols and the preferred locale on the desktop: ICU's locale data and the
// environment's locale variables.
#include <unicode/dcfmtsym.h>
#include <unicode/locid.h>

#include <cstdlib>

#include "engine/Platform.h"

namespace Engine::Platform {
namespace {

/// Whether ICU has locale data for the language of `locale` (not just the root fallback).
bool HasLocaleData(const icu::Locale& locale) {
  const std::string_view language = locale.getLanguage();
  if (language.empty()) return false;
  int32_t count = 0;
  const icu::Locale* available = icu::Locale::getAvailableLocales(count);
  for (int32_t i = 0; i < count; ++i) {
    if (language == available[i].getLanguage()) return true;
  }
  return false;
}

}  // namespace

bool NumberSymbols(const std::string& tag, std::string& group, std::string& decimal) {
  UErrorCode status = U_ZERO_ERROR;
  icu::Locale locale = icu::Locale::forLanguageTag(tag, status);
  if (U_FAILURE(status) || locale.isBogus() || !HasLocaleData(locale)) return false;
  // Our digits are ASCII, so take the separators of the Latin numbering system even where
  // the locale's default numbering system is another one.
  status = U_ZERO_ERROR;
  locale.setKeywordValue("numbers", "latn", status);
  status = U_ZERO_ERROR;
  const icu::DecimalFormatSymbols symbols(locale, status);
  if (U_FAILURE(status)) return false;
  group.clear();
  decimal.clear();
  symbols.getConstSymbol(icu::DecimalFormatSymbols::kGroupingSeparatorSymbol).toUTF8String(group);
  symbols.getConstSymbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol).toUTF8String(decimal);
  return true;
}

std::string PreferredLocale() {
  // ICU's own default ignores LC_NUMERIC and maps C.UTF-8 to a locale with no grouping.
  for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return value;
  }
  return "";
}

}  // namespace Engine::Platform

#pragma once
// Floating-point std::to_chars / std::from_chars for a standard library that declares the
// integer forms only (the web toolchain's libc++ 13). The build includes this header ahead
// of every source only when its configure check finds the floating-point forms missing;
// desktop builds never see it. Output reads back to the same value; text is in the "C"
// locale, which is the only one that toolchain has.
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace std {

namespace quolt_compat {

template <class T>
inline T ReadBack(const char* text) {
  if constexpr (sizeof(T) == sizeof(float)) {
    return std::strtof(text, nullptr);
  } else {
    return static_cast<T>(std::strtod(text, nullptr));
  }
}

inline to_chars_result Copy(char* first, char* last, const char* text, int n) {
  if (n < 0 || n > last - first) return {last, errc::value_too_large};
  std::memcpy(first, text, static_cast<size_t>(n));
  return {first + n, errc()};
}

// The shortest "%g" text that reads back as the same value.
template <class T>
inline to_chars_result Shortest(char* first, char* last, T value) {
  char buf[64];
  const int maxDigits = sizeof(T) == sizeof(float) ? 9 : 17;
  int n = 0;
  for (int digits = 1; digits <= maxDigits; ++digits) {
    n = std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(value));
    if (ReadBack<T>(buf) == value || value != value) break;
  }
  return Copy(first, last, buf, n);
}

template <class T>
inline to_chars_result Formatted(char* first, char* last, T value, chars_format fmt, int precision) {
  char buf[512];
  const char* conv = fmt == chars_format::scientific ? "%.*e" : fmt == chars_format::fixed ? "%.*f" : "%.*g";
  const int n = std::snprintf(buf, sizeof buf, conv, precision, static_cast<double>(value));
  if (n >= static_cast<int>(sizeof buf)) return {last, errc::value_too_large};
  return Copy(first, last, buf, n);
}

template <class T>
inline from_chars_result Parse(const char* first, const char* last, T& value) {
  // No leading blanks, plus signs or hexadecimal, as the standard form has none.
  if (first == last || *first == ' ' || *first == '\t' || *first == '\n' || *first == '+')
    return {first, errc::invalid_argument};
  for (const char* p = first; p != last; ++p)
    if (*p == 'x' || *p == 'X') return {first, errc::invalid_argument};
  const std::string text(first, last);
  char* end = nullptr;
  errno = 0;
  T parsed;
  if constexpr (sizeof(T) == sizeof(float)) {
    parsed = std::strtof(text.c_str(), &end);
  } else {
    parsed = static_cast<T>(std::strtod(text.c_str(), &end));
  }
  if (end == text.c_str()) return {first, errc::invalid_argument};
  const char* ptr = first + (end - text.c_str());
  if (errno == ERANGE) return {ptr, errc::result_out_of_range};
  value = parsed;
  return {ptr, errc()};
}

}  // namespace quolt_compat

inline to_chars_result to_chars(char* first, char* last, float value) {
  return quolt_compat::Shortest(first, last, value);
}
inline to_chars_result to_chars(char* first, char* last, double value) {
  return quolt_compat::Shortest(first, last, value);
}
inline to_chars_result to_chars(char* first, char* last, float value, chars_format fmt, int precision) {
  return quolt_compat::Formatted(first, last, value, fmt, precision);
}
inline to_chars_result to_chars(char* first, char* last, double value, chars_format fmt, int precision) {
  return quolt_compat::Formatted(first, last, value, fmt, precision);
}
inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format = chars_format::general) {
  return quolt_compat::Parse(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format = chars_format::general) {
  return quolt_compat::Parse(first, last, value);
}

}  // namespace std

#pragma once
// std::ranges::find for a standard library that lacks the range algorithms (the web
// toolchain's libc++ 13). The build includes this header ahead of every source only when its
// configure check finds std::ranges::find missing; desktop builds never see it.
#include <algorithm>
#include <iterator>
#include <utility>

namespace std::ranges {

struct quolt_find_fn {
  template <class Range, class T>
  auto operator()(Range&& range, const T& value) const {
    return std::find(std::begin(range), std::end(range), value);
  }
  template <class It, class Sentinel, class T>
  It operator()(It first, Sentinel last, const T& value) const {
    for (; first != last; ++first)
      if (*first == value) break;
    return first;
  }
};
inline constexpr quolt_find_fn find{};

}  // namespace std::ranges

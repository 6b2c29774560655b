#pragma once
// Range checks of the numbers in a data asset, run once when the asset is read.
//
// A figure, an enemy or any other record asset is authored by hand; a slip of the keyboard
// (a height of 1e7, a speed of -2147483648) would otherwise reach the physics layer or a loop
// that runs once per unit. Every number of the record (nested records, lists and optional
// members included) must lie within [-bound, bound]; one outside is an error line naming the
// asset and the field, and takes the value the record holds by default.
#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "engine/log.h"
#include "engine/serialize/record_json.h"

namespace game {

namespace asset_ranges_detail {

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

std::string NumberText(double v);

template <class T>
int Bound(T& value, const T& fallback, double bound, const std::string& asset, const std::string& field) {
  if constexpr (std::is_same_v<T, bool> || std::is_enum_v<T>) {
    return 0;
  } else if constexpr (std::is_arithmetic_v<T>) {
    const double v = static_cast<double>(value);
    if (std::isfinite(v) && std::fabs(v) <= bound) return 0;
    engine::Log::Error(asset + ": " + field + " = " + NumberText(v) + " is out of range (at most " + NumberText(bound) +
                       " either way); the default " + NumberText(static_cast<double>(fallback)) + " is used");
    value = fallback;
    return 1;
  } else if constexpr (IsOptional<T>::value) {
    if (!value) return 0;
    using V = typename T::value_type;
    return Bound(*value, fallback ? *fallback : V{}, bound, asset, field);
  } else if constexpr (IsVector<T>::value) {
    using V = typename T::value_type;
    int errors = 0;
    for (std::size_t i = 0; i < value.size(); ++i)
      errors +=
          Bound(value[i], i < fallback.size() ? fallback[i] : V{}, bound, asset, field + "[" + std::to_string(i) + "]");
    return errors;
  } else if constexpr (engine::Record<T>) {
    int errors = 0;
    std::apply(
        [&](const auto&... f) {
          ((errors += Bound(value.*(f.member), fallback.*(f.member), bound, asset,
                            field.empty() ? std::string(f.name) : field + "." + f.name)),
           ...);
        },
        QuoltRecordFields(engine::RecordTag<T>{}));
    return errors;
  } else {
    return 0;
  }
}

}  // namespace asset_ranges_detail

// Brings every number of `value` into [-bound, bound] as described above; answers the number
// of fields reset. `asset` names the asset in the error lines.
template <class T>
int BoundAssetNumbers(T& value, double bound, const std::string& asset) {
  const T defaults{};
  return asset_ranges_detail::Bound(value, defaults, bound, asset, std::string());
}

// One whole number of an asset checked against its own range [low, high].
int BoundAssetInt(int& value, int low, int high, int fallback, const std::string& asset, const std::string& field);

}  // namespace game

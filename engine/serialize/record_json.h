#pragma once
// Plain records to compact JSON and back.
//
// A record is a struct with public fields. Register its fields, in declaration order, with
// QUOLT_RECORD placed after the struct, in the same namespace as the struct (for a struct
// nested in a class, the namespace of that class):
//
//   struct LevelData { bool isAvaliable = false; int levelStars = 0; int levelGems = 0; };
//   QUOLT_RECORD(LevelData, isAvaliable, levelStars, levelGems)
//
//   engine::ToJson(LevelData{true, 3, 5})  ->  {"isAvaliable":true,"levelStars":3,"levelGems":5}
//
// Written form: one JSON object per record, members in registration order, no spaces.
// Field types: bool, integers, enums (as their integer value), float and double (the shortest
// text that reads back to the same value: 0.1f is written 0.1, -0.0f as -0.0), std::string, std::vector of
// any field type, nested records, and std::optional of any of these (left out when empty).
// A float or double that is not finite is written as null (with a warning).
//
// Reading: FromJson fills `out` from the text and answers true. Members the text lacks, or
// holds as null, keep the values `out` had; members the record does not know are ignored.
// Malformed text or a member of the wrong type (also an integer out of its field's range, or a
// fraction for an integer field) logs one error line naming the member and answers false,
// leaving `out` as it was.
#include <charconv>
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/math.h"

namespace engine {

// ---- registration -----------------------------------------------------------------------------

template <class T>
struct RecordTag {};

template <class C, class M>
struct RecordField {
  const char* name;
  M C::*member;
};

template <class C, class M>
constexpr RecordField<C, M> MakeRecordField(const char* name, M C::*member) {
  return {name, member};
}

// Found through argument-dependent lookup on RecordTag<T>.
template <class T>
concept Record = requires {
  QuoltRecordFields(RecordTag<T>{});
};

#define QUOLT_PP_PARENS ()
#define QUOLT_PP_EXPAND(...) QUOLT_PP_EXPAND3(QUOLT_PP_EXPAND3(QUOLT_PP_EXPAND3(QUOLT_PP_EXPAND3(__VA_ARGS__))))
#define QUOLT_PP_EXPAND3(...) QUOLT_PP_EXPAND2(QUOLT_PP_EXPAND2(QUOLT_PP_EXPAND2(QUOLT_PP_EXPAND2(__VA_ARGS__))))
#define QUOLT_PP_EXPAND2(...) QUOLT_PP_EXPAND1(QUOLT_PP_EXPAND1(QUOLT_PP_EXPAND1(QUOLT_PP_EXPAND1(__VA_ARGS__))))
#define QUOLT_PP_EXPAND1(...) __VA_ARGS__
#define QUOLT_PP_FOR_EACH(macro, ...) __VA_OPT__(QUOLT_PP_EXPAND(QUOLT_PP_FOR_EACH_STEP(macro, __VA_ARGS__)))
#define QUOLT_PP_FOR_EACH_STEP(macro, first, ...) \
  macro(first) __VA_OPT__(, QUOLT_PP_FOR_EACH_AGAIN QUOLT_PP_PARENS(macro, __VA_ARGS__))
#define QUOLT_PP_FOR_EACH_AGAIN() QUOLT_PP_FOR_EACH_STEP

#define QUOLT_RECORD_FIELD_(field) ::engine::MakeRecordField(#field, &QuoltRecordSelf_::field)

// Registers the fields of `Type` in the order given (write them in declaration order).
#define QUOLT_RECORD(Type, ...)                                                  \
  [[maybe_unused]] inline auto QuoltRecordFields(::engine::RecordTag<Type>) {    \
    using QuoltRecordSelf_ = Type;                                               \
    return std::make_tuple(QUOLT_PP_FOR_EACH(QUOLT_RECORD_FIELD_, __VA_ARGS__)); \
  }                                                                              \
  [[maybe_unused]] inline const char* QuoltRecordName(::engine::RecordTag<Type>) { return #Type; }

// ---- text helpers shared with other writers of JSON text (analytics lines) -------------------

namespace jsontext {
// Appends `text` as a JSON string literal (quotes, backslashes and control characters escaped;
// other bytes as they are).
void AppendString(std::string& out, std::string_view text);
// Shortest text that reads back to the same value; null when not finite. Returns false then.
bool AppendNumber(std::string& out, float value);
bool AppendNumber(std::string& out, double value);
}  // namespace jsontext

// ---- implementation ---------------------------------------------------------------------------

namespace record_detail {

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class T>
constexpr bool kIsInteger = std::is_integral_v<T> && !std::is_same_v<T, bool>;

template <class T>
constexpr bool kSupported =
    std::is_same_v<T, bool> || kIsInteger<T> || std::is_enum_v<T> || std::is_floating_point_v<T> ||
    std::is_same_v<T, std::string> || IsVector<T>::value || IsOptional<T>::value || Record<T>;

template <class T>
const char* TypeName() {
  if constexpr (Record<T>) {
    return QuoltRecordName(RecordTag<T>{});
  } else {
    return "value";
  }
}

void NonFiniteWritten();

template <class T>
void Write(std::string& out, const T& value) {
  static_assert(kSupported<T>, "this field type cannot be written as JSON by the record serialiser");
  if constexpr (std::is_same_v<T, bool>) {
    out += value ? "true" : "false";
  } else if constexpr (std::is_enum_v<T>) {
    Write(out, static_cast<std::underlying_type_t<T>>(value));
  } else if constexpr (kIsInteger<T>) {
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
  } else if constexpr (std::is_floating_point_v<T>) {
    if (!jsontext::AppendNumber(out, value)) NonFiniteWritten();
  } else if constexpr (std::is_same_v<T, std::string>) {
    jsontext::AppendString(out, value);
  } else if constexpr (IsVector<T>::value) {
    out += '[';
    bool first = true;
    for (const auto& item : value) {
      if (!first) out += ',';
      first = false;
      Write(out, static_cast<const typename T::value_type&>(item));
    }
    out += ']';
  } else if constexpr (IsOptional<T>::value) {
    if (value)
      Write(out, *value);
    else
      out += "null";
  } else {
    out += '{';
    bool first = true;
    std::apply(
        [&](const auto&... field) {
          auto one = [&](const auto& f) {
            const auto& member = value.*(f.member);
            if constexpr (IsOptional<std::remove_cvref_t<decltype(member)>>::value) {
              if (!member) return;  // an empty optional is left out
            }
            if (!first) out += ',';
            first = false;
            jsontext::AppendString(out, f.name);
            out += ':';
            Write(out, member);
          };
          (one(field), ...);
        },
        QuoltRecordFields(RecordTag<T>{}));
    out += '}';
  }
}

// A parsed document. Numbers keep their text so that each field type reads it exactly.
struct NodeMember;
struct Node {
  enum class Kind { Null, Bool, Number, String, Array, Object };
  Kind kind = Kind::Null;
  bool boolean = false;
  std::string text;  // string value, or the number as written
  std::vector<Node> items;
  // Not std::pair<std::string, Node>: clang 14 wants that pair complete inside Node.
  std::vector<NodeMember> members;
};
struct NodeMember {
  std::string first;  // name
  Node second;        // value
};

// Parses a whole document; on failure `error` says where and why.
bool Parse(std::string_view text, Node& root, std::string& error);

struct ReadContext {
  std::string path;  // where the reader is, as "StagesArray[1].levelStars"
  std::string error;
};

bool Fail(ReadContext& ctx, const char* expected, const Node& found);
bool FailText(ReadContext& ctx, std::string message);
bool IsIntegerText(std::string_view text);

template <class T>
bool Read(const Node& node, T& out, ReadContext& ctx) {
  static_assert(kSupported<T>, "this field type cannot be read from JSON by the record serialiser");
  using Kind = Node::Kind;
  if constexpr (std::is_same_v<T, bool>) {
    if (node.kind != Kind::Bool) return Fail(ctx, "a boolean", node);
    out = node.boolean;
    return true;
  } else if constexpr (std::is_enum_v<T>) {
    std::underlying_type_t<T> raw{};
    if (!Read(node, raw, ctx)) return false;
    out = static_cast<T>(raw);
    return true;
  } else if constexpr (kIsInteger<T>) {
    if (node.kind != Kind::Number || !IsIntegerText(node.text)) return Fail(ctx, "an integer", node);
    T value{};
    const char* end = node.text.data() + node.text.size();
    auto result = std::from_chars(node.text.data(), end, value);
    if (result.ec != std::errc() || result.ptr != end) {
      return FailText(ctx, "the integer " + node.text + " does not fit the field");
    }
    out = value;
    return true;
  } else if constexpr (std::is_floating_point_v<T>) {
    if (node.kind != Kind::Number) return Fail(ctx, "a number", node);
    T value{};
    const char* end = node.text.data() + node.text.size();
    auto result = std::from_chars(node.text.data(), end, value);
    if (result.ec != std::errc() || result.ptr != end) {
      return FailText(ctx, "the number " + node.text + " does not fit the field");
    }
    out = value;
    return true;
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (node.kind != Kind::String) return Fail(ctx, "a string", node);
    out = node.text;
    return true;
  } else if constexpr (IsVector<T>::value) {
    if (node.kind != Kind::Array) return Fail(ctx, "an array", node);
    T items;
    items.reserve(node.items.size());
    size_t pathLength = ctx.path.size();
    for (size_t i = 0; i < node.items.size(); ++i) {
      ctx.path += '[' + std::to_string(i) + ']';
      typename T::value_type item{};
      if (!Read(node.items[i], item, ctx)) return false;
      items.push_back(std::move(item));
      ctx.path.resize(pathLength);
    }
    out = std::move(items);
    return true;
  } else if constexpr (IsOptional<T>::value) {
    if (node.kind == Kind::Null) {
      out.reset();
      return true;
    }
    typename T::value_type value = out ? *out : typename T::value_type{};
    if (!Read(node, value, ctx)) return false;
    out = std::move(value);
    return true;
  } else {
    if (node.kind != Kind::Object) return Fail(ctx, "an object", node);
    size_t pathLength = ctx.path.size();
    bool ok = true;
    std::apply(
        [&](const auto&... field) {
          auto one = [&](const auto& f) {
            if (!ok) return;
            // The last of repeated members counts, as in most readers.
            const Node* found = nullptr;
            for (const auto& [name, child] : node.members)
              if (name == f.name) found = &child;
            auto& member = out.*(f.member);
            using M = std::remove_cvref_t<decltype(member)>;
            if (!found) return;
            if (found->kind == Kind::Null && !IsOptional<M>::value) return;  // null: keep the value
            if (!ctx.path.empty()) ctx.path += '.';
            ctx.path += f.name;
            ok = Read(*found, member, ctx);
            if (ok) ctx.path.resize(pathLength);
          };
          (one(field), ...);
        },
        QuoltRecordFields(RecordTag<T>{}));
    return ok;
  }
}

void ReportReadError(const char* typeName, const std::string& message);

}  // namespace record_detail

// ---- the two calls ----------------------------------------------------------------------------

template <class T>
std::string ToJson(const T& value) {
  std::string out;
  record_detail::Write(out, value);
  return out;
}

// The same without a log line: on failure `error` holds the reason and `out` is unchanged.
template <class T>
bool FromJsonQuiet(std::string_view text, T& out, std::string& error) {
  record_detail::Node root;
  if (!record_detail::Parse(text, root, error)) return false;
  T value = out;
  record_detail::ReadContext ctx;
  if (!record_detail::Read(root, value, ctx)) {
    error = ctx.error;
    return false;
  }
  out = std::move(value);
  return true;
}

template <class T>
bool FromJson(std::string_view text, T& out) {
  std::string error;
  if (FromJsonQuiet(text, out, error)) return true;
  record_detail::ReportReadError(record_detail::TypeName<T>(), error);
  return false;
}

// Engine value types as records: {"x":1,"y":2}.
QUOLT_RECORD(Vec2, x, y)
QUOLT_RECORD(Vec3, x, y, z)
QUOLT_RECORD(Color, r, g, b, a)

}  // namespace engine

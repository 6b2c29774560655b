/*
 * Writes strings and numbers as JSON text, and parses JSON text into a Node tree with error
 * messages for readers. Parsing runs the nlohmann SAX parser over a builder that attaches each
 * value to the innermost open container. Numbers stay as text in the tree, so converting them to a
 * type is left to whoever reads the nodes. Failures come back as false plus a message, which lets
 * callers return the result straight on.
 */
#include "engine/serialize/record_json.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/log.h"

namespace engine {

namespace jsontext {

// Appends the text in quotes. Bytes from 0x20 up, other than the quote and backslash, are copied
// unchanged, so UTF-8 sequences pass through without being checked.
void AppendString(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (char c : text) {
    // Plain char may be signed; without the cast, bytes above 0x7f could compare as below 0x20 and
    // index kHex with a negative number.
    auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (byte < 0x20) {
          out += "\\u00";
          out += kHex[byte >> 4];
          out += kHex[byte & 0xf];
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

// Returns false when null had to stand in for an infinity or NaN; the output is still valid JSON
// then. Keeping the value's own type matters, because to_chars picks the shortest text that reads
// back to the same F: 0.1f gives 0.1, while the same value widened to double would give a long
// tail of digits.
template <class F>
static bool AppendFloating(std::string& out, F value) {
  if (!std::isfinite(value)) {
    out += "null";
    return false;
  }
  if (value == 0 && std::signbit(value)) {
    out += "-0.0";  // "-0" would read back as the integer 0 and lose its sign
    return true;
  }
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
  return true;
}

bool AppendNumber(std::string& out, float value) { return AppendFloating(out, value); }
bool AppendNumber(std::string& out, double value) { return AppendFloating(out, value); }

}  // namespace jsontext

namespace record_detail {

void NonFiniteWritten() { Log::Warning("ToJson: a number that is not finite was written as null"); }

namespace {

// Limits how many containers may be open at once: the 257th nested one fails the parse. Plain
// values do not count.
constexpr size_t kMaxDepth = 256;

// Builds a Node tree from the parser's events, keeping each number's text as written.
class TreeBuilder {
 public:
  using json = nlohmann::json;

  explicit TreeBuilder(Node& root) : root_(root) {}

  bool null() { return Add(Node{}); }
  bool boolean(bool value) {
    Node n;
    n.kind = Node::Kind::Bool;
    n.boolean = value;
    return Add(std::move(n));
  }
  // Integers too large for 64 bits arrive through number_float instead, where the source text
  // keeps all their digits.
  bool number_integer(json::number_integer_t value) { return Number(std::to_string(value)); }
  bool number_unsigned(json::number_unsigned_t value) { return Number(std::to_string(value)); }
  bool number_float(json::number_float_t, const json::string_t& text) { return Number(text); }
  bool string(json::string_t& value) {
    Node n;
    n.kind = Node::Kind::String;
    n.text = std::move(value);
    return Add(std::move(n));
  }
  bool binary(json::binary_t&) { return Fail("binary values are not JSON text"); }
  bool start_object(std::size_t) { return Open(Node::Kind::Object); }
  // Held until the value arrives. Place uses it up before a nested object's own keys come in, so
  // one pending key is enough.
  bool key(json::string_t& name) {
    pendingKey_ = std::move(name);
    return true;
  }
  bool end_object() { return Close(); }
  bool start_array(std::size_t) { return Open(Node::Kind::Array); }
  bool end_array() { return Close(); }
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) {
    (void)position;
    // "[json.exception.parse_error.101] parse error at line 1, column 2: ..." without the tag.
    std::string what = ex.what();
    // The tag is cut only when the message starts with it, so a "] " further on in other text does
    // no harm.
    if (auto close = what.find("] "); what.rfind("[json.", 0) == 0 && close != std::string::npos)
      what.erase(0, close + 2);
    error_ = "not valid JSON: " + what;
    return false;
  }

  const std::string& error() const { return error_; }

 private:
  bool Number(std::string text) {
    Node n;
    n.kind = Node::Kind::Number;
    n.text = std::move(text);
    return Add(std::move(n));
  }

  // Places a finished value into its container (or as the root) and answers where it went.
  Node* Place(Node&& n) {
    if (stack_.empty()) {
      root_ = std::move(n);
      return &root_;
    }
    Node& parent = *stack_.back();
    if (parent.kind == Node::Kind::Array) {
      parent.items.push_back(std::move(n));
      return &parent.items.back();
    }
    // Members are appended without a lookup, so a repeated key yields two entries in source order.
    parent.members.push_back(NodeMember{std::move(pendingKey_), std::move(n)});
    return &parent.members.back().second;
  }

  bool Add(Node&& n) {
    Place(std::move(n));
    return true;
  }

  bool Open(Node::Kind kind) {
    if (stack_.size() >= kMaxDepth) return Fail("nested deeper than " + std::to_string(kMaxDepth) + " levels");
    Node n;
    n.kind = kind;
    // Children are only ever appended to the innermost open container, so a pointer to an
    // outer one stays valid while it is open.
    stack_.push_back(Place(std::move(n)));
    return true;
  }

  // The parser reports an end only for a container it has started, so the stack is not empty here.
  bool Close() {
    stack_.pop_back();
    return true;
  }

  // Returning false from an event makes the parser stop, and sax_parse then returns false as well.
  bool Fail(std::string message) {
    error_ = std::move(message);
    return false;
  }

  Node& root_;
  std::vector<Node*> stack_;
  std::string pendingKey_;
  std::string error_;
};

const char* KindName(Node::Kind kind) {
  switch (kind) {
    case Node::Kind::Null: return "null";
    case Node::Kind::Bool: return "a boolean";
    case Node::Kind::Number: return "a number";
    case Node::Kind::String: return "a string";
    case Node::Kind::Array: return "an array";
    case Node::Kind::Object: return "an object";
  }
  return "something else";
}

}  // namespace

// On failure, root may hold the part of the tree built so far. On success, error is left as it
// was.
bool Parse(std::string_view text, Node& root, std::string& error) {
  TreeBuilder builder(root);
  bool ok = false;
  try {
    ok = nlohmann::json::sax_parse(text.begin(), text.end(), &builder);
  } catch (const std::exception& ex) {
    error = ex.what();
    return false;
  }
  if (!ok) error = builder.error().empty() ? "not valid JSON" : builder.error();
  return ok;
}

// Always returns false, so a reader can report and leave in one statement. An empty path means the
// root value.
bool FailText(ReadContext& ctx, std::string message) {
  ctx.error = (ctx.path.empty() ? std::string("the document") : ctx.path) + ": " + message;
  return false;
}

// A number found at the root where a string was wanted reads "the document: expected a string,
// found a number (12)".
bool Fail(ReadContext& ctx, const char* expected, const Node& found) {
  std::string message = std::string("expected ") + expected + ", found " + KindName(found.kind);
  if (found.kind == Node::Kind::Number) message += " (" + found.text + ")";
  return FailText(ctx, std::move(message));
}

// Judges by spelling, not value: "1.0" and "1e3" are not integers. It checks neither range nor
// digits, so it suits only text already known to be a number.
bool IsIntegerText(std::string_view text) { return text.find_first_of(".eE") == std::string_view::npos; }

void ReportReadError(const char* typeName, const std::string& message) {
  Log::Error(std::string("FromJson(") + typeName + "): " + message);
}

}  // namespace record_detail
}  // namespace engine

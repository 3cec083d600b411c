#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quistleden::json {

enum JsonKind : std::int32_t {
  kJsonNull = 0,
  kJsonBool = 1,
  kJsonNumber = 2,
  kJsonString = 3,
  kJsonArray = 4,
  kJsonObject = 5,
};

struct JsonMember;

// One JSON value. Every field exists whatever the kind; the fields the kind does
// not use keep their initial values. Values own their children outright.
struct JsonValue {
  JsonKind kind = kJsonNull;
  bool boolean = false;
  double number = 0.0;
  std::string string;             // UTF-8 bytes, may hold NUL
  std::vector<JsonValue> array;   // document order
  std::vector<JsonMember> object; // document order; duplicate keys are kept

  // The value of the first member whose key equals `key` byte for byte, or null
  // when this is not an object or no member matches.
  const JsonValue* Find(std::string_view key) const;
};

struct JsonMember {
  std::string key;
  JsonValue value;
};

} // namespace quistleden::json

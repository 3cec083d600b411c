#pragma once

#include "updates/JsonValue.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quistleden::json {

// The whole document as one value, or nothing when the text is not exactly one
// JSON value with optional blanks around it. Strict: no comments, no trailing
// commas, containers nest at most nine deep.
std::optional<JsonValue> ParseJson(std::string_view text);

// The reader's cursor over one document; lives for one ParseJson call.
class JsonParser {
public:
  explicit JsonParser(std::string_view text) : mText(text) {}

  bool ParseValue(JsonValue& out, int depth);
  bool ParseString(std::string& out);
  void SkipBlanks();
  bool AtEnd() const { return mPos >= mText.size(); }

  // Deepest value index accepted; the top level is depth 0.
  static constexpr int kMaxDepth = 8;

private:
  bool ParseArray(JsonValue& out, int depth);
  bool ParseObject(JsonValue& out, int depth);
  bool ParseWord(std::string_view word);
  bool ParseNumber(JsonValue& out);
  bool ParseHexUnit(unsigned& unit);
  bool ParseEscape(std::string& out);
  bool ParseUnicodeEscape(std::string& out);

  std::string_view mText;
  std::size_t mPos = 0;
};

} // namespace quistleden::json

/*
 * Turns JSON text into a JsonValue tree by recursive descent over one cursor, mPos, that only
 * moves forward. ParseJson starts ParseValue at depth 0; the first non-blank byte picks the
 * reader, and arrays and objects call ParseValue again one level deeper. A reader returns false at
 * the first violation and leaves the cursor and its output half done, so callers give up at once
 * and ParseJson drops the tree. Bytes from 0x80 up in strings are copied without a UTF-8 check.
 */
#include "updates/JsonParser.h"

#include <charconv>
#include <clocale>
#include <cstdlib>
#include <locale.h>

namespace quistleden::json {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

// Each continuation byte carries six bits and the lead byte the rest: 0x20AC splits into 0x2, 0x02
// and 0x2C and gives E2 82 AC. Surrogates are not refused here; ParseUnicodeEscape keeps them out.
void AppendUtf8(std::string& out, unsigned codePoint) {
  if (codePoint < 0x80) {
    out.push_back(static_cast<char>(codePoint));
  } else if (codePoint < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
    out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  } else if (codePoint <= 0xFFFF) {
    out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
    out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
    out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  }
}

// The decimal text that the grammar already checked, converted as the C library
// does in the C locale whatever the host set: '.' is the decimal point, a
// magnitude beyond double gives infinity, an underflow gives zero or a
// subnormal.
double ConvertNumber(std::string_view text) {
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  // strtod_l needs a terminating NUL, which a slice of the document does not have.
  const std::string terminated(text);
  if (cLocale == static_cast<locale_t>(0)) {
    double value = 0.0;
    std::from_chars(terminated.data(), terminated.data() + terminated.size(), value);
    return value;
  }
  return strtod_l(terminated.c_str(), nullptr, cLocale);
}

} // namespace

std::optional<JsonValue> ParseJson(std::string_view text) {
  JsonParser parser(text);
  JsonValue value;
  if (!parser.ParseValue(value, 0))
    return std::nullopt;
  parser.SkipBlanks();
  // Only blanks may follow the value, so "1 2" fails here.
  if (!parser.AtEnd())
    return std::nullopt;
  return value;
}

void JsonParser::SkipBlanks() {
  while (mPos < mText.size()) {
    const char c = mText[mPos];
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
      return;
    ++mPos;
  }
}

// Expects a fresh `out`: the readers append to its string, array and object and never clear them.
bool JsonParser::ParseValue(JsonValue& out, int depth) {
  // Bounds the recursion and so the stack use. The innermost of nine nested arrays sits at depth 8
  // and passes if empty; even a number inside it would be at depth 9 and fail.
  if (depth > kMaxDepth)
    return false;
  SkipBlanks();
  if (AtEnd())
    return false;
  switch (mText[mPos]) {
  case '"':
    out.kind = kJsonString;
    return ParseString(out.string);
  case '[':
    return ParseArray(out, depth);
  case '{':
    return ParseObject(out, depth);
  case 't':
    out.kind = kJsonBool;
    out.boolean = true;
    return ParseWord("true");
  case 'f':
    out.kind = kJsonBool;
    out.boolean = false;
    return ParseWord("false");
  case 'n':
    out.kind = kJsonNull;
    return ParseWord("null");
  default:
    return ParseNumber(out);
  }
}

bool JsonParser::ParseArray(JsonValue& out, int depth) {
  out.kind = kJsonArray;
  ++mPos; // '['
  SkipBlanks();
  // The one place where ']' may stand instead of a value. After a comma the loop demands another
  // element, so "[1,]" fails when ParseNumber meets the ']'.
  if (!AtEnd() && mText[mPos] == ']') {
    ++mPos;
    return true;
  }
  for (;;) {
    JsonValue element;
    if (!ParseValue(element, depth + 1))
      return false;
    out.array.push_back(std::move(element));
    SkipBlanks();
    if (AtEnd())
      return false;
    const char separator = mText[mPos++];
    if (separator == ']')
      return true;
    if (separator != ',')
      return false;
  }
}

bool JsonParser::ParseObject(JsonValue& out, int depth) {
  out.kind = kJsonObject;
  ++mPos; // '{'
  SkipBlanks();
  if (!AtEnd() && mText[mPos] == '}') {
    ++mPos;
    return true;
  }
  for (;;) {
    JsonMember member;
    SkipBlanks();
    // ParseString checks the opening quote itself, which refuses both a bare key and the '}' after
    // a trailing comma.
    if (!ParseString(member.key))
      return false;
    SkipBlanks();
    if (AtEnd() || mText[mPos++] != ':')
      return false;
    if (!ParseValue(member.value, depth + 1))
      return false;
    out.object.push_back(std::move(member));
    SkipBlanks();
    if (AtEnd())
      return false;
    const char separator = mText[mPos++];
    if (separator == '}')
      return true;
    if (separator != ',')
      return false;
  }
}

// Does not look at what follows the word: "nullx" passes here and fails in the caller, which finds
// 'x' where a separator or the end must be.
bool JsonParser::ParseWord(std::string_view word) {
  for (const char expected : word) {
    if (AtEnd() || mText[mPos] != expected)
      return false;
    ++mPos;
  }
  return true;
}

bool JsonParser::ParseNumber(JsonValue& out) {
  const std::size_t start = mPos;
  if (!AtEnd() && mText[mPos] == '-')
    ++mPos;
  if (AtEnd() || !IsDigit(mText[mPos]))
    return false;
  // A leading zero ends the integer part. In "01" the '1' stays unread and then fails as a wrong
  // separator or trailing text.
  if (mText[mPos] == '0') {
    ++mPos;
  } else {
    while (!AtEnd() && IsDigit(mText[mPos]))
      ++mPos;
  }
  if (!AtEnd() && mText[mPos] == '.') {
    ++mPos;
    if (AtEnd() || !IsDigit(mText[mPos]))
      return false;
    while (!AtEnd() && IsDigit(mText[mPos]))
      ++mPos;
  }
  if (!AtEnd() && (mText[mPos] == 'e' || mText[mPos] == 'E')) {
    ++mPos;
    if (!AtEnd() && (mText[mPos] == '+' || mText[mPos] == '-'))
      ++mPos;
    if (AtEnd() || !IsDigit(mText[mPos]))
      return false;
    while (!AtEnd() && IsDigit(mText[mPos]))
      ++mPos;
  }
  out.kind = kJsonNumber;
  out.number = ConvertNumber(mText.substr(start, mPos - start));
  return true;
}

bool JsonParser::ParseString(std::string& out) {
  if (AtEnd() || mText[mPos] != '"')
    return false;
  ++mPos;
  for (;;) {
    if (AtEnd())
      return false;
    const char c = mText[mPos++];
    if (c == '"')
      return true;
    // Control characters must come escaped. The cast matters where char is signed: bytes from 0x80
    // up would be negative and be refused too.
    if (static_cast<unsigned char>(c) < 0x20)
      return false;
    if (c == '\\') {
      if (!ParseEscape(out))
        return false;
    } else {
      out.push_back(c);
    }
  }
}

bool JsonParser::ParseEscape(std::string& out) {
  if (AtEnd())
    return false;
  const char letter = mText[mPos++];
  switch (letter) {
  case '"':
  case '/':
  case '\\':
    out.push_back(letter);
    return true;
  case 'b':
    out.push_back('\b');
    return true;
  case 'f':
    out.push_back('\f');
    return true;
  case 'n':
    out.push_back('\n');
    return true;
  case 'r':
    out.push_back('\r');
    return true;
  case 't':
    out.push_back('\t');
    return true;
  case 'u':
    return ParseUnicodeEscape(out);
  default:
    return false;
  }
}

// Reads exactly four digits. The subtraction cannot wrap, because mPos never passes the end of the
// text.
bool JsonParser::ParseHexUnit(unsigned& unit) {
  if (mText.size() - mPos < 4)
    return false;
  unit = 0;
  for (int i = 0; i < 4; ++i) {
    const int digit = HexDigitValue(mText[mPos++]);
    if (digit < 0)
      return false;
    unit = unit * 16 + static_cast<unsigned>(digit);
  }
  return true;
}

bool JsonParser::ParseUnicodeEscape(std::string& out) {
  unsigned unit = 0;
  if (!ParseHexUnit(unit))
    return false;
  if (unit >= 0xDC00 && unit <= 0xDFFF)
    return false; // a low surrogate on its own
  if (unit >= 0xD800 && unit <= 0xDBFF) {
    if (mText.size() - mPos < 2 || mText[mPos] != '\\' || mText[mPos + 1] != 'u')
      return false;
    mPos += 2;
    unsigned low = 0;
    if (!ParseHexUnit(low) || low < 0xDC00 || low > 0xDFFF)
      return false;
    // Each half gives ten bits: D83D and DE00 make 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600.
    AppendUtf8(out, 0x10000 + (unit - 0xD800) * 0x400 + (low - 0xDC00));
    return true;
  }
  AppendUtf8(out, unit);
  return true;
}

} // namespace quistleden::json

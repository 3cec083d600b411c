/*
 * Pins down what ParseJson accepts, what values it builds, and how QuoteJsonString writes strings.
 * Tables of cases drive the checks on validity and on decoded strings, while plain tests cover
 * numbers, member lookup and a large array. The last test joins both functions: whatever
 * QuoteJsonString writes, ParseJson must read back byte for byte.
 */
#include "updates/JsonParser.h"
#include "updates/QuoteJsonString.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <limits>
#include <string>

namespace {

using namespace std::string_literals;
using quistleden::json::JsonKind;
using quistleden::json::JsonValue;
using quistleden::json::ParseJson;
using quistleden::json::QuoteJsonString;

// Nested(2, "1") gives "[[1]]". The inner text sits inside as many arrays as depth says.
std::string Nested(int depth, const std::string& inner) {
  return std::string(depth, '[') + inner + std::string(depth, ']');
}

// text is a std::string rather than a C string so that a case can hold a NUL byte; valid says
// whether ParseJson must return a value.
struct DocumentCase {
  const char* label;
  std::string text;
  bool valid;
};

class JsonDocuments : public testing::TestWithParam<DocumentCase> {};

// Only acceptance is checked here; the tests below look at the values. The label goes into the
// failure message because many of the texts are hard to tell apart.
TEST_P(JsonDocuments, AcceptsExactlyTheValidOnes) {
  const DocumentCase& c = GetParam();
  EXPECT_EQ(ParseJson(c.text).has_value(), c.valid) << c.label << ": " << c.text;
}

// Many cases come in pairs around a limit, so a change that shifts the limit fails on one side:
// eight arrays around a number pass and nine do not. The case with 100000 brackets must be refused
// without exhausting the stack. The raw NUL case needs its s suffix, since a plain literal would
// end at the NUL and test an unterminated string instead.
INSTANTIATE_TEST_SUITE_P(
    Table, JsonDocuments,
    testing::Values(
        // Blanks and framing.
        DocumentCase{"empty", "", false}, DocumentCase{"blanks only", " \t\r\n", false},
        DocumentCase{"four blanks around", " \t\r\n1 \t\r\n", true},
        DocumentCase{"form feed before", "\f1", false}, DocumentCase{"vertical tab after", "1\v", false},
        DocumentCase{"two values", "1 2", false}, DocumentCase{"trailing comma in array", "[1,]", false},
        DocumentCase{"trailing comma in object", "{\"a\":1,}", false},
        DocumentCase{"trailing garbage", "{}x", false}, DocumentCase{"word glued to letter", "truex", false},
        DocumentCase{"short word", "tru", false}, DocumentCase{"wrong word", "nul", false},
        DocumentCase{"key not a string", "{a:1}", false}, DocumentCase{"missing colon", "{\"a\" 1}", false},
        DocumentCase{"unclosed array", "[1", false}, DocumentCase{"unclosed object", "{\"a\":1", false},
        DocumentCase{"array separator", "[1;2]", false},
        DocumentCase{"nested mixed", " { \"a\" : [ 1 , { } , [ ] , \"x\" , null , true ] } ", true},
        // Depth: nine containers, the innermost empty, still hold no value at depth 9.
        DocumentCase{"nine arrays empty", Nested(9, ""), true},
        DocumentCase{"nine arrays with number", Nested(9, "1"), false},
        DocumentCase{"eight arrays with number", Nested(8, "1"), true},
        DocumentCase{"deep hostile nesting", Nested(100000, ""), false},
        DocumentCase{"nine objects empty", "{\"a\":{\"a\":{\"a\":{\"a\":{\"a\":{\"a\":{\"a\":{\"a\":{}}}}}}}}}", true},
        DocumentCase{"ten objects", "{\"a\":{\"a\":{\"a\":{\"a\":{\"a\":{\"a\":{\"a\":{\"a\":{\"a\":{}}}}}}}}}}", false},
        // Numbers.
        DocumentCase{"minus zero", "-0", true}, DocumentCase{"plus sign", "+1", false},
        DocumentCase{"leading point", ".5", false}, DocumentCase{"trailing point", "1.", false},
        DocumentCase{"exponent without digits", "1e", false}, DocumentCase{"signed exponent without digits", "1e+", false},
        DocumentCase{"leading zero", "01", false}, DocumentCase{"lone minus", "-", false},
        DocumentCase{"minus before point", "-.5", false}, DocumentCase{"full number", "-12.5E-3", true},
        DocumentCase{"hex", "0x10", false}, DocumentCase{"huge exponent", "1e999999", true},
        DocumentCase{"nan word", "NaN", false}, DocumentCase{"infinity word", "Infinity", false},
        // Strings and escapes.
        DocumentCase{"raw tab in string", "\"a\tb\"", false}, DocumentCase{"raw NUL in string", "\"a\0b\""s, false},
        DocumentCase{"unterminated", "\"abc", false}, DocumentCase{"backslash at end", "\"abc\\", false},
        DocumentCase{"unknown escape", "\"\\x\"", false}, DocumentCase{"short unicode escape", "\"\\u12\"", false},
        DocumentCase{"non-hex unicode escape", "\"\\u12g4\"", false},
        DocumentCase{"lone low surrogate", "\"\\ude00\"", false},
        DocumentCase{"high surrogate then text", "\"\\ud83dx\"", false},
        DocumentCase{"high surrogate then high", "\"\\ud83d\\ud83d\"", false},
        DocumentCase{"high surrogate then other escape", "\"\\ud83d\\n\"", false},
        DocumentCase{"high surrogate at end", "\"\\ud83d\"", false},
        DocumentCase{"raw UTF-8 and DEL", "\"\xC3\xA9\x7F\xFF\"", true}),
    [](const testing::TestParamInfo<DocumentCase>& info) {
      // GoogleTest allows only letters, digits and underscores in these names, so "raw UTF-8 and
      // DEL" becomes "raw_UTF_8_and_DEL". Names must also be unique, so two labels may not differ
      // in punctuation alone.
      std::string name;
      for (const char c : std::string(info.param.label))
        name.push_back(std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
      return name;
    });

// text is the JSON source with its quotes and escapes; bytes is the UTF-8 the parser must produce
// from it.
struct StringCase {
  std::string text;
  std::string bytes;
};

class JsonStrings : public testing::TestWithParam<StringCase> {};

TEST_P(JsonStrings, DecodeToTheseBytes) {
  const auto value = ParseJson(GetParam().text);
  // The assertions stop the test here, because the next lines read through value and would have
  // nothing to read after a failed parse.
  ASSERT_TRUE(value.has_value()) << GetParam().text;
  ASSERT_EQ(value->kind, quistleden::json::kJsonString);
  EXPECT_EQ(value->string, GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Table, JsonStrings,
    testing::Values(StringCase{R"("\t")", "\t"}, StringCase{R"("\"\\\/\b\f\n\r")", "\"\\/\b\f\n\r"},
                    StringCase{R"("\u0000")", "\0"s}, StringCase{R"("\u00e9\u00E9")", "\xC3\xA9\xC3\xA9"},
                    StringCase{R"("\u0041\u07ff\u0800\uffff")", "A\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF"},
                    StringCase{R"("\ud83d\ude00")", "\xF0\x9F\x98\x80"},
                    StringCase{R"("\udbff\udfff")", "\xF4\x8F\xBF\xBF"},
                    StringCase{"\"\xC3\xA9\"", "\xC3\xA9"}));

TEST(JsonNumbers, ReadInTheCLocaleWithInfinityForHugeMagnitudes) {
  // The expected values are compared exactly, so the parser must round as the compiler does.
  // 123456789012345678 lies above 2^53 and has no exact double, which makes it a test of that
  // rounding. Too large a magnitude becomes infinity and too small a one becomes zero; neither is
  // a parse error.
  struct {
    const char* text;
    double expected;
  } const cases[] = {{"0", 0.0},        {"-0", -0.0},      {"12.5", 12.5},     {"-12.5E-3", -0.0125},
                     {"1e2", 100.0},    {"1E+2", 100.0},   {"4.5e-1", 0.45},   {"123456789012345678", 123456789012345678.0},
                     {"1e999", std::numeric_limits<double>::infinity()},
                     {"-1e999", -std::numeric_limits<double>::infinity()},
                     {"1e-999", 0.0}};
  for (const auto& c : cases) {
    const auto value = ParseJson(c.text);
    ASSERT_TRUE(value.has_value()) << c.text;
    EXPECT_EQ(value->kind, quistleden::json::kJsonNumber) << c.text;
    EXPECT_EQ(value->number, c.expected) << c.text;
    // -0.0 == 0.0 holds, so the comparison above cannot see a lost minus sign; signbit can.
    EXPECT_EQ(std::signbit(value->number), std::signbit(c.expected)) << c.text;
  }
}

TEST(JsonValues, KeepOrderAndDuplicateKeysAndFindTheFirst) {
  const auto value = ParseJson(R"({"b":1,"a":[true,false,null],"b":"second","":{}})");
  ASSERT_TRUE(value.has_value());
  ASSERT_EQ(value->kind, quistleden::json::kJsonObject);
  // Four members, because the second "b" is kept as an entry of its own and does not replace the
  // first.
  ASSERT_EQ(value->object.size(), 4u);
  EXPECT_EQ(value->object[0].key, "b");
  EXPECT_EQ(value->object[2].key, "b");
  EXPECT_EQ(value->object[2].value.string, "second");

  // The two "b" members differ in kind, so the number 1 proves that the first was found and not
  // the string "second".
  const JsonValue* b = value->Find("b");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->kind, quistleden::json::kJsonNumber);
  EXPECT_EQ(b->number, 1.0);

  const JsonValue* a = value->Find("a");
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(a->array.size(), 3u);
  EXPECT_EQ(a->array[0].kind, quistleden::json::kJsonBool);
  EXPECT_TRUE(a->array[0].boolean);
  EXPECT_FALSE(a->array[1].boolean);
  EXPECT_EQ(a->array[2].kind, quistleden::json::kJsonNull);

  ASSERT_NE(value->Find(""), nullptr);
  EXPECT_EQ(value->Find("B"), nullptr);
  EXPECT_EQ(value->Find("b\0"s), nullptr); // same prefix, different length
  EXPECT_EQ(a->Find("a"), nullptr);       // arrays have no members
  EXPECT_EQ(b->Find("b"), nullptr);       // nor do numbers
}

TEST(JsonValues, KeysMayHoldEscapes) {
  const auto value = ParseJson(R"({"a\u0000b":1})");
  ASSERT_TRUE(value.has_value());
  // The escape decodes to a NUL inside a three-byte key. Find must compare whole lengths,
  // otherwise the shorter "a" would match as well.
  EXPECT_NE(value->Find("a\0b"s), nullptr);
  EXPECT_EQ(value->Find("a"), nullptr);
}

TEST(JsonValues, ALargeDocumentIsReadWhole) {
  std::string text = "[";
  // Builds ["0","1",...,"19999"]; i is 0 for the first element, which therefore gets no comma
  // before it.
  for (int i = 0; i < 20000; ++i)
    text += (i ? ",\"" : "\"") + std::to_string(i) + "\"";
  text += "]";
  const auto value = ParseJson(text);
  ASSERT_TRUE(value.has_value());
  ASSERT_EQ(value->array.size(), 20000u);
  EXPECT_EQ(value->array.back().string, "19999");
}

TEST(QuoteJsonString, EscapesExactlyAsDocumented) {
  EXPECT_EQ(QuoteJsonString("\"\\\n\x01"), R"("\"\\\n\u0001")");
  EXPECT_EQ(QuoteJsonString(""), R"("")");
  // Backspace and form feed take the long form with lowercase hex digits, although JSON has short
  // escapes for them and the parser reads those too.
  EXPECT_EQ(QuoteJsonString("\r\t\b\f\x1F"), R"("\r\t\u0008\u000c\u001f")");
  // Slash, DEL and bytes from 0x80 up pass through unescaped, even 0xFF, which can never occur in
  // UTF-8.
  EXPECT_EQ(QuoteJsonString("/\x7F\xC3\xA9\xFF"), "\"/\x7F\xC3\xA9\xFF\"");
  EXPECT_EQ(QuoteJsonString("\0"s), R"("\u0000")");
}

TEST(QuoteJsonString, EveryByteStringReadsBackUnchanged) {
  std::string allBytes;
  for (int b = 0; b < 256; ++b)
    allBytes.push_back(static_cast<char>(b));
  // allBytes holds each byte value once, NUL included. The sample ending in \xC3 breaks off inside
  // a UTF-8 sequence, and the 70000 quotes double in size when escaped, to 140002 bytes with the
  // enclosing quotes.
  const std::string samples[] = {"", "plain", allBytes, "\"\"\\\\", "\xF0\x9F\x98\x80 \xC3", "{\"nested\":\"json\"}\n",
                                 std::string(70000, '"')};
  for (const std::string& text : samples) {
    const auto value = ParseJson(QuoteJsonString(text));
    ASSERT_TRUE(value.has_value());
    ASSERT_EQ(value->kind, quistleden::json::kJsonString);
    EXPECT_EQ(value->string, text);
  }
}

} // namespace

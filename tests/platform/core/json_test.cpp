// The bounded JSON reading every data file goes through.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/json.h"
#include "platform/core/json_reader.h"

namespace vesk {
namespace {

// Checks the path of JSON from file to typed number: ReadFileText brings in text under a byte
// limit, ParseJson turns text into a Value, and JsonReader turns a Value into a bounded float or
// integer. A table of bad texts runs through one parameterised test that expects an exact message,
// and plain tests then cover the accepted edges of the language. Refusals are checked for their
// wording and, in several places, for leaving the caller's output as it was. Expected values sit
// right at a limit where there is one, with the accepted and the refused side both tried.
struct BadText {
  std::string text;
  std::string message;
};

// Holds no state of its own; each BadText row below becomes a separate test, so one wrong message
// does not hide the others.
class JsonParseErrors : public ::testing::TestWithParam<BadText> {};

TEST_P(JsonParseErrors, AreOneMessageWithLineAndColumn) {
  // A value that no row's text would produce, so the last check can tell whether a failed parse
  // wrote to its output.
  Value v = Value("untouched");
  std::string error;
  EXPECT_FALSE(ParseJson(GetParam().text, v, error));
  // The whole message is compared, including the parser's detail in brackets, so a change in that
  // wording fails here too.
  EXPECT_EQ(error, GetParam().message);
  EXPECT_EQ(v, Value("untouched"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JsonParseErrors,
    ::testing::Values(
        BadText{std::string(257, '[') + std::string(257, ']'),
                "line 1, column 257: nested deeper than 256 levels"},
        BadText{"{\"a\": [\n" + std::string(300000, '{'),
                "line 2, column 255: nested deeper than 256 levels"},
        // Brackets inside strings are text, not nesting.
        BadText{"[\"" + std::string(300, '[') + "\", 1e999]",
                "line 1, column 306: number out of range (number overflow parsing '1e999')"},
        BadText{"{\"length\":\n   -1e400}",
                "line 2, column 4: number out of range (number overflow parsing '-1e400')"},
        BadText{"[1, 2",
                "line 1, column 6: not valid JSON (syntax error while parsing array - unexpected end of "
                "input; expected ']')"},
        BadText{R"({"a": [{"k": 1}, {"b": 2, "k": 3, "k": 4}]})",
                "duplicate key \"k\" in the object at /a/1"},
        BadText{"{} {}",
                "line 1, column 4: not valid JSON (syntax error while parsing value - unexpected '{'; "
                "expected end of input)"},
        // Too deep counts even past the first fault.
        BadText{"x" + std::string(300, '['), "line 1, column 258: nested deeper than 256 levels"},
        BadText{R"([[0], [1, [2], {"k": [{"x": 1, "x": 2}]}]])",
                "duplicate key \"x\" in the object at /1/2/k/0"},
        BadText{
            "",
            "line 1, column 1: not valid JSON (syntax error while parsing value - unexpected end of input; "
            "expected '[', '{', or a literal)"},
        BadText{"// note\n{}",
                "line 1, column 1: not valid JSON (syntax error while parsing value - invalid literal; last "
                "read: '/')"},
        BadText{"[1,]",
                "line 1, column 4: not valid JSON (syntax error while parsing value - unexpected ']'; "
                "expected '[', '{', or a literal)"},
        BadText{R"({"a": 1,})",
                "line 1, column 9: not valid JSON (syntax error while parsing object key - "
                "unexpected '}'; expected string literal)"},
        BadText{R"({"a" 1})",
                "line 1, column 6: not valid JSON (syntax error while parsing object separator - "
                "unexpected number literal; expected ':')"},
        BadText{R"({"a": 1 "b": 2})",
                "line 1, column 11: not valid JSON (syntax error while parsing object - "
                "unexpected string literal; expected '}')"},
        BadText{"[1 true]",
                "line 1, column 7: not valid JSON (syntax error while parsing array - unexpected true "
                "literal; expected ']')"},
        // What the message quotes runs from the last string or number read.
        BadText{"[1,\n2,\n tru]",
                "line 3, column 5: not valid JSON (syntax error while parsing value - invalid "
                "literal; last read: '2,<U+000A> tru]')"},
        BadText{"01",
                "line 1, column 2: not valid JSON (syntax error while parsing value - unexpected number "
                "literal; expected end of input)"},
        BadText{"0x10",
                "line 1, column 2: not valid JSON (syntax error while parsing value - invalid literal; "
                "last read: '0x'; expected end of input)"},
        BadText{"[-]",
                "line 1, column 3: not valid JSON (syntax error while parsing value - invalid number; "
                "expected digit after '-'; last read: '-]')"},
        BadText{"1.e5",
                "line 1, column 3: not valid JSON (syntax error while parsing value - invalid number; "
                "expected digit after '.'; last read: '1.e')"},
        BadText{"1e+",
                "line 1, column 4: not valid JSON (syntax error while parsing value - invalid number; "
                "expected digit after exponent sign; last read: '1e+')"},
        BadText{"[1.8e308]", "line 1, column 2: number out of range (number overflow parsing '1.8e308')"},
        BadText{"\xEF\xBB{}",
                "line 1, column 3: not valid JSON (syntax error while parsing value - invalid BOM; "
                "must be 0xEF 0xBB 0xBF if given; last read: '\xEF\xBB{')"},
        BadText{R"(["\uD800"])",
                "line 1, column 9: not valid JSON (syntax error while parsing value - invalid "
                "string: surrogate U+D800..U+DBFF must be followed by U+DC00..U+DFFF; last read: "
                "'\"\\uD800\"')"},
        BadText{R"("\uD800\u0041")",
                "line 1, column 13: not valid JSON (syntax error while parsing value - "
                "invalid string: surrogate U+D800..U+DBFF must be followed by U+DC00..U+DFFF; "
                "last read: '\"\\uD800\\u0041')"},
        BadText{R"("\uDC00")",
                "line 1, column 7: not valid JSON (syntax error while parsing value - invalid "
                "string: surrogate U+DC00..U+DFFF must follow U+D800..U+DBFF; last read: '\"\\uDC00')"},
        BadText{R"("\u12g4")",
                "line 1, column 6: not valid JSON (syntax error while parsing value - invalid "
                "string: '\\u' must be followed by 4 hex digits; last read: '\"\\u12g')"},
        BadText{R"("a\x")",
                "line 1, column 4: not valid JSON (syntax error while parsing value - invalid string: "
                "forbidden character after backslash; last read: '\"a\\x')"},
        BadText{"\"\xED\xA0\x80\"",
                "line 1, column 3: not valid JSON (syntax error while parsing value - "
                "invalid string: ill-formed UTF-8 byte; last read: '\"\xED\xA0')"},
        BadText{"\"\xE2\x82\"",
                "line 1, column 4: not valid JSON (syntax error while parsing value - invalid "
                "string: ill-formed UTF-8 byte; last read: '\"\xE2\x82\"')"},
        BadText{"{\"a\tb\": 1}",
                "line 1, column 4: not valid JSON (syntax error while parsing object key - "
                "invalid string: control character U+0009 (HT) must be escaped to \\u0009 or \\t; "
                "last read: '\"a<U+0009>'; expected string literal)"},
        BadText{"\"abc",
                "line 1, column 5: not valid JSON (syntax error while parsing value - invalid string: "
                "missing closing quote; last read: '\"abc')"}));

// What the reader accepts at the edges of the language, and what it makes of it.
TEST(Json, EdgesOfTheLanguageRead) {
  struct Good {
    std::string text;
    Value value;
  };
  // The NUL row passes its length because building the string from a bare literal would stop at
  // the NUL and never test what follows it. The 14 bytes include the literal's own terminator. In
  // the number row 1e-400 is too small for a double and reads as 0, whereas the too large 1e999 is
  // an error in the table above. Integers beyond 64 bits become the nearest double.
  const Good cases[] = {
      {"\xEF\xBB\xBF {\"a\": 1}", Value(Value::Object{{"a", Value(1)}})},  // a byte order mark
      {std::string("[1]\0 anything", 14), Value(Value::Array{Value(1)})},  // a NUL ends the text
      {" \t\r\n true \n", Value(true)},
      {R"(["\u00e9\uD83D\uDE00\/\b\f\n\r\t\"\\", "\u0000", )"
       "\"\x7F\xF0\x9F\x98\x80\"]",
       Value(Value::Array{Value("\xC3\xA9\xF0\x9F\x98\x80/\b\f\n\r\t\"\\"), Value(std::string(1, '\0')),
                          Value("\x7F\xF0\x9F\x98\x80")})},
      {"[1E2, 1e+2, 25e-1, 0.5, -7, 1e-400, 123456789012345678901234567890]",
       Value(Value::Array{Value(100), Value(100), Value(2.5), Value(0.5), Value(-7), Value(0.0),
                          Value(1.2345678901234568e29)})},
  };
  for (const Good& c : cases) {
    // A new Value for each case, so a result left over from the previous one cannot pass for this
    // one.
    Value v;
    std::string error;
    EXPECT_TRUE(ParseJson(c.text, v, error)) << c.text << ": " << error;
    EXPECT_EQ(v, c.value) << c.text;
  }
  // Minus zero: whole numbers read as integers do, others as written.
  Value v;
  std::string error;
  // Asserted rather than expected, because the lines below index all six elements.
  ASSERT_TRUE(ParseJson("[-0, -0.0, -0e0, 4.9e-324, 0.1, 2.2250738585072011e-308]", v, error)) << error;
  // The sign bit is tested because -0.0 == 0.0 holds, so an equality check could not tell the two
  // zeros apart.
  EXPECT_FALSE(std::signbit(v[0].asNumber()));
  EXPECT_TRUE(std::signbit(v[1].asNumber()));
  EXPECT_TRUE(std::signbit(v[2].asNumber()));
  EXPECT_EQ(v[3].asNumber(), 4.9406564584124654e-324);  // the smallest double, not zero
  EXPECT_EQ(v[4].asNumber(), 0.1);                      // the nearest double
  // The text lies between the largest subnormal double, 2.2250738585072009e-308, and the smallest
  // normal one, 2.2250738585072014e-308, and is nearer the lower.
  EXPECT_EQ(v[5].asNumber(), 2.2250738585072009e-308);  // correctly rounded at the edge of the normal range
}

TEST(Json, NestingUpToTheLimitAndHugeWholeNumbersRead) {
  Value v;
  std::string error;
  // The accepted side of the limit: 256 levels read, while the table's first row shows that 257 do
  // not.
  ASSERT_TRUE(ParseJson(std::string(256, '[') + std::string(256, ']'), v, error)) << error;
  ASSERT_TRUE(ParseJson(
      R"({"b": 2, "a": [18446744073709551615, 123456789012345678901234567890, 1e308, "x"]})", v, error))
      << error;
  EXPECT_EQ(v.asObject()[0].first, "b");  // the file's order is kept
  // Refers into v, so v must not be parsed into again while a is in use.
  const Value& a = *v.Find("a");
  // 2^64 - 1 needs 64 significant bits and a double has 53, so both sides round to 2^64.
  EXPECT_DOUBLE_EQ(a[0].asNumber(), 18446744073709551615.0);
  EXPECT_DOUBLE_EQ(a[1].asNumber(), 1.2345678901234568e29);
  EXPECT_EQ(a[3], Value("x"));
}

TEST(Json, DuplicateKeysOfALargeObjectAreFoundToo) {
  // The object is left open after a trailing comma, so the same 5000 members can take either a new
  // or a repeated last key.
  std::string text = "{";
  for (int i = 0; i < 5000; ++i) text += "\"k" + std::to_string(i) + "\": " + std::to_string(i) + ", ";
  Value v;
  std::string error;
  ASSERT_TRUE(ParseJson(text + "\"last\": 0}", v, error)) << error;
  EXPECT_EQ(v.size(), 5001u);
  // The repeated key is far from its first use, so comparing only neighbouring keys would miss it.
  EXPECT_FALSE(ParseJson(text + "\"k17\": 0}", v, error));
  EXPECT_EQ(error, "duplicate key \"k17\" in the object at /");
}

TEST(Json, ReaderBoundsNumbersBeforeConverting) {
  // The name given here begins each message. Errors gather in the reader in call order, so the six
  // refusals below make six lines and the successes add none.
  JsonReader r("f.json");
  float f = 7;
  int i = 7;
  long long n = 7;
  // The largest float is about 3.4028e38. Converting a double beyond that is undefined in C++, so
  // the range has to be checked while the value is still a double.
  EXPECT_FALSE(r.Float(Value(1e39), f));
  EXPECT_FALSE(r.Float(Value(-1e39), f));
  EXPECT_TRUE(r.Float(Value(3.4e38), f));
  // 2^31 is one more than the largest int, while -2^31 on the next line is exactly the smallest.
  EXPECT_FALSE(r.Int(Value(2147483648.0), i));
  EXPECT_TRUE(r.Int(Value(-2147483648.0), i));
  // Written as a subtraction because 2147483648 does not fit an int, so negating that literal
  // would give a wider type.
  EXPECT_EQ(i, -2147483647 - 1);
  EXPECT_FALSE(r.Int(Value(1.5), i));
  // 1e300 is a whole number, so it is refused for its range and not for having a fraction.
  EXPECT_FALSE(r.Long(Value(1e300), n, 0, 1000));
  EXPECT_FALSE(r.Long(Value(-1.0), n, 0, 1000));
  // Both refusals left the caller's number alone.
  EXPECT_EQ(n, 7);
  EXPECT_EQ(r.error(),
            "f.json: /: number out of range: 1e+39 does not fit a 32-bit float\n"
            "f.json: /: number out of range: -1e+39 does not fit a 32-bit float\n"
            "f.json: /: expected a whole number from -2147483648 to 2147483647, got 2147483648\n"
            "f.json: /: expected a whole number, got 1.5\n"
            "f.json: /: expected a whole number from 0 to 1000, got 1e+300\n"
            "f.json: /: expected a whole number from 0 to 1000, got -1");
}

TEST(Json, RangeMessagesShareOneWording) {
  // With no upper bound given, the message names only the lower one.
  EXPECT_EQ(JsonReader::OutOfRange(-5, 0), "expected a number of 0 or more, got -5");
  // The first flag excludes the lower bound, which turns "0 or more" into "above 0"; the second
  // flag, used in the last check, excludes the upper bound.
  EXPECT_EQ(JsonReader::OutOfRange(0, 0, JsonReader::kNoLimit, true), "expected a number above 0, got 0");
  EXPECT_EQ(JsonReader::OutOfRange(2, -JsonReader::kNoLimit, 1), "expected a number of 1 or less, got 2");
  EXPECT_EQ(JsonReader::OutOfRange(1.5, 0, 1), "expected a number from 0 to 1, got 1.5");
  EXPECT_EQ(JsonReader::OutOfRange(1, 0, 1, false, true),
            "expected a number from 0 up to (not including) 1, got 1");
}

TEST(Json, FilesAreReadWithinTheirKindsLimit) {
  // The process id keeps test processes running at the same time out of each other's directory.
  const auto dir = std::filesystem::temp_directory_path() / ("vesk-json-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string file = (dir / "a.json").string();
  // The temporary stream closes at the end of this statement, so all 2 + 2000 = 2002 bytes are
  // written before the file is read.
  std::ofstream(file) << "[" << std::string(2000, ' ') << "]";
  std::string text, error;
  // The limit is inclusive: 2002 bytes pass a limit of 2002, and a limit one lower refuses them.
  EXPECT_TRUE(ReadFileText(file, text, error, 2002));
  EXPECT_EQ(text.size(), 2002u);
  EXPECT_FALSE(ReadFileText(file, text, error, 2001));
  EXPECT_EQ(error, file + ": the file is 2002 bytes, more than the 2001 bytes a file of this kind may have");
  EXPECT_FALSE(ReadFileText(dir.string(), text, error));
  EXPECT_EQ(error, dir.string() + ": not a regular file");
  // A pipe is refused at once, not waited on.
  const std::string pipe = (dir / "pipe.json").string();
  // Nothing ever writes to this pipe, so a plain blocking open for reading would hang the test
  // instead of failing it.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  EXPECT_FALSE(ReadFileText(pipe, text, error));
  EXPECT_EQ(error, pipe + ": not a regular file");
  EXPECT_FALSE(ReadFileText(file + ".none", text, error));
  EXPECT_EQ(error, file + ".none: cannot open the file");
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace vesk

// The bounded JSON reading every data file goes through.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/json.h"
#include "platform/core/json_reader.h"

namespace vesk {
namespace {

// Checks the three layers of reading JSON data: ReadFileText limits what is loaded, ParseJson
// turns text into a Value, and JsonReader converts a Value to a C++ number within a range. Each
// layer reports failure by returning false and giving an error text. The tests compare those texts
// word for word, so a change of wording has to be made here too. BadText pairs an input with the
// one message it must produce.
struct BadText {
  std::string text;
  std::string message;
};

class JsonParseErrors : public ::testing::TestWithParam<BadText> {};

TEST_P(JsonParseErrors, AreOneMessageWithLineAndColumn) {
  // A recognisable starting value, to show that a failed parse leaves the output alone.
  Value v = Value("untouched");
  std::string error;
  EXPECT_FALSE(ParseJson(GetParam().text, v, error));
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
                "expected end of input)"}));

TEST(Json, NestingUpToTheLimitAndHugeWholeNumbersRead) {
  Value v;
  std::string error;
  // Exactly 256 levels pass; the first bad case above has one more.
  ASSERT_TRUE(ParseJson(std::string(256, '[') + std::string(256, ']'), v, error)) << error;
  // The first number is 2^64 - 1, the largest unsigned 64-bit value. The second fits no 64-bit
  // integer and is kept as the nearest double.
  ASSERT_TRUE(ParseJson(
      R"({"b": 2, "a": [18446744073709551615, 123456789012345678901234567890, 1e308, "x"]})", v, error))
      << error;
  EXPECT_EQ(v.asObject()[0].first, "b");  // the file's order is kept
  const Value& a = *v.Find("a");
  EXPECT_DOUBLE_EQ(a[0].asNumber(), 18446744073709551615.0);
  EXPECT_DOUBLE_EQ(a[1].asNumber(), 1.2345678901234568e29);
  EXPECT_EQ(a[3], Value("x"));
}

TEST(Json, DuplicateKeysOfALargeObjectAreFoundToo) {
  std::string text = "{";
  // Each entry ends in a comma, so the text stays open for one last key: a new one first, then a
  // repeated one.
  for (int i = 0; i < 5000; ++i) text += "\"k" + std::to_string(i) + "\": " + std::to_string(i) + ", ";
  Value v;
  std::string error;
  ASSERT_TRUE(ParseJson(text + "\"last\": 0}", v, error)) << error;
  EXPECT_EQ(v.size(), 5001u);
  // The first k17 lies thousands of keys back, so comparing neighbours would not find it.
  EXPECT_FALSE(ParseJson(text + "\"k17\": 0}", v, error));
  EXPECT_EQ(error, "duplicate key \"k17\" in the object at /");
}

TEST(Json, ReaderBoundsNumbersBeforeConverting) {
  JsonReader r("f.json");
  // The 7s are markers: a refused read must not write to its output, which n confirms below.
  float f = 7;
  int i = 7;
  long long n = 7;
  EXPECT_FALSE(r.Float(Value(1e39), f));
  EXPECT_FALSE(r.Float(Value(-1e39), f));
  // Just under the largest 32-bit float, about 3.4028e38.
  EXPECT_TRUE(r.Float(Value(3.4e38), f));
  // 2^31 is one more than an int can hold, while -2^31 is the smallest int and must pass.
  EXPECT_FALSE(r.Int(Value(2147483648.0), i));
  EXPECT_TRUE(r.Int(Value(-2147483648.0), i));
  // Written as a subtraction because the literal 2147483648 does not fit an int, and the minus
  // sign would be applied only after that.
  EXPECT_EQ(i, -2147483647 - 1);
  EXPECT_FALSE(r.Int(Value(1.5), i));
  // Converting a double that long long cannot hold is undefined behaviour in C++, so the range has
  // to be tested on the double.
  EXPECT_FALSE(r.Long(Value(1e300), n, 0, 1000));
  EXPECT_FALSE(r.Long(Value(-1.0), n, 0, 1000));
  EXPECT_EQ(n, 7);
  // Errors pile up, one line per refused read in call order; the two reads that succeeded add
  // nothing.
  EXPECT_EQ(r.error(),
            "f.json: /: number out of range: 1e+39 does not fit a 32-bit float\n"
            "f.json: /: number out of range: -1e+39 does not fit a 32-bit float\n"
            "f.json: /: expected a whole number from -2147483648 to 2147483647, got 2147483648\n"
            "f.json: /: expected a whole number, got 1.5\n"
            "f.json: /: expected a whole number from 0 to 1000, got 1e+300\n"
            "f.json: /: expected a whole number from 0 to 1000, got -1");
}

TEST(Json, RangeMessagesShareOneWording) {
  EXPECT_EQ(JsonReader::OutOfRange(-5, 0), "expected a number of 0 or more, got -5");
  // The fourth argument excludes the lower bound itself, so 0 fails against a limit of 0; the
  // fifth, used in the last check, does the same for the upper bound.
  EXPECT_EQ(JsonReader::OutOfRange(0, 0, JsonReader::kNoLimit, true), "expected a number above 0, got 0");
  EXPECT_EQ(JsonReader::OutOfRange(2, -JsonReader::kNoLimit, 1), "expected a number of 1 or less, got 2");
  EXPECT_EQ(JsonReader::OutOfRange(1.5, 0, 1), "expected a number from 0 to 1, got 1.5");
  EXPECT_EQ(JsonReader::OutOfRange(1, 0, 1, false, true),
            "expected a number from 0 up to (not including) 1, got 1");
}

TEST(Json, FilesAreReadWithinTheirKindsLimit) {
  // The process id keeps test runs that overlap in time out of each other's directory.
  const auto dir = std::filesystem::temp_directory_path() / ("vesk-json-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string file = (dir / "a.json").string();
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before it is read. Its size is 2000 spaces plus two brackets, 2002 bytes.
  std::ofstream(file) << "[" << std::string(2000, ' ') << "]";
  std::string text, error;
  // The limit is inclusive: 2002 bytes pass at 2002 and fail at 2001.
  EXPECT_TRUE(ReadFileText(file, text, error, 2002));
  EXPECT_EQ(text.size(), 2002u);
  EXPECT_FALSE(ReadFileText(file, text, error, 2001));
  EXPECT_EQ(error, file + ": the file is 2002 bytes, more than the 2001 bytes a file of this kind may have");
  EXPECT_FALSE(ReadFileText(dir.string(), text, error));
  EXPECT_EQ(error, dir.string() + ": not a regular file");
  EXPECT_FALSE(ReadFileText(file + ".none", text, error));
  EXPECT_EQ(error, file + ".none: cannot open the file");
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace vesk

// JSON text of values: escaping, and numbers printed as the shortest text
// that reads back as the same 32-bit float.
#include <cmath>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/value.h"

namespace vesk::test {
namespace {

// Compares the exact text a Value gives through ToJson and Describe with literals, for strings,
// nested structures and numbers. Sample floats have no literal: their text must read back as the
// same float and be as short as the text that ShortestFor finds by trying one precision after
// another.
TEST(ValueJson, StringsAreEscaped) {
  EXPECT_EQ(Value("plain").ToJson(), "\"plain\"");
  EXPECT_EQ(Value("say \"hi\"").ToJson(), "\"say \\\"hi\\\"\"");
  EXPECT_EQ(Value("back\\slash").ToJson(), "\"back\\\\slash\"");
  EXPECT_EQ(Value("a\nb\tc\rd").ToJson(), "\"a\\nb\\tc\\rd\"");
  EXPECT_EQ(Value(std::string("\x01\x1f", 2)).ToJson(), "\"\\u0001\\u001f\"");
  EXPECT_EQ(Value("caf\xc3\xa9").ToJson(), "\"caf\xc3\xa9\"") << "UTF-8 passes through";
  EXPECT_EQ(Value(Value::Object{{"k\"ey", 1}}).ToJson(), "{\"k\\\"ey\":1}");
}

TEST(ValueJson, StructureKeepsMemberOrder) {
  Value v;
  v.Set("z", 1);
  v.Set("a", Value::MakeArray());
  // Setting an existing key replaces its value in place: z stays first and the size counts it
  // once.
  v.Set("z", 2);
  Value inner;
  inner.Push(true);
  inner.Push(Value());
  inner.Push("x");
  v.Set("list", inner);
  EXPECT_EQ(v.ToJson(), "{\"z\":2,\"a\":[],\"list\":[true,null,\"x\"]}");
  EXPECT_EQ(v.size(), 3u);
  ASSERT_NE(v.Find("list"), nullptr);
  EXPECT_EQ(v.Find("nope"), nullptr);
  EXPECT_EQ(Value(3).Find("x"), nullptr);
}

TEST(ValueJson, WholeNumbersPrintWithoutAFraction) {
  EXPECT_EQ(Value(0).ToJson(), "0");
  EXPECT_EQ(Value(-42).ToJson(), "-42");
  EXPECT_EQ(Value(16777216.0f).ToJson(), "16777216");
  // A whole number can still take an exponent when that is shorter: 5 characters here against 21
  // digits.
  EXPECT_EQ(Value(1e20f).ToJson(), "1e+20");
  // JSON has no way to write NaN or infinity, so both become null.
  EXPECT_EQ(Value(NAN).ToJson(), "null");
  EXPECT_EQ(Value(INFINITY).ToJson(), "null");
}

// Shortest decimal that reads back (strtof) as exactly `f`.
std::string ShortestFor(float f) {
  // Nine significant digits are enough for any finite 32-bit float, so only NaN falls through to
  // the empty string. 0.1f stops at one digit, while 1.0f / 3 needs eight (0.33333334).
  for (int prec = 1; prec <= 9; ++prec) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.*g", prec, static_cast<double>(f));
    if (std::strtof(buf, nullptr) == f) return buf;
  }
  return "";
}

class FloatText : public ::testing::TestWithParam<float> {};

TEST_P(FloatText, IsTheShortestThatReadsBackAsTheSameFloat) {
  const float f = GetParam();
  const std::string text = Value(f).ToJson();
  EXPECT_EQ(std::strtof(text.c_str(), nullptr), f) << text;
  // Only the lengths are compared, because different texts of the same length can read back as the
  // same float.
  EXPECT_EQ(text.size(), ShortestFor(f).size()) << text << " vs " << ShortestFor(f);
}

INSTANTIATE_TEST_SUITE_P(Samples, FloatText,
                         ::testing::Values(0.1f, 0.2f, 0.3f, 1.5f, -0.75f, 1.0f / 3.0f, 2.0f / 3.0f, 0.02f,
                                           1.0f / 60.0f, 3.14159274f, 9.81f, 1e-7f, 1.17549435e-38f,
                                           3.40282347e+38f, 123456.789f, 0.000123f, 100.25f, 7.5e-5f));

TEST(ValueJson, DescribeNamesWhatWasFound) {
  EXPECT_EQ(Value("fast").Describe(), "\"fast\"");
  EXPECT_EQ(Value(2.5).Describe(), "2.5");
  EXPECT_EQ(Value().Describe(), "null");
  EXPECT_EQ(Value::MakeArray().Describe(), "an array");
  EXPECT_EQ(Value::MakeObject().Describe(), "an object");
}

}  // namespace
}  // namespace vesk::test

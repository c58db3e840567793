// Farsi typed as ordinary text (logical order) is ordered by FriBiDi and shaped
// by HarfBuzz when drawn: punctuation and digits land where a reader expects
// them; labels stored in presentation forms draw exactly as before.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_ttf.h>

#include <string>
#include <vector>

#include "platform/render/detail/text_raster.h"

namespace vesk::render_detail {
namespace {

TEST(TextShaping, OnlyLettersAsTypedAreShapedNotPresentationForms) {
  EXPECT_TRUE(NeedsShaping("رانندگی !"));
  EXPECT_FALSE(NeedsShaping("ﯽﮔﺪﻧﺎﻧﺭ"));      // stored shaped and in visual order
  EXPECT_FALSE(NeedsShaping("۲۰۲۲ ﺍﺭﻮﯾﺭﺩ"));  // the Hub's title: shaped letters and Farsi digits
  EXPECT_FALSE(NeedsShaping("۲۰۲۲"));
  EXPECT_FALSE(NeedsShaping("Drive !"));
}

struct OrderCase {
  const char* label;
  std::vector<BidiRun> runs;  // left to right on screen
};

TEST(TextShaping, RunsComeInTheOrderAReaderOfRightToLeftTextExpects) {
  const std::vector<OrderCase> cases = {
      // A number inside a sentence reads left to right, the sentence around it right to left.
      {"سرعت 120 کیلومتر", {{" کیلومتر", true}, {"120", false}, {"سرعت ", true}}},
      // A Latin key name in a Farsi prompt keeps its place in the sentence.
      {"برای رانندگی [F] را بزنید", {{"] را بزنید", true}, {"F", false}, {"برای رانندگی [", true}}},
      // Punctuation at the end of a Farsi sentence belongs to it: drawn at its left end.
      {"رانندگی !", {{"رانندگی !", true}}},
  };
  for (const OrderCase& c : cases) {
    SCOPED_TRACE(c.label);
    const std::vector<BidiRun> runs = BidiRuns(c.label);
    ASSERT_EQ(runs.size(), c.runs.size());
    for (size_t i = 0; i < runs.size(); ++i) {
      EXPECT_EQ(runs[i].text, c.runs[i].text) << i;
      EXPECT_EQ(runs[i].rightToLeft, c.runs[i].rightToLeft) << i;
    }
  }
}

// Columns of the picture that hold ink.
std::vector<bool> InkColumns(const TextImage& image) {
  std::vector<bool> ink(static_cast<size_t>(image.width), false);
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      if (image.rgba[static_cast<size_t>(y * image.rowPixels + x) * 4 + 3] > 60)
        ink[static_cast<size_t>(x)] = true;
  return ink;
}

TEST(TextShaping, TheExclamationMarkOfAFarsiSentenceIsDrawnAtItsLeftEnd) {
  TextRaster raster;
  TextImage sentence, mark;
  ASSERT_TRUE(raster.Draw("رانندگی !", DefaultFontPath(), 32, 0, sentence));
  ASSERT_TRUE(raster.Draw("!", DefaultFontPath(), 32, 0, mark));
  const std::vector<bool> ink = InkColumns(sentence);
  // From the left: the mark's narrow stroke, then the space, then the word.
  size_t x = 0;
  while (x < ink.size() && !ink[x]) ++x;
  size_t strokeEnd = x;
  while (strokeEnd < ink.size() && ink[strokeEnd]) ++strokeEnd;
  size_t wordStart = strokeEnd;
  while (wordStart < ink.size() && !ink[wordStart]) ++wordStart;
  EXPECT_LE(strokeEnd - x, static_cast<size_t>(mark.width)) << "the leftmost stroke is the mark";
  EXPECT_GE(wordStart - strokeEnd, 4u) << "a space's gap after it";
  EXPECT_GT(ink.size() - wordStart, 3 * static_cast<size_t>(mark.width)) << "then the whole word";
}

TEST(TextShaping, TheLettersJoinAsHarfBuzzShapesThem) {
  // Joined, the word is narrower than its letters drawn one by one in their standalone forms.
  TextRaster raster;
  TextImage word;
  ASSERT_TRUE(raster.Draw("بیست", DefaultFontPath(), 32, 0, word));
  int apart = 0;
  for (const char* letter : {"ب", "ی", "س", "ت"}) {
    TextImage one;
    ASSERT_TRUE(raster.Draw(letter, DefaultFontPath(), 32, 0, one));
    apart += one.width;
  }
  EXPECT_LT(word.width, apart * 4 / 5);
}

TEST(TextShaping, LabelsStoredInPresentationFormsDrawExactlyAsBefore) {
  const std::string stored = "ﯽﮔﺪﻧﺎﻧﺭ !";  // visual order, as tools/shape-farsi prints it
  TextRaster raster;
  TextImage now;
  ASSERT_TRUE(raster.Draw(stored, DefaultFontPath(), 24, 300, now));
  ASSERT_EQ(TTF_WasInit() > 0, true);
  TTF_Font* font = TTF_OpenFont(DefaultFontPath().c_str(), 24);
  ASSERT_NE(font, nullptr);
  TTF_SetFontDirection(font, TTF_DIRECTION_LTR);
  SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font, stored.c_str(), SDL_Color{255, 255, 255, 255}, 300);
  ASSERT_NE(s, nullptr);
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(s);
  ASSERT_NE(rgba, nullptr);
  EXPECT_EQ(now.width, rgba->w);
  EXPECT_EQ(now.height, rgba->h);
  const auto* pixels = static_cast<const uint8_t*>(rgba->pixels);
  EXPECT_TRUE(std::equal(now.rgba.begin(), now.rgba.end(), pixels)) << "byte for byte";
  SDL_FreeSurface(rgba);
  TTF_CloseFont(font);
}

}  // namespace
}  // namespace vesk::render_detail

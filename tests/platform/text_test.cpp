// The text reader: clusters, widths, the code page 437 fallback, and case.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text/text.h"

namespace {

using pc::text::Cluster;
using pc::text::ClusterReader;

// Drains the reader until next returns false. The same c is filled again on each pass, so the list
// keeps copies.
std::vector<Cluster> clusters(std::string_view text) {
  std::vector<Cluster> out;
  ClusterReader reader(text);
  Cluster c;
  while (reader.next(c)) out.push_back(c);
  return out;
}

// One input and what its single cluster must report. A cp437 of '?' stands where code page 437 has
// no code for the character, and an empty shown goes with width 0.
struct OneCluster {
  const char* name;
  std::string text;
  std::string shown;
  int width;
  bool uncertain;
  int cp437;
};

TEST(TextClusters, EachKindOfCharacterIsOneClusterOfItsWidth) {
  // The base that a lone combining mark is shown on. It appears in shown only; source stays the
  // two bytes of the mark.
  const std::string nbsp = "\xc2\xa0";
  const OneCluster cases[] = {
      {"ascii", "a", "a", 1, false, 'a'},
      {"cyrillic", "ж", "ж", 1, false, '?'},
      {"latin in cp437", "é", "é", 1, false, 0x82},
      {"e and combining acute composes", "e\xcc\x81", "é", 1, false, 0x82},
      {"mark on a letter nothing composes", "q\xcc\x81", "q\xcc\x81", 1, false, '?'},
      {"han", "日", "日", 2, false, '?'},
      {"fullwidth", "Ａ", "Ａ", 2, false, '?'},
      {"emoji presentation", "🎉", "🎉", 2, true, '?'},
      {"text emoji made emoji", "❤\xef\xb8\x8f", "❤\xef\xb8\x8f", 2, true, '?'},
      {"zwj family", "👨\u200d👩\u200d👧", "👨\u200d👩\u200d👧", 2, true, '?'},
      {"flag", "🇵🇱", "🇵🇱", 2, true, '?'},
      {"lone mark gets a base", "\xcc\x81", nbsp + "\xcc\x81", 1, false, '?'},
      {"right-to-left mark", "\u200f", "", 0, false, '?'},
      {"bidi override", "\u202e", "", 0, false, '?'},
      {"zero-width space", "\u200b", "", 0, false, '?'},
      {"C1 control", "\xc2\x85", "", 0, false, '?'},
      {"non-character", "\xef\xbf\xbe", "\xef\xbf\xbd", 1, false, '?'},
      {"not UTF-8 is code page 437", "\x82", "é", 1, false, 0x82},
      {"ascii control keeps its byte", "\x01", "☺", 1, false, 0x01},
      {"hebrew letter", "א", "א", 1, false, '?'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto got = clusters(c.text);
    // Stops the test here unless there is exactly one cluster, because the lines below index
    // got[0].
    ASSERT_EQ(got.size(), 1u);
    // The source is compared with the raw input even where shown is composed, replaced or empty:
    // "e\xcc\x81" shows as é with code 0x82, yet its source keeps all three bytes.
    EXPECT_EQ(got[0].source, c.text);
    EXPECT_EQ(got[0].shown, c.shown);
    EXPECT_EQ(got[0].width, c.width);
    EXPECT_EQ(got[0].uncertain, c.uncertain);
    EXPECT_EQ(got[0].cp437, c.cp437);
  }
}

// Every byte of the input belongs to exactly one cluster, in order, so a name read for
// the screen can always be written back as it was.
TEST(TextClusters, SourcesGiveBackTheBytesWhateverTheyAre) {
  // The fifth string holds malformed UTF-8 of several kinds: an overlong form, a surrogate, a
  // value past U+10FFFF and two sequences cut short.
  const std::string inputs[] = {
      "Zażółć gęślą jaźń", "Привет, мир", "日本語のテキスト", "cafe\xcc\x81.txt",
      "\xc0\xaf overlong \xed\xa0\x80 surrogate \xf4\x90\x80\x80 past \xe2\x94 cut \xf0\x9f\x98",
      "\xcc\x81\xcc\x81 start", "a\r\nb\tc",
  };
  for (const auto& in : inputs) {
    std::string back;
    // Joining the sources shows a lost, doubled or reordered byte in one comparison.
    for (const auto& c : clusters(in)) back += c.source;
    EXPECT_EQ(back, in);
  }
  // An invalid sequence is taken byte by byte as code page 437, as it always was.
  const auto got = clusters("\xe2\x94z");
  // E2 opens a three-byte sequence, but z cannot continue it. E2 and 94 become a cluster each and
  // z is read as usual, which makes three.
  ASSERT_EQ(got.size(), 3u);
  EXPECT_TRUE(got[0].raw);
  EXPECT_EQ(got[0].cp437, 0xE2);
  EXPECT_EQ(got[1].cp437, 0x94);
  EXPECT_EQ(got[2].shown, "z");
}

TEST(TextClusters, EndlessClustersShowWhatATerminalCanDraw) {
  // One letter and 50 two-byte marks are a single cluster with a source of 101 bytes. Only shown
  // is held to kMaxShownBytes; cutting the source too would lose part of the text.
  std::string marks = "a";
  for (int i = 0; i < 50; ++i) marks += "\xcc\x81";
  auto got = clusters(marks + "b");
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].width, 1);
  EXPECT_LE(got[0].shown.size(), pc::text::kMaxShownBytes);
  EXPECT_EQ(got[0].source.size(), marks.size());

  // Twenty emoji linked by 19 joiners are still one cluster, but shown falls back to the first
  // emoji alone, so the width stays 2.
  std::string chain = "👩";
  for (int i = 1; i < 20; ++i) chain += "\u200d👩";
  got = clusters(chain);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].shown, "👩");
  EXPECT_EQ(got[0].width, 2);
}

TEST(TextWidth, CountsCellsAndCutsOnlyAtClusterEnds) {
  EXPECT_EQ(pc::text::width("Привет, мир"), 11);
  EXPECT_EQ(pc::text::width("日本語"), 6);
  EXPECT_EQ(pc::text::width("cafe\xcc\x81"), 4);
  EXPECT_EQ(pc::text::cluster_count("cafe\xcc\x81"), 4);
  EXPECT_EQ(pc::text::width("a\u200fb"), 2);
  // Two wide characters fill 4 of the 5 cells and the third would need 6, so the result is one
  // cell short rather than holding half a character.
  EXPECT_EQ(pc::text::fit("日本語", 5), "日本");
  EXPECT_EQ(pc::text::fit("日本語", 1), "");
  // The acute belongs to the fourth cluster and adds no width, so it stays with its e while the s
  // is cut.
  EXPECT_EQ(pc::text::fit("cafe\xcc\x81s", 4), "cafe\xcc\x81");
  EXPECT_EQ(pc::text::fit("ab", 9), "ab");
}

// Bytes that are not UTF-8 pass through unchanged, so \x82 is not read as é and raised here,
// although ClusterReader shows it as é.
TEST(TextCase, UpperCaseIsUnicodesSimpleMappingAndKeepsOtherBytes) {
  const std::pair<std::string, std::string> cases[] = {
      {"Zażółć gęślą jaźń", "ZAŻÓŁĆ GĘŚLĄ JAŹŃ"},
      {"Привет, мир", "ПРИВЕТ, МИР"},
      {"Καλημέρα", "ΚΑΛΗΜΈΡΑ"},
      {"Café ó", "CAFÉ Ó"},
      {"smile 🎉", "SMILE 🎉"},
      {"日本語", "日本語"},
      {"straße", "STRAẞE"},  // one character stays one (libutf8proc gives the capital ß)
      {"e\xcc\x81", "E\xcc\x81"},  // as typed, not normalised
      {"a\xff\x82z", "A\xff\x82Z"},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(pc::text::to_upper(in), want) << in;
}

// Folded strings are for comparing. Unlike to_upper, fold also makes é typed as one character
// equal to e with a combining acute, and it joins both small sigmas with the capital.
TEST(TextCase, FoldingMatchesAHotKeysCases) {
  using pc::text::fold;
  EXPECT_EQ(fold("Ж"), fold("ж"));
  EXPECT_EQ(fold("Σ"), fold("ς"));
  EXPECT_EQ(fold("É"), fold("e\xcc\x81"));
  EXPECT_EQ(fold("A"), "a");
  EXPECT_NE(fold("Ж"), fold("Ш"));
  EXPECT_EQ(fold("\xff"), "\xff");
}

TEST(TextCase, PrintableLeavesOutControlsOnly) {
  // The joiner and the variation selector draw nothing alone but count as printable, since typed
  // emoji sequences need them.
  for (char32_t cp : {U'a', U' ', U'ж', U'日', U'\u200d', U'\ufe0f', U'\U0001F389'})
    EXPECT_TRUE(pc::text::printable(cp)) << static_cast<int>(cp);
  for (char32_t cp : {U'\0', U'\x1b', U'\x7f', U'\x85', U'\ufffe', char32_t{0xD800}})
    EXPECT_FALSE(pc::text::printable(cp)) << static_cast<int>(cp);
}

}  // namespace

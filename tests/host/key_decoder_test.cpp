// The key decoder on raw terminal bytes: what each terminal sends for each
// key, UTF-8, the erase byte, and the timing of a lone Esc.
#include "host/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <vector>

namespace zel {
namespace {

using Keys = std::vector<Key>;

// Every key the bytes give, held-back bytes let out by a later clock.
Keys DecodeAll(std::string_view bytes) {
  KeyDecoder decoder;
  decoder.Feed(bytes, 0);
  Keys keys;
  // The first round takes what is complete at time 0, the second what was held back: x and a lone
  // Esc give x at 0 and Esc at 1000. An empty key ends a round, not the decoding, since it means
  // that nothing is ready yet.
  for (int64_t now : {0, 1000}) {
    for (Key key = decoder.Next(now); !key.empty(); key = decoder.Next(now)) keys.push_back(key);
  }
  return keys;
}

Key Ext(unsigned char scan) { return ExtendedKey(scan); }
Key Ch(char c) { return CharKey(c); }

struct Case {
  const char* what;
  // A std::string carries its own length, so a NUL byte can be part of the input.
  std::string bytes;
  Keys keys;
};

class KeyDecoderTable : public testing::TestWithParam<Case> {};

// DecodeAll makes a new decoder for each case, so a held byte or a remembered CR can't reach the
// next one.
TEST_P(KeyDecoderTable, GivesTheKeysThePcKeyboardWould) {
  EXPECT_EQ(DecodeAll(GetParam().bytes), GetParam().keys) << GetParam().what;
}

// A plain letter after a sequence shows where the decoder took up again. In \r\n\r\r\n\n each CR
// LF pair counts once, which leaves four Enters. Some literals are split because a hex escape
// would take a following b or c as another digit. A character that CP437 has becomes its byte, «
// giving 174, but ☺ and ⌂ stay Unicode keys because their CP437 bytes are control codes. The last
// \xc3 is never completed and gives nothing, even at 1000.
INSTANTIATE_TEST_SUITE_P(
    Bytes, KeyDecoderTable,
    testing::Values(
        Case{"plain characters", "aB 1'\"", {Ch('a'), Ch('B'), Ch(' '), Ch('1'), Ch('\''), Ch('"')}},
        Case{"CR, LF and CR LF are one Enter each", "\r\n\r\r\n\n",
             {Ch(kEnter), Ch(kEnter), Ch(kEnter), Ch(kEnter)}},
        Case{"Tab and other control bytes", "\t\x01\x1c", {Ch(kTab), Ch(1), Ch(28)}},
        Case{"NUL as Ctrl+@", std::string(1, '\0'), {Ext(3)}},
        Case{"xterm cursor keys, normal and application mode",
             "\x1b[A\x1b[B\x1b[C\x1b[D\x1bOA\x1bOD\x1b[H\x1b[F\x1bOH\x1bOF",
             {Ext(kScanUp), Ext(kScanDown), Ext(kScanRight), Ext(kScanLeft), Ext(kScanUp),
              Ext(kScanLeft), Ext(kScanHome), Ext(kScanEnd), Ext(kScanHome), Ext(kScanEnd)}},
        Case{"modifiers ignored", "\x1b[1;5A\x1b[1;2D\x1b[3;5~\x1b[21;2~\x1bO5P",
             {Ext(kScanUp), Ext(kScanLeft), Ext(kScanDelete), Ext(kScanF10), Ext(kScanF1)}},
        Case{"VT220 / tmux / Linux console editing keys",
             "\x1b[1~\x1b[2~\x1b[3~\x1b[4~\x1b[5~\x1b[6~",
             {Ext(kScanHome), Ext(kScanInsert), Ext(kScanDelete), Ext(kScanEnd),
              Ext(kScanPageUp), Ext(kScanPageDown)}},
        Case{"rxvt forms", "\x1b[7~\x1b[8~\x1b[5^\x1b[2$\x1b[a\x1bOd\x1b[11~\x1b[14~",
             {Ext(kScanHome), Ext(kScanEnd), Ext(kScanPageUp), Ext(kScanInsert), Ext(kScanUp),
              Ext(kScanLeft), Ext(kScanF1), Ext(kScanF1 + 3)}},
        Case{"function keys, SS3 and CSI", "\x1bOP\x1bOS\x1b[15~\x1b[17~\x1b[21~",
             {Ext(kScanF1), Ext(kScanF1 + 3), Ext(kScanF1 + 4), Ext(kScanF1 + 5), Ext(kScanF10)}},
        Case{"Linux console F1-F5", "\x1b[[A\x1b[[E", {Ext(kScanF1), Ext(kScanF1 + 4)}},
        Case{"Shift+Tab", "\x1b[Z", {Ext(15)}},
        Case{"application keypad", "\x1bOq\x1bOy\x1bOM\x1bOk", {Ch('1'), Ch('9'), Ch(kEnter), Ch('+')}},
        Case{"unknown sequences swallowed whole",
             "\x1b[24~a\x1b[?1;2cb\x1b[200~c\x1b[Id\x1b[[Ze\x1b[38;5;1qf",
             {Ch('a'), Ch('b'), Ch('c'), Ch('d'), Ch('e'), Ch('f')}},
        Case{"a broken sequence gives up at the odd byte", "\x1b[1\r", {Ch(kEnter)}},
        Case{"Esc and a key at once is an Alt key, swallowed whole",
             "\x1bx1\x1b\rb\x1b\xd0\xb4" "c\x1b\x1b[A" "d\x1b\x7f" "e\x1b\x1b",
             {Ch('1'), Ch('b'), Ch('c'), Ch('d'), Ch('e')}},
        Case{"a lone Esc at the end is Esc", "x\x1b", {Ch('x'), Ch(kEsc)}},
        Case{"both erase bytes are Backspace", "a\x7f\x08", {Ch('a'), Ch(kBackspace), Ch(kBackspace)}},
        Case{"a sequence cut short lets its Esc out", "\x1bO", {Ch(kEsc), Ch('O')}},
        Case{"UTF-8 with a CP437 byte", "\xc2\xab\xc3\xa9\xc2\xbb\xe2\x95\x90",
             {Ch(static_cast<char>(174)), Ch(static_cast<char>(130)), Ch(static_cast<char>(175)),
              Ch(static_cast<char>(205))}},
        Case{"UTF-8 without one, and CP437's control-range pictures",
             "\xd0\xb4\xd0\x94\xe2\x82\xac\xe2\x98\xba\xe2\x8c\x82\xf0\x9f\x98\x80",
             {UnicodeKey(U'д'), UnicodeKey(U'Д'), UnicodeKey(U'€'), UnicodeKey(U'☺'),
              UnicodeKey(U'⌂'), UnicodeKey(U'😀')}},
        Case{"invalid UTF-8 dropped",
             "\xff" "a" "\xc3" "b" "\xe0\x80\x80" "c" "\xed\xa0\x80" "d" "\xf4\x90\x80\x80" "e" "\xc0\xaf" "f" "\xc3",
             {Ch('a'), Ch('b'), Ch('c'), Ch('d'), Ch('e'), Ch('f')}}));

TEST(KeyDecoder, LoneEscAnswersAfterTheDelayOnly) {
  KeyDecoder decoder(25);
  EXPECT_EQ(decoder.MsUntilDue(0), -1);
  decoder.Feed("\x1b", 100);
  EXPECT_EQ(decoder.Next(110), "");
  // The byte came at 100 and the delay is 25, so Esc is due at 125, which is 15 after 110.
  EXPECT_EQ(decoder.MsUntilDue(110), 15);
  EXPECT_EQ(decoder.Next(125), Ch(kEsc));
  EXPECT_EQ(decoder.MsUntilDue(125), -1);
}

// Esc and a key within the delay is one Alt key; a key that comes after the
// delay has run out is a key of its own after an Esc, even when nobody asked
// for keys in between.
TEST(KeyDecoder, EscThenKeyIsAltOnlyWithinTheDelay) {
  KeyDecoder decoder(25);
  decoder.Feed("\x1b", 0);
  decoder.Feed("u", 10);
  // The u came 10 after the Esc, so the pair was an Alt key and is swallowed; asking late, at 100,
  // changes nothing because the times given to Feed decide.
  EXPECT_EQ(decoder.Next(100), "");
  EXPECT_EQ(decoder.MsUntilDue(100), -1);
  decoder.Feed("\x1b", 200);
  decoder.Feed("u", 230);
  // This Esc ran out at 225, before the u at 230, so both are keys and 0 says that one is ready
  // now.
  EXPECT_EQ(decoder.MsUntilDue(230), 0);
  EXPECT_EQ(decoder.Next(230), Ch(kEsc));
  EXPECT_EQ(decoder.Next(230), Ch('u'));
  EXPECT_EQ(decoder.Next(230), "");
}

TEST(KeyDecoder, SequenceSplitAcrossReadsStillDecodes) {
  KeyDecoder decoder(25);
  decoder.Feed("\x1b", 0);
  // This byte is within the first delay and starts a new one that ends at 45, so the sequence is
  // still open when 6~ comes at 44.
  decoder.Feed("[", 20);
  EXPECT_EQ(decoder.Next(40), "");  // the delay counts from the last byte
  decoder.Feed("6~", 44);
  EXPECT_EQ(decoder.MsUntilDue(44), 0);
  EXPECT_EQ(decoder.Next(44), Ext(kScanPageDown));
  decoder.Feed("\xd0", 50);
  decoder.Feed("\xb4", 60);
  EXPECT_EQ(decoder.Next(60), UnicodeKey(U'д'));
}

TEST(KeyDecoder, CrAndLfInSeparateReadsAreOneEnter) {
  KeyDecoder decoder;
  decoder.Feed("\r", 0);
  EXPECT_EQ(decoder.Next(0), Ch(kEnter));
  // The CR has already given its Enter, so the decoder has to remember it between reads and drop
  // this LF.
  decoder.Feed("\nx", 5);
  EXPECT_EQ(decoder.Next(5), Ch('x'));
}

TEST(KeyDecoder, CtrlCIsSeenAtOnceAndGivesNoKey) {
  KeyDecoder decoder;
  decoder.Feed("a", 0);
  EXPECT_FALSE(decoder.InterruptSeen());
  decoder.Feed("\x03", 1);
  // Feed sets the flag before Next is called, so a caller learns of Ctrl+C while the a is still
  // waiting. That a is kept, and byte 3 gives no key, unlike byte 1 in the table.
  EXPECT_TRUE(decoder.InterruptSeen());
  EXPECT_EQ(decoder.Next(1), Ch('a'));
  EXPECT_EQ(decoder.Next(1), "");
}

}  // namespace
}  // namespace zel

// The speaker beside the screens, on a fake engine and audio output: what
// the engine is given for a marked pair, repeats, the newest request
// cutting an older one, and the trainer's F2.
#include "speech/speaker.h"

#include <gtest/gtest.h>

#include <mutex>

#include "speech/spoken_moments.h"
#include "tests/testing/testing_session.h"
#include "trainer/shell/spoken_trainer.h"
#include "trainer/testing/question_cycle.h"
#include "trainer/wordlists/flows.h"

namespace zel::speech {
namespace {

struct FakeEngine : SpeechEngine {
  std::mutex mutex;
  std::vector<std::string> rendered;  // "T:" text or "P:" phonemes
  std::function<void()> whileRendering = [] {};
  // The engine's phonemes of a few words, a clause at a comma.
  std::vector<PhonemeClause> Phonemes(std::string_view text) override {
    std::vector<PhonemeClause> clauses;
    while (!text.empty()) {
      const size_t comma = text.find(", ");
      const std::string_view words = text.substr(0, comma);
      const size_t taken = comma == std::string_view::npos ? text.size() : comma + 2;
      clauses.push_back({words == "замок" ? "zam'ok" : words == "ёлка" ? "j'8lka#" : "?", taken});
      text.remove_prefix(taken);
    }
    return clauses;
  }
  Samples Render(std::string_view input, EngineInput kind) override {
    whileRendering();
    std::lock_guard lock(mutex);
    rendered.push_back((kind == EngineInput::Text ? "T:" : "P:") + std::string(input));
    return Samples(input.size(), 1000);
  }
  int SampleRate() const override { return 22050; }
};

struct FakeAudio : AudioOutput {
  std::mutex mutex;
  std::vector<size_t> played;
  void Play(const Samples& samples) override {
    std::lock_guard lock(mutex);
    if (!samples.empty()) played.push_back(samples.size());
  }
};

std::string Codes(std::string_view utf8) {
  std::string codes;
  stress::StressPositions none;
  EXPECT_TRUE(stress::ReadMarkedRussian(utf8, codes, none));
  return codes;
}

stress::StressTable Marks(const std::string& list) {
  stress::StressTable table;
  if (list == "castles") table.Set("castle", Codes("замок"), {1});
  return table;
}

TEST(Speaker, MarksGiveMovedPhonemesAndOtherwiseTheTextIsSaid) {
  FakeEngine engine;
  FakeAudio audio;
  {
    Speaker speaker(engine, audio, Marks);
    speaker.Say({"castles", "castle", Codes("замок")});
    speaker.Drain();
    speaker.Say({"castles", "lock", Codes("замок")});  // no marks of its own
    speaker.Drain();
    speaker.Say({"trees", "fir", Codes("ёлка")});  // ё, stressed by the engine too
    speaker.Drain();
    // Several at once, each with its own list's marks.
    speaker.Say({{"trees", "fir", Codes("ёлка")}, {"castles", "castle", Codes("замок")}});
    speaker.Drain();
    speaker.Say(std::vector<SpokenPair>{});  // nothing
    speaker.Drain();
  }
  EXPECT_EQ(engine.rendered, (std::vector<std::string>{"P:[[z'amVk]]", "T:замок", "T:ёлка",
                                                       "P:[[j'8lka#]], [[z'amVk]]"}));
  EXPECT_EQ(audio.played.size(), 4u);
}

TEST(Speaker, ANewRequestCutsOneNotYetHeard) {
  FakeEngine engine;
  FakeAudio audio;
  Speaker* speaking = nullptr;
  bool first = true;
  // While the first is rendered, a second is asked for: the first is never
  // played.
  engine.whileRendering = [&] {
    if (!first) return;
    first = false;
    speaking->Say({"x", "lock", Codes("замок")});
  };
  Speaker speaker(engine, audio, Marks);
  speaking = &speaker;
  speaker.Say({"x", "fir", Codes("ёлка")});
  speaker.Drain();
  speaker.Drain();
  std::lock_guard lock(audio.mutex);
  EXPECT_EQ(audio.played, (std::vector<size_t>{std::string("замок").size()}));
}

TEST(SpokenMoments, AQuestionIsHeardOnlyInRussian) {
  EXPECT_TRUE(HeardAt(Moment::Question, true));
  EXPECT_FALSE(HeardAt(Moment::Question, false));
  for (bool russian : {true, false}) {
    EXPECT_TRUE(HeardAt(Moment::RightScreen, russian));
    EXPECT_TRUE(HeardAt(Moment::WrongScreen, russian));
    EXPECT_TRUE(HeardAt(Moment::PairConfirmed, russian));
  }
}

// A testing visit with the speaker attached: every Russian question, every
// right and wrong screen is heard with its pair; F2 says it again while
// Russian is on the screen.
TEST(SpokenTrainer, QuestionsAndFeedbackAreHeardAndF2Repeats) {
  test::TestingSession s;
  const std::vector<WordEntry> entries = test::Entries(2);
  s.Load(entries);
  TestingState& st = s.state();
  st.listName = "words";
  st.activity = Activity::TakingTest;
  st.answerStyle = AnswerStyle::Lenient;
  st.questionKind = QuestionKind::TypedAnswer;
  st.direction = Direction::RussianToEnglish;
  FakeEngine engine;
  FakeAudio audio;
  Speaker speaker(engine, audio, [](const std::string&) { return stress::StressTable{}; });
  AttachSpeaker(s.trainer, speaker);
  // What was said, and whether the screen showed the question then.
  std::vector<std::pair<std::string, bool>> heard;
  auto said = s.trainer.russianShown;
  s.trainer.russianShown = [&](std::string_view list, const WordEntry& pair) {
    EXPECT_EQ(list, "words");
    EXPECT_NE(std::find(entries.begin(), entries.end(), pair), entries.end());
    const bool question = test::Row(s.trainer.screen, 7).find("Translate:") != std::string::npos;
    heard.push_back({pair.russian, question});
    said(list, pair);
  };
  test::QuizDriver driver(s);
  driver.answerWrong = [&](const std::string& prompt) { return prompt == entries[1].english; };
  // F2 on the first question, before it is answered: the question again.
  enum { Before, Pressed, After } f2 = Before;
  std::vector<std::string> beforeF2;
  s.presenter.OnWait([&](const Screen& screen) {
    if (f2 == Before && heard.size() == 1) {
      f2 = Pressed;
      speaker.Drain();
      beforeF2 = engine.rendered;
      s.presenter.Press(ExtendedKey(kScanF1 + 1));
      return;
    }
    if (f2 == Pressed) {
      f2 = After;
      speaker.Drain();
      ASSERT_EQ(beforeF2.size(), 1u);
      EXPECT_EQ(engine.rendered, (std::vector<std::string>{beforeF2[0], beforeF2[0]}));
    }
    driver.OnWait(screen);
  });
  s.Run([&] { RunQuestions(s.trainer); });
  speaker.Drain();
  // Two Russian questions with their feedback, then two English questions
  // heard only on their feedback.
  ASSERT_EQ(heard.size(), 6u);
  EXPECT_TRUE(heard[0].second);
  EXPECT_FALSE(heard[1].second);
  EXPECT_TRUE(heard[2].second);
  EXPECT_FALSE(heard[4].second);
  EXPECT_FALSE(heard[5].second);
  EXPECT_EQ(f2, After);
  DetachSpeaker(s.trainer);
}

// F2 says the Russian the screen shows, whatever was heard before: the
// entry being edited, every line of a page of the list, and nothing where
// no Russian is shown.
TEST(SpokenTrainer, F2SaysTheRussianOnTheScreen) {
  const std::string castle = Codes("замок"), houses = Codes("дома");
  struct Case {
    void (&flow)(Trainer&);
    std::vector<std::string> said;  // after the earlier utterance
  } cases[] = {
      {EditList, {"T:замок"}},
      {ViewList, {"T:замок, дома"}},
  };
  for (const Case& c : cases) {
    test::TrainerSession s;
    s.AddTemplate();
    LoadGlyphs(s.files, s.trainer.glyphs);
    s.dir.Write("list.rus", test::ListBytes({{"castle", castle}, {"houses", houses}}));
    s.presenter.Type("list");
    s.presenter.Press(CharKey(kEnter));
    FakeEngine engine;
    FakeAudio audio;
    Speaker speaker(engine, audio, {});
    AttachSpeaker(s.trainer, speaker);
    speaker.Say({"other", "at home", houses});
    speaker.Drain();
    engine.rendered.clear();
    s.presenter.Press(ExtendedKey(kScanF1 + 1));
    s.Run([&] { c.flow(s.trainer); });
    speaker.Drain();
    EXPECT_EQ(engine.rendered, c.said);
    DetachSpeaker(s.trainer);
  }
  // The name prompt before the list: no Russian, nothing said.
  test::TrainerSession s;
  FakeEngine engine;
  FakeAudio audio;
  Speaker speaker(engine, audio, {});
  AttachSpeaker(s.trainer, speaker);
  s.presenter.Press(ExtendedKey(kScanF1 + 1));
  s.Run([&] { ViewList(s.trainer); });
  speaker.Drain();
  EXPECT_TRUE(engine.rendered.empty());
  DetachSpeaker(s.trainer);
}

}  // namespace
}  // namespace zel::speech

// A review runs as a test does: the answer-style and question-kind menus,
// then one card after another on the question screen, judged as in a test,
// with the right or wrong screen and a progress line above it. Every card
// is asked once, in the direction it stands for; multiple choice takes its
// other choices from all the pairs of the reviewed lists; when the answer
// language of a card to review has fewer than four different expressions
// there, the test's notice says so and the question-kind menu comes again.
// Esc at a question, or after one, ends the session. The cards are
// scheduled with the weights fitted to the learner (fitted_schedule.h), and
// a card that this session made a leech is named on the summary.
#include "trainer/review/review_session.h"

#include <algorithm>
#include <set>

#include "trainer/memory/card_outlook.h"
#include "trainer/review/fitted_schedule.h"
#include "trainer/review/review_screens.h"
#include "trainer/testing/feedback_screens.h"
#include "trainer/testing/judging.h"
#include "trainer/testing/multiple_choice.h"
#include "trainer/testing/question_cycle.h"
#include "trainer/testing/test_random.h"
#include "trainer/testing/testing_menus.h"

namespace zel {
namespace {

// Every pair of the lists once: the pool of multiple-choice answers.
WordList ChoicePool(const std::vector<NamedList>& lists) {
  WordList pool;
  std::set<std::pair<std::string, std::string>> seen;
  for (const NamedList& named : lists) {
    for (const WordEntry& e : named.list.entries) {
      if (seen.insert({e.english, e.russian}).second) pool.entries.push_back(e);
    }
  }
  return pool;
}

enum class After { Next, Leave };

After EndOfCard(Trainer& t, bool last) {
  Screen& screen = t.screen;
  screen.SetForeground(7);
  if (last) {
    screen.MoveCursor(23, 1);
    screen.PrintBlanks(79);
    screen.PrintAt(23, 18, "You have reviewed every card of this session.");
    screen.PrintAt(24, 22, "Press <Enter> to see the summary.");
    screen.SetForeground(15);
    WaitEnterOrEsc(t);
    return After::Leave;
  }
  screen.PrintAt(24, 10, "Press  <Enter>  for the next card or   <Esc>   for the summary.");
  screen.SetForeground(15);
  return WaitEnterOrEsc(t) == EnterOrEsc::Enter ? After::Next : After::Leave;
}

// The question-kind menu until its choice suits every card of the plan;
// false when the user left it.
bool ChooseQuestionKind(Trainer& t, const std::vector<CardRef>& plan, size_t listCount) {
  TestingState& s = *t.testing;
  for (;;) {
    if (QuestionKindMenu(t) != VisitPlace::DirectionMenu) return false;
    if (s.questionKind != QuestionKind::MultipleChoice) return true;
    const auto tooFew = std::find_if(plan.begin(), plan.end(), [&](const CardRef& card) {
      return !HasFourDifferentAnswers(s.list, card.direction);
    });
    if (tooFew == plan.end()) return true;
    ShowTooFewChoices(t, tooFew->direction,
                      {listCount == 1 ? "this list has" : "these lists have",
                       "Press <2> at the next menu", "to type in the answers.", 27, 29});
  }
}

}  // namespace

void RunReview(Trainer& t, MemoryContext& memory, const std::vector<std::string>& names,
               int newPerDay) {
  std::vector<std::string> notices;
  const std::vector<NamedList> lists = LoadMemoryLists(t, names, notices);
  MemoryBook book = LoadShownBook(t.console, memory, notices);
  ScheduleWithFit(t.console, memory, book);
  const UtcSeconds now = memory.clock.Now();
  const UtcDay today = DayOf(now);
  const std::vector<CardRef> cards = CardsOf(lists);
  const std::vector<CardRef> plan = PlanReview(cards, book, today, newPerDay);

  if (plan.empty()) {
    NoticesShown(memory, ShowNothingDue(t, cards, book, today, notices));
    return;
  }

  TestingState& s = *t.testing;
  s.StartVisit();
  t.screen.SetScreenMode(TextMode);
  SeedRandom(s);
  AnswerStyleMenu(t);
  s.list = ChoicePool(lists);
  if (!ChooseQuestionKind(t, plan, lists.size())) return;

  ReviewTally tally;
  // The cards this session made leeches, for the summary.
  std::vector<CardRef> newLeeches;
  for (size_t i = 0; i < plan.size(); ++i) {
    const CardRef& card = plan[i];
    s.direction = card.direction;
    s.listName = card.list;
    s.promptText = PromptOf(card.pair, card.direction);
    s.rightAnswer = AnswerOf(card.pair, card.direction);
    if (s.questionKind == QuestionKind::MultipleChoice) {
      DrawRightSlot(s);
      if (!BuildChoices(s)) break;
    }
    if (!AskQuestion(t)) break;
    const bool right = AnswerIsRight(s, s.givenAnswer, s.rightAnswer);
    if (t.answerJudged) {
      t.answerJudged({card.list, card.pair.english, card.pair.russian, card.direction,
                      *s.questionKind, JudgingStyle(s), right});
    }
    const CardState* before = book.Find(card.pair, card.direction);
    const int lapsesBefore = before ? before->lapses : 0;
    book.Take(card.pair, card.direction, right, now);
    if (BecameLeech(lapsesBefore, book.Find(card.pair, card.direction)->lapses)) {
      newLeeches.push_back(card);
    }
    ++tally.reviewed;
    if (right) ++tally.right;
    if (right) {
      ShowRightScreen(t);
    } else {
      ShowWrongScreen(t);
    }
    ShowQuestionsLeft(t, static_cast<int>(plan.size() - i - 1), "Reviewing your cards.", 27);
    if (EndOfCard(t, i + 1 == plan.size()) == After::Leave) break;
  }
  // What a review now would still ask today: cards left when the session
  // was ended early, and new cards of today's number not yet shown.
  const std::vector<CardRef> left = PlanReview(cards, book, today, newPerDay);
  for (const Leech& leech : LeechesOf(newLeeches, book)) {
    notices.push_back(LeechNotice(leech, kMemoryNoticeWidth));
  }
  NoticesShown(memory, ShowReviewSummary(t, tally, cards, left, book, today, notices));
}

}  // namespace zel

// Routines: when each kind of wait resumes, and what stops a routine.
#include <cmath>
#include <string>
#include <vector>

#include "platform/core/core_fixture.h"
#include "platform/core/register.h"

namespace vesk {

// Runner's routines, Update and LateUpdate all write their name and the frame number to the
// journal, so the order of its lines shows where in a frame each wait resumes. StartCoroutine runs
// a routine up to its first wait at once; after that NextFrame and WaitForSeconds resume after
// Update, and WaitForEndOfFrame after LateUpdate. The tests step the world by whole frames and
// often clear the journal first, to drop lines written during set-up.
class Runner : public Behaviour {
  VESK_COMPONENT(Runner, Behaviour)

 public:
  /// Waits `seconds`, noting the frame it resumes in.
  Routine Timer(float seconds) {
    co_await WaitForSeconds(seconds);
    test::Note("timer@" + std::to_string(Time::frameCount()));
  }
  /// Notes every frame it runs in, for `frames` frames.
  Routine Ticker(int frames) {
    // The note comes before the wait, so the first tick is written inside StartCoroutine and the
    // wait after the last tick ends without a line.
    for (int i = 0; i < frames; ++i) {
      test::Note("tick@" + std::to_string(Time::frameCount()));
      co_await NextFrame();
    }
  }
  Routine EndOfFrames() {
    // Never finishes by itself, so it lasts until it is stopped or its owner goes away.
    for (;;) {
      co_await WaitForEndOfFrame();
      test::Note("eof@" + std::to_string(Time::frameCount()));
    }
  }
  Routine SelfDestruct() {
    co_await NextFrame();
    test::Note("destroying");
    // Destroys the owner while its routine is still running. The code up to the next wait may
    // finish, but nothing after that wait may run.
    Destroy(gameObject());
    co_await NextFrame();
    test::Note("after destroy");
  }
  Routine Nested() {
    test::Note("outer");
    StartCoroutine(Ticker(1));
    co_await NextFrame();
    test::Note("outer again");
  }

 protected:
  void Update() override {
    if (startInUpdate_) {
      // Cleared before the start, so only one Update launches a ticker.
      startInUpdate_ = false;
      StartCoroutine(Ticker(2));
    }
    test::Note("update@" + std::to_string(Time::frameCount()));
  }
  void LateUpdate() override { test::Note("late@" + std::to_string(Time::frameCount())); }

 public:
  void StartTickerInNextUpdate() { startInUpdate_ = true; }

 private:
  bool startInUpdate_ = false;
};
VESK_REGISTER(Runner)

namespace test {
namespace {

using Lines = std::vector<std::string>;

class Routines : public CoreTest {
 protected:
  Runner* MakeRunner() { return Make("Runner")->AddComponent<Runner>(); }
  // Copies the journal without the lines that begin with the prefix; rfind with position 0 matches
  // at the start of a line only.
  static Lines Without(const std::string& prefix) {
    Lines out;
    for (const auto& l : Journal())
      if (l.rfind(prefix, 0) != 0) out.push_back(l);
    return out;
  }
};

TEST_F(Routines, WaitForSecondsResumesOnTheFirstFrameWhoseTimeHasPassed) {
  dt = 0.1f;
  Runner* r = MakeRunner();
  Step();
  r->StartCoroutine(r->Timer(0.25f));  // started at 0.1 s: due at 0.35 s, in the frame that reaches 0.4 s
  // The first Step was frame 0, so these frames reach 0.2, 0.3 and 0.4 s as frames 1, 2 and 3; 0.3
  // is still short of 0.35.
  Step(5);
  EXPECT_EQ(JournalOf("timer"), (Lines{"timer@3"}));
}

TEST_F(Routines, WaitForSecondsIsScaledAndFrozenAtTimeScaleZero) {
  dt = 0.1f;
  Runner* r = MakeRunner();
  Time::SetTimeScale(0.5f);
  r->StartCoroutine(r->Timer(0.5f));
  // Each frame adds 0.1 * 0.5 = 0.05 s of game time, so nine frames reach 0.45 s and the tenth,
  // frame 9, reaches the 0.5 s asked for.
  Step(9);
  EXPECT_TRUE(JournalOf("timer").empty());
  Step();
  EXPECT_EQ(JournalOf("timer"), (Lines{"timer@9"}));

  Journal().clear();
  Time::SetTimeScale(0);
  r->StartCoroutine(r->Timer(0.1f));
  Step(50);
  EXPECT_TRUE(JournalOf("timer").empty());
}

TEST_F(Routines, ZeroSecondWaitNeverResumesInTheFrameItWasAskedIn) {
  Runner* r = MakeRunner();
  Step();
  Journal().clear();
  // Already due when it is asked for, yet it resumes only in the routine pass of the next frame,
  // after that frame's Update.
  r->StartCoroutine(r->Timer(0));
  Step();
  EXPECT_EQ(Without("late"), (Lines{"update@1", "timer@1"}));
}

TEST_F(Routines, NonFiniteWaitIsReportedAndWaitsOneFrame) {
  LogCapture log;
  Runner* r = MakeRunner();
  Step();
  r->StartCoroutine(r->Timer(NAN));
  // Checked before the next Step: the routine reaches its wait inside StartCoroutine, so the
  // message is logged there, naming the component and its object.
  EXPECT_EQ(log.Count("WaitForSeconds"), 1);
  EXPECT_EQ(log.Count("Runner on \"Runner\""), 1);
  Step();
  EXPECT_EQ(JournalOf("timer"), (Lines{"timer@1"}));
}

TEST_F(Routines, NextFrameResumesAfterUpdateEachFrame) {
  Runner* r = MakeRunner();
  Step();
  r->StartTickerInNextUpdate();
  Journal().clear();
  Step(3);
  // The first step runs inside Update, as StartCoroutine runs a routine to its first wait at once.
  EXPECT_EQ(Without("late"), (Lines{"tick@1", "update@1", "update@2", "tick@2", "update@3"}));
}

TEST_F(Routines, RoutineStartedBetweenFramesResumesInTheNextFrame) {
  Runner* r = MakeRunner();
  r->StartCoroutine(r->Ticker(3));  // as set-up code or Awake would
  Step(2);
  EXPECT_EQ(JournalOf("tick"), (Lines{"tick@0", "tick@0", "tick@1"}))
      << "the first tick runs at once, the next in the first frame's routine pass";
}

TEST_F(Routines, WaitForEndOfFrameResumesAfterLateUpdate) {
  Runner* r = MakeRunner();
  r->StartCoroutine(r->EndOfFrames());
  Step(2);
  EXPECT_EQ(Journal(), (Lines{"update@0", "late@0", "eof@0", "update@1", "late@1", "eof@1"}));
}

TEST_F(Routines, DeactivationStopsRoutinesAndDisablingDoesNot) {
  Runner* r = MakeRunner();
  r->StartCoroutine(r->Ticker(100));
  Step(2);
  r->SetEnabled(false);
  Journal().clear();
  Step(2);
  EXPECT_EQ(JournalOf("tick").size(), 2u) << "a disabled component's routines go on";

  r->SetEnabled(true);
  // Off and on again with no frame between, so the routine has to end at the deactivation itself
  // and not at a later check.
  r->gameObject()->SetActive(false);
  r->gameObject()->SetActive(true);
  Journal().clear();
  Step(3);
  EXPECT_TRUE(JournalOf("tick").empty()) << "deactivation ends the routine for good";
}

TEST_F(Routines, StartingOnAnInactiveObjectIsRefused) {
  LogCapture log;
  Runner* r = MakeRunner();
  r->gameObject()->SetActive(false);
  // Id 0 means nothing was started. Calling Ticker only creates the routine; its body has not run,
  // which is why no tick appears.
  EXPECT_EQ(r->StartCoroutine(r->Ticker(3)), 0u);
  EXPECT_EQ(log.Count("inactive"), 1);
  EXPECT_TRUE(JournalOf("tick").empty());
}

TEST_F(Routines, StopCoroutineStopsOnlyThatOne) {
  Runner* r = MakeRunner();
  RoutineId first = r->StartCoroutine(r->Ticker(100));
  RoutineId second = r->StartCoroutine(r->EndOfFrames());
  EXPECT_NE(first, second);
  r->StopCoroutine(first);
  // Drops the tick written when the routine started, so any tick found afterwards would come from
  // the stopped routine.
  Journal().clear();
  Step(2);
  EXPECT_TRUE(JournalOf("tick").empty());
  EXPECT_EQ(JournalOf("eof").size(), 2u);
  r->StopAllCoroutines();
  Journal().clear();
  Step(2);
  EXPECT_TRUE(JournalOf("eof").empty());
}

TEST_F(Routines, DestroyingTheOwnerEndsItsRoutines) {
  Runner* r = MakeRunner();
  r->StartCoroutine(r->Ticker(100));
  r->StartCoroutine(r->Timer(5));
  Destroy(r->gameObject());
  // One frame lets the destruction take effect before the journal is cleared. The 6 s simulated
  // below go past the 5 s timer, which would show up if it were still waiting.
  Step();
  Journal().clear();
  Step(3);
  Simulate(6);
  EXPECT_TRUE(Journal().empty());
}

TEST_F(Routines, RoutineCanDestroyItsOwnObject) {
  Runner* r = MakeRunner();
  r->StartCoroutine(r->SelfDestruct());
  Step(3);
  EXPECT_EQ(JournalOf("destroying").size(), 1u);
  EXPECT_TRUE(JournalOf("after destroy").empty());
  EXPECT_EQ(GameObject::Find("Runner"), nullptr);
}

TEST_F(Routines, RoutineStartedFromARoutineWaitsForTheNextPass) {
  Runner* r = MakeRunner();
  Step();
  r->StartCoroutine(r->Nested());
  // Clears "outer" and the inner ticker's first line, both written inside StartCoroutine.
  // Ticker(1) has nothing to note after its wait, so only "outer again" is left.
  Journal().clear();
  Step(2);
  EXPECT_EQ(Without("late"), (Lines{"update@1", "outer again", "update@2"}))
      << "the inner ticker ran its first step at once, inside Nested";
}

}  // namespace
}  // namespace test
}  // namespace vesk

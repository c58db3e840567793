// Calls by name on a timer: once, repeating (also faster than the frame
// rate), cancelling, and what happens when the owner goes away.
#include <cmath>
#include <string>

#include "platform/core/core_fixture.h"
#include "platform/core/register.h"

namespace vesk {

// Exercises calls scheduled by method name on a component. Beacon registers three methods by name
// and counts how often two of them run, while the third destroys its owner. The tests schedule
// calls with Invoke or InvokeRepeating, advance frames with Step or Simulate, then compare the
// counters with the number of calls due by that time. Frame length and time scale are set per
// test, because they decide in which frame a call falls.
class Beacon : public Behaviour {
  VESK_COMPONENT(Beacon, Behaviour)

 public:
  static void Reflect(TypeBuilder<Beacon>& t) {
    // Only names registered here can be called by name; "Explode" is not among them, which the
    // last test relies on.
    t.Method(VESK_MEMBER(Beacon, Ping)).Method(VESK_MEMBER(Beacon, Pong)).Method(VESK_MEMBER(Beacon, Vanish));
  }
  void Ping() {
    ++pings;
    lastPingTime = Time::time();
  }
  void Pong() { ++pongs; }
  void Vanish() { Destroy(gameObject()); }
  int pings = 0;
  int pongs = 0;
  float lastPingTime = -1;
};
VESK_REGISTER(Beacon)

// Writes down which of its calls ran, in order, across every recorder.
class CallOrder : public Behaviour {
  VESK_COMPONENT(CallOrder, Behaviour)

 public:
  static void Reflect(TypeBuilder<CallOrder>& t) {
    t.Method(VESK_MEMBER(CallOrder, A))
        .Method(VESK_MEMBER(CallOrder, B))
        .Method(VESK_MEMBER(CallOrder, Chain));
  }
  void A() { journal += tag + "A "; }
  void B() { journal += tag + "B "; }
  // Asks for another call due at once: it waits for the next frame's pass.
  void Chain() {
    journal += tag + "Chain ";
    Invoke("A", 0);
  }
  std::string tag;
  static inline std::string journal;
};
VESK_REGISTER(CallOrder)

namespace test {
namespace {

class Invokes : public CoreTest {
 protected:
  Beacon* MakeBeacon(const char* name = "Beacon") { return Make(name)->AddComponent<Beacon>(); }
};

TEST_F(Invokes, InvokeCallsOnceOnTheFirstFrameWhoseTimeHasCome) {
  dt = 0.1f;
  Beacon* b = MakeBeacon();
  // With frames of 0.1 s the due time lies between 0.4 and 0.5: four steps call nothing, and the
  // fifth calls with the clock at 0.5.
  b->Invoke("Ping", 0.45f);
  EXPECT_TRUE(b->IsInvoking("Ping"));
  EXPECT_TRUE(b->IsInvoking());
  EXPECT_FALSE(b->IsInvoking("Pong"));
  Step(4);
  EXPECT_EQ(b->pings, 0);
  Step();
  EXPECT_EQ(b->pings, 1);
  EXPECT_NEAR(b->lastPingTime, 0.5f, 1e-5);
  EXPECT_FALSE(b->IsInvoking("Ping"));
  Step(10);
  EXPECT_EQ(b->pings, 1);
}

TEST_F(Invokes, InvokeFollowsScaledTime) {
  dt = 0.1f;
  Beacon* b = MakeBeacon();
  Time::SetTimeScale(0);
  b->Invoke("Ping", 0.2f);
  Step(20);
  EXPECT_EQ(b->pings, 0);
  // At half speed a 0.1 s frame adds 0.05 s. Three frames reach 0.15 and the fourth reaches the
  // 0.2 that is due; the 20 frames at scale 0 added nothing.
  Time::SetTimeScale(0.5f);
  Step(3);
  EXPECT_EQ(b->pings, 0);
  Step();
  EXPECT_EQ(b->pings, 1);
}

TEST_F(Invokes, RepeatingCallsKeepTheirRateAcrossFrames) {
  dt = 0.1f;
  Beacon* b = MakeBeacon();
  b->InvokeRepeating("Ping", 0.25f, 0.5f);
  Simulate(2.0);  // calls due at 0.25, 0.75, 1.25, 1.75
  EXPECT_EQ(b->pings, 4);
  EXPECT_TRUE(b->IsInvoking("Ping"));
  b->CancelInvoke("Ping");
  EXPECT_FALSE(b->IsInvoking());
  Simulate(2.0);
  EXPECT_EQ(b->pings, 4);
}

TEST_F(Invokes, RepeatingFasterThanTheFrameRateCatchesUpWithinEachFrame) {
  Beacon* b = MakeBeacon();
  const float rate = 0.005f;
  b->InvokeRepeating("Ping", 0, rate);
  Step();
  // Due at 0, 0.005, 0.010, 0.015 within the first 1/60 s.
  EXPECT_EQ(b->pings, 4);
  // One frame has already run, so this brings the total to about one second.
  Simulate(1.0f - dt);
  const double now = Time::timeAsDouble();
  // One call at time 0 plus one for each full period: at 1 s that is 1 + 200 = 201. The 1e-4 keeps
  // a quotient such as 199.99999 from being floored to 199.
  EXPECT_EQ(b->pings, 1 + static_cast<int>(std::floor(now / static_cast<double>(rate) + 1e-4)));
}

// Due calls run in time order whatever order they were asked in; calls due at the same time run
// in the order they were asked for; a call asked for during the pass waits for the next frame.
TEST_F(Invokes, DueCallsRunInTimeOrderTiesInAskedOrder) {
  dt = 0.1f;
  CallOrder::journal.clear();
  auto* x = Make("X")->AddComponent<CallOrder>();
  auto* y = Make("Y")->AddComponent<CallOrder>();
  // One character each: g++ 12 at -O2 and above reads assigning a literal here as an overlapping
  // memcpy of impossible size (a -Wrestrict false positive in <string>).
  x->tag = 'x';
  y->tag = 'y';
  x->Invoke("B", 0.25f);
  y->Invoke("A", 0.05f);
  x->Invoke("A", 0.05f);
  y->Invoke("Chain", 0.15f);
  x->Invoke("B", 5);
  x->CancelInvoke("B");  // both of x's B calls
  Step();
  EXPECT_EQ(CallOrder::journal, "yA xA ");
  Step();
  EXPECT_EQ(CallOrder::journal, "yA xA yChain ") << "the chained call waits";
  Step();
  EXPECT_EQ(CallOrder::journal, "yA xA yChain yA ");
  Step(60);
  EXPECT_EQ(CallOrder::journal, "yA xA yChain yA ") << "cancelled calls never run";
  EXPECT_FALSE(x->IsInvoking());
}

TEST_F(Invokes, CancelInvokeByNameLeavesTheOthers) {
  dt = 0.1f;
  Beacon* b = MakeBeacon();
  b->InvokeRepeating("Ping", 0.1f, 0.1f);
  b->InvokeRepeating("Pong", 0.1f, 0.1f);
  Step(2);
  b->CancelInvoke("Ping");
  EXPECT_FALSE(b->IsInvoking("Ping"));
  EXPECT_TRUE(b->IsInvoking("Pong"));
  Step(3);
  // Ping ran at 0.1 and 0.2 before it was cancelled; Pong ran in all five frames.
  EXPECT_EQ(b->pings, 2);
  EXPECT_EQ(b->pongs, 5);
  // Without a name, everything still scheduled on the component is dropped.
  b->CancelInvoke();
  Step(3);
  EXPECT_EQ(b->pongs, 5);
}

TEST_F(Invokes, CallsStopWithTheirOwnerAndOthersGoOn) {
  dt = 0.1f;
  Beacon* doomed = MakeBeacon("Doomed");
  Beacon* other = MakeBeacon("Other");
  doomed->InvokeRepeating("Ping", 0, 0.1f);
  other->InvokeRepeating("Ping", 0, 0.1f);
  doomed->Invoke("Vanish", 0.25f);  // the owner destroys itself from a scheduled call
  Simulate(1.0);
  EXPECT_EQ(GameObject::Find("Doomed"), nullptr);
  // A lower bound, because rounding decides whether the call due at 1.0 still falls inside the
  // simulated second: 0 to 0.9 gives 10, and 1.0 would make it 11.
  EXPECT_GE(other->pings, 10);
  EXPECT_FALSE(other->IsInvoking("Vanish"));
  EXPECT_TRUE(other->IsInvoking("Ping"));
}

TEST_F(Invokes, CallsGoOnForDisabledAndInactiveOwners) {
  dt = 0.1f;
  Beacon* b = MakeBeacon();
  b->InvokeRepeating("Ping", 0.1f, 0.1f);
  b->SetEnabled(false);
  Step(2);
  EXPECT_EQ(b->pings, 2);
  // The component is still disabled here, so both switches are off for the next two frames.
  b->gameObject()->SetActive(false);
  Step(2);
  EXPECT_EQ(b->pings, 4) << "scheduled calls belong to the component, not to its active state";
}

TEST_F(Invokes, UnknownMethodLogsTypeAndNameAndSchedulesNothing) {
  LogCapture log;
  Beacon* b = MakeBeacon();
  b->Invoke("Explode", 0.1f);
  b->InvokeRepeating("Explode", 0.1f, 0.1f);
  EXPECT_EQ(log.Count(LogLevel::Error), 2);
  EXPECT_EQ(log.Count("Beacon"), 2);
  EXPECT_EQ(log.Count("\"Explode\""), 2);
  EXPECT_FALSE(b->IsInvoking());
  Step(20);

  log.Clear();
  b->InvokeRepeating("Ping", 0, 0);  // a zero rate would loop for ever within a frame
  EXPECT_EQ(log.Count("rate"), 1);
  EXPECT_FALSE(b->IsInvoking());

  log.Clear();
  EXPECT_FALSE(World::CallByName(*b, "Explode"));
  EXPECT_EQ(log.Count("Beacon has no method \"Explode\""), 1);
  EXPECT_TRUE(World::CallByName(*b, "Ping"));
  // Exactly 1 without any step in between: CallByName runs the method at once, and the refused
  // zero-rate repeat added no call.
  EXPECT_EQ(b->pings, 1);
}

}  // namespace
}  // namespace test
}  // namespace vesk

// Component registration that cannot be misused: names used twice stop the
// program at registration, and by-name calls take only an argument of the
// method's kind (a script asking for a delay of "soon" is an error, not 0).
#include <cmath>
#include <string>
#include <vector>

#include "platform/core/core_fixture.h"
#include "platform/core/register.h"

namespace vesk {

// CallProbe has a method for each kind of argument, and each writes a line to the journal, so a
// by-name call is proved by its text and a refused one by an empty journal plus one logged error.
// The remaining tests look at registration itself: they run a TypeBuilder or RecordBuilder by hand
// and expect a repeated name to end the process. Those run as death tests, since the refusal does
// not return to the caller.
class CallProbe : public Behaviour {
  VESK_COMPONENT(CallProbe, Behaviour)

 public:
  static void Reflect(TypeBuilder<CallProbe>& t) {
    t.Field(VESK_MEMBER(CallProbe, Rate))
        .Method(VESK_MEMBER(CallProbe, Delay))
        .Method(VESK_MEMBER(CallProbe, Count))
        .Method(VESK_MEMBER(CallProbe, Say))
        .Method(VESK_MEMBER(CallProbe, Toggle))
        .Method(VESK_MEMBER(CallProbe, Fire));
  }
  float Rate = 1;
  // Printing through Value gives "2.5" and "0", where std::to_string would give "2.500000" and
  // "0.000000".
  void Delay(float seconds) { Note("Delay " + Value(seconds).ToJson()); }
  void Count(int n) { Note("Count " + std::to_string(n)); }
  void Say(const std::string& text) { Note("Say " + text); }
  void Toggle(bool on) { Note(on ? "Toggle on" : "Toggle off"); }
  void Fire() { Note("Fire"); }

 private:
  // The qualification matters: plain Note would find this function again and call itself.
  static void Note(std::string line) { test::Note(std::move(line)); }
};
VESK_REGISTER(CallProbe)

namespace test {
namespace {

// Each case sets either ran or expected and leaves the other null; the test branches on ran. An
// empty Value stands for a call without an argument.
struct CallCase {
  const char* method;
  Value argument;
  const char* ran;       // the journal line of the call, or null when it is refused
  const char* expected;  // the kind named in the refusal
};

class ByNameCall : public CoreTest, public ::testing::WithParamInterface<CallCase> {};

TEST_P(ByNameCall, RunsOnlyWithAnArgumentOfTheMethodsKind) {
  const CallCase& c = GetParam();
  auto* probe = Make("Probe")->AddComponent<CallProbe>();
  LogCapture log;
  const bool ran = World::CallByName(*probe, c.method, c.argument);
  EXPECT_EQ(ran, c.ran != nullptr);
  if (c.ran) {
    EXPECT_EQ(Journal(), std::vector<std::string>{c.ran});
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
  } else {
    EXPECT_TRUE(Journal().empty()) << "a refused call must not run";
    // Stops the test unless there is exactly one error, because the next line reads entry 0.
    ASSERT_EQ(log.Count(LogLevel::Error), 1);
    const std::string& text = log.entries()[0].text;
    EXPECT_NE(text.find(std::string("CallProbe.") + c.method), std::string::npos) << text;
    EXPECT_NE(text.find(std::string("takes ") + c.expected), std::string::npos) << text;
    // The refusal quotes the argument as JSON, so "soon" appears with its quotes and the number 4
    // without them.
    EXPECT_NE(text.find(c.argument.ToJson()), std::string::npos) << text;
    EXPECT_NE(text.find("\"Probe\""), std::string::npos) << text;
  }
}

// An empty argument becomes the kind's zero, so Delay runs with 0. Toggle takes the number 0 as
// false but not the string "yes", while Delay refuses true. Fire takes nothing and ignores what it
// is given.
INSTANTIATE_TEST_SUITE_P(Arguments, ByNameCall,
                         ::testing::Values(CallCase{"Delay", Value("soon"), nullptr, "a number"},
                                           CallCase{"Delay", Value(true), nullptr, "a number"},
                                           CallCase{"Delay", Value(2.5), "Delay 2.5", nullptr},
                                           CallCase{"Delay", Value(), "Delay 0", nullptr},
                                           CallCase{"Count", Value(2.5), nullptr, "a whole number"},
                                           CallCase{"Count", Value(-3), "Count -3", nullptr},
                                           CallCase{"Say", Value(4), nullptr, "a string"},
                                           CallCase{"Say", Value("hello"), "Say hello", nullptr},
                                           CallCase{"Toggle", Value("yes"), nullptr, "true or false"},
                                           CallCase{"Toggle", Value(true), "Toggle on", nullptr},
                                           CallCase{"Toggle", Value(0), "Toggle off", nullptr},
                                           CallCase{"Fire", Value("ignored"), "Fire", nullptr}));

TEST_F(CoreTest, ScheduledCallsOfAMethodWithAnArgumentRunWithItsDefault) {
  auto* probe = Make("Probe")->AddComponent<CallProbe>();
  // Invoke passes no argument, so Delay gets 0; the 0.1 s is the wait before the call and not its
  // parameter. Simulating 0.2 s goes past that moment.
  probe->Invoke("Delay", 0.1f);
  Simulate(0.2f);
  EXPECT_EQ(Journal(), std::vector<std::string>{"Delay 0"});
}

TEST(Registration, TheMemberMacroNamesTheFieldAfterItsMember) {
  const FieldInfo* f = CallProbe::StaticType().FindField("Rate");
  ASSERT_NE(f, nullptr);
  CallProbe probe;
  // access takes a Component pointer, so the probe is converted to its base first; the result must
  // be the address of the member in this very object. The probe needs no GameObject for that.
  EXPECT_EQ(f->access(static_cast<Component*>(&probe)), &probe.Rate);
}

// Each name taken twice stops the program at start-up with a message naming
// the type and the name.
TEST(RegistrationDeathTest, ANameUsedTwiceIsRefused) {
  // In this style gtest starts the test program anew for each death check instead of only forking,
  // which suits a process that may have other threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Builds a new type called "Twice" on top of CallProbe for each check, so names from one check
  // cannot cause the failure of the next.
  auto build = [](auto fill) {
    TypeInfo info;
    info.name = "Twice";
    info.base = &CallProbe::StaticType();
    TypeBuilder<CallProbe> t(info);
    fill(t);
  };
  EXPECT_DEATH(build([](TypeBuilder<CallProbe>& t) {
                 t.Field("Speed", &CallProbe::Rate).Field("Speed", &CallProbe::Rate);
               }),
               "Twice registers the field \"Speed\" twice");
  // One registration is enough to fail, as CallProbe already has Rate. Fields of the base count as
  // taken, and Hidden is held to the same rule as Field.
  EXPECT_DEATH(build([](TypeBuilder<CallProbe>& t) { t.Hidden(VESK_MEMBER(CallProbe, Rate)); }),
               "Twice registers the field \"Rate\" twice")
      << "a field of the base is taken too";
  EXPECT_DEATH(build([](TypeBuilder<CallProbe>& t) {
                 t.Method("Go", &CallProbe::Fire).Method("Go", &CallProbe::Fire);
               }),
               "Twice registers the method \"Go\" twice");
  // A derived type may register a method of its base's name again.
  build([](TypeBuilder<CallProbe>& t) { t.Method(VESK_MEMBER(CallProbe, Fire)); });
}

// Reflect stays empty because the test adds the fields itself, through its own RecordBuilder.
struct Pair {
  float a = 0;
  static void Reflect(RecordBuilder<Pair>&) {}
};

TEST(RegistrationDeathTest, ARecordFieldUsedTwiceIsRefused) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        std::vector<FieldInfo> fields;
        RecordBuilder<Pair> r(fields);
        r.Field(VESK_MEMBER(Pair, a)).Field(VESK_MEMBER(Pair, a));
      },
      "the field \"a\" twice");
}

}  // namespace
}  // namespace test
}  // namespace vesk

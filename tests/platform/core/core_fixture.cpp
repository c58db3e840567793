#include "platform/core/core_fixture.h"

#include <memory>

#include "platform/core/subsystem.h"

namespace vesk::test {

std::vector<std::string>& Journal() {
  static std::vector<std::string> journal;
  return journal;
}

void Note(std::string line) {
  Journal().push_back(std::move(line));
}

std::vector<std::string> JournalOf(const std::string& prefix) {
  std::vector<std::string> out;
  for (const auto& line : Journal())
    if (line.rfind(prefix, 0) == 0) out.push_back(line);
  return out;
}

namespace {
bool g_subsystemJournal = false;

// Stands where a physics, input, UI or animation module would and writes
// down when the frame calls it.
class JournalSubsystem : public Subsystem {
 public:
  void FixedAnimate(float) override { Write("FixedAnimate"); }
  void PhysicsStep(float) override { Write("PhysicsStep"); }
  void PollInput(float) override { Write("PollInput"); }
  void DeliverUI() override { Write("DeliverUI"); }
  void Animate(float) override { Write("Animate"); }
  void Render() override { Write("Render"); }
  void EndOfFrame() override { Write("EndOfFrame"); }

 private:
  static void Write(const char* hook) {
    if (g_subsystemJournal) Note(std::string("sys:") + hook);
  }
};

// Its initialiser runs with the program's static setup, so the factory is registered before a test
// builds a World.
[[maybe_unused]] const bool registered = [] {
  SubsystemRegistry::Register(1000, [] { return std::make_unique<JournalSubsystem>(); });
  return true;
}();
}  // namespace

void SetSubsystemJournal(bool on) {
  g_subsystemJournal = on;
}

}  // namespace vesk::test

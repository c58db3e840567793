#pragma once
// `vesk play --record`: what the devices reported each frame, written as a
// `vesk run` script (steps by frame number) that feeds the scripted device
// the same states, so the headless runner replays the session exactly.
#include <memory>
#include <string>
#include <utility>

#include "platform/input/input_device.h"
#include "platform/input/input_state.h"

namespace vesk {

class InputRecorder {
 public:
  /// Notes the state the devices gave for `frame` (frames counted from 0 as `vesk run` counts them).
  void Add(long frame, const InputState& state);
  /// The script so far: {"steps": [...]}.
  std::string ToJson() const;
  /// Writes the script (a temporary file renamed into place); false with `error`.
  bool Save(const std::string& path, std::string& error) const;

 private:
  InputState last_;
  std::string steps_;
  int stepCount_ = 0;
  void Step(long frame, const std::string& body);
};

/// A device that hands on what another device reports and records it.
class RecordingInputDevice : public InputDevice {
 public:
  RecordingInputDevice(std::unique_ptr<InputDevice> inner, InputRecorder& recorder, const long& frame)
      : inner_(std::move(inner)), recorder_(recorder), frame_(frame) {}
  void Poll(InputState& state) override {
    inner_->Poll(state);
    recorder_.Add(frame_, state);
  }
  void Rumble(float strength, float seconds) override { inner_->Rumble(strength, seconds); }
  InputDevice* inner() const { return inner_.get(); }

 private:
  std::unique_ptr<InputDevice> inner_;
  InputRecorder& recorder_;
  const long& frame_;
};

}  // namespace vesk

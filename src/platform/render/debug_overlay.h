#pragma once
// The F3 overlay of the window front end: frame time and its split, objects
// and bodies alive, and live plots of watched values (Dear ImGui underneath,
// drawn over the game's picture; the gameplay never sees it).
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vesk {

class RenderWindow;

struct OverlayFigures {
  float frameMs = 0, simulationMs = 0, physicsMs = 0, animationMs = 0, drawingMs = 0;
  int objects = 0, bodies = 0, glCalls = 0, meshes = 0;
  struct Plot {
    std::string label;
    std::vector<float> samples;  // oldest first
  };
  std::vector<Plot> plots;
  /// Files saved while playing that did not read, each with its reader's messages: shown whether
  /// or not the overlay is open, until the file reads again.
  std::vector<std::string> problems;
};

class DebugOverlay {
 public:
  /// Starts ImGui on the window's GL context; null with `error` when it cannot.
  static std::unique_ptr<DebugOverlay> Create(RenderWindow& window, std::string& error);
  ~DebugOverlay();
  DebugOverlay(const DebugOverlay&) = delete;
  DebugOverlay& operator=(const DebugOverlay&) = delete;

  /// Lets ImGui see an SDL event (a `const SDL_Event*`) while shown.
  void HandleEvent(const void* sdlEvent);
  /// Draws the overlay into the window's framebuffer (only the problems when it is closed).
  void Draw(const OverlayFigures& figures);

  /// Whether the overlay's panels take the mouse (the pointer is over one) or the keys (a field is
  /// being typed in) this frame: the game should not have them then.
  bool wantsMouse() const;
  bool wantsKeyboard() const;

  bool visible = false;
  /// Further panels drawn in the overlay's frame, after its own (the live inspector).
  std::function<void()> panels;

 private:
  struct Impl;
  explicit DebugOverlay(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace vesk

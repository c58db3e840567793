/*
 * Runs a Dear ImGui context on the game's window and turns a frame's figures into a timing window,
 * value plots and a list of problems. Create starts the context and its SDL and OpenGL backends,
 * and Impl undoes whatever part of that succeeded. Events reach ImGui only while the overlay is
 * visible, and Draw runs one whole ImGui frame. ImGui's current context is global, so each method
 * selects its own before calling ImGui.
 */
#include "platform/render/debug_overlay.h"

#include <utility>

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include "platform/render/render_window.h"

namespace vesk {

struct DebugOverlay::Impl {
  ImGuiContext* context = nullptr;
  bool sdlStarted = false, glStarted = false;
  ~Impl() {
    if (!context) return;
    ImGui::SetCurrentContext(context);
    // The backends work on the current context, so they shut down before it is destroyed, in the
    // reverse of their starting order.
    if (glStarted) ImGui_ImplOpenGL3_Shutdown();
    if (sdlStarted) ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext(context);
  }
};

DebugOverlay::DebugOverlay(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
DebugOverlay::~DebugOverlay() = default;

std::unique_ptr<DebugOverlay> DebugOverlay::Create(RenderWindow& window, std::string& error) {
  auto d = std::make_unique<Impl>();
  d->context = ImGui::CreateContext();
  ImGui::SetCurrentContext(d->context);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // no imgui.ini beside the player's files
  ImGui::StyleColorsDark();
  d->sdlStarted =
      ImGui_ImplSDL2_InitForOpenGL(static_cast<SDL_Window*>(window.sdlWindow()), window.glContext());
#if defined(__EMSCRIPTEN__)
  d->glStarted = d->sdlStarted && ImGui_ImplOpenGL3_Init("#version 300 es");
#else
  d->glStarted = d->sdlStarted && ImGui_ImplOpenGL3_Init("#version 330 core");
#endif
  // A failed SDL start skips the OpenGL one, so this test covers both. Returning destroys `d`,
  // which shuts down only what started.
  if (!d->glStarted) {
    error = "the debug overlay cannot start";
    return nullptr;
  }
  return std::unique_ptr<DebugOverlay>(new DebugOverlay(std::move(d)));
}

void DebugOverlay::HandleEvent(const void* sdlEvent) {
  if (!visible || !sdlEvent) return;
  ImGui::SetCurrentContext(impl_->context);
  ImGui_ImplSDL2_ProcessEvent(static_cast<const SDL_Event*>(sdlEvent));
}

namespace {
// The files that did not read, at the bottom of the picture where the game's own HUD is thin.
void DrawProblems(const std::vector<std::string>& problems) {
  const ImVec2 size = ImGui::GetIO().DisplaySize;
  // The pivot (0, 1) pins the window's lower left corner, so it grows upward: on a display 720
  // high its bottom edge stays at 712 and its height stops at 432.
  ImGui::SetNextWindowPos(ImVec2(8, size.y - 8), ImGuiCond_Always, ImVec2(0, 1));
  ImGui::SetNextWindowSizeConstraints(ImVec2(0, 0), ImVec2(size.x - 16, size.y * 0.6f));
  ImGui::SetNextWindowBgAlpha(0.85f);
  ImGui::Begin("Files that did not read (the game keeps the last good ones)", nullptr,
               ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoFocusOnAppearing);
  for (const std::string& p : problems) ImGui::TextColored(ImVec4(1.0f, 0.45f, 0.4f, 1.0f), "%s", p.c_str());
  ImGui::End();
}
}  // namespace

bool DebugOverlay::wantsMouse() const {
  ImGui::SetCurrentContext(impl_->context);
  // ImGui updates this flag in NewFrame, so it can be stale once the overlay is hidden; `visible`
  // masks it.
  return visible && ImGui::GetIO().WantCaptureMouse;
}

bool DebugOverlay::wantsKeyboard() const {
  ImGui::SetCurrentContext(impl_->context);
  return visible && ImGui::GetIO().WantCaptureKeyboard;
}

void DebugOverlay::Draw(const OverlayFigures& f) {
  if (!visible && f.problems.empty()) return;
  ImGui::SetCurrentContext(impl_->context);
  // The backends go first because the SDL one supplies the display size and time step that
  // ImGui::NewFrame, and then DrawProblems, use.
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  if (!f.problems.empty()) DrawProblems(f.problems);
  if (!visible) {
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    return;
  }
  ImGui::SetNextWindowPos(ImVec2(8, 8), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowBgAlpha(0.75f);
  ImGui::Begin("Frame (F3)", nullptr, ImGuiWindowFlags_AlwaysAutoResize);
  ImGui::Text("frame      %6.2f ms", static_cast<double>(f.frameMs));
  ImGui::Text("simulation %6.2f ms", static_cast<double>(f.simulationMs));
  ImGui::Text("  physics  %6.2f ms", static_cast<double>(f.physicsMs));
  ImGui::Text("  animation%6.2f ms", static_cast<double>(f.animationMs));
  ImGui::Text("drawing    %6.2f ms", static_cast<double>(f.drawingMs));
  ImGui::Separator();
  ImGui::Text("objects %d, bodies %d", f.objects, f.bodies);
  ImGui::Text("meshes drawn %d, GL calls %d", f.meshes, f.glCalls);
  for (const auto& p : f.plots) {
    if (p.samples.empty()) continue;
    ImGui::Text("%s = %.4g", p.label.c_str(), static_cast<double>(p.samples.back()));
    // The ## prefix gives the plot an ID from its label without showing the label again, and
    // FLT_MAX for both limits fits the scale to the samples.
    ImGui::PlotLines(("##" + p.label).c_str(), p.samples.data(), static_cast<int>(p.samples.size()), 0,
                     nullptr, FLT_MAX, FLT_MAX, ImVec2(260, 48));
  }
  ImGui::End();
  if (panels) panels();
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace vesk

/*
 * Draws the current world as one finished picture on the default framebuffer. Creation builds the
 * programs and passes; each frame then fills a single FrameView from the world and hands it to the
 * scene, debug and UI passes in that order, so later ones land on top. They share one GL call
 * counter, reset when a frame starts and copied to the stats when it ends. If the game's
 * resolution differs from the window's, the passes draw into an off-screen target that is blitted
 * to the window last. The GL context must be current for creation, drawing and destruction alike.
 */
#include "platform/render/renderer.h"

#include <utility>

#include "platform/render/detail/gl.h"

#include "platform/core/screen.h"
#include "platform/core/world.h"
#include "platform/render/detail/debug_pass.h"
#include "platform/render/detail/gl_calls.h"
#include "platform/render/detail/gl_programs.h"
#include "platform/render/detail/mesh_cache.h"
#include "platform/render/detail/scene_pass.h"
#include "platform/render/detail/screenshot_pass.h"
#include "platform/render/detail/text_raster.h"
#include "platform/render/detail/texture_cache.h"
#include "platform/render/detail/ui_pass.h"
#include "platform/render/frame_view.h"

namespace vesk {

using namespace render_detail;

namespace {

// A game resolution other than the window's: the picture is drawn here, then scaled.
struct ScaledTarget {
  GlCalls& gl;
  GLuint fbo = 0, color = 0, depth = 0;
  int width = 0, height = 0;

  // The three objects are made together in Ensure, so fbo alone tells whether there is anything to
  // delete.
  ~ScaledTarget() {
    if (!fbo) return;
    VESK_GL(gl, glDeleteFramebuffers(1, &fbo));
    VESK_GL(gl, glDeleteTextures(1, &color));
    VESK_GL(gl, glDeleteRenderbuffers(1, &depth));
  }
  // Names are generated once; a new size only gives the same texture and renderbuffer new storage.
  // Leaves fbo bound when it does any work, but not on the early return, so the caller binds it
  // itself.
  void Ensure(int w, int h) {
    if (fbo && width == w && height == h) return;
    if (!fbo) {
      VESK_GL(gl, glGenFramebuffers(1, &fbo));
      VESK_GL(gl, glGenTextures(1, &color));
      VESK_GL(gl, glGenRenderbuffers(1, &depth));
    }
    VESK_GL(gl, glBindTexture(GL_TEXTURE_2D, color));
    VESK_GL(gl, glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr));
    // GL's default minification filter wants mipmaps, and this texture has only level 0, so it
    // would be incomplete for sampling without this.
    VESK_GL(gl, glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR));
    VESK_GL(gl, glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR));
    VESK_GL(gl, glBindRenderbuffer(GL_RENDERBUFFER, depth));
    VESK_GL(gl, glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h));
    VESK_GL(gl, glBindFramebuffer(GL_FRAMEBUFFER, fbo));
    VESK_GL(gl, glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0));
    VESK_GL(gl, glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth));
    width = w;
    height = h;
  }
};

}  // namespace

// Members in the order they are made; they go in reverse, each releasing its own GL objects
// while the counter is still there.
struct Renderer::Impl {
  GlCalls gl;
  GlPrograms programs{gl};
  MeshCache meshes{gl};
  TextureCache textures{gl};
  ScenePass scenePass{gl};
  UiPass uiPass{gl};
  DebugPass debugPass{gl};
  ScaledTarget scaled{gl};
  // Kept between frames, so frameView() can hand out the last one by reference.
  FrameView view;
  uint64_t frame = 0;
};

Renderer::Renderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Renderer::~Renderer() = default;

void Renderer::ReleaseSpriteTexture(const Sprite* sprite) {
  impl_->textures.Release(sprite);
}

void Renderer::SetFontPath(std::string path) {
  DefaultFontPath() = std::move(path);
}

std::unique_ptr<Renderer> Renderer::Create(std::string& error) {
  auto d = std::make_unique<Impl>();
  // The scene pass is built only once the programs are; on failure d goes out of scope and its
  // members release what they made.
  if (!d->programs.Build(error) || !d->scenePass.Build(error)) return nullptr;
  d->uiPass.Build();
  d->debugPass.Build();
  return std::unique_ptr<Renderer>(new Renderer(std::move(d)));
}

Camera* Renderer::ActiveCamera() {
  // The qualified name picks the free function; a bare one would find this member and recurse.
  return vesk::ActiveCamera();
}

void Renderer::DrawFrame(int width, int height) {
  Impl& d = *impl_;
  d.gl.count = 0;
  d.textures.BeginFrame(++d.frame);
  // The game's own resolution, drawn off screen and scaled to the window when they differ.
  const int gw = Screen::width(), gh = Screen::height();
  // A Screen size of zero or less draws straight to the window. With Screen at 1280×720 and a
  // 1920×1080 window, the passes draw at 1280×720 and the blit enlarges by 1.5.
  const bool scaled = gw > 0 && gh > 0 && (gw != width || gh != height);
  if (scaled) {
    d.scaled.Ensure(gw, gh);
    VESK_GL(d.gl, glBindFramebuffer(GL_FRAMEBUFFER, d.scaled.fbo));
  } else {
    VESK_GL(d.gl, glBindFramebuffer(GL_FRAMEBUFFER, 0));
  }
  BuildFrameView(World::Current(), scaled ? gw : width, scaled ? gh : height, d.view);
  stats_.meshesDrawn = d.view.instanceCount;
  stats_.meshBatches = d.scenePass.Draw(d.view, d.programs, d.meshes);
  // The debug pass runs either way, so with the view off or no world its lines are emptied.
  if (World* world = World::Current(); world && debugView_)
    CollectDebugLines(*world, d.view.debugLines);
  else
    d.view.debugLines.clear();
  d.debugPass.Draw(d.view, d.programs);
  stats_.uiItems = static_cast<int>(d.view.ui.size());
  d.uiPass.Draw(d.view, d.programs, d.textures, static_cast<float>(Screen::width()),
                static_cast<float>(Screen::height()));
  if (scaled) {
    // The blit copies from the read binding to the draw binding, so the two are set apart.
    // GL_LINEAR is allowed because only colour is copied.
    VESK_GL(d.gl, glBindFramebuffer(GL_READ_FRAMEBUFFER, d.scaled.fbo));
    VESK_GL(d.gl, glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0));
    VESK_GL(d.gl, glBlitFramebuffer(0, 0, gw, gh, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR));
    VESK_GL(d.gl, glBindFramebuffer(GL_FRAMEBUFFER, 0));
  }
  // Comes after the UI pass, which draws with these textures, and before the count is read, so GL
  // calls made here are in the frame's total.
  d.textures.Evict();
  stats_.glCalls = d.gl.count;
}

bool Renderer::ReadPixels(int width, int height, std::vector<uint8_t>& rgba) const {
  return ReadFrame(impl_->gl, width, height, rgba);
}

const FrameView& Renderer::frameView() const {
  return impl_->view;
}

}  // namespace vesk

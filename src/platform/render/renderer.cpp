#include "platform/render/renderer.h"

#include <SDL.h>
#include <SDL_ttf.h>
#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

#include "platform/core/camera.h"
#include "platform/core/game_object.h"
#include "platform/core/renderer.h"
#include "platform/core/scene.h"
#include "platform/core/screen.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/render/detail/mat4.h"
#include "platform/render/detail/shaders.h"
#include "platform/render/pose_history.h"
#include "platform/ui/font.h"
#include "platform/ui/sprite.h"
#include "platform/ui/ui_system.h"

namespace vesk {

using render_detail::Mat4;

namespace {

std::string& FontPath() {
  static std::string path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  return path;
}

// Every GL call of a frame goes through here, so the frame's count is known.
int g_glCalls = 0;
#define VGL(call) (++g_glCalls, call)

constexpr int kShadowSize = 1024;
constexpr Color kZenith(0.28f, 0.47f, 0.78f);
constexpr Color kHorizon(0.74f, 0.83f, 0.92f);
constexpr Color kBelow(0.42f, 0.44f, 0.46f);

GLuint Compile(GLenum kind, const char* body, std::string& error) {
  GLuint s = glCreateShader(kind);
#if defined(__EMSCRIPTEN__)
  const char* parts[2] = {render_detail::kEsHeader, body};
#else
  const char* parts[2] = {render_detail::kDesktopHeader, body};
#endif
  glShaderSource(s, 2, parts, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    error = std::string("shader does not compile: ") + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

GLuint Link(const char* vs, const char* fs, std::string& error) {
  GLuint v = Compile(GL_VERTEX_SHADER, vs, error);
  if (!v) return 0;
  GLuint f = Compile(GL_FRAGMENT_SHADER, fs, error);
  if (!f) {
    glDeleteShader(v);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    error = std::string("shaders do not link: ") + log;
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

struct Instance {
  float model[16];
  float color[4];
};

struct GpuMesh {
  std::weak_ptr<Mesh> source;
  GLuint vao = 0, vertices = 0, indices = 0, instances = 0;
  GLsizei indexCount = 0;
  size_t instanceCapacity = 0;
  std::vector<Instance> batch;
};

struct UiVertex {
  float x, y, u, v, r, g, b, a;
};

struct TextTexture {
  GLuint texture = 0;
  int width = 0, height = 0;
  uint64_t lastUsed = 0;
};

struct SpriteTexture {
  GLuint texture = 0;
  uint64_t lastUsed = 0;
};

}  // namespace

struct Renderer::Impl {
  GLuint meshProgram = 0, shadowProgram = 0, skyProgram = 0, uiProgram = 0;
  GLuint emptyVao = 0;
  GLuint shadowFbo = 0, shadowTexture = 0;
  GLuint uiVao = 0, uiBuffer = 0;
  size_t uiCapacity = 0;
  GLuint white = 0;
  // A game resolution other than the window's: the picture is drawn here, then scaled.
  GLuint sceneFbo = 0, sceneColor = 0, sceneDepth = 0;
  int sceneW = 0, sceneH = 0;
  std::unordered_map<const Mesh*, GpuMesh> meshes;
  std::unordered_map<std::string, TextTexture> texts;
  std::unordered_map<const Sprite*, SpriteTexture> sprites;
  std::map<std::pair<std::string, int>, TTF_Font*> fonts;
  bool ttfStarted = false;
  uint64_t frame = 0;
  std::vector<UIDrawItem> drawList;
  std::vector<UiVertex> uiVertices;
  struct UiRun {
    GLuint texture;
    GLint first;
    GLsizei count;
  };
  std::vector<UiRun> uiRuns;

  struct Uniforms {
    GLint viewProj, shadowFromWorld, toLight, lightColor, ambient, eye, haze, hazeScale, shadowMap;
  } mu{};
  GLint shadowLightViewProj = -1;
  struct SkyUniforms {
    GLint forward, right, up, tanHalf, zenith, horizon, below;
  } su{};
  GLint uiScreen = -1, uiTexture = -1;

  ~Impl() {
    for (auto& [k, m] : meshes) {
      glDeleteVertexArrays(1, &m.vao);
      GLuint b[3] = {m.vertices, m.indices, m.instances};
      glDeleteBuffers(3, b);
    }
    for (auto& [k, t] : texts) glDeleteTextures(1, &t.texture);
    for (auto& [k, t] : sprites) glDeleteTextures(1, &t.texture);
    for (auto& [k, f] : fonts) TTF_CloseFont(f);
    if (ttfStarted) TTF_Quit();
    glDeleteTextures(1, &white);
    glDeleteTextures(1, &shadowTexture);
    glDeleteFramebuffers(1, &shadowFbo);
    glDeleteBuffers(1, &uiBuffer);
    glDeleteVertexArrays(1, &uiVao);
    glDeleteVertexArrays(1, &emptyVao);
    if (sceneFbo) {
      glDeleteFramebuffers(1, &sceneFbo);
      glDeleteTextures(1, &sceneColor);
      glDeleteRenderbuffers(1, &sceneDepth);
    }
    for (GLuint p : {meshProgram, shadowProgram, skyProgram, uiProgram}) glDeleteProgram(p);
  }

  GpuMesh* Upload(const std::shared_ptr<Mesh>& mesh) {
    auto it = meshes.find(mesh.get());
    if (it != meshes.end()) {
      if (it->second.source.lock() == mesh) return &it->second;
      // A freed mesh's address came back for another one: rebuild.
      glDeleteVertexArrays(1, &it->second.vao);
      GLuint b[3] = {it->second.vertices, it->second.indices, it->second.instances};
      glDeleteBuffers(3, b);
      meshes.erase(it);
    }
    if (mesh->vertices.empty() || mesh->triangles.empty()) return nullptr;
    GpuMesh g;
    g.source = mesh;
    std::vector<float> data;
    data.reserve(mesh->vertices.size() * 6);
    for (size_t i = 0; i < mesh->vertices.size(); ++i) {
      Vector3 p = mesh->vertices[i];
      Vector3 n = i < mesh->normals.size() ? mesh->normals[i] : Vector3::up;
      data.insert(data.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
    }
    std::vector<GLuint> idx;
    idx.reserve(mesh->triangles.size());
    for (int t : mesh->triangles)
      idx.push_back(t >= 0 && static_cast<size_t>(t) < mesh->vertices.size() ? static_cast<GLuint>(t) : 0u);
    glGenVertexArrays(1, &g.vao);
    glBindVertexArray(g.vao);
    glGenBuffers(1, &g.vertices);
    glBindBuffer(GL_ARRAY_BUFFER, g.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                          reinterpret_cast<const void*>(3 * sizeof(float)));
    glGenBuffers(1, &g.indices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(GLuint)), idx.data(),
                 GL_STATIC_DRAW);
    g.indexCount = static_cast<GLsizei>(idx.size());
    glGenBuffers(1, &g.instances);
    glBindBuffer(GL_ARRAY_BUFFER, g.instances);
    for (GLuint a = 0; a < 5; ++a) {
      glEnableVertexAttribArray(2 + a);
      glVertexAttribPointer(2 + a, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                            reinterpret_cast<const void*>(static_cast<size_t>(a) * 4 * sizeof(float)));
      glVertexAttribDivisor(2 + a, 1);
    }
    glBindVertexArray(0);
    return &meshes.emplace(mesh.get(), std::move(g)).first->second;
  }

  // A typeface at a size: the label's own font file, else the default one.
  TTF_Font* OpenFont(const std::string& path, int pixels) {
    pixels = std::clamp(pixels, 4, 256);
    auto key = std::make_pair(path, pixels);
    if (auto it = fonts.find(key); it != fonts.end()) return it->second;
    if (!ttfStarted) {
      if (TTF_Init() != 0) return nullptr;
      ttfStarted = true;
    }
    TTF_Font* f = TTF_OpenFont(path.c_str(), pixels);
    if (!f && path != FontPath()) f = TTF_OpenFont(FontPath().c_str(), pixels);
    // Labels arrive shaped and in visual order (pre-shaped Farsi included): drawn as stored.
    if (f) TTF_SetFontDirection(f, TTF_DIRECTION_LTR);
    fonts[key] = f;
    return f;
  }

  static GLuint MakeTexture(int w, int h, const void* rgba, int rowPixels) {
    GLuint t = 0;
    VGL(glGenTextures(1, &t));
    VGL(glBindTexture(GL_TEXTURE_2D, t));
    VGL(glPixelStorei(GL_UNPACK_ALIGNMENT, 1));
    VGL(glPixelStorei(GL_UNPACK_ROW_LENGTH, rowPixels));
    VGL(glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba));
    VGL(glPixelStorei(GL_UNPACK_ROW_LENGTH, 0));
    VGL(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR));
    VGL(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR));
    VGL(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE));
    VGL(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE));
    return t;
  }

  const TextTexture* Text(const std::string& text, const std::string& fontPath, int pixels, int wrap) {
    std::string key = text;
    key += '\x1f';
    key += fontPath + ',' + std::to_string(pixels) + ',' + std::to_string(wrap);
    if (auto it = texts.find(key); it != texts.end()) {
      it->second.lastUsed = frame;
      return &it->second;
    }
    TTF_Font* font = OpenFont(fontPath, pixels);
    if (!font) return nullptr;
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255},
                                                    static_cast<Uint32>(std::max(wrap, 0)));
    if (!s) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(s);
    if (!rgba) return nullptr;
    TextTexture t;
    t.width = rgba->w;
    t.height = rgba->h;
    t.texture = MakeTexture(rgba->w, rgba->h, rgba->pixels, rgba->pitch / 4);
    t.lastUsed = frame;
    SDL_FreeSurface(rgba);
    return &texts.emplace(std::move(key), t).first->second;
  }

  GLuint SpriteTex(const Sprite* s) {
    if (!s || s->pixels().empty()) return white;
    if (auto it = sprites.find(s); it != sprites.end()) {
      it->second.lastUsed = frame;
      return it->second.texture;
    }
    SpriteTexture t;
    t.texture = MakeTexture(s->width(), s->height(), s->pixels().data(), 0);
    t.lastUsed = frame;
    sprites.emplace(s, t);
    return t.texture;
  }

  void Evict() {
    // Labels that change every frame (timers, speeds) would pile up otherwise.
    for (auto it = texts.begin(); it != texts.end();) {
      if (it->second.lastUsed + 120 < frame) {
        VGL(glDeleteTextures(1, &it->second.texture));
        it = texts.erase(it);
      } else {
        ++it;
      }
    }
    for (auto it = sprites.begin(); it != sprites.end();) {
      if (it->second.lastUsed + 600 < frame) {
        VGL(glDeleteTextures(1, &it->second.texture));
        it = sprites.erase(it);
      } else {
        ++it;
      }
    }
  }

  void EnsureSceneTarget(int w, int h) {
    if (sceneFbo && sceneW == w && sceneH == h) return;
    if (!sceneFbo) {
      VGL(glGenFramebuffers(1, &sceneFbo));
      VGL(glGenTextures(1, &sceneColor));
      VGL(glGenRenderbuffers(1, &sceneDepth));
    }
    VGL(glBindTexture(GL_TEXTURE_2D, sceneColor));
    VGL(glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr));
    VGL(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR));
    VGL(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR));
    VGL(glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth));
    VGL(glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h));
    VGL(glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo));
    VGL(glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneColor, 0));
    VGL(glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth));
    sceneW = w;
    sceneH = h;
  }

  void DrawScene(int w, int h, RenderStats& stats);
  void DrawUI(int w, int h, RenderStats& stats);
};

Renderer::Renderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Renderer::~Renderer() = default;

void Renderer::SetFontPath(std::string path) {
  FontPath() = std::move(path);
}

std::unique_ptr<Renderer> Renderer::Create(std::string& error) {
  auto d = std::make_unique<Impl>();
  using namespace render_detail;
  if (!(d->meshProgram = Link(kMeshVertex, kMeshFragment, error))) return nullptr;
  if (!(d->shadowProgram = Link(kShadowVertex, kShadowFragment, error))) return nullptr;
  if (!(d->skyProgram = Link(kSkyVertex, kSkyFragment, error))) return nullptr;
  if (!(d->uiProgram = Link(kUiVertex, kUiFragment, error))) return nullptr;
  GLuint p = d->meshProgram;
  d->mu = {glGetUniformLocation(p, "uViewProj"), glGetUniformLocation(p, "uShadowFromWorld"),
           glGetUniformLocation(p, "uToLight"),  glGetUniformLocation(p, "uLightColor"),
           glGetUniformLocation(p, "uAmbient"),  glGetUniformLocation(p, "uEye"),
           glGetUniformLocation(p, "uHaze"),     glGetUniformLocation(p, "uHazeScale"),
           glGetUniformLocation(p, "uShadowMap")};
  d->shadowLightViewProj = glGetUniformLocation(d->shadowProgram, "uLightViewProj");
  p = d->skyProgram;
  d->su = {glGetUniformLocation(p, "uForward"), glGetUniformLocation(p, "uRight"),
           glGetUniformLocation(p, "uUp"),      glGetUniformLocation(p, "uTanHalf"),
           glGetUniformLocation(p, "uZenith"),  glGetUniformLocation(p, "uHorizon"),
           glGetUniformLocation(p, "uBelow")};
  d->uiScreen = glGetUniformLocation(d->uiProgram, "uScreen");
  d->uiTexture = glGetUniformLocation(d->uiProgram, "uTexture");

  glGenVertexArrays(1, &d->emptyVao);
  // The shadow map: depth compared in the sampler.
  glGenTextures(1, &d->shadowTexture);
  glBindTexture(GL_TEXTURE_2D, d->shadowTexture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowSize, kShadowSize, 0, GL_DEPTH_COMPONENT,
               GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &d->shadowFbo);
  glBindFramebuffer(GL_FRAMEBUFFER, d->shadowFbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, d->shadowTexture, 0);
  GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    error = "the driver refuses a depth-only framebuffer for shadows";
    return nullptr;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);

  glGenVertexArrays(1, &d->uiVao);
  glBindVertexArray(d->uiVao);
  glGenBuffers(1, &d->uiBuffer);
  glBindBuffer(GL_ARRAY_BUFFER, d->uiBuffer);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                        reinterpret_cast<const void*>(2 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                        reinterpret_cast<const void*>(4 * sizeof(float)));
  glBindVertexArray(0);
  const uint8_t whitePixel[4] = {255, 255, 255, 255};
  d->white = Impl::MakeTexture(1, 1, whitePixel, 0);
  return std::unique_ptr<Renderer>(new Renderer(std::move(d)));
}

Camera* Renderer::ActiveCamera() {
  Camera* best = nullptr;
  for (Camera* c : Camera::allCameras())
    if (c && c->isActiveAndEnabled() && (!best || c->depth >= best->depth)) best = c;
  return best;
}

void Renderer::Impl::DrawScene(int w, int h, RenderStats& stats) {
  World* world = World::Current();
  Camera* camera = Renderer::ActiveCamera();
  PoseHistory* history = PoseHistory::Get();
  Vector3 eye(0, 2, -10);
  Quaternion eyeRot = Quaternion::identity();
  float fov = 60, nearZ = 0.3f, farZ = 1000;
  if (camera) {
    if (history)
      history->DrawPose(*camera->transform(), eye, eyeRot);
    else
      eye = camera->transform()->position(), eyeRot = camera->transform()->rotation();
    fov = camera->fieldOfView;
    nearZ = std::max(camera->nearClipPlane, 0.01f);
    farZ = std::max(camera->farClipPlane, nearZ + 0.1f);
  }
  const float aspect = h > 0 ? static_cast<float>(w) / static_cast<float>(h) : 1.0f;
  Mat4 viewProj = Mat4::Perspective(fov, aspect, nearZ, farZ) * Mat4::View(eye, eyeRot);
  Vector3 fwd = eyeRot * Vector3::forward, right = eyeRot * Vector3::right, up = eyeRot * Vector3::up;

  // The sun: the first active directional light (a default one when the scene has none).
  Vector3 lightDir = Quaternion::Euler(50, -30, 0) * Vector3::forward;
  Color lightColor(1, 0.96f, 0.88f);
  float intensity = 1.0f;
  if (world) {
    for (const auto& go : world->activeScene().objects()) {
      if (!go->activeInHierarchy()) continue;
      auto* light = go->GetComponent<Light>();
      if (!light || !light->enabled() || light->type != LightType::Directional) continue;
      lightDir = go->transform()->forward();
      lightColor = light->color;
      intensity = light->intensity;
      break;
    }
  }
  for (auto& [k, m] : meshes) m.batch.clear();
  int drawn = 0;
  if (world) {
    for (const auto& go : world->activeScene().objects()) {
      if (!go->activeInHierarchy()) continue;
      auto* r = go->GetComponent<MeshRenderer>();
      if (!r || !r->enabled()) continue;
      auto* f = go->GetComponent<MeshFilter>();
      if (!f || !f->sharedMesh) continue;
      GpuMesh* g = Upload(f->sharedMesh);
      if (!g) continue;
      Vector3 p;
      Quaternion q;
      const Transform* t = go->transform();
      if (history)
        history->DrawPose(*t, p, q);
      else
        p = t->position(), q = t->rotation();
      Instance inst;
      Mat4 m = Mat4::TRS(p, q, t->lossyScale());
      std::copy(m.m, m.m + 16, inst.model);
      inst.color[0] = r->color.r, inst.color[1] = r->color.g, inst.color[2] = r->color.b,
      inst.color[3] = r->color.a;
      g->batch.push_back(inst);
      ++drawn;
    }
  }
  stats.meshesDrawn = drawn;

  // The shadow map covers the ground around what the camera looks at.
  const float half = 30.0f;
  Vector3 focus = eye + Vector3(fwd.x, 0, fwd.z).normalized() * (half * 0.6f);
  Quaternion lightRot =
      Quaternion::LookRotation(lightDir, std::abs(lightDir.y) > 0.99f ? Vector3::forward : Vector3::up);
  Mat4 lightView = Mat4::View(focus - lightDir * 150.0f, lightRot);
  // Snap to whole shadow texels so the edges hold still as the camera moves.
  float texel = 2 * half / kShadowSize;
  lightView.at(0, 3) = std::floor(lightView.at(0, 3) / texel) * texel;
  lightView.at(1, 3) = std::floor(lightView.at(1, 3) / texel) * texel;
  Mat4 lightViewProj = Mat4::Ortho(half, half, 1.0f, 300.0f) * lightView;

  // Upload each mesh's instances once; both passes draw from them.
  int batches = 0;
  for (auto& [k, g] : meshes) {
    if (g.batch.empty()) continue;
    ++batches;
    VGL(glBindBuffer(GL_ARRAY_BUFFER, g.instances));
    GLsizeiptr bytes = static_cast<GLsizeiptr>(g.batch.size() * sizeof(Instance));
    if (g.batch.size() > g.instanceCapacity) {
      g.instanceCapacity = g.batch.size() * 2;
      VGL(glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.instanceCapacity * sizeof(Instance)),
                       nullptr, GL_STREAM_DRAW));
    }
    VGL(glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, g.batch.data()));
  }
  stats.meshBatches = batches;

  GLint target = 0;
  VGL(glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target));
  VGL(glEnable(GL_DEPTH_TEST));
  VGL(glDepthFunc(GL_LEQUAL));
  VGL(glDisable(GL_CULL_FACE));
  VGL(glDisable(GL_BLEND));

  // Pass 1: depth from the sun.
  VGL(glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo));
  VGL(glViewport(0, 0, kShadowSize, kShadowSize));
  VGL(glClear(GL_DEPTH_BUFFER_BIT));
  VGL(glEnable(GL_POLYGON_OFFSET_FILL));
  VGL(glPolygonOffset(2.0f, 4.0f));
  VGL(glUseProgram(shadowProgram));
  VGL(glUniformMatrix4fv(shadowLightViewProj, 1, GL_FALSE, lightViewProj.m));
  for (auto& [k, g] : meshes) {
    if (g.batch.empty()) continue;
    VGL(glBindVertexArray(g.vao));
    VGL(glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(g.batch.size())));
  }
  VGL(glDisable(GL_POLYGON_OFFSET_FILL));

  // Pass 2: the lit meshes, then the sky around them.
  VGL(glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target)));
  VGL(glViewport(0, 0, w, h));
  VGL(glClearColor(kHorizon.r, kHorizon.g, kHorizon.b, 1));
  VGL(glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT));
  VGL(glEnable(GL_BLEND));
  VGL(glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA));
  VGL(glUseProgram(meshProgram));
  VGL(glUniformMatrix4fv(mu.viewProj, 1, GL_FALSE, viewProj.m));
  // Light clip space to shadow-map texture space: [−1, 1] to [0, 1] on each axis.
  Mat4 toTexture;
  for (int i = 0; i < 3; ++i) toTexture.at(i, i) = 0.5f, toTexture.at(i, 3) = 0.5f;
  const Mat4 shadowFromWorld = toTexture * lightViewProj;
  VGL(glUniformMatrix4fv(mu.shadowFromWorld, 1, GL_FALSE, shadowFromWorld.m));
  Vector3 toLight = lightDir * -1.0f;
  VGL(glUniform3f(mu.toLight, toLight.x, toLight.y, toLight.z));
  VGL(glUniform3f(mu.lightColor, lightColor.r * intensity, lightColor.g * intensity,
                  lightColor.b * intensity));
  VGL(glUniform3f(mu.ambient, 0.38f, 0.41f, 0.46f));
  VGL(glUniform3f(mu.eye, eye.x, eye.y, eye.z));
  VGL(glUniform3f(mu.haze, kHorizon.r, kHorizon.g, kHorizon.b));
  const float hazeDistance = std::min(farZ, 600.0f);
  VGL(glUniform1f(mu.hazeScale, 1.0f / (hazeDistance * hazeDistance)));
  VGL(glActiveTexture(GL_TEXTURE0));
  VGL(glBindTexture(GL_TEXTURE_2D, shadowTexture));
  VGL(glUniform1i(mu.shadowMap, 0));
  for (auto& [k, g] : meshes) {
    if (g.batch.empty()) continue;
    VGL(glBindVertexArray(g.vao));
    VGL(glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(g.batch.size())));
  }
  float tanY = std::tan(fov * 0.5f * Mathf::Deg2Rad);
  // The sky last, behind everything: only the pixels no mesh covers are shaded.
  VGL(glDisable(GL_BLEND));
  VGL(glDepthMask(GL_FALSE));
  VGL(glUseProgram(skyProgram));
  VGL(glUniform3f(su.forward, fwd.x, fwd.y, fwd.z));
  VGL(glUniform3f(su.right, right.x, right.y, right.z));
  VGL(glUniform3f(su.up, up.x, up.y, up.z));
  VGL(glUniform2f(su.tanHalf, tanY * aspect, tanY));
  VGL(glUniform3f(su.zenith, kZenith.r, kZenith.g, kZenith.b));
  VGL(glUniform3f(su.horizon, kHorizon.r, kHorizon.g, kHorizon.b));
  VGL(glUniform3f(su.below, kBelow.r, kBelow.g, kBelow.b));
  VGL(glBindVertexArray(emptyVao));
  VGL(glDrawArrays(GL_TRIANGLES, 0, 3));
  VGL(glDepthMask(GL_TRUE));

  // Meshes whose mesh asset went away leave the cache.
  for (auto it = meshes.begin(); it != meshes.end();) {
    if (it->second.source.expired()) {
      VGL(glDeleteVertexArrays(1, &it->second.vao));
      GLuint b[3] = {it->second.vertices, it->second.indices, it->second.instances};
      VGL(glDeleteBuffers(3, b));
      it = meshes.erase(it);
    } else {
      ++it;
    }
  }
}

namespace {

// Where a ray from `pivot` (inside the unit square) along angle `a` (degrees) leaves the square.
Vector2 ExitPoint(Vector2 pivot, float a) {
  float dx = std::cos(a * Mathf::Deg2Rad), dy = std::sin(a * Mathf::Deg2Rad);
  float t = 1e9f;
  if (dx > 1e-6f) t = std::min(t, (1 - pivot.x) / dx);
  if (dx < -1e-6f) t = std::min(t, -pivot.x / dx);
  if (dy > 1e-6f) t = std::min(t, (1 - pivot.y) / dy);
  if (dy < -1e-6f) t = std::min(t, -pivot.y / dy);
  return Vector2(pivot.x + dx * t, pivot.y + dy * t);
}

// The visible part of a filled image as triangles in the unit square (u right, v up).
void FillShape(const UIDrawItem& item, std::vector<Vector2>& tris) {
  float f = std::clamp(item.fillAmount, 0.0f, 1.0f);
  auto quad = [&](float u0, float v0, float u1, float v1) {
    tris.insert(tris.end(), {Vector2(u0, v0), Vector2(u0, v1), Vector2(u1, v1), Vector2(u0, v0),
                             Vector2(u1, v1), Vector2(u1, v0)});
  };
  if (item.imageType != ImageType::Filled) {
    quad(0, 0, 1, 1);
    return;
  }
  if (f <= 0) return;
  int origin = item.fillOrigin;
  switch (item.fillMethod) {
    case FillMethod::Horizontal:
      origin == 1 ? quad(1 - f, 0, 1, 1) : quad(0, 0, f, 1);
      return;
    case FillMethod::Vertical:
      origin == 1 ? quad(0, 1 - f, 1, 1) : quad(0, 0, 1, f);
      return;
    default:
      break;
  }
  Vector2 pivot;
  float start = 0, range = 360;
  origin = ((origin % 4) + 4) % 4;
  if (item.fillMethod == FillMethod::Radial360) {
    static constexpr float kStart[4] = {-90, 0, 90, 180};  // bottom, right, top, left
    pivot = Vector2(0.5f, 0.5f);
    start = kStart[origin];
  } else if (item.fillMethod == FillMethod::Radial180) {
    static constexpr Vector2 kPivot[4] = {
        {0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};  // bottom, left, top, right
    static constexpr float kStart[4] = {180, 90, 0, 270};
    pivot = kPivot[origin];
    start = kStart[origin];
    range = 180;
  } else {
    static constexpr Vector2 kPivot[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};  // corners from bottom-left
    static constexpr float kStart[4] = {90, 0, -90, 180};
    pivot = kPivot[origin];
    start = kStart[origin];
    range = 90;
  }
  // Clockwise runs from the start side downward in angle; counter-clockwise from the other end.
  float from = item.fillClockwise ? start : start - range;
  float to = item.fillClockwise ? start - range * f : start - range + range * f;
  float lo = std::min(from, to), hi = std::max(from, to);
  std::vector<float> angles{from, to};
  // The square's corners as seen from the pivot, so the outline follows its edges exactly.
  for (Vector2 c : {Vector2(0, 0), Vector2(1, 0), Vector2(1, 1), Vector2(0, 1)}) {
    if (c.x == pivot.x && c.y == pivot.y) continue;
    float a = std::atan2(c.y - pivot.y, c.x - pivot.x) * Mathf::Rad2Deg;
    for (float k : {-720.0f, -360.0f, 0.0f, 360.0f})
      if (a + k > lo && a + k < hi) angles.push_back(a + k);
  }
  std::sort(angles.begin(), angles.end());
  for (size_t i = 1; i < angles.size(); ++i)
    tris.insert(tris.end(), {pivot, ExitPoint(pivot, angles[i - 1]), ExitPoint(pivot, angles[i])});
}

}  // namespace

void Renderer::Impl::DrawUI(int w, int h, RenderStats& stats) {
  UISystem* ui = UISystem::Get();
  drawList.clear();
  if (ui) ui->BuildDrawList(drawList);
  stats.uiItems = static_cast<int>(drawList.size());
  uiVertices.clear();
  uiRuns.clear();
  auto add = [&](GLuint tex, const UIDrawItem& item, const std::vector<Vector2>& tris, Vector2 uv0,
                 Vector2 uv1, Vector3 ll, Vector3 ul, Vector3 lr) {
    if (tris.empty()) return;
    if (uiRuns.empty() || uiRuns.back().texture != tex)
      uiRuns.push_back({tex, static_cast<GLint>(uiVertices.size()), 0});
    for (Vector2 t : tris) {
      Vector3 p = ll + (lr - ll) * t.x + (ul - ll) * t.y;
      // Texture rows run top down; screen y runs up.
      float u = uv0.x + (uv1.x - uv0.x) * t.x, v = uv0.y + (uv1.y - uv0.y) * (1 - t.y);
      uiVertices.push_back({p.x, p.y, u, v, item.color.r, item.color.g, item.color.b, item.color.a});
    }
    uiRuns.back().count += static_cast<GLsizei>(tris.size());
  };
  std::vector<Vector2> tris;
  for (const UIDrawItem& item : drawList) {
    if (item.color.a <= 0) continue;
    const Vector3 ll = item.corners[0], ul = item.corners[1], ur = item.corners[2], lr = item.corners[3];
    tris.clear();
    if (item.kind == UIDrawItem::Kind::Image) {
      FillShape(item, tris);
      add(SpriteTex(item.sprite), item, tris, Vector2(0, 0), Vector2(1, 1), ll, ul, lr);
      continue;
    }
    if (item.text.empty()) continue;
    float rectW = (lr - ll).magnitude();
    int px = static_cast<int>(std::lround(item.fontPixels > 0 ? item.fontPixels : 14.0f));
    const std::string& fontPath =
        item.font && !item.font->filePath().empty() ? item.font->filePath() : FontPath();
    const TextTexture* t = Text(item.text, fontPath, px, static_cast<int>(rectW));
    if (!t) continue;
    // Place the label's box in the rectangle by its alignment (axis-aligned rectangles).
    float rx = ll.x, ry = ll.y, rw = ur.x - ll.x, rh = ur.y - ll.y;
    int a = static_cast<int>(item.alignment);
    int col = a % 3, row = a / 3;  // row 0 upper, 1 middle, 2 lower
    float tw = static_cast<float>(t->width), th = static_cast<float>(t->height);
    float x = col == 0 ? rx : col == 1 ? rx + (rw - tw) / 2 : rx + rw - tw;
    float y = row == 0 ? ry + rh - th : row == 1 ? ry + (rh - th) / 2 : ry;
    x = std::round(x), y = std::round(y);
    tris.clear();
    tris.insert(tris.end(),
                {Vector2(0, 0), Vector2(0, 1), Vector2(1, 1), Vector2(0, 0), Vector2(1, 1), Vector2(1, 0)});
    add(t->texture, item, tris, Vector2(0, 0), Vector2(1, 1), Vector3(x, y, 0), Vector3(x, y + th, 0),
        Vector3(x + tw, y, 0));
  }
  if (uiVertices.empty()) return;
  VGL(glDisable(GL_DEPTH_TEST));
  VGL(glEnable(GL_BLEND));
  VGL(glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA));
  VGL(glViewport(0, 0, w, h));
  VGL(glUseProgram(uiProgram));
  VGL(glUniform2f(uiScreen, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())));
  VGL(glUniform1i(uiTexture, 0));
  VGL(glActiveTexture(GL_TEXTURE0));
  VGL(glBindVertexArray(uiVao));
  VGL(glBindBuffer(GL_ARRAY_BUFFER, uiBuffer));
  if (uiVertices.size() > uiCapacity) {
    uiCapacity = uiVertices.size() * 2;
    VGL(glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiCapacity * sizeof(UiVertex)), nullptr,
                     GL_STREAM_DRAW));
  }
  VGL(glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(uiVertices.size() * sizeof(UiVertex)),
                      uiVertices.data()));
  for (const UiRun& r : uiRuns) {
    VGL(glBindTexture(GL_TEXTURE_2D, r.texture));
    VGL(glDrawArrays(GL_TRIANGLES, r.first, r.count));
  }
  VGL(glBindVertexArray(0));
}

void Renderer::DrawFrame(int width, int height) {
  g_glCalls = 0;
  Impl& d = *impl_;
  ++d.frame;
  // The game's own resolution, drawn off screen and scaled to the window when they differ.
  const int gw = Screen::width(), gh = Screen::height();
  const bool scaled = gw > 0 && gh > 0 && (gw != width || gh != height);
  if (scaled) {
    d.EnsureSceneTarget(gw, gh);
    VGL(glBindFramebuffer(GL_FRAMEBUFFER, d.sceneFbo));
  } else {
    VGL(glBindFramebuffer(GL_FRAMEBUFFER, 0));
  }
  const int w = scaled ? gw : width, h = scaled ? gh : height;
  d.DrawScene(w, h, stats_);
  d.DrawUI(w, h, stats_);
  if (scaled) {
    VGL(glBindFramebuffer(GL_READ_FRAMEBUFFER, d.sceneFbo));
    VGL(glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0));
    VGL(glBlitFramebuffer(0, 0, gw, gh, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR));
    VGL(glBindFramebuffer(GL_FRAMEBUFFER, 0));
  }
  d.Evict();
  stats_.glCalls = g_glCalls;
}

bool Renderer::ReadPixels(int width, int height, std::vector<uint8_t>& rgba) const {
  if (width <= 0 || height <= 0) return false;
  rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  if (glGetError() != GL_NO_ERROR) return false;
  // GL's rows run bottom up; a picture file's top down.
  const size_t row = static_cast<size_t>(width) * 4;
  for (int y = 0; y < height / 2; ++y)
    std::swap_ranges(rgba.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(y)),
                     rgba.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(y + 1)),
                     rgba.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(height - 1 - y)));
  // The picture is opaque whatever alpha the blending left.
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  return true;
}

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
              std::string& error) {
  if (rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
    error = path + ": no picture to write";
    return false;
  }
  if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
    error = "cannot write the screenshot " + path;
    return false;
  }
  return true;
}

}  // namespace vesk

// `vesk play` as a player meets it: the command line, a real window under Xvfb and its
// pictures, and in-process sessions (SDL's offscreen driver) fed SDL events the way devices
// send them: recording and replaying, a game pad plugged in mid-session, a window resize.
#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stb_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

#include "app/play_session.h"
#include "platform/core/screen.h"
#include "platform/io/json_file.h"
#include "support/file_text.h"
#include "support/sdl_events.h"
#include "support/temp_dir.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

using vesk::test::Slurp;

struct Result {
  int code;
  std::string out, err;
};

struct Picture {
  int w = 0, h = 0;
  std::vector<uint8_t> rgba;
  struct Px {
    int r, g, b;
  };
  Px At(int x, int y) const {
    size_t i = (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2]};
  }
  static Picture Load(const fs::path& p) {
    Picture pic;
    int n = 0;
    if (stbi_uc* d = stbi_load(p.c_str(), &pic.w, &pic.h, &n, 4)) {
      pic.rgba.assign(d, d + static_cast<size_t>(pic.w) * static_cast<size_t>(pic.h) * 4);
      stbi_image_free(d);
    }
    return pic;
  }
  int DistinctColours() const {
    std::set<int> seen;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4 * 7)
      seen.insert((rgba[i] >> 3) << 10 | (rgba[i + 1] >> 3) << 5 | rgba[i + 2] >> 3);
    return static_cast<int>(seen.size());
  }
};

bool Sky(Picture::Px p) {
  return p.b > p.r + 20 && p.b > 150;
}
bool Grass(Picture::Px p) {
  return p.g > p.r + 20 && p.g > p.b + 20;
}

// An X server of our own for the suite, on a display number it picks itself (free, whatever
// else runs on the machine) and reports through a pipe.
class Xvfb {
 public:
  Xvfb() {
    int fds[2];
    if (pipe(fds) != 0) return;
    const char* argv[] = {"Xvfb",        "-displayfd", "3",   "-screen", "0",
                          "1280x720x24", "-nolisten",  "tcp", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);  // first: the read end may be fd 3 itself
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (posix_spawnp(&pid_, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    std::string number;
    char c;
    while (pid_ && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (!number.empty()) display_ = ":" + number;
  }
  ~Xvfb() {
    if (!pid_) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  bool ok() const { return pid_ && !display_.empty(); }
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = 0;
  std::string display_;
};

class VeskPlay : public ::testing::Test {
 protected:
  // A scratch folder named after the test (a parameterised test's "/" made safe), removed after it.
  void SetUp() override {
    dir_.emplace("play");
    tmp_ = dir_->path();
  }
  void TearDown() override { dir_.reset(); }

  // Runs the program from the repository root (the shipped assets) with `env` in front.
  Result Run(const std::string& env, const std::string& args) {
    std::string cmd =
        "cd '" + std::string(VESK_SOURCE_DIR) + "' && env " + env + " '" + std::string(VESK_EXE) + "' " +
        args + (args.rfind("check", 0) == 0 ? "" : " --prefs '" + (tmp_ / "prefs.json").string() + "'") +
        " >'" + (tmp_ / "out").string() + "' 2>'" + (tmp_ / "err").string() + "'";
    int status = std::system(cmd.c_str());
    return Result{WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(tmp_ / "out"), Slurp(tmp_ / "err")};
  }
  std::optional<vesk::test::TempDir> dir_;
  fs::path tmp_;
};

struct BadPlay {
  const char* env;
  const char* args;
  int code;
  const char* message;
};

class VeskPlayExitCodes : public VeskPlay, public ::testing::WithParamInterface<BadPlay> {};

TEST_P(VeskPlayExitCodes, NameTheProblem) {
  Result r = Run(GetParam().env, GetParam().args);
  EXPECT_EQ(r.code, GetParam().code) << r.err;
  EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VeskPlayExitCodes,
    ::testing::Values(BadPlay{"", "play --width wide", 2, "--width needs a whole number"},
                      BadPlay{"", "play --height 10", 2, "--height needs"},
                      BadPlay{"", "play --bogus", 2, "unknown option \"--bogus\""},
                      BadPlay{"", "play --benchmark", 2, "--benchmark needs --frames"},
                      BadPlay{"", "play --hot-reload --record s.json", 2, "cannot go with --record"},
                      BadPlay{"", "play --screenshot x.png", 2, "--screenshot needs --frames"},
                      BadPlay{"", "play --frames 0", 2, "--frames needs"},
                      BadPlay{"", "play Playground Hub", 2, "only one scene"},
                      BadPlay{"", "play Nowhere", 3, "unknown scene \"Nowhere\""},
                      BadPlay{"", "play --assets nowhere", 3, "does not exist"},
                      // Checked before the session is played, not after it.
                      BadPlay{"", "play --frames 5 --record /nonexistent-folder/session.json", 2,
                              "cannot write the recording \"/nonexistent-folder/session.json\""},
                      BadPlay{"", "play --frames 5 --screenshot /nonexistent-folder/shot.png", 2,
                              "cannot write the screenshot \"/nonexistent-folder/shot.png\""},
                      // No display at all: SDL would fall back to drawing nowhere; that is refused.
                      BadPlay{"-u SDL_VIDEODRIVER DISPLAY=:4999 WAYLAND_DISPLAY=none", "play --frames 5", 1,
                              "cannot open a window: no display"},
                      BadPlay{"SDL_VIDEODRIVER=x11 DISPLAY=:4999", "play --frames 5", 1,
                              "cannot open a window"}));

class VeskPlayWindow : public VeskPlay {
 protected:
  static void SetUpTestSuite() { x_ = new Xvfb(); }
  static void TearDownTestSuite() {
    delete x_;
    x_ = nullptr;
  }
  void SetUp() override {
    VeskPlay::SetUp();
    ASSERT_TRUE(x_->ok()) << "Xvfb does not start (tools/setup installs it)";
  }
  Result Play(const std::string& args) {
    return Run("SDL_VIDEODRIVER=x11 DISPLAY=" + x_->display(), "play " + args);
  }
  static inline Xvfb* x_ = nullptr;
};

// A real window opens, plays 40 frames, pictures the last one and closes cleanly. The picture
// shows the sky above, the grass below and the character standing near the screen's centre.
TEST_F(VeskPlayWindow, PlaygroundInAWindow) {
  fs::path shot = tmp_ / "playground.png";
  Result r = Play("Playground --frames 40 --screenshot '" + shot.string() + "'");
  ASSERT_EQ(r.code, 0) << r.err;
  Picture pic = Picture::Load(shot);
  ASSERT_EQ(pic.w, 1280);
  ASSERT_EQ(pic.h, 720);
  EXPECT_GT(pic.DistinctColours(), 60) << "not blank";
  EXPECT_TRUE(Sky(pic.At(640, 10)) && Sky(pic.At(40, 150)) && Sky(pic.At(1240, 40))) << "sky along the top";
  EXPECT_TRUE(Grass(pic.At(100, 700)) && Grass(pic.At(1180, 700))) << "grass below";
  // The character: skin, shirt and trousers in a box around the centre, neither sky nor grass.
  int figure = 0;
  for (int y = 300; y < 720; ++y)
    for (int x = 440; x < 840; ++x) {
      Picture::Px p = pic.At(x, y);
      figure += !Sky(p) && !Grass(p) ? 1 : 0;
    }
  EXPECT_GT(figure, 4000);
  int beside = 0;
  for (int y = 300; y < 720; ++y)
    for (int x = 0; x < 400; ++x) beside += !Sky(pic.At(x, y)) && !Grass(pic.At(x, y)) ? 1 : 0;
  EXPECT_LT(beside, figure / 4) << "the figure is at the centre, not everywhere";
  // The HUD's crosshair (a sprite) at the centre, and its health bar at the top left.
  int crosshair = 0, bar = 0;
  for (int y = 340; y < 380; ++y)
    for (int x = 620; x < 660; ++x)
      crosshair += pic.At(x, y).r > 220 && pic.At(x, y).g > 220 && pic.At(x, y).b > 220;
  for (int y = 30; y < 55; ++y)
    for (int x = 30; x < 330; ++x) bar += pic.At(x, y).r > 180 && pic.At(x, y).g < 80 && pic.At(x, y).b < 80;
  EXPECT_GT(crosshair, 30);
  EXPECT_LT(crosshair, 400) << "lines, not a filled square";
  EXPECT_GT(bar, 4000) << "the health bar";
}

// The Hub's first start: the language chooser over the whole picture, its two blue buttons
// with their labels drawn (the English one in Latin letters, the Farsi one pre-shaped).
TEST_F(VeskPlayWindow, HubInAWindowStartsWithTheLanguageChooser) {
  fs::path shot = tmp_ / "hub.png";
  Result r = Play("Hub --frames 20 --width 960 --height 540 --screenshot '" + shot.string() + "'");
  ASSERT_EQ(r.code, 0) << r.err;
  Picture pic = Picture::Load(shot);
  ASSERT_EQ(pic.w, 960);
  ASSERT_EQ(pic.h, 540);
  auto dark = [](Picture::Px p) { return p.r + p.g + p.b < 120; };
  EXPECT_TRUE(dark(pic.At(20, 20)) && dark(pic.At(940, 520))) << "the panel covers the scene";
  // Buttons 240×80 canvas units left and right of the centre, 150 units out.
  auto button = [](Picture::Px p) { return p.b > 150 && p.r < 80 && p.g > 80 && p.g < 150; };
  auto white = [](Picture::Px p) { return p.r > 200 && p.g > 200 && p.b > 200; };
  int blue = 0, label = 0, prompt = 0;
  for (int y = 230; y < 310; ++y)
    for (int x = 0; x < 960; ++x) {
      blue += button(pic.At(x, y));
      const bool onButton = (x > 215 && x < 445) || (x > 515 && x < 745);  // inside, off the edges
      label += onButton && y > 235 && y < 305 && white(pic.At(x, y));      // light letters on the buttons
    }
  for (int y = 130; y < 170; ++y)
    for (int x = 0; x < 960; ++x) prompt += white(pic.At(x, y));
  EXPECT_GT(blue, 2 * 100 * 40) << "two buttons";
  EXPECT_GT(label, 150) << "their labels";
  EXPECT_GT(prompt, 300) << "the prompt above them";
}

// `vesk play --hot-reload` on a copy of the assets: a crate's position edited in the scene file
// while the window runs (saved as editors save, a temporary file renamed over it) shows in the
// window's picture, where the picture of the file as it was shows grass.
TEST_F(VeskPlayWindow, HotReloadShowsAnEditedCratePositionWhileTheWindowRuns) {
  const fs::path assets = tmp_ / "assets", scene = assets / "scenes/Playground.json";
  fs::copy(fs::path(VESK_SOURCE_DIR) / "assets", assets, fs::copy_options::recursive);
  const std::string from = R"("name": "Crate2", "position": [1.05, 0.5, 0])";
  const std::string to = R"("name": "Crate2", "position": [-1.5, 0.5, -12])";  // left of the player
  const fs::path before = tmp_ / "before.png", after = tmp_ / "after.png";
  Result r = Play("Playground --assets '" + assets.string() + "' --frames 200 --screenshot '" +
                  before.string() + "'");
  ASSERT_EQ(r.code, 0) << r.err;

  const std::string cmd = "cd '" + std::string(VESK_SOURCE_DIR) +
                          "' && env SDL_VIDEODRIVER=x11 DISPLAY=" + x_->display() + " '" + VESK_EXE +
                          "' play Playground --hot-reload --assets '" + assets.string() +
                          "' --frames 300 --screenshot '" + after.string() + "' --prefs '" +
                          (tmp_ / "prefs.json").string() + "' 2>'" + (tmp_ / "err").string() + "'";
  FILE* out = popen(cmd.c_str(), "r");
  ASSERT_TRUE(out);
  auto readUntil = [&](const std::string& text) {
    char line[4096];
    while (std::fgets(line, sizeof line, out))
      if (std::string(line).find(text) != std::string::npos) return true;
    return false;
  };
  const bool watching = readUntil("hot reload: watching");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // a few frames of the file as it was
  std::string text = Slurp(scene);
  const size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos);
  std::ofstream(scene.string() + ".tmp", std::ios::binary) << text.replace(at, from.size(), to);
  fs::rename(scene.string() + ".tmp", scene);
  const auto saved = std::chrono::steady_clock::now();
  const bool reloaded = readUntil("hot reload: scenes/Playground.json reloaded");
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - saved).count();
  readUntil("\x01");  // to the end of the session
  const int status = pclose(out);
  ASSERT_TRUE(watching && reloaded) << Slurp(tmp_ / "err");
  std::printf("the saved scene showed in the window %.2f s after the save\n", seconds);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Slurp(tmp_ / "err");

  // The crate's brown faces left of the character, below the horizon.
  auto crate = [](Picture::Px p) {
    return p.r > 90 && p.r < 200 && p.g > 45 && p.g < p.r - 25 && p.b < p.g - 15;
  };
  auto count = [&](const Picture& pic) {
    int n = 0;
    for (int y = 430; y < 620; ++y)
      for (int x = 0; x < 300; ++x) n += crate(pic.At(x, y));
    return n;
  };
  const Picture was = Picture::Load(before), now = Picture::Load(after);
  ASSERT_EQ(now.w, 1280);
  EXPECT_LT(count(was), 200) << "grass there before the edit";
  EXPECT_GT(count(now), 10000) << "the crate there after it";
  EXPECT_TRUE(Grass(now.At(640, 700)) || Grass(now.At(100, 700))) << "the rest of the scene as it was";
}

TEST_F(VeskPlayWindow, BenchmarkPrintsPercentilesAndTheSplit) {
  Result r = Play("Playground --frames 30 --benchmark");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("frame      median"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("simulation median"), std::string::npos);
  EXPECT_NE(r.out.find("drawing    median"), std::string::npos);
}

// `vesk run --screenshot` draws through the window's renderer off screen, even under the
// dummy video driver the test command sets: the picture shows the scene, not a blank.
TEST_F(VeskPlay, HeadlessRunsPictureTheSceneOffScreen) {
  fs::path end = tmp_ / "end.png", early = tmp_ / "early.png";
  Result r = Run("SDL_VIDEODRIVER=dummy", "run Playground --seconds 1 --screenshot '" + end.string() + "'");
  ASSERT_EQ(r.code, 0) << r.err;
  r = Run("SDL_VIDEODRIVER=dummy",
          "run Playground --frames 90 --screenshot-at 0.5 --screenshot '" + early.string() + "'");
  ASSERT_EQ(r.code, 0) << r.err;
  for (const fs::path& p : {end, early}) {
    Picture pic = Picture::Load(p);
    ASSERT_EQ(pic.w, 1280) << p;
    EXPECT_TRUE(Sky(pic.At(640, 10))) << p;
    EXPECT_TRUE(Grass(pic.At(100, 700))) << p;
  }
  r = Run("", "run Playground --screenshot-at 1");
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("--screenshot-at needs --screenshot FILE"), std::string::npos) << r.err;
}

// `vesk check` decodes pictures whole: a PNG whose chunks are whole, with right check sums, but
// whose picture data is garbage is reported, exit 3.
TEST_F(VeskPlay, CheckDecodesPicturesWhole) {
  fs::path bad = tmp_ / "broken.png";
  auto chunk = [](const std::string& type, const std::string& data) {
    const std::string body = type + data;
    uint32_t c = 0xFFFFFFFFu;
    for (char ch : body) {
      c ^= static_cast<uint8_t>(ch);
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    c = ~c;
    auto be = [](uint32_t v) {
      return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                         static_cast<char>(v)};
    };
    return be(static_cast<uint32_t>(data.size())) + body + be(c);
  };
  const std::string bytes = std::string("\x89PNG\r\n\x1A\n", 8) +
                            chunk("IHDR", std::string("\0\0\0\x10\0\0\0\x10\x08\x06\0\0\0", 13)) +
                            chunk("IDAT", std::string(32, '\x5A')) + chunk("IEND", "");
  std::ofstream(bad, std::ios::binary) << bytes;
  Result r = Run("", "check '" + bad.string() + "'");
  EXPECT_EQ(r.code, 3) << r.out;
  EXPECT_NE(r.err.find("broken.png: PNG picture data does not decode"), std::string::npos) << r.err;
}

// ---- in-process sessions on SDL's offscreen driver ----

class PlaySession : public VeskPlay {
 protected:
  void SetUp() override {
    VeskPlay::SetUp();
    const char* d = std::getenv("SDL_VIDEODRIVER");
    savedDriver_ = d ? d : "";
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    old_ = fs::current_path();
    fs::current_path(tmp_);  // F12 pictures land here
  }
  void TearDown() override {
    fs::current_path(old_);
    if (savedDriver_.empty())
      unsetenv("SDL_VIDEODRIVER");
    else
      setenv("SDL_VIDEODRIVER", savedDriver_.c_str(), 1);
    vesk::Screen::SetResolution(1280, 720);
    VeskPlay::TearDown();
  }
  vesk::PlayOptions Options(long frames) {
    vesk::PlayOptions o;
    o.scene = "Playground";
    o.assets = VESK_SOURCE_DIR "/assets";
    o.frames = frames;
    o.prefs = (tmp_ / "prefs.json").string();
    o.trace = (tmp_ / "play.jsonl").string();
    o.watches = {"Player:Transform.position", "Player:Rigidbody.velocity", "time"};
    return o;
  }
  static std::vector<vesk::Value> Lines(const fs::path& p) {
    std::vector<vesk::Value> out;
    std::istringstream in(Slurp(p));
    std::string line, error;
    while (std::getline(in, line)) {
      vesk::Value v;
      EXPECT_TRUE(vesk::ParseJson(line, v, error)) << error;
      out.push_back(v);
    }
    return out;
  }
  static void Key(SDL_Scancode code, bool down) { vesk::test::PushKey(code, down); }
  static void MouseMotion(int dx, int dy) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 640 + dx;
    e.motion.y = 360 + dy;
    e.motion.xrel = dx;
    e.motion.yrel = dy;
    SDL_PushEvent(&e);
  }
  static SDL_Window* TheWindow() {
    SDL_Window* found = nullptr;
    for (Uint32 id = 1; id < 200; ++id)
      if (SDL_Window* w = SDL_GetWindowFromID(id)) found = w;
    return found;
  }
  // Sessions in this scope open their window on an X server of their own (Xvfb), as on a
  // player's desktop; the display and driver are put back afterwards.
  struct UnderX {
    Xvfb x;
    std::string savedDisplay;
    UnderX() {
      const char* display = std::getenv("DISPLAY");
      savedDisplay = display ? display : "";
      setenv("DISPLAY", x.display().c_str(), 1);
      setenv("SDL_VIDEODRIVER", "x11", 1);
    }
    ~UnderX() {
      if (savedDisplay.empty())
        unsetenv("DISPLAY");
      else
        setenv("DISPLAY", savedDisplay.c_str(), 1);
    }
  };
  static bool Logged(const std::vector<vesk::Value>& lines, const std::string& text) {
    for (const auto& l : lines)
      for (const auto& e : l.Find("log")->asArray())
        if (e.Find("text")->asString().find(text) != std::string::npos) return true;
    return false;
  }
  std::string savedDriver_;
  fs::path old_;
};

// A session played with keys and the mouse, and paused by the window losing the focus, is recorded
// as a script; the headless runner fed that script computes the very same trace, byte for byte (the
// pause included, at the same frame).
TEST_F(PlaySession, RecordingReplaysByteForByte) {
  vesk::PlayOptions o = Options(150);
  o.record = (tmp_ / "session.json").string();
  o.seed = 7;
  int rc = vesk::RunPlaySession(o, [](long frame) {
    if (frame == 3) Key(SDL_SCANCODE_W, true);
    if (frame == 20) MouseMotion(25, -4);
    if (frame == 21) MouseMotion(-7, 3);
    if (frame == 45) Key(SDL_SCANCODE_LSHIFT, true);
    if (frame == 60) Key(SDL_SCANCODE_SPACE, true);
    if (frame == 61) Key(SDL_SCANCODE_SPACE, false);
    if (frame == 80) Key(SDL_SCANCODE_D, true);
    if (frame == 100) Key(SDL_SCANCODE_W, false), Key(SDL_SCANCODE_D, false);
    if (frame == 110) {
      SDL_Event e{};
      e.type = SDL_WINDOWEVENT;
      e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
      e.window.windowID = SDL_GetWindowID(TheWindow());
      SDL_PushEvent(&e);
    }
    if (frame == 130 || frame == 131) Key(SDL_SCANCODE_ESCAPE, frame == 130);  // resumes
  });
  ASSERT_EQ(rc, 0);
  std::string script = Slurp(o.record);
  ASSERT_NE(script.find("{\"frame\": 110, \"do\": \"pause\"}"), std::string::npos) << script;
  ASSERT_NE(script.find("\"key\": \"W\", \"state\": \"down\""), std::string::npos) << script;
  ASSERT_NE(script.find("\"dx\": 25, \"dy\": 4"), std::string::npos) << "motion with +y up: " << script;

  fs::path replay = tmp_ / "run.jsonl";
  std::string cmd =
      "cd '" + std::string(VESK_SOURCE_DIR) + "' && '" + VESK_EXE +
      "' run Playground --frames 150 --seed 7 --script '" + o.record + "' --trace '" + replay.string() +
      "' --watch Player:Transform.position --watch Player:Rigidbody.velocity --watch time --prefs '" +
      (tmp_ / "prefs2.json").string() + "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::string played = Slurp(o.trace), replayed = Slurp(replay);
  ASSERT_FALSE(played.empty());
  EXPECT_TRUE(played == replayed) << "traces differ";
  // And the session did something worth replaying: the character moved.
  auto lines = Lines(o.trace);
  ASSERT_EQ(lines.size(), 150u);
  const vesk::Value* a = lines[2].Find("values")->Find("Player:Transform.position");
  const vesk::Value* b = lines.back().Find("values")->Find("Player:Transform.position");
  ASSERT_TRUE(a && b && a->isArray() && b->isArray());
  double dx = b->asArray()[0].asNumber() - a->asArray()[0].asNumber(),
         dz = b->asArray()[2].asNumber() - a->asArray()[2].asNumber();
  EXPECT_GT(std::hypot(dx, dz), 2.0);
}

// A game pad plugged in mid-session (SDL's virtual controller) is taken up at once and its
// left stick walks the character.
TEST_F(PlaySession, AGamePadPluggedInMidSessionDrivesTheCharacter) {
  vesk::PlayOptions o = Options(160);
  // The off-screen window never has the focus, and SDL keeps pads quiet for unfocused games.
  setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
  int device = -1;
  SDL_Joystick* pad = nullptr;
  int rc = vesk::RunPlaySession(o, [&](long frame) {
    if (frame == 40) {
      device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
      pad = device >= 0 ? SDL_JoystickOpen(device) : nullptr;
    }
    if (frame == 45 && pad) SDL_JoystickSetVirtualAxis(pad, 1, -32768);  // left stick pushed away
    if (frame == 159 && pad) {
      SDL_JoystickClose(pad);
      SDL_JoystickDetachVirtual(device);
    }
  });
  unsetenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS");
  ASSERT_EQ(rc, 0);
  ASSERT_GE(device, 0) << SDL_GetError();
  auto lines = Lines(o.trace);
  ASSERT_EQ(lines.size(), 160u);
  auto pos = [&](size_t i) { return lines[i].Find("values")->Find("Player:Transform.position"); };
  auto moved = [&](size_t from, size_t to) {
    double dx = pos(to)->asArray()[0].asNumber() - pos(from)->asArray()[0].asNumber();
    double dz = pos(to)->asArray()[2].asNumber() - pos(from)->asArray()[2].asNumber();
    return std::hypot(dx, dz);
  };
  EXPECT_LT(moved(20, 40), 0.05) << "standing before the pad";
  EXPECT_GT(moved(45, 159), 1.0) << "walking on the stick";
  bool connected = false;
  for (const auto& l : lines)
    for (const auto& e : l.Find("log")->asArray())
      connected |= e.Find("text")->asString().find("game controller") != std::string::npos;
  EXPECT_TRUE(connected) << "the hot-plug is announced";
}

// A pad SDL has no mapping for gets one from SDL_GAMECONTROLLERCONFIG, in the mapping's own
// order: its raw axis 2 is the left stick's y there, so pushing it walks the character (with
// SDL's order it would turn the camera). A pad left unmapped is named with the GUID a mapping
// needs, and a line that is no mapping is reported, not dropped in silence.
TEST_F(PlaySession, AnUnknownPadIsMappedFromTheEnvironmentAndDrivesTheCharacter) {
  auto describe = [](const char* name, Uint16 vendor) {
    SDL_VirtualJoystickDesc d{};
    d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    d.type = SDL_JOYSTICK_TYPE_UNKNOWN;  // nothing SDL maps by itself
    d.naxes = 4;
    d.nbuttons = 4;
    d.vendor_id = vendor;
    d.product_id = 0x5678;
    d.name = name;
    return d;
  };
  const SDL_VirtualJoystickDesc mapped = describe("Vesk Test Pad", 0x1234),
                                unmapped = describe("Vesk Unmapped Stick", 0x4321);
  auto guidOf = [](const SDL_VirtualJoystickDesc& d) {
    SDL_InitSubSystem(SDL_INIT_JOYSTICK);
    int index = SDL_JoystickAttachVirtualEx(&d);
    char guid[33] = {};
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(index), guid, sizeof guid);
    SDL_JoystickDetachVirtual(index);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    return std::string(guid);
  };
  const std::string guid = guidOf(mapped), otherGuid = guidOf(unmapped);
  ASSERT_EQ(guid.size(), 32u);
  const std::string config =
      "not a mapping\n" + guid + ",Vesk Test Pad,a:b2,b:b3,x:b0,y:b1,leftx:a3,lefty:a2,rightx:a0,righty:a1,";
  setenv("SDL_GAMECONTROLLERCONFIG", config.c_str(), 1);
  setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);  // the off-screen window has no focus
  vesk::PlayOptions o = Options(150);
  int padIndex = -1, otherIndex = -1;
  SDL_Joystick* pad = nullptr;
  int rc = vesk::RunPlaySession(o, [&](long frame) {
    if (frame == 30) otherIndex = SDL_JoystickAttachVirtualEx(&unmapped);
    if (frame == 40) {
      padIndex = SDL_JoystickAttachVirtualEx(&mapped);
      pad = padIndex >= 0 ? SDL_JoystickOpen(padIndex) : nullptr;
    }
    if (frame == 45 && pad) SDL_JoystickSetVirtualAxis(pad, 2, -32768);  // raw axis 2 pushed away
    if (frame == 149) {
      if (pad) SDL_JoystickClose(pad);
      SDL_JoystickDetachVirtual(padIndex);
      SDL_JoystickDetachVirtual(otherIndex);
    }
  });
  unsetenv("SDL_GAMECONTROLLERCONFIG");
  unsetenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS");
  ASSERT_EQ(rc, 0);
  ASSERT_GE(padIndex, 0) << SDL_GetError();
  auto lines = Lines(o.trace);
  ASSERT_EQ(lines.size(), 150u);
  auto moved = [&](size_t from, size_t to) {
    auto pos = [&](size_t i) {
      return lines[i].Find("values")->Find("Player:Transform.position")->asArray();
    };
    return std::hypot(pos(to)[0].asNumber() - pos(from)[0].asNumber(),
                      pos(to)[2].asNumber() - pos(from)[2].asNumber());
  };
  EXPECT_LT(moved(20, 40), 0.05) << "standing before the pad, the unmapped stick moves nothing";
  EXPECT_GT(moved(45, 149), 1.0) << "walking on the mapped stick";
  EXPECT_TRUE(Logged(lines, "game controller \"Vesk Test Pad\" connected"));
  EXPECT_TRUE(Logged(lines, "(GUID " + otherGuid + ") has no game-controller mapping"));
  EXPECT_FALSE(Logged(lines, "(GUID " + guid + ") has no game-controller mapping"));
  EXPECT_TRUE(Logged(lines, "line 1 of SDL_GAMECONTROLLERCONFIG is not a game-controller mapping"));
}

// The camera rig locks the cursor for mouse look; with another window in front the player gets
// the pointer back and the game pauses; the pause menu keeps the pointer free until Escape resumes,
// and the lock returns with the game. On an X server, where relative mouse mode is real.
TEST_F(PlaySession, TheLockedCursorIsLetGoWithTheFocusAndTakenBackOnResuming) {
  UnderX x;
  ASSERT_TRUE(x.x.ok()) << "Xvfb does not start (tools/setup installs it)";
  vesk::PlayOptions o = Options(30);
  std::vector<int> relative;
  auto focus = [](Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    e.window.windowID = SDL_GetWindowID(TheWindow());
    SDL_PushEvent(&e);
  };
  int rc = vesk::RunPlaySession(o, [&](long frame) {
    if (frame == 8 || frame == 16 || frame == 20 || frame == 28)
      relative.push_back(SDL_GetRelativeMouseMode());
    if (frame == 10) focus(SDL_WINDOWEVENT_FOCUS_LOST);
    if (frame == 18) focus(SDL_WINDOWEVENT_FOCUS_GAINED);
    if (frame == 22 || frame == 23) Key(SDL_SCANCODE_ESCAPE, frame == 22);
  });
  ASSERT_EQ(rc, 0);
  EXPECT_EQ(relative, (std::vector<int>{1, 0, 0, 1})) << "locked, let go, free in the pause menu, taken back";
}

// In phone mode the left mouse button is a finger (pointer 0 down, moved, up) and no longer the
// Mouse0 key; out of it, the button is the key.
TEST_F(PlaySession, InPhoneModeTheMouseIsAFinger) {
  for (bool mobile : {true, false}) {
    vesk::PlayOptions o = Options(14);
    o.mobile = mobile;
    o.record = (tmp_ / "mouse.json").string();
    int rc = vesk::RunPlaySession(o, [](long frame) {
      SDL_Event e{};
      if (frame == 4 || frame == 9) {
        e.type = frame == 4 ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = 100;
        e.button.y = frame == 4 ? 600 : 560;
        SDL_PushEvent(&e);
      }
      if (frame == 6) {
        e.type = SDL_MOUSEMOTION;
        e.motion.x = 100;
        e.motion.y = 560;
        e.motion.yrel = -40;
        SDL_PushEvent(&e);
      }
    });
    ASSERT_EQ(rc, 0);
    std::string script = Slurp(o.record);
    bool finger =
        script.find(R"("frame": 4, "do": "pointer", "id": 0, "phase": "down", "x": 100, "y": 120)") !=
        std::string::npos;
    bool moved =
        script.find(R"("frame": 6, "do": "pointer", "id": 0, "phase": "move", "x": 100, "y": 160)") !=
        std::string::npos;
    bool lifted = script.find(R"("frame": 9, "do": "pointer", "id": 0, "phase": "up")") != std::string::npos;
    bool key = script.find("\"Mouse0\"") != std::string::npos;
    EXPECT_EQ(finger && moved && lifted, mobile) << script;
    EXPECT_EQ(key, !mobile) << script;
  }
}

// Phone mode in a window, played with fingers as a touch screen sends them (Xvfb has no touch
// device, so SDL's finger events are pushed into its queue): a thumb on the stick walks the
// character forward, a second one on the fire button punches while the first keeps walking.
TEST_F(PlaySession, InPhoneModeFingersWalkFromTheStickAndFireFromTheFireButton) {
  UnderX x;
  ASSERT_TRUE(x.x.ok()) << "Xvfb does not start (tools/setup installs it)";
  vesk::PlayOptions o = Options(150);
  o.mobile = true;
  o.watches = {"Player:Transform.position", "Player:ThirdPersonController.IsAttacking",
               "Input:VeskInputSystem.PressedShooting", "Input:VeskInputSystem.MoveVertical"};
  // Pixels from the window's top left, as SDL gives them (in 0..1 of the window).
  auto finger = [](Uint32 type, SDL_FingerID id, float px, float py) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = px / 1280.0f;
    e.tfinger.y = py / 720.0f;
    e.tfinger.pressure = 1;
    SDL_PushEvent(&e);
  };
  // The stick's square is 40..240 from the bottom-left corner; the fire button's centre is 88
  // units in from the bottom-right corner (the 1280x720 layout).
  int rc = vesk::RunPlaySession(o, [&](long frame) {
    if (frame == 20) finger(SDL_FINGERDOWN, 11, 140, 720 - 140);
    if (frame == 22) finger(SDL_FINGERMOTION, 11, 140, 720 - 230);
    if (frame == 90) finger(SDL_FINGERDOWN, 12, 1280 - 88, 720 - 88);
    if (frame == 120) finger(SDL_FINGERUP, 12, 1280 - 88, 720 - 88);
    if (frame == 140) finger(SDL_FINGERUP, 11, 140, 720 - 230);
  });
  ASSERT_EQ(rc, 0);
  auto lines = Lines(o.trace);
  ASSERT_EQ(lines.size(), 150u);
  auto value = [&](size_t i, const char* path) { return *lines[i].Find("values")->Find(path); };
  auto moved = [&](size_t from, size_t to) {
    auto a = value(from, "Player:Transform.position").asArray(),
         b = value(to, "Player:Transform.position").asArray();
    return std::hypot(b[0].asNumber() - a[0].asNumber(), b[2].asNumber() - a[2].asNumber());
  };
  EXPECT_LT(moved(5, 20), 0.05) << "standing before the thumb";
  EXPECT_GT(value(60, "Input:VeskInputSystem.MoveVertical").asNumber(), 0.8) << "the stick pushed away";
  EXPECT_GT(moved(22, 89), 1.0) << "walking on the stick";
  bool firing = false, punched = false;
  for (size_t f = 91; f < 120; ++f) {
    firing = firing || value(f, "Input:VeskInputSystem.PressedShooting").asBool();
    punched = punched || value(f, "Player:ThirdPersonController.IsAttacking").asBool();
  }
  EXPECT_TRUE(firing) << "the fire button held";
  EXPECT_TRUE(punched) << "and the unarmed character punches";
  EXPECT_GT(value(110, "Input:VeskInputSystem.MoveVertical").asNumber(), 0.8) << "still walking meanwhile";
  EXPECT_FALSE(value(130, "Input:VeskInputSystem.PressedShooting").asBool());
}

// F3 shows the overlay over the picture (the figures top left and the inspector at the right, where
// the sky was) and F12 saves a picture.
// Under X: the overlay's GL loader goes through GLX, as on a player's desktop.
TEST_F(PlaySession, F3ShowsTheOverlayAndF12SavesAPicture) {
  vesk::PlayOptions o = Options(12);
  o.screenshot = (tmp_ / "last.png").string();
  int rc = 0;
  {
    UnderX x;
    ASSERT_TRUE(x.x.ok()) << "Xvfb does not start (tools/setup installs it)";
    rc = vesk::RunPlaySession(o, [](long frame) {
      if (frame == 2) Key(SDL_SCANCODE_F3, true), Key(SDL_SCANCODE_F3, false);
      if (frame == 5) Key(SDL_SCANCODE_F12, true), Key(SDL_SCANCODE_F12, false);
    });
  }
  ASSERT_EQ(rc, 0);
  Picture pic = Picture::Load(o.screenshot);
  ASSERT_EQ(pic.w, 1280);
  EXPECT_FALSE(Sky(pic.At(30, 30))) << "the overlay's panel";
  EXPECT_FALSE(Sky(pic.At(1200, 30))) << "the inspector's panel";
  EXPECT_TRUE(Sky(pic.At(640, 30)));
  int saved = 0;
  for (const auto& e : fs::directory_iterator(tmp_))
    saved += e.path().filename().string().rfind("vesk-", 0) == 0 && e.path().extension() == ".png";
  EXPECT_EQ(saved, 1);
}

// An author's edit in the inspector, whole, under X (the overlay follows the real pointer): F3, a
// click on the wall picks it, its position's z typed into the panel (Enter), then Save. The wall
// moves at once, and the scene file changes in that number alone.
TEST_F(PlaySession, AFieldTypedIntoTheInspectorMovesTheWallAndIsSaved) {
  const std::string wall = R"({"objects": [
  {"name": "Eye", "tag": "MainCamera", "components": [{"type": "Camera", "fieldOfView": 60}]},
  {"name": "Sun", "rotation": [50, -30, 0], "components": [{"type": "Light"}]},
  {"name": "Wall", "position": [0, 0, 10], "components": [{"type": "BoxCollider", "size": [14, 4, 1]}],
   "children": [{"name": "Wall Shape", "scale": [14, 4, 1], "components": [
     {"type": "MeshFilter", "sharedMesh": "primitives/box"}, {"type": "MeshRenderer", "color": [0.8, 0.1, 0.1]}]}]}]}
)";
  const fs::path scene = tmp_ / "Wall.json";
  std::ofstream(scene) << wall;
  vesk::PlayOptions o = Options(40);
  o.scene = scene.string();
  o.watches.clear();
  o.screenshot = (tmp_ / "edited.png").string();
  // The pointer is moved there first and pressed a few frames later, as a hand does: the overlay
  // knows what lies under the pointer from the frames before the press.
  auto point = [](int x, int y) {
    if (SDL_Window* w = TheWindow()) SDL_WarpMouseInWindow(w, x, y);
  };
  const auto click = vesk::test::PushClick;
  // Where the panel puts the Transform's position z and the Save button (1280×720, the overlay's font).
  const int zX = 1215, zY = 406, saveX = 867, saveY = 668;
  int rc = 0;
  {
    UnderX x;
    ASSERT_TRUE(x.x.ok()) << "Xvfb does not start (tools/setup installs it)";
    rc = vesk::RunPlaySession(o, [&](long frame) {
      if (frame == 2) Key(SDL_SCANCODE_F3, true), Key(SDL_SCANCODE_F3, false);
      if (frame == 4) point(640, 360);
      if (frame == 6 || frame == 8) click(640, 360, frame == 6);
      if (frame == 10) point(zX, zY);
      if (frame == 12 || frame == 14) click(zX, zY, frame == 12);
      if (frame == 17) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        std::snprintf(e.text.text, sizeof e.text.text, "%s", "14");
        SDL_PushEvent(&e);
      }
      if (frame == 20 || frame == 22) Key(SDL_SCANCODE_RETURN, frame == 20);
      if (frame == 24) point(saveX, saveY);
      if (frame == 26 || frame == 28) click(saveX, saveY, frame == 26);
    });
  }
  ASSERT_EQ(rc, 0);
  std::string want = wall;
  want.replace(want.find(R"("position": [0, 0, 10])"), 22, R"("position": [0, 0, 14])");
  EXPECT_EQ(Slurp(scene), want);
  // Four metres further the wall looks smaller: its top edge comes down from y = 229 to 268.
  Picture pic = Picture::Load(o.screenshot);
  ASSERT_EQ(pic.w, 1280);
  auto red = [](Picture::Px p) { return p.r > 120 && p.g < 80 && p.b < 80; };
  EXPECT_FALSE(red(pic.At(500, 250))) << "where the wall's top was";
  EXPECT_TRUE(red(pic.At(500, 280))) << "the wall, further away";
}

// Escape opens the pause menu; its Quit asks first (No keeps playing), and Yes ends the session
// that frame, cleanly.
TEST_F(PlaySession, EscapePausesAndQuitAsksFirst) {
  vesk::PlayOptions o = Options(600);
  int rc = vesk::RunPlaySession(o, [](long frame) {
    auto press = [frame](long at, SDL_Scancode code) {
      if (frame == at || frame == at + 1) Key(code, frame == at);
    };
    press(10, SDL_SCANCODE_ESCAPE);
    for (long at : {14, 16, 18}) press(at, SDL_SCANCODE_DOWN);  // Resume, Settings, Back to the Hub, Quit
    press(20, SDL_SCANCODE_RETURN);                             // "Quit the game?" with No in focus
    press(24, SDL_SCANCODE_RETURN);                             // No: the menu again
    for (long at : {28, 30, 32}) press(at, SDL_SCANCODE_DOWN);
    press(34, SDL_SCANCODE_RETURN);
    press(38, SDL_SCANCODE_DOWN);  // Yes
    press(40, SDL_SCANCODE_RETURN);
  });
  ASSERT_EQ(rc, 0);
  const size_t frames = Lines(o.trace).size();
  EXPECT_GE(frames, 40u) << "the first Quit was answered No";
  EXPECT_LE(frames, 42u);
}

// Resizing the window resizes Screen, which the UI and the cameras read.
TEST_F(PlaySession, AWindowResizeUpdatesScreen) {
  vesk::PlayOptions o = Options(20);
  int seenW = 0, seenH = 0;
  int rc = vesk::RunPlaySession(o, [&](long frame) {
    if (frame == 5) SDL_SetWindowSize(TheWindow(), 800, 450);
    if (frame == 10) seenW = vesk::Screen::width(), seenH = vesk::Screen::height();
  });
  ASSERT_EQ(rc, 0);
  EXPECT_EQ(seenW, 800);
  EXPECT_EQ(seenH, 450);
}

// The settings reached and changed with a pad alone (SDL's virtual controller), under an X
// server: Start pauses, the d-pad and the stick move the focus, A opens and right steps a value,
// B and Start go back; the change is saved and the game runs on.
TEST_F(PlaySession, ThePauseMenuAndTheSettingsArePlayedWithAPadAlone) {
  UnderX x;
  ASSERT_TRUE(x.x.ok()) << "Xvfb does not start (tools/setup installs it)";
  std::ofstream(tmp_ / "prefs.json") << R"({"SLanguage": 1, "Lang": 1})";
  vesk::PlayOptions o = Options(110);
  setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
  int device = -1;
  SDL_Joystick* pad = nullptr;
  auto button = [&](long frame, long at, int b) {
    if (pad && (frame == at || frame == at + 2)) SDL_JoystickSetVirtualButton(pad, b, frame == at ? 1 : 0);
  };
  int rc = vesk::RunPlaySession(o, [&](long frame) {
    if (frame == 5) {
      device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
      pad = device >= 0 ? SDL_JoystickOpen(device) : nullptr;
    }
    button(frame, 20, SDL_CONTROLLER_BUTTON_START);      // pause
    button(frame, 26, SDL_CONTROLLER_BUTTON_DPAD_DOWN);  // Settings
    button(frame, 32, SDL_CONTROLLER_BUTTON_A);          // opens them
    if (pad && (frame == 40 || frame == 44))
      SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, frame == 40 ? 32767 : 0);
    button(frame, 48, SDL_CONTROLLER_BUTTON_DPAD_DOWN);   // the pad's look sensitivity
    button(frame, 54, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);  // 110 %
    button(frame, 60, SDL_CONTROLLER_BUTTON_B);           // out of the settings, saved
    button(frame, 66, SDL_CONTROLLER_BUTTON_START);       // resume
    if (frame == 109 && pad) {
      SDL_JoystickClose(pad);
      SDL_JoystickDetachVirtual(device);
    }
  });
  unsetenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS");
  ASSERT_EQ(rc, 0);
  ASSERT_GE(device, 0) << SDL_GetError();
  const std::string prefs = Slurp(tmp_ / "prefs.json");
  EXPECT_NE(prefs.find("\"SettingsPadSensitivity\": 110"), std::string::npos) << prefs;
  EXPECT_EQ(prefs.find("SettingsTouchSensitivity"), std::string::npos)
      << "only the pad's row changed: " << prefs;
  auto lines = Lines(o.trace);
  ASSERT_EQ(lines.size(), 110u);
  auto time = [&](size_t i) { return lines[i].Find("values")->Find("time")->asNumber(); };
  EXPECT_EQ(time(30), time(64)) << "paused from Start to Start";
  EXPECT_GT(time(30), time(10));
  EXPECT_GT(time(100), time(70)) << "running again";
}

}  // namespace

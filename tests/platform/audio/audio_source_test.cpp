// Sources in a running world on the null backend: what is recorded, how long
// voices last, and how enabling, stopping and pitch act on them.
#include <gtest/gtest.h>

#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_subsystem.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/audio/sdl_audio_backend.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "support/world_fixture.h"

namespace vesk::test {
namespace {

// A mono clip of constant 0.25. The frame count is seconds times rate with any fraction cut off,
// so 0.1 s at 1000 Hz makes 100 frames.
std::shared_ptr<AudioClip> Tone(const std::string& name, float seconds, int rate = 1000) {
  return AudioClip::Create(name, 1, rate, std::vector<float>(static_cast<size_t>(seconds * rate), 0.25f));
}

// Gives a test a scene with one object, "Pistol", carrying an AudioSource. Tests act on the
// source, let time pass with Step, and read the outcome from the recorder.
class AudioSourceTest : public WorldFixture {
 protected:
  static constexpr float kDt = 0.02f;
  AudioSourceTest() {
    world.NewScene("Audio");
    GameObject* go = world.activeScene().CreateGameObject("Pistol");
    source = go->AddComponent<AudioSource>();
  }
  // Both pointers are dereferenced unchecked, so the fixture's world must have an audio subsystem
  // that runs on the null backend.
  NullAudioBackend& recorder() { return *world.GetSubsystem<AudioSubsystem>()->nullBackend(); }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world.Tick(kDt);
  }

  AudioSource* source = nullptr;
};

// The world's play tally counts each sound where it is played: a loop's entry follows the pitch
// and volume its voice goes through, two clips keep two entries, and a footstep is counted with
// the footsteps by its clip, not among the sounds, whatever its clip is called.
TEST_F(AudioSourceTest, TheTallyCountsSoundsByClipAndFootstepsByKind) {
  auto engine = Tone("sounds/engine.wav", 1.0f);
  auto shot = Tone("sounds/shot.wav", 0.1f);
  source->clip = engine;
  source->loop = true;
  source->volume = 0.2f;
  source->pitch = 0.8f;
  source->Play();
  for (float pitch : {1.0f, 1.6f, 1.2f}) {
    source->pitch = pitch;
    source->volume += 0.3f;
    Step();
  }
  source->PlayOneShot(shot);
  source->PlayOneShot(shot, 1.0f, SoundKind::Footstep);
  Step();
  const PlayTally& t = world.tally();
  ASSERT_EQ(t.sounds.size(), 2u);
  const PlayTally::SoundPlays& loop = t.sounds[0];
  EXPECT_EQ(loop.clip.view(), "sounds/engine.wav");
  EXPECT_EQ(loop.plays, 1);
  EXPECT_TRUE(loop.loop);
  EXPECT_FLOAT_EQ(loop.lowestPitch, 0.8f);
  EXPECT_FLOAT_EQ(loop.highestPitch, 1.6f);
  EXPECT_NEAR(loop.loudest, 1.1f, 1e-5);
  EXPECT_EQ(t.sounds[1].clip.view(), "sounds/shot.wav");
  EXPECT_EQ(t.sounds[1].plays, 1) << "the footstep is not among the sounds";
  EXPECT_FALSE(t.sounds[1].loop);
  ASSERT_EQ(t.footsteps.size(), 1u);
  EXPECT_EQ(t.footsteps[0].clip.view(), "sounds/shot.wav");
  EXPECT_EQ(t.footstepCount(), 1);
  // A disabled source plays nothing, so nothing is counted.
  source->SetEnabled(false);
  source->PlayOneShot(shot);
  EXPECT_EQ(world.tally().sounds[1].plays, 1);
}

// Pitch is taken at the moment of the call: changing it to 1.1 for the second shot must leave the
// first one's record at 0.9.
TEST_F(AudioSourceTest, OneShotsOverlapAndAreRecordedWithTheirPitch) {
  auto shot = Tone("sounds/shot.wav", 0.1f);
  // Moves the clock to 0.06 s first, so a record stamped with zero would be noticed.
  Step(3);
  source->pitch = 0.9f;
  source->PlayOneShot(shot);
  source->pitch = 1.1f;
  source->PlayOneShot(shot, 0.5f);
  ASSERT_EQ(recorder().plays().size(), 2u);
  const AudioPlayRecord& a = recorder().plays()[0];
  const AudioPlayRecord& b = recorder().plays()[1];
  EXPECT_EQ(a.clip, "sounds/shot.wav");
  EXPECT_FLOAT_EQ(a.pitch, 0.9f);
  EXPECT_FLOAT_EQ(b.pitch, 1.1f);
  EXPECT_FLOAT_EQ(b.volume, 0.5f);
  EXPECT_EQ(a.source, "Pistol");
  EXPECT_TRUE(a.oneShot);
  EXPECT_NEAR(a.time, Time::timeAsDouble(), 1e-9);
  EXPECT_NEAR(a.time, 3 * kDt, 1e-6);
  EXPECT_EQ(recorder().voiceCount(), 2);
  // One-shots alone count as playing; Play was not called here.
  EXPECT_TRUE(source->isPlaying());
}

// The 0.2 s clip takes 10 frames at pitch 1, 5 at pitch 2 and 20 at pitch 0.5. The checks fall one
// frame before and one frame after that point, because rounding in the summed time could tip the
// exact frame either way.
TEST_F(AudioSourceTest, VoiceLastsClipLengthOverPitch) {
  auto clip = Tone("c", 0.2f);
  struct Case {
    float pitch;
    int framesPlaying;  // frames of 0.02 s after which it still plays
  };
  for (const Case c : {Case{1.0f, 9}, Case{2.0f, 4}, Case{0.5f, 19}}) {
    source->pitch = c.pitch;
    source->PlayOneShot(clip);
    Step(c.framesPlaying);
    EXPECT_TRUE(source->isPlaying()) << "pitch " << c.pitch;
    Step(2);
    EXPECT_FALSE(source->isPlaying()) << "pitch " << c.pitch;
  }
}

// Follows the count of live voices, which drops when something ends, against the list of plays,
// which only grows here. A replaced or stopped voice therefore still has its record.
TEST_F(AudioSourceTest, PlayReplacesItselfStopEndsEverythingDisableStops) {
  source->clip = Tone("music", 10.0f);
  source->loop = true;
  source->Play();
  source->Play();
  source->PlayOneShot(Tone("click", 5.0f));
  EXPECT_EQ(recorder().voiceCount(), 2) << "a second Play replaces the first";
  EXPECT_TRUE(recorder().plays()[0].loop);
  Step(600);  // 12 s: the loop goes on, the 5 s one-shot is over
  EXPECT_EQ(recorder().voiceCount(), 1);
  EXPECT_TRUE(source->isPlaying());
  // Pausing makes isPlaying false without ending the voice, so UnPause can bring it back without a
  // new Play.
  source->Pause();
  EXPECT_FALSE(source->isPlaying());
  source->UnPause();
  EXPECT_TRUE(source->isPlaying());
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(recorder().voiceCount(), 0);

  source->Play();
  source->SetEnabled(false);
  EXPECT_EQ(recorder().voiceCount(), 0);
  source->PlayOneShot(Tone("ignored", 1.0f));
  // The four records are the two first Play calls, the "click" one-shot and the Play after Stop.
  // UnPause added none, and neither did the one-shot on the disabled source.
  EXPECT_EQ(recorder().plays().size(), 4u) << "a disabled source plays nothing";
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsWhenEnabledAndNullClipWarnsOnce) {
  GameObject* go = world.activeScene().CreateGameObject("Radio");
  // Switched off before the component is added, so that the clip can be set before the source is
  // first enabled. On an active object enabling would happen inside AddComponent, while there was
  // still no clip to start.
  go->SetActive(false);
  auto* radio = go->AddComponent<AudioSource>();
  radio->clip = Tone("radio", 1.0f);
  EXPECT_TRUE(recorder().plays().empty());
  go->SetActive(true);
  ASSERT_EQ(recorder().plays().size(), 1u);
  EXPECT_EQ(recorder().plays()[0].source, "Radio");

  // The capture begins just before the two null calls. The second must stay silent, and neither
  // may add a play record.
  LogCapture log;
  radio->PlayOneShot(nullptr);
  radio->PlayOneShot(nullptr);
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);
  EXPECT_EQ(recorder().plays().size(), 1u);
}

TEST_F(AudioSourceTest, DestroyedSourceStopsItsVoices) {
  source->PlayOneShot(Tone("long", 30.0f));
  Destroy(source->gameObject());
  // Destroy only marks the object; it goes at the end of a frame. The 30 s clip cannot have run
  // out in this one step, so an ended voice must come from the destruction.
  Step();
  EXPECT_EQ(recorder().voiceCount(), 0);
}

TEST(AudioMixerTest, OverlappingVoicesSumAndPitchResamples) {
  // Mixer and clip share one rate, so at pitch 1 a voice moves on by exactly one sample per output
  // frame and the expected values can be read off the ramp.
  AudioMixer mixer(1000);
  // A ramp 0, 0.1, ... 0.9 at 1 kHz.
  std::vector<float> ramp;
  for (int i = 0; i < 10; ++i) ramp.push_back(0.1f * static_cast<float>(i));
  auto clip = AudioClip::Create("ramp", 1, 1000, ramp);
  AudioPlayRequest a;
  a.voice = 1;
  a.clip = clip;
  // Copies the clip as well, so both voices read the same samples; the separate voice number lets
  // them sound together.
  AudioPlayRequest b = a;
  b.voice = 2;
  b.params.pitch = 2.0f;
  b.params.volume = 0.5f;
  mixer.Play(a);
  mixer.Play(b);
  // Two floats per frame, left then right: frame n sits at out[2 * n] and out[2 * n + 1].
  std::vector<float> out(2 * 12);
  mixer.Mix(out.data(), 12);
  // Frame 3: voice a at sample 3 (0.3) + voice b at sample 6 (0.6) × 0.5.
  EXPECT_NEAR(out[2 * 3], 0.3f + 0.3f, 1e-5f);
  EXPECT_NEAR(out[2 * 3 + 1], out[2 * 3], 1e-6f) << "mono plays on both sides";
  // Voice b (twice as fast) is done after 5 frames, voice a after 10.
  EXPECT_NEAR(out[2 * 7], 0.7f, 1e-5f);
  // By frame 11 both voices have run out: the rest of the buffer is silence, and the finished
  // voices are dropped without a Stop.
  EXPECT_EQ(out[2 * 11], 0.0f);
  EXPECT_EQ(mixer.voiceCount(), 0);
}

TEST(AudioMixerTest, PositionedVoicePansTowardItsSideAndFadesWithDistance) {
  AudioMixer mixer(1000);
  // A constant 1.0, so each output value is the gain of its side.
  auto clip = AudioClip::Create("dc", 1, 1000, std::vector<float>(100, 1.0f));
  AudioPlayRequest r;
  r.voice = 1;
  r.clip = clip;
  // Fully positioned sound. At 4 m with a minimum distance of 1 m the gain is 1 / 4 = 0.25, and
  // with the source straight to the right all of it lands in the right channel.
  r.params.spatialBlend = 1.0f;
  r.params.position = Vector3(4, 0, 0);  // 4 m to the right of a listener at the origin
  r.params.minDistance = 1.0f;
  mixer.Play(r);
  std::vector<float> out(2);
  mixer.Mix(out.data(), 1);
  EXPECT_NEAR(out[1], 0.25f, 1e-5f);
  EXPECT_NEAR(out[0], 0.0f, 1e-5f);
}

TEST(SdlAudioBackendTest, PlaysOnTheDummyDriver) {
  // Set before Open, because SDL reads the variable when it starts its audio; the dummy driver
  // needs no sound hardware.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::string error;
  auto backend = SdlAudioBackend::Open(error);
  if (!backend) GTEST_SKIP() << error;
  AudioPlayRequest r;
  r.voice = 7;
  // 48000 frames at 48 kHz last one second, long enough that the voice is still running when it is
  // checked right after Play.
  r.clip = AudioClip::Create("tone", 1, 48000, std::vector<float>(48000, 0.1f));
  backend->Play(r);
  EXPECT_TRUE(backend->IsPlaying(7));
  backend->Stop(7);
  EXPECT_FALSE(backend->IsPlaying(7));
  EXPECT_EQ(backend->voiceCount(), 0);
}

// The null backend tells each of many overlapping voices apart, whatever order they came in:
// stopping, pausing and ending one leaves its neighbours as they were.
TEST(NullAudioBackendVoices, ManyOverlappingVoicesEachKeepTheirOwnState) {
  NullAudioBackend backend;
  auto shot = Tone("sounds/shot.wav", 1.0f);
  auto tail = Tone("sounds/tail.wav", 0.05f);
  // Deliberately neither rising nor falling, so that a lookup relying on the order of arrival
  // would mix voices up.
  for (uint64_t id : {5u, 1u, 9u, 3u, 7u, 2u, 8u}) {
    AudioPlayRequest r;
    r.voice = id;
    r.clip = id == 8 ? tail : shot;
    backend.Play(r);
  }
  EXPECT_EQ(7, backend.voiceCount());
  backend.Stop(3);
  backend.SetPaused(7, true);
  // 0.1 s is past the 0.05 s tail but well short of the 1 s shots, so time ends voice 8 alone.
  backend.Update(0.1f);  // voice 8's short clip ends
  // The range also covers 0, 4, 6 and 10, which were not started and must read as not playing.
  for (uint64_t id = 0; id <= 10; ++id) {
    const bool expected = id == 1 || id == 2 || id == 5 || id == 9;
    EXPECT_EQ(expected, backend.IsPlaying(id)) << id;
  }
  EXPECT_EQ(5, backend.voiceCount());  // 1, 2, 5, 7 (paused) and 9
  AudioPlayRequest again;
  again.voice = 5;
  again.clip = tail;
  backend.Play(again);  // the same voice started anew, not a second one
  EXPECT_EQ(5, backend.voiceCount());
}

}  // namespace
}  // namespace vesk::test

/*
 * Plays clips through OpenAL by giving each sound one source from a pool made once in Init. Play
 * finds a free slot, attaches the clip's buffer and returns a fresh id; the other voice calls look
 * the slot up by that id and do nothing once it is gone. Slots of ended sounds are taken back in
 * Update, or in Play when it needs one. Both open functions lead to Init, and the current context
 * is checked before AL calls because the whole process shares it.
 */
#include "engine/audio/OpenAlDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "engine/audio/AudioClip.h"

namespace engine {

namespace {

// While OpenAL probes its backends, the sound libraries under it (ALSA first)
// print every failed probe straight to stderr; a machine without a sound card
// would show a screenful of that. We say what matters ourselves, once.
class QuietStderr {
 public:
  // The flush sends text already buffered to the real stderr before descriptor 2 is switched. The
  // switch holds for the whole process, so the object should not live long.
  QuietStderr() {
    std::fflush(stderr);
    saved_ = dup(2);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    // Without a saved copy stderr could not be put back, so it is then left alone.
    if (saved_ >= 0 && null >= 0) dup2(null, 2);
    if (null >= 0) close(null);
  }
  ~QuietStderr() {
    std::fflush(stderr);
    if (saved_ >= 0) {
      dup2(saved_, 2);
      close(saved_);
    }
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

ALCdevice* Dev(void* p) { return static_cast<ALCdevice*>(p); }
ALCcontext* Ctx(void* p) { return static_cast<ALCcontext*>(p); }
// AL wants a positive pitch; 0 (a stopped tape) is as slow as it allows.
float AlPitch(float p) { return std::clamp(p, 1.0f / 1024.0f, 255.0f); }
// AL rejects a negative gain, so it becomes silence here; values above 1 pass through.
float AlGain(float g) { return std::max(0.0f, g); }

}  // namespace

std::unique_ptr<OpenAlDevice> OpenAlDevice::OpenDefault(std::string* error) {
  // Declared before dev and so destroyed after it: a failed Init closes the device while stderr is
  // still muted.
  QuietStderr quiet;
  ALCdevice* d = alcOpenDevice(nullptr);
  if (!d) {
    if (error) *error = "no audio device could be opened";
    return nullptr;
  }
  std::unique_ptr<OpenAlDevice> dev(new OpenAlDevice());
  if (!dev->Init(d, false, error)) return nullptr;
  return dev;
}

std::unique_ptr<OpenAlDevice> OpenAlDevice::OpenLoopback(int sampleRate, std::string* error) {
  // Looked up with a null device, because the function is needed before there is a device to ask.
  auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  if (!open || !render) {
    if (error) *error = "OpenAL has no loopback device";
    return nullptr;
  }
  ALCdevice* d = open(nullptr);
  if (!d) {
    if (error) *error = "the loopback device could not be opened";
    return nullptr;
  }
  std::unique_ptr<OpenAlDevice> dev(new OpenAlDevice());
  dev->renderSamples_ = reinterpret_cast<void*>(render);
  const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                          ALC_FREQUENCY, sampleRate, 0};
  ALCcontext* c = alcCreateContext(d, attrs);
  if (!c) {
    // dev does not hold the device until Init stores it, so it has to be closed by hand here.
    alcCloseDevice(d);
    if (error) *error = "the loopback device refused stereo float at " + std::to_string(sampleRate) + " Hz";
    return nullptr;
  }
  dev->context_ = c;
  if (!dev->Init(d, true, error)) return nullptr;
  return dev;
}

bool OpenAlDevice::Init(void* device, bool loopback, std::string* error) {
  // Stored first, so that after a failure below the destructor of the caller's object closes the
  // device.
  device_ = device;
  loopback_ = loopback;
  // A loopback context arrives ready made with its format attributes; the default device gets a
  // plain one here.
  if (!context_) context_ = alcCreateContext(Dev(device_), nullptr);
  if (!context_) {
    if (error) *error = "OpenAL could not create a context";
    return false;
  }
  MakeCurrent();
  slots_.reserve(kMaxVoices);
  for (int i = 0; i < kMaxVoices; ++i) {
    ALuint s = 0;
    alGenSources(1, &s);
    // Running out early is no error: the pool is as long as the sources AL gave, down to one.
    if (alGetError() != AL_NO_ERROR) break;
    alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);  // sounds sit at the listener: the game's audio is not positional
    alSource3f(s, AL_POSITION, 0, 0, 0);
    slots_.push_back({s, 0});
  }
  if (slots_.empty()) {
    if (error) *error = "OpenAL gave no sources";
    return false;
  }
  return true;
}

OpenAlDevice::~OpenAlDevice() {
  if (context_) {
    MakeCurrent();
    // Sources let go of their buffers first, since AL refuses to delete a buffer that is still
    // attached. The context follows, and the device is closed last.
    for (Slot& s : slots_) {
      alSourceStop(s.source);
      alSourcei(s.source, AL_BUFFER, 0);
      alDeleteSources(1, &s.source);
    }
    for (auto& [clip, b] : buffers_) alDeleteBuffers(1, &b.buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(Ctx(context_));
  }
  if (device_) alcCloseDevice(Dev(device_));
}

void OpenAlDevice::MakeCurrent() const {
  if (alcGetCurrentContext() != Ctx(context_)) alcMakeContextCurrent(Ctx(context_));
}

void OpenAlDevice::RenderSamples(float* out, int frames) {
  if (!loopback_ || frames <= 0) return;
  MakeCurrent();
  reinterpret_cast<LPALCRENDERSAMPLESSOFT>(renderSamples_)(Dev(device_), out, frames);
}

OpenAlDevice::Slot* OpenAlDevice::Find(VoiceId v) {
  // Free slots carry id 0, so without this test id 0 would match one of them.
  if (v == 0) return nullptr;
  for (Slot& s : slots_)
    if (s.id == v) return &s;
  return nullptr;
}

const OpenAlDevice::Slot* OpenAlDevice::Find(VoiceId v) const {
  if (v == 0) return nullptr;
  for (const Slot& s : slots_)
    if (s.id == v) return &s;
  return nullptr;
}

// Uploads a clip once and reuses the buffer afterwards. The entry holds the clip, so its address,
// which is the key, cannot pass to another clip. On failure it returns 0 and caches nothing.
unsigned OpenAlDevice::BufferFor(const std::shared_ptr<const AudioClip>& clip) {
  auto it = buffers_.find(clip.get());
  if (it != buffers_.end()) return it->second.buffer;
  ALuint b = 0;
  alGenBuffers(1, &b);
  const auto& s = clip->samples();
  alBufferData(b, clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, s.data(),
               static_cast<ALsizei>(s.size() * sizeof(int16_t)), clip->sampleRate());
  if (alGetError() != AL_NO_ERROR) {
    alDeleteBuffers(1, &b);
    return 0;
  }
  buffers_[clip.get()] = {clip, b};
  return b;
}

void OpenAlDevice::Release(Slot& s) {
  alSourceStop(s.source);
  alSourcei(s.source, AL_BUFFER, 0);
  s.id = 0;
}

VoiceId OpenAlDevice::Play(const std::shared_ptr<const AudioClip>& clip, float gain, float pitch, bool loop,
                           VoiceKind) {
  if (!clip || clip->frames() == 0) return 0;
  MakeCurrent();
  Slot* free = nullptr;
  for (Slot& s : slots_) {
    // Release sets the id to 0, so the test below takes this same slot at once.
    if (s.id != 0 && !IsAlive(s.id)) Release(s);  // ended since the last update
    if (s.id == 0) {
      free = &s;
      break;
    }
  }
  if (!free) return 0;
  const ALuint b = BufferFor(clip);
  // The slot's id is still 0 at this point, so a failed upload leaves it free.
  if (b == 0) return 0;
  alSourcei(free->source, AL_BUFFER, static_cast<ALint>(b));
  alSourcef(free->source, AL_GAIN, AlGain(gain));
  alSourcef(free->source, AL_PITCH, AlPitch(pitch));
  alSourcei(free->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
  alSourcePlay(free->source);
  free->id = nextId_++;
  return free->id;
}

void OpenAlDevice::Stop(VoiceId v) {
  if (Slot* s = Find(v)) {
    MakeCurrent();
    Release(*s);
  }
}

void OpenAlDevice::Pause(VoiceId v) {
  // IsPlaying has already made the context current when alSourcePause runs.
  if (Slot* s = Find(v); s && IsPlaying(v)) alSourcePause(s->source);
}

void OpenAlDevice::Resume(VoiceId v) {
  if (const Slot* s = Find(v)) {
    MakeCurrent();
    ALint state = 0;
    alGetSourcei(s->source, AL_SOURCE_STATE, &state);
    // alSourcePlay on a source that is already playing starts it again from the beginning, so only
    // a paused one is resumed.
    if (state == AL_PAUSED) alSourcePlay(s->source);
  }
}

void OpenAlDevice::SetGain(VoiceId v, float gain) {
  if (Slot* s = Find(v)) {
    MakeCurrent();
    alSourcef(s->source, AL_GAIN, AlGain(gain));
  }
}

void OpenAlDevice::SetPitch(VoiceId v, float pitch) {
  if (Slot* s = Find(v)) {
    MakeCurrent();
    alSourcef(s->source, AL_PITCH, AlPitch(pitch));
  }
}

void OpenAlDevice::SetLoop(VoiceId v, bool loop) {
  if (Slot* s = Find(v)) {
    MakeCurrent();
    alSourcei(s->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
  }
}

bool OpenAlDevice::IsPlaying(VoiceId v) const {
  const Slot* s = Find(v);
  if (!s) return false;
  MakeCurrent();
  ALint state = 0;
  alGetSourcei(s->source, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING;
}

bool OpenAlDevice::IsAlive(VoiceId v) const {
  const Slot* s = Find(v);
  if (!s) return false;
  MakeCurrent();
  ALint state = 0;
  alGetSourcei(s->source, AL_SOURCE_STATE, &state);
  // A paused voice counts as alive; otherwise Update would take its slot back before Resume.
  return state == AL_PLAYING || state == AL_PAUSED;
}

void OpenAlDevice::SetListenerGain(float gain) {
  MakeCurrent();
  alListenerf(AL_GAIN, AlGain(gain));
}

void OpenAlDevice::Update(double) {
  MakeCurrent();
  for (Slot& s : slots_)
    if (s.id != 0 && !IsAlive(s.id)) Release(s);
}

}  // namespace engine

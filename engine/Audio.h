#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/Assets.h"
#include "engine/Scene.h"

namespace Engine {

/// Where sound sources play: the sound device, or nothing at all.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  /// Starts a clip; returns a handle (0 when nothing could start).
  virtual uint64_t Play(const AudioClip& clip, float volume, bool loop) = 0;
  virtual bool IsPlaying(uint64_t handle) const = 0;
  virtual void SetVolume(uint64_t handle, float volume) = 0;
  virtual void Stop(uint64_t handle) = 0;
  /// Holds every sound where it is, or lets them go on (music and sounds alike).
  virtual void SetPaused(bool) {}
};

/// No sound device: nothing is heard, and a clip "plays" for its own length on the given clock.
class SilentAudio final : public AudioBackend {
 public:
  /// clock: seconds of play time (the scene's time in a headless run).
  explicit SilentAudio(std::function<double()> clock) : now(std::move(clock)) {}
  uint64_t Play(const AudioClip& clip, float volume, bool loop) override;
  bool IsPlaying(uint64_t handle) const override;
  void SetVolume(uint64_t, float) override {}
  void Stop(uint64_t handle) override;

 private:
  struct Voice {
    uint64_t handle;
    double end;  // +inf for a loop
  };
  std::function<double()> now;
  std::vector<Voice> voices;
  uint64_t nextHandle = 1;
};

/// A sound source: a clip, a volume and whether it is playing.
class AudioSource final : public ComponentOf<AudioSource> {
 public:
  std::shared_ptr<const AudioClip> clip;
  bool loop = false;
  /// Starts by itself when the scene starts.
  bool playOnAwake = false;

  void Play();
  void Stop();
  bool IsPlaying() const;
  /// 0 to 1.
  float Volume() const { return volume; }
  void SetVolume(float value);

  void Start() override;
  void OnDestroy() override { Stop(); }
  std::unique_ptr<Component> Clone() const override;

 private:
  float volume = 1.0f;
  uint64_t handle = 0;
};

/// Plays the first source of a pool (AudioSource pointers, nullptr allowed) that is not playing
/// already, so that quick repeats overlap; false when every one is busy.
template <class Pool>
bool PlayFirstIdle(const Pool& pool) {
  for (AudioSource* source : pool) {
    if (source != nullptr && !source->IsPlaying()) {
      source->Play();
      return true;
    }
  }
  return false;
}

}  // namespace Engine

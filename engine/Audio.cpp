/*
 * Times clips against a clock where no device plays them, and lets scene objects start and stop
 * sounds. A source keeps the handle of its latest start; 0 means none.
 */
#include "engine/Audio.h"

#include <algorithm>
#include <limits>

namespace Engine {

uint64_t SilentAudio::Play(const AudioClip& clip, float, bool loop) {
  const double t = now();
  const double end = loop ? std::numeric_limits<double>::infinity() : t + clip.Seconds();
  voices.push_back({nextHandle, end});
  // Forget voices that ended long ago so the list stays short.
  std::erase_if(voices, [t](const Voice& v) { return v.end < t - 1.0; });
  return nextHandle++;
}

bool SilentAudio::IsPlaying(uint64_t handle) const {
  const double t = now();
  for (const Voice& v : voices) {
    if (v.handle == handle) return t < v.end;
  }
  // Stopped or forgotten voices get the same answer as ended ones.
  return false;
}

void SilentAudio::Stop(uint64_t handle) {
  std::erase_if(voices, [handle](const Voice& v) { return v.handle == handle; });
}

void AudioSource::Play() {
  if (!clip) return;
  AudioBackend& backend = GetScene().Audio();
  // Cut the previous voice first: its handle is about to be overwritten, and this source could not
  // stop a loop after that.
  if (handle != 0) backend.Stop(handle);
  handle = backend.Play(*clip, volume, loop);
}

void AudioSource::Stop() {
  if (handle != 0) GetScene().Audio().Stop(handle);
  handle = 0;
}

bool AudioSource::IsPlaying() const { return handle != 0 && GetScene().Audio().IsPlaying(handle); }

void AudioSource::SetVolume(float value) {
  volume = std::clamp(value, 0.0f, 1.0f);
  if (handle != 0) GetScene().Audio().SetVolume(handle, volume);
}

void AudioSource::Start() {
  if (playOnAwake) Play();
}

std::unique_ptr<Component> AudioSource::Clone() const {
  auto copy = std::make_unique<AudioSource>(*this);
  // The copied handle names the original's voice; if kept, destroying the clone would silence the
  // original.
  copy->handle = 0;
  return copy;
}

}  // namespace Engine

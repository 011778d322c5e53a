/*
 * Plays clips through SDL_mixer, from opening the device to stopping single sounds. Opening falls
 * back to a silent driver and records the format the device really has; playing then fetches or
 * makes a chunk in that format, picks a free channel and returns a handle. The later calls turn
 * that handle back into a channel through the shared table of latest handles, and do nothing when
 * it no longer matches.
 */
#include "engine/sdl/MixerAudio.h"

#include <SDL_mixer.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Engine {
namespace {

/// Handles carry the channel in their low 16 bits and the play's serial number above.
constexpr int ChannelBits = 16;
// With 16 bits the mask is 0xFFFF, so channel numbers up to 65535 fit in a handle.
constexpr uint64_t ChannelMask = (uint64_t{1} << ChannelBits) - 1;

// Out-of-range volumes are clamped, then scaled to the mixer's 0 to 128: 0.5 gives 64, 1.7 gives
// 128.
int MixVolume(float volume) { return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

// On failure the audio subsystem is shut again, so that a second try starts it afresh and reads
// the driver hint anew.
bool OpenDevice(const MixerSettings& s) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  if (Mix_OpenAudio(s.frequency, MIX_DEFAULT_FORMAT, 2, s.bufferSamples) == 0) return true;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  return false;
}

}  // namespace

std::unique_ptr<MixerAudio> MixerAudio::Open(Log& log, const MixerSettings& settings) {
  // Override priority makes the setting win over the SDL_AUDIODRIVER environment variable.
  if (!settings.driver.empty()) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, settings.driver.c_str(), SDL_HINT_OVERRIDE);
  if (!OpenDevice(settings)) {
    // Copied at once, because later SDL calls can replace the error text.
    const std::string reason = SDL_GetError();
    if (settings.driver == "dummy") {
      log.Write("audio: the dummy sound driver does not open (" + reason + "): playing silently");
      return nullptr;
    }
    log.Write("audio: no sound device (" + reason + "): using the dummy driver");
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    if (!OpenDevice(settings)) {
      log.Write(std::string("audio: the dummy sound driver does not open either (") + SDL_GetError() +
                "): playing silently");
      return nullptr;
    }
  }
  const char* name = SDL_GetCurrentAudioDriver();
  std::unique_ptr<MixerAudio> audio(new MixerAudio(log, name != nullptr ? name : ""));
  // The device may open with another rate or channel count than asked for; clips are converted to
  // what is reported here.
  Mix_QuerySpec(&audio->deviceFrequency, &audio->deviceFormat, &audio->deviceChannels);
  // At least one channel, and few enough for the handle's low bits: 0 becomes 1, 100000 becomes
  // 65534.
  const int channels = std::clamp(settings.channels, 1, static_cast<int>(ChannelMask) - 1);
  audio->channelHandles.assign(static_cast<std::size_t>(Mix_AllocateChannels(channels)), 0);
  return audio;
}

// The log is kept by reference and must outlive this object.
MixerAudio::MixerAudio(Log& logSink, std::string driverName) : log(logSink), driver(std::move(driverName)) {}

// The order matters: channels stop before their chunks are freed, and chunks are freed while the
// mixer is still open. The sample buffers go last, with the map.
MixerAudio::~MixerAudio() {
  Mix_HaltChannel(-1);
  for (auto& [clip, converted] : chunks) Mix_FreeChunk(converted.chunk);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* MixerAudio::ChunkOf(const AudioClip& clip) {
  auto it = chunks.find(&clip);
  if (it != chunks.end()) {
    const Converted& c = it->second;
    // The samples are compared by address, count and rate, not by content.
    if (c.samples == clip.samples.data() && c.sampleCount == clip.samples.size() && c.sampleRate == clip.sampleRate) {
      return c.chunk;
    }
    // A different clip now lives at this address: its channels stop with the old chunk.
    Mix_FreeChunk(it->second.chunk);
    chunks.erase(it);
  }
  if (clip.samples.empty() || clip.sampleRate <= 0) {
    log.Write("audio: clip '" + clip.name + "' has no sound");
    return nullptr;
  }
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 1, clip.sampleRate, deviceFormat, static_cast<Uint8>(deviceChannels),
                        deviceFrequency) < 0) {
    log.Write("audio: cannot convert clip '" + clip.name + "': " + SDL_GetError());
    return nullptr;
  }
  Converted converted;
  converted.samples = clip.samples.data();
  converted.sampleCount = clip.samples.size();
  converted.sampleRate = clip.sampleRate;
  const int bytes = static_cast<int>(clip.samples.size() * sizeof(int16_t));
  // SDL converts in place and may need len_mult times the source size while it works, so the
  // buffer is made that large first.
  converted.pcm.resize(static_cast<std::size_t>(bytes) * static_cast<std::size_t>(std::max(cvt.len_mult, 1)));
  std::memcpy(converted.pcm.data(), clip.samples.data(), static_cast<std::size_t>(bytes));
  cvt.buf = converted.pcm.data();
  cvt.len = bytes;
  if (cvt.needed != 0 && SDL_ConvertAudio(&cvt) != 0) {
    log.Write("audio: cannot convert clip '" + clip.name + "': " + SDL_GetError());
    return nullptr;
  }
  // len_cvt is only filled in by a conversion; without one the source length stands.
  const int length = cvt.needed != 0 ? cvt.len_cvt : bytes;
  converted.pcm.resize(static_cast<std::size_t>(length));
  // The chunk points into the buffer without copying or owning it, so it is made after the last
  // resize. Moving the vector into the map hands over the same memory, which keeps the pointer
  // good.
  converted.chunk = Mix_QuickLoad_RAW(converted.pcm.data(), static_cast<Uint32>(length));
  if (converted.chunk == nullptr) {
    log.Write("audio: cannot load clip '" + clip.name + "': " + Mix_GetError());
    return nullptr;
  }
  // The map node keeps the buffer where the chunk points, whatever else is added later.
  return chunks.emplace(&clip, std::move(converted)).first->second.chunk;
}

uint64_t MixerAudio::Play(const AudioClip& clip, float volume, bool loop) {
  Mix_Chunk* chunk = ChunkOf(clip);
  if (chunk == nullptr) return 0;
  const int channel = Mix_GroupAvailable(-1);
  if (channel < 0 || static_cast<std::size_t>(channel) >= channelHandles.size()) {
    // Logged for the first dropped sound only; the flag is never cleared.
    if (!warnedFull) log.Write("audio: every channel is busy: a sound is dropped");
    warnedFull = true;
    return 0;
  }
  // A channel keeps its volume from one play to the next, so it is set anew before each start.
  Mix_Volume(channel, MixVolume(volume));
  if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
    log.Write("audio: cannot play clip '" + clip.name + "': " + Mix_GetError());
    return 0;
  }
  // Play 3 on channel 5 gives 3 * 65536 + 5 = 196613. Serials start at 1, which keeps 0 free to
  // mean that nothing plays.
  const uint64_t handle = (nextPlay++ << ChannelBits) | static_cast<uint64_t>(channel);
  channelHandles[static_cast<std::size_t>(channel)] = handle;
  return handle;
}

// A match means no later play took the channel, not that the sound still runs: a sound that ends
// by itself leaves its entry in place.
int MixerAudio::ChannelOf(uint64_t handle) const {
  if (handle == 0) return -1;
  const auto channel = static_cast<std::size_t>(handle & ChannelMask);
  if (channel >= channelHandles.size() || channelHandles[channel] != handle) return -1;
  return static_cast<int>(channel);
}

bool MixerAudio::IsPlaying(uint64_t handle) const {
  const int channel = ChannelOf(handle);
  // The mixer counts a paused channel as playing, so a paused sound still answers true.
  return channel >= 0 && Mix_Playing(channel) != 0;
}

void MixerAudio::SetVolume(uint64_t handle, float volume) {
  const int channel = ChannelOf(handle);
  if (channel >= 0) Mix_Volume(channel, MixVolume(volume));
}

void MixerAudio::SetPaused(bool paused) {
  if (paused) {
    Mix_Pause(-1);
  } else {
    Mix_Resume(-1);
  }
}

void MixerAudio::Stop(uint64_t handle) {
  const int channel = ChannelOf(handle);
  if (channel < 0) return;
  Mix_HaltChannel(channel);
  // Cleared so that the stopped handle no longer matches; a second Stop with it does nothing.
  channelHandles[static_cast<std::size_t>(channel)] = 0;
}

}  // namespace Engine

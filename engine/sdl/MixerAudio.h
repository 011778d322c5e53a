#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Assets.h"
#include "engine/Audio.h"
#include "engine/Log.h"

// SDL_mixer's sound: an opaque handle here, SDL_mixer's header stays inside the backend.
struct Mix_Chunk;

namespace Engine {

/// How the mixer opens the sound device.
struct MixerSettings {
  int frequency = 44100;       ///< samples per second
  int channels = 64;           ///< voices that can sound at once
  int bufferSamples = 1024;    ///< device buffer, sample frames (about 23 ms at 44.1 kHz)
  /// SDL audio driver to use ("" = SDL's choice, then "dummy" if no device opens).
  std::string driver;
};

/// Sound through SDL2_mixer. Each clip is converted to the device's format once (kept per clip)
/// and plays on a free channel; a handle names one play on one channel, so a channel reused by
/// a later play no longer answers for the earlier handle.
class MixerAudio final : public AudioBackend {
 public:
  /// Opens the device; with no sound device, SDL's "dummy" driver (one log line). Null (and a
  /// log line) when even that fails: the caller then plays through SilentAudio.
  static std::unique_ptr<MixerAudio> Open(Log& log, const MixerSettings& settings = {});
  ~MixerAudio() override;
  MixerAudio(const MixerAudio&) = delete;
  MixerAudio& operator=(const MixerAudio&) = delete;

  uint64_t Play(const AudioClip& clip, float volume, bool loop) override;
  bool IsPlaying(uint64_t handle) const override;
  /// volume: 0 to 1.
  void SetVolume(uint64_t handle, float volume) override;
  void Stop(uint64_t handle) override;
  void SetPaused(bool paused) override;

  /// The SDL audio driver in use ("dummy" when no device could be opened).
  const std::string& Driver() const { return driver; }

 private:
  struct Converted {
    const int16_t* samples = nullptr;  // identity of the clip's data when converted
    std::size_t sampleCount = 0;
    int sampleRate = 0;
    std::vector<std::uint8_t> pcm;  // device-format audio the chunk points into
    Mix_Chunk* chunk = nullptr;
  };
  MixerAudio(Log& log, std::string driverName);
  Mix_Chunk* ChunkOf(const AudioClip& clip);
  /// The channel a handle still owns, or -1.
  int ChannelOf(uint64_t handle) const;

  Log& log;
  std::string driver;
  int deviceFrequency = 0;
  std::uint16_t deviceFormat = 0;  // SDL's audio format of the device
  int deviceChannels = 0;
  std::map<const AudioClip*, Converted> chunks;
  std::vector<uint64_t> channelHandles;  // the handle of the latest play on each channel
  uint64_t nextPlay = 1;
  bool warnedFull = false;
};

}  // namespace Engine

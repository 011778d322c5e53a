#include "content/sound/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace Content {
namespace {

constexpr int Rate = 44100;
constexpr double Pi = 3.14159265358979323846;

/// Deterministic noise source, the same every run.
class Noise {
 public:
  explicit Noise(uint32_t seed) : state(seed) {}
  /// Uniform in [-1, 1].
  double Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<double>(state) / 2147483647.5 - 1.0;
  }

 private:
  uint32_t state;
};

/// Frequency of a MIDI note number (69 = A4 = 440 Hz).
double Note(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

std::vector<double> Buffer(double seconds) { return std::vector<double>(static_cast<size_t>(seconds * Rate + 0.5), 0.0); }

double Square(double phase, double duty) { return (phase - std::floor(phase)) < duty ? 1.0 : -1.0; }
double Triangle(double phase) {
  const double p = phase - std::floor(phase);
  return 4.0 * std::fabs(p - 0.5) - 1.0;
}

/// Adds a tone starting at `start` seconds: sine partials with an exponential decay and a short attack.
void Bell(std::vector<double>& out, double start, double freq, double length, double gain, double decay) {
  const size_t from = static_cast<size_t>(start * Rate);
  const size_t count = static_cast<size_t>(length * Rate);
  for (size_t i = 0; i < count && from + i < out.size(); ++i) {
    const double t = static_cast<double>(i) / Rate;
    const double env = std::min(1.0, t / 0.004) * std::exp(-t * decay);
    const double tone = std::sin(2.0 * Pi * freq * t) + 0.35 * std::sin(2.0 * Pi * freq * 2.0 * t) +
                        0.12 * std::sin(2.0 * Pi * freq * 3.01 * t);
    out[from + i] += gain * env * tone;
  }
}

/// Scales so the loudest sample reaches `peak` of full scale, fades the ends over `fade` seconds, and converts.
Engine::AudioClip Finish(const char* name, std::vector<double> samples, double peak, double fadeIn, double fadeOut) {
  const size_t n = samples.size();
  const size_t in = static_cast<size_t>(fadeIn * Rate), out = static_cast<size_t>(fadeOut * Rate);
  for (size_t i = 0; i < std::min(in, n); ++i) samples[i] *= static_cast<double>(i) / static_cast<double>(in);
  for (size_t i = 0; i < std::min(out, n); ++i) samples[n - 1 - i] *= static_cast<double>(i) / static_cast<double>(out);
  double loudest = 0.0;
  for (double s : samples) loudest = std::max(loudest, std::fabs(s));
  const double scale = loudest > 0.0 ? peak / loudest : 0.0;
  Engine::AudioClip clip;
  clip.name = name;
  clip.sampleRate = Rate;
  clip.samples.reserve(n);
  for (double s : samples) clip.samples.push_back(static_cast<int16_t>(std::lround(std::clamp(s * scale, -1.0, 1.0) * 32767.0)));
  return clip;
}

/// Pick on rock: a bright knock with a burst of filtered noise.
Engine::AudioClip Tap() {
  std::vector<double> s = Buffer(0.09);
  Noise noise(0x7A90001u);
  double low = 0.0;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / Rate;
    const double n = noise.Next();
    low += 0.35 * (n - low);
    const double grit = (n - low) * std::exp(-t * 90.0);
    const double knock = std::sin(2.0 * Pi * 1850.0 * t) * std::exp(-t * 70.0) +
                         0.6 * std::sin(2.0 * Pi * 420.0 * t) * std::exp(-t * 45.0);
    s[i] = 0.55 * knock + 0.45 * grit;
  }
  return Finish("tap", std::move(s), 0.7, 0.001, 0.01);
}

/// Two rising notes of a bright chime.
Engine::AudioClip Gem() {
  std::vector<double> s = Buffer(0.35);
  Bell(s, 0.0, Note(88), 0.35, 0.8, 14.0);   // E7
  Bell(s, 0.09, Note(95), 0.26, 0.9, 12.0);  // B7
  return Finish("gem", std::move(s), 0.6, 0.002, 0.04);
}

/// Rising arpeggio over a shimmering pad.
Engine::AudioClip Ascend() {
  std::vector<double> s = Buffer(1.4);
  const int notes[] = {60, 64, 67, 72, 76, 79, 84, 88};
  for (int i = 0; i < 8; ++i) Bell(s, 0.09 * i, Note(notes[i]), 1.4 - 0.09 * i, 0.55, 3.5);
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / Rate;
    const double swell = std::sin(Pi * t / 1.4);
    const double shimmer = std::sin(2.0 * Pi * Note(96) * t) * (0.5 + 0.5 * std::sin(2.0 * Pi * 11.0 * t)) +
                           std::sin(2.0 * Pi * Note(96) * 1.004 * t) * (0.5 + 0.5 * std::sin(2.0 * Pi * 7.0 * t + 1.0));
    s[i] += 0.12 * swell * swell * shimmer;
  }
  return Finish("ascend", std::move(s), 0.65, 0.003, 0.15);
}

/// Short high blip for buttons.
Engine::AudioClip Click() {
  std::vector<double> s = Buffer(0.04);
  Noise noise(0x7A90002u);
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / Rate;
    s[i] = std::sin(2.0 * Pi * 2400.0 * t) * std::exp(-t * 120.0) + 0.15 * noise.Next() * std::exp(-t * 300.0);
  }
  return Finish("click", std::move(s), 0.5, 0.0015, 0.008);
}

/// A calm looping tune: 8 bars at 120 beats a minute, soft square lead over a triangle bass.
/// Notes that ring past the end wrap to the start, so the loop joins without a seam.
Engine::AudioClip Music() {
  constexpr double Beat = 0.5;
  std::vector<double> s = Buffer(16.0);
  const size_t n = s.size();
  auto add = [&](double start, double length, double freq, double gain, bool lead) {
    const size_t from = static_cast<size_t>(start * Rate);
    const size_t count = static_cast<size_t>((length + 0.08) * Rate);
    for (size_t i = 0; i < count; ++i) {
      const double t = static_cast<double>(i) / Rate;
      const double attack = std::min(1.0, t / 0.01);
      const double release = t < length ? 1.0 : std::max(0.0, 1.0 - (t - length) / 0.08);
      const double env = attack * release * (lead ? (0.6 + 0.4 * std::exp(-t * 6.0)) : 1.0);
      const double vibrato = lead ? 1.0 + 0.003 * std::sin(2.0 * Pi * 5.0 * t) : 1.0;
      const double wave = lead ? Square(freq * vibrato * t, 0.25) : Triangle(freq * t);
      s[(from + i) % n] += gain * env * wave;
    }
  };
  // Chords: C, Am, F, G, two bars each; bass on the beat, root and fifth.
  const int roots[4] = {48, 45, 41, 43};
  for (int bar = 0; bar < 8; ++bar) {
    const int root = roots[bar / 2];
    for (int beat = 0; beat < 4; ++beat) {
      const double start = (bar * 4 + beat) * Beat;
      add(start, Beat * 0.8, Note(root + (beat % 2 ? 7 : 0)), 0.5, false);
    }
  }
  // Melody in eighths from the major pentatonic; -1 rests.
  const int melody[64] = {
      72, -1, 76, 79, 76, -1, 74, 72,  74, -1, 76, -1, 72, -1, -1, -1,
      69, -1, 72, 76, 74, -1, 72, 69,  72, -1, 74, -1, 69, -1, -1, -1,
      65, -1, 69, 72, 74, -1, 72, 69,  72, -1, 69, -1, 65, -1, 67, -1,
      67, -1, 71, 74, 79, -1, 76, 74,  72, -1, 74, -1, 71, -1, -1, -1,
  };
  for (int i = 0; i < 64; ++i) {
    if (melody[i] < 0) continue;
    int len = 1;
    while (i + len < 64 && melody[i + len] < 0 && len < 4) ++len;
    add(i * Beat / 2.0, len * Beat / 2.0 * 0.85, Note(melody[i]), 0.22, true);
  }
  return Finish("music", std::move(s), 0.45, 0.0, 0.0);
}

}  // namespace

std::map<std::string, Engine::AudioClip> MakeSounds() {
  std::map<std::string, Engine::AudioClip> out;
  for (Engine::AudioClip clip : {Tap(), Gem(), Ascend(), Music(), Click()}) out[clip.name] = std::move(clip);
  return out;
}

}  // namespace Content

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

// Two ways to step sines and decays through the samples t = i / Rate: by their formulas
// (a sine or an exponential per sample), or by recurrence (a rotation or a product per
// sample, faster: bench_startup's BM_Sounds times both). Both give the same clips to within rounding.

struct Formulas {
  /// sin(2 pi freq t + phase), one sample after another.
  class Sine {
   public:
    explicit Sine(double frequency, double startPhase = 0.0) : freq(frequency), phase(startPhase) {}
    double Next() { return std::sin(2.0 * Pi * freq * (static_cast<double>(i++) / Rate) + phase); }

   private:
    double freq;
    double phase;
    size_t i = 0;
  };
  /// exp(-rate t), one sample after another.
  class Decay {
   public:
    explicit Decay(double perSecond) : rate(perSecond) {}
    double Next() { return std::exp(-(static_cast<double>(i++) / Rate) * rate); }

   private:
    double rate;
    size_t i = 0;
  };
};

struct Recurrences {
  class Sine {
   public:
    explicit Sine(double freq, double phase = 0.0)
        : s(std::sin(phase)), c(std::cos(phase)), stepSin(std::sin(2.0 * Pi * freq / Rate)), stepCos(std::cos(2.0 * Pi * freq / Rate)) {}
    double Next() {
      const double value = s;
      const double next = s * stepCos + c * stepSin;
      c = c * stepCos - s * stepSin;
      s = next;
      return value;
    }

   private:
    double s;
    double c;
    double stepSin;
    double stepCos;
  };
  class Decay {
   public:
    explicit Decay(double rate) : factor(std::exp(-rate / Rate)) {}
    double Next() {
      const double value = v;
      v *= factor;
      return value;
    }

   private:
    double v = 1.0;
    double factor;
  };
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
template <class Osc>
void Bell(std::vector<double>& out, double start, double freq, double length, double gain, double decay) {
  const size_t from = static_cast<size_t>(start * Rate);
  const size_t count = static_cast<size_t>(length * Rate);
  typename Osc::Sine first(freq), second(freq * 2.0), third(freq * 3.01);
  typename Osc::Decay fade(decay);
  for (size_t i = 0; i < count && from + i < out.size(); ++i) {
    const double t = static_cast<double>(i) / Rate;
    const double env = std::min(1.0, t / 0.004) * fade.Next();
    const double tone = first.Next() + 0.35 * second.Next() + 0.12 * third.Next();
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
  clip.samples.resize(n);
  for (size_t i = 0; i < n; ++i) {
    // Round half away from zero, as lround does, without its call per sample.
    const double v = std::clamp(samples[i] * scale, -1.0, 1.0) * 32767.0;
    clip.samples[i] = static_cast<int16_t>(v < 0 ? -static_cast<long>(0.5 - v) : static_cast<long>(v + 0.5));
  }
  return clip;
}

/// Pick on rock: a bright knock with a burst of filtered noise.
template <class Osc>
Engine::AudioClip Tap() {
  std::vector<double> s = Buffer(0.09);
  Noise noise(0x7A90001u);
  double low = 0.0;
  typename Osc::Sine high(1850.0), body(420.0);
  typename Osc::Decay gritFade(90.0), highFade(70.0), bodyFade(45.0);
  for (size_t i = 0; i < s.size(); ++i) {
    const double n = noise.Next();
    low += 0.35 * (n - low);
    const double grit = (n - low) * gritFade.Next();
    const double knock = high.Next() * highFade.Next() + 0.6 * body.Next() * bodyFade.Next();
    s[i] = 0.55 * knock + 0.45 * grit;
  }
  return Finish("tap", std::move(s), 0.7, 0.001, 0.01);
}

/// Two rising notes of a bright chime.
template <class Osc>
Engine::AudioClip Gem() {
  std::vector<double> s = Buffer(0.35);
  Bell<Osc>(s, 0.0, Note(88), 0.35, 0.8, 14.0);   // E7
  Bell<Osc>(s, 0.09, Note(95), 0.26, 0.9, 12.0);  // B7
  return Finish("gem", std::move(s), 0.6, 0.002, 0.04);
}

/// Rising arpeggio over a shimmering pad.
template <class Osc>
Engine::AudioClip Ascend() {
  std::vector<double> s = Buffer(1.4);
  const int notes[] = {60, 64, 67, 72, 76, 79, 84, 88};
  for (int i = 0; i < 8; ++i) Bell<Osc>(s, 0.09 * i, Note(notes[i]), 1.4 - 0.09 * i, 0.55, 3.5);
  typename Osc::Sine swellWave(0.5 / 1.4), pad(Note(96)), padWobble(11.0), detuned(Note(96) * 1.004), detunedWobble(7.0, 1.0);
  for (size_t i = 0; i < s.size(); ++i) {
    const double swell = swellWave.Next();
    const double shimmer = pad.Next() * (0.5 + 0.5 * padWobble.Next()) + detuned.Next() * (0.5 + 0.5 * detunedWobble.Next());
    s[i] += 0.12 * swell * swell * shimmer;
  }
  return Finish("ascend", std::move(s), 0.65, 0.003, 0.15);
}

/// Short high blip for buttons.
template <class Osc>
Engine::AudioClip Click() {
  std::vector<double> s = Buffer(0.04);
  Noise noise(0x7A90002u);
  typename Osc::Sine blip(2400.0);
  typename Osc::Decay blipFade(120.0), noiseFade(300.0);
  for (size_t i = 0; i < s.size(); ++i) s[i] = blip.Next() * blipFade.Next() + 0.15 * noise.Next() * noiseFade.Next();
  return Finish("click", std::move(s), 0.5, 0.0015, 0.008);
}

/// A calm looping tune: 8 bars at 120 beats a minute, soft square lead over a triangle bass.
/// Notes that ring past the end wrap to the start, so the loop joins without a seam.
template <class Osc>
Engine::AudioClip Music() {
  constexpr double Beat = 0.5;
  std::vector<double> s = Buffer(16.0);
  const size_t n = s.size();
  auto add = [&](double start, double length, double freq, double gain, bool lead) {
    const size_t from = static_cast<size_t>(start * Rate);
    const size_t count = static_cast<size_t>((length + 0.08) * Rate);
    typename Osc::Sine wobble(5.0);
    typename Osc::Decay fade(6.0);
    for (size_t i = 0; i < count; ++i) {
      const double t = static_cast<double>(i) / Rate;
      const double attack = std::min(1.0, t / 0.01);
      const double release = t < length ? 1.0 : std::max(0.0, 1.0 - (t - length) / 0.08);
      double wave = 0.0;
      double env = attack * release;
      if (lead) {
        env *= 0.6 + 0.4 * fade.Next();
        const double vibrato = 1.0 + 0.003 * wobble.Next();
        wave = Square(freq * vibrato * t, 0.25);
      } else {
        wave = Triangle(freq * t);
      }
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

template <class Osc>
std::map<std::string, Engine::AudioClip> Make() {
  std::map<std::string, Engine::AudioClip> out;
  for (Engine::AudioClip clip : {Tap<Osc>(), Gem<Osc>(), Ascend<Osc>(), Music<Osc>(), Click<Osc>()}) out[clip.name] = std::move(clip);
  return out;
}

}  // namespace

std::map<std::string, Engine::AudioClip> MakeSounds() { return Make<Recurrences>(); }

std::map<std::string, Engine::AudioClip> MakeSoundsByFormula() { return Make<Formulas>(); }

}  // namespace Content

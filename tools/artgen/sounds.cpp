#include "artgen/sounds.h"

#include <cmath>
#include <numbers>

namespace artgen {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

std::vector<double> Silence(double seconds) {
  return std::vector<double>(static_cast<std::size_t>(seconds * SOUND_RATE), 0.0);
}

double Time(std::size_t i) { return static_cast<double>(i) / SOUND_RATE; }

// The same noise on every run, so the files never change unless the recipe does.
class Noise {
 public:
  double Next() {
    state_ = state_ * 1103515245u + 12345u;
    return static_cast<double>((state_ >> 8) & 0xFFFF) / 32768.0 - 1.0;
  }

 private:
  std::uint32_t state_ = 20040704u;
};

// Soft ends so that no sound starts or stops with a crack of its own.
void Fade(std::vector<double>& s, double seconds) {
  const auto n = static_cast<std::size_t>(seconds * SOUND_RATE);
  for (std::size_t i = 0; i < n && i < s.size(); ++i) {
    const double g = static_cast<double>(i) / static_cast<double>(n);
    s[i] *= g;
    s[s.size() - 1 - i] *= g;
  }
}

}  // namespace

std::vector<double> Ping() {
  // A short bright tick: a 2.6 kHz tone with a fast decay over a noise transient.
  std::vector<double> s = Silence(0.030);
  Noise noise;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = Time(i);
    s[i] = 0.55 * std::sin(kTwoPi * 2600.0 * t) * std::exp(-t / 0.006) + 0.25 * noise.Next() * std::exp(-t / 0.0015);
  }
  Fade(s, 0.0005);
  return s;
}

std::vector<double> Buzz() {
  // A low, rough buzz: a 150 Hz tone rich in odd harmonics, swelling and dying away.
  std::vector<double> s = Silence(0.22);
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = Time(i);
    double v = 0;
    for (int k = 1; k <= 9; k += 2) v += std::sin(kTwoPi * 150.0 * k * t) / k;
    const double envelope = std::min(1.0, t / 0.01) * std::exp(-t / 0.12);
    s[i] = 0.45 * v * envelope;
  }
  Fade(s, 0.002);
  return s;
}

std::vector<double> Camera() {
  // A shutter: the sharp snap of the blades opening, a short whir, and the snap of them closing.
  std::vector<double> s = Silence(0.20);
  Noise noise;
  double low = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = Time(i);
    const double n = noise.Next();
    low += 0.35 * (n - low);  // a little darker than white noise
    double v = 0;
    if (t < 0.030) v += 0.9 * low * std::exp(-t / 0.006) + 0.4 * std::sin(kTwoPi * 900.0 * t) * std::exp(-t / 0.004);
    if (t >= 0.030 && t < 0.095) v += 0.06 * n * std::sin(std::numbers::pi * (t - 0.030) / 0.065);
    if (t >= 0.095) {
      const double u = t - 0.095;
      v += 0.75 * low * std::exp(-u / 0.008) + 0.35 * std::sin(kTwoPi * 650.0 * u) * std::exp(-u / 0.006);
    }
    s[i] = v;
  }
  Fade(s, 0.001);
  return s;
}

std::vector<double> RedAlert() {
  // An alarm: three rising whoops, each a sweep from 500 Hz to 1500 Hz in a harsh, buzzing tone.
  const double whoop = 0.38;
  const double gap = 0.06;
  std::vector<double> s = Silence(3 * (whoop + gap));
  double phase = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = Time(i);
    const double within = std::fmod(t, whoop + gap);
    if (within >= whoop) continue;
    const double frequency = 500.0 + 1000.0 * (within / whoop);
    phase += kTwoPi * frequency / SOUND_RATE;
    const double square = std::tanh(4.0 * std::sin(phase));
    const double envelope = std::min(1.0, within / 0.01) * std::min(1.0, (whoop - within) / 0.02);
    s[i] = 0.5 * square * envelope;
  }
  return s;
}

std::vector<std::uint8_t> Spike() {
  // The geiger plays the running sum of this waveform at each change of its pulse train, so a
  // balanced up-and-down doublet sounds as one sharp tick and leaves no offset behind it.
  constexpr std::size_t kDataBytes = 256;
  constexpr std::size_t kHalf = 6;
  constexpr std::uint8_t kSilence = 128;
  constexpr std::uint8_t kUp = 248;   // +120: a tap value of +12
  constexpr std::uint8_t kDown = 8;   // -120: a tap value of -12
  std::vector<std::uint8_t> s(kDataBytes, kSilence);
  for (std::size_t i = 0; i < kHalf; ++i) {
    s[i] = kUp;
    s[kHalf + i] = kDown;
  }
  return s;
}

}  // namespace artgen

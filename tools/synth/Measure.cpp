/*
 * Turns 16-bit mono samples into figures that describe a sound: level, offset, clipping, how well
 * its end joins its start, timing and spectrum. Measure works in passes over the same samples
 * scaled to -1..1, first in time, then over 10 ms windows, then over overlapping FFT frames whose
 * power is summed before the spectral shares are taken. The two functions at the end lay the
 * results out as a text table.
 */
#include "tools/synth/Measure.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <numbers>

namespace synth {

namespace {

// Silence has no finite level in decibels, so anything up to 1e-10 reads as -200.
double ToDb(double v) { return v > 1e-10 ? 20 * std::log10(v) : -200; }

// In-place radix-2 transform, unscaled. The length must be a power of two, as the halving and
// doubling below assume.
void Fft(std::vector<std::complex<double>>& a) {
  const size_t n = a.size();
  // Puts the values in bit-reversed order: with 8 values, index 1 (001) trades places with 4
  // (100). The i < j test swaps each pair once, not back again.
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (size_t len = 2; len <= n; len <<= 1) {
    const double angle = -2 * std::numbers::pi / static_cast<double>(len);
    const std::complex<double> w(std::cos(angle), std::sin(angle));
    for (size_t i = 0; i < n; i += len) {
      std::complex<double> wn(1);
      for (size_t k = 0; k < len / 2; ++k) {
        const auto u = a[i + k];
        const auto v = a[i + k + len / 2] * wn;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
        wn *= w;
      }
    }
  }
}

}  // namespace

Measurement Measure(const std::vector<int16_t>& pcm, int sampleRate) {
  Measurement m;
  const size_t n = pcm.size();
  // Empty input keeps the default figures and avoids dividing by zero below.
  if (n == 0 || sampleRate <= 0) return m;
  const double sr = sampleRate;
  std::vector<double> x(n);
  for (size_t i = 0; i < n; ++i) x[i] = pcm[i] / 32768.0;

  m.duration = static_cast<double>(n) / sr;
  double peak = 0, sum = 0, sumSq = 0;
  for (size_t i = 0; i < n; ++i) {
    peak = std::max(peak, std::abs(x[i]));
    sum += x[i];
    sumSq += x[i] * x[i];
    if (pcm[i] >= 32767 || pcm[i] <= -32767) ++m.clipped;
  }
  m.peakDb = ToDb(peak);
  m.rmsDb = ToDb(std::sqrt(sumSq / static_cast<double>(n)));
  m.dcOffset = sum / static_cast<double>(n);

  if (n > 1) {
    std::vector<double> steps(n - 1);
    for (size_t i = 1; i < n; ++i) steps[i - 1] = std::abs(x[i] - x[i - 1]);
    // The 99th percentile, not the maximum, so that a few sharp jumps inside the clip cannot hide
    // a bad join. With 44100 samples there are 44099 steps and this picks index 43657.
    const size_t at = static_cast<size_t>(0.99 * static_cast<double>(steps.size() - 1));
    std::nth_element(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(at), steps.end());
    m.usualStep = steps[at];
    m.joinStep = std::abs(x.front() - x.back());
  }

  // Level over 10 ms windows: when the clip is loudest and how long it rings.
  const size_t win = std::max<size_t>(1, static_cast<size_t>(0.01 * sr));
  std::vector<double> level;
  for (size_t i = 0; i < n; i += win) {
    double e = 0;
    const size_t end = std::min(n, i + win);
    for (size_t k = i; k < end; ++k) e += x[k] * x[k];
    // The last window may be shorter, so the mean uses its real length.
    level.push_back(std::sqrt(e / static_cast<double>(end - i)));
  }
  const size_t loudest = static_cast<size_t>(std::max_element(level.begin(), level.end()) - level.begin());
  m.peakTime = static_cast<double>(loudest * win) / sr;
  size_t lastLoud = loudest;
  for (size_t i = 0; i < level.size(); ++i) {
    // 0.0316 is -30 dB relative to the loudest window. In a silent clip no window passes, and
    // lastLoud stays at the loudest one.
    if (level[i] > level[loudest] * 0.0316) lastLoud = i;
  }
  m.ringTime = std::min(m.duration, static_cast<double>((lastLoud + 1) * win) / sr);
  m.tailDb = ToDb(level.back());

  // Averaged power spectrum over Hann-windowed frames.
  const size_t frame = 4096;
  std::vector<double> power(frame / 2, 0.0);
  std::vector<std::complex<double>> buf(frame);
  std::vector<double> frameP(frame / 2), around;
  double tonalWeighted = 0, tonalTotal = 0;
  // Tonality ignores what lies below 80 Hz: at 44100 Hz, 80 * 4096 / 44100 = 7.4, so it starts at
  // bin 8.
  const size_t firstTonalBin = static_cast<size_t>(std::ceil(80.0 * frame / sr));
  for (size_t start = 0; start < n; start += frame / 2) {
    for (size_t k = 0; k < frame; ++k) {
      const double w = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(k) / frame);
      // Frames running past the end are filled with zeros, so clips shorter than 4096 samples are
      // measured too.
      buf[k] = start + k < n ? x[start + k] * w : 0.0;
    }
    Fft(buf);
    for (size_t k = 0; k < frame / 2; ++k) {
      frameP[k] = std::norm(buf[k]);
      power[k] += frameP[k];
    }
    // A bin well above the median of its neighbours (within a sixth of an octave,
    // at most 24 bins) belongs to a partial; noise, however coloured, rarely
    // stands out so.
    for (size_t k = firstTonalBin; k + 1 < frame / 2; ++k) {
      // The half-width grows with frequency: 4 bins at bin 8, 12 at bin 100, 24 from bin 192 on.
      const size_t half = std::clamp<size_t>(k / 8, 4, 24);
      const size_t lo = k > half ? k - half : 1, hi = std::min(frame / 2, k + half + 1);
      around.assign(frameP.begin() + static_cast<std::ptrdiff_t>(lo), frameP.begin() + static_cast<std::ptrdiff_t>(hi));
      std::nth_element(around.begin(), around.begin() + static_cast<std::ptrdiff_t>(around.size() / 2), around.end());
      // The median is hardly moved by a narrow peak, so a partial does not raise its own
      // threshold.
      if (frameP[k] > 8 * around[around.size() / 2]) tonalWeighted += frameP[k];
      tonalTotal += frameP[k];
    }
  }
  m.tonality = tonalTotal > 0 ? tonalWeighted / tonalTotal : 0;
  double total = 0, weighted = 0, low = 0, high = 0, logSum = 0;
  size_t bins = 0;
  // Bin 0 is left out, so a constant offset does not count as bass.
  for (size_t k = 1; k < frame / 2; ++k) {
    const double f = static_cast<double>(k) * sr / frame;
    total += power[k];
    weighted += f * power[k];
    if (f < 300) low += power[k];
    if (f > 3000) high += power[k];
    if (f >= 50 && f <= 10000) {
      // The tiny addend keeps the logarithm finite for a bin without power.
      logSum += std::log(power[k] + 1e-20);
      ++bins;
    }
  }
  if (total > 0) {
    m.centroidHz = weighted / total;
    m.lowShare = low / total;
    m.highShare = high / total;
    double mean = 0;
    for (size_t k = 1; k < frame / 2; ++k) {
      const double f = static_cast<double>(k) * sr / frame;
      if (f >= 50 && f <= 10000) mean += power[k];
    }
    mean /= static_cast<double>(bins);
    // Geometric mean over arithmetic mean: 1 when the power is spread evenly, close to 0 when a
    // few bins hold it.
    m.flatness = mean > 0 ? std::exp(logSum / static_cast<double>(bins)) / mean : 0;
  }
  return m;
}

// The column order and widths here have to match the format string in FormatMeasurement.
std::string MeasurementHeader() {
  return "name                        dur_s  peak_dB  rms_dB    dc_%  clip  join/step  centroid  flat  tonal  low%  "
         "high%  peak_s  ring_s  tail_dB";
}

std::string FormatMeasurement(const std::string& name, const Measurement& m) {
  char line[256];
  // Offset and shares are printed as percentages. A name over 26 characters pushes its row out of
  // line, and snprintf cuts the row at 255.
  std::snprintf(line, sizeof line, "%-26s %6.3f %8.2f %7.2f %7.3f %5lld %10.2f %9.0f %5.2f %6.2f %5.1f %6.1f %7.3f %7.3f %8.1f",
                name.c_str(), m.duration, m.peakDb, m.rmsDb, 100 * m.dcOffset, static_cast<long long>(m.clipped),
                m.JoinRatio(), m.centroidHz, m.flatness, m.tonality, 100 * m.lowShare, 100 * m.highShare, m.peakTime, m.ringTime,
                m.tailDb);
  return line;
}

}  // namespace synth

// What a rendered clip measures like: level, offset, clipping, how a loop joins,
// and a rough picture of its character (brightness, noisiness, how long it
// rings), so that recipes can be checked without ears.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace synth {

struct Measurement {
  double duration = 0;   // seconds
  double peakDb = -200;  // dBFS
  double rmsDb = -200;   // dBFS
  double dcOffset = 0;   // mean sample, fraction of full scale
  int64_t clipped = 0;   // samples at full scale
  double joinStep = 0;   // |first - last|, fraction of full scale
  double usualStep = 0;  // 99th percentile of |sample-to-sample step|
  double centroidHz = 0; // energy-weighted spectral centroid
  double flatness = 0;   // spectral flatness of the whole clip: near 0 coloured, towards 1 white
  double tonality = 0;   // share of the energy in narrow spectral peaks: near 1 pitched, near 0 noise
  double lowShare = 0;   // energy below 300 Hz, 0..1
  double highShare = 0;  // energy above 3 kHz, 0..1
  double peakTime = 0;   // seconds to the loudest 10 ms
  double ringTime = 0;   // seconds until the level stays 30 dB below its loudest 10 ms
  double tailDb = -200;  // RMS of the last 10 ms, dBFS

  double JoinRatio() const { return usualStep > 0 ? joinStep / usualStep : 0; }
};

Measurement Measure(const std::vector<int16_t>& samples, int sampleRate);

// One line per clip; the header matches FormatMeasurement's columns.
std::string MeasurementHeader();
std::string FormatMeasurement(const std::string& name, const Measurement& m);

}  // namespace synth

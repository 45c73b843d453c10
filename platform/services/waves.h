#pragma once
// The key and message sounds, made in code: 16-bit PCM, mono, 22050 Hz
// RIFF/WAVE files with a short fade at both ends.
//   "tasto.wav"   a very short click (25 ms)
//   "numero.wav"  a short, higher tick (30 ms)
//   "ahi.wav"     an error sound, two falling tones (250 ms)
//   "yes.wav"     a rising two-note chime (300 ms)
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace svc {

inline constexpr std::uint32_t kWaveRate = 22050;
inline constexpr std::string_view kWaveNames[] = {"tasto.wav", "numero.wav", "ahi.wav", "yes.wav"};

// The whole file of the named sound; empty for a name not listed above.
std::vector<std::uint8_t> synth_wave(std::string_view name);

// Writes into `windows_folder` each of the sounds that is missing there (a
// file already present is left as it is). Each file is written to a
// temporary file and renamed into place.
void install_waves(const std::string& windows_folder);

}  // namespace svc

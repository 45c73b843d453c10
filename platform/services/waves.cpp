// Synthesised wave files for the key and message sounds.
#include "platform/services/waves.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/runtime/files.h"
#include "platform/services/posix.h"

namespace svc {

namespace {

// One tone of a sound: a sine with a few harmonics, a pitch glide, an
// exponential decay and short linear ramps at its own start and end.
struct Tone {
    // start_ms is the tone's offset within the recipe. Samples that would fall past the recipe's
    // length_ms are dropped, not added.
    double start_ms, length_ms;
    double from_hz, to_hz;  // pitch glides linearly from one to the other
    double amplitude;       // of the fundamental, full scale = 1
    double decay_per_s;     // exponential decay rate (0 = steady)
    double third_harmonic;  // share of the third harmonic (a buzzier tone)
};

// length_ms alone sets the sample count. The tones are summed sample by sample and may overlap; in
// yes.wav the first note runs 0–160 ms and the second starts at 110 ms.
struct Recipe {
    std::string_view name;
    double length_ms;
    std::vector<Tone> tones;
};

// Built once on the first call and shared by every later render.
const std::vector<Recipe>& recipes() {
    static const std::vector<Recipe> table = {
        {"tasto.wav", 25, {{0, 25, 1800, 1500, 0.55, 160, 0.15}}},
        {"numero.wav", 30, {{0, 30, 3200, 2900, 0.50, 120, 0.10}}},
        {"ahi.wav", 250, {{0, 120, 520, 480, 0.40, 4, 0.30}, {125, 125, 400, 340, 0.40, 6, 0.30}}},
        {"yes.wav",
         300,
         {{0, 160, 1046.5, 1046.5, 0.40, 14, 0.0}, {110, 190, 1568.0, 1568.0, 0.40, 10, 0.0}}},
    };
    return table;
}

constexpr double kRampMs = 3.0;  // fade in and out of every tone

// Gain from 0 to 1 that rises and falls linearly over min(3 ms, length/4) at each end. For a 25 ms
// tone at t = 1.5 ms the edge is 3 ms, giving 0.5. Past the length the result is held at 0.
double ramp(double t_ms, double length_ms) {
    double edge = std::min(kRampMs, length_ms / 4);
    double in = std::min(1.0, t_ms / edge);
    double out = std::min(1.0, (length_ms - t_ms) / edge);
    return std::max(0.0, std::min(in, out));
}

std::vector<std::int16_t> render(const Recipe& recipe) {
    // Truncates to whole samples: 25 ms × 22050 / 1000 = 551.25, so 551 samples.
    const auto count = static_cast<std::size_t>(recipe.length_ms * kWaveRate / 1000.0);
    std::vector<double> mix(count, 0.0);
    for (const Tone& tone : recipe.tones) {
        const auto first = static_cast<std::size_t>(tone.start_ms * kWaveRate / 1000.0);
        const auto span = static_cast<std::size_t>(tone.length_ms * kWaveRate / 1000.0);
        double phase = 0;
        for (std::size_t i = 0; i < span && first + i < count; ++i) {
            const double t = static_cast<double>(i) / kWaveRate;
            const double t_ms = t * 1000.0;
            const double hz = tone.from_hz + (tone.to_hz - tone.from_hz) * (t_ms / tone.length_ms);
            // Phase is accumulated step by step rather than computed as 2πft, so the pitch glide
            // changes frequency smoothly without jumps in the waveform.
            phase += 2 * std::numbers::pi * hz / kWaveRate;
            const double wave = std::sin(phase) + tone.third_harmonic * std::sin(3 * phase);
            const double envelope =
                tone.amplitude * std::exp(-tone.decay_per_s * t) * ramp(t_ms, tone.length_ms);
            mix[first + i] += wave * envelope;
        }
    }
    std::vector<std::int16_t> samples(count);
    for (std::size_t i = 0; i < count; ++i) {
        const double t_ms = static_cast<double>(i) * 1000.0 / kWaveRate;
        // A second ramp over the whole recipe fades the summed mix. The clamp keeps any overlap
        // within full scale, so −1 maps to −32767.
        const double value = std::clamp(mix[i] * ramp(t_ms, recipe.length_ms), -1.0, 1.0);
        samples[i] = static_cast<std::int16_t>(std::lround(value * 32767.0));
    }
    return samples;
}

// Writes little-endian, low byte first, as RIFF requires.
void put_u32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void put_u16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// Copies the four characters and drops the terminating null.
void put_tag(std::vector<std::uint8_t>& out, const char (&tag)[5]) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(tag[i]));
}

std::vector<std::uint8_t> wave_file(const std::vector<std::int16_t>& samples) {
    constexpr std::uint16_t kChannels = 1, kBits = 16;
    constexpr std::uint16_t kBlockAlign = kChannels * kBits / 8;
    // Two bytes per mono 16-bit sample, so 551 samples give 1102 bytes.
    const auto data_size = static_cast<std::uint32_t>(samples.size() * kBlockAlign);
    std::vector<std::uint8_t> out;
    out.reserve(44 + data_size);
    put_tag(out, "RIFF");
    // The RIFF size counts everything after this field: 44 header bytes + data − 8.
    put_u32(out, 36 + data_size);
    put_tag(out, "WAVE");
    put_tag(out, "fmt ");
    put_u32(out, 16);
    put_u16(out, 1);  // PCM
    put_u16(out, kChannels);
    put_u32(out, kWaveRate);
    // Byte rate is 22050 × 2 = 44100.
    put_u32(out, kWaveRate * kBlockAlign);
    put_u16(out, kBlockAlign);
    put_u16(out, kBits);
    put_tag(out, "data");
    put_u32(out, data_size);
    for (std::int16_t sample : samples)
        put_u16(out, static_cast<std::uint16_t>(sample));
    return out;
}

}  // namespace

std::vector<std::uint8_t> synth_wave(std::string_view name) {
    for (const Recipe& recipe : recipes()) {
        if (recipe.name == name) return wave_file(render(recipe));
    }
    return {};
}

void install_waves(const std::string& windows_folder) {
    for (std::string_view name : kWaveNames) {
        const std::string path = windows_folder + "/" + std::string(name);
        struct stat st {};
        // A zero result means the file exists, and it is left untouched.
        if (rt::stat_path(path, st, false) == 0) continue;
        const std::vector<std::uint8_t> bytes = synth_wave(name);
        write_file_replacing(
            path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
}

}  // namespace svc

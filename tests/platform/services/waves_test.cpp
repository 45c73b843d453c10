/*
 * Checks the sound files that svc::synth_wave builds from a name and svc::install_waves writes
 * into a folder. The tests expect each wave to be a 44-byte RIFF header for 16-bit mono PCM at
 * 22050 Hz, followed by little-endian samples. So they read raw bytes by offset: the header byte
 * for byte with its two length fields, the loudest sample, the first and last samples, and which
 * files an install leaves alone. A name that is not a known wave gives an empty vector.
 */
#include "platform/services/waves.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "temp_folder.h"

namespace {

// Reads a little-endian 32-bit value at byte `at`. The top byte is widened first because a uint8_t
// promotes to int, and shifting 128 or more left by 24 would overflow an int. Example: the bytes
// 0x22 0x56 0 0 give 22050.
std::uint32_t u32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

// Reads sample `index` of the data, which starts after the 44-byte header at two bytes a sample,
// so index 3 reads bytes 50 and 51. The int built from the two bytes is narrowed to int16_t, so a
// set high bit makes the sample negative.
std::int16_t sample(const std::vector<std::uint8_t>& b, std::size_t index) {
    return static_cast<std::int16_t>(b[44 + 2 * index] | b[45 + 2 * index] << 8);
}

TEST(Waves, HeadersAreExactAndLengthsAsIntended) {
    struct Case {
        const char* name;
        std::uint32_t samples;  // 22050 per second
    };
    // At 22050 samples a second, 551 is about 25 ms, 5512 is a quarter second and 6615 is three
    // tenths of a second.
    const Case cases[] = {
        {"tasto.wav", 551}, {"numero.wav", 661}, {"ahi.wav", 5512}, {"yes.wav", 6615}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> wave = svc::synth_wave(c.name);
        // Two bytes a sample: tasto's 551 samples make 1102 data bytes and a 1146-byte file.
        const std::uint32_t data = c.samples * 2;
        ASSERT_EQ(wave.size(), 44 + data);
        // The RIFF size counts everything after its own eight bytes, hence 36 + data. Every length
        // here fits in three bytes, so the fourth byte is 0. The byte rate of 44100 is the sample
        // rate times the two-byte block align.
        const std::uint8_t header[44] = {'R',
                                         'I',
                                         'F',
                                         'F',  //
                                         std::uint8_t(36 + data),
                                         std::uint8_t((36 + data) >> 8),  //
                                         std::uint8_t((36 + data) >> 16),
                                         0,  //
                                         'W',
                                         'A',
                                         'V',
                                         'E',
                                         'f',
                                         'm',
                                         't',
                                         ' ',
                                         16,
                                         0,
                                         0,
                                         0,  //
                                         1,
                                         0,
                                         1,
                                         0,  // PCM, mono
                                         0x22,
                                         0x56,
                                         0,
                                         0,  // 22050 Hz
                                         0x44,
                                         0xAC,
                                         0,
                                         0,  // 44100 bytes/s
                                         2,
                                         0,
                                         16,
                                         0,  // align, bits
                                         'd',
                                         'a',
                                         't',
                                         'a',  //
                                         std::uint8_t(data),
                                         std::uint8_t(data >> 8),
                                         std::uint8_t(data >> 16),
                                         0};
        EXPECT_EQ(std::vector<std::uint8_t>(wave.begin(), wave.begin() + 44),
                  std::vector<std::uint8_t>(header, header + 44));
        // The data size is also decoded as a number at offset 40, not only compared byte for byte.
        EXPECT_EQ(u32(wave, 40), data);
    }
}

TEST(Waves, SoundsAreAudibleAndFadeInAndOut) {
    for (std::string_view name : svc::kWaveNames) {
        SCOPED_TRACE(name);
        const std::vector<std::uint8_t> wave = svc::synth_wave(name);
        // The number of samples after the header, at two bytes each.
        const std::size_t count = (wave.size() - 44) / 2;
        int peak = 0;
        for (std::size_t i = 0; i < count; ++i)
            peak = std::max(peak, std::abs(sample(wave, i)));
        // The loudest sample must be above 8000 and still below the int16_t maximum.
        EXPECT_GT(peak, 8000);
        EXPECT_LT(peak, 32767);
        // The first and last samples lie within 400 of silence, which is the fade in and fade out
        // at each end.
        EXPECT_LE(std::abs(sample(wave, 0)), 400);
        EXPECT_LE(std::abs(sample(wave, count - 1)), 400);
    }
    EXPECT_TRUE(svc::synth_wave("other.wav").empty());
}

TEST(Waves, InstallWritesOnlyTheMissingFiles) {
    svc_test::TempFolder folder;
    svc_test::write_text(folder / "tasto.wav", "mine");
    // A file that is already present, here holding text that is not a wave at all, is kept as it
    // is.
    svc::install_waves(folder.path());
    EXPECT_EQ(svc_test::read_text(folder / "tasto.wav"), "mine");
    for (const char* name : {"numero.wav", "ahi.wav", "yes.wav"}) {
        const std::vector<std::uint8_t> expected = svc::synth_wave(name);
        EXPECT_EQ(svc_test::read_text(folder / name), std::string(expected.begin(), expected.end()))
            << name;
    }
    // The folder ends up with exactly four entries: the kept file and the three written ones, and
    // nothing else.
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        ++files;
    }
    EXPECT_EQ(files, 4);
}

}  // namespace

/*
 * Hands whole files held in memory to ProbeAudioData and checks either the reported format or the
 * reason for refusal. Good input is made on the spot with the WAV writer and sox. The refused
 * inputs separate data that no decoder recognises from a valid file that holds no samples.
 */
#include "audio/AudioProbe.h"

#include <string>

#include <gtest/gtest.h>

#include "AudioTestSupport.h"

namespace zorv::audio {
namespace {

// These are compared word for word with what the probe reports, so a change of wording there must
// be made here too.
constexpr const char* kUnreadable = "the engine's decoder cannot read it (WAV, FLAC and MP3 are supported)";
constexpr const char* kNoAudio = "no audio could be decoded";

std::string Probe(const std::string& bytes, AudioProbeInfo& info) {
    // The probe writes a reason only when it fails, so getting this text back means success.
    std::string reason = "untouched";
    (void)ProbeAudioData(bytes.data(), bytes.size(), info, &reason);
    return reason;
}

TEST(AudioProbe, RealFilesDecodeAndOthersGiveTheirReason) {
    test::TempFolder folder{"audio_probe"};
    const std::string flac = folder / "long.flac";
    const std::string command = "sox -q -n -r 48000 -c 2 '" + flac + "' synth 10 sine 440";
    ASSERT_EQ(std::system(command.c_str()), 0) << "sox could not write " << flac;
    AudioProbeInfo info;
    EXPECT_EQ(Probe(test::ReadTextFile(flac), info), "untouched");
    EXPECT_EQ(info.channels, 2u);
    EXPECT_EQ(info.sampleRate, 48000u);
    // Ten seconds at 48000 Hz. Frames are counted once for both channels, not as 960000 separate
    // samples.
    EXPECT_EQ(info.frameCount, 480000u);

    const std::string wav = folder / "tone.wav";
    test::WriteSineWav(wav, 0.5f, 441.0f, 4410);
    const std::string mp3 = folder / "tone.mp3";
    ASSERT_TRUE(test::SoxConvert(wav, mp3));
    AudioProbeInfo mp3Info;
    EXPECT_EQ(Probe(test::ReadTextFile(mp3), mp3Info), "untouched");
    EXPECT_EQ(mp3Info.channels, 1u);

    // A valid WAV header with no samples.
    const std::string empty = folder / "empty.wav";
    test::WriteSineWav(empty, 0.5f, 441.0f, 0);
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    // The png row passes its length explicitly because the bytes contain zeros, at which a plain C
    // string would be cut short.
    const Case cases[] = {
        {"empty", "", kUnreadable},
        {"text", "just some text, not a sound at all", kUnreadable},
        {"png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), kUnreadable},
        {"header only", test::ReadTextFile(empty), kNoAudio},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AudioProbeInfo none;
        EXPECT_EQ(Probe(c.bytes, none), c.reason);
        // A refused input leaves the format at its defaults.
        EXPECT_EQ(none.channels, 0u);
    }
    AudioProbeInfo quiet;
    EXPECT_FALSE(ProbeAudioData("x", 1, quiet));  // no reason wanted
}

}  // namespace
}  // namespace zorv::audio

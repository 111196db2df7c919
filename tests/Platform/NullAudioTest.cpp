/*
 * Checks how long a sound is judged to last from its bytes, and how a voice of the null audio
 * device moves between playing, paused and stopped. Small WAV and Ogg Vorbis streams are built in
 * memory, so their lengths are known exactly. The same WAV builder feeds the voice tests, where a
 * hand-moved clock replaces real waiting.
 */
#include "Platform/Audio.h"
#include "Platform/Clock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using SoundBytes = std::vector<uint8_t>;

// Lowest byte first, as both formats store their numbers: 1000 (0x3E8) becomes E8 03 00 00.
void Append32(SoundBytes& bytes, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes.push_back(uint8_t(value >> (8 * i)));
}

void AppendText(SoundBytes& bytes, const std::string& text) {
    bytes.insert(bytes.end(), text.begin(), text.end());
}

// A WAV file with `dataBytes` of sound at `byteRate`, an odd-sized chunk before its data.
SoundBytes Wav(uint32_t byteRate, uint32_t dataBytes) {
    SoundBytes bytes;
    AppendText(bytes, "RIFF");
    // The RIFF size stays 0, so the expected lengths hold only if the reader does not rely on it.
    Append32(bytes, 0);
    AppendText(bytes, "WAVEfmt ");
    Append32(bytes, 16);
    SoundBytes format{1, 0, 1, 0}; // PCM, mono
    bytes.insert(bytes.end(), format.begin(), format.end());
    // A mono 16-bit sample takes two bytes, so the sample rate is half the byte rate.
    Append32(bytes, byteRate / 2);
    Append32(bytes, byteRate);
    bytes.insert(bytes.end(), {2, 0, 16, 0});
    AppendText(bytes, "LIST");
    Append32(bytes, 3);
    // Three bytes of content and one of padding: chunks start at even offsets, and a reader that
    // skips only 3 misses "data".
    bytes.insert(bytes.end(), {'a', 'b', 'c', 0});
    AppendText(bytes, "data");
    Append32(bytes, dataBytes);
    bytes.resize(bytes.size() + dataBytes);
    return bytes;
}

// An Ogg Vorbis stream's first page (its identification header) and last page.
SoundBytes OggVorbis(uint32_t rate, uint64_t samples) {
    SoundBytes bytes;
    AppendText(bytes, "OggS");
    // A page header of 27 bytes and a one-entry segment table, zero after the capture pattern; the
    // packet starts at offset 28.
    bytes.resize(28);
    AppendText(bytes, std::string("\x01vorbis", 7));
    Append32(bytes, 0);
    bytes.push_back(2);
    Append32(bytes, rate);
    bytes.resize(bytes.size() + 40);
    AppendText(bytes, "OggS");
    // Version 0, then the flag that marks the stream's last page. The 64-bit position that follows
    // is the total sample count: 88200 at 44100 Hz gives 2000 ms.
    bytes.insert(bytes.end(), {0, 4});
    Append32(bytes, uint32_t(samples));
    Append32(bytes, uint32_t(samples >> 32));
    bytes.resize(bytes.size() + 20);
    return bytes;
}

TEST(SoundLength, ReadsWavAndOggVorbisHeadersAndNothingElse) {
    struct Case {
        const char* name;
        SoundBytes bytes;
        uint32_t ms;
    } cases[] = {
        {"a WAV of 1.5 s", Wav(8000, 12000), 1500},
        {"a WAV whose data chunk says more than it holds",
         [] {
             SoundBytes wav = Wav(1000, 100);
             // The size field's low byte lies 4 bytes before the 100 bytes of sound. The length
             // must come from the bytes present: 100 at 1000 a second is 100 ms.
             wav[wav.size() - 104] = 0xFF; // the data chunk's size, now 255 bytes
             return wav;
         }(),
         100},
        {"a WAV without a byte rate", Wav(0, 100), 0},
        {"an Ogg Vorbis stream of 2 s", OggVorbis(44100, 88200), 2000},
        {"an Ogg stream without its identification header", SoundBytes{'O', 'g', 'g', 'S', 0, 0, 0, 0}, 0},
        {"a module", SoundBytes{'M', '.', 'K', '.', 1, 2, 3}, 0},
        {"nothing", SoundBytes{}, 0},
    };
    for (const Case& test : cases)
        EXPECT_EQ(Platform::SoundLengthMs(test.bytes), test.ms) << test.name;
}

TEST(SoundLength, EverySampleDataSoundHasOne) {
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(KIT_SOURCE_DIR) + "/Data/Sounds")) {
        std::ifstream file(entry.path(), std::ios::binary);
        const SoundBytes bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        EXPECT_GT(Platform::SoundLengthMs(bytes), 0u) << entry.path().filename();
    }
}

TEST(NullAudio, WithAClockAVoiceEndsWhenItsSoundHasPlayed) {
    // Declared before the audio that is given its address, so it is destroyed after it.
    Platform::ManualClock clock(1000);
    auto audio = Platform::CreateNullAudio(&clock);
    const int voice = audio->CreateVoice(audio->DecodeSound(Platform::SoundKind::Sample, Wav(1000, 500)));
    audio->Play(voice, true, 0);
    clock.Advance(300);
    ASSERT_TRUE(audio->Pause(voice));
    clock.Advance(1000); // a pause does not count
    EXPECT_EQ(audio->GetState(voice), Platform::VoiceState::Paused);
    // False goes on from the pause: 300 of 500 ms are played, so the voice still plays at 499 and
    // stops at 500.
    audio->Play(voice, false, 0);
    clock.Advance(199);
    EXPECT_EQ(audio->GetState(voice), Platform::VoiceState::Playing);
    clock.Advance(1);
    EXPECT_EQ(audio->GetState(voice), Platform::VoiceState::Stopped);

    audio->SetLoop(voice, true);
    audio->Play(voice, true, 0);
    clock.Advance(5000);
    EXPECT_EQ(audio->GetState(voice), Platform::VoiceState::Playing) << "a looping voice plays on";
}

TEST(NullAudio, WithoutAClockAVoicePlaysUntilStopped) {
    auto audio = Platform::CreateNullAudio();
    const int voice = audio->CreateVoice(audio->DecodeSound(Platform::SoundKind::Sample, Wav(1000, 500)));
    audio->Play(voice, true, 0);
    EXPECT_EQ(audio->GetState(voice), Platform::VoiceState::Playing);
    audio->Stop(voice);
    EXPECT_EQ(audio->GetState(voice), Platform::VoiceState::Stopped);
}

} // namespace

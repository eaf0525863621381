// The sounds of `zellist speak` and of `export --audio`: MP3 by default,
// checked frame by frame (rate, channels, the Info frame's length) and
// decoded by mpg123 to what was encoded; WAV with --wav, and in place of MP3
// where the encoder is missing; an Anki package names its sounds in its
// media map and comes back through the importer with its marks.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "host/speech/espeak_engine.h"
#include "host/speech/mp3_encoder.h"
#include "tests/support/session.h"
#include "tests/zellist/anki_fixture.h"
#include "tests/zellist/run_zellist.h"
#include "zellist/commands/command_files.h"
#include "zellist/commands/spoken_exports.h"
#include "zellist/exports/wav_file.h"

namespace zel::zellist {
namespace {

using test::TempDir;

// What the frames of an MP3 file say: every frame is MPEG-2 Layer III, and
// the first is LAME's Info frame with the encoder's delay and padding.
struct Mp3Facts {
  std::string problem;  // empty when the file is sound
  int sampleRate = 0;
  bool mono = true;
  int audioFrames = 0;  // after the Info frame
  int samples = 0;      // what a decoder that honours the Info frame gives
};

Mp3Facts ReadMp3(const std::string& bytes) {
  static constexpr int kMpeg2Layer3Kbps[] = {0,  8,  16, 24,  32,  40,  48, 56,
                                             64, 80, 96, 112, 128, 144, 160};
  static constexpr int kMpeg2Rates[] = {22050, 24000, 16000};
  Mp3Facts facts;
  const auto byte = [&bytes](size_t at) { return static_cast<uint8_t>(bytes[at]); };
  size_t at = 0;
  int frames = 0, tagFrames = -1, delay = 0, padding = 0;
  while (at + 4 <= bytes.size()) {
    if (byte(at) != 0xFF || byte(at + 1) != 0xF3) {
      facts.problem = "no MPEG-2 Layer III frame (without CRC) at byte " + std::to_string(at);
      return facts;
    }
    const int bitrate = kMpeg2Layer3Kbps[byte(at + 2) >> 4 & 0x0F];
    const int rateIndex = byte(at + 2) >> 2 & 3;
    if (bitrate == 0 || rateIndex == 3) {
      facts.problem = "a free or bad bitrate or rate at byte " + std::to_string(at);
      return facts;
    }
    const int rate = kMpeg2Rates[rateIndex];
    if (facts.sampleRate == 0) facts.sampleRate = rate;
    if (rate != facts.sampleRate) facts.problem = "the rate changes at byte " + std::to_string(at);
    if ((byte(at + 3) >> 6) != 3) facts.mono = false;
    const size_t length = static_cast<size_t>(72 * bitrate * 1000 / rate + (byte(at + 2) >> 1 & 1));
    // A mono MPEG-2 frame's side information is 9 bytes; the Info frame's
    // tag follows it.
    const size_t tag = at + 4 + 9;
    if (frames == 0 && tag + 144 <= bytes.size() &&
        (bytes.compare(tag, 4, "Info") == 0 || bytes.compare(tag, 4, "Xing") == 0) &&
        (byte(tag + 7) & 1)) {
      tagFrames = byte(tag + 8) << 24 | byte(tag + 9) << 16 | byte(tag + 10) << 8 | byte(tag + 11);
      delay = byte(tag + 141) << 4 | byte(tag + 142) >> 4;
      padding = (byte(tag + 142) & 0x0F) << 8 | byte(tag + 143);
    } else if (frames == 0) {
      facts.problem = "the first frame is no Info frame";
      return facts;
    }
    ++frames;
    at += length;
  }
  if (at != bytes.size()) facts.problem = "the last frame is cut";
  facts.audioFrames = frames - 1;
  if (tagFrames != facts.audioFrames)
    facts.problem = "the Info frame counts " + std::to_string(tagFrames) + " frames of " +
                    std::to_string(facts.audioFrames);
  facts.samples = facts.audioFrames * 576 - delay - padding;
  return facts;
}

// The samples mpg123 decodes from `path`, or nullopt when mpg123 is not
// installed.
std::optional<speech::Samples> Decoded(const std::string& path) {
  if (std::system("command -v mpg123 >/dev/null 2>&1") != 0) return std::nullopt;
  const std::string command = "mpg123 -q -m -e s16 -s '" + path + "' 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return std::nullopt;
  speech::Samples samples;
  int16_t buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 2, 4096, pipe)) > 0)
    samples.insert(samples.end(), buffer, buffer + n);
  pclose(pipe);
  return samples;
}

double Rms(const speech::Samples& samples) {
  double sum = 0;
  for (int16_t s : samples) sum += static_cast<double>(s) * s;
  return samples.empty() ? 0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

// A tone whose length follows the text, each rendering kept, so that each
// pair's sound is known to the sample.
struct ToneEngine : speech::SpeechEngine {
  std::shared_ptr<std::vector<speech::Samples>> rendered =
      std::make_shared<std::vector<speech::Samples>>();
  std::vector<speech::PhonemeClause> Phonemes(std::string_view) override { return {}; }
  speech::Samples Render(std::string_view input, speech::EngineInput) override {
    speech::Samples samples(input.size() * 1001);
    for (size_t i = 0; i < samples.size(); ++i)
      samples[i] =
          static_cast<int16_t>(8000 * std::sin(2 * M_PI * 440.0 * static_cast<double>(i) / 22050));
    rendered->push_back(samples);
    return samples;
  }
  int SampleRate() const override { return 22050; }
};

// The host's encoder with the tone engine; what it renders lands in `rendered`.
SoundMakers ToneMakers(std::shared_ptr<std::vector<speech::Samples>>& rendered) {
  SoundMakers makers = HostSoundMakers();
  rendered = std::make_shared<std::vector<speech::Samples>>();
  makers.engine = [rendered](std::string&) {
    auto engine = std::make_unique<ToneEngine>();
    engine->rendered = rendered;
    return engine;
  };
  return makers;
}

WordList TwoPairs() {
  WordList list;
  list.entries = {{"house", "\x86o\x94"},
                  {"houses",
                   "\x86o\x94"
                   "a"}};
  return list;
}

bool HaveMp3Encoder() {
  std::string error;
  return OpenMp3Encoder(error) != nullptr;
}

// The encoder on a known tone: every frame mono at 22,050 Hz, the Info
// frame's length the tone's to the sample, and the decoded samples the
// tone's own (the encoder's delay cut, nothing shifted or swapped).
TEST(SoundFiles, Mp3OfAToneDecodesToTheTone) {
  if (!HaveMp3Encoder()) GTEST_SKIP() << "libmp3lame0 is not installed";
  TempDir dir;
  const WordList list = TwoPairs();
  std::ostringstream err;
  std::shared_ptr<std::vector<speech::Samples>> rendered;
  WriteSoundFiles(list, {}, dir.File("sounds"), SoundFormat::Mp3, err, ToneMakers(rendered));
  EXPECT_EQ(err.str(), "");
  ASSERT_EQ(rendered->size(), 2u);
  EXPECT_NE((*rendered)[0].size(), (*rendered)[1].size());
  for (int number = 1; number <= 2; ++number) {
    const std::string path = dir.File("sounds/00" + std::to_string(number) + ".mp3");
    const speech::Samples& original = (*rendered)[static_cast<size_t>(number - 1)];
    const std::string bytes = dir.Read("sounds/00" + std::to_string(number) + ".mp3");
    const Mp3Facts facts = ReadMp3(bytes);
    ASSERT_EQ(facts.problem, "") << path;
    EXPECT_EQ(facts.sampleRate, 22050);
    EXPECT_TRUE(facts.mono);
    EXPECT_EQ(facts.samples, static_cast<int>(original.size())) << path;
    // Well under a fifth of the WAV's 16 bits a sample (a short sound
    // comes to 55 to 65 kbit/s against WAV's 353).
    EXPECT_LT(bytes.size(), original.size() * 2 / 5) << path;

    const std::optional<speech::Samples> decoded = Decoded(path);
    if (!decoded) GTEST_SKIP() << "mpg123 is not installed";
    ASSERT_EQ(decoded->size(), original.size()) << path;
    double error = 0;
    for (size_t i = 0; i < original.size(); ++i) {
      const double d = static_cast<double>((*decoded)[i]) - original[i];
      error += d * d;
    }
    const double noise = std::sqrt(error / static_cast<double>(original.size()));
    EXPECT_GT(Rms(original) / noise, 10.0) << path << ": the decoded tone is not the tone";
  }
}

// Where libmp3lame is missing, the sounds are WAV and the note says why:
// a missing encoder costs size, never the sounds.
TEST(SoundFiles, WithoutTheEncoderTheSoundsAreWavAndSaySo) {
  TempDir dir;
  std::shared_ptr<std::vector<speech::Samples>> rendered;
  SoundMakers makers = ToneMakers(rendered);
  makers.mp3 = [](std::string& error) -> std::unique_ptr<speech::SoundEncoder> {
    error = "the MP3 encoder needs libmp3lame.so.0: cannot open shared object file";
    return nullptr;
  };
  const WordList list = TwoPairs();
  std::ostringstream err;
  WriteSoundFiles(list, {}, dir.File("sounds"), SoundFormat::Mp3, err, makers);
  EXPECT_EQ(err.str(),
            "zellist: the MP3 encoder needs libmp3lame.so.0: cannot open shared object file; the "
            "sounds are WAV instead (install libmp3lame0 for MP3)\n");
  ASSERT_EQ(rendered->size(), 2u);
  EXPECT_TRUE(dir.Read("sounds/001.wav") == WavBytes((*rendered)[0], 22050));
  EXPECT_TRUE(dir.Read("sounds/002.wav") == WavBytes((*rendered)[1], 22050));
  EXPECT_FALSE(dir.Exists("sounds/001.mp3"));

  std::ostringstream packageErr;
  dir.Write("two.rus",
            "house,\x86o\x94,houses,\x86o\x94"
            "a,");
  WriteAnkiPackage(dir.File("two.rus"), "two", dir.File("two.apkg"), true, SoundFormat::Mp3,
                   packageErr, makers);
  EXPECT_NE(packageErr.str().find("the sounds are WAV instead"), std::string::npos);
  EXPECT_EQ(fixture::ZipMember(dir.File("two.apkg"), "media"),
            R"({"0":"zelvora-two-001.wav","1":"zelvora-two-002.wav"})");
  EXPECT_EQ(fixture::ZipMember(dir.File("two.apkg"), "1").substr(0, 4), "RIFF");
}

// A disk that fills part of the way: the failure names the file it met,
// and the line after it the files written whole before it.
TEST(SoundFiles, AFullDiskSaysWhichSoundsWereWritten) {
  TempDir dir;
  if (geteuid() != 0 || mount("tmpfs", dir.path().c_str(), "tmpfs", 0, "size=64k") != 0) {
    GTEST_SKIP() << "needs root to mount a small file system";
  }
  std::shared_ptr<std::vector<speech::Samples>> rendered;
  WordList list;
  for (int i = 0; i < 40; ++i) list.entries.push_back({"word " + std::to_string(i), "\x86o\x94"});
  std::ostringstream err;
  bool stopped = false;
  try {
    WriteSoundFiles(list, {}, dir.File("sounds"), SoundFormat::Wav, err, ToneMakers(rendered));
  } catch (const Stop&) {
    stopped = true;
  }
  std::vector<std::string> written;
  for (int i = 1; i <= 40; ++i) {
    const std::string name = (i < 10 ? "00" : "0") + std::to_string(i) + ".wav";
    if (dir.Exists("sounds/" + name)) written.push_back(name);
  }
  umount2(dir.path().c_str(), MNT_DETACH);
  ASSERT_TRUE(stopped);
  ASSERT_GE(written.size(), 2u);
  ASSERT_LT(written.size(), 40u);
  const std::string next = written.size() + 1 < 10 ? "00" + std::to_string(written.size() + 1)
                                                   : "0" + std::to_string(written.size() + 1);
  EXPECT_EQ(err.str(), "zellist: cannot write " + dir.File("sounds/" + next + ".wav") +
                           ": the disk is full\nzellist: 001.wav to " + written.back() +
                           " were written into " + dir.File("sounds") + " before it\n");
}

// A package with sounds on disks of growing sizes: each that is too small
// fails with the disk's reason (met by the collection, a sound or the
// archive) and keeps nothing of the package, scratch files included; the
// first large enough holds the package whole.
TEST(SoundFiles, AnExportThatFillsTheDiskLeavesNothingBehind) {
  TempDir dir;
  if (geteuid() != 0) GTEST_SKIP() << "needs root to mount a small file system";
  std::string list;
  for (int i = 0; i < 20; ++i) list += "word " + std::to_string(i) + ",\x86o\x94,";
  const std::string package = dir.File("words.apkg");
  bool written = false;
  int failures = 0;
  for (int kb = 16; kb <= 1024 && !written; kb += 8) {
    const std::string size = "size=" + std::to_string(kb) + "k";
    if (mount("tmpfs", dir.path().c_str(), "tmpfs", 0, size.c_str()) != 0) {
      GTEST_SKIP() << "cannot mount a small file system";
    }
    dir.Write("words.rus", list);
    std::shared_ptr<std::vector<speech::Samples>> rendered;
    std::ostringstream err;
    try {
      WriteAnkiPackage(dir.File("words.rus"), "words", package, true, SoundFormat::Wav, err,
                       ToneMakers(rendered));
      written = true;
    } catch (const Stop&) {
      ++failures;
    }
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
      left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    const std::string media = written ? fixture::ZipMember(package, "media") : "";
    umount2(dir.path().c_str(), MNT_DETACH);
    if (written) {
      EXPECT_EQ(err.str(), "") << size;
      EXPECT_EQ(left, (std::vector<std::string>{"words.apkg", "words.rus"})) << size;
      EXPECT_NE(media.find("\"19\":\"zelvora-words-020.wav\""), std::string::npos) << media;
    } else {
      const std::string start = "zellist: cannot write " + package + ": ";
      EXPECT_TRUE(err.str() == start + "No space left on device\n" ||
                  err.str() == start + "SQLite: database or disk is full\n")
          << size << ": " << err.str();
      EXPECT_EQ(left, std::vector<std::string>{"words.rus"}) << size;
    }
  }
  EXPECT_TRUE(written);
  EXPECT_GT(failures, 2);
}

TEST(SoundFiles, TheEncoderRefusesARateMp3DoesNotHave) {
  std::string error;
  const std::unique_ptr<speech::SoundEncoder> mp3 = OpenMp3Encoder(error);
  if (!mp3) GTEST_SKIP() << error;
  EXPECT_TRUE(mp3->Encode(speech::Samples(1000, 0), 12345, error).empty());
  EXPECT_EQ(error, "the MP3 encoder does not take 12345 samples a second");
}

// With the real engine: `speak` writes MP3 by default and WAV with --wav,
// of one length (the engine's rendering varies by a few samples), and the
// decoded speech is not silent. The homographs sound apart.
TEST(SoundFiles, SpeakWritesOneMp3APairOrWavWhenAsked) {
  if (!HaveMp3Encoder()) GTEST_SKIP() << "libmp3lame0 is not installed";
  TempDir dir;
  ASSERT_EQ(Zellist({"import", "-", dir.File("w.rus")}, "castle\tза́мок\nlock\tзамо́к\n").status, 0);
  const Outcome mp3 = Zellist({"speak", dir.File("w.rus"), dir.File("sounds")});
  if (mp3.status != 0 && mp3.err.find("cannot speak") != std::string::npos) {
    GTEST_SKIP() << "espeak-ng is not installed: " << mp3.err;
  }
  ASSERT_EQ(mp3.status, 0) << mp3.err;
  EXPECT_EQ(mp3.out, "zellist: 2 sound files written into " + dir.File("sounds") + "\n");
  const Outcome wav = Zellist({"speak", "--wav", dir.File("w.rus"), dir.File("sounds")});
  ASSERT_EQ(wav.status, 0) << wav.err;
  EXPECT_EQ(wav.err, "");
  for (const char* number : {"001", "002"}) {
    const std::string wavBytes = dir.Read(std::string("sounds/") + number + ".wav");
    ASSERT_GT(wavBytes.size(), 44u + 4000u) << number;
    EXPECT_EQ(wavBytes.substr(0, 4), "RIFF");
    EXPECT_EQ(wavBytes.substr(8, 8), "WAVEfmt ");
    const auto field = [&wavBytes](size_t at) {
      return static_cast<uint32_t>(static_cast<uint8_t>(wavBytes[at])) |
             static_cast<uint32_t>(static_cast<uint8_t>(wavBytes[at + 1])) << 8 |
             static_cast<uint32_t>(static_cast<uint8_t>(wavBytes[at + 2])) << 16 |
             static_cast<uint32_t>(static_cast<uint8_t>(wavBytes[at + 3])) << 24;
    };
    EXPECT_EQ(field(40), wavBytes.size() - 44) << number;
    EXPECT_EQ(field(24), 22050u) << number;
    const int wavSamples = static_cast<int>(wavBytes.size() - 44) / 2;

    const std::string path = dir.File(std::string("sounds/") + number + ".mp3");
    const Mp3Facts facts = ReadMp3(dir.Read(std::string("sounds/") + number + ".mp3"));
    ASSERT_EQ(facts.problem, "") << number;
    EXPECT_EQ(facts.sampleRate, 22050);
    EXPECT_TRUE(facts.mono);
    EXPECT_NEAR(facts.samples, wavSamples, 64) << number;
    if (const std::optional<speech::Samples> decoded = Decoded(path)) {
      EXPECT_EQ(static_cast<int>(decoded->size()), facts.samples) << number;
      EXPECT_GT(Rms(*decoded), 300.0) << number << ": silent";
    }
  }
  EXPECT_NE(dir.Read("sounds/001.mp3"), dir.Read("sounds/002.mp3"));

  const Outcome file = Zellist({"speak", dir.File("w.rus"), dir.File("w.rus")});
  EXPECT_EQ(file.status, 1);
  EXPECT_NE(file.err.find("it is not a directory"), std::string::npos) << file.err;
}

// An Anki package with --audio: one MP3 a note, named in the media map and
// referenced by the note; read back, the list and its marks are whole.
TEST(SoundFiles, PackageAudioIsOneMp3ANoteNamedInTheMediaMap) {
  if (!HaveMp3Encoder()) GTEST_SKIP() << "libmp3lame0 is not installed";
  TempDir dir;
  ASSERT_EQ(
      Zellist({"import", "-", dir.File("homographs.rus")}, "castle\tза́мок\nlock\tзамо́к\n").status,
      0);
  const Outcome out =
      Zellist({"export", "--audio", dir.File("homographs.rus"), dir.File("h.apkg")});
  if (out.status != 0 && out.err.find("cannot speak") != std::string::npos) GTEST_SKIP() << out.err;
  ASSERT_EQ(out.status, 0) << out.err;
  EXPECT_EQ(out.err, "");
  const std::string apkg = dir.File("h.apkg");
  EXPECT_EQ(fixture::ZipMember(apkg, "media"),
            R"({"0":"zelvora-homographs-001.mp3","1":"zelvora-homographs-002.mp3"})");
  for (const char* member : {"0", "1"}) {
    const std::string bytes = fixture::ZipMember(apkg, member);
    dir.Write(std::string(member) + ".mp3", bytes);
    const Mp3Facts facts = ReadMp3(bytes);
    ASSERT_EQ(facts.problem, "") << member;
    EXPECT_EQ(facts.sampleRate, 22050);
    EXPECT_TRUE(facts.mono);
    EXPECT_GT(facts.samples, 22050 / 4) << member;
    if (const std::optional<speech::Samples> decoded =
            Decoded(dir.File(std::string(member) + ".mp3"))) {
      EXPECT_EQ(static_cast<int>(decoded->size()), facts.samples) << member;
      EXPECT_GT(Rms(*decoded), 300.0) << member << ": silent";
    }
  }
  EXPECT_NE(fixture::ZipMember(apkg, "0"), fixture::ZipMember(apkg, "1"));
  EXPECT_NE(fixture::ZipMember(apkg, "collection.anki2").find("[sound:zelvora-homographs-002.mp3]"),
            std::string::npos);

  const Outcome back = Zellist({"import", apkg, dir.File("back.rus")});
  ASSERT_EQ(back.status, 0) << back.err;
  EXPECT_NE(back.out.find("2 sounds removed"), std::string::npos) << back.out;
  EXPECT_EQ(dir.Read("back.rus"), dir.Read("homographs.rus"));
  EXPECT_EQ(dir.Read("back.str"), dir.Read("homographs.str"));

  // --wav puts WAV sounds in the package instead.
  const Outcome wav =
      Zellist({"export", "--audio", "--wav", dir.File("homographs.rus"), dir.File("w.apkg")});
  ASSERT_EQ(wav.status, 0) << wav.err;
  EXPECT_EQ(fixture::ZipMember(dir.File("w.apkg"), "media"),
            R"({"0":"zelvora-homographs-001.wav","1":"zelvora-homographs-002.wav"})");
  EXPECT_EQ(fixture::ZipMember(dir.File("w.apkg"), "0").substr(0, 4), "RIFF");
}

}  // namespace
}  // namespace zel::zellist

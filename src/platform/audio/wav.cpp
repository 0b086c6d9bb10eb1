/*
 * Builds a complete WAV file in memory, a 44-byte header followed by the samples, and optionally
 * writes it to disk in one go. The Put helpers append in order, so the sequence of calls is the
 * file layout.
 */
#include "platform/audio/wav.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace gobble {

namespace {

// Low byte first, as WAV requires: 0x1234 is stored as 34 12.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}
void PutTag(std::vector<uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

}  // namespace

std::vector<uint8_t> EncodeWav16(const AudioPcm& pcm) {
  const uint32_t rate = static_cast<uint32_t>(std::max(pcm.sampleRate, 1));
  const uint32_t bytes = static_cast<uint32_t>(pcm.samples.size() * 2);
  std::vector<uint8_t> out;
  out.reserve(44 + bytes);
  PutTag(out, "RIFF");
  // The RIFF size leaves out its own tag and size field: 44 - 8 = 36 header bytes plus the data.
  Put32(out, 36 + bytes);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, 1);  // mono
  Put32(out, rate);
  Put32(out, rate * 2);
  Put16(out, 2);
  Put16(out, 16);
  PutTag(out, "data");
  Put32(out, bytes);
  for (float s : pcm.samples) {
    // Clamping first keeps the value within 16 bits; -1 becomes -32767, not -32768.
    long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
    Put16(out, static_cast<uint32_t>(static_cast<uint16_t>(static_cast<int16_t>(v))));
  }
  return out;
}

bool WriteWav16(const std::filesystem::path& file, const AudioPcm& pcm) {
  std::vector<uint8_t> bytes = EncodeWav16(pcm);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace gobble

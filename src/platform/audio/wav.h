#pragma once
// 16-bit mono WAV files of a clip's samples: what an output loads, and what the sound renderer
// writes for listening.
#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace gobble {

std::vector<uint8_t> EncodeWav16(const AudioPcm& pcm);
// False when the file cannot be written.
bool WriteWav16(const std::filesystem::path& file, const AudioPcm& pcm);

}  // namespace gobble

// Sound files (Ogg Vorbis, WAV) on arbitrary bytes, through the checks and reads the game makes: a
// clip held whole is decoded at once, a longer one in the stream's chunks.
#include <sndfile.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/audio/AudioSystem.h"
#include "platform/audio/SoundClip.h"

namespace {
struct Memory {
  const uint8_t* data;
  sf_count_t size, at;
};
sf_count_t Length(void* m) {
  return static_cast<Memory*>(m)->size;
}
sf_count_t Seek(sf_count_t offset, int whence, void* p) {
  auto* m = static_cast<Memory*>(p);
  const sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? m->at : m->size;
  if (offset < -base || base + offset > m->size) return -1;
  return m->at = base + offset;
}
sf_count_t Read(void* out, sf_count_t count, void* p) {
  auto* m = static_cast<Memory*>(p);
  const sf_count_t n = std::min(count, m->size - m->at);
  if (n <= 0) return 0;
  std::memcpy(out, m->data + m->at, static_cast<size_t>(n));
  m->at += n;
  return n;
}
sf_count_t Write(const void*, sf_count_t, void*) {
  return 0;
}
sf_count_t Tell(void* m) {
  return static_cast<Memory*>(m)->at;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Memory memory{data, static_cast<sf_count_t>(size), 0};
  SF_VIRTUAL_IO io{&Length, &Seek, &Read, &Write, &Tell};
  SF_INFO info{};
  SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, &memory);
  if (!file) return 0;
  using platform::AudioSystem;
  if (AudioSystem::CheckSoundFormat(info.channels, info.samplerate, info.frames).empty()) {
    platform::SoundClip clip;
    clip.channels = info.channels;
    clip.sampleRate = info.samplerate;
    clip.frames = info.frames;
    if (clip.Duration() < platform::SoundClip::kStreamSeconds) {
      const std::vector<short> pcm = AudioSystem::DecodeWhole(file, info.channels, info.frames);
      if (pcm.size() > static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels)) std::abort();
    } else {
      // The stream's chunk, a few times over: enough to reach past any header into the packets.
      std::vector<short> chunk(static_cast<size_t>(11025) * static_cast<size_t>(info.channels));
      for (int i = 0; i < 64 && sf_readf_short(file, chunk.data(), 11025) > 0; ++i) {
      }
    }
  }
  sf_close(file);
  return 0;
}

/*
 * Reads the length of Ogg Vorbis and WAV files from their containers, caches clips by resource
 * root and path, and plays them as voices. AudioSource checks that it may play, then calls the
 * Audio subsystem, which passes the request to its Backend. The Backend keeps one list of voices
 * and runs them either on SDL2_mixer channels or against the engine clock, depending on whether
 * its constructor opened a device. Voices name their source by id and share ownership of the clip
 * data. An ended voice can stay in the list until the end-of-frame tick, so queries test whether a
 * voice still sounds.
 */
#include "engine/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <iterator>
#include <unordered_map>

#include "engine/log.h"
#include "engine/resources.h"

namespace ht {
namespace {

// ---- containers ------------------------------------------------------------------
uint32_t Le32(const unsigned char* p) {
  // Built byte by byte, so neither host byte order nor alignment matters: 44 AC 00 00 gives
  // 0xAC44, which is 44100.
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
uint16_t Le16(const unsigned char* p) {
  return uint16_t(p[0] | (p[1] << 8));
}
uint64_t Le64(const unsigned char* p) {
  return uint64_t(Le32(p)) | (uint64_t(Le32(p + 4)) << 32);
}

// The Ogg page checksum: CRC-32, polynomial 0x04c11db7, not reflected, zero start.
uint32_t OggCrc(const unsigned char* data, size_t n) {
  // Built once, on the first call. Entry i is the remainder of the single byte i, fed in from the
  // top bit down.
  static const auto table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t r = i << 24;
      for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) ? (r << 1) ^ 0x04c11db7u : r << 1;
      t[i] = r;
    }
    return t;
  }();
  uint32_t crc = 0;
  // The register's top byte, mixed with the next data byte, picks the table entry, and the shift
  // drops the byte just used.
  for (size_t i = 0; i < n; ++i) crc = (crc << 8) ^ table[((crc >> 24) ^ data[i]) & 0xff];
  return crc;
}

// Walks the file page by page, verifying each one. The first page supplies channels and rate,
// later pages move the sample count forward, and a file counts as whole only if a page carried the
// end flag.
bool ReadOgg(const std::string& bytes, AudioFileInfo& info, std::string& error) {
  const auto* d = reinterpret_cast<const unsigned char*>(bytes.data());
  size_t size = bytes.size(), pos = 0;
  uint32_t serial = 0;
  bool haveStream = false, ended = false;
  uint64_t lastGranule = 0;
  std::string page;
  while (pos < size) {
    // 27 bytes is the fixed part of a page header. Since pos < size here, size - pos cannot wrap.
    if (size - pos < 27 || std::memcmp(d + pos, "OggS", 4) != 0) {
      error = "broken Ogg page at byte " + std::to_string(pos);
      return false;
    }
    const unsigned char* h = d + pos;
    if (h[4] != 0) {
      error = "unknown Ogg version at byte " + std::to_string(pos);
      return false;
    }
    size_t segments = h[26];
    if (size - pos < 27 + segments) {
      error = "the file ends inside an Ogg page header";
      return false;
    }
    size_t body = 0;
    // Each segment table byte is a length from 0 to 255, so a table of 255, 255, 10 means a body
    // of 520 bytes.
    for (size_t k = 0; k < segments; ++k) body += h[27 + k];
    size_t total = 27 + segments + body;
    if (size - pos < total) {
      error = "the file ends inside an Ogg page (truncated)";
      return false;
    }
    // The checksum is defined over the page with its own four-byte field at offset 22 set to zero,
    // so it is computed on a copy. The buffer is reused from page to page.
    page.assign(bytes, pos, total);
    std::memset(page.data() + 22, 0, 4);
    if (OggCrc(reinterpret_cast<const unsigned char*>(page.data()), total) != Le32(h + 22)) {
      error = "Ogg page checksum mismatch at byte " + std::to_string(pos) + " (damaged file)";
      return false;
    }
    unsigned flags = h[5];
    uint32_t pageSerial = Le32(h + 14);
    const unsigned char* payload = h + 27 + segments;
    if (!haveStream) {
      // The stream must open with a page flagged as its beginning that holds the Vorbis
      // identification header. Requiring 30 body bytes also keeps the reads up to payload[15]
      // below inside the page.
      if (!(flags & 0x02) || body < 30 || payload[0] != 1 ||
          std::memcmp(payload + 1, "vorbis", 6) != 0) {
        error = "not an Ogg Vorbis stream";
        return false;
      }
      haveStream = true;
      serial = pageSerial;
      info.channels = payload[11];
      info.frequency = int(Le32(payload + 12));
      // A rate too large for int turns negative in the cast above and is refused here with zero.
      // ReadOgg divides by the rate at the end, so it must be positive.
      if (info.channels <= 0 || info.frequency <= 0) {
        error = "the Vorbis header gives no channels or no sample rate";
        return false;
      }
    } else if (pageSerial != serial || (flags & 0x02)) {
      // Granule positions count within a single stream, so a second one would make the last
      // position useless as a total length.
      error = "chained or multiplexed Ogg streams are not supported";
      return false;
    }
    uint64_t granule = Le64(h + 6);
    // All ones means that no packet ends on this page, so the previous position stands.
    if (granule != ~uint64_t(0)) lastGranule = granule;
    if (flags & 0x04) ended = true;
    pos += total;
  }
  if (!haveStream) {
    error = "empty file";
    return false;
  }
  // A file cut exactly between two pages passes every check in the loop; only the missing end flag
  // gives it away.
  if (!ended) {
    error = "the Ogg stream has no end page (truncated)";
    return false;
  }
  info.samples = int64_t(lastGranule);
  // For example, a last position of 88200 at 44100 Hz gives 2 seconds.
  info.length = double(lastGranule) / info.frequency;
  return true;
}

// Walks the chunks after the 12-byte RIFF header and returns at the first data chunk, skipping
// chunks it does not know. The format chunk must come first, because the data size means nothing
// without its block size.
bool ReadWav(const std::string& bytes, AudioFileInfo& info, std::string& error) {
  const auto* d = reinterpret_cast<const unsigned char*>(bytes.data());
  size_t size = bytes.size();
  if (size < 12 || std::memcmp(d, "RIFF", 4) != 0 || std::memcmp(d + 8, "WAVE", 4) != 0) {
    error = "not a RIFF/WAVE file";
    return false;
  }
  size_t pos = 12;
  unsigned blockAlign = 0;
  bool haveFormat = false;
  while (pos + 8 <= size) {
    const unsigned char* c = d + pos;
    size_t len = Le32(c + 4);
    // The loop condition guarantees 8 bytes from pos, so the subtraction cannot wrap, while adding
    // a huge len to pos might.
    if (len > size - pos - 8) {
      error = "WAV chunk \"" + std::string(reinterpret_cast<const char*>(c), 4) +
              "\" runs past the end of the file (truncated)";
      return false;
    }
    if (std::memcmp(c, "fmt ", 4) == 0) {
      if (len < 16) {
        error = "WAV format chunk too short";
        return false;
      }
      unsigned format = Le16(c + 8);
      if (format != 1 && format != 3 && format != 0xFFFE) {
        error = "unsupported WAV encoding " + std::to_string(format) + " (PCM or float only)";
        return false;
      }
      info.channels = Le16(c + 10);
      info.frequency = int(Le32(c + 12));
      // Offsets from c include the 8-byte chunk header. The 16 bytes required above cover this
      // read, which ends at c + 21.
      blockAlign = Le16(c + 20);
      if (info.channels == 0 || info.frequency <= 0 || blockAlign == 0) {
        error = "the WAV format gives no channels, rate or block size";
        return false;
      }
      haveFormat = true;
    } else if (std::memcmp(c, "data", 4) == 0) {
      if (!haveFormat) {
        error = "WAV data before its format chunk";
        return false;
      }
      // A block holds one sample for every channel, so the quotient is per channel: 176400 bytes
      // in 4-byte blocks are 44100 samples, 1 second at 44100 Hz. An incomplete last block is not
      // counted.
      info.samples = int64_t(len / blockAlign);
      info.length = double(info.samples) / info.frequency;
      return true;
    }
    // Chunks are padded to an even size that len leaves out: a 5-byte chunk advances 14 bytes. At
    // the end of the file this can put pos one past size.
    pos += 8 + len + (len & 1);
  }
  // Fewer than 8 bytes remain here. Leftover bytes mean a cut header; none mean that the walk
  // ended cleanly without finding data.
  if (pos < size && pos + 8 > size)
    error = "the file ends inside a WAV chunk header (truncated)";
  else
    error = haveFormat ? "WAV file without a data chunk" : "WAV file without a format chunk";
  return false;
}

// ---- clip cache -------------------------------------------------------------------
struct ClipEntry {
  // Null when loading failed, in which case `error` holds the reason. Failures are cached like
  // successes.
  std::shared_ptr<const AudioClipData> data;
  std::string error;
  // Set by AudioClip::Load after its first report, so repeated loads of a bad clip do not fill the
  // log.
  bool logged = false;
};
std::unordered_map<std::string, ClipEntry>& ClipCache() {
  static std::unordered_map<std::string, ClipEntry> cache;
  return cache;
}

std::string SourceName(const Component& c) {
  return c.gameObject() ? "\"" + c.gameObject()->Path() + "\"" : "a detached object";
}

Audio* TheAudio() {
  Engine* e = Engine::TryGet();
  return e ? e->GetSubsystem<Audio>() : nullptr;
}

}  // namespace

// Picks the reader from the first four bytes, whatever the file extension says. A file shorter
// than that matches neither and is refused.
bool ReadAudioFileInfo(const std::string& file, AudioFileInfo& info, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot open the file";
    return false;
  }
  // The extra parentheses around the first argument keep this from being parsed as a function
  // declaration.
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  info = {};
  if (bytes.compare(0, 4, "OggS") == 0) return ReadOgg(bytes, info, error);
  if (bytes.compare(0, 4, "RIFF") == 0) return ReadWav(bytes, info, error);
  error = "neither Ogg Vorbis nor WAV";
  return false;
}

// ---- AudioClip ----------------------------------------------------------------------
const std::string& AudioClip::path() const {
  // The function returns a reference, so an empty clip needs a string that outlives the call.
  static const std::string kEmpty;
  return data_ ? data_->path : kEmpty;
}

AudioClip AudioClip::TryLoad(std::string_view path, std::string* error) {
  Engine* engine = Engine::TryGet();
  if (!engine) {
    if (error) *error = "no engine: clips load from the engine's resource root";
    return {};
  }
  // The root is part of the key, so engines with different roots do not get each other's clips. A
  // file added after a failed lookup stays unseen until ClearCache.
  std::string key = engine->assetRoot() + '\n' + std::string(path);
  auto it = ClipCache().find(key);
  if (it == ClipCache().end()) {
    ClipEntry e;
    std::string why;
    if (!Resources::IsValidPath(path, &why)) {
      e.error = why;
    } else if (std::string file = Resources::FindFile(path, {".ogg", ".wav"}); file.empty()) {
      e.error = "missing audio clip \"" + std::string(path) + "\"";
    } else {
      AudioFileInfo info;
      if (ReadAudioFileInfo(file, info, why)) {
        auto d = std::make_shared<AudioClipData>();
        d->path = std::string(path);
        d->file = file;
        d->frequency = info.frequency;
        d->channels = info.channels;
        d->samples = info.samples;
        d->length = info.length;
        e.data = std::move(d);
      } else {
        e.error = "audio clip \"" + std::string(path) + "\": " + file + ": " + why;
      }
    }
    it = ClipCache().emplace(std::move(key), std::move(e)).first;
  }
  if (!it->second.data && error) *error = it->second.error;
  // Loads of one path share the cached data, and so compare equal.
  return AudioClip(it->second.data);
}

AudioClip AudioClip::Load(std::string_view path) {
  std::string error;
  AudioClip c = TryLoad(path, &error);
  if (c) return c;
  Engine* engine = Engine::TryGet();
  // Finds the entry TryLoad has just filled, to reach its `logged` flag. Without an engine there
  // is no entry, and each call logs.
  auto it =
      engine ? ClipCache().find(engine->assetRoot() + '\n' + std::string(path)) : ClipCache().end();
  if (it == ClipCache().end()) {
    Log::Error(error);
  } else if (!it->second.logged) {
    it->second.logged = true;
    Log::Error(error);
  }
  return c;
}

void AudioClip::ClearCache() {
  // Clips in use keep their data through shared ownership. A later load makes new data, which
  // compares unequal to the old, and may log a failure again.
  ClipCache().clear();
}

void Codec<AudioClip>::Read(const Json& j, AudioClip& v, LoadContext& c) {
  if (j.is_null()) return void(v = AudioClip());
  if (!j.is_string()) return c.Error("expected an audio clip path or null, found " + JsonKind(j));
  if (!CheckString(j, c)) return;
  const std::string& path = j.get_ref<const std::string&>();
  std::string error;
  v = AudioClip::TryLoad(path, &error);
  if (v) return;
  // Playing, a sound that cannot be used is silence (logged once); validating, an error.
  if (c.strictAssets() || !Resources::IsValidPath(path)) return c.Error(error);
  // Called only for its log-once report: the failure is already cached and v stays empty.
  AudioClip::Load(path);
}

// ---- backend -------------------------------------------------------------------------
class Audio::Backend {
 public:
  struct Voice {
    Id source;
    std::shared_ptr<const AudioClipData> clip;
    bool loop = false;
    bool oneShot = false;
    float volumeScale = 1;
    double start = 0;  // unscaled time when it started
    // Stays -1 when simulated. The mixer reuses channel numbers, so a voice is recognised by its
    // channel and chunk together.
    int channel = -1;
    Mix_Chunk* chunk = nullptr;
  };

  // Each early return leaves mixer_ false, which sends every later call down the simulated path.
  // It is set last, so the destructor tears down only a device that opened completely.
  Backend() {
    voices_.reserve(64);
    Engine* e = Engine::TryGet();
    if (!e || e->config().headless) return;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      Log::Warning(std::string("audio: no audio device (") + SDL_GetError() +
                   "); sounds are simulated");
      return;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
      Log::Warning(std::string("audio: cannot open the audio device (") + Mix_GetError() +
                   "); sounds are simulated");
      Mix_Quit();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return;
    }
    Mix_AllocateChannels(kChannels);
    mixer_ = true;
  }

  ~Backend() {
    if (!mixer_) return;
    // Playback stops before the chunks it reads from are freed, and they are freed before the
    // device closes. Clips that failed to decode have null entries.
    Mix_HaltChannel(-1);
    for (auto& [data, entry] : chunks_)
      if (entry.second) Mix_FreeChunk(entry.second);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  bool mixer() const { return mixer_; }
  // Channels keep their place while paused, so sounds and music go on where they were.
  void SetPaused(bool paused) {
    paused_ = paused;
    if (!mixer_) return;
    if (paused)
      Mix_Pause(-1);
    else
      Mix_Resume(-1);
  }
  int count() const {
    int n = 0;
    for (auto& v : voices_) n += Sounding(v) ? 1 : 0;
    return n;
  }
  // Sounding voices that stand still: on the device, what its channels say.
  int held() const {
    int n = 0;
    for (auto& v : voices_)
      n += Sounding(v) && (mixer_ ? Mix_Paused(v.channel) == 1 : paused_) ? 1 : 0;
    return n;
  }

  void Start(const AudioSource& src, const AudioClip& clip, bool loop, bool oneShot,
             float volumeScale) {
    // A source has at most one voice that is not a one-shot, so the earlier one goes and its
    // one-shots play on. This happens before decoding, so the old sound stops even if the new clip
    // fails.
    if (!oneShot) StopWhere([&](const Voice& v) { return v.source == src.id() && !v.oneShot; });
    Voice v;
    v.source = src.id();
    v.clip = clip.data();
    v.loop = loop && !oneShot;
    v.oneShot = oneShot;
    v.volumeScale = volumeScale;
    v.start = Now();
    if (mixer_) {
      v.chunk = Chunk(clip);
      if (!v.chunk) return;
      v.channel = Mix_PlayChannel(-1, v.chunk, v.loop ? -1 : 0);
      if (v.channel < 0) {
        Log::Warning("audio: every channel is busy; \"" + clip.path() + "\" is dropped");
        return;
      }
      // A channel that finished is reused by the mixer: forget what it played before.
      int ch = v.channel;
      // Otherwise, if a finished voice and the new one share channel 3 and the same chunk, the old
      // one would seem to sound again, and stopping its source would halt the new sound. It must
      // run before the new voice joins the list.
      std::erase_if(voices_, [ch](const Voice& o) { return o.channel == ch; });
      Mix_Volume(v.channel, Volume(src, v.volumeScale));
    }
    voices_.push_back(std::move(v));
  }

  void StopSource(Id source) {
    StopWhere([source](const Voice& v) { return v.source == source; });
  }

  bool IsPlaying(Id source) const {
    for (auto& v : voices_)
      if (v.source == source && Sounding(v)) return true;
    return false;
  }

  // End of frame: forget voices that ended, follow volume changes.
  void Tick() {
    // Voices of destroyed sources are halted here too. With the ended ones gone first, the loop
    // below does not set the volume of a channel that has passed to another sound.
    StopWhere([this](const Voice& v) { return !Sounding(v) || !Object::Resolve(v.source); });
    if (!mixer_) return;
    for (auto& v : voices_)
      if (auto* src = static_cast<AudioSource*>(Object::Resolve(v.source)))
        Mix_Volume(v.channel, Volume(*src, v.volumeScale));
  }

 private:
  static constexpr int kChannels = 32;

  static double Now() {
    Engine* e = Engine::TryGet();
    return e ? e->unscaledTime() : 0.0;
  }
  static int Volume(const AudioSource& s, float scale) {
    if (s.mute) return 0;
    float v = std::clamp(s.volume * scale, 0.0f, 1.0f);
    // Rounds to the nearest mixer step: volume 0.8 with scale 0.5 is 0.4, and 0.4 * 128 + 0.5 =
    // 51.7 gives 51.
    return int(v * MIX_MAX_VOLUME + 0.5f);
  }

  // A paused channel still counts as playing to the mixer, so pausing does not get a voice
  // dropped. Simulated, a 1.5-second clip started at 10.0 sounds until the clock reaches 11.5.
  bool Sounding(const Voice& v) const {
    if (mixer_) return Mix_Playing(v.channel) && Mix_GetChunk(v.channel) == v.chunk;
    return v.loop || Now() - v.start < v.clip->length;
  }

  // Removes the matching voices, halting a channel only while it still holds the voice's chunk.
  // The test for channel >= 0 matters because halting -1 would silence every channel.
  template <class Pred>
  void StopWhere(Pred pred) {
    std::erase_if(voices_, [&](const Voice& v) {
      if (!pred(v)) return false;
      if (mixer_ && v.channel >= 0 && Mix_GetChunk(v.channel) == v.chunk)
        Mix_HaltChannel(v.channel);
      return true;
    });
  }

  // Decodes on first use and keeps the result, null included, so a broken file is tried and logged
  // once. Data reloaded after ClearCache has a new address and is decoded again; the earlier chunk
  // stays until the destructor.
  Mix_Chunk* Chunk(const AudioClip& clip) {
    auto it = chunks_.find(clip.data().get());
    if (it == chunks_.end()) {
      Mix_Chunk* c = Mix_LoadWAV(clip.data()->file.c_str());
      if (!c)
        Log::Error("audio clip \"" + clip.path() + "\": " + clip.data()->file +
                   ": cannot be decoded (" + Mix_GetError() + ")");
      it = chunks_.emplace(clip.data().get(), std::make_pair(clip.data(), c)).first;
    }
    return it->second.second;
  }

  bool mixer_ = false;
  bool paused_ = false;
  std::vector<Voice> voices_;
  // Decoded clips, holding their data so the key stays valid.
  std::unordered_map<const AudioClipData*,
                     std::pair<std::shared_ptr<const AudioClipData>, Mix_Chunk*>>
      chunks_;
};

Audio::Audio() : backend_(std::make_unique<Backend>()) {}
// Defined here, where Backend is a complete type, as unique_ptr needs to delete it.
Audio::~Audio() = default;

bool Audio::usesDevice() const {
  return backend_->mixer();
}
void Audio::SetPaused(bool paused) {
  backend_->SetPaused(paused);
}
int Audio::voiceCount() const {
  return backend_->count();
}
int Audio::heldVoiceCount() const {
  return backend_->held();
}
void Audio::OnPhase(FramePhase phase) {
  if (phase == FramePhase::EndFrame) backend_->Tick();
}
void Audio::Start(const AudioSource& source, const AudioClip& clip, bool loop, bool oneShot,
                  float volumeScale) {
  backend_->Start(source, clip, loop, oneShot, volumeScale);
}
void Audio::StopSource(Id source) {
  backend_->StopSource(source);
}
bool Audio::IsPlaying(Id source) const {
  return backend_->IsPlaying(source);
}

HT_SUBSYSTEM(Audio, 80);

// ---- AudioSource ---------------------------------------------------------------------
bool AudioSource::CanPlay(const AudioClip& c, const char* what) {
  if (!isActiveAndEnabled()) {
    Log::Warning(std::string("AudioSource on ") + SourceName(*this) + ": cannot " + what +
                 " while disabled or inactive");
    return false;
  }
  if (!c) {
    // The flag is per source and shared by Play and PlayOneShot, so only the first attempt without
    // a clip is logged. The warning about an inactive source repeats.
    if (!warnedNoClip_) {
      warnedNoClip_ = true;
      Log::Warning(std::string("AudioSource on ") + SourceName(*this) + ": no clip to " + what);
    }
    return false;
  }
  // Play and PlayOneShot use TheAudio() unchecked after this returns true.
  return TheAudio() != nullptr;
}

void AudioSource::Play() {
  if (CanPlay(clip, "play")) TheAudio()->Start(*this, clip, loop, false, 1);
}

void AudioSource::PlayOneShot(const AudioClip& shot, float volumeScale) {
  if (CanPlay(shot, "play a one-shot")) TheAudio()->Start(*this, shot, false, true, volumeScale);
}

void AudioSource::Stop() {
  if (Audio* a = TheAudio()) a->StopSource(id());
}

bool AudioSource::isPlaying() const {
  Audio* a = TheAudio();
  return a && a->IsPlaying(id());
}

void AudioSource::OnEnable() {
  // Testing the clip here lets a source without one be enabled without a warning.
  if (playOnAwake && clip) Play();
}
void AudioSource::OnDisable() {
  Stop();
}
void AudioSource::OnDestroy() {
  Stop();
}

HT_REGISTER(AudioSource) {
  HT_FIELDS(t, clip, volume, loop, playOnAwake, mute);
  HT_OPS(t, Play, Stop);
  // The cast picks the overload without arguments, which plays the source's own clip.
  t.op("PlayOneShot", static_cast<void (AudioSource::*)()>(&AudioSource::PlayOneShot));
}

}  // namespace ht

// Audio: clips loaded by resource path, audio source components that play them,
// and the Audio subsystem that owns the output.
//
// Two backends, chosen when the engine starts:
//   - SDL2_mixer, when the engine is not headless and an audio device opens;
//   - a silent one otherwise (headless runs, tests, machines without a device).
// Game logic asks isPlaying() to pair looping work sounds with their stops, so
// the silent backend keeps a source playing for exactly the clip's length,
// measured in unscaled game time as frames advance (looping sources play until
// stopped). A clip's length comes from its container, read without a decoder:
// for Ogg Vorbis the final granule position (the stream's sample count, which
// is what a decoder would produce) over the sample rate in the identification
// header, with every page's checksum verified; for WAV the data chunk's size
// over the block size and rate. Both backends therefore agree on lengths.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/engine.h"
#include "engine/reflect.h"

namespace ht {

struct AudioClipData {
  std::string path;  // resource path, as asked for
  std::string file;  // file on disk
  int frequency = 0;
  int channels = 0;
  int64_t samples = 0;  // per channel
  double length = 0;    // seconds
};

// What the container says about an audio file (.ogg Vorbis or .wav).
struct AudioFileInfo {
  int frequency = 0;
  int channels = 0;
  int64_t samples = 0;
  double length = 0;
};
// False with the reason in `error` when the file is not a sound file we can play.
bool ReadAudioFileInfo(const std::string& file, AudioFileInfo& info, std::string& error);

// A shared, immutable clip; empty when the resource was missing or unreadable.
class AudioClip {
 public:
  AudioClip() = default;
  explicit AudioClip(std::shared_ptr<const AudioClipData> d) : data_(std::move(d)) {}
  bool valid() const { return data_ != nullptr; }
  explicit operator bool() const { return valid(); }
  const std::string& path() const;
  float length() const { return data_ ? float(data_->length) : 0.0f; }
  const std::shared_ptr<const AudioClipData>& data() const { return data_; }
  friend bool operator==(const AudioClip& a, const AudioClip& b) { return a.data_ == b.data_; }

  // "Sounds/_bgMusic" finds Sounds/_bgMusic.ogg or .wav under the resource root.
  // Cached by path; logs "missing audio clip \"PATH\"" (once per path) when absent,
  // or the reason the file cannot be played.
  static AudioClip Load(std::string_view path);
  // The same without logging.
  static AudioClip TryLoad(std::string_view path, std::string* error);
  static void ClearCache();

 private:
  std::shared_ptr<const AudioClipData> data_;
};

// In scene data a clip is its resource path (null: none). A missing or damaged one is
// logged once and stays silent (an error when validating).
template <>
struct Codec<AudioClip> {
  static void Read(const Json& j, AudioClip& v, LoadContext& c);
  static Json Write(const AudioClip& v) { return v ? Json(v.path()) : Json(nullptr); }
  static void Remap(AudioClip&, const RemapTable&) {}
};

class AudioSource : public Component {
 public:
  AudioClip clip;
  float volume = 1;
  bool loop = false;
  // Plays whenever the source becomes enabled on an active object.
  bool playOnAwake = true;
  bool mute = false;

  // Plays `clip` from its start (restarting it when it already plays).
  void Play();
  // Stops the clip and every one-shot of this source.
  void Stop();
  // The clip or a one-shot of this source is sounding.
  bool isPlaying() const;
  // Plays `shot` once over whatever the source plays; `loop` does not apply.
  void PlayOneShot(const AudioClip& shot, float volumeScale = 1);
  void PlayOneShot() { PlayOneShot(clip); }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  bool CanPlay(const AudioClip& c, const char* what);
  bool warnedNoClip_ = false;
};

class Audio : public Subsystem {
 public:
  Audio();
  ~Audio() override;

  // True when sounds reach a real device (SDL2_mixer).
  bool usesDevice() const;
  // Voices now sounding (all sources), and how many of them are held by SetPaused.
  int voiceCount() const;
  int heldVoiceCount() const;
  // Holds every sound and the music where it is (the window lost focus), or lets
  // them go on. Headless nothing sounds, and while the frame loop stops nothing ends.
  void SetPaused(bool paused);

  void OnPhase(FramePhase phase) override;

  // Used by AudioSource.
  void Start(const AudioSource& source, const AudioClip& clip, bool loop, bool oneShot,
             float volumeScale);
  void StopSource(Id source);
  bool IsPlaying(Id source) const;

  class Backend;

 private:
  std::unique_ptr<Backend> backend_;
};

}  // namespace ht

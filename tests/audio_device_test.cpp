// Headless audio timing, bad sound files, sprite lookup by path, and the device
// services that reach outside the process (opening addresses, reachability).
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/audio.h"
#include "engine/device.h"
#include "engine/resources.h"
#include "engine/ui.h"
#include "tests/testkit.h"

namespace ht::test {
namespace {

namespace fs = std::filesystem;

// A fresh directory under the system's temporary folder, removed afterwards.
class TempDir {
 public:
  TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "ht_audio_device.XXXXXX").string();
    if (mkdtemp(tmpl.data())) path_ = tmpl;
  }
  ~TempDir() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

class AudioTest : public EngineTest {
 protected:
  AudioSource* Source(const char* clip, bool loop) {
    GameObject* g = engine_.scenes().CreateScene("Audio")->CreateRoot("Speaker");
    auto* s = g->AddComponent<AudioSource>();
    s->clip = AudioClip::Load(clip);
    s->loop = loop;
    return s;
  }
};

TEST_F(AudioTest, OneShotPlaysForTheClipsRealLengthHeadless) {
  AudioSource* s = Source("Sounds/_doneEffect", false);
  ASSERT_TRUE(s->clip);
  EXPECT_NEAR(s->clip.length(), 1.30, 0.01);  // the length the sound was made with
  s->Play();
  // Audio ignores the game's time scale, as a real device would.
  engine_.SetTimeScale(0);
  Seconds(s->clip.length() - 0.05);
  EXPECT_TRUE(s->isPlaying());
  Seconds(0.1);
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioTest, LoopingSourcePlaysUntilStopped) {
  AudioSource* s = Source("Sounds/_heartbeat", true);
  ASSERT_TRUE(s->clip);
  s->Play();
  Seconds(s->clip.length() * 3.5);
  EXPECT_TRUE(s->isPlaying());
  s->Stop();
  EXPECT_FALSE(s->isPlaying());
  Frames(1);
  EXPECT_FALSE(s->isPlaying());
  // Playing again after a stop starts over, and disabling the source stops it.
  s->Play();
  EXPECT_TRUE(s->isPlaying());
  s->SetEnabled(false);
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioTest, MissingClipIsAClearErrorAndPlayingItDoesNothing) {
  AudioClip a = AudioClip::Load("Sounds/NoSuchSound");
  AudioClip b = AudioClip::Load("Sounds/NoSuchSound");
  EXPECT_FALSE(a);
  EXPECT_FALSE(b);
  EXPECT_EQ(log_.Count("missing audio clip \"Sounds/NoSuchSound\""), 1) << log_.Joined();

  AudioSource* s = Source("Sounds/NoSuchSound", true);
  s->Play();
  Frames(1);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_TRUE(log_.Contains("no clip to play")) << log_.Joined();

  // In scene data the scene still loads, silent where the sound would be, and the
  // clip stays reported once; validating, it is an error naming file, field and path.
  const char* scene = R"({"objects": [{"name": "Speaker",
    "components": [{"type": "AudioSource", "clip": "Sounds/NoSuchSound"}]}]})";
  Load(scene, "Speaking", LoadSceneMode::Additive);
  EXPECT_FALSE(Get<AudioSource>("Speaker")->clip);
  EXPECT_EQ(log_.Count("missing audio clip \"Sounds/NoSuchSound\""), 1) << log_.Joined();
  auto errors = engine_.scenes().ValidateText(scene, "Bad", "bad.json");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("bad.json"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("clip"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("Sounds/NoSuchSound"), std::string::npos) << errors[0];
}

// Damaged sound files under a resource root of their own.
TEST(AudioFileTest, DamagedFilesAreRefusedWithTheirReason) {
  TempDir dir;
  ASSERT_FALSE(dir.path().empty());
  fs::create_directories(dir.path() + "/Sounds");
  std::ifstream in(std::string(HT_SOURCE_DIR) + "/assets/Sounds/_doneEffect.ogg", std::ios::binary);
  std::string ogg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(ogg.size(), 200u);
  auto write = [&](const char* name, const std::string& bytes) {
    std::ofstream(dir.path() + "/Sounds/" + name, std::ios::binary) << bytes;
  };
  std::string flipped = ogg;
  flipped[flipped.size() / 2] ^= 0x40;
  write("cut.ogg", ogg.substr(0, ogg.size() - 100));
  write("flipped.ogg", flipped);
  write("text.ogg", "not a sound at all");
  write("short.wav", std::string("RIFF\x24\0\0\0WAVEfmt ", 16));

  LogCapture log;
  EngineConfig config;
  config.assetRoot = dir.path();
  Engine engine(config);
  struct Case {
    const char* path;
    const char* reason;
  };
  const Case cases[] = {{"Sounds/cut", "truncated"},
                        {"Sounds/flipped", "checksum mismatch"},
                        {"Sounds/text", "neither Ogg Vorbis nor WAV"},
                        {"Sounds/short", "truncated"}};
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(AudioClip::TryLoad(c.path, &error)) << c.path;
    EXPECT_NE(error.find(c.path), std::string::npos) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

class SpriteTest : public EngineTest {};

TEST_F(SpriteTest, MissingSpriteIsReportedOnceAndSurvived) {
  Load(R"({"objects": [{"name": "UI", "components": [{"type": "Canvas"}], "children": [
    {"name": "Tool", "rect": {"size": [80, 60]}, "components": [{"type": "Image"}]}]}]})");
  auto* image = Get<Image>("UI/Tool");
  image->sprite = Resources::LoadSprite("Gameplay/NoSuchTool/4");
  image->sprite = Resources::LoadSprite("Gameplay/NoSuchTool/4");
  EXPECT_FALSE(image->sprite);
  EXPECT_EQ(log_.Count("missing sprite \"Gameplay/NoSuchTool/4\""), 1) << log_.Joined();
  image->SetNativeSize();
  Frames(2);
  EXPECT_TRUE(NearlyEqual(Find("UI/Tool")->transform.size().x, 80));

  // A path that tries to leave the resource root is refused by name.
  EXPECT_FALSE(Resources::LoadSprite("../secret"));
  EXPECT_TRUE(log_.Contains("resource path \"../secret\" leaves the resource root"));

  // The real sprite is found whatever its file type, with its own size.
  image->sprite = Resources::LoadSprite("Gameplay/ToolsMove/4");
  ASSERT_TRUE(image->sprite);
  image->SetNativeSize();
  EXPECT_EQ(Find("UI/Tool")->transform.size(), (Vec2{500, 690}));

  // In scene data the scene loads with a placeholder that keeps the path (reported
  // once, as above); validating, the sprite is an error.
  const char* scene = R"({"objects": [{"name": "Bad",
    "components": [{"type": "Image", "sprite": "Gameplay/NoSuchTool/4"}]}]})";
  Load(scene, "Placeholder", LoadSceneMode::Additive);
  const Sprite& shown = Get<Image>("Bad")->sprite;
  ASSERT_TRUE(shown);
  EXPECT_TRUE(shown.data()->placeholder);
  EXPECT_EQ(shown.path(), "Gameplay/NoSuchTool/4");
  EXPECT_EQ(log_.Count("missing sprite \"Gameplay/NoSuchTool/4\""), 1) << log_.Joined();
  auto errors = engine_.scenes().ValidateText(scene, "Bad", "bad.json");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("sprite"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("missing sprite \"Gameplay/NoSuchTool/4\""), std::string::npos)
      << errors[0];
}

class DeviceTest : public EngineTest {};

TEST_F(DeviceTest, OnlyHttpAndHttpsAddressesAreOpened) {
  struct Case {
    const char* url;
    bool opens;
  };
  const Case cases[] = {
      {"https://play.google.com/store/apps/details?id=com.example.teeth", true},
      {"HTTP://Example.com", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"market://details?id=com.example.teeth", false},
      {"ftp://example.com", false},
      {"http:/example.com", false},
      {"https://", false},
      {"https:///path", false},
      {"http://exa\nmple.com", false},
      {" https://example.com", false},
      {"", false},
  };
  for (const Case& c : cases) {
    LogCapture log;
    EXPECT_EQ(Application::OpenURL(c.url), c.opens) << c.url;
    if (c.opens) {
      EXPECT_EQ(log.Count(std::string("OpenURL: ") + c.url), 1) << log.Joined();
    } else {
      EXPECT_EQ(log.Count("OpenURL: refused"), 1) << c.url << ": " << log.Joined();
    }
  }
  EXPECT_TRUE(Application::urlOpener().empty());  // headless: logged, never started
}

TEST_F(DeviceTest, TheOpenerGetsTheAddressAsOneArgumentWithoutAShell) {
  TempDir dir;
  ASSERT_FALSE(dir.path().empty());
  std::string opener = dir.path() + "/opener", out = dir.path() + "/args";
  std::ofstream(opener) << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" << out << ".tmp'\nmv '"
                        << out << ".tmp' '" << out << "'\n";
  ASSERT_EQ(chmod(opener.c_str(), 0755), 0);
  Application::SetUrlOpener(opener);
  // Everything a shell would act on: separators, expansions, quotes, a space.
  const std::string url =
      "https://example.com/a b?x=1;touch '" + dir.path() + "/pwned'&y=$(id)`id`\"$HOME\"|cat";
  ASSERT_TRUE(Application::OpenURL(url));
  for (int i = 0; i < 500 && !fs::exists(out); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    Frames(1);  // reaps the opener once it has finished
  }
  std::ifstream in(out);
  std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(got, "1|" + url);
  EXPECT_FALSE(fs::exists(dir.path() + "/pwned"));

  Application::SetUrlOpener(dir.path() + "/no-such-opener");
  EXPECT_FALSE(Application::OpenURL("https://example.com"));
  EXPECT_TRUE(log_.Contains("OpenURL: cannot start")) << log_.Joined();
}

TEST_F(DeviceTest, ReachabilityFollowsTheOfflineSwitchAndItsOverride) {
  // The test engine runs with --offline.
  EXPECT_EQ(Application::internetReachability(), NetworkReachability::NotReachable);
  Application::SetOfflineOverride(false);
  EXPECT_EQ(Application::internetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
  Application::SetOfflineOverride(std::nullopt);
  EXPECT_EQ(Application::internetReachability(), NetworkReachability::NotReachable);
}

}  // namespace
}  // namespace ht::test

// Every resource the code and the scenes name is on disk, every sound source has
// its clip, and the assets stay small enough to ship. Assets nothing names are
// listed in the test output, so that dead art is noticed.
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "engine/audio.h"
#include "engine/scene.h"
#include "foundation/sound_controller.h"
#include "tests/testkit.h"

namespace ht::test {
namespace {

namespace fs = std::filesystem;

const fs::path kRoot = HT_SOURCE_DIR;
const fs::path kAssets = kRoot / "assets";
const std::regex kResource(R"re("((?:Gameplay|Common|Art|Sounds)/[^"]+)")re");

// A path ending in "/" is a folder the code adds names to ("PuzzleBig/" + piece).
bool Exists(const std::string& path) {
  if (!path.empty() && path.back() == '/')
    return fs::is_directory(kAssets / path) && !fs::is_empty(kAssets / path);
  for (const char* ext : {".svg", ".png", ".ogg", ".wav"})
    if (fs::exists(kAssets / (path + ext))) return true;
  return false;
}

std::string Slurp(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Resource paths written as string literals in the game's code.
std::map<std::string, std::string> CodePaths() {
  std::map<std::string, std::string> out;  // path -> where
  for (const char* dir :
       {"foundation", "gameplay", "minigames", "frontend", "monetization", "animation"}) {
    if (!fs::exists(kRoot / dir)) continue;
    for (const auto& e : fs::recursive_directory_iterator(kRoot / dir)) {
      if (!e.is_regular_file()) continue;
      std::string text = Slurp(e.path());
      for (std::sregex_iterator it(text.begin(), text.end(), kResource), end; it != end; ++it)
        out.emplace((*it)[1].str(), fs::relative(e.path(), kRoot).string());
    }
  }
  return out;
}

// String values of scene data under keys that name resources. A frame prefix
// ("spriteLocation") names the frames prefix + 1 .. 10.
void ScenePaths(const Json& j, const std::string& key, const std::string& file,
                std::map<std::string, std::string>& out) {
  if (j.is_object()) {
    for (auto it = j.begin(); it != j.end(); ++it) ScenePaths(*it, it.key(), file, out);
  } else if (j.is_array()) {
    for (const Json& x : j) ScenePaths(x, key, file, out);
  } else if (j.is_string()) {
    std::string s = j.get<std::string>();
    if (!std::regex_match("\"" + s + "\"", kResource)) return;
    if (key == "spriteLocation") {
      for (int n = 1; n <= 10; ++n) out.emplace(s + std::to_string(n), file + " (" + key + ")");
    } else {
      out.emplace(s, file + " (" + key + ")");
    }
  }
}

std::map<std::string, std::string> AllScenePaths() {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::directory_iterator(kAssets / "scenes")) {
    if (e.path().extension() != ".json") continue;
    ScenePaths(Json::parse(Slurp(e.path())), "", e.path().filename().string(), out);
  }
  return out;
}

TEST_F(EngineTest, EveryResourceNamedByCodeOrScenesExists) {
  auto named = CodePaths();
  auto scenes = AllScenePaths();
  named.insert(scenes.begin(), scenes.end());
  EXPECT_GT(named.size(), 40u);
  for (const auto& [path, where] : named)
    EXPECT_TRUE(Exists(path)) << path << " named in " << where;

  // Listed, not failed: art waits for screens still to come.
  std::vector<std::string> unused;
  for (const auto& e : fs::recursive_directory_iterator(kAssets)) {
    std::string ext = e.path().extension().string();
    if (ext != ".svg" && ext != ".png" && ext != ".ogg") continue;
    std::string path = fs::relative(e.path(), kAssets).replace_extension().string();
    bool inNamedFolder = false;
    for (const auto& [p, where] : named)
      inNamedFolder |= !p.empty() && p.back() == '/' && path.rfind(p, 0) == 0;
    if (!named.count(path) && !inNamedFolder) unused.push_back(path);
  }
  std::cout << unused.size() << " asset(s) nothing names yet:";
  for (const auto& u : unused) std::cout << " " << u;
  std::cout << "\n";
}

TEST_F(EngineTest, EverySceneOfTheBuildListLoadsWithoutErrors) {
  auto& sm = engine_.scenes();
  ASSERT_TRUE(sm.LoadBuildList());
  ASSERT_FALSE(sm.buildList().empty());
  for (const auto& name : sm.buildList()) {
    auto errors = sm.Validate(name);
    std::string all;
    for (auto& e : errors) all += e + "\n";
    EXPECT_TRUE(errors.empty()) << name << ":\n" << all;
  }
}

TEST_F(EngineTest, EverySoundSourceHasItsClip) {
  ASSERT_NE(engine_.scenes().LoadSceneNow("SoundController"), nullptr);
  std::vector<AudioSource*> sources;
  SoundController::Instance()->gameObject()->GetComponentsInChildren<AudioSource>(sources, true);
  EXPECT_EQ(sources.size(), 33u);
  for (AudioSource* s : sources) EXPECT_GT(s->clip.length(), 0.1f) << s->gameObject()->name;
}

TEST(Assets, StayUnderFiveMegabytes) {
  uintmax_t total = 0;
  for (const auto& e : fs::recursive_directory_iterator(kAssets))
    if (e.is_regular_file()) total += e.file_size();
  EXPECT_LT(total, 5u * 1024 * 1024);
}

}  // namespace
}  // namespace ht::test

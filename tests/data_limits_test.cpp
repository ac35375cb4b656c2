// Hostile and clumsy data: every scene file, name, asset and argument that once
// crashed, hung or slipped through is refused with words that name the place, or
// is survived with a stand-in.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/options.h"
#include "engine/audio.h"
#include "engine/font.h"
#include "engine/limits.h"
#include "engine/prefs.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/sprite_renderer.h"
#include "engine/ui.h"
#include "tests/testkit.h"

namespace ht::test {
namespace {

namespace fs = std::filesystem;

// Feeds the engine data it must not accept as it stands and checks that it is either refused with
// a message naming the place or survived with a substitute. Scene texts come from a table of
// builders and go through one shared test, which runs both the validator and the loader. Scene
// names, command-line numbers, damaged asset files and oversized drawing values follow, each with
// checks of its own. In the two parameter tables a row is a whole case: its label names the test
// and its message fragments are what the log or error must contain.
std::string Repeat(const std::string& s, size_t n) {
  std::string out;
  out.reserve(s.size() * n);
  for (size_t i = 0; i < n; ++i) out += s;
  return out;
}

// A chain of `depth` objects, each the only child of the one before.
std::string NestedObjects(size_t depth) {
  // A depth of 2 gives two objects named n, the inner one with an empty children list. Each level
  // opens two brackets, so a depth of 50000 nests about 100000 of them, while 100 stays shallow
  // enough to reach the check on object levels.
  return "{\"objects\": [" + Repeat("{\"name\": \"n\", \"children\": [", depth) +
         Repeat("]}", depth) + "]}";
}

// The argument is pasted in unchecked, as one object or several separated by commas, so a case can
// pass in broken content.
std::string Scene(const std::string& objects) {
  return "{\"objects\": [" + objects + "]}";
}

struct BadScene {
  // Becomes part of the test's name, so it must be unique in the table and hold just letters,
  // digits and underscores, as GoogleTest demands.
  const char* label;
  // A function rather than a string, so the texts of several megabytes are built when their case
  // runs and not while the program starts.
  std::function<std::string()> text;
  const char* error;  // what the message must say
  const char* where;  // the object path and field it must name ("" when the file only)
};

class SceneDataLimitTest : public EngineTest, public testing::WithParamInterface<BadScene> {};

TEST_P(SceneDataLimitTest, IsRefusedWithAClearErrorAndNothingLoads) {
  const BadScene& c = GetParam();
  const std::string text = c.text();
  auto errors = engine_.scenes().ValidateText(text, "Bad", "bad.json");
  ASSERT_FALSE(errors.empty()) << "validate passed it";
  const std::string& e = errors.front();
  // rfind with position 0 can match at the very start alone, so this checks that the message
  // begins with the file's name.
  EXPECT_EQ(e.rfind("bad.json: ", 0), 0u) << e;
  EXPECT_NE(e.find(c.error), std::string::npos) << e;
  EXPECT_NE(e.find(c.where), std::string::npos) << e;
  // Matters for rows such as the 5000-byte name or the 100 nested objects, where a message echoing
  // the data would grow with it.
  EXPECT_LT(e.size(), 1000u) << "a message stays short whatever the data";
  // The loader has to find as many errors as the validator; a check added to one of them and not
  // to the other shows up here.
  EXPECT_EQ(LoadErrors(text).size(), errors.size());
}

// Most rows go just far enough past a limit to trip it, and the message has to quote the offending
// value or the limit. The file row, for instance, pads with 9 << 20 = 9437184 spaces against the
// 8388608 bytes allowed. Where a row names a path, the part in brackets is the index from zero, so
// position[1] is the y value.
const BadScene kBadScenes[] = {
    {"numberTooLargeForADouble",
     [] { return Scene(R"({"name": "A", "position": [1e999, 0, 0]})"); }, "number overflow", ""},
    {"negativeNumberTooLarge", [] { return Scene(R"({"name": "A", "scale": [-1e400, 1]})"); },
     "number overflow", ""},
    {"sortingOrderPastAnInt",
     [] {
       // 1e12 is a whole number but far above 2147483647, the largest 32-bit int. The message must
       // write it out in full digits, not in exponent form.
       return Scene(
           R"({"name": "A", "components": [{"type": "SpriteRenderer", "sortingOrder": 1e12}]})");
     },
     "1000000000000 is outside", "A: SpriteRenderer.sortingOrder"},
    {"fractionForAnInt",
     [] {
       // 2.5 lies well within the range, so this must fail for its fraction and not be rounded
       // quietly.
       return Scene(
           R"({"name": "A", "components": [{"type": "SpriteRenderer", "sortingOrder": 2.5}]})");
     },
     "whole number", "A: SpriteRenderer.sortingOrder"},
    {"vastPosition", [] { return Scene(R"({"name": "A", "position": [0, 2e6, 0]})"); },
     "outside -1000000..1000000", "A: position[1]"},
    {"vastRotation", [] { return Scene(R"({"name": "A", "rotation": 1e30})"); }, "outside",
     "A: rotation"},
    {"negativeRectSize",
     [] { return Scene(R"({"name": "Mouth", "rect": {"size": [1440, -1e5]}})"); },
     "rectangle's size -100000", "Mouth: rect.size"},
    {"rectTooWide", [] { return Scene(R"({"name": "Img", "rect": {"size": [20000, 10]}})"); },
     "rectangle's size 20000", "Img: rect.size"},
    {"vastColour",
     [] {
       return Scene(R"({"name": "A", "components": [{"type": "Image", "color": [1, 1e9, 1]}]})");
     },
     "outside", "A: Image.color[1]"},
    {"textTooLong",
     [] {
       // The raw literal stops inside the text's opening quote; the letters follow, and the last
       // piece closes the string and the brackets around it.
       return Scene(R"({"name": "T", "components": [{"type": "Text", "text": ")" +
                    std::string(100000, 'a') + "\"}]}");
     },
     "100000 bytes", "T: Text.text"},
    {"nameTooLong", [] { return Scene("{\"name\": \"" + std::string(5000, 'n') + "\"}"); },
     "5000 bytes", ""},
    {"objectsTooDeep", [] { return NestedObjects(100); }, "nest deeper than 64 levels", "n/n/n"},
    {"bracketsTooDeep", [] { return NestedObjects(50000); }, "line 1: brackets nest deeper", ""},
    {"tooManyObjects",
     [] {
       // A root has 1 + 199 = 200 children, so it counts as 201 objects. One root plus 100 repeats
       // makes 101 * 201 = 20301, just over the 20000 allowed, without any deep nesting.
       std::string kids = R"({"name": "o"})" + Repeat(R"(,{"name": "o"})", 199);
       std::string root = R"({"name": "r", "children": [)" + kids + "]}";
       return Scene(root + Repeat("," + root, 100));
     },
     "more than 20000 objects", ""},
    {"tooManyComponents",
     [] {
       // One Image plus 64 more gives the 65 that the message must report.
       std::string comps = R"({"type": "Image"})";
       for (int i = 0; i < 64; ++i) comps += R"(,{"type": "Image"})";
       return Scene(R"({"name": "A", "components": [)" + comps + "]}");
     },
     "65 components", "A"},
    {"arrayTooLong",
     [] {
       // One call plus 10000 repeats gives 10001 elements. Each call is valid in itself, so the
       // length is what gets refused.
       std::string b = R"({"target": "A", "op": "SetActive", "arg": true})";
       return Scene(R"({"name": "A", "components": [{"type": "Button", "onClick": [)" + b +
                    Repeat("," + b, 10000) + "]}]}");
     },
     "10001 elements", "A: Button.onClick"},
    {"fileTooLarge",
     [] { return Scene(R"({"name": "A", "_pad": ")" + std::string(9 << 20, ' ') + "\"}"); },
     "more than the 8388608 allowed", ""},
    {"sceneNameLeavesTheFolder",
     [] {
       // The scene name is the argument of a button's call, so it has to be caught while the file
       // is read and not when the button is clicked.
       return Scene(R"({"name": "Home", "components": [{"type": "SettingButtonsScript"},
         {"type": "Button", "onClick": [{"target": "Home", "type": "SettingButtonsScript",
          "op": "HomeButtonClick", "arg": "../../x"}]}]})");
     },
     "scene name \"../../x\" leaves the resource root", "Home: Button.onClick[0]"},
    {"sceneFieldIsAbsolute",
     [] {
       // The same rule for a name held in a component's field, this time for an absolute path.
       return Scene(
           R"({"name": "P", "components": [{"type": "PopupParent", "sceneToLoad": "/etc/x"}]})");
     },
     "scene name \"/etc/x\" is absolute", "P: PopupParent.sceneToLoad"},
};

INSTANTIATE_TEST_SUITE_P(Cases, SceneDataLimitTest, testing::ValuesIn(kBadScenes),
                         [](const auto& info) { return std::string(info.param.label); });

class SceneNameTest : public EngineTest {};

TEST_F(SceneNameTest, NamesThatLeaveTheSceneFolderAreRefusedEverywhere) {
  // "a/../b" would lead back inside the folder and is refused all the same: the rule looks at the
  // parts of the name, not at where they end up.
  for (const char* name : {"../../x", "..", "/etc/passwd", "a/../b", "a\\b", "", "a//b", "./a"}) {
    SCOPED_TRACE(name);
    std::string why;
    EXPECT_FALSE(SceneManager::CheckSceneName(name, &why));
    EXPECT_NE(why.find("scene name"), std::string::npos) << why;
    std::vector<std::string> errors;
    EXPECT_EQ(engine_.scenes().LoadSceneNow(name, LoadSceneMode::Additive, &errors), nullptr);
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].find("scene name"), std::string::npos) << errors[0];
    EXPECT_FALSE(engine_.scenes().LoadScene(name));
    // A refused load hands back an operation that is already done, so code waiting on isDone does
    // not wait forever.
    EXPECT_TRUE(engine_.scenes().LoadSceneAsync(name).isDone());
    EXPECT_FALSE(engine_.scenes().Validate(name).empty());
  }
  // None of the refused names may stay queued, or a later frame would still try to load it.
  EXPECT_FALSE(engine_.scenes().hasPending());
  // A slash between two plain parts is allowed, and the reason pointer may be null when the caller
  // does not want the words.
  for (const char* name : {"SplashScreen", "MiniGame-1", "Sub/Scene"})
    EXPECT_TRUE(SceneManager::CheckSceneName(name, nullptr)) << name;
}

// ---- the command line ---------------------------------------------------------------
TEST(OptionsTest, NumbersOutsideTheirRangeAreRefused) {
  struct Case {
    std::vector<std::string> args;
    const char* error;
  };
  // "nan" and "inf" are turned down as not being numbers, before the range is looked at; a
  // comparison with NaN is false either way, so a range test could let it through. The seed's
  // upper end is 2 to the 53rd, up to which a double holds every whole number exactly.
  const Case cases[] = {
      {{"--step", "nan"}, "--step: \"nan\" is not a number"},
      {{"--step", "1e-300"}, "--step must be in 0.0001..1"},
      {{"--step", "0"}, "--step must be in"},
      {{"--step", "2"}, "--step must be in"},
      {{"--seconds", "1e300"}, "--seconds must be in 0..1000000"},
      {{"--seconds", "inf"}, "is not a number"},
      {{"--seed", "-5"}, "--seed must be in 0..9007199254740992"},
      {{"--seed", "1.5"}, "--seed must be in"},
      {{"--seed", "1e20"}, "--seed must be in"},
      {{"--window", "99999999999999999999x720"}, "is outside 64..16384 pixels a side"},
      {{"--window", "-1280x720"}, "is outside 64..16384 pixels a side"},
  };
  for (const Case& c : cases) {
    std::string error;
    // The messages read args[0] and args[1], so a new row needs both an option and its value.
    EXPECT_FALSE(ParseOptions(c.args, error)) << c.args[0] << " " << c.args[1];
    EXPECT_NE(error.find(c.error), std::string::npos) << c.args[1] << ": " << error;
  }
  std::string error;
  // The ends of a range belong to it: 0.0001 is the smallest step allowed and 0 the smallest
  // number of seconds.
  auto ok = ParseOptions({"--seed", "42", "--step", "0.0001", "--seconds", "0"}, error);
  ASSERT_TRUE(ok) << error;
  EXPECT_EQ(ok->seed, 42u);
}

TEST(OptionsTest, OnlyThePlayedGameUsesThePlayersStore) {
  std::string error;
  // Running headless is not enough to leave the player's store; a script or the validate command
  // is what switches away from it, and an explicit --prefs path is used even with a script.
  EXPECT_EQ(PrefsPathFor(*ParseOptions({"--headless"}, error)), PlayerPrefs::DefaultPath());
  EXPECT_EQ(PrefsPathFor(*ParseOptions({}, error)), PlayerPrefs::DefaultPath());
  EXPECT_EQ(PrefsPathFor(*ParseOptions({"validate"}, error)), "");
  EXPECT_EQ(PrefsPathFor(*ParseOptions({"--headless", "--script", "x.ht"}, error)), "");
  EXPECT_EQ(PrefsPathFor(*ParseOptions({"--script", "x.ht", "--prefs", "/tmp/p.db"}, error)),
            "/tmp/p.db");
}

// ---- assets ----------------------------------------------------------------------------
// An asset root of its own with one scene naming one sprite and one sound, each
// written broken in one way.
struct BrokenAsset {
  // Also names the case's folder on disk, so two cases never write into the same one.
  const char* label;
  const char* sprite;  // contents of Art/tile.svg; nullptr: no file
  const char* sound;   // contents of Sounds/tap.ogg; nullptr: no file
  const char* logged;
};

// Not built on EngineTest, since the engine here has to start on an asset root that the test has
// written first.
class BrokenAssetTest : public testing::TestWithParam<BrokenAsset> {};

TEST_P(BrokenAssetTest, TheSceneStillPlaysWithAPlaceholderOrSilenceLoggedOnce) {
  const BrokenAsset& c = GetParam();
  fs::path root = fs::path(HT_TEST_BINARY_DIR) / ("broken_assets_" + std::string(c.label));
  // Clears what an earlier run may have left: a fatal assertion returns before the clean-up at the
  // end.
  fs::remove_all(root);
  fs::create_directories(root / "scenes");
  fs::create_directories(root / "Art");
  fs::create_directories(root / "Sounds");
  // A null pointer means no file at all, while an empty string still creates one with nothing in
  // it; the two fail in different ways.
  if (c.sprite) std::ofstream(root / "Art/tile.svg", std::ios::binary) << c.sprite;
  if (c.sound) std::ofstream(root / "Sounds/tap.ogg", std::ios::binary) << c.sound;
  std::ofstream(root / "scenes/build.json") << R"({"scenes": ["Start"]})";
  std::ofstream(root / "scenes/Start.json") << R"({"objects": [
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Tile", "rect": {"size": [400, 400]},
       "components": [{"type": "Image", "sprite": "Art/tile", "color": "#FFFFFF"},
                      {"type": "AudioSource", "clip": "Sounds/tap"}]}]}]})";
  // Has to exist before the engine does, so that messages logged while it starts and loads are
  // counted too.
  LogCapture log;
  EngineConfig config;
  config.headless = true;
  config.assetRoot = root.string();
  Engine engine(config);
  ASSERT_NE(engine.scenes().LoadSceneNow("Start"), nullptr) << log.Joined();
  engine.RunFrames(3);
  SDL_Surface* frame = engine.GetSubsystem<Renderer>()->RenderToSurface(192, 108);
  ASSERT_NE(frame, nullptr);
  // Drawn a second time so that a message repeated with every picture would push the count below
  // past 1.
  SDL_Surface* again = engine.GetSubsystem<Renderer>()->RenderToSurface(192, 108);
  Uint8 r = 0, g = 0, b = 0, a = 0;
  auto* px = static_cast<Uint32*>(frame->pixels);
  // Reads the pixel in row 54, half of 108, and column 99, three to the right of the middle. The
  // pitch is in bytes, so dividing by 4 gives pixels per row. It must be read before the surface
  // is freed.
  SDL_GetRGBA(px[54 * (frame->pitch / 4) + 96 + 3], frame->format, &r, &g, &b, &a);
  SDL_FreeSurface(frame);
  SDL_FreeSurface(again);
  GameObject* tile = engine.Find("Canvas/Tile");
  ASSERT_NE(tile, nullptr);
  const Sprite& sprite = tile->GetComponent<Image>()->sprite;
  ASSERT_TRUE(sprite);
  // Holds for the sound rows as well: they write no sprite file, so in every row both the picture
  // and the sound are unusable, and the row's message picks which one is counted.
  EXPECT_TRUE(sprite.data()->placeholder);
  // The card's pink or white shows where the tile is; a skipped picture would leave
  // the black of a scene without a camera.
  EXPECT_TRUE((r > 200 && g > 140 && b > 180)) << int(r) << " " << int(g) << " " << int(b);
  EXPECT_FALSE(tile->GetComponent<AudioSource>()->clip);
  EXPECT_EQ(log.Count(c.logged), 1) << log.Joined();
  EXPECT_FALSE(engine.scenes().Validate("Start").empty()) << "validate must still say so";
  fs::remove_all(root);
}

const BrokenAsset kBrokenAssets[] = {
    {"missingSprite", nullptr, nullptr, "missing sprite \"Art/tile\""},
    {"emptySprite", "", nullptr, "the root element is not <svg>"},
    {"truncatedSprite",
     "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"><rect width=\"10\" he",
     nullptr, "cut short (no closing </svg>)"},
    {"missingSound", nullptr, nullptr, "missing audio clip \"Sounds/tap\""},
    {"emptySound", nullptr, "", "audio clip \"Sounds/tap\""},
    {"truncatedSound", nullptr, "OggS", "truncated"},
};

INSTANTIATE_TEST_SUITE_P(Cases, BrokenAssetTest, testing::ValuesIn(kBrokenAssets),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(FontFallbackTest, ADamagedBundledFontGivesWayToTheSystemsQuicksand) {
  bool system = false;
  // Looks for at least one installed candidate; without any there is nothing to fall back on and
  // the test is skipped rather than failed.
  for (auto& f : FontLibrary::Candidates("")) system |= fs::exists(f);
  if (!system) GTEST_SKIP() << "no system Quicksand installed";
  fs::path root = fs::path(HT_TEST_BINARY_DIR) / "damaged_font_assets";
  fs::create_directories(root / "Fonts");
  std::ofstream(root / "Fonts/Quicksand-Bold.ttf", std::ios::binary) << "\0\1\0\0 not a font";
  LogCapture log;
  FontLibrary fonts(root.string());
  ASSERT_TRUE(fonts.Ready()) << log.Joined();
  // Ready alone would not show which font was taken, so the chosen file must differ from the
  // damaged one.
  EXPECT_NE(fonts.file(), (root / "Fonts/Quicksand-Bold.ttf").string());
  SDL_Surface* s = fonts.Render("Hello", 40, 0, TextAlign::Left);
  EXPECT_NE(s, nullptr);
  SDL_FreeSurface(s);
  EXPECT_EQ(log.Count("Quicksand-Bold.ttf\" cannot be used"), 1) << log.Joined();
  fs::remove_all(root);
}

// ---- the renderer clamps whatever it is handed ------------------------------------------
class RenderClampTest : public EngineTest {};

TEST_F(RenderClampTest, VastOrNegativeSizesAndLongTextsDrawWithoutCrashOrStall) {
  Load(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Wide", "rect": {"size": [100, 100]}, "components": [{"type": "Image"}]},
    {"name": "Tall", "rect": {"size": [100, 100]}, "components": [{"type": "Image"}]},
    {"name": "Huge", "rect": {"size": [100, 100]}, "components": [{"type": "Image"}]},
    {"name": "Title", "rect": {"size": [800, 200]}, "components": [{"type": "Text"}]},
    {"name": "Big", "rect": {"size": [800, 200]}, "components": [{"type": "Text"}]}]}]})");
  // Set on the live objects, because the loader refuses such sizes in a scene file; the renderer
  // has to cope with values that code produces later.
  Find("Canvas/Wide")->transform.EnsureRect().size = {1e7f, 780};
  Find("Canvas/Tall")->transform.EnsureRect().size = {1440, -1e9f};
  Find("Canvas/Huge")->transform.SetLocalScale({1e30f, 1e30f, 1});
  Get<Text>("Canvas/Title")->text = std::string(100000, 'W');
  // 5 << 20 is 5242880 letters, and the next line asks for them at a font size of a million, so
  // length and size are both extreme at once.
  Get<Text>("Canvas/Big")->text = std::string(5 << 20, 'x');
  Get<Text>("Canvas/Big")->fontSize = 1000000;
  Renderer* r = engine_.GetSubsystem<Renderer>();
  // The second round draws the same scene again, so it also meets whatever the first one left
  // behind.
  for (int i = 0; i < 2; ++i) {
    SDL_Surface* s = r->RenderToSurface(480, 270);
    ASSERT_NE(s, nullptr);
    SDL_FreeSurface(s);
  }
  // After both pictures the renderer may hold less than 512 MiB, that is 536870912 bytes.
  EXPECT_LT(r->stats().bytes, size_t(512) << 20);
}

TEST_F(RenderClampTest, AScreenshotMakesNoFolderOutsideTheCurrentOne) {
  // An absolute path directly under the root. It is removed first, so that if it exists afterwards
  // the screenshot call must have made it.
  const fs::path outside = "/ht-no-such-folder-for-screenshots";
  fs::remove_all(outside);
  EXPECT_FALSE(SaveScreenshot((outside / "x.png").string()));
  EXPECT_FALSE(fs::exists(outside));
  EXPECT_TRUE(log_.Contains("screenshot: cannot write")) << log_.Joined();
}

}  // namespace
}  // namespace ht::test

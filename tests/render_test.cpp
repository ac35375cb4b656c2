// The renderer, headless: scenes drawn off-screen and checked at a few pixels.
#include "engine/render.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/ui.h"

namespace ht::test {
namespace {

namespace fs = std::filesystem;

struct Rgb {
  int r, g, b;
  friend bool operator==(Rgb, Rgb) = default;
};
std::ostream& operator<<(std::ostream& o, Rgb c) {
  return o << "rgb(" << c.r << ", " << c.g << ", " << c.b << ")";
}
bool Near(Rgb a, Rgb b, int tolerance = 6) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance;
}

constexpr Rgb kBackground{0xDF, 0xF4, 0xFF};  // the camera's background in the scenes below
constexpr Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kYellow{255, 255, 0};

// Test processes run side by side and each writes the fixtures: a file is
// written under a name of this process's own and renamed into place, so that no
// reader ever sees it half written.
fs::path PrivateName(const fs::path& p) {
  fs::create_directories(p.parent_path());
  fs::path tmp = p;
  tmp += ".tmp" + std::to_string(::getpid());
  return tmp;
}
void WriteFile(const fs::path& p, const std::string& text) {
  fs::path tmp = PrivateName(p);
  std::ofstream(tmp, std::ios::binary) << text;
  fs::rename(tmp, p);
}

// A small asset root of its own: plain shapes whose pixels are easy to predict.
std::string TestAssets() {
  static const std::string root = [] {
    fs::path dir = fs::path(HT_TEST_BINARY_DIR) / "render_test_assets";
    auto svg = [](const std::string& body) {
      return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\" "
             "viewBox=\"0 0 100 100\">" +
             body + "</svg>";
    };
    WriteFile(dir / "Test/white.svg", svg("<rect width=\"100\" height=\"100\" fill=\"#FFFFFF\"/>"));
    // White with a clear margin all round.
    WriteFile(dir / "Test/framed.svg",
              svg("<rect x=\"10\" y=\"10\" width=\"80\" height=\"80\" fill=\"#FFFFFF\"/>"));
    // Left half red, right half blue: shows which way the sprite is turned.
    WriteFile(dir / "Test/split.svg", svg("<rect width=\"50\" height=\"100\" fill=\"#FF0000\"/>"
                                          "<rect x=\"50\" width=\"50\" height=\"100\" "
                                          "fill=\"#0000FF\"/>"));
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 255, 0, 255));
    fs::path tmp = PrivateName(dir / "Test/green.png");
    IMG_SavePNG(s, tmp.c_str());
    SDL_FreeSurface(s);
    fs::rename(tmp, dir / "Test/green.png");
    // A PNG whose header is sound but whose pixels are cut off.
    std::ifstream in(dir / "Test/green.png", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    WriteFile(dir / "Test/broken.png", bytes.substr(0, 33));
    return dir.string();
  }();
  return root;
}

class RenderTest : public ::testing::Test {
 protected:
  RenderTest() : engine_(Config()) {}
  static EngineConfig Config() {
    EngineConfig c;
    c.assetRoot = TestAssets();
    c.headless = true;
    c.offline = true;
    return c;
  }
  ~RenderTest() override {
    if (frame_) SDL_FreeSurface(frame_);
  }

  void Load(const std::string& objects) {
    std::vector<std::string> errors;
    std::string json = R"({"objects": [
      {"name": "Main Camera", "tag": "MainCamera",
       "components": [{"type": "Camera", "backgroundColor": "#DFF4FF"}]},)" +
                       objects + "]}";
    Scene* s =
        engine_.scenes().LoadSceneFromText(json, "RenderTest", LoadSceneMode::Single, &errors);
    std::string all;
    for (auto& e : errors) all += e + "\n";
    ASSERT_NE(s, nullptr) << all;
    engine_.Step();
  }
  Renderer& renderer() { return *engine_.GetSubsystem<Renderer>(); }
  // Draws a frame of `w` x `h` output pixels.
  void Draw(int w = kReferenceWidth, int h = kReferenceHeight) {
    if (frame_) SDL_FreeSurface(frame_);
    frame_ = renderer().RenderToSurface(w, h);
    ASSERT_NE(frame_, nullptr);
  }
  static Rgb PixelOf(SDL_Surface* s, int x, int y) {
    Uint32 v = 0;
    SDL_LockSurface(s);
    std::memcpy(&v, static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4, 4);
    SDL_UnlockSurface(s);
    Uint8 r, g, b;
    SDL_GetRGB(v, s->format, &r, &g, &b);
    return {r, g, b};
  }
  // The colour at a point of the canvas (reference pixels from the screen's centre, y up).
  Rgb At(float x, float y) const {
    return PixelOf(frame_, int(x + kReferenceWidth / 2), int(kReferenceHeight / 2 - y));
  }
  GameObject* Find(const char* path) { return engine_.Find(path); }

  LogCapture log_;
  Engine engine_;
  SDL_Surface* frame_ = nullptr;
};

constexpr const char* kShowcase = R"(
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Solid", "position": [-700, 300, 0], "rect": {"size": [200, 100]},
     "components": [{"type": "Image", "color": "#FF0000"}]},
    {"name": "Turned", "position": [-300, 300, 0], "rotation": 90, "rect": {"size": [200, 200]},
     "components": [{"type": "Image", "sprite": "Test/split"}]},
    {"name": "Bitmap", "position": [100, 300, 0], "rect": {"size": [150, 150]},
     "components": [{"type": "Image", "sprite": "Test/green"}]},
    {"name": "Corner", "position": [600, 300, 0], "rect": {"size": [100, 100], "pivot": [0, 0]},
     "components": [{"type": "Image", "color": "#0000FF"}]},
    {"name": "Bar", "position": [-500, -200, 0], "rect": {"size": [400, 50]},
     "components": [{"type": "Image", "sprite": "Test/white", "color": "#0000FF",
                     "imageType": "Filled", "fillMethod": "Horizontal", "fillOrigin": 0,
                     "fillAmount": 0.25}]},
    {"name": "Clock", "position": [0, -200, 0], "rect": {"size": [200, 200]},
     "components": [{"type": "Image", "sprite": "Test/white", "color": "#00FF00",
                     "imageType": "Filled", "fillMethod": "Radial360", "fillOrigin": 2,
                     "fillClockwise": true, "fillAmount": 0.25}]},
    {"name": "Faded", "position": [-700, -400, 0], "rect": {"size": [100, 100]},
     "components": [{"type": "Image", "color": "#FFFFFF"}]},
    {"name": "Label", "position": [500, -200, 0], "rect": {"size": [400, 160]},
     "components": [{"type": "Text", "text": "Hello", "fontSize": 100, "color": "#000000",
                     "alignment": "MiddleCenter"}]}]})";

TEST_F(RenderTest, ImagesTextAndFillsLandWhereTheyBelong) {
  Load(kShowcase);
  Find("Canvas/Faded")->GetComponent<Image>()->CrossFadeAlpha(0.5f, 0, true);
  fs::path shot = fs::path(HT_TEST_BINARY_DIR) / "render_showcase.png";
  ASSERT_TRUE(renderer().SaveScreenshot(shot.string()));
  Draw();

  EXPECT_EQ(At(0, 450), kBackground);
  // A solid rectangle: inside and just outside its right edge.
  EXPECT_EQ(At(-700, 300), kRed);
  EXPECT_EQ(At(-580, 300), kBackground);
  // Turned a quarter anticlockwise, the red left half faces down.
  EXPECT_EQ(At(-300, 250), kRed);
  EXPECT_EQ(At(-300, 350), kBlue);
  EXPECT_EQ(At(100, 300), kGreen);
  // The pivot at the bottom-left corner puts the rectangle up and right of its position.
  EXPECT_EQ(At(650, 350), kBlue);
  EXPECT_EQ(At(550, 350), kBackground);
  // A quarter of a left-to-right bar.
  EXPECT_EQ(At(-650, -200), kBlue);
  EXPECT_EQ(At(-550, -200), kBackground);
  // A quarter turn clockwise from the top: the top-right quarter.
  EXPECT_EQ(At(50, -150), kGreen);
  EXPECT_EQ(At(-50, -150), kBackground);
  EXPECT_EQ(At(50, -250), kBackground);
  EXPECT_EQ(At(-50, -250), kBackground);
  // Half the alpha: halfway between white and the background.
  EXPECT_TRUE(Near(At(-700, -400), {0xEF, 0xF9, 0xFF})) << At(-700, -400);

  // The text: dark pixels inside its rectangle, centred, none beside it.
  int dark = 0, left = 0, right = 0;
  for (int y = -280; y <= -120; y += 2)
    for (int x = 300; x <= 700; x += 2)
      if (At(float(x), float(y)).r < 100) ++dark, (x < 500 ? left : right)++;
  EXPECT_GT(dark, 200);
  EXPECT_NEAR(double(left) / dark, 0.5, 0.15);
  EXPECT_EQ(At(250, -200), kBackground);

  // The screenshot on disk is the same reference-size frame.
  SDL_Surface* png = IMG_Load(shot.c_str());
  ASSERT_NE(png, nullptr);
  EXPECT_EQ(png->w, kReferenceWidth);
  EXPECT_EQ(png->h, kReferenceHeight);
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_ARGB8888, 0);
  EXPECT_EQ(PixelOf(argb, 960 - 700, 540 - 300), kRed);
  SDL_FreeSurface(argb);
  SDL_FreeSurface(png);
}

TEST_F(RenderTest, DrawOrderFollowsLayersDepthHierarchyAndCanvases) {
  Load(R"(
    {"name": "Above", "position": [-400, 300, 0],
     "components": [{"type": "SpriteRenderer", "sprite": "Test/white", "color": "#FF0000",
                     "sortingLayerName": "Foreground"}]},
    {"name": "Below", "position": [-400, 300, 0],
     "components": [{"type": "SpriteRenderer", "sprite": "Test/white", "color": "#00FF00",
                     "sortingOrder": 10}]},
    {"name": "Near", "position": [0, 300, -5],
     "components": [{"type": "SpriteRenderer", "sprite": "Test/white", "color": "#FFFF00"}]},
    {"name": "Far", "position": [0, 300, 0],
     "components": [{"type": "SpriteRenderer", "sprite": "Test/white", "color": "#0000FF"}]},
    {"name": "Sparks", "position": [400, 300, 0],
     "components": [{"type": "ParticleSystem", "burstCount": 20, "emissionRate": 0,
                     "startSpeed": 0, "startSize": 60, "startColor": "#FF00FF"}]},
    {"name": "Top", "components": [{"type": "Canvas", "sortingOrder": 5}], "children": [
      {"name": "Green", "position": [-700, -300, 0],
       "components": [{"type": "Image", "color": "#00FF00"}]}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Yellow", "position": [-700, -300, 0],
       "components": [{"type": "Image", "color": "#FFFF00"}]},
      {"name": "Back", "position": [0, -300, 0], "components": [{"type": "Image", "color": "#FF0000"}]},
      {"name": "Front", "position": [0, -300, 0], "components": [{"type": "Image", "color": "#0000FF"}]},
      {"name": "OverWorld", "position": [400, -300, 0],
       "components": [{"type": "Image", "color": "#FFFF00"}]}]},
    {"name": "Ball", "position": [400, -300, 0],
     "components": [{"type": "SpriteRenderer", "sprite": "Test/white", "color": "#FF0000",
                     "sortingLayerName": "Foreground", "sortingOrder": 100}]})");
  Draw();
  EXPECT_EQ(At(-400, 300), kRed) << "a later sorting layer beats a higher order";
  EXPECT_EQ(At(0, 300), kYellow) << "the nearer sprite is drawn last";
  EXPECT_EQ(At(400, 300), (Rgb{255, 0, 255})) << "particles";
  EXPECT_EQ(At(-700, -300), kGreen) << "the higher canvas wins over the later one";
  EXPECT_EQ(At(0, -300), kBlue) << "the later sibling is on top";
  EXPECT_EQ(At(400, -300), kYellow) << "UI is above every world sprite";

  Find("Canvas/Back")->SetAsLastSibling();
  Draw();
  EXPECT_EQ(At(0, -300), kRed);
}

// An effect inside a canvas draws in its place among the canvas's graphics: over
// the backdrop before it, under the panel after it.
TEST_F(RenderTest, ParticlesInACanvasDrawInHierarchyOrder) {
  Load(R"(
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Backdrop", "rect": {"size": [1920, 1080]},
       "components": [{"type": "Image", "color": "#FF0000"}]},
      {"name": "Sparks", "position": [-300, 0, 0],
       "components": [{"type": "ParticleSystem", "burstCount": 20, "emissionRate": 0,
                       "startSpeed": 0, "startSize": 60, "startColor": "#FF00FF"}]},
      {"name": "Hidden", "position": [300, 0, 0],
       "components": [{"type": "ParticleSystem", "burstCount": 20, "emissionRate": 0,
                       "startSpeed": 0, "startSize": 60, "startColor": "#FF00FF"}]},
      {"name": "Panel", "position": [300, 0, 0], "rect": {"size": [200, 200]},
       "components": [{"type": "Image", "color": "#0000FF"}]}]})");
  Draw();
  EXPECT_EQ(At(-300, 0), (Rgb{255, 0, 255}));
  EXPECT_EQ(At(300, 0), kBlue);
  EXPECT_EQ(At(0, 300), kRed);
}

// A full-screen backdrop, upright or turned, covers the screen to its corner
// pixels (SDL's own software triangles overflowed on it and left out the bottom
// row).
TEST_F(RenderTest, FullScreenBackdropsCoverTheScreen) {
  Load(R"({"name": "Backdrop", "scale": [19.2, 10.8, 1],
    "components": [{"type": "SpriteRenderer", "sprite": "Test/white", "color": "#FFFF00"}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Turned", "position": [0, 0, 0], "rotation": 90, "rect": {"size": [1000, 1000]},
       "components": [{"type": "Image", "sprite": "Test/split"}]}]})");
  Draw();
  for (Vec2 corner : {Vec2{-959, 539}, Vec2{959, 539}, Vec2{-959, -539}, Vec2{959, -539}})
    EXPECT_EQ(At(corner.x, corner.y), kYellow) << corner.x << ", " << corner.y;
  EXPECT_EQ(At(0, -300), kRed);
  EXPECT_EQ(At(0, 300), kBlue);
}

TEST_F(RenderTest, SvgRastersFollowTheSizeOnScreen) {
  Load(R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Box", "rect": {"size": [100, 100]},
     "components": [{"type": "Image", "sprite": "Test/white"}]}]})");
  Draw();
  EXPECT_EQ(renderer().stats().rasters, 1);
  Draw();
  EXPECT_EQ(renderer().stats().rasters, 0) << "the same size reuses its raster";
  GameObject* box = Find("Canvas/Box");
  box->transform.SetLocalScale({4, 4, 1});
  Draw();
  EXPECT_EQ(renderer().stats().rasters, 1) << "four times the size needs a new raster";
  box->transform.SetLocalScale({3.5f, 3.5f, 1});
  Draw();
  EXPECT_EQ(renderer().stats().rasters, 0) << "a little smaller reuses the raster";
  // Half the output size halves the need: a smaller raster again.
  Draw(960, 540);
  EXPECT_EQ(renderer().stats().rasters, 1);
  renderer().SetRasterBudget(0);
  Draw(960, 540);
  EXPECT_EQ(renderer().stats().textures, 1) << "past the budget only what was just drawn stays";
}

// Art larger than the screen keeps only what shows: drawn again unmoved it is not
// rasterised again, and moved so that more shows, the picture is still whole.
TEST_F(RenderTest, ArtLargerThanTheScreenIsRasterisedOnceAndShowsWhereverItMoves) {
  Load(R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Wide", "position": [1500, 0, 0], "rect": {"size": [4000, 1000]},
     "components": [{"type": "Image", "sprite": "Test/framed", "color": "#FF0000"}]}]})");
  Draw();
  EXPECT_EQ(renderer().stats().rasters, 1);
  Draw();
  EXPECT_EQ(renderer().stats().rasters, 0) << "what shows is all there";
  EXPECT_EQ(At(0, 0), kRed);
  EXPECT_EQ(At(-600, 0), kBackground) << "left of the art";
  Find("Canvas/Wide")->transform.SetLocalPosition({-1500, 0, 0});
  Draw();
  EXPECT_EQ(At(0, 0), kRed) << "the other end of the art has come to show";
  EXPECT_EQ(At(600, 0), kBackground);
  Draw();
  EXPECT_EQ(renderer().stats().rasters, 0);
}

// More of a cut picture coming to show is made whole again by the workers: a
// window's frame draws what the picture holds meanwhile and makes nothing on
// the main thread; a walk that draws nothing (the scenario runner's check)
// finds the same remake, whether the art moved or the window widened.
TEST_F(RenderTest, ACutPictureIsMadeWholeAgainByTheWorkersAsMoreComesToShow) {
  Load(R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Wide", "position": [1500, 0, 0], "rect": {"size": [4000, 1000]},
     "components": [{"type": "Image", "sprite": "Test/framed", "color": "#FF0000"}]}]})");
  GameObject* wide = Find("Canvas/Wide");
  Draw();
  renderer().SetLiveRasters(true);
  wide->transform.SetLocalPosition({-1500, 0, 0});
  Draw();
  EXPECT_EQ(renderer().stats().mainThreadRasters, 0);
  EXPECT_EQ(renderer().stats().partial, 1);
  EXPECT_EQ(At(0, 0), kBackground) << "the part that came to show is on its way";
  renderer().WaitForRasters();
  Draw();
  EXPECT_EQ(renderer().stats().partial, 0);
  EXPECT_EQ(At(0, 0), kRed);
  Draw();
  EXPECT_EQ(renderer().stats().rasters, 0);

  // Without drawing: what a draw would have kept is noted, and more showing
  // asks for the remake in the same way.
  struct Case {
    const char* what;
    Vec3 at;
    int w, h;
  } cases[] = {{"moved", {1500, 0, 0}, 1920, 1080}, {"wider window", {-1500, 0, 0}, 2560, 1080}};
  renderer().ReleaseTextures();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    wide->transform.SetLocalPosition({-1500, 0, 0});
    for (int settle = 0; settle < 2; ++settle) {
      renderer().Prepare(1920, 1080);
      renderer().WaitForRasters();
    }
    renderer().Prepare(1920, 1080);
    EXPECT_EQ(renderer().stats().partial, 0);
    wide->transform.SetLocalPosition(c.at);
    renderer().Prepare(c.w, c.h);
    EXPECT_EQ(renderer().stats().partial, 1);
    EXPECT_EQ(renderer().stats().mainThreadRasters, 0);
    renderer().WaitForRasters();
    renderer().Prepare(c.w, c.h);
    EXPECT_EQ(renderer().stats().partial, 0);
  }
}

TEST_F(RenderTest, TheScreenExtendsTheReferenceAreaAsFarAsTheArtReaches) {
  struct Case {
    int w, h;
    Letterbox want;
  };
  const float narrow = 1000.0f / 1920;
  for (const Case& c : {
           Case{1920, 1080, {0, 0, 1920, 1080, 1, {0, 0}, {1920, 1080}}},
           Case{960, 540, {0, 0, 960, 540, 0.5f, {0, 0}, {1920, 1080}}},
           // 4:3 and 21:9 fill the output: the other side extends.
           Case{2048, 1536, {0, 0, 2048, 1536, 2048.0f / 1920, {0, -180}, {1920, 1440}}},
           Case{2560, 1080, {0, 0, 2560, 1080, 1, {-320, 0}, {2560, 1080}}},
           // Past 2560 x 1440 reference pixels the art ends: bars.
           Case{1000, 1000, {0, 125, 1000, 1440 * narrow, narrow, {0, -180}, {1920, 1440}}},
           Case{3000, 1080, {220, 0, 2560, 1080, 1, {-320, 0}, {2560, 1080}}},
       }) {
    Letterbox lb = Letterbox::Fit(c.w, c.h);
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    EXPECT_NEAR(lb.x, c.want.x, 1e-3);
    EXPECT_NEAR(lb.y, c.want.y, 1e-3);
    EXPECT_NEAR(lb.w, c.want.w, 1e-3);
    EXPECT_NEAR(lb.h, c.want.h, 1e-3);
    EXPECT_FLOAT_EQ(lb.scale, c.want.scale);
    EXPECT_NEAR(lb.viewMin.x, c.want.viewMin.x, 1e-3);
    EXPECT_NEAR(lb.viewMin.y, c.want.viewMin.y, 1e-3);
    EXPECT_NEAR(lb.viewSize.x, c.want.viewSize.x, 1e-3);
    EXPECT_NEAR(lb.viewSize.y, c.want.viewSize.y, 1e-3);
    // The shown area's top-left corner is the picture's; y turns over.
    Vec2 corner = lb.ToOutput({lb.viewMin.x, lb.viewMax().y});
    EXPECT_NEAR(corner.x, lb.x, 1e-3);
    EXPECT_NEAR(corner.y, lb.y, 1e-3);
    Vec2 back = lb.ToReference(lb.ToOutput({300, 200}));
    EXPECT_NEAR(back.x, 300, 1e-3);
    EXPECT_NEAR(back.y, 200, 1e-3);
  }
  // A backdrop of the art's full reach and a button anchored to the top-left corner.
  Load(R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Backdrop", "rect": {"size": [2560, 1440]}, "components": [{"type": "Image", "color": "#FF0000"}]},
    {"name": "Corner", "position": [60, -60, 0], "rect": {"size": [100, 100], "anchor": [0, 1]},
     "components": [{"type": "Image", "color": "#00FF00"}]}]})");
  Rgb bar{0x24, 0x1a, 0x2e};
  struct Shot {
    int w, h;
    Vec2 corner;  // the button's centre in output pixels
  };
  for (const Shot& shot :
       {Shot{2048, 1536, {64, 64}}, Shot{2560, 1080, {60, 60}}, Shot{1920, 1080, {60, 60}}}) {
    SCOPED_TRACE(std::to_string(shot.w) + "x" + std::to_string(shot.h));
    Draw(shot.w, shot.h);
    EXPECT_EQ(Screen::width(), shot.w) << "drawing makes the output's size the screen's";
    EXPECT_EQ(PixelOf(frame_, int(shot.corner.x), int(shot.corner.y)), kGreen);
    for (Vec2 edge : {Vec2{float(shot.w) / 2, 0}, Vec2{0, float(shot.h) / 2},
                      Vec2{float(shot.w - 1), float(shot.h - 1)}})
      EXPECT_EQ(PixelOf(frame_, int(edge.x), int(edge.y)), kRed) << edge.x << ", " << edge.y;
  }
  Draw(800, 800);
  EXPECT_EQ(PixelOf(frame_, 400, 10), bar);
  EXPECT_EQ(PixelOf(frame_, 400, 790), bar);
  EXPECT_EQ(PixelOf(frame_, 400, 105), kRed);
  EXPECT_EQ(PixelOf(frame_, 400, 400), kRed);
}

TEST_F(RenderTest, UndrawableSpriteShowsAPlaceholderAndAMissingFontIsReportedOnce) {
  ::setenv("HT_FONT", "/nonexistent/font.ttf", 1);
  Load(R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Broken", "position": [-300, 0, 0], "components": [{"type": "Image", "sprite": "Test/broken"}]},
    {"name": "Label", "position": [0, 0, 0], "components": [{"type": "Text", "text": "Hi", "fontSize": 60}]},
    {"name": "Fine", "position": [300, 0, 0], "components": [{"type": "Image", "color": "#FF0000"}]}]})");
  Draw();
  Draw();
  ::unsetenv("HT_FONT");
  EXPECT_EQ(log_.Count("cannot draw sprite \"Test/broken\""), 1) << log_.Joined();
  EXPECT_EQ(log_.Count("HT_FONT names no file"), 1) << log_.Joined();
  EXPECT_NE(At(-300, 0), kBackground);  // the placeholder card
  EXPECT_EQ(At(0, 0), kBackground);
  EXPECT_EQ(At(300, 0), kRed);
}

}  // namespace
}  // namespace ht::test

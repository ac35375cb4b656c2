// SVG rasters made by worker threads: what a live (window) lookup gets while
// they work, what an exact lookup waits for, stand-ins, the budget, and a
// scene's sprites rasterised as it loads.
#include "engine/raster_cache.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/picture.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "engine/scene.h"

namespace ht::test {
namespace {

namespace fs = std::filesystem;

// Written under this process's own name and renamed into place: test
// processes run side by side.
fs::path AssetDir() {
  static const fs::path dir = [] {
    fs::path d = fs::path(HT_TEST_BINARY_DIR) / "raster_cache_test_assets";
    fs::create_directories(d / "Test");
    auto write = [&](const char* name, const char* fill) {
      fs::path tmp = d / ("tmp" + std::to_string(::getpid()));
      std::ofstream(tmp)
          << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\" "
             "viewBox=\"0 0 100 100\"><circle cx=\"50\" cy=\"50\" r=\"40\" fill=\""
          << fill << "\"/></svg>";
      fs::rename(tmp, d / "Test" / name);
    };
    write("a.svg", "#FF0000");
    write("b.svg", "#00FF00");
    write("c.svg", "#0000FF");
    return d;
  }();
  return dir;
}

SpriteData Svg(const std::string& name) {
  SpriteData d;
  d.path = "Test/" + name;
  d.file = (AssetDir() / "Test" / (name + ".svg")).string();
  d.nativeSize = {100, 100};
  d.svg = true;
  return d;
}

struct RasterCacheTest : ::testing::Test {
  RasterCache cache;
  std::string error;
  SpriteData a = Svg("a"), b = Svg("b"), c = Svg("c");

  Raster* Live(const SpriteData& d, float side) {
    return cache.Get(d, side, side, &error, RasterWait::Live);
  }
};

TEST_F(RasterCacheTest, LiveLookupsNeverRasteriseAKnownFileOnTheCallingThread) {
  cache.BeginFrame();
  cache.Request(a, 100, 100);
  EXPECT_EQ(Live(a, 100), nullptr) << "not taken in yet: left out for the frame";
  EXPECT_TRUE(error.empty());
  EXPECT_EQ(cache.frame().waiting, 1);

  cache.Collect(true);
  Raster* r = Live(a, 100);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->w, 112) << "sized in 16-pixel steps";

  // Growing: the raster in hand stands in while the new size is made.
  cache.BeginFrame();
  r = Live(a, 400);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->w, 112);
  EXPECT_EQ(cache.frame().scaled, 1);
  cache.Collect(true);
  cache.BeginFrame();
  EXPECT_EQ(Live(a, 400)->w, 400);
  EXPECT_EQ(cache.frame().scaled, 0);
  // Shrinking past a third: the larger raster stands in (it stays sharp).
  EXPECT_EQ(Live(a, 250)->w, 400);

  // Only a file nothing asked for is made on the spot, and counted.
  EXPECT_EQ(cache.frame().mainThread, 0);
  ASSERT_NE(Live(b, 50), nullptr);
  EXPECT_EQ(cache.frame().mainThread, 1);
}

TEST_F(RasterCacheTest, ExactLookupsGiveTheSameRasterWhateverTheWorkersDid) {
  struct Case {
    float need;
    int width;  // alone
  } cases[] = {{100, 112}, {113, 128}, {0.2f, 16}, {600, 608}, {9000, 1024}};
  for (const Case& k : cases) {
    RasterCache alone, rushed, settled;
    for (RasterCache* rc : {&alone, &rushed, &settled}) rc->SetMaxSide(1024);
    Raster* one = alone.Get(a, k.need, k.need, &error);
    ASSERT_NE(one, nullptr) << k.need;
    EXPECT_EQ(one->w, k.width) << k.need;
    // Amid other sizes asked for: looked up while the workers are still busy,
    // and after they finished.
    for (RasterCache* rc : {&rushed, &settled}) {
      for (float other : {30.f, 300.f, 700.f}) rc->Request(a, other, other);
      rc->Request(b, k.need, k.need);
    }
    settled.Collect(true);
    settled.BeginFrame();
    Raster* x = rushed.Get(a, k.need, k.need, &error);
    Raster* y = settled.Get(a, k.need, k.need, &error);
    ASSERT_TRUE(x && y) << k.need;
    ASSERT_EQ(x->w, y->w) << k.need;
    ASSERT_EQ(x->h, y->h) << k.need;
    EXPECT_EQ(
        std::memcmp(x->pixels->pixels, y->pixels->pixels, size_t(y->pixels->pitch) * size_t(y->h)),
        0)
        << k.need;
  }
}

TEST_F(RasterCacheTest, AFileThatCannotBeRasterisedIsRefusedWithItsReason) {
  SpriteData gone = Svg("missing");
  EXPECT_EQ(cache.Get(gone, 100, 100, &error), nullptr);
  EXPECT_FALSE(error.empty());

  RasterCache live;
  live.Request(gone, 100, 100);
  live.Collect(true);
  error.clear();
  EXPECT_EQ(live.Get(gone, 100, 100, &error, RasterWait::Live), nullptr);
  EXPECT_FALSE(error.empty()) << "a failure, not a raster still on the way";
  EXPECT_EQ(live.frame().waiting, 0);
  EXPECT_EQ(live.count(), 0);
}

TEST_F(RasterCacheTest, StandInsAreSmallAndOutliveTheBudgetUntilUnpinned) {
  cache.Request(a, 600, 600, true);
  cache.Collect(true);
  cache.BeginFrame();
  Raster* r = Live(a, 600);
  ASSERT_NE(r, nullptr);
  EXPECT_LE(r->w * r->h, 80 * 80) << "about 64 x 64 pixels' worth";
  cache.SetBudget(0);
  cache.Collect(true);  // the full size, asked for by the lookup
  cache.BeginFrame();
  cache.Trim();
  EXPECT_EQ(cache.count(), 1) << "the stand-in stays; the unused full size goes";
  cache.UnpinAll();
  cache.Trim();
  EXPECT_EQ(cache.count(), 0);
}

TEST_F(RasterCacheTest, PastTheBudgetTheLeastRecentlyUsedGoFirst) {
  cache.SetBudget(size_t(112) * 112 * 4 * 2);
  for (const SpriteData* d : {&a, &b, &c}) {
    cache.BeginFrame();
    ASSERT_NE(cache.Get(*d, 100, 100, &error), nullptr);
    cache.Trim();
  }
  EXPECT_FALSE(cache.Knows(a));
  EXPECT_TRUE(cache.Knows(b));
  EXPECT_TRUE(cache.Knows(c));
}

// A scene's sprites are asked for as it loads: what it shows at its size, what
// it hides as a stand-in, so that neither is rasterised on the main thread.
TEST(RasterPrepass, ASceneLoadsWithItsRastersOnTheWay) {
  Log::SetPrintLevel(LogLevel::Error);
  EngineConfig config;
  config.assetRoot = AssetDir().string();
  Engine engine(config);
  Renderer& r = *engine.GetSubsystem<Renderer>();
  r.SetLiveRasters(true);
  r.Prepare();  // something draws: scenes are rasterised ahead from now on
  Resources::TakeLoadedSvgSprites();
  ASSERT_NE(engine.scenes().LoadSceneFromText(R"({"objects": [
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Shown", "rect": {"size": [300, 300]}, "components": [{"type": "Image", "sprite": "Test/a"}]},
      {"name": "Hidden", "active": false, "rect": {"size": [900, 900]},
       "components": [{"type": "Image", "sprite": "Test/b"}]}]}]})",
                                              "Prepass", LoadSceneMode::Single),
            nullptr);
  r.WaitForRasters();
  r.Prepare();
  EXPECT_EQ(r.stats().mainThreadRasters, 0);
  EXPECT_EQ(r.stats().waiting, 0);
  EXPECT_EQ(r.stats().scaled, 0) << "the shown sprite was made at its size";

  // Set active during play: its size is asked for before the frame is drawn.
  GameObject* hidden = engine.scenes().activeScene()->roots()[0]->children()[1].get();
  hidden->SetActive(true);
  engine.Step();
  r.WaitForRasters();
  r.Prepare();
  EXPECT_EQ(r.stats().mainThreadRasters, 0);
  EXPECT_EQ(r.stats().scaled, 0) << "made at its size, not only its stand-in";

  hidden->transform.SetLocalScale({2, 2, 1});
  SDL_FreeSurface(r.RenderToSurface());
  EXPECT_EQ(r.stats().mainThreadRasters, 0);
  EXPECT_EQ(r.stats().scaled, 1) << "the raster in hand stands in while twice the size is made";
  EXPECT_EQ(r.stats().scaledUp, 1) << "enlarged";
  // Nothing in the scene changes when the raster arrives: the renderer asks
  // an idle window to draw again.
  uint64_t shown = SamplePicture().fingerprint;
  for (int i = 0; i < 5000 && SamplePicture().fingerprint == shown; ++i) {
    ::usleep(1000);
    engine.Step();
  }
  EXPECT_NE(SamplePicture().fingerprint, shown);
  SDL_FreeSurface(r.RenderToSurface());
  EXPECT_EQ(r.stats().scaled, 0);
}

}  // namespace
}  // namespace ht::test

// The validator lays every scene out at each screen shape and fails what a child
// needs but cannot see there; decor meant to bleed, and the parts of a dragged
// tool, are left alone.
#include "tests/testkit.h"

namespace ht::test {
namespace {

std::string Canvas(const std::string& children) {
  return R"({"objects": [{"name": "Canvas", "rect": {"size": [1920, 1080]},
    "components": [{"type": "Canvas"}], "children": [)" +
         children + "]}]}";
}

std::string Element(const std::string& name, const std::string& place, const std::string& comp,
                    const std::string& extra = "") {
  return R"({"name": ")" + name + "\", " + place + R"(, "components": [)" + comp + "]" + extra +
         "}";
}

const std::string kButton = R"({"type": "Image", "raycastTarget": true}, {"type": "Button"})";
const std::string kText = R"({"type": "Text", "text": "10"})";
const std::string kDecor = R"({"type": "Image", "raycastTarget": true})";

struct Case {
  const char* name;
  std::string element;
  const char* fault;  // empty: no fault
};

class SafeAreaTest : public EngineTest, public ::testing::WithParamInterface<Case> {};

TEST_P(SafeAreaTest, FailsWhatAChildCannotSeeAtSomeShape) {
  const Case& c = GetParam();
  auto errors = engine_.scenes().ValidateText(Canvas(c.element), "Shapes", "shapes.json");
  std::string all;
  for (auto& e : errors) all += e + "\n";
  if (!*c.fault) {
    EXPECT_TRUE(errors.empty()) << all;
    return;
  }
  ASSERT_EQ(errors.size(), 1u) << all;
  EXPECT_NE(errors[0].find(c.fault), std::string::npos) << errors[0];
  EXPECT_EQ(errors[0].rfind("shapes.json: Canvas/", 0), 0u) << errors[0];
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, SafeAreaTest,
    ::testing::Values(
        // A corner button kept in its corner, and a hidden popup's button inside.
        Case{"cornerButton",
             Element("Pause", R"("position": [120, -120, 0], "rect": {"size": [160, 160],
                     "anchor": [0, 1]})",
                     kButton),
             ""},
        Case{
            "hiddenPopupCut",
            Element("Popup", R"("active": false, "position": [0, 0, 0],
                     "rect": {"size": [900, 600]})",
                    kDecor,
                    R"(, "children": [)" +
                        Element("Close", R"("position": [0, 480, 0], "rect": {"size": [160, 160]})",
                                kButton) +
                        "]"),
            "Canvas/Popup/Close: cut by the edge of the 16:9 (1920x1080) screen"},
        Case{"scoreCut",
             Element("Score", R"("position": [0, 520, 0], "rect": {"size": [200, 100]})", kText),
             "Canvas/Score: cut by the edge"},
        // A tray parked just past the 16:9 left edge peeks in on a wider screen.
        Case{"parkedTrayPeeks",
             Element("Tray", R"("position": [-1100, -200, 0], "rect": {"size": [200, 190]})",
                     kDecor),
             "Canvas/Tray: parked off the 16:9 screen but in sight at 19.5:9 (2340x1080), "
             "21:9 (2560x1080)"},
        Case{"parkedBeyondEveryShape",
             Element("Tray", R"("position": [-1400, -200, 0], "rect": {"size": [200, 190]})",
                     kDecor),
             ""},
        // A button anchored to a popup wider than every screen stands off its edge.
        Case{
            "anchoredToTheWideDimmer",
            Element("Dim", R"("position": [0, 0, 0], "rect": {"size": [2560, 1440]})", kDecor,
                    R"(, "children": [)" +
                        Element("Close",
                                R"("position": [-100, 0, 0], "rect": {"size": [100, 100],
                                 "anchor": [1, 0.5]})",
                                kButton) +
                        "]"),
            "Canvas/Dim/Close: parked off the 16:9 screen but in sight at 19.5:9 (2340x1080), 21:9 "
            "(2560x1080)"},
        // Decor that bleeds: a floor band wider than the screen, and a dragged
        // tool's held look that only shows away from its tray.
        Case{"floorBand",
             Element("Floor", R"("position": [0, -560, 0], "rect": {"size": [2560, 300]})", kDecor),
             ""},
        Case{"draggedToolsParts",
             Element("Tool", R"("position": [0, -400, 0], "rect": {"size": [120, 200]})",
                     kDecor + R"(, {"type": "EventTrigger", "drag": [{"target": "Canvas/Tool",
                     "type": "Image", "op": "SetNativeSize"}]})",
                     R"(, "children": [)" +
                         Element("Held", R"("active": false, "position": [0, -200, 0],
                                 "rect": {"size": [200, 400]})",
                                 kDecor) +
                         "]"),
             ""}),
    [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace ht::test

// The toothpaste panel of the treatment scene, opened by the brush's first
// press: the recipe, the ingredients going into the bowl, and the stirring.
#include "gameplay/toothpaste_panel.h"

#include <set>

#include "engine/component_tween.h"
#include "engine/input.h"
#include "engine/random.h"
#include "foundation/my_constants.h"
#include "foundation/my_utils.h"
#include "gameplay/gameplay_main_manager.h"
#include "gameplay/tools/cleaning_tools.h"
#include "tests/testkit.h"

namespace ht::test {
namespace {

constexpr std::string_view kPanel = "Canvas/Overlays/ToothPastePanel";
constexpr std::string_view kShelf = "Canvas/Overlays/ToothPastePanel/Content/Shelf";

// Tests may call Open again with another seed. It loads the scene anew and looks up brush, bar and
// bowl again, so pointers taken from the earlier scene must not be used afterwards.
class ToothpastePanelTest : public EngineTest {
 protected:
  void SetUp() override {
    ASSERT_NE(engine_.scenes().LoadSceneNow("SoundController"), nullptr);
    Open(1);
  }
  // A fresh treatment scene (level 3) at the brush's step, with the panel
  // opened by the brush's first press.
  void Open(uint64_t seed) {
    // Seeding comes before the load, so that the choice of recipe depends on the seed alone.
    Random::Seed(seed);
    // The stored number is one below the level: 2 stands for level 3.
    MyUtils::SetInt(MyConstants::SEQUENCE_NUMBER, 2);
    ASSERT_NE(engine_.scenes().LoadSceneNow("GameplayMain"), nullptr);
    Frames(1);
    auto* main = engine_.FindObjectOfType<GameplayMainManager>();
    // currentSelectedTool is one above the enumeration's value, hence the + 1.
    main->currentSelectedTool = int(ToolsName::TeethBrush) + 1;
    brush = Get<TeethBrushTool>("Canvas/ToolBar/Tray/TeethBrushTool");
    ASSERT_NE(brush, nullptr);
    brush->gameObject()->SetActive(true);
    Frames(1);
    brush->ObjectPointerDown();
    Frames(1);
    // Bar and bowl are looked up only now, because the panel opens with the press above.
    bar = engine_.FindObjectOfType<Bar_Script>();
    bowl = engine_.FindObjectOfType<BowlCollider>();
    ASSERT_NE(bar, nullptr);
  }
  GameObject* Shelf(std::string_view name) {
    return Find(std::string(kShelf) + "/" + std::string(name));
  }
  void PointAtObject(GameObject* g) {
    Vec3 w = g->transform.position();
    Input::SetPointer({w.x + 960, w.y + 540}, true);
    Frames(1);
  }
  // Drags a shelf ingredient (the honey: its jar) onto the bowl; true when the
  // bowl took it.
  bool DropInBowl(GameObject* ingredient) {
    // Success is read from the bowl's count, which must rise by exactly one. The bowl takes an
    // ingredient while it is still held over it, so the frames run before EndDrag. While an
    // earlier ingredient is still hovering the drag is ignored and the result is false.
    int before = bowl->in_bowl;
    auto* drag = ingredient->GetComponent<MoveObjects_Script>();
    PointAtObject(ingredient);
    drag->BeginDrag();
    PointAtObject(bowl->gameObject());
    drag->Drag();
    Frames(2);
    drag->EndDrag();
    return bowl->in_bowl == before + 1;
  }
  Vec3 Local(std::string_view path) { return Find(path)->transform.localPosition(); }

  TeethBrushTool* brush = nullptr;
  Bar_Script* bar = nullptr;
  BowlCollider* bowl = nullptr;
};

TEST_F(ToothpastePanelTest, HoneySitsInTheMiddleBetweenTwoDifferentVegetablesNeverTheFirstFound) {
  std::set<std::string> lefts;
  for (uint64_t seed = 1; seed <= 24; ++seed) {
    SCOPED_TRACE(seed);
    Open(seed);
    GameObject* first = engine_.FindGameObjectsWithTag("ShelfObjects").front();
    ASSERT_EQ(first->name, "Tomato_Shelf");
    EXPECT_EQ(bar->object1.get(), bar->honey_stick.get());
    ASSERT_TRUE(bar->object2 && bar->object3);
    EXPECT_NE(bar->object2.get(), bar->object3.get());
    // The recipe's two vegetables have their colliders on, while the one left out has its own off
    // and so cannot touch the bowl.
    for (GameObject* veg : {bar->object2.get(), bar->object3.get()}) {
      EXPECT_NE(veg, first);
      EXPECT_TRUE(veg->GetComponent<BoxCollider2D>()->enabled());
    }
    EXPECT_FALSE(first->GetComponent<BoxCollider2D>()->enabled());
    // Icons on the bar: left vegetable, honey, right vegetable.
    GameObject* b = bar->gameObject();
    ASSERT_EQ(b->childCount(), 3);
    // Child order is not the order on screen: the honey is child 0 but stands in the middle at x
    // 0, with child 1 at -150 and child 2 at 150.
    EXPECT_EQ(b->GetChild(0), bar->honey_bar.get());
    EXPECT_EQ(b->GetChild(0)->transform.localPosition(), (Vec3{0, 0, 0}));
    // An icon is tied to its vegetable by name: the icon's tag must be the beginning of the shelf
    // object's name.
    EXPECT_TRUE(bar->object2->name.starts_with(b->GetChild(1)->tag));
    EXPECT_TRUE(bar->object3->name.starts_with(b->GetChild(2)->tag));
    EXPECT_EQ(b->GetChild(1)->transform.localPosition(), (Vec3{-150, 0, 0}));
    EXPECT_EQ(b->GetChild(2)->transform.localPosition(), (Vec3{150, 0, 0}));
    // Collected over the 24 seeds, the names must show both vegetables on the left at least once,
    // so a fixed order would fail.
    lefts.insert(bar->object2->name);
  }
  // Only which vegetable goes left is left to chance.
  EXPECT_EQ(lefts, (std::set<std::string>{"Cucumber_shelf", "Carrot_Shelf"}));
}

TEST_F(ToothpastePanelTest, TheBarSlidesInAfterHalfASecond) {
  Vec3 start = bar->transform().localPosition();
  // Just short of the half second the bar has not stirred; 1.55 s after the start of the test it
  // must be at rest.
  Seconds(0.45);
  EXPECT_EQ(bar->transform().localPosition(), start);
  Seconds(1.1);
  EXPECT_EQ(bar->transform().localPosition(), (Vec3{0, 425, 0}));
}

TEST_F(ToothpastePanelTest, IngredientsLieInTheBowlInTheOrderTheyCameAndGoBackToTheShelf) {
  // The right-hand vegetable first: it still lies at the left of the bowl.
  GameObject* right = bar->object3.get();
  // Noted before the drop, as the vegetable is moved over the bowl and must come back to this very
  // place.
  Vec3 home = right->GetComponent<MoveObjects_Script>()->returnPosition;
  ASSERT_TRUE(DropInBowl(right));
  EXPECT_TRUE(bowl->animation_on);
  EXPECT_EQ(right->tag, "Untagged");
  // obj_bowlchild points to the image of the latest ingredient and changes with the next drop, so
  // the test keeps its own pointer.
  GameObject* image = bowl->obj_bowlchild.get();
  EXPECT_EQ(image->parent(), bowl->gameObject());
  EXPECT_EQ(image->GetSiblingIndex(), 0);
  // The slot follows the order of arrival, not the side on the bar: the first vegetable gets x
  // -40, the second 40.
  EXPECT_EQ(image->transform.localPosition(), (Vec3{-40, -50, 0}));
  // Its icon on the bar dims, the image in the bowl shows up, the vegetable wiggles.
  Seconds(0.3);
  // Child 2 is the icon of the right-hand vegetable, the one just dropped; child 1 must stay at
  // full strength.
  GameObject* icon = bar->gameObject()->GetChild(2);
  ASSERT_EQ(icon->tag, image->tag);
  EXPECT_NEAR(icon->GetComponent<Image>()->alphaMultiplier(), 0.5f, 1e-4);
  EXPECT_NEAR(bar->gameObject()->GetChild(1)->GetComponent<Image>()->alphaMultiplier(), 1, 1e-4);
  EXPECT_NE(right->GetComponent<TweenRotation>(), nullptr);
  EXPECT_EQ(right->transform.localPosition(), (Vec3{5, 120, 0}));
  Seconds(2.0);
  EXPECT_NEAR(image->GetComponent<Image>()->alphaMultiplier(), 1, 1e-4);
  // The wiggle is a component added for the hover and removed when it ends, 2.3 s after the drop
  // at the latest.
  EXPECT_EQ(right->GetComponent<TweenRotation>(), nullptr);
  Seconds(0.5);
  // By now 2.8 s have passed, which is why 2.9 s is waited between drops wherever the next one
  // must count.
  EXPECT_FALSE(bowl->animation_on);
  EXPECT_EQ(right->parent()->name, "Shelf");
  EXPECT_EQ(right->transform.localPosition(), home);

  ASSERT_TRUE(DropInBowl(Shelf("Honey_Shelf")));
  EXPECT_EQ(bowl->obj_bowlchild->transform.localPosition(), (Vec3{1, -3, 0}));
  // i counts vegetables only. Had the honey raised it, the next vegetable would miss the second
  // slot at x 40.
  EXPECT_EQ(bowl->i, 1);  // the honey is no vegetable
  Seconds(2.9);
  EXPECT_FALSE(bowl->animation_on);
  GameObject* stick = Shelf("Honey_Shelf/Honey_Stick");
  ASSERT_NE(stick, nullptr);
  EXPECT_FALSE(stick->GetComponent<Image>()->enabled());

  ASSERT_TRUE(DropInBowl(bar->object2.get()));
  EXPECT_EQ(bowl->obj_bowlchild->transform.localPosition(), (Vec3{40, -50, 0}));
  EXPECT_EQ(bowl->in_bowl, 3);
  // The bowl is full: 2 s later the stick stands up and pulses.
  auto* stir = engine_.FindObjectOfType<BowlStick>();
  // The third drop starts two things: its own hover and, 2 s later, the stick. At 1.9 s the stick
  // is still quiet, at 2.4 s it pulses.
  Seconds(1.9);
  EXPECT_FALSE(stir->_tweenScale->enabled());
  Seconds(0.5);
  EXPECT_EQ(bowl->gameObject()->parent(), bowl->newParent.get());
  EXPECT_TRUE(stir->_tweenScale->enabled());
  EXPECT_NEAR(stir->transform().localEulerAngles().z, 0, 1e-3);
}

TEST_F(ToothpastePanelTest, NoOtherIngredientMovesWhileOneHoversOverTheBowl) {
  ASSERT_TRUE(DropInBowl(Shelf("Honey_Shelf")));
  GameObject* veg = bar->object2.get();
  GameObject* shelf = veg->parent();
  auto* drag = veg->GetComponent<MoveObjects_Script>();
  Vec3 before = veg->transform.localPosition();
  // A drag that is accepted moves the shelf to the last place among its siblings. Putting it first
  // makes a wrongly accepted BeginDrag visible as a changed index.
  shelf->SetAsFirstSibling();
  PointAtObject(veg);
  drag->BeginDrag();
  PointAtObject(Find(std::string(kPanel)));  // the screen's centre
  drag->Drag();
  EXPECT_EQ(veg->transform.localPosition(), before);
  EXPECT_EQ(shelf->GetSiblingIndex(), 0);
  Seconds(2.9);
  // The hover is over and the pointer still rests at the panel's centre, so the same two calls now
  // move the vegetable there.
  drag->BeginDrag();
  drag->Drag();
  EXPECT_NE(veg->transform.localPosition(), before);
  EXPECT_EQ(shelf->GetSiblingIndex(), shelf->parent()->childCount() - 1);
}

TEST_F(ToothpastePanelTest, AVegetableOutsideTheRecipeIsNotTaken) {
  GameObject* tomato = Shelf("Tomato_Shelf");
  Vec3 home = tomato->GetComponent<MoveObjects_Script>()->returnPosition;
  // The drag itself works, but the tomato's collider is off, so the bowl never notices it and its
  // count stays as it was.
  EXPECT_FALSE(DropInBowl(tomato));
  EXPECT_FALSE(bowl->animation_on);
  EXPECT_EQ(tomato->tag, "ShelfObjects");
  EXPECT_EQ(tomato->transform.localPosition(), home);  // let go, it jumps back
}

TEST_F(ToothpastePanelTest, StirringMakesThePasteThenThePanelFliesAwayAndTheBrushPulses) {
  for (GameObject* g : {Shelf("Honey_Shelf"), bar->object2.get(), bar->object3.get()}) {
    ASSERT_TRUE(DropInBowl(g));
    // Each ingredient must be back on the shelf before the next drag is accepted.
    Seconds(2.9);
  }
  Seconds(2.4);
  auto* stir = engine_.FindObjectOfType<BowlStick>();
  ASSERT_TRUE(stir->_tweenScale->enabled());
  EXPECT_EQ(stir->imgOfPaste->alphaMultiplier(), 0);
  stir->ObjectPointerDown();
  // Clearing canMove at the first press is what makes the second tap below do nothing.
  EXPECT_FALSE(stir->canMove);
  EXPECT_FALSE(stir->_tweenScale->enabled());
  EXPECT_TRUE(stir->anim->isPlaying());
  stir->ObjectPointerDown();  // a second tap starts nothing more
  // From here times count from the press: paste fully visible by 7.05 s, stirring animation off by
  // 8.05 s, brush pulsing by 10.05 s, panel gone by 11.45 s.
  Seconds(7.05);
  EXPECT_NEAR(stir->imgOfPaste->alphaMultiplier(), 1, 1e-4);
  Seconds(1.0);
  EXPECT_FALSE(stir->anim->enabled());
  EXPECT_FALSE(brush->_tweenScaleOfTool->enabled());
  Seconds(2.0);
  EXPECT_TRUE(brush->_tweenScaleOfTool->enabled());
  EXPECT_EQ(stir->transform().localPosition(), (Vec3{81, -12, 0}));
  // 320 degrees is the same lean as -40.
  EXPECT_NEAR(stir->transform().localEulerAngles().z, 320, 1e-3);
  EXPECT_TRUE(Find(std::string(kPanel))->activeSelf());
  Seconds(1.4);
  EXPECT_EQ(stir->parent->transform.localPosition(), (Vec3{0, 1700, 0}));
  // The panel is switched off only after its content has flown up to y 1700; at 10.05 s it was
  // still active.
  EXPECT_FALSE(Find(std::string(kPanel))->activeSelf());
}

TEST_F(ToothpastePanelTest, ARecipeNeedsThreeTaggedShelfObjects) {
  // The small scene has two tagged objects, one too few. The fixture's pointers belong to the
  // treatment scene and are not used here.
  Load(R"({"objects": [
    {"name": "A", "tag": "ShelfObjects"}, {"name": "B", "tag": "ShelfObjects"},
    {"name": "Bar", "components": [{"type": "Bar_Script"}]}]})");
  Frames(1);
  EXPECT_TRUE(log_.Contains(
      "Bar_Script on Bar: a recipe needs three objects tagged \"ShelfObjects\", found 2"));
}

}  // namespace
}  // namespace ht::test

#include "gameplay/tools/dirt_pick_tools.h"

namespace ht {

const ToolRow& TweezerLeafTool::Row() {
  static const ToolRow row = [] {
    ToolRow r;
    r.gate = ToolGate::SelectedTool;
    r.gateValue = int(ToolsName::TweezerLeaf) + 1;
    r.targetTag = "LeafCollider";
    r.movableSprite = "Gameplay/ToolsMove/1";
    r.traySprite = "Gameplay/Tray/1";
    r.workingSprite = "Gameplay/ToolsMove/1-1";
    r.tap = TapSound::TweezerDrag;
    r.placement = Placement::None;
    return r;
  }();
  return row;
}

const ToolRow& PlasBlackDirtTool::Row() {
  static const ToolRow row = [] {
    ToolRow r;
    r.gate = ToolGate::SelectedTool;
    r.gateValue = int(ToolsName::PlasBlackDirt) + 1;
    r.targetTag = "BlackDirtCollider";
    r.movableSprite = "Gameplay/ToolsMove/2";
    r.traySprite = "Gameplay/Tray/2";
    r.workingSprite = "Gameplay/ToolsMove/2-1";
    r.placement = Placement::None;
    return r;
  }();
  return row;
}

const ToolRow& TweezerWoodTool::Row() {
  static const ToolRow row = [] {
    ToolRow r;
    r.gate = ToolGate::SelectedTool;
    r.gateValue = int(ToolsName::TweezerWood) + 1;
    r.targetTag = "WoodCollider";
    r.movableSprite = "Gameplay/ToolsMove/10";
    r.traySprite = "Gameplay/Tray/10";
    r.workingSprite = "Gameplay/ToolsMove/10-1";
    r.placement = Placement::None;
    return r;
  }();
  return row;
}

// Until carrying to the tray is in, picking a piece leads to the final return.
void TweezerLeafTool::StartWork(GameObject&) {
  StartCoroutine(MoveBackE(), "MoveBackE");
}
void PlasBlackDirtTool::StartWork(GameObject&) {
  StartCoroutine(MoveBackE(), "MoveBackE");
}
void TweezerWoodTool::StartWork(GameObject&) {
  StartCoroutine(MoveBackE(), "MoveBackE");
}

HT_REGISTER(TweezerLeafTool) {
  RegisterToolFamily(t);
  t.field("haveAlreadyLeaf", &TweezerLeafTool::haveAlreadyLeaf);
  t.field("leafDirtTrayGO", &TweezerLeafTool::leafDirtTrayGO);
  t.field("leafName", &TweezerLeafTool::leafName);
  t.field("leafCount", &TweezerLeafTool::leafCount);
}

HT_REGISTER(PlasBlackDirtTool) {
  RegisterToolFamily(t);
  t.field("haveAlreadyLeaf", &PlasBlackDirtTool::haveAlreadyLeaf);
  t.field("blackDirtTrayGO", &PlasBlackDirtTool::blackDirtTrayGO);
}

HT_REGISTER(TweezerWoodTool) {
  RegisterToolFamily(t);
  t.field("haveAlreadyLeaf", &TweezerWoodTool::haveAlreadyLeaf);
  t.field("woodDirtTrayGO", &TweezerWoodTool::woodDirtTrayGO);
  t.field("leafName", &TweezerWoodTool::leafName);
  t.field("leafCount", &TweezerWoodTool::leafCount);
}

}  // namespace ht

// The pieces dragged onto their places in the treatment's two small puzzles.
//
// Tooth puzzle: a full-screen panel (PuzzleManager) with eight pieces
// (PuzzleSmall). A piece snaps only onto the outline tagged "PuzzleBig" that
// carries its own object name; the eighth fills the progress image, pops the
// praise and closes the panel.
//
// Tooth attach: after the black dirt is out, a tray slides in with the loose
// tooth (TeethAttachBack, on the object named "5Teeth"); dropped on the empty
// socket (TeethAttach, tagged "TeethAttach") it shows there, the tray slides out
// and the session moves on.
#pragma once
#include <string>

#include "engine/behaviour.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/physics.h"
#include "engine/resources.h"
#include "engine/routine.h"
#include "engine/ui.h"

namespace ht {

class GameplayMainManager;
class SoundController;

class PuzzleManager : public Behaviour {
 public:
  static constexpr int kPieces = 8;

  Ref<SoundController> _soundController;
  Ref<GameplayMainManager> _gameplayMainManager;
  // The praise, popped when the puzzle is done.
  Ref<GameObject> popUp;
  // Pieces in place.
  int32_t count = 0;
  Ref<Image> imgOfFilled;
  Ref<GameObject> filledImageGO;
  float imageFillAmount = 0;

  void Start() override;
  // A piece has snapped in and popped.
  void PuzzleComplete();
  Routine PuzzleFinishedE();
};

class PuzzleSmall : public Behaviour {
 public:
  Ref<SoundController> _soundController;
  Ref<Image> imgOfTool;
  Sprite spriteOfMovableTool;     // the large look, while dragged and once in place
  Sprite spriteOfStationaryTool;  // the small look, waiting
  Ref<BoxCollider2D> _boxCollider2D;
  bool canMove = true;
  Vec3 stationartyPos{};
  // The sprite name under Gameplay/TeethPuzzle/PuzzleBig/ and .../PuzzleSmall/.
  std::string spriteNumber;
  Ref<PuzzleManager> _puzzleManager;
  Ref<GameObject> puzzleManagerGO;

  void Start() override;
  void ObjectPointerUp();
  void ObjectBeginDrag();
  void ObjectDrag();
  void OnTriggerEnter2D(Collider2D& other) override;
  Routine PuzzleAttachE();

 private:
  void ShowSprite(const Sprite& s);
};

// The socket the loose tooth goes back into.
class TeethAttach : public Behaviour {
 public:
  static constexpr const char* kToothName = "5Teeth";

  // The tooth in the socket, hidden until it is attached.
  Ref<Image> imgOfThis;
  Ref<BoxCollider2D> _boxCollider2D;
  // The tooth tray, slid out once the tooth is in.
  Ref<GameObject> tray;
  Ref<GameplayMainManager> _gameplayMainManager;

  void Start() override;
  void OnTriggerEnter2D(Collider2D& other) override;
  Routine PopE();
};

// The loose tooth in the tooth tray.
class TeethAttachBack : public Behaviour {
 public:
  static constexpr const char* kSocketTag = "TeethAttach";

  Vec3 stationartyPos{};
  bool canMove = true;
  Ref<Image> img;
  Ref<BoxCollider2D> _boxCollider2D;
  Ref<GameplayMainManager> _gameplayMainManager;

  void Start() override;
  void ObjectPointerUp();
  void ObjectBeginDrag();
  void ObjectDrag();
  void OnTriggerEnter2D(Collider2D& other) override;
};

}  // namespace ht

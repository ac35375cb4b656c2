// What every mini-game does as it opens (a top banner, its analytics screen,
// the chosen patient) and once it is decided: free that patient, and leave for
// the level hub behind an interstitial.
#pragma once

namespace ht {

class GameObject;
class Text;

// Swaps any banner for a standard one at the top, starts the screen named after
// `manager`'s scene, and returns the stored selected character.
int OpenMiniGame(const GameObject* manager);

// 1 Emma, 2 Marrie, 3 Mason, 4 Jason; any other number frees nobody.
void UnlockSelectedCharacter(int selectedCharacter);
// Splits `timeLeft` into the `minute` and `second` shown and writes them to
// `text` (when set) the way every mini-game's clock reads: 2:00, 0:59.
void ShowTimeLeft(int timeLeft, int& minute, int& second, Text* text);

// Whether the press that began this frame is a move in the game: not one on a
// button (the pause button, a card's buttons) and not one made while the game
// stands frozen under a popup.
bool PressIsForTheGame();

// The hub skips its loading stop; with `goOn` it opens the next level by itself.
void BackToLevelHub(bool goOn);

// What a mini-game answers a child with, through the sound controller (so the
// effects switch holds): a catch or a right answer, a germ squashed, something
// popping up, a miss or a wrong answer (soft, never scolding), a sweet caught,
// the win (with the freed patient's tune and the praise) and the lost card.
enum class MiniGameCue { Catch, Squash, PopUp, Miss, Sweet, Won, Lost };
void PlayCue(MiniGameCue cue);

}  // namespace ht

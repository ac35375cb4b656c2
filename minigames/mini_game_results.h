// What every mini-game does as it opens (a top banner, its analytics screen,
// the chosen patient) and once it is decided: free that patient, and leave for
// the level hub behind an interstitial.
#pragma once

namespace ht {

class GameObject;

// Swaps any banner for a standard one at the top, starts the screen named after
// `manager`'s scene, and returns the stored selected character.
int OpenMiniGame(const GameObject* manager);

// 1 Emma, 2 Marrie, 3 Mason, 4 Jason; any other number frees nobody.
void UnlockSelectedCharacter(int selectedCharacter);
// The hub skips its loading stop; with `goOn` it opens the next level by itself.
void BackToLevelHub(bool goOn);

}  // namespace ht

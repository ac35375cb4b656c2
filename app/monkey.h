// The monkey: plays the whole game from the start-up scene as a random child would
// (taps and drags on whatever can be touched, stray taps, the back key, the game
// sent to the background and back) for a number of hours of game time, from a seed.
// It fails, with one line saying why, on an error in the log, a scene that offers
// nothing to touch for 60 s of game time, or memory that keeps growing; a crash
// ends the process. The last line sums up the run.
#pragma once

#include "app/options.h"

namespace ht {

class Engine;

// The exit status: 0 when the run held, 1 when it failed.
int RunMonkey(Engine& engine, const Options& options);

}  // namespace ht

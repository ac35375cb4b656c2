// How the services leave the game for a web page. The layer never reaches into
// game code: the game hands in its one way out (the parental gate, then the
// browser) and its own store page when it starts, and the desktop's stand-in for
// the store's review prompt goes out through them.
#pragma once
#include <functional>
#include <string>

namespace ht::services {

struct LinkOut {
  // Opens `url` once a grown-up has answered the gate; `what` names the request
  // in the log. False when the gate could not be asked.
  std::function<bool(std::string url, std::string what)> open;
  // The game's own page in the store.
  std::string thisAppPage;
};

void SetLinkOut(LinkOut link);
// What the game handed in; empty where no game is linked (the fuzz targets).
const LinkOut& GetLinkOut();

}  // namespace ht::services

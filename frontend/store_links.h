// The web pages the game links to, and the one way to open any of them. Every
// button that leads out of the game reads its page from here and opens it with
// Open, so two screens can never send a player to different pages and no page
// ever opens without a grown-up answering the parental gate first.
#pragma once
#include <functional>
#include <string>

namespace ht {

struct StoreLinks {
  // This game's own page, for the rate buttons of the settings group and the menu.
  static constexpr const char* THIS_APP_PAGE =
      "https://play.google.com/store/apps/details?id=com.happyteeth.dentist";
  // A sibling game of the same maker, for the rate-us popup.
  static constexpr const char* SIBLING_APP_PAGE =
      "https://play.google.com/store/apps/details?id=com.happyteeth.pethospital";
  // The maker's page in the store, for the menu's more-games button.
  static constexpr const char* DEVELOPER_PAGE =
      "https://play.google.com/store/apps/developer?id=Happy+Teeth+Games";
  static constexpr const char* PRIVACY_POLICY = "https://www.happyteeth-games.com/privacy-policy";

  // Asks the parental gate (`what` names the request in its log); once a
  // grown-up has answered, opens `url` in the browser and then runs `onOpened`.
  // A wrong answer or a cancel opens nothing and runs nothing. False when the
  // gate could not be asked.
  static bool Open(std::string url, std::string what, std::function<void()> onOpened = {});
};

}  // namespace ht

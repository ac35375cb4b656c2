// The store pages the game links to. Every button that opens one reads it from
// here, so two screens can never send a player to different pages.
#pragma once

namespace ht {

struct StoreLinks {
  // This game's own page, for the rate buttons of the settings group.
  static constexpr const char* THIS_APP_PAGE =
      "https://play.google.com/store/apps/details?id=com.happyteeth.dentist";
  // A sibling game of the same maker, for the rate-us popup.
  static constexpr const char* SIBLING_APP_PAGE =
      "https://play.google.com/store/apps/details?id=com.happyteeth.pethospital";
};

}  // namespace ht

#include "monetization/platform/link_out.h"

namespace ht::services {
namespace {

// Function-local, so that a game handing its way out from a static initialiser
// finds it built.
LinkOut& Current() {
  static LinkOut link;
  return link;
}

}  // namespace

void SetLinkOut(LinkOut link) {
  Current() = std::move(link);
}

const LinkOut& GetLinkOut() {
  return Current();
}

}  // namespace ht::services

// The scenario runner's verbs and their page in docs/ say the same: a verb the
// page leaves out cannot be found by whoever writes a script, and a verb the page
// names but the runner lacks fails the first script that trusts it.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "app/scenario.h"

namespace ht::test {
namespace {

// The first word of every `code` span in the first column of the "## Verbs"
// table: `pref int KEY V`, `pref del KEY` both name "pref".
std::set<std::string> DocumentedVerbs(std::istream& page) {
  std::set<std::string> verbs;
  std::string line;
  bool inVerbs = false;
  while (std::getline(page, line)) {
    if (line.rfind("## ", 0) == 0) inVerbs = line == "## Verbs";
    if (!inVerbs || line.rfind("| `", 0) != 0) continue;
    std::string cell = line.substr(1, line.find(" |", 1) - 1);
    for (size_t open = cell.find('`'); open != std::string::npos;) {
      size_t close = cell.find('`', open + 1);
      if (close == std::string::npos) break;
      std::string code = cell.substr(open + 1, close - open - 1);
      verbs.insert(code.substr(0, code.find(' ')));
      open = cell.find('`', close + 1);
    }
  }
  return verbs;
}

TEST(ScenarioDocs, EveryVerbIsDocumentedAndEveryDocumentedVerbExists) {
  std::ifstream page(std::string(HT_SOURCE_DIR) + "/docs/scenarios.md");
  ASSERT_TRUE(page) << "docs/scenarios.md cannot be read";
  std::set<std::string> documented = DocumentedVerbs(page);
  ASSERT_FALSE(documented.empty()) << "docs/scenarios.md has no \"## Verbs\" table";
  std::vector<std::string> verbs = ScenarioVerbs();
  std::set<std::string> known(verbs.begin(), verbs.end());
  for (const std::string& v : verbs)
    EXPECT_TRUE(documented.count(v)) << "the verb \"" << v << "\" is missing from the Verbs table";
  for (const std::string& v : documented)
    EXPECT_TRUE(known.count(v)) << "docs/scenarios.md documents \"" << v
                                << "\", which the runner does not know";
}

TEST(ScenarioDocs, ReadsEveryUsageOfARowAndStopsAtTheNextSection) {
  std::istringstream page(
      "## Verbs\n| verb | what |\n| --- | --- |\n"
      "| `focus gained`, `focus lost` | a |\n| `wait SECONDS` | runs `frames` |\n"
      "## Expressions\n| `pref:KEY` | b |\n");
  EXPECT_EQ(DocumentedVerbs(page), (std::set<std::string>{"focus", "wait"}));
}

}  // namespace
}  // namespace ht::test

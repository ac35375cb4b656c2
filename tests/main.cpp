#include <gtest/gtest.h>

#include "engine/log.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Expected errors are asserted through captures; keep the console for failures.
  ht::Log::SetPrintLevel(ht::LogLevel::Error);
  return RUN_ALL_TESTS();
}

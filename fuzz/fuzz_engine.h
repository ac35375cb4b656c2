// The one headless engine a fuzz target keeps for all its inputs, logging only errors.
#pragma once
#include "engine/engine.h"
#include "engine/log.h"

inline ht::Engine& FuzzEngine() {
  static ht::Engine* engine = [] {
    ht::Log::SetPrintLevel(ht::LogLevel::Error);
    ht::EngineConfig config;
    config.headless = true;
    config.offline = true;
    return new ht::Engine(config);
  }();
  // The kept log would grow with every input.
  ht::Log::Clear();
  return *engine;
}

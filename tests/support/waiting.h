#pragma once

#include <chrono>
#include <thread>

using namespace std::chrono_literals;

// Tells "happened" from "never will"; it is no measure of speed.
template <typename Condition>
bool Eventually(Condition holds, std::chrono::seconds patience = 20s) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  while (!holds()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(2ms);
  }
  return true;
}

// Returns how many seconds `action` took.
template <typename Action>
double SecondsTakenBy(Action action) {
  const auto start = std::chrono::steady_clock::now();
  action();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

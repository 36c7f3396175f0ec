#include "platform/LastWords.h"

#include <cstdlib>
#include <mutex>
#include <utility>

namespace relaypad::platform {
namespace {

std::mutex wordsLock;
std::function<void()> lastWords;
std::once_flag said;
std::once_flag hookedToExit;

}  // namespace

void SetLastWords(std::function<void()> words) {
  std::call_once(hookedToExit, [] { std::atexit([] { SayLastWords(); }); });
  const std::lock_guard lock(wordsLock);
  lastWords = std::move(words);
}

void SayLastWords() noexcept {
  std::call_once(said, [] {
    std::function<void()> words;
    {
      const std::lock_guard lock(wordsLock);
      words = std::move(lastWords);
    }
    try {
      if (words) words();
    } catch (...) {
      // The process is ending either way; nothing is left to report to.
    }
  });
}

}  // namespace relaypad::platform

#pragma once

#include <clocale>
#include <cstdlib>
#include <stdexcept>

// Gives the process, for a scope, a locale with a one-byte character set and a decimal comma.
class GermanLocale {
 public:
  GermanLocale() {
    setenv("LOCPATH", TEST_LOCALE_DIR, 1);
    if (std::setlocale(LC_ALL, "de_DE") == nullptr) throw std::runtime_error("no test locale");
  }
  ~GermanLocale() { std::setlocale(LC_ALL, "C"); }
};

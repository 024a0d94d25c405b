// One entry of the generated text catalog: a text's name and its two forms as code page 932 bytes.
#pragma once

#include <string_view>

namespace tonex {

enum class TextUse {
  Console,       // shown on the console; `english` holds its English form
  NotShown,      // never reaches the console (LOG lines, the table's card symbol): one form only
  NoEnglishYet,  // shown on the console but texts_en.def has no entry for it: shown as the original
};

struct TextForms {
  std::string_view name;
  std::string_view original;
  std::string_view english;  // empty unless use is Console
  TextUse use;
};

}  // namespace tonex

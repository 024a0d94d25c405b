#include "random_table.h"

#include <cctype>
#include <vector>

namespace tonex::cases {
namespace {

std::string number(RandomSource& random, int low, int high) {
  std::string text = std::to_string(random.between(low, high));
  if (random.chance(5)) text = "00" + text;
  return text;
}

std::string channel(RandomSource& random) { return number(random, 1, random.chance(80) ? 16 : 32); }

// "[bank:]program", with blanks inside now and then, or one of the values that store nothing.
std::string value(RandomSource& random) {
  if (random.chance(4)) return random.pick({"", ":", "8:", " 1 2 7"});
  std::string text = number(random, 0, 127);
  if (random.chance(30)) text = number(random, 0, 127) + ":" + text;
  if (random.chance(5)) text.insert(text.size() / 2, " ");
  return text;
}

std::string timbre(RandomSource& random) {
  std::string letter = random.pick({"A", "B", "I", "R", "C"});
  return letter + number(random, 0, letter == "C" || random.chance(8) ? 127 : 63);
}

std::string symbol(RandomSource& random) { return random.pick({"CARD05", "CARD12", "FAST", "SLOW", "X"}); }

std::string soundLine(RandomSource& random, int& openBlocks) {
  switch (random.below(16)) {
    case 0:
      return "IP " + channel(random) + " " + value(random);
    case 1:
      return "IB " + channel(random) + " " + number(random, 0, 127);
    case 2:
      return "CH " + channel(random) + " " + channel(random);
    case 3:
      return random.chance(15)   ? "CHSEL 0"
             : random.chance(50) ? "CHSEL " + channel(random)
                                 : "CHSEL " + number(random, 0, 16) + " " + number(random, 16, 32);
    case 4:
      return "CM6SEL " + random.pick({"#LA", "#RHYTHM", "#PCM"});
    case 5:
      return "NOSEL " + channel(random);
    case 6:
    case 7:
      return "P " + number(random, 0, 127) + " " + value(random);
    case 8:
    case 9:
      return "N " + number(random, 0, 127) + (random.chance(90) ? " " + number(random, 0, 127) : "");
    case 10:
    case 11:
      return "T " + timbre(random) + " " + value(random);
    case 12:
      return "#DEFINE " + symbol(random);
    case 13:
      ++openBlocks;
      return "#IFDEF " + symbol(random);
    case 14:
      if (openBlocks == 0) return "; no block is open";
      --openBlocks;
      return "#ENDIF";
    default:
      return random.pick({"", "; a comment \x83\x65\x83\x58\x83\x67", "   ", "\t; indented", "HELLO"});
  }
}

std::string faultyLine(RandomSource& random) {
  switch (random.below(10)) {
    case 0:
      return "CHSEL 1\nHELLO WORLD";  // an unknown word while a selection is in force
    case 1:
      return "CHSEL 2\nP 200 1";
    case 2:
      return "IP 33 5";
    case 3:
      return "CH 0 5";
    case 4:
      return "CM6SEL #DRUMS";
    case 5:
      return "#ENDIF\n#ENDIF\n#ENDIF";
    case 6:
      return "CHSEL 1\n" + std::string(random.between(79, 90), 'W');
    case 7:
      return "CHSEL 3\n; " + std::string(static_cast<std::size_t>(random.between(250, 520)), 'x') + " HELLO";
    case 8:
      return "CM6SEL #LA\nT A 12 40";
    default:
      return "#IFDEF";
  }
}

// The same line as the user might have typed it: lower case, indented, with a comment behind.
std::string dressed(RandomSource& random, std::string line) {
  if (random.chance(15)) {
    for (char& c : line) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  if (random.chance(10)) line = random.pick({"\t", "  ", " \t "}) + line;
  if (random.chance(8)) line += " ; behind";
  return line;
}

}  // namespace

std::string randomTable(RandomSource& random, TableHealth health) {
  int lines = random.chance(5) ? 0 : random.between(1, 40);
  int faultAt = health == TableHealth::faulty ? random.between(0, lines) : -1;
  std::string lineEnd = random.chance(50) ? "\r\n" : "\n";
  int openBlocks = 0;
  std::string text;
  for (int index = 0; index <= lines; ++index) {
    if (index == faultAt) text += faultyLine(random) + lineEnd;
    if (index < lines) text += dressed(random, soundLine(random, openBlocks)) + lineEnd;
  }
  if (random.chance(5)) text += "\x1A P 9 9\n";
  if (random.chance(5) && !text.empty()) text.pop_back();  // no line end after the last line
  return text;
}

}  // namespace tonex::cases

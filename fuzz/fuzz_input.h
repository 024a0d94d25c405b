// The layout of one input of the whole-conversion fuzzer, shared by the harness and the seed maker.
//
// The input is up to five pieces joined by kPieceSeparator: the option arguments (separated by
// blanks, tabs or line ends), the song, the CM6 setup, the table and the part data. A piece that is
// missing at the end means that its file is not written at all; a piece that is present is written,
// even when it is empty. A separator is used rather than lengths so that the mutator can grow and
// shrink every piece freely.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tonex::fuzz {

inline constexpr std::string_view kPieceSeparator = "\n#-TONEX-PIECE-#\n";

enum Piece : std::size_t { kOptions = 0, kSong = 1, kSetup = 2, kTable = 3, kPartData = 4, kPieceCount = 5 };

using Pieces = std::array<std::optional<std::string_view>, kPieceCount>;

inline Pieces splitPieces(std::string_view input) {
  Pieces pieces;
  for (std::size_t index = 0; index < kPieceCount; ++index) {
    std::size_t end = index + 1 < kPieceCount ? input.find(kPieceSeparator) : std::string_view::npos;
    pieces[index] = input.substr(0, end);
    if (end == std::string_view::npos) break;
    input.remove_prefix(end + kPieceSeparator.size());
  }
  return pieces;
}

inline std::string joinPieces(const std::vector<std::string>& pieces) {
  std::string input;
  for (std::size_t index = 0; index < pieces.size(); ++index) {
    if (index != 0) input += kPieceSeparator;
    input += pieces[index];
  }
  return input;
}

// The option words of the first piece.
inline std::vector<std::string> splitWords(std::string_view text) {
  std::vector<std::string> words;
  std::size_t position = 0;
  while (position < text.size()) {
    std::size_t start = text.find_first_not_of(" \t\r\n", position);
    if (start == std::string_view::npos) break;
    std::size_t end = text.find_first_of(" \t\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    words.emplace_back(text.substr(start, end - start));
    position = end;
  }
  return words;
}

}  // namespace tonex::fuzz

// The texts and small metas a song's events and fields turn into: names and comments as their
// bytes stand (Shift-JIS, never converted), cue texts and key signatures.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "player/smf_track_writer.h"

namespace tonex::smf {

// `size` bytes at `text` without the blanks (0x20) and zero bytes at either end (fields are padded
// with either); the bytes between stay as they are.
std::string_view trimmedBlanks(const std::uint8_t* text, std::size_t size);

// True when the `size` bytes at `text` hold nothing but blanks and zero bytes.
bool isBlank(const std::uint8_t* text, std::size_t size);

// "MCI: ", "RUN: " or "???: " by `kind`, then the command's text.
Bytes externalCommandText(std::uint8_t kind, const Bytes& text);

// "KeyScan: " and what the key does on the sequencer.
Bytes keyScanText(std::uint8_t key);

// Key signature meta data (sharps or flats, major or minor) of a key code: bits 0..3 are 0..7
// sharps, 8 none, 9..15 one to seven flats; bit 4 is minor.
Bytes keySignatureData(std::uint8_t code);

}  // namespace tonex::smf

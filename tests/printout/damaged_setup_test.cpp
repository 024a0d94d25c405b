// A setup whose values lie outside the known lists is reported with the placeholder "?" in the
// initial part values and the listing, and nothing is read outside a list (the sanitizer build
// would see it).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/text_sinks.h"
#include "printout/log_header.h"
#include "printout/log_writer.h"
#include "printout/mapping_listing.h"
#include "table/conversion_table.h"

namespace tonex {
namespace {

std::string lineWith(const std::string& log, const std::string& start) {
  std::size_t at = log.find("\r\n" + start);
  if (at == std::string::npos) return "(no line " + start + ")";
  at += 2;
  return log.substr(at, log.find("\r\n", at) - at);
}

TEST(DamagedSetup, ValuesOutsideTheListsShowThePlaceholder) {
  auto setup = std::make_unique<Cm6Image>();
  setup->bytes.fill(0xFF);
  setup->loaded = true;
  PartChannels channels;
  channels.la[1] = 1;
  channels.pcm[2] = 1;
  channels.rhythm[3] = 1;
  UsedFlags used;
  used.laPrograms[127] = 1;
  used.pcmPrograms[127] = 1;
  used.rhythmNotes[108] = 1;
  auto table = std::make_unique<ConversionTable>();
  LogText text;
  writeInitialPartValues(*setup, text);
  LogWriter writer(text, setup.get());
  listTimbresUsed(*setup, channels, used, *table, writer);
  std::string log = "\r\n";
  for (char c : text.text()) log += c == '\n' ? std::string("\r\n") : std::string(1, c);
  EXPECT_EQ(lineWith(log, "LA  TUNE"), "LA  TUNE:  ?.?  VOLUME:255   REV  MODE:?      TIME:256  LEVEL:255");
  // A timbre name field of ten 0xFF bytes is shown as it is.
  EXPECT_EQ(
      lineWith(log, " 1    256"),
      " 1    256  255  ?255  \xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF 255  L248  ON 231  205  256  255  255");
  EXPECT_EQ(lineWith(log, "PCM TUNE"), "PCM TUNE:  ?.?  VOLUME:255   REV  MODE:?      TIME:256  LEVEL:255");
  EXPECT_EQ(lineWith(log, " 1    256  255  ?255 CARD"),
            " 1    256  255  ?255 CARD-256   255 255  ON 243  205  256  255  255");
  EXPECT_EQ(lineWith(log, "       108"), "       108  ?191  ?            ON  255  L248  108");
  EXPECT_EQ(lineWith(log, "    127  ?"), "    127  ?255  ?            ON 231  205  256  255      127");
  EXPECT_EQ(lineWith(log, "    127  ?255 CARD"),
            "    127  ?255 CARD-256     ON 243  205  256  255  255   191   191      127");
}

}  // namespace
}  // namespace tonex

// The console and LOG texts as code page 932 bytes (generated at build time from texts.def).
#pragma once

#include "base/texts_cp932.h"  // IWYU pragma: export

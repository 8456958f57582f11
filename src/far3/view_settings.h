// view_settings: the choices the views follow: the character set of names and text, and
// whether F3 shows a BASIC program as its listing and a SEQ file as text.
#pragma once

#include "charset.h"

namespace tolvan::far3 {

struct TViewSettings {
  views::TCharset charset = views::TCharset::kUpperGraphics;
  // Off by default: F3 gives the bytes, as F4 and copying always do.
  bool f3_shows_views = false;
};

// The settings in force; the defaults until the configuration sets others.
TViewSettings ViewSettings();
void SetViewSettings(const TViewSettings& settings);

}  // namespace tolvan::far3

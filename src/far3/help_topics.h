// help_topics: the topics of the plugin's help files that its panel, dialogs and questions
// open with F1; each is a "<a id=...>" anchor of docs/user-guide.md.
#pragma once

#include "host_text.h"

namespace tolvan::far3 {

inline constexpr const TChar* kHelpContents = TOLVAN_TEXT("Contents");
inline constexpr const TChar* kHelpConfig = TOLVAN_TEXT("Config");

}  // namespace tolvan::far3

// commands: list and copy, each giving the program's exit status.
#pragma once

#include <cstdio>
#include <string>

#include "options.h"

namespace tolvan::host {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

// What the program prints goes to out, what went wrong to err.
int RunList(const TOptions& options, std::FILE* out, std::FILE* err);
int RunCopy(const TOptions& options, std::FILE* out, std::FILE* err);
int RunPut(const TOptions& options, std::FILE* out, std::FILE* err);
int RunDelete(const TOptions& options, std::FILE* out, std::FILE* err);
int RunNew(const TOptions& options, std::FILE* out, std::FILE* err);
// The verbs of the disk (FAR 3): rename (copy false) and copy-on-disk (copy true), attrib,
// label, mkdir and check.
int RunRename(const TOptions& options, std::FILE* out, std::FILE* err, bool copy);
int RunAttrib(const TOptions& options, std::FILE* out, std::FILE* err);
int RunLabel(const TOptions& options, std::FILE* out, std::FILE* err);
int RunMkdir(const TOptions& options, std::FILE* out, std::FILE* err);
int RunCheck(const TOptions& options, std::FILE* out, std::FILE* err);
// dir, basic and text: what the plugins menu's views show, printed.
int RunView(const TOptions& options, std::FILE* out, std::FILE* err);

}  // namespace tolvan::host

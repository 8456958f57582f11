// basic_tokens: the keyword lists in their ROM order. 0x5E is the up arrow (power).
#include "basic_tokens.h"

#include <array>

namespace tolvan::views {
namespace {

// 0x80-0xCB: BASIC 2.0, and the start of every later list.
constexpr std::array<std::string_view, 0x4C> kBasic2 = {
    "END",  "FOR",    "NEXT",    "DATA",   "INPUT#", "INPUT", "DIM",  "READ", "LET",  "GOTO",
    "RUN",  "IF",     "RESTORE", "GOSUB",  "RETURN", "REM",   "STOP", "ON",   "WAIT", "LOAD",
    "SAVE", "VERIFY", "DEF",     "POKE",   "PRINT#", "PRINT", "CONT", "LIST", "CLR",  "CMD",
    "SYS",  "OPEN",   "CLOSE",   "GET",    "NEW",    "TAB(",  "TO",   "FN",   "SPC(", "THEN",
    "NOT",  "STEP",   "+",       "-",      "*",      "/",     "\x5E", "AND",  "OR",   ">",
    "=",    "<",      "SGN",     "INT",    "ABS",    "USR",   "FRE",  "POS",  "SQR",  "RND",
    "LOG",  "EXP",    "COS",     "SIN",    "TAN",    "ATN",   "PEEK", "LEN",  "STR$", "VAL",
    "ASC",  "CHR$",   "LEFT$",   "RIGHT$", "MID$",   "GO",
};

// 0xCC-0xFD: BASIC 3.5's additions; 7.0 has the same but 0xCE.
constexpr std::array<std::string_view, 0x32> kBasic35 = {
    "RGR",    "RCLR",   "RLUM",      "JOY",    "RDOT",     "DEC",    "HEX$",    "ERR$",
    "INSTR",  "ELSE",   "RESUME",    "TRAP",   "TRON",     "TROFF",  "SOUND",   "VOL",
    "AUTO",   "PUDEF",  "GRAPHIC",   "PAINT",  "CHAR",     "BOX",    "CIRCLE",  "GSHAPE",
    "SSHAPE", "DRAW",   "LOCATE",    "COLOR",  "SCNCLR",   "SCALE",  "HELP",    "DO",
    "LOOP",   "EXIT",   "DIRECTORY", "DSAVE",  "DLOAD",    "HEADER", "SCRATCH", "COLLECT",
    "COPY",   "RENAME", "BACKUP",    "DELETE", "RENUMBER", "KEY",    "MONITOR", "USING",
    "UNTIL",  "WHILE",
};

// BASIC 7.0's functions after 0xCE, from second byte 0x02.
constexpr std::array<std::string_view, 9> kPrefixCe = {
    "POT", "BUMP", "PEN", "RSPPOS", "RSPRITE", "RSPCOLOR", "XOR", "RWINDOW", "POINTER",
};

// BASIC 7.0's statements after 0xFE, from second byte 0x02; 0x20 and 0x22 are empty.
constexpr std::array<std::string_view, 0x25> kPrefixFe = {
    "BANK",     "FILTER", "PLAY",    "TEMPO",  "MOVSPR", "SPRITE",    "SPRCOLOR", "RREG",
    "ENVELOPE", "SLEEP",  "CATALOG", "DOPEN",  "APPEND", "DCLOSE",    "BSAVE",    "BLOAD",
    "RECORD",   "CONCAT", "DVERIFY", "DCLEAR", "SPRSAV", "COLLISION", "BEGIN",    "BEND",
    "WINDOW",   "BOOT",   "WIDTH",   "SPRDEF", "QUIT",   "STASH",     "",         "FETCH",
    "",         "SWAP",   "OFF",     "FAST",   "SLOW",
};

// These checks pin names to their bytes: 0x8F is REM, 0x99 PRINT. A comma lost between two names
// would join them, move every later name down one place and leave the last entry empty, and the
// array alone would still compile.
static_assert(kBasic2[0x0F] == "REM" && kBasic2[0x19] == "PRINT" && kBasic2[0x23] == "TAB(" &&
              kBasic2[0x4B] == "GO");
// The index counts from 0xCC, so 0x08 stands for byte 0xD4 and 0x31 for 0xFD, the last keyword.
static_assert(kBasic35[0x08] == "INSTR" && kBasic35[0x09] == "ELSE" && kBasic35[0x1F] == "DO" &&
              kBasic35[0x2D] == "KEY" && kBasic35[0x31] == "WHILE");
// The index is the second byte less 2. STASH and FETCH stand on either side of the empty place for
// 0x20, so they show that the gap is still there.
static_assert(kPrefixCe[8] == "POINTER" && kPrefixFe[0x1F - 2] == "STASH" &&
              kPrefixFe[0x21 - 2] == "FETCH" && kPrefixFe[0x26 - 2] == "SLOW");

}  // namespace

// Picks the table by range, then indexes it from the range's first byte: 0x99 gives entry 0x19,
// PRINT, and in 3.5 0xD5 gives entry 9, ELSE. The view points at a string literal, so it stays
// valid for the whole run.
std::string_view KeywordOf(TDialect dialect, std::uint8_t byte) {
  if (byte < 0x80) return {};
  if (byte < 0xCC) return kBasic2[byte - 0x80];
  // Also keeps the index below within the table, whose last entry belongs to 0xFD.
  if (dialect == TDialect::kBasic2 || byte > 0xFD) return {};
  // The shared table holds RLUM here, which is right for 3.5 only.
  if (dialect == TDialect::kBasic7 && byte == 0xCE) return {};
  return kBasic35[byte - 0xCC];
}

// Does not look at the dialect: the caller asks IsKeywordPrefix first. 0xFE 0x0E gives entry 12,
// APPEND; 0xFE 0x27 gives 37, one past the end, and so an empty view.
std::string_view PrefixedKeywordOf(std::uint8_t prefix, std::uint8_t second) {
  if (second < 2) return {};
  const std::size_t at = second - 2u;
  if (prefix == 0xCE) return at < kPrefixCe.size() ? kPrefixCe[at] : std::string_view{};
  if (prefix == 0xFE) return at < kPrefixFe.size() ? kPrefixFe[at] : std::string_view{};
  return {};
}

}  // namespace tolvan::views

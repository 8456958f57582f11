// Host file names for disk file names.
#include <gtest/gtest.h>

#include "uaccess.h"

namespace tolvan {
namespace {

struct NameCase {
  std::string disk;
  std::string host;
};

class HostFileNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(HostFileNameTest, FormsASafeName) {
  EXPECT_EQ(TD64::HostFileName(GetParam().disk), GetParam().host);
}

INSTANTIATE_TEST_SUITE_P(
    Names, HostFileNameTest,
    ::testing::Values(
        NameCase{"GAME/INTRO", "GAME_INTRO.prg"}, NameCase{"DISK\\1:2", "DISK_1_2.prg"},
        NameCase{"SCORE-1,2", "SCORE_1_2.prg"}, NameCase{"DEMO.PRG", "DEMO.PRG"},
        NameCase{"music.prg", "music.prg"}, NameCase{"X.Prg", "X.Prg.prg"},
        NameCase{"FILE.", "FILE..prg"},
        // Only a name that ends in ".PRG" or ".prg" keeps its end: no other extension, and
        // no final dot that Windows would drop, is left in front.
        NameCase{"SETUP.PRG.BAT", "SETUP.PRG.BAT.prg"},
        NameCase{"TAPE.PRG.OLD", "TAPE.PRG.OLD.prg"}, NameCase{"X.PRG.", "X.PRG..prg"},
        NameCase{"A.PRG.PRG", "A.PRG.PRG"}, NameCase{"GAME.PRG.EXE", "GAME.PRG.EXE.prg"},
        NameCase{"X.prg ", "X.prg"}, NameCase{"X.PRG*", "X.PRG_.prg"}, NameCase{".PRG", ".PRG"},
        NameCase{"[BADFILE] HELLO", "[BADFILE] HELLO.prg"}, NameCase{"[BADFILE] ", "[BADFILE].prg"},
        NameCase{"   ", ".prg"}, NameCase{"", ".prg"}, NameCase{"A  *", "A  _.prg"},
        NameCase{"  A", "  A.prg"}, NameCase{"HI\xC1", "HI_.prg"},
        NameCase{"GAME.prg  ", "GAME.prg"}, NameCase{"..", "...prg"},
        NameCase{"GAME*1", "GAME_1.prg"}, NameCase{std::string("A\0B\xA0", 4), "A_B_.prg"},
        NameCase{"!&()=@[]_ az09", "!&()=@[]_ az09.prg"},
        NameCase{"\"#$%'+;<>?^`{|}~", "________________.prg"},
        // Windows opens a device for these bases, whatever follows the dot.
        NameCase{"CON", "_CON.prg"}, NameCase{"con", "_con.prg"}, NameCase{"Nul.PRG", "_Nul.PRG"},
        NameCase{"AUX .TXT", "_AUX .TXT.prg"}, NameCase{"PRN  ", "_PRN.prg"},
        NameCase{"COM1", "_COM1.prg"}, NameCase{"lpt9.prg", "_lpt9.prg"},
        NameCase{"COM0", "_COM0.prg"}, NameCase{"CONSOLE", "CONSOLE.prg"},
        NameCase{"COM10", "COM10.prg"}, NameCase{"XCON", "XCON.prg"}));

TEST(HostFileNameTest, EveryByteGivesOneCharacterAndNoSeparator) {
  for (int c = 0; c < 256; ++c) {
    std::string host = TD64::HostFileName(std::string("A") + static_cast<char>(c) + "B");
    ASSERT_EQ(host.size(), 3u + 4u) << c;
    EXPECT_EQ(host.find_first_of("/\\:*?\"<>|"), std::string::npos) << c;
    for (char h : host) EXPECT_TRUE(h >= 0x20 && h < 0x7F) << c;
  }
}

}  // namespace
}  // namespace tolvan

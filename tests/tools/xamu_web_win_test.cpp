// The sample main application as Windows starts it: the launcher writes its path unquoted,
// spaces and all, and names the program apart, so the line reaches the program as written.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>

#include "launcher/hand_off.h"
#include "platform/files.h"
#include "support/command_line_win.h"
#include "support/temp_dir.h"
#include "support/wine_paths_win.h"

namespace xamu {
namespace {

TEST(XamuWebOnWindows, TakesWhatFollowsItsPathQuotedOrNot) {
  testing::TempDir dir;
  std::filesystem::create_directories(dir.Path() / "Archivos de programa" / "Xamu Web");
  const std::string program = dir.File("Archivos de programa\\Xamu Web\\XamuWEB.exe");
  ASSERT_TRUE(platform::CopyFile(testing::WindowsPathOf(XAMU_WEB_PATH), program));
  const std::string text = EncodeHandOffText({17, 203, 1, u"Grupo Altiplano", u"Mar\u00EDa"});
  const std::string received =
      "XamuWEB.exe received:\nIDCliente=17\nIDUsuario=203\nIDPais=1\n"
      "NombreCliente=Grupo Altiplano\nNombreUsuario=Mar\xC3\xAD"
      "a\n";

  std::string lower = program;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const std::string lines[] = {
      program + " " + text,           // as the launcher writes it
      "\"" + program + "\" " + text,  // as a shell writes it
      lower + "  " + text + " ",      // another letter case, more blanks
      "XamuWEB.exe " + text,          // by its name alone
  };
  for (const std::string& line : lines) {
    const testing::CommandResult r = testing::RunCommandLine(program, line);
    EXPECT_EQ(r.exit_code, 0) << line << "\n" << r.err;
    EXPECT_EQ(r.out, received) << line;
  }

  const testing::CommandResult none = testing::RunCommandLine(program, program + " ");
  EXPECT_EQ(none.exit_code, 2);
  EXPECT_EQ(none.err, "XamuWEB.exe: expected one argument, the launcher's hand-off text\n");
}

}  // namespace
}  // namespace xamu

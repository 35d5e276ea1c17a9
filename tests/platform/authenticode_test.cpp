// The Authenticode signature of a Windows program, read from files signed at test time.
#include "platform/authenticode.h"

#include <gtest/gtest.h>

#include "support/files.h"
#include "support/test_publishers.h"

namespace xamu::platform {
namespace {

using Verdict = AuthenticodeSignature::Verdict;

TEST(Authenticode, SaysWhoSignedAndWhetherTheFileIsWhatWasSigned) {
  const testing::TestPublishers publishers;
  ASSERT_TRUE(publishers.Ready()) << publishers.Error();
  const testing::SignedPrograms programs = publishers.Programs();
  ASSERT_EQ(programs.error, "");
  testing::TempDir dir;
  testing::WriteFile(dir.File("program.exe"), programs.unsigned_program);
  testing::WriteFile(dir.File("A.exe"), programs.by_a);
  testing::WriteFile(dir.File("B.exe"), programs.by_b);
  testing::WriteFile(dir.File("altered.exe"), programs.altered);
  TipoArregloByte trailing = programs.by_a;
  trailing.insert(trailing.end(), {'M', 'Z', 0, 0, 0, 0, 0, 0});  // after the signed bytes
  testing::WriteFile(dir.File("trailing.exe"), trailing);
  TipoArregloByte cut = programs.by_a;
  cut.resize(cut.size() - 100);  // into the signature
  testing::WriteFile(dir.File("cut.exe"), cut);
  testing::WriteFile(dir.File("text.exe"), {'n', 'o', 't', ' ', 'M', 'Z'});

  struct Case {
    const char* file;
    Verdict verdict;
    std::string pin;
    std::string signer;
  };
  const Case cases[] = {
      {"A.exe", Verdict::kValid, publishers.Pin('A'), "Publisher A"},
      {"B.exe", Verdict::kValid, publishers.Pin('B'), "Publisher B"},
      {"program.exe", Verdict::kUnsigned, "", ""},
      {"altered.exe", Verdict::kInvalid, "", ""},
      {"cut.exe", Verdict::kInvalid, "", ""},
      {"trailing.exe", Verdict::kInvalid, "", ""},
      {"text.exe", Verdict::kNoImage, "", ""},
      {"missing.exe", Verdict::kUnreadable, "", ""},
  };
  for (const Case& c : cases) {
    const AuthenticodeSignature s = ReadAuthenticodeSignature(dir.File(c.file));
    EXPECT_EQ(s.verdict, c.verdict) << c.file << ": " << s.reason;
    EXPECT_EQ(s.pin, c.pin) << c.file;
    EXPECT_EQ(s.signer, c.signer) << c.file;
    if (c.verdict == Verdict::kInvalid) {
      EXPECT_FALSE(s.reason.empty()) << c.file;
    }
  }
}

}  // namespace
}  // namespace xamu::platform

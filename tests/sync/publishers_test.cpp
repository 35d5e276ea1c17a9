// The synchronization stages a Windows program only when the pinned publisher signed it.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/files.h"
#include "support/test_publishers.h"
#include "sync/sync_fixture.h"

namespace xamu {
namespace {

namespace fs = std::filesystem;
using testing::Entry;

TEST(PinnedPublishers, AnAnswerWhoseProgramAnotherSignedInstallsNoneOfItsProgramFiles) {
  const testing::TestPublishers publishers;
  ASSERT_TRUE(publishers.Ready()) << publishers.Error();
  testing::TempDir signing;
  const std::string program = signing.File("program.exe");
  testing::WriteFile(program, testing::SmallWindowsProgram());
  for (const char p : {'A', 'B'}) {
    ASSERT_EQ(publishers.Sign(program, p, signing.File(std::string(1, p) + ".exe")), "");
  }
  TipoArregloByte altered = testing::ReadFile(signing.File("A.exe"));
  altered[0x201] ^= 1;
  const TipoArregloByte by_a = testing::ReadFile(signing.File("A.exe"));
  const TipoArregloByte by_b = testing::ReadFile(signing.File("B.exe"));
  const std::string a = publishers.Pin('A');
  const std::string b = publishers.Pin('B');
  struct Case {
    const char* what;
    TipoArregloByte bytes;
    std::string pins;  // FirmantesProgramas
    bool installed;
  };
  const Case cases[] = {
      {"signed by the pinned publisher", by_a, a, true},
      {"signed by another", by_b, a, false},
      {"unsigned", testing::SmallWindowsProgram(), a, false},
      {"signed, then one byte altered", altered, a, false},
      {"the pinned key second in a list", by_a, b + "," + a, true},
      {"nothing pinned", by_b, "", true},
  };
  const TipoArregloByte old = {'o', 'l', 'd'};
  for (const Case& c : cases) {
    testing::Installation in;
    testing::WholeAnswerService service;
    testing::WriteFile(in.Path("XamuWEB.exe").string(), old);
    // The program beside a file that is no image and would pass alone: the set goes whole.
    service.entradas = {Entry(1, "XamuGraficos.dll", {'d', 'l', 'l'}),
                        Entry(1, "XamuWEB.exe", c.bytes),
                        Entry(28, "Adjetivos.cds", testing::AdjetivosStream(u"Bueno"))};
    TrabajoSincronizacion trabajo = in.Trabajo(service);
    trabajo.settings.publishers = PinnedPublishers(c.pins, "");
    TipoArregloByte cds;
    EstadoSincronizacion estado;
    EjecutarSincronizacion(std::move(trabajo), cds, estado);
    EXPECT_EQ(testing::ReadFile(in.Path("XamuWEB.exe").string()), c.installed ? c.bytes : old)
        << c.what;
    EXPECT_EQ(in.Exists("Comp/XamuGraficos.dll"), c.installed) << c.what;
    EXPECT_EQ(service.confirmations, c.installed ? 1 : 0) << c.what;
    if (c.installed) {
      EXPECT_TRUE(in.ui.avisos.empty()) << c.what;
      continue;
    }
    ASSERT_EQ(in.ui.avisos.size(), 1u) << c.what;
    EXPECT_EQ(in.ui.avisos[0].CodigoError, 24) << c.what;
    EXPECT_NE(in.ui.avisos[0].Detalle.find("XamuWEB.exe: not signed by the pinned publisher"),
              std::string::npos)
        << c.what << ": " << in.ui.avisos[0].Detalle;
    EXPECT_TRUE(fs::is_empty(in.Path("Work1"))) << c.what;
    EXPECT_TRUE(fs::is_empty(in.Path("Temporales/Work1"))) << c.what;
  }
}

}  // namespace
}  // namespace xamu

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
  const testing::SignedPrograms programs = publishers.Programs();
  // An empty error means that every signed variant could be made.
  ASSERT_EQ(programs.error, "");
  const TipoArregloByte old = {'o', 'l', 'd'};
  for (const testing::PinCase& c : publishers.Cases(programs)) {
    // Each case gets a new installation and service, so staged files or notices from one case
    // cannot reach the next.
    testing::Installation in;
    testing::WholeAnswerService service;
    // An old XamuWEB.exe is installed first, so that a refused program can be seen to leave it
    // unchanged.
    testing::WriteFile(in.Path("XamuWEB.exe").string(), old);
    // The program beside a file that is no image and would pass alone: the set goes whole.
    service.entradas = {Entry(1, "XamuGraficos.dll", {'d', 'l', 'l'}),
                        Entry(1, "XamuWEB.exe", c.bytes),
                        Entry(28, "Adjetivos.cds", testing::AdjetivosStream(u"Bueno"))};
    TrabajoSincronizacion trabajo = in.Trabajo(service);
    // Only the publisher pins change from case to case; each case's pins are in force for its own
    // run.
    trabajo.settings.publishers = PinnedPublishers(c.pins, "");
    TipoArregloByte cds;
    EstadoSincronizacion estado;
    EjecutarSincronizacion(std::move(trabajo), cds, estado);
    // When the program is admitted, the signed bytes replace the old ones; when it is refused, the
    // old bytes stay.
    EXPECT_EQ(testing::ReadFile(in.Path("XamuWEB.exe").string()), c.admitted ? c.bytes : old)
        << c.what;
    // The dll, although it is no image, goes in or stays out together with the program: a refused
    // program holds back the whole set.
    EXPECT_EQ(in.Exists("Comp/XamuGraficos.dll"), c.admitted) << c.what;
    EXPECT_EQ(service.confirmations, c.admitted ? 1 : 0) << c.what;
    if (c.admitted) {
      EXPECT_TRUE(in.ui.avisos.empty()) << c.what;
      continue;
    }
    // A refusal shows exactly one notice, with code 24, and its detail names the program.
    ASSERT_EQ(in.ui.avisos.size(), 1u) << c.what;
    EXPECT_EQ(in.ui.avisos[0].CodigoError, 24) << c.what;
    EXPECT_NE(in.ui.avisos[0].Detalle.find("XamuWEB.exe: not signed by the pinned publisher"),
              std::string::npos)
        << c.what << ": " << in.ui.avisos[0].Detalle;
    // After a refusal nothing is left staged in either Work1 folder.
    EXPECT_TRUE(fs::is_empty(in.Path("Work1"))) << c.what;
    EXPECT_TRUE(fs::is_empty(in.Path("Temporales/Work1"))) << c.what;
  }
}

}  // namespace
}  // namespace xamu

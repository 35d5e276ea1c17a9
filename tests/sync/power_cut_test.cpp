// The worker cut short by a power cut after each change it makes to the disk, and right after
// its confirmation leaves, then run again from what the disk kept: every file old or new, the
// program set whole, and the service never told of tables that the disk lost.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "service/errors.h"
#include "support/files.h"
#include "sync/sync_fixture.h"

namespace xamu {
namespace {

namespace fs = std::filesystem;
using testing::Entry;

const TipoArregloByte kViejo = {'o', 'l', 'd'};
const TipoArregloByte kNuevo = {'n', 'e', 'w'};
const char* const kTablas[] = {"ArchivosCDS/Adjetivos.cds", "ArchivosCDS/Calificativos.cds"};
const char* const kProgramas[] = {"XamuReportes.exe", "XamuGraficos.dll"};

// Where a program is installed, below the installation folder.
std::string Instalado(const std::string& programa) {
  return programa.ends_with(".exe") ? programa : "Comp/" + programa;
}

// A service whose confirmation leaves only while the power is on, and that may cut it
// right after one has left.
class PoweredService : public testing::WholeAnswerService {
 public:
  explicit PoweredService(testing::FaultyFileSystem& files) : files_(files) {}
  bool cut_after_confirmation = false;

  void SincronizarConfirmar(std::int16_t IDUsuario, bool PRespuesta, std::int16_t& CodigoError,
                            std::uint8_t& ProximaAccion, std::int32_t& Status,
                            std::int16_t IDFormato) override {
    if (files_.PowerCut()) throw ESOAPHTTPException("the power is cut");
    WholeAnswerService::SincronizarConfirmar(IDUsuario, PRespuesta, CodigoError, ProximaAccion,
                                             Status, IDFormato);
    if (cut_after_confirmation) files_.CutPower();
  }

 private:
  testing::FaultyFileSystem& files_;
};

// An installation with the old programs and tables, answered with new ones.
struct Case {
  testing::Installation in;
  PoweredService service{in.files};

  Case() {
    for (const char* folder : {"ArchivosCDS", "Comp", "Work1"})
      fs::create_directory(in.Path(folder));
    for (const char* tabla : kTablas) testing::WriteFile(in.Path(tabla).string(), kViejo);
    for (const char* programa : kProgramas)
      testing::WriteFile(in.Path(Instalado(programa)).string(), kViejo);
    service.entradas = {Entry(1, kProgramas[0], kNuevo), Entry(1, kProgramas[1], kNuevo)};
    for (const char* tabla : kTablas) {
      service.entradas.push_back(
          Entry(28, fs::path(tabla).filename().string(), testing::AdjetivosStream(u"Nuevo")));
    }
  }

  // The worker's code and text.
  std::pair<int, std::string> Run() {
    TipoArregloByte cds;
    EstadoSincronizacion estado;
    EjecutarSincronizacion(in.Trabajo(service), cds, estado);
    return {estado.CodigoError, estado.TextoError};
  }

  TipoArregloByte Read(const std::string& relative) const {
    return fs::exists(in.Path(relative)) ? testing::ReadFile(in.Path(relative).string())
                                         : TipoArregloByte{};
  }
  // The new version of `programa` is somewhere it will be installed from, or installed.
  bool NewProgramOnItsWay(const std::string& programa) const {
    return Read(Instalado(programa)) == kNuevo || Read("Work1/" + programa) == kNuevo ||
           (in.Exists("Temporales/Work1.ready") && Read("Temporales/Work1/" + programa) == kNuevo);
  }
};

TEST(PowerCut, AtEveryPointTheWorkerLeavesFilesOldOrNewAndTheSetWhole) {
  std::map<std::string, TipoArregloByte> nuevas;  // the tables as a run without a cut writes them
  int changes = 0;
  {
    Case healthy;
    ASSERT_EQ(healthy.Run().first, 0);
    changes = healthy.in.files.Changes();
    for (const char* tabla : kTablas) nuevas[tabla] = healthy.Read(tabla);
    ASSERT_NE(nuevas[kTablas[0]], kViejo);
  }
  ASSERT_GT(changes, 10);
  // Cut after change 1 to `changes`, then once right after the confirmation.
  for (int cut = 1; cut <= changes + 1; ++cut) {
    const std::string at =
        cut > changes ? "right after the confirmation" : "after change " + std::to_string(cut);
    Case c;
    if (cut > changes) {
      c.service.cut_after_confirmation = true;
    } else {
      c.in.files.CutPowerAfter(cut);
    }
    c.Run();
    ASSERT_TRUE(c.in.files.PowerCut()) << at;
    const bool confirmed = c.service.confirmations == 1;
    for (const char* tabla : kTablas) {
      const TipoArregloByte kept = c.Read(tabla);
      EXPECT_TRUE(kept == kViejo || kept == nuevas[tabla]) << at << ": " << tabla;
      if (confirmed) {
        EXPECT_EQ(kept, nuevas[tabla]) << at << ": confirmed, but lost: " << tabla;
      }
    }
    for (const char* programa : kProgramas) {
      const TipoArregloByte kept = c.Read(Instalado(programa));
      EXPECT_TRUE(kept == kViejo || kept == kNuevo) << at << ": " << programa;
    }
    EXPECT_EQ(c.NewProgramOnItsWay(kProgramas[0]), c.NewProgramOnItsWay(kProgramas[1]))
        << at << ": the new set is whole or gone";

    // The next start: a service that was told of the tables sends nothing more.
    c.in.files = testing::FaultyFileSystem();
    if (confirmed) c.service.entradas.clear();
    const auto [codigo, texto] = c.Run();
    EXPECT_EQ(codigo, 0) << at << ": " << texto;
    for (const char* tabla : kTablas)
      EXPECT_EQ(c.Read(tabla), nuevas[tabla]) << at << ": " << tabla;
    for (const char* programa : kProgramas)
      EXPECT_EQ(c.Read(Instalado(programa)), kNuevo) << at << ": " << programa;
    EXPECT_TRUE(fs::is_empty(c.in.Path("Work1"))) << at;
    EXPECT_TRUE(!c.in.Exists("Temporales/Work1") || fs::is_empty(c.in.Path("Temporales/Work1")))
        << at;
    EXPECT_FALSE(c.in.Exists("Temporales/Work1.ready")) << at;
  }
}

}  // namespace
}  // namespace xamu

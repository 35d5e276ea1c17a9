/*
 * Checks how an installation folder is inventoried and packed for the service. ListarInventario
 * collects program files with their DOS-form dates, plus the dataset names. ConstruirInventario
 * turns that listing into compressed byte arrays and a list of local names. Decompressed undoes
 * the compression so the arrays can be compared as hex or read back with TReader. The fixture
 * fixes the time zone so that dates convert the same on any machine.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "encoding/compresion.h"
#include "encoding/reader.h"
#include "encoding/text_forms.h"
#include "launcher/inventario.h"
#include "platform/file_times.h"
#include "platform/files.h"
#include "platform/local_time.h"
#include "support/faulty_file_system.h"
#include "support/temp_dir.h"
#include "support/time_zone.h"

namespace xamu {
namespace {

class InventoryFolder : public ::testing::Test {
 protected:
  std::string Ruta() const { return dir_.Path().string() + "/"; }
  // Every file gets a known modification time as a float date; 45000.5 unless a test gives its
  // own.
  void File(const std::string& relative, double date = 45000.5) {
    std::ofstream(Ruta() + relative) << "x";
    ASSERT_TRUE(platform::SetLastWriteTime(Ruta() + relative, date));
  }
  void Folder(const std::string& relative) {
    ASSERT_TRUE(platform::CreateFolder(Ruta() + relative));
  }
  // Fixing the zone keeps LocalToFloatDate and the DOS-form dates below from depending on the
  // machine's zone.
  testing::ScopedTimeZone zone_{"America/Mexico_City"};
  testing::TempDir dir_;
};

TipoArregloByte Decompressed(TipoArregloByte compressed) {
  MemoryStream stream;
  DescomprimirArreglo(stream, compressed);
  return stream.Bytes();
}

TEST_F(InventoryFolder, EmptyInstallationGivesEmptyLists) {
  const Inventario inventario =
      ConstruirInventario(ListarInventario(Ruta(), platform::RealFileSystem()));
  // Even an empty list decompresses to a short, fixed encoding, and both arrays give the same one.
  EXPECT_EQ(BytesToHex(Decompressed(inventario.ArregloInventario)), "01 00");
  EXPECT_EQ(BytesToHex(Decompressed(inventario.ArregloArchivosCDS)), "01 00");
  EXPECT_TRUE(inventario.ArregloArchivosLocales.empty());
}

TEST_F(InventoryFolder, ADateThatCannotBeReadIsListedAsZero) {
  File("XamuWEB.exe", platform::LocalToFloatDate({2024, 3, 15, 13, 45, 31, 0}));
  testing::FaultyFileSystem files;
  // The first date read fails, so the only program keeps its entry with date 0 rather than being
  // dropped.
  files.FailFrom(testing::FaultyFileSystem::Call::kLastWriteTime, 1);
  const ListadoInventario listado = ListarInventario(Ruta(), files);
  ASSERT_EQ(listado.programas.size(), 1u);
  EXPECT_EQ(listado.programas[0].nombre, "XamuWEB.exe");
  EXPECT_EQ(listado.programas[0].fecha_dos, 0u);
}

TEST_F(InventoryFolder, ListsTheElevenPatternsInOrderThenTheDatasets) {
  Folder("comp");
  Folder("ArchivosCDS");
  Folder("folder.exe");
  File("run.bat");
  File("LauncherXamuWEB.exe", platform::LocalToFloatDate({2024, 3, 15, 13, 45, 31, 0}));
  File("Core.BPL");
  File("comp/Grid.OCX");
  File("comp/xamu.dll");
  File("comp/Skin.skin");
  File("comp/.hidden.dll");
  File("comp/readme.txt");
  File("comp/XAMUwebIP.ini");
  File("ArchivosCDS/Paises.cds");
  File("ArchivosCDS/notes.txt");

  const ListadoInventario listado = ListarInventario(Ruta(), platform::RealFileSystem());
  std::vector<std::string> names;
  for (const ArchivoLocal& a : listado.programas) names.push_back(a.nombre);
  // Order follows the patterns, not the folders. The folder named folder.exe, the hidden
  // .hidden.dll and the txt files are not listed.
  EXPECT_EQ(names, (std::vector<std::string>{"LauncherXamuWEB.exe", "xamu.dll", "Grid.OCX",
                                             "XAMUwebIP.ini", "Skin.skin", "Core.BPL", "run.bat"}));
  // DOS form: 2024 − 1980 = 44 from bit 25, month 3 from bit 21, day 15 from bit 16, hour 13 from
  // bit 11, minute 45 from bit 5, and 31 s stored as 15 two-second steps.
  EXPECT_EQ(listado.programas[0].fecha_dos,
            44u << 25 | 3u << 21 | 15u << 16 | 13u << 11 | 45u << 5 | 15u);
  EXPECT_EQ(listado.datasets, std::vector<std::string>{"Paises.cds"});

  const Inventario inventario = ConstruirInventario(listado);
  EXPECT_EQ(inventario.ArregloArchivosLocales, names);
  MemoryStream stream(Decompressed(inventario.ArregloInventario));
  TReader reader(stream);
  reader.CheckValue(TValueType::vaList);
  for (const ArchivoLocal& a : listado.programas) {
    // Names are plain ASCII here, so widening each char yields the UTF-16 string the reader
    // returns.
    EXPECT_EQ(reader.ReadString(), std::u16string(a.nombre.begin(), a.nombre.end()));
    EXPECT_EQ(static_cast<std::uint32_t>(reader.ReadInteger()), a.fecha_dos);
  }
  // A null value closes the list, and nothing follows it.
  reader.CheckValue(TValueType::vaNull);
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_EQ(BytesToHex(Decompressed(inventario.ArregloArchivosCDS)),
            "01 06 0A 50 61 69 73 65 73 2E 63 64 73 00");
}

}  // namespace
}  // namespace xamu

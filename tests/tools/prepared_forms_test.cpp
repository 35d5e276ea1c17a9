// The local service's prepared forms: made once, made again when the file changes.
#include "prepared_forms.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>

#include "platform/file_times.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace xamu::servicio {
namespace {

namespace fs = std::filesystem;

class PreparedFormsTest : public ::testing::Test {
 protected:
  // Prepares `file_` as its text, counting the preparations.
  std::string Get() {
    const PreparedForms::Form form = forms_.Get(file_, "texto", [&] {
      ++prepared_;
      Archivo1Sincronizacion e;
      e.Datos = testing::ReadFile(file_.string());
      return e;
    });
    return std::string(form->Datos.begin(), form->Datos.end());
  }

  void Write(const std::string& text) {
    testing::WriteFile(file_.string(), TipoArregloByte(text.begin(), text.end()));
  }

  testing::TempDir dir_;
  fs::path file_ = dir_.Path() / "1_Tabla.cds.tsv";
  PreparedForms forms_;
  int prepared_ = 0;
};

TEST_F(PreparedFormsTest, AFileIsPreparedOnceUntilItsSizeOrDateChanges) {
  Write("uno");
  EXPECT_EQ(Get(), "uno");
  EXPECT_EQ(Get(), "uno");
  EXPECT_EQ(prepared_, 1);

  Write("cuatro");
  const fs::file_time_type written = fs::last_write_time(file_);
  EXPECT_EQ(Get(), "cuatro") << "a new size";
  EXPECT_EQ(prepared_, 2);

  // The same size and, until its date is moved, the same date as before.
  Write("cinco!");
  fs::last_write_time(file_, written);
  EXPECT_EQ(Get(), "cuatro") << "size and date alone tell a change";
  fs::last_write_time(file_, written + std::chrono::seconds(1));
  EXPECT_EQ(Get(), "cinco!") << "a new date";
  EXPECT_EQ(prepared_, 3);
}

TEST_F(PreparedFormsTest, AFileThatCannotBeStampedIsPreparedEveryTimeAndNothingIsKept) {
  int calls = 0;
  const auto fail = [&]() -> Archivo1Sincronizacion {
    ++calls;
    throw std::runtime_error("missing");
  };
  EXPECT_THROW(forms_.Get(file_, "texto", fail), std::runtime_error);
  EXPECT_THROW(forms_.Get(file_, "texto", fail), std::runtime_error);
  EXPECT_EQ(calls, 2);

  Write("ya");
  EXPECT_EQ(Get(), "ya");
  fs::remove(file_);
  EXPECT_THROW(forms_.Get(file_, "texto", fail), std::runtime_error) << "gone since it was kept";
}

// A service started again on the same content finds each form on disk, under the digest of
// its source: made again only for other bytes; dated with the file's date whatever it was
// made with; a stored form cut short is made again.
TEST_F(PreparedFormsTest, AServiceStartedAgainFindsItsFormsOnDisk) {
  const fs::path store = dir_.Path() / ".prepared";
  int made = 0;
  const auto get = [&](PreparedForms& forms) {
    const PreparedForms::Form form = forms.Get(file_, "texto", [&] {
      ++made;
      Archivo1Sincronizacion e;
      e.IDObjeto = 6;
      e.Nombre = "Paises.cds";
      e.Datos = testing::ReadFile(file_.string());
      return e;
    });
    EXPECT_EQ(form->IDObjeto, 6);
    EXPECT_EQ(form->Nombre, "Paises.cds");
    EXPECT_DOUBLE_EQ(form->Fecha, *platform::LastWriteTime(file_.string())) << "the file's date";
    return std::string(form->Datos.begin(), form->Datos.end());
  };
  Write("uno");
  {
    PreparedForms first(store);
    EXPECT_EQ(get(first), "uno");
  }
  EXPECT_EQ(made, 1);
  {
    PreparedForms again(store);
    EXPECT_EQ(get(again), "uno");
    EXPECT_EQ(made, 1) << "found on disk";
  }
  // Touched only: the same bytes, a new date.
  fs::last_write_time(file_, fs::last_write_time(file_) + std::chrono::hours(1));
  {
    PreparedForms again(store);
    EXPECT_EQ(get(again), "uno");
    EXPECT_EQ(made, 1);
  }
  Write("dos");
  {
    PreparedForms again(store);
    EXPECT_EQ(get(again), "dos");
    EXPECT_EQ(made, 2) << "other bytes, another form";
  }
  // A stored form cut short, as by a service killed while it wrote, is made again.
  for (const auto& entry : fs::directory_iterator(store)) fs::resize_file(entry.path(), 5);
  {
    PreparedForms again(store);
    EXPECT_EQ(get(again), "dos");
    EXPECT_EQ(made, 3);
  }
}

}  // namespace
}  // namespace xamu::servicio

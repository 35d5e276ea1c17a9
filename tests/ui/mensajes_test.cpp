/*
 * Checks the message catalogue that CargarMensajes loads against a fixed table of Spanish and
 * English texts, then the lookups built on it. DescripcionAviso is tested in three forms: a code
 * mapped to a catalogue entry, a code line shown instead when the last flag is set, and a
 * DatosAviso whose own description and detail replace or extend the entry. EnlaceCorreoSoporte is
 * checked for the exact mailto link it builds and for percent-encoding of characters that would
 * otherwise cut the body short. Each test loads its own TMensajes, so no state passes from one
 * test to the next.
 */
#include <gtest/gtest.h>

#include "ui/mensajes.h"

namespace xamu {
namespace {

// Pairs a pointer to a TMensajes string member with the text that member must hold in each
// language, so one loop can check every entry through m.*entry.
struct Entry {
  std::string TMensajes::*entry;
  const char* spanish;
  const char* english;
};

// The catalogue as the vendor wrote it, typing slips included.
const Entry kCatalogue[] = {
    {&TMensajes::Aviso, "Aviso", "Notice"},
    {&TMensajes::SinConexion, "No se puede establecer conexión con el servidor\nIntente nuevamente",
     "Connection with the server cannot be established\nTry again"},
    {&TMensajes::Correo, "Correo", "Email"},
    {&TMensajes::Cerrar, "Cerrar", "Close"},
    {&TMensajes::Sincronizando, "Sincronizando archivos locales\nPor favor espere...",
     "Synchronizing local files\nPlease wait..."},
    {&TMensajes::NoHallaPrograma,
     "No puede hallar el archivo XamuWEB.exe\nComuníquese con su representante local",
     "Can not find file XamuWEB.exe\nContact your local dealer"},
    {&TMensajes::NoSincronizo,
     "Aviso: no se pudo sincronizar los archivos locales\nComuníquese con su representante local",
     "Notice: Could not synchronize local files\nContact your local dealer"},
    {&TMensajes::InformacionRequerida, "Información requerida", "Information required"},
    {&TMensajes::ServidorEnMantenimiento, "Servidor en mantenimiento.\nIntente más tarde.",
     "Server under manteinance.\nTry later."},
    {&TMensajes::NoPuedeGrabar,
     "No se puede grabar información.\nRevise configuración de seguridad y espacio en disco.",
     "Can not record information.\nCheck security settings and disk space."},
    {&TMensajes::NoCopiaLauncher, "Aviso: no se pudo copiar LauncherXAMUWeb",
     "Notice: it could not be copied LauncherXMAUWeb"},
    {&TMensajes::NoBorraLauncher, "Aviso: no se pudo borrar LauncherXAMUWeb",
     "Notice: Could not delete LauncherXMAUWeb"},
    {&TMensajes::ProgramaEjecutandose, "XamuWEB se está ejecutando", "XamuWEB is running"},
    {&TMensajes::FallaConexion, "Aviso: falla en la conexión", "Notice: connection failure"},
    {&TMensajes::NoCopiaIni, "Aviso: no se pudo copiar XAMUwebIP.ini",
     "Notice: Could not copy XAMUwebIP.ini"},
};

TEST(CargarMensajes, Language1IsSpanishAndEveryOtherValueEnglish) {
  // Only 1 selects Spanish. The values 2, 3, 0 and 255 must all give English, which covers both
  // neighbours of 1 and both ends of the byte range.
  for (const std::uint8_t idioma : {1, 2, 3, 0, 255}) {
    // A fresh TMensajes for each language, so no text left by an earlier load can make a check
    // pass.
    TMensajes m;
    CargarMensajes(m, idioma);
    for (const Entry& e : kCatalogue) {
      EXPECT_EQ(m.*e.entry, idioma == 1 ? e.spanish : e.english) << int(idioma);
    }
  }
}

TEST(DescripcionAviso, CodesSelectTheirEntryAndOthersNothing) {
  TMensajes m;
  CargarMensajes(m, 1);
  // Each code that DescripcionAviso maps, with the member it must return. The expected text is
  // read back from the loaded catalogue rather than written out again.
  const std::pair<std::uint16_t, std::string TMensajes::*> coded[] = {
      {24, &TMensajes::NoPuedeGrabar}, {27, &TMensajes::ProgramaEjecutandose},
      {28, &TMensajes::FallaConexion}, {67, &TMensajes::ServidorEnMantenimiento},
      {84, &TMensajes::NoSincronizo},  {156, &TMensajes::NoHallaPrograma},
      {157, &TMensajes::SinConexion}};
  for (const auto& [code, entry] : coded) {
    EXPECT_EQ(DescripcionAviso(m, code, 0, false), m.*entry) << code;
  }
  // Pins code 24 to its literal Spanish text, so the mapping is checked against the wording and
  // not only against which member was picked.
  EXPECT_EQ(
      DescripcionAviso(m, 24, 0, false),
      "No se puede grabar información.\nRevise configuración de seguridad y espacio en disco.");
  // Codes with no entry give an empty string even with a non-zero status. The cases are 0, a
  // neighbour of 24, an unmapped code and the largest uint16_t.
  for (const std::uint16_t code : {0, 25, 190, 65535})
    EXPECT_EQ(DescripcionAviso(m, code, 7, false), "");
}

TEST(DescripcionAviso, CodeLineIsTheSameInBothLanguages) {
  for (const std::uint8_t idioma : {1, 2}) {
    TMensajes m;
    CargarMensajes(m, idioma);
    // With the last argument true, the catalogue is bypassed and the same code line comes out in
    // both languages: code 190 with status -3 gives "Aviso :  # 190\nStatus : -3", with two blanks
    // before the #.
    EXPECT_EQ(DescripcionAviso(m, 190, -3, true), "Aviso :  # 190\nStatus : -3");
    EXPECT_EQ(DescripcionAviso(m, 65535, 0, true), "Aviso :  # 65535\nStatus : 0");
  }
}

TEST(DescripcionAviso, ANoticeCarriesWhatItAddsToTheCatalogue) {
  TMensajes m;
  CargarMensajes(m, 2);
  struct Case {
    DatosAviso aviso;
    const char* descripcion;
  };
  // Three rules for a DatosAviso. Detalle is appended to the catalogue entry, so 156 plus " (2)"
  // gives the entry followed by " (2)". A non-empty Descripcion replaces the entry and still takes
  // Detalle. MostrarCodigo overrides both and gives only the code line.
  const Case cases[] = {
      {{.CodigoError = 156, .Detalle = " (2)"},
       "Can not find file XamuWEB.exe\nContact your local dealer (2)"},
      {{.CodigoError = 24,
        .Descripcion = "No authorization to access the internet",
        .Detalle = ". EInOutError. disk full"},
       "No authorization to access the internet. EInOutError. disk full"},
      {{.CodigoError = 24, .Status = 5, .MostrarCodigo = true, .Descripcion = "ignored"},
       "Aviso :  # 24\nStatus : 5"},
  };
  for (const Case& c : cases) EXPECT_EQ(DescripcionAviso(m, c.aviso), c.descripcion);
  // DescripcionAviso must build its text in a new string; the appended detail must not be left in
  // m.NoHallaPrograma.
  EXPECT_EQ(m.NoHallaPrograma, "Can not find file XamuWEB.exe\nContact your local dealer")
      << "the catalogue stays as it was";
  // An unmapped code such as 25 has no entry and is answered with nullptr, not with an empty
  // string.
  EXPECT_EQ(EntradaDeCodigo(m, 25), nullptr);
}

TEST(EnlaceCorreoSoporte, BodyJoinsTheLinesAndTheIdentityWithEveryValueEncoded) {
  // Every line of the message, the client name and the two numbers are joined by a period and two
  // encoded blanks, and the newline itself is dropped. For example, "Line one\nLine two" becomes
  // "Line%20one.%20%20Line%20two." ahead of "Banco".
  const std::string link = EnlaceCorreoSoporte("Line one\nLine two", "Banco", 12, -3);
  EXPECT_EQ(link, std::string("mailto:") + kCorreoSoporte +
                      "?subject=XAMU%3A%20Notice&Body=Line%20one.%20%20Line%20two.%20%20Banco."
                      "%20%2012.%20%20-3");
  // Characters that would end the body or start a fragment stay inside it.
  const std::string tricky = EnlaceCorreoSoporte("x", "A&B #1 ?50% Niño", 1, 2);
  // Takes everything after the first "&Body=". If the & in "A&B" were left raw, the body would
  // appear split at that point and this comparison would fail.
  const std::string body = tricky.substr(tricky.find("&Body=") + 6);
  EXPECT_EQ(body, "x.%20%20A%26B%20%231%20%3F50%25%20Ni%C3%B1o.%20%201.%20%202");
  // A raw # anywhere would start a URL fragment and drop the rest of the body, so none may remain
  // in the link.
  EXPECT_EQ(tricky.find('#'), std::string::npos);
}

}  // namespace
}  // namespace xamu

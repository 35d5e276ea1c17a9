/*
 * Drives RegistroIntercambios with a sink that collects each line it writes, then compares those
 * lines with a list built from DescribeExchange. Both tests show how a run of packet fetches is
 * summed up: the run's first packet is written whole with a note, each hundredth packet adds a
 * running count, and the next other exchange or Terminar adds the run's totals.
 */
#include "launcher/registro_intercambios.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace xamu {
namespace {

HttpExchange Paquete() {
  return {.method = "POST",
          .url = "http://s/Sincronizacion.exe/soap/ISincronizacion",
          .action = "urn:Sincronizacion1-ISincronizacion#SincronizarTraerPaquetes",
          .status = 200,
          .seconds = 0.001};
}

// A run of 250 packets is a handful of lines, and the exchanges around it are whole; a
// packet that failed is whole too.
TEST(RegistroIntercambios, PacketsAreSummedUpByTheHundred) {
  std::vector<std::string> lines;
  RegistroIntercambios registro([&](const std::string& l) { lines.push_back(l); });
  HttpExchange generar = Paquete();
  generar.action = "urn:Sincronizacion1-ISincronizacion#SincronizarGenerarPaquetes";
  registro.Registrar(generar);
  // Each packet takes 0.001 s, so the 100th packet gives 0.100 s and the totals of 250 give 0.250
  // s; the first packet, written whole, counts in these sums.
  for (int i = 0; i < 250; ++i) registro.Registrar(Paquete());
  HttpExchange confirmar = Paquete();
  confirmar.action = "urn:Sincronizacion1-ISincronizacion#SincronizarConfirmar";
  registro.Registrar(confirmar);
  HttpExchange failed = Paquete();
  failed.status = 0;
  failed.error = "Empty reply from server";
  // In the expected list, this one-packet run, cut short by the failed packet, gets no totals
  // line.
  registro.Registrar(Paquete());
  registro.Registrar(failed);
  registro.Terminar();
  const std::vector<std::string> expected = {
      DescribeExchange(generar),
      DescribeExchange(Paquete()) + " (the packets that follow are counted by the hundred)",
      "100 packets fetched in 0.100 s",
      "200 packets fetched in 0.200 s",
      "packets fetched: 250 in all, in 0.250 s",
      DescribeExchange(confirmar),
      DescribeExchange(Paquete()) + " (the packets that follow are counted by the hundred)",
      DescribeExchange(failed)};
  EXPECT_EQ(lines, expected);
}

// The run's end writes the totals of packets that no other exchange followed.
TEST(RegistroIntercambios, TheRunsEndWritesTheTotals) {
  std::vector<std::string> lines;
  RegistroIntercambios registro([&](const std::string& l) { lines.push_back(l); });
  for (int i = 0; i < 3; ++i) registro.Registrar(Paquete());
  registro.Terminar();
  // A second Terminar writes nothing more, so there are two lines and not three.
  registro.Terminar();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], "packets fetched: 3 in all, in 0.003 s");
}

}  // namespace
}  // namespace xamu

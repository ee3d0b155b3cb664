// The command-line values of the delivery events turned into the layout's form.
#include "app/argumentos_evento.h"

#include <gtest/gtest.h>

namespace {

TEST(DataHoraDoArgumento, FormasAceitasEZona) {
  struct Caso {
    const char* texto;
    const char* zona;
    std::optional<std::string> esperado;
  } casos[] = {
      {"2026-12-13T10:15:00", "-03:00", "2026-12-13T10:15:00-03:00"},
      {"2026-12-13T10:15:00+00:00", "-03:00", "2026-12-13T10:15:00+00:00"},
      {" 13/12/2026 10:15:00 ", "-04:00", "2026-12-13T10:15:00-04:00"},
      {"2028-02-29T23:59:59", "-03:00", "2028-02-29T23:59:59-03:00"},
      {"2026-02-29T10:00:00", "-03:00", std::nullopt},
      {"2026-12-13T24:00:00", "-03:00", std::nullopt},
      {"2026-12-13 10:15:00", "-03:00", std::nullopt},
      {"2026-12-13T10:15:00-03:30", "-03:00", std::nullopt},
      // Without a zone in the text or the settings there is nothing to send.
      {"2026-12-13T10:15:00", "", std::nullopt},
      {"", "-03:00", std::nullopt},
  };
  for (const auto& c : casos)
    EXPECT_EQ(zv::DataHoraDoArgumento(c.texto, c.zona), c.esperado) << c.texto;
}

TEST(CoordenadaDoArgumento, SeisDecimaisELimites) {
  struct Caso {
    const char* texto;
    int limite;
    std::optional<std::string> esperado;
  } casos[] = {
      {"", 90, ""},
      {"-23.5505199", 90, "-23.550520"},
      {"-23,5505194", 90, "-23.550519"},
      {"+7", 90, "7.000000"},
      {"0.0000004", 90, "0.000000"},
      {"-0.0000001", 90, "0.000000"},
      {"-0.0000005", 90, "-0.000001"},
      {"90", 90, "90.000000"},
      {"90.0000001", 90, "90.000000"},
      {"90.000001", 90, std::nullopt},
      {"-180.000000", 180, "-180.000000"},
      {"181", 180, std::nullopt},
      {"12.5.1", 90, std::nullopt},
      {"1e3", 180, std::nullopt},
      {"abc", 90, std::nullopt},
  };
  for (const auto& c : casos)
    EXPECT_EQ(zv::CoordenadaDoArgumento(c.texto, c.limite), c.esperado) << c.texto;
}

TEST(ChavesNFeDoArgumento, SeparadoresEChaveInvalida) {
  const std::string a = "35261261741596000175550010000458711304188579";
  const std::string b = "35261261741596000175550010000458721719203646";
  std::string invalida;
  EXPECT_EQ(zv::ChavesNFeDoArgumento(a + "; " + b + ",", invalida),
            (std::vector<std::string>{a, b}));
  EXPECT_EQ(zv::ChavesNFeDoArgumento("", invalida), std::vector<std::string>{});
  // A wrong check digit, and a CT-e key (model 57), are not NF-e keys.
  std::string errada = a;
  errada.back() = errada.back() == '9' ? '0' : '9';
  EXPECT_FALSE(zv::ChavesNFeDoArgumento(b + ";" + errada, invalida));
  EXPECT_EQ(invalida, errada);
  EXPECT_FALSE(zv::ChavesNFeDoArgumento("35261211222333000181570010000015201000015200", invalida));
}

TEST(ProtocoloValido, QuinzeDigitos) {
  EXPECT_TRUE(zv::ProtocoloValido("135260000000123"));
  EXPECT_FALSE(zv::ProtocoloValido("13526000000012"));
  EXPECT_FALSE(zv::ProtocoloValido("13526000000012a"));
  EXPECT_FALSE(zv::ProtocoloValido(""));
}

}  // namespace

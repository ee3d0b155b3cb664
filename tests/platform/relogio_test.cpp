// The instant documents are dated with: the clock's UTC instant seen in the configured offset,
// or in the host zone's offset for that instant when none is configured.
#include "platform/relogio.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "platform/erro.h"

using namespace zv;

namespace {

TInstante Instante(int ano, unsigned mes, unsigned dia, int hora, int minuto, int segundo = 0) {
  using namespace std::chrono;
  return sys_days{year{ano} / month{mes} / day{dia}} + hours{hora} + minutes{minuto} +
         seconds{segundo};
}

TRelogio Fixo(TInstante t) {
  TRelogio r;
  r.Agora = [t] { return t; };
  return r;
}

std::string Texto(const TDataHoraComFuso& d) {
  return FormatarDataHora("yyyy-mm-dd", d.dataHora) + "T" +
         FormatarDataHora("hh:nn:ss", d.dataHora) + d.TZD;
}

// Runs with TZ set to `zona`, restoring the previous value.
class ComFuso {
 public:
  explicit ComFuso(const char* zona) {
    if (const char* atual = std::getenv("TZ")) anterior_ = atual;
    setenv("TZ", zona, 1);
    tzset();
  }
  ~ComFuso() {
    if (anterior_.empty())
      unsetenv("TZ");
    else
      setenv("TZ", anterior_.c_str(), 1);
    tzset();
  }

 private:
  std::string anterior_;
};

}  // namespace

TEST(Relogio, InstanteUTCNoDeslocamentoConfiguradoSejaQualForOFusoDoHost) {
  const TInstante t = Instante(2026, 12, 10, 12, 30, 15) + std::chrono::milliseconds(750);
  const struct {
    const char* host;
    const char* tzd;
    const char* esperado;
  } casos[] = {
      {"UTC0", "-03:00", "2026-12-10T09:30:15-03:00"},
      {"UTC0", "+00:00", "2026-12-10T12:30:15+00:00"},
      {"JST-9", "-03:00", "2026-12-10T09:30:15-03:00"},
      {"UTC0", "-04:00", "2026-12-10T08:30:15-04:00"},
      {"UTC0", "+05:30", "2026-12-10T18:00:15+05:30"},
  };
  for (const auto& c : casos) {
    ComFuso fuso(c.host);
    EXPECT_EQ(Texto(AgoraNoFuso(Fixo(t), c.tzd)), c.esperado) << c.host << " " << c.tzd;
  }
  // Just after midnight UTC is still the day before in Brazil.
  ComFuso fuso("UTC0");
  EXPECT_EQ(Texto(AgoraNoFuso(Fixo(Instante(2027, 1, 1, 1, 0)), "-03:00")),
            "2026-12-31T22:00:00-03:00");
}

TEST(Relogio, SemTZDUsaODeslocamentoDoHostNaqueleInstante) {
  {
    ComFuso fuso("UTC0");
    EXPECT_EQ(Texto(AgoraNoFuso(Fixo(Instante(2026, 12, 10, 12, 0)), "")),
              "2026-12-10T12:00:00+00:00");
  }
  {
    ComFuso fuso("<-03>3");
    EXPECT_EQ(Texto(AgoraNoFuso(Fixo(Instante(2026, 12, 10, 12, 0)), "")),
              "2026-12-10T09:00:00-03:00");
  }
  {
    // A zone with daylight saving: the offset of each instant, not of today.
    ComFuso fuso("EST5EDT,M3.2.0,M11.1.0");
    EXPECT_EQ(Texto(AgoraNoFuso(Fixo(Instante(2026, 7, 1, 12, 0)), "")),
              "2026-07-01T08:00:00-04:00");
    EXPECT_EQ(Texto(AgoraNoFuso(Fixo(Instante(2026, 12, 1, 12, 0)), "")),
              "2026-12-01T07:00:00-05:00");
  }
}

TEST(Relogio, TZDInvalidoERecusado) {
  for (const char* tzd : {"-3", "03:00", "-03:0", "-0300", "-15:00", "-03:60", "UTC", " -03:00"}) {
    EXPECT_FALSE(MinutosDoTZD(tzd)) << tzd;
    EXPECT_THROW(AgoraNoFuso(TRelogio{}, tzd), Erro) << tzd;
  }
  EXPECT_EQ(MinutosDoTZD("-03:00"), -180);
  EXPECT_EQ(MinutosDoTZD("+05:45"), 345);
  EXPECT_EQ(TZDDeMinutos(-150), "-02:30");
  EXPECT_EQ(TZDDeMinutos(0), "+00:00");
}

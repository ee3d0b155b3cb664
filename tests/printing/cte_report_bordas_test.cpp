// The first sheet of the DACTE keeps every value inside its cell, also at the longest values the
// schema allows in the party, payer, nature-of-operation, protocol and cargo-flow boxes: the
// sheet is rendered at 150 dpi twice, with its values and with the same project stripped of
// every field. The cell borders are the long straight runs of the stripped render; the values'
// ink is what only the full render has. No pixel of that ink may touch a border. A project
// with a value box drawn across a border shows that the check finds such a crossing.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <regex>

#include "printing/cte_impressao.h"
#include "printing/cte_report.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

constexpr int kDpi = 150;
constexpr int kTracoMinimo = 24;  // px (4 mm): a straight run this long is a border, not a glyph
constexpr int kEscuro = 140;      // grey level of a border pixel
constexpr int kTinta = 80;        // how much darker the full render is where a value is drawn

struct Imagem {
  int largura = 0, altura = 0;
  std::vector<unsigned char> cinza;
  int operator()(int x, int y) const { return cinza[static_cast<std::size_t>(y * largura + x)]; }
};

Imagem Rasterizar(const std::string& pdf, const std::string& base) {
  const auto r = zvtest::Executar({"/usr/bin/pdftoppm", "-r", std::to_string(kDpi), "-gray", "-f",
                                   "1", "-l", "1", "-singlefile", pdf, base});
  EXPECT_EQ(r.codigo, 0) << r.saida;
  const std::string pgm = zvtest::LerTexto(base + ".pgm");
  Imagem img;
  int maximo = 0, lidos = 0;
  if (std::sscanf(pgm.c_str(), "P5 %d %d %d%n", &img.largura, &img.altura, &maximo, &lidos) != 3)
    return img;
  const std::size_t inicio = static_cast<std::size_t>(lidos) + 1;
  img.cinza.assign(pgm.begin() + static_cast<std::ptrdiff_t>(inicio), pgm.end());
  img.cinza.resize(static_cast<std::size_t>(img.largura * img.altura));
  return img;
}

// Pixels of the straight horizontal and vertical runs of dark pixels at least kTracoMinimo long.
std::vector<bool> Bordas(const Imagem& img) {
  std::vector<bool> borda(img.cinza.size(), false);
  auto marcar = [&](bool horizontal) {
    const int externo = horizontal ? img.altura : img.largura;
    const int interno = horizontal ? img.largura : img.altura;
    for (int a = 0; a < externo; ++a) {
      int inicio = 0;
      for (int b = 0; b <= interno; ++b) {
        const int x = horizontal ? b : a, y = horizontal ? a : b;
        const bool escuro = b < interno && img(x, y) < kEscuro;
        if (escuro) continue;
        if (b - inicio >= kTracoMinimo)
          for (int k = inicio; k < b; ++k)
            borda[static_cast<std::size_t>(horizontal ? a * img.largura + k
                                                      : k * img.largura + a)] = true;
        inicio = b + 1;
      }
    }
  };
  marcar(true);
  marcar(false);
  return borda;
}

struct Toque {
  int x, y;
};

// Value ink (darker in the full render than in the stripped one) next to a border pixel of the
// stripped render, or on one.
std::vector<Toque> ToquesNasBordas(const Imagem& comValores, const Imagem& semValores) {
  const std::vector<bool> borda = Bordas(semValores);
  std::vector<Toque> toques;
  const int w = semValores.largura, h = semValores.altura;
  for (int y = 1; y + 1 < h; ++y)
    for (int x = 1; x + 1 < w; ++x) {
      if (semValores(x, y) - comValores(x, y) < kTinta) continue;
      bool perto = false;
      for (int dy = -1; dy <= 1 && !perto; ++dy)
        for (int dx = -1; dx <= 1 && !perto; ++dx)
          perto = borda[static_cast<std::size_t>((y + dy) * w + x + dx)];
      if (perto) toques.push_back({x, y});
    }
  return toques;
}

// `n` characters of capitals, in words of eight letters.
std::string Longo(std::size_t n, char inicio = 'A') {
  std::string s;
  for (std::size_t i = 0; s.size() < n; ++i)
    s += (s.size() % 9 == 8) ? ' ' : static_cast<char>('A' + (inicio - 'A' + i) % 26);
  if (s.back() == ' ') s.back() = 'Z';
  return s;
}

template <class E>
void EnderecoMaisLongo(E& e, std::string& numero) {
  e.xLgr = Longo(255);
  numero = Longo(60, 'N');
  e.xCpl = Longo(60, 'C');
  e.xBairro = Longo(60, 'B');
  e.xMun = Longo(60, 'M');
  e.xPais = Longo(60, 'P');
  e.UF = "SC";
  e.CEP = 88888888;
}

// The longest values the schema allows in the boxes of the parties, the payer, the nature of
// the operation, the protocol and the cargo flow.
void PreencherMaisLongos(zv::TCTe& cte) {
  cte.Ide.tpAmb = zv::taProducao;
  cte.Ide.natOp = Longo(60);
  cte.infProt.nProt = "135240000054321";
  cte.infProt.dhRecbto = "2024-05-10T14:31:02-03:00";
  auto parte = [](auto& p, auto& endereco, std::string& numero) {
    p.xNome = Longo(60, 'X');
    p.IE = "12345678901234";
    p.fone = "99999999999999";
    p.CNPJCPF = "11222333000181";
    EnderecoMaisLongo(endereco, numero);
  };
  parte(cte.Rem, cte.Rem.EnderReme, cte.Rem.EnderReme.nro);
  parte(cte.Dest, cte.Dest.EnderDest, cte.Dest.EnderDest.nro);
  cte.Dest.ISUF = "123456789";
  parte(*cte.Exped, cte.Exped->EnderExped, cte.Exped->EnderExped.nro);
  parte(*cte.Receb, cte.Receb->EnderReceb, cte.Receb->EnderReceb.nro);
  parte(cte.Ide.Toma4, cte.Ide.Toma4.EnderToma, cte.Ide.Toma4.EnderToma.xNum);
  zv::TFluxo& fluxo = zv::Criar(zv::Criar(cte.Compl).fluxo);
  fluxo.xOrig = Longo(60, 'O');
  fluxo.xDest = Longo(60, 'D');
  for (int i = 0; i < 12; ++i)
    zv::Criar(fluxo.pass).Add().xPass = Longo(15, static_cast<char>('A' + i));
}

class BordasDACTe : public ::testing::Test {
 protected:
  void SetUp() override {
    cte_ = zvtest::CriarCTeImpressao();
    PreencherMaisLongos(*cte_);
    modulo_.Documento = cte_.get();
    projeto_ =
        zvtest::LerTexto(zvtest::PastaFonte() + "/report/ConhecimentoTransporteEletronico.rav");
  }

  // The first sheet of the DACTE printed from the project text, at 150 dpi.
  Imagem Folha(const std::string& projeto, const std::string& nome) {
    const std::string pasta = pasta_.Arquivo(nome);
    fs::create_directories(pasta);
    const std::string arquivo = pasta + "/projeto.rav";
    zvtest::GravarTexto(arquivo, projeto);
    EXPECT_TRUE(modulo_.ExecutarDACTe(arquivo, pasta + "/", "135240000054321", ""));
    return Rasterizar(modulo_.ArquivoPDF, pasta + "/folha");
  }

  // The project with every field taken out of its texts: boxes, lines and captions only.
  static std::string SemCampos(const std::string& projeto) {
    return std::regex_replace(projeto, std::regex(R"(\{rvccCTe_\w+\.\w+(\|[^}]*)?\})"), "");
  }

  std::vector<Toque> Toques(const std::string& projeto, const std::string& nome) {
    const Imagem com = Folha(projeto, nome + "-com");
    const Imagem sem = Folha(SemCampos(projeto), nome + "-sem");
    EXPECT_EQ(com.largura, sem.largura);
    EXPECT_GT(com.largura, 1000);
    return ToquesNasBordas(com, sem);
  }

  static std::string Descrever(const std::vector<Toque>& toques) {
    std::string s;
    for (std::size_t i = 0; i < toques.size() && i < 15; ++i)
      s += "(" + std::to_string(toques[i].x * 25.4 / kDpi).substr(0, 5) + " mm, " +
           std::to_string(toques[i].y * 25.4 / kDpi).substr(0, 5) + " mm) ";
    return s;
  }

  zvtest::PastaTemporaria pasta_;
  std::unique_ptr<zv::TCTe> cte_;
  zv::TdmCTeReport modulo_;
  std::string projeto_;
};

TEST_F(BordasDACTe, NenhumValorDaPrimeiraFolhaTocaABordaDeSuaCelula) {
  const auto toques = Toques(projeto_, "padrao");
  EXPECT_TRUE(toques.empty()) << toques.size() << " pixels of values on cell borders, e.g. "
                              << Descrever(toques);
}

// The check itself: the nature of the operation drawn in a box that runs over the right border
// of the "TIPO DO CT-e" cell (x 72 mm) is found there.
TEST_F(BordasDACTe, ValorSobreABordaEEncontrado) {
  std::string projeto = projeto_;
  const std::string fim = "</relatorio>";
  projeto.insert(projeto.find(fim),
                 "<texto x=\"50\" y=\"35\" largura=\"40\" altura=\"5\" tamanho=\"8\" "
                 "quebrar=\"nao\">{rvccCTe_ide.natOp}</texto>\n");
  const auto toques = Toques(projeto, "cruzando");
  ASSERT_FALSE(toques.empty());
  const double mm = 25.4 / kDpi;
  const bool naBorda = std::any_of(toques.begin(), toques.end(), [&](const Toque& t) {
    return std::abs(t.x * mm - 72) < 0.5 && t.y * mm > 35 && t.y * mm < 40;
  });
  EXPECT_TRUE(naBorda) << Descrever(toques);
}

}  // namespace

// The report engine on small projects of its own: what the PDF says, where the text goes, how
// bands continue on further pages, images and barcodes, and the errors of a bad project.
#include "printing/motor_relatorio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>

#include "platform/data_hora.h"
#include "platform/erro.h"
#include "printing/bitmap.h"
#include "printing/fonte_conexoes.h"
#include "printing/leitura_pdf.h"
#include "support/test_support.h"

namespace {

using zv::TColuna;
using zv::TTipoColuna;
using zv::TValor;

// Wraps a body in a project whose single report is named rTeste. Blocks go before the report so
// that its use elements can name them.
std::string Projeto(const std::string& corpo, const std::string& blocos = "") {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<projeto>" + blocos +
         "<relatorio nome=\"rTeste\">" + corpo + "</relatorio></projeto>";
}

class MotorRelatorio : public ::testing::Test {
 protected:
  // Every test gets the one-row connection cab. Its columns are a text with accents and an
  // ampersand, money 1234567.891, a date-time, a null money value, and the situation CANCELADO.
  void SetUp() override {
    fonte_.Adicionar("cab",
                     {{"nome", TTipoColuna::Texto, 60},
                      {"total", TTipoColuna::Moeda, 20},
                      {"quando", TTipoColuna::DataHora, 0},
                      {"vazio", TTipoColuna::Moeda, 20},
                      {"situacao", TTipoColuna::Texto, 10}},
                     {{TValor::Texto("Transportes Ação & Cia"),
                       TValor::DeMoeda(zv::Moeda::DeDouble(1234567.891)),
                       TValor::DataHora(zv::CodificarDataHora({2024, 3, 5, 14, 7, 9, 0})), TValor(),
                       TValor::Texto("CANCELADO")}});
  }

  // Renders rTeste into saida.pdf in the temporary folder. The path is fixed, so a second call
  // replaces the first PDF.
  std::string Gerar(const std::string& xml) {
    const std::string pdf = pasta_.Arquivo("saida.pdf");
    zv::TMotorRelatorio::Executar(zv::TProjetoRelatorio::DeTexto(xml, "teste.rav"), "rTeste",
                                  fonte_, pdf);
    return pdf;
  }

  zvtest::PastaTemporaria pasta_;
  zvtest::FonteTeste fonte_;
};

// Money without a mask reads 1.234.567,89, with two decimals. The mask ###,###,##0.000 gives three
// decimals. In the date mask, nn is minutes. A null reads as nothing. {pagina}/{paginas} give the
// current and total page. Braces around a word that is no connection field stay as written.
TEST_F(MotorRelatorio, TextosFixosECamposComMascarasBrasileiras) {
  const std::string pdf = Gerar(Projeto(R"(
    <caixa x="10" y="10" largura="190" altura="40"/>
    <texto x="12" y="12" largura="180" altura="5" negrito="sim">Emitente: {cab.nome}</texto>
    <texto x="12" y="18" largura="180" altura="5">Total R$ {cab.total}</texto>
    <texto x="12" y="24" largura="180" altura="5">Peso {cab.total|###,###,##0.000} kg</texto>
    <texto x="12" y="30" largura="180" altura="5">Emissão {cab.quando|dd/mm/yyyy hh:nn}</texto>
    <texto x="12" y="36" largura="180" altura="5">Vazio [{cab.vazio}] Folha {pagina}/{paginas}</texto>
    <texto x="12" y="42" largura="180" altura="5">Chaves {literal} sem campo</texto>
  )"));
  const std::string texto = zvtest::TextoDoPdf(pdf);
  EXPECT_NE(texto.find("Emitente: Transportes Ação & Cia"), std::string::npos) << texto;
  EXPECT_NE(texto.find("Total R$ 1.234.567,89"), std::string::npos) << texto;
  EXPECT_NE(texto.find("Peso 1.234.567,891 kg"), std::string::npos) << texto;
  EXPECT_NE(texto.find("Emissão 05/03/2024 14:07"), std::string::npos) << texto;
  EXPECT_NE(texto.find("Vazio [] Folha 1/1"), std::string::npos) << texto;
  EXPECT_NE(texto.find("Chaves {literal} sem campo"), std::string::npos) << texto;
  EXPECT_EQ(zvtest::PaginasDoPdf(pdf), 1);
}

// Covers wrapping a long text in a 30 mm box, right and centre alignment, and shrinking a text
// that cannot wrap into a 3 mm high box.
TEST_F(MotorRelatorio, QuebraAlinhaEReduzTextoParaCaberNaCaixa) {
  const std::string longo =
      "primeira segunda terceira quarta quinta sexta sétima oitava nona décima undécima";
  const std::string pdf = Gerar(Projeto(
      "<texto x=\"20\" y=\"20\" largura=\"30\" altura=\"40\" tamanho=\"8\">" + longo +
      "</texto>"
      "<texto x=\"100\" y=\"20\" largura=\"50\" altura=\"5\" "
      "alinhamento=\"direita\">DIREITA</texto>"
      "<texto x=\"100\" y=\"30\" largura=\"50\" altura=\"5\" alinhamento=\"centro\">MEIO</texto>"
      "<texto x=\"100\" y=\"40\" largura=\"20\" altura=\"3\" tamanho=\"10\">"
      "comprimido numa caixa baixa</texto>"));
  // Boxes are in millimetres, but PalavrasDoPdf gives points: 72/25.4 ≈ 2.835 points per mm.
  const double pt = 72.0 / 25.4;
  std::vector<zvtest::PalavraPdf> palavras = zvtest::PalavrasDoPdf(pdf);
  double ultimaLinha = 0;
  int linhas = 0;
  // Counts distinct line tops among the words inside the first box, which spans 20 to 50 mm and
  // sits above 60 mm. A top more than 1 point below the last counted one starts a new line.
  for (const auto& p : palavras) {
    if (p.xMin >= 20 * pt - 0.5 && p.xMax <= 50 * pt + 0.5 && p.yMin < 60 * pt) {
      if (p.yMin > ultimaLinha + 1) {
        ++linhas;
        ultimaLinha = p.yMin;
      }
    }
  }
  EXPECT_GE(linhas, 4) << "the long text must wrap inside its 30 mm box";
  const std::string texto = zvtest::TextoDoPdf(pdf);
  for (const char* w : {"primeira", "sétima", "undécima", "comprimido", "baixa"})
    EXPECT_NE(texto.find(w), std::string::npos) << w;
  for (const auto& p : palavras) {
    if (p.texto == "DIREITA") {
      // The right edge of a right-aligned word meets the box's right side: 100 + 50 = 150 mm.
      EXPECT_NEAR(p.xMax, 150 * pt, 2.5);
    }
    if (p.texto == "MEIO") {
      // A centred word's midpoint is 100 + 50/2 = 125 mm.
      EXPECT_NEAR((p.xMin + p.xMax) / 2, 125 * pt, 1.5);
    }
    // The box spans 100 to 120 mm and is 3 mm high at size 10. A word height under 10 points shows
    // that the font was made smaller.
    if (p.texto == "comprimido" || p.texto == "baixa") {
      EXPECT_LE(p.xMax, 120 * pt + 0.5) << "shrunk text stays inside its box";
      EXPECT_LT(p.yMax - p.yMin, 10.0) << "the font was reduced";
    }
  }
}

// A block takes parameters as attributes of usar. {cab.{$coluna}} first becomes {cab.nome}.
// Conditions test equality, inequality and non-null, with ! for negation. Elements inside a group
// are placed relative to it.
TEST_F(MotorRelatorio, CondicoesBlocosEGrupos) {
  const std::string blocos =
      "<bloco nome=\"rotulo\"><texto x=\"0\" y=\"0\" largura=\"80\" altura=\"5\">"
      "{$titulo}: {cab.{$coluna}}</texto></bloco>";
  const std::string pdf = Gerar(Projeto(R"(
    <usar bloco="rotulo" x="10" y="10" titulo="NOME" coluna="nome"/>
    <grupo x="10" y="20" se="cab.situacao=CANCELADO">
      <usar bloco="rotulo" y="0" titulo="SITUACAO" coluna="situacao"/>
      <texto x="0" y="6" largura="80" altura="5" se="!cab.vazio">sem valor</texto>
      <texto x="0" y="12" largura="80" altura="5" se="cab.vazio">nao deve aparecer 1</texto>
    </grupo>
    <texto x="10" y="40" largura="80" altura="5" se="cab.situacao!=CANCELADO">nao deve aparecer 2</texto>
  )",
                                        blocos));
  const std::string texto = zvtest::TextoDoPdf(pdf);
  EXPECT_NE(texto.find("NOME: Transportes Ação & Cia"), std::string::npos) << texto;
  EXPECT_NE(texto.find("SITUACAO: CANCELADO"), std::string::npos) << texto;
  EXPECT_NE(texto.find("sem valor"), std::string::npos) << texto;
  EXPECT_EQ(texto.find("nao deve aparecer"), std::string::npos) << texto;
}

// A print reads only the report it renders (name in any letter case): a broken neighbour in the
// same project is neither built nor checked, yet still refused when the whole project is read.
// Attribute values with character references reach the block's parameters decoded.
TEST_F(MotorRelatorio, SoORelatorioImpressoELido) {
  // rOutro holds an unknown element. Reading every report throws, while naming RTESTE reads only
  // rTeste, and asking that project for rOutro throws.
  const std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<projeto>"
      "<bloco nome=\"rotulo\"><texto x=\"0\" y=\"0\" largura=\"80\" altura=\"5\">"
      "{$titulo}: {cab.nome}</texto></bloco>"
      "<relatorio nome=\"rOutro\"><circulo/></relatorio>"
      "<relatorio nome=\"rTeste\"><usar bloco=\"rotulo\" x=\"10\" y=\"10\" "
      "titulo=\"EMITENTE &amp; CIA &#65;\"/></relatorio></projeto>";
  EXPECT_THROW(zv::TProjetoRelatorio::DeTexto(xml, "teste.rav"), zv::Erro);
  const zv::TProjetoRelatorio projeto = zv::TProjetoRelatorio::DeTexto(xml, "teste.rav", "RTESTE");
  EXPECT_THROW(projeto.Relatorio("rOutro"), zv::Erro);
  const std::string pdf = pasta_.Arquivo("saida.pdf");
  zv::TMotorRelatorio::Executar(projeto, "rTeste", fonte_, pdf);
  const std::string texto = zvtest::TextoDoPdf(pdf);
  // &amp; and &#65; reach the text as & and A.
  EXPECT_NE(texto.find("EMITENTE & CIA A: Transportes Ação & Cia"), std::string::npos) << texto;
}

// The first region is 20 mm high with 5 mm rows in two columns: 4 × 2 = 8 rows. Each continuation
// region is 50 mm high: 10 × 2 = 20 rows. 60 rows need 8 + 20 + 20 + 12, which is four pages.
TEST_F(MotorRelatorio, BandaContinuaEmPaginasSeguintes) {
  std::vector<std::vector<TValor>> linhas;
  for (int i = 1; i <= 60; ++i) linhas.push_back({TValor::Texto("ITEM" + std::to_string(i))});
  fonte_.Adicionar("itens", {{"nome", TTipoColuna::Texto, 20}}, linhas);
  const std::string pdf = Gerar(Projeto(R"(
    <texto x="10" y="5" largura="60" altura="5">FL {pagina}/{paginas}</texto>
    <texto x="10" y="12" largura="60" altura="5" paginas="primeira">SO NA PRIMEIRA</texto>
    <texto x="10" y="12" largura="60" altura="5" paginas="continuacao">CONTINUACAO</texto>
    <banda conexao="itens" altura-linha="5" colunas="2">
      <regiao paginas="primeira" x="10" y="20" largura="100" altura="20"/>
      <regiao paginas="continuacao" x="10" y="20" largura="100" altura="50"/>
      <texto x="0" y="0" largura="50" altura="5">{itens.nome}</texto>
    </banda>
  )"));
  // 8 rows fit the first page (4 per column), 20 each further page: 8 + 20 + 20 + 12.
  ASSERT_EQ(zvtest::PaginasDoPdf(pdf), 4);
  std::map<std::string, int> paginaDe;
  for (const auto& p : zvtest::PalavrasDoPdf(pdf)) {
    // rfind with position 0 tests for the prefix ITEM. Each item must appear exactly once.
    if (p.texto.rfind("ITEM", 0) == 0) {
      EXPECT_EQ(paginaDe.count(p.texto), 0u) << p.texto << " printed twice";
      paginaDe[p.texto] = p.pagina;
    }
  }
  ASSERT_EQ(paginaDe.size(), 60u);
  EXPECT_EQ(paginaDe["ITEM8"], 1);
  EXPECT_EQ(paginaDe["ITEM9"], 2);
  EXPECT_EQ(paginaDe["ITEM28"], 2);
  EXPECT_EQ(paginaDe["ITEM29"], 3);
  EXPECT_EQ(paginaDe["ITEM60"], 4);
  const std::string texto = zvtest::TextoDoPdf(pdf);
  EXPECT_NE(texto.find("FL 1/4"), std::string::npos);
  EXPECT_NE(texto.find("FL 4/4"), std::string::npos);
  // The first form feed ends page 1 in pdftotext output.
  const std::size_t primeiraQuebra = texto.find('\f');
  EXPECT_LT(texto.find("SO NA PRIMEIRA"), primeiraQuebra);
  EXPECT_GT(texto.find("CONTINUACAO"), primeiraQuebra);
  // The connection is opened once even though its rows span four pages.
  EXPECT_EQ(fonte_.Aberturas("itens"), 1) << "a connection is opened once per run";
}

// "#conn" holds on the pages where a band of that connection prints rows, "!#conn" on the others:
// a frame drawn only where its rows go on.
TEST_F(MotorRelatorio, CondicaoDeLinhasDaBandaNaPagina) {
  // 30 items at 5 mm in 50 mm regions give 10 per page, so three pages. The first notes region is
  // 10 mm high, so it takes 2 notes, and the third goes on page 2.
  std::vector<std::vector<TValor>> itens, notas;
  for (int i = 1; i <= 30; ++i) itens.push_back({TValor::Texto("ITEM" + std::to_string(i))});
  for (int i = 1; i <= 3; ++i) notas.push_back({TValor::Texto("NOTA" + std::to_string(i))});
  fonte_.Adicionar("itens", {{"nome", TTipoColuna::Texto, 20}}, itens);
  fonte_.Adicionar("notas", {{"nome", TTipoColuna::Texto, 20}}, notas);
  const std::string pdf = Gerar(Projeto(R"(
    <texto x="10" y="5" largura="60" altura="5" se="#itens">QUADRO DE ITENS</texto>
    <grupo paginas="continuacao" se="#notas">
      <texto x="10" y="12" largura="60" altura="5">QUADRO DE NOTAS</texto>
    </grupo>
    <texto x="100" y="12" largura="60" altura="5" se="!#notas">SEM NOTAS AQUI</texto>
    <banda conexao="itens" altura-linha="5">
      <regiao paginas="primeira" x="10" y="20" largura="50" altura="50"/>
      <regiao paginas="continuacao" x="10" y="20" largura="50" altura="50"/>
      <texto x="0" y="0" largura="50" altura="5">{itens.nome}</texto>
    </banda>
    <banda conexao="notas" altura-linha="5">
      <regiao paginas="primeira" x="100" y="20" largura="50" altura="10"/>
      <regiao paginas="continuacao" x="100" y="20" largura="50" altura="50"/>
      <texto x="0" y="0" largura="50" altura="5">{notas.nome}</texto>
    </banda>
  )"));
  // Items: 10 + 10 + 10 over three pages; notes: 2 on the first page, 1 on the second.
  ASSERT_EQ(zvtest::PaginasDoPdf(pdf), 3);
  std::map<int, std::string> pagina;
  // Joins each page's words with spaces so that phrases can be searched per page.
  for (const auto& p : zvtest::PalavrasDoPdf(pdf)) pagina[p.pagina] += p.texto + " ";
  EXPECT_NE(pagina[1].find("QUADRO DE ITENS"), std::string::npos);
  EXPECT_NE(pagina[3].find("QUADRO DE ITENS"), std::string::npos);
  // The group needs both a continuation page and note rows on that page, which only page 2 has.
  EXPECT_EQ(pagina[1].find("QUADRO DE NOTAS"), std::string::npos) << "continuation sheets only";
  EXPECT_NE(pagina[2].find("QUADRO DE NOTAS"), std::string::npos) << pagina[2];
  EXPECT_EQ(pagina[3].find("QUADRO DE NOTAS"), std::string::npos) << pagina[3];
  EXPECT_EQ(pagina[2].find("SEM NOTAS AQUI"), std::string::npos);
  EXPECT_NE(pagina[3].find("SEM NOTAS AQUI"), std::string::npos);
  // # takes a connection name only. A column after it is refused when the project is read.
  EXPECT_THROW(
      zv::TProjetoRelatorio::DeTexto(
          Projeto(R"(<texto x="1" y="1" largura="5" altura="5" se="#itens.nome">x</texto>)"),
          "teste.rav"),
      zv::Erro);
}

// A text that does not fit even at the smallest size keeps the lines that fit whole and leaves
// the others out: no line is drawn cut in half at the box's edge.
TEST_F(MotorRelatorio, LinhasQueNaoCabemFicamDeFora) {
  // Forty words of ten characters go into a 40 × 4 mm box at size 8, centred vertically.
  std::string longo;
  for (int i = 1; i <= 40; ++i) longo += "PALAVRA" + std::to_string(100 + i) + " ";
  const std::string pdf =
      Gerar(Projeto("<texto x=\"20\" y=\"20\" largura=\"40\" altura=\"4\" tamanho=\"8\" "
                    "vertical=\"meio\">" +
                    longo + "</texto>"));
  const double pt = 72.0 / 25.4;
  int palavras = 0;
  for (const auto& p : zvtest::PalavrasDoPdf(pdf)) {
    ++palavras;
    // Every drawn word lies between the box's top (20 mm) and bottom (24 mm), within half a point.
    EXPECT_GE(p.yMin, 20 * pt - 0.5) << p.texto;
    EXPECT_LE(p.yMax, 24 * pt + 0.5) << p.texto;
  }
  EXPECT_GT(palavras, 0);
  // Some words are drawn, but not all forty. The first line is kept.
  EXPECT_LT(palavras, 40);
  EXPECT_NE(zvtest::TextoDoPdf(pdf).find("PALAVRA101"), std::string::npos) << "the first line";
}

// Page 1 at 100 dpi in grey levels (pdftoppm): the darkest pixel of a rectangle in mm.
class PaginaCinza {
 public:
  // Renders page 1 to base-1.pgm and reads a binary PGM: the P5 header, width, height and maximum
  // grey, then one byte per pixel.
  PaginaCinza(const std::string& pdf, const std::string& pasta) {
    const std::string base = pasta + "/pagina";
    const std::string comando = "pdftoppm -r 100 -gray -f 1 -l 1 '" + pdf + "' '" + base + "'";
    EXPECT_EQ(std::system(comando.c_str()), 0);
    const std::string pgm = zvtest::LerTexto(base + "-1.pgm");
    std::size_t pos = 0;
    auto numero = [&] {
      while (pos < pgm.size() && (pgm[pos] == ' ' || pgm[pos] == '\n')) ++pos;
      const std::size_t inicio = pos;
      while (pos < pgm.size() && pgm[pos] >= '0' && pgm[pos] <= '9') ++pos;
      return std::stoi(pgm.substr(inicio, pos - inicio));
    };
    // Starts after the two characters P5.
    pos = 2;  // "P5"
    largura_ = numero();
    altura_ = numero();
    numero();  // maximum grey
    // pos + 1 skips the single blank that ends the header before the pixel bytes.
    cinza_ = pgm.substr(pos + 1);
  }
  // Converts mm to pixels at 100 dpi, about 3.94 px/mm, and scans [x1,x2) × [y1,y2), clipped to
  // the image. It returns 255 (white) when nothing darker is found or the rectangle is empty.
  int MaisEscuro(double x1, double y1, double x2, double y2) const {
    int menor = 255;
    const double px = 100 / 25.4;
    for (int y = static_cast<int>(y1 * px); y < static_cast<int>(y2 * px) && y < altura_; ++y)
      for (int x = static_cast<int>(x1 * px); x < static_cast<int>(x2 * px) && x < largura_; ++x)
        menor = std::min(menor, static_cast<int>(static_cast<unsigned char>(
                                    cinza_[static_cast<std::size_t>(y * largura_ + x)])));
    return menor;
  }

 private:
  int largura_ = 0, altura_ = 0;
  std::string cinza_;
};

// A line that does not fit even at the smallest size is cut at its box's edge; a text that fits
// is drawn whole, accents and descenders included.
TEST_F(MotorRelatorio, TextoCortadoSoNaBordaDaCaixa) {
  // The first box spans 20 to 35 mm and may not wrap, so 24 Ws cannot fit and the line is cut at
  // 35 mm. The second text fits its 30 mm box whole.
  const std::string pdf = Gerar(Projeto(
      "<texto x=\"20\" y=\"20\" largura=\"15\" altura=\"6\" tamanho=\"8\" quebrar=\"nao\">"
      "WWWWWWWWWWWWWWWWWWWWWWWW</texto>"
      "<texto x=\"60\" y=\"20\" largura=\"30\" altura=\"6\" tamanho=\"8\">ÁÇÃO gjpq</texto>"));
  const PaginaCinza pagina(pdf, pasta_.Caminho());
  // Dark pixels in the last 5 mm of the first box show the line reaches its edge.
  EXPECT_LT(pagina.MaisEscuro(30, 20, 35, 26), 128) << "the line reaches its box's edge";
  // From 35.5 mm to the second box at 60 mm, and slightly above and below the box, the page stays
  // white.
  EXPECT_EQ(pagina.MaisEscuro(35.5, 19, 60, 27), 255) << "and nothing of it goes past it";
  EXPECT_LT(pagina.MaisEscuro(60, 20, 90, 26), 128);
  EXPECT_NE(zvtest::TextoDoPdf(pdf).find("ÁÇÃO gjpq"), std::string::npos);
}

TEST_F(MotorRelatorio, ImagensDeArquivoEDeColunaBinaria) {
  // A 21 × 21 bitmap with a black diagonal is passed as BMP bytes in a blob column.
  zv::TBitmap quadrado(21, 21);
  for (int i = 0; i < 21; ++i) quadrado.DefinirPixel(i, i, 0, 0, 0);
  const std::string dados = zvtest::PastaFonte() + "/tests/printing/dados/";
  fonte_.Adicionar("img",
                   {{"png", TTipoColuna::Texto, 255},
                    {"jpg", TTipoColuna::Texto, 255},
                    {"falta", TTipoColuna::Texto, 255},
                    {"bmp", TTipoColuna::Blob, 60}},
                   {{TValor::Texto(dados + "logo.png"), TValor::Texto(dados + "logo.jpg"),
                     TValor::Texto(pasta_.Arquivo("nao-existe.png")),
                     TValor::Blob(zv::BitmapParaBMP(quadrado))}});
  const std::string pdf = Gerar(Projeto(R"(
    <imagem x="10" y="10" largura="30" altura="15" arquivo="{img.png}"/>
    <imagem x="50" y="10" largura="30" altura="15" arquivo="{img.jpg}"/>
    <imagem x="90" y="10" largura="30" altura="15" arquivo="{img.falta}"/>
    <imagem x="130" y="10" largura="25" altura="25" dados="img.bmp"/>
  )"));
  auto imagens = zvtest::ImagensDoPdf(pdf);
  std::vector<std::pair<int, int>> tamanhos;
  for (const auto& i : imagens) tamanhos.emplace_back(i.largura, i.altura);
  std::sort(tamanhos.begin(), tamanhos.end());
  // Sizes are sorted because image order is not checked. The missing file yields no image, so
  // there are three. {21,21} is the bitmap; the other two sizes come from the files in dados.
  const std::vector<std::pair<int, int>> esperado{{21, 21}, {40, 30}, {96, 48}};
  EXPECT_EQ(tamanhos, esperado);
}

// Skipped without zbarimg. One barcode takes its value from a field and one from a literal, and
// both must read back as CODE-128.
TEST_F(MotorRelatorio, CodigoDeBarrasLegivel) {
  if (!zvtest::TemLeitorDeCodigos()) GTEST_SKIP() << "zbarimg not installed";
  const std::string chave = "35240312345678000195570010000012341000012345";
  fonte_.Adicionar("id", {{"chave", TTipoColuna::Texto, 44}}, {{TValor::Texto(chave)}});
  const std::string pdf = Gerar(Projeto(
      R"(<codigobarras x="20" y="20" largura="90" altura="15" valor="{id.chave}"/>
         <codigobarras x="20" y="50" largura="60" altura="12" valor="Ab-12"/>)"));
  const auto codigos = zvtest::CodigosDoPdf(pdf, pasta_.Caminho());
  EXPECT_NE(std::find(codigos.begin(), codigos.end(), "CODE-128:" + chave), codigos.end());
  EXPECT_NE(std::find(codigos.begin(), codigos.end(), "CODE-128:Ab-12"), codigos.end());
}

// One bad project: its XML, the report asked for, and a fragment the error message must contain.
struct CasoErro {
  const char* nome;
  std::string xml;
  const char* relatorio;
  const char* mensagem;
};

class ErrosDoMotor : public MotorRelatorio, public ::testing::WithParamInterface<CasoErro> {};

// The run must throw zv::Erro, and no file may be left at the output path.
TEST_P(ErrosDoMotor, ParamComMensagemClaraESemPdf) {
  const CasoErro& caso = GetParam();
  const std::string pdf = pasta_.Arquivo("saida.pdf");
  try {
    zv::TMotorRelatorio::Executar(zv::TProjetoRelatorio::DeTexto(caso.xml, "teste.rav"),
                                  caso.relatorio, fonte_, pdf);
    FAIL() << "no error";
  } catch (const zv::Erro& e) {
    EXPECT_NE(std::string(e.what()).find(caso.mensagem), std::string::npos) << e.what();
  }
  // access returns non-zero when the file does not exist.
  EXPECT_NE(access(pdf.c_str(), F_OK), 0) << "no PDF after a failed run";
}

// The last case declares only a first region, 10 mm high, for 50 mm rows. Case names become test
// names.
INSTANTIATE_TEST_SUITE_P(
    Projetos, ErrosDoMotor,
    ::testing::Values(
        CasoErro{"RelatorioInexistente", Projeto(""), "rOutro",
                 "Relatório rOutro não encontrado no projeto teste.rav"},
        CasoErro{"XmlMalFormado", "<projeto><relatorio nome=\"rTeste\">", "rTeste",
                 "Projeto de relatório teste.rav ilegível"},
        CasoErro{"RaizErrada", "<outro/>", "rTeste", "a raiz deve ser <projeto>"},
        CasoErro{"ConexaoInexistente",
                 Projeto("<texto x=\"1\" y=\"1\" largura=\"9\" altura=\"9\">{xx.a}</texto>"),
                 "rTeste", "Conexão de dados xx não encontrada"},
        CasoErro{"ColunaInexistente",
                 Projeto("<texto x=\"1\" y=\"1\" largura=\"9\" altura=\"9\">{cab.xyz}</texto>"),
                 "rTeste", "Coluna xyz não existe na conexão de dados cab"},
        CasoErro{"ElementoDesconhecido", Projeto("<circulo/>"), "rTeste",
                 "elemento desconhecido: circulo"},
        CasoErro{"NumeroInvalido", Projeto("<caixa x=\"1,5\" y=\"1\" largura=\"9\" altura=\"9\"/>"),
                 "rTeste", "atributo x não é um número"},
        CasoErro{"BlocoInexistente", Projeto("<usar bloco=\"nada\"/>"), "rTeste",
                 "bloco não definido: nada"},
        CasoErro{"BandaSemContinuacao",
                 Projeto("<banda conexao=\"cab\" altura-linha=\"50\"><regiao paginas=\"primeira\" "
                         "x=\"0\" y=\"0\" largura=\"10\" altura=\"10\"/></banda>"),
                 "rTeste", "não cabem no relatório rTeste"}),
    [](const auto& info) { return std::string(info.param.nome); });

// Loading a project file that does not exist must fail with a readable message.
TEST_F(MotorRelatorio, ProjetoIlegivelNoDisco) {
  try {
    zv::TProjetoRelatorio::Carregar(pasta_.Arquivo("nao-existe.rav"));
    FAIL() << "no error";
  } catch (const zv::Erro& e) {
    EXPECT_NE(std::string(e.what()).find("Não foi possível ler o projeto de relatório"),
              std::string::npos);
  }
}

// torta declares two columns but writes one. trocada, with no open callback, declares money but
// writes text. Reading row 0 must throw in both cases.
TEST_F(MotorRelatorio, ConexaoQueQuebraSuaDeclaracaoDeColunas) {
  zv::TConexaoPersonalizada torta(
      "torta", [](zv::TConexaoPersonalizada& c) { c.DefinirLinhas(1); },
      [](zv::TConexaoPersonalizada& c) {
        c.DefinirColuna("a", TTipoColuna::Texto, 1);
        c.DefinirColuna("b", TTipoColuna::Moeda, 1);
      },
      [](zv::TConexaoPersonalizada& c) { c.EscreverTexto("só uma"); });
  EXPECT_THROW(torta.Linha(0), zv::Erro);
  zv::TConexaoPersonalizada trocada(
      "trocada", nullptr,
      [](zv::TConexaoPersonalizada& c) { c.DefinirColuna("v", TTipoColuna::Moeda, 1); },
      [](zv::TConexaoPersonalizada& c) { c.EscreverTexto("1,00"); });
  EXPECT_THROW(trocada.Linha(0), zv::Erro);
}

}  // namespace

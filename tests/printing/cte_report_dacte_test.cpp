// The DACTE printed from the default report project: what the PDF says, its sheets, its codes,
// its captions, the errors of a bad project, the private project copy and the file names.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "document/cte_leitor.h"
#include "platform/erro.h"
#include "platform/texto.h"
#include "printing/cte_impressao.h"
#include "printing/cte_report.h"
#include "printing/documento_pdf.h"
#include "printing/leitura_pdf.h"
#include "printing/projeto_relatorio.h"
#include "printing/quebra_texto.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

// Returns bare file names, not paths, sorted so that comparisons with expected vectors do not
// depend on directory order. directory_iterator throws if the folder is missing.
std::vector<std::string> Arquivos(const std::string& pasta) {
  std::vector<std::string> nomes;
  for (const auto& e : fs::directory_iterator(pasta)) nomes.push_back(e.path().filename());
  std::sort(nomes.begin(), nomes.end());
  return nomes;
}

// The pale red pixels of the notices drawn across the first sheet, at 60 dpi.
struct MarcaDAgua {
  // Resolution of the rendered page. Millimetre distances are turned into pixels as mm / 25.4 *
  // kDpi, truncated; e.g. 5 mm gives 11.81, so 11 pixels.
  static constexpr int kDpi = 60;
  int largura = 0, altura = 0;
  std::vector<bool> pixels;
  // Coordinates off the image read as false, so neighbourhood scans can step past the edges
  // without bounds checks of their own.
  bool operator()(int x, int y) const {
    return x >= 0 && y >= 0 && x < largura && y < altura &&
           pixels[static_cast<std::size_t>(y * largura + x)];
  }
};

// Renders only page 1 with pdftoppm, parses the binary PPM and marks each pale red pixel. Any
// failure returns a mark of width 0, which callers catch with ASSERT_GT on largura.
MarcaDAgua LerMarcaDAgua(const std::string& pdf, const std::string& imagem) {
  MarcaDAgua marca;
  // -singlefile makes pdftoppm write imagem + ".ppm" with no page number appended, which is the
  // name read next.
  if (zvtest::Executar({"pdftoppm", "-r", std::to_string(MarcaDAgua::kDpi), "-f", "1", "-l", "1",
                        "-singlefile", pdf, imagem})
          .codigo != 0)
    return marca;
  const std::string ppm = zvtest::LerTexto(imagem + ".ppm");
  int maximo = 0, lidos = 0;
  // %n stores how many characters the header used up to the maximum value. If fewer than three
  // numbers are read, an empty mark is returned.
  if (std::sscanf(ppm.c_str(), "P6 %d %d %d%n", &marca.largura, &marca.altura, &maximo, &lidos) !=
      3)
    return {};
  // The +1 skips the single whitespace byte that ends the header before the raw RGB bytes.
  const std::size_t inicio = static_cast<std::size_t>(lidos) + 1;
  marca.pixels.resize(static_cast<std::size_t>(marca.largura * marca.altura));
  for (std::size_t p = 0; p < marca.pixels.size(); ++p) {
    // Three bytes per pixel, row by row, so pixel p starts 3p bytes after the header.
    const std::size_t i = inicio + 3 * p;
    const int r = static_cast<unsigned char>(ppm[i]), g = static_cast<unsigned char>(ppm[i + 1]),
              b = static_cast<unsigned char>(ppm[i + 2]);
    // Pale red means red above 200, red exceeding green by more than 12, and green and blue within
    // 12 of each other. E.g. (240, 200, 200) counts; white (255, 255, 255) fails because r - g is
    // 0.
    marca.pixels[p] = r > 200 && r - g > 12 && std::abs(g - b) < 12;
  }
  return marca;
}

// Runs from a project copied into a temporary folder: the print writes its private copy beside
// the project it is given.
class Dacte : public ::testing::Test {
 protected:
  // Gives each party a distinct name so that tests can tell every box apart in the extracted text,
  // then points the module at the document before any print.
  void SetUp() override {
    cte_ = zvtest::CriarCTeImpressao();
    cte_->Rem.xNome = "REMETENTE DE TESTE LTDA";
    cte_->Dest.xNome = "DESTINATARIO DE TESTE SA";
    cte_->Exped->xNome = "EXPEDIDOR DE TESTE ME";
    cte_->Receb->xNome = "RECEBEDOR DE TESTE EIRELI";
    cte_->Ide.Toma4.xNome = "TOMADOR DE TESTE COOPERATIVA";
    modulo_.Documento = cte_.get();
    fs::create_directories(projetos_);
    fs::create_directories(pdfs_);
    projeto_ = projetos_ + "/ConhecimentoTransporteEletronico.rav";
    fs::copy_file(zvtest::PastaFonte() + "/report/ConhecimentoTransporteEletronico.rav", projeto_);
  }

  // Prints with a fixed protocol and the test logo into the PDF folder, with a trailing separator.
  // A false result is recorded, but the module's ArquivoPDF is still returned.
  std::string Imprimir() {
    EXPECT_TRUE(modulo_.ExecutarDACTe(projeto_, pdfs_ + "/", "135240000054321", logo_));
    return modulo_.ArquivoPDF;
  }

  // Declared before the members initialised from it: members are built in declaration order, so
  // moving it below projetos_ would call Arquivo on an unconstructed folder.
  zvtest::PastaTemporaria pasta_;
  std::string projetos_ = pasta_.Arquivo("Report");
  std::string pdfs_ = pasta_.Arquivo("PDF");
  std::string projeto_;
  std::string logo_ = zvtest::PastaFonte() + "/tests/printing/dados/logo.png";
  std::unique_ptr<zv::TCTe> cte_;
  zv::TdmCTeReport modulo_;
};

TEST_F(Dacte, CTeCompletoDizTudoQueODocumentoTraz) {
  // The ID carries a three-character prefix before the 44-character key; the key alone names the
  // PDF.
  const std::string chave = cte_->infCTe.ID.substr(3);
  const std::string pdf = Imprimir();
  EXPECT_EQ(pdf, pdfs_ + "/" + chave + ".pdf");
  // Checked after printing, so ExecutarDACTe must store the protocol it is given in the document's
  // infProt.
  EXPECT_EQ(cte_->infProt.nProt, "135240000054321") << "the protocol given is the one printed";
  EXPECT_EQ(zvtest::PaginasDoPdf(pdf), 1);
  const std::string texto = zvtest::TextoCorridoDoPdf(pdf);
  std::string grupos;
  // Splits the 44-character key into 11 groups of four, joined by single spaces with none after
  // the last, as the key is printed.
  for (int i = 0; i < 44; i += 4) grupos += chave.substr(i, 4) + (i < 40 ? " " : "");
  for (const std::string& esperado :
       {std::string("DACTE"),
        std::string("TRANSPORTADORA EXEMPLO LTDA"),
        std::string("REMETENTE DE TESTE LTDA"),
        std::string("DESTINATARIO DE TESTE SA"),
        std::string("EXPEDIDOR DE TESTE ME"),
        std::string("RECEBEDOR DE TESTE EIRELI"),
        std::string("TOMADOR DE TESTE COOPERATIVA"),
        grupos,
        std::string("135240000054321"),
        std::string("FL 1/1"),
        std::string("RODOVIÁRIO"),
        std::string("10/05/2024 14:30:15"),
        std::string("6353 - PRESTACAO DE SERVICO DE TRANSPORTE"),
        std::string("FLORIANOPOLIS - SC"),
        std::string("SAO PAULO - SP"),
        std::string("FRETE PESO"),
        std::string("1.200,00"),
        std::string("PEDAGIO"),
        std::string("300,00"),
        std::string("1.500,00"),
        std::string("25.000,00"),
        std::string("1.250,500"),
        std::string("00-ICMS NORMAL"),
        std::string("180,00"),
        std::string("12,00"),
        std::string("ELETRONICOS"),
        std::string("CHAVE: " + zvtest::ChaveExemplo(55, 1001)),
        std::string("CHAVE: " + zvtest::ChaveExemplo(55, 1002)),
        std::string("11.222.333/0001-81"),
        std::string("Mercadoria fragil & sensivel <manusear com cuidado>"),
        std::string("Informações Adicionais de Interesse do Fisco: ICMS DESTACADO"),
        std::string("RNTRC DA EMPRESA"),
        std::string("12345678"),
        std::string("EMITIDO EM AMBIENTE DE HOMOLOGAÇÃO – SEM VALOR FISCAL"),
        std::string("CT-E EMITIDO EM AMBIENTE DE HOMOLOGAÇÃO!"),
        std::string("ZevuVAr 4.0.2")})
    EXPECT_NE(texto.find(esperado), std::string::npos) << esperado << "\n" << texto;
  // No cancellation protocol was set on the module, so no cancellation wording may appear.
  EXPECT_EQ(texto.find("CANCELAD"), std::string::npos);

  const auto imagens = zvtest::ImagensDoPdf(pdf);
  // Images are compared by position: the first must be the logo, whose width is checked.
  ASSERT_EQ(imagens.size(), 2u) << "logo and QR code";
  EXPECT_EQ(imagens[0].largura, 96) << "the logo";
}

TEST_F(Dacte, CodigosDeBarrasEQRCodeSaoLegiveis) {
  // Without the reader the codes cannot be decoded, so the test is skipped rather than failed.
  if (!zvtest::TemLeitorDeCodigos()) GTEST_SKIP() << "zbarimg not installed";
  const auto codigos = zvtest::CodigosDoPdf(Imprimir(), pasta_.Caminho());
  // Entries take the TYPE:data form of the reader's output. The Code 128 barcode carries the bare
  // key, and the QR code carries what qrCodCTe() returns.
  const std::vector<std::string> esperado{"CODE-128:" + cte_->infCTe.ID.substr(3),
                                          "QR-Code:" + cte_->qrCodCTe()};
  for (const auto& e : esperado)
    EXPECT_NE(std::find(codigos.begin(), codigos.end(), e), codigos.end()) << e;
}

// An issuer registered with letters: its CNPJ masked with them, the key in groups, and a barcode
// a reader takes back to the same key.
TEST_F(Dacte, EmitenteAlfanumerico) {
  // A 14-character CNPJ with letters. The ASSERT confirms that ChaveExemplo placed it at key
  // positions 6 to 19 before anything is printed.
  constexpr const char* kCnpj = "12ABC34501DE35";
  cte_->Emit.CNPJ = kCnpj;
  cte_->infCTe.ID = "CTe" + zvtest::ChaveExemplo(57, 1234, kCnpj);
  const std::string chave = cte_->infCTe.ID.substr(3);
  ASSERT_EQ(chave.substr(6, 14), kCnpj);
  const std::string pdf = Imprimir();
  const std::string texto = zvtest::TextoCorridoDoPdf(pdf);
  // The mask groups the characters 2.3.3/4-2, letters included.
  EXPECT_NE(texto.find("12.ABC.345/01DE-35"), std::string::npos) << texto;
  EXPECT_NE(texto.find(chave.substr(4, 4) + " " + chave.substr(8, 4) + " " + chave.substr(12, 4)),
            std::string::npos)
      << texto;
  // The text checks above have already run; only the barcode part depends on the reader.
  if (!zvtest::TemLeitorDeCodigos()) GTEST_SKIP() << "zbarimg not installed";
  const auto codigos = zvtest::CodigosDoPdf(pdf, pasta_.Caminho());
  EXPECT_NE(std::find(codigos.begin(), codigos.end(), "CODE-128:" + chave), codigos.end());
}

TEST_F(Dacte, CanceladoEmProducao) {
  // The production environment removes the environment notice, and the cancellation protocol set
  // on the module turns on the cancellation notice.
  cte_->Ide.tpAmb = zv::taProducao;
  modulo_.ProtocoloCancelamento = "135240000099999";
  const std::string texto = zvtest::TextoCorridoDoPdf(Imprimir());
  EXPECT_NE(texto.find("CT-E CANCELADO!"), std::string::npos) << texto;
  EXPECT_NE(texto.find("PROTOCOLO DE CANCELAMENTO DO CT-E: 135240000099999"), std::string::npos);
  EXPECT_NE(texto.find("Consulta em http://www.cte.fazenda.gov.br/portal"), std::string::npos);
  EXPECT_EQ(texto.find("HOMOLOGAÇÃO"), std::string::npos);
}

TEST_F(Dacte, SessentaDocumentosContinuamNaFolhaSeguinte) {
  // Replaces the sample's notes with 60 generated ones, whose keys are ChaveExemplo(55, 5000 + i)
  // for i from 0 to 59.
  cte_->infCTeNorm->infDoc.infNFe.Clear();
  zvtest::AdicionarNotasEletronicas(*cte_, 60);
  const std::string pdf = Imprimir();
  ASSERT_EQ(zvtest::PaginasDoPdf(pdf), 2);
  std::map<std::string, int> folha;
  for (const auto& p : zvtest::PalavrasDoPdf(pdf))
    if (p.texto.size() == 44 && p.texto.substr(20, 2) == "55") folha[p.texto] = p.pagina;
  ASSERT_EQ(folha.size(), 60u) << "every document printed once";
  int naPrimeira = 0;
  for (int i = 0; i < 60; ++i) {
    const int f = folha[zvtest::ChaveExemplo(55, 5000 + i)];
    // The first sheet holds 9 rows of two documents between the IBS/CBS line of the tax area
    // and the cargo flow.
    EXPECT_EQ(f, i < 18 ? 1 : 2) << i;
    if (f == 1) ++naPrimeira;
  }
  EXPECT_EQ(naPrimeira, 18);
  const std::string texto = zvtest::TextoCorridoDoPdf(pdf);
  // The sheet break in the extracted text is a form feed. Positions before it belong to sheet 1
  // and positions after it to sheet 2.
  const std::size_t quebra = texto.find('\f');
  EXPECT_LT(texto.find("FL 1/2"), quebra);
  EXPECT_GT(texto.find("FL 2/2"), quebra);
  EXPECT_GT(texto.find("DOCUMENTOS ORIGINÁRIOS (CONTINUAÇÃO)"), quebra);
  // The continuation sheet repeats the header: key, protocol, issuer.
  const std::string segunda = texto.substr(quebra);
  EXPECT_NE(segunda.find("135240000054321"), std::string::npos);
  EXPECT_NE(segunda.find("TRANSPORTADORA EXEMPLO LTDA"), std::string::npos);
  // Sheet 2 repeats the header but not the party boxes, so the sender's name appears only on sheet
  // 1.
  EXPECT_EQ(segunda.find("REMETENTE DE TESTE LTDA"), std::string::npos);
}

// A broken-project case. mensagem is searched as a substring of the error text, so it can be a
// fragment.
struct CasoProjetoRuim {
  const char* nome;
  const char* conteudo;  // nullptr: no project file at all
  const char* mensagem;
};

// SetUp still copies the good project; each case then removes it, or overwrites it with its own
// content.
class ProjetoRuim : public Dacte, public ::testing::WithParamInterface<CasoProjetoRuim> {};

TEST_P(ProjetoRuim, ErroClaroSemPdfENadaDeixado) {
  // Removing first means a null conteudo leaves no project file at all.
  fs::remove(projeto_);
  if (GetParam().conteudo) zvtest::GravarTexto(projeto_, GetParam().conteudo);
  try {
    // FAIL runs only if nothing is thrown. The checks after the try run either way, so the folders
    // are always inspected.
    modulo_.ExecutarDACTe(projeto_, pdfs_ + "/", "1", "");
    FAIL() << "no error";
  } catch (const zv::Erro& e) {
    EXPECT_NE(std::string(e.what()).find(GetParam().mensagem), std::string::npos) << e.what();
  }
  EXPECT_TRUE(Arquivos(pdfs_).empty());
  // After a failure the Report folder must hold exactly what the test put there: the bad project,
  // or nothing.
  const std::vector<std::string> sobra =
      GetParam().conteudo ? std::vector<std::string>{"ConhecimentoTransporteEletronico.rav"}
                          : std::vector<std::string>{};
  EXPECT_EQ(Arquivos(projetos_), sobra) << "nothing is left beside the project";
}

INSTANTIATE_TEST_SUITE_P(
    Casos, ProjetoRuim,
    ::testing::Values(
        CasoProjetoRuim{"SemArquivo", nullptr, "Não foi possível ler o projeto de relatório"},
        CasoProjetoRuim{"XmlQuebrado", "<projeto><relatorio", "ilegível"},
        CasoProjetoRuim{"SemRelatorioDACTe", "<projeto><relatorio nome=\"rDACCe\"/></projeto>",
                        "Relatório rDACTe não encontrado no projeto"},
        CasoProjetoRuim{"ColunaQueNaoExiste",
                        "<projeto><relatorio nome=\"rDACTe\"><texto x=\"1\" y=\"1\" largura=\"5\" "
                        "altura=\"5\">{rvccCTe_ide.naoExiste}</texto></relatorio></projeto>",
                        "Coluna naoExiste não existe na conexão de dados rvccCTe_ide"}),
    [](const auto& info) { return std::string(info.param.nome); });

// Printing twice must overwrite the PDF. One file remains, and it still has one page rather than
// two sheets' worth.
TEST_F(Dacte, NadaDeixadoJuntoAoProjetoEPdfSobrescrito) {
  Imprimir();
  const std::string pdf = Imprimir();
  EXPECT_EQ(Arquivos(projetos_), std::vector<std::string>{"ConhecimentoTransporteEletronico.rav"});
  EXPECT_EQ(Arquivos(pdfs_), std::vector<std::string>{cte_->infCTe.ID.substr(3) + ".pdf"});
  EXPECT_EQ(zvtest::PaginasDoPdf(pdf), 1);
}

// Without a trailing separator the folder path acts as a name prefix, giving "PDF<key>.pdf" in the
// temporary folder beside the PDF folder.
TEST_F(Dacte, PastaSemSeparadorFinalEPrefixoDoNome) {
  modulo_.ExecutarDACTe(projeto_, pdfs_, "1", "");
  const std::string esperado = pdfs_ + cte_->infCTe.ID.substr(3) + ".pdf";
  EXPECT_EQ(modulo_.ArquivoPDF, esperado);
  EXPECT_EQ(access(esperado.c_str(), F_OK), 0) << "written beside the folder";
}

TEST_F(Dacte, PastaDePdfInexistenteEErro) {
  // A missing output folder raises zv::Erro and still leaves nothing beside the project.
  EXPECT_THROW(modulo_.ExecutarDACTe(projeto_, pasta_.Arquivo("nao/existe/"), "1", ""), zv::Erro);
  EXPECT_EQ(Arquivos(projetos_), std::vector<std::string>{"ConhecimentoTransporteEletronico.rav"});
}

TEST_F(Dacte, IdQueSairiaDaPastaERecusado) {
  // A key part that climbs out of the folder is refused with an error instead of being used as a
  // file name.
  cte_->infCTe.ID = "CTe../../x";
  EXPECT_THROW(modulo_.ExecutarDACTe(projeto_, pdfs_ + "/", "1", ""), zv::Erro);
  EXPECT_EQ(Arquivos(projetos_), std::vector<std::string>{"ConhecimentoTransporteEletronico.rav"});
}

// CT-e files written by other software print without error and show their key.
class ArquivosReais : public Dacte, public ::testing::WithParamInterface<const char*> {};

TEST_P(ArquivosReais, ImprimeSemErro) {
  zv::TCTe lido("-03:00");
  // TCTeR fills lido from the XML file; the module then prints that document with the protocol
  // read from the file.
  zv::TCTeR leitor(lido);
  ASSERT_TRUE(
      leitor.Leitor.AbrirArquivo(zvtest::PastaShared() + "/fixtures/real-world/" + GetParam()));
  leitor.LerXml();
  modulo_.Documento = &lido;
  ASSERT_TRUE(modulo_.ExecutarDACTe(projeto_, pdfs_ + "/", lido.infProt.nProt, ""));
  const std::string texto = zvtest::TextoCorridoDoPdf(modulo_.ArquivoPDF);
  std::string chave = lido.infCTe.ID;
  std::string grupos;
  // Builds groups of four joined by single spaces; pop_back removes the space left after the last
  // group.
  for (std::size_t i = 0; i < chave.size(); i += 4) grupos += chave.substr(i, 4) + " ";
  grupos.pop_back();
  EXPECT_NE(texto.find(grupos), std::string::npos);
  // Only the first ten characters of the issuer's name are searched, so a name that is wrapped or
  // cut in its box still matches.
  EXPECT_NE(texto.find(lido.Emit.xNome.substr(0, 10)), std::string::npos);
}

// Tests are named by the first two characters of each file name, so those numeric prefixes must
// stay unique.
INSTANTIATE_TEST_SUITE_P(Fixtures, ArquivosReais,
                         ::testing::Values("01_cteProc_v300_prod_SP_icms00_toma3-rem_1nfe.xml",
                                           "03_cteProc_v300_prod_SP_icms00_toma4_3nfe.xml",
                                           "06_cteProc_v300_prod_RN_icms20_protCStat101.xml",
                                           "08_cteProc_v300_hom_PR_icmssn_export_31nfe.xml",
                                           "11_cteProc_v400_anon_SC_icms45_29nfe.xml",
                                           "12_cteProc_v400_anon_SC_toma4.xml",
                                           "24_cteProc_v200_hom_SC_infNF_paper.xml"),
                         [](const auto& info) { return std::string(info.param).substr(0, 2); });

}  // namespace

// Remarks for the taxpayer and for the authority, previous documents by issuer and by key and
// the credit of ICMS60 are printed in the boxes the layout has for them.
TEST_F(Dacte, ObservacoesDocumentosAnterioresECredito) {
  // zv::Criar builds each optional group in place and returns it. This chain creates the
  // complement, then one previous-document issuer holding one paper document and one electronic
  // key.
  const std::string anterior = zvtest::ChaveExemplo(57, 777);
  zv::TCompl& complemento = zv::Criar(cte_->Compl);
  complemento.ObsCont.Add() = {"PEDIDO", "778812"};
  complemento.ObsFisco.Add() = {"REGIME", "ESPECIAL 12/2026"};
  zv::TemiDocAntCI& emi = zv::Criar(zv::Criar(cte_->infCTeNorm->docAnt).Add().emiDocAnt).Add();
  emi.CNPJCPF = "11444777000161";
  emi.xNome = "TRANSPORTADORA ANTERIOR";
  zv::TidDocAntCI& id = zv::Criar(emi.idDocAnt).Add();
  zv::TidDocAntPapCI& papel = zv::Criar(id.idDocAntPap).Add();
  // Type 7 is printed padded to two digits, and the series and number are joined as "1/4321" next
  // to the masked CNPJ.
  papel.tpDoc = 7;
  papel.serie = "1";
  papel.nDoc = 4321;
  zv::Criar(id.idDocAntEle).Add().chave = anterior;
  // The ICMS60 credit of 7.5 is printed as "7,50" under its own caption.
  cte_->Imp.ICMS.SituTrib = zv::cst60;
  cte_->Imp.ICMS.CST60.CST = zv::cst60;
  cte_->Imp.ICMS.CST60.vCred = zv::Moeda::DeDouble(7.5);
  const std::string texto = zvtest::TextoCorridoDoPdf(Imprimir());
  for (const std::string& esperado :
       {std::string("PEDIDO: 778812"), std::string("REGIME: ESPECIAL 12/2026"),
        std::string("ANT 07 11.444.777/0001-61 1/4321"), "CT-e ANT. CHAVE: " + anterior,
        std::string("VALOR DO CRÉDITO"), std::string("7,50")})
    EXPECT_NE(texto.find(esperado), std::string::npos) << esperado << "\n" << texto;
}

TEST_F(Dacte, ChavesDosCTeComplementados) {
  cte_->Ide.tpCTe = zv::tcComplemento;
  // The main complemented key and each key in outrasChaves are printed on their own captioned
  // line.
  cte_->infCteComp.Chave = zvtest::ChaveExemplo(57, 1000);
  cte_->infCteComp.outrasChaves = {zvtest::ChaveExemplo(57, 1001)};
  const std::string texto = zvtest::TextoCorridoDoPdf(Imprimir());
  EXPECT_NE(texto.find("CT-e COMPL. CHAVE: " + zvtest::ChaveExemplo(57, 1000)), std::string::npos)
      << texto;
  EXPECT_NE(texto.find("CT-e COMPL. CHAVE: " + zvtest::ChaveExemplo(57, 1001)), std::string::npos);
}

// A long observation goes on to the following sheet at the size it has on the first one, and
// every word of it is printed once.
TEST_F(Dacte, ObservacaoLongaContinuaNaFolhaSeguinte) {
  std::string xObs;
  // Builds 150 distinct words, PALAVRA1001 to PALAVRA1150, so the sheet of each one can be
  // tracked.
  for (int i = 1; i <= 150; ++i) xObs += "PALAVRA" + std::to_string(1000 + i) + " ";
  zv::Criar(cte_->Compl).xObs = xObs;
  const std::string pdf = Imprimir();
  ASSERT_EQ(zvtest::PaginasDoPdf(pdf), 2);
  std::map<std::string, int> folha;
  double menorAltura = 1e9;
  for (const auto& p : zvtest::PalavrasDoPdf(pdf))
    if (p.texto.rfind("PALAVRA", 0) == 0) {
      // A word seen a second time fails, so no part of the text is printed on both sheets.
      EXPECT_EQ(folha.count(p.texto), 0u) << p.texto;
      folha[p.texto] = p.pagina;
      // The smallest word height in points, taken across both sheets, must be at least 6.
      menorAltura = std::min(menorAltura, p.yMax - p.yMin);
    }
  ASSERT_EQ(folha.size(), 150u);
  EXPECT_EQ(folha["PALAVRA1001"], 1);
  EXPECT_EQ(folha["PALAVRA1150"], 2);
  EXPECT_GE(menorAltura, 6.0) << "observations printed below a legible size";
  EXPECT_NE(zvtest::TextoCorridoDoPdf(pdf).find("OBSERVAÇÕES GERAIS (CONTINUAÇÃO)"),
            std::string::npos);
}

// The environment and cancellation notice (pale red, drawn turned) stays inside the sheet's
// drawn area, 5 mm from each side, also at its longest: no pale red pixel outside it.
TEST_F(Dacte, MarcaDAguaDentroDaFolha) {
  cte_->Ide.tpAmb = zv::taHomologacao;
  modulo_.ProtocoloCancelamento = "135240000099999";
  const MarcaDAgua marca = LerMarcaDAgua(Imprimir(), pasta_.Arquivo("pagina"));
  ASSERT_GT(marca.largura, 0);
  // 5 mm at 60 dpi truncates to 11 pixels. Only the left and right strips are counted as outside.
  const int margem = static_cast<int>(5 / 25.4 * MarcaDAgua::kDpi);
  int dentro = 0, fora = 0;
  for (int y = 0; y < marca.altura; ++y)
    for (int x = 0; x < marca.largura; ++x) {
      if (!marca(x, y)) continue;
      (x < margem || x >= marca.largura - margem ? fora : dentro)++;
    }
  EXPECT_GT(dentro, 100) << "the notice is drawn";
  EXPECT_EQ(fora, 0);
}

// The longest nature of the operation stays inside the CFOP box (x 5-72 mm, y 56-65 mm).
TEST_F(Dacte, NaturezaDentroDaCaixaDoCfop) {
  cte_->Ide.natOp = "PRESTACAO DE SERVICO DE TRANSPORTE INTERESTADUAL XXXXXXXXXXX";
  ASSERT_EQ(cte_->Ide.natOp.size(), 60u);
  // PDF points per millimetre, about 2.835; word boxes come in points, so the box limits are
  // scaled by it.
  const double mm = 72 / 25.4;
  int palavras = 0;
  for (const auto& p : zvtest::PalavrasDoPdf(Imprimir())) {
    // Only the last two words of the 60-character text are checked, since they are the ones that
    // would overflow the box.
    if (p.pagina != 1 || (p.texto != "INTERESTADUAL" && p.texto != "XXXXXXXXXXX")) continue;
    ++palavras;
    EXPECT_GE(p.xMin, 5 * mm);
    EXPECT_LE(p.xMax, 72 * mm);
    EXPECT_GE(p.yMin, 56 * mm);
    EXPECT_LE(p.yMax, 65 * mm);
  }
  // Exactly two matches proves both words were found on sheet 1, so the bound checks above really
  // ran.
  EXPECT_EQ(palavras, 2);
}

// Field 2 reads the protocol followed by the date and time of the authorisation, on the first
// sheet and on a sheet that repeats the header, and also on a cancelled CT-e; a protocol other
// than the document's own never takes the document's date.
TEST_F(Dacte, ProtocoloComDataEHoraDaAutorizacao) {
  cte_->infProt.nProt = "135240000054321";
  // The authorisation time is printed as day/month/year and time with the offset dropped:
  // 2024-05-10T14:31:02-03:00 becomes 10/05/2024 14:31:02. The 60 notes force a second sheet with
  // the repeated header.
  cte_->infProt.dhRecbto = "2024-05-10T14:31:02-03:00";
  cte_->infCTeNorm->infDoc.infNFe.Clear();
  zvtest::AdicionarNotasEletronicas(*cte_, 60);
  const std::string protocolo = "135240000054321 10/05/2024 14:31:02";
  std::string texto = zvtest::TextoCorridoDoPdf(Imprimir());
  const std::size_t quebra = texto.find('\f');
  ASSERT_NE(quebra, std::string::npos);
  EXPECT_LT(texto.find(protocolo), quebra) << texto;
  EXPECT_NE(texto.find(protocolo, quebra), std::string::npos) << "the repeated header";

  modulo_.ProtocoloCancelamento = "135240000099999";
  texto = zvtest::TextoCorridoDoPdf(Imprimir());
  EXPECT_NE(texto.find(protocolo), std::string::npos) << texto;
  EXPECT_NE(texto.find("PROTOCOLO DE CANCELAMENTO DO CT-E: 135240000099999"), std::string::npos);

  modulo_.ProtocoloCancelamento.clear();
  // Once the document's protocol differs from the one printed, its authorisation date must not be
  // shown beside the printed protocol.
  cte_->infProt.nProt = "135240000011111";
  texto = zvtest::TextoCorridoDoPdf(Imprimir());
  EXPECT_EQ(texto.find("10/05/2024 14:31:02"), std::string::npos) << "another protocol's date";

  // A time set on the module is used instead. It is printed next to 135240000054321, the protocol
  // Imprimir passes, not next to the document's own nProt.
  modulo_.DataHoraAutorizacao = "2024-05-11T08:00:05-02:00";
  texto = zvtest::TextoCorridoDoPdf(Imprimir());
  EXPECT_NE(texto.find("135240000054321 11/05/2024 08:00:05"), std::string::npos) << texto;
}

// The cargo flow block with its three captions, the passages in their order; PAÍS in the four
// party boxes and the payer's.
TEST_F(Dacte, FluxoDaCargaEPais) {
  // The two passages are printed in insertion order, joined by " / ".
  zv::TFluxo& fluxo = zv::Criar(zv::Criar(cte_->Compl).fluxo);
  fluxo.xOrig = "FLN-FILIAL 01";
  fluxo.xDest = "SAO-CD 03";
  zv::Criar(fluxo.pass).Add().xPass = "JOI";
  fluxo.pass->Add().xPass = "CWB";
  cte_->Dest.EnderDest.UF = "EX";
  cte_->Dest.EnderDest.cPais = 639;
  cte_->Dest.EnderDest.xPais = "ARGENTINA";
  cte_->Rem.EnderReme.xPais.clear();  // a Brazilian address that names no country
  cte_->Ide.Toma4.EnderToma.xPais = "BRASIL";
  const std::string pdf = Imprimir();
  const std::string texto = zvtest::TextoCorridoDoPdf(pdf);
  for (const std::string& esperado :
       {std::string("PREVISÃO DO FLUXO DA CARGA"),
        std::string("SIGLA OU CÓDIGO INT. DA FILIAL/PORTO/ESTAÇÃO/AEROPORTO DE ORIGEM"),
        std::string("SIGLA OU CÓDIGO INT. DA FILIAL/PORTO/ESTAÇÃO/AEROPORTO DE PASSAGEM"),
        std::string("SIGLA OU CÓDIGO INT. DA FILIAL/PORTO/ESTAÇÃO/AEROPORTO DE DESTINO"),
        std::string("FLN-FILIAL 01"), std::string("JOI / CWB"), std::string("SAO-CD 03"),
        std::string("PAÍS: ARGENTINA")})
    EXPECT_NE(texto.find(esperado), std::string::npos) << esperado << "\n" << texto;
  int paises = 0, brasil = 0;
  for (const auto& p : zvtest::PalavrasDoPdf(pdf)) {
    if (p.pagina != 1) continue;
    paises += p.texto == "PAÍS:";
    brasil += p.texto == "BRASIL";
  }
  // Five country labels are expected, one per box, but BRASIL only four times because the
  // addressee's box shows ARGENTINA.
  EXPECT_EQ(paises, 5) << "sender, addressee, shipper, receiver and payer";
  EXPECT_EQ(brasil, 4) << "every party in Brazil but the addressee, the sender's by its state";
}

// The captions the model prints, as it writes them.
TEST_F(Dacte, TitulosComoOModeloEscreve) {
  const std::string texto = zvtest::TextoCorridoDoPdf(Imprimir());
  for (const char* titulo :
       {"CÓD. FISCAL DE OPERAÇÕES E PRESTAÇÕES - NAT. DA OPERAÇÃO",
        "TIPO DO CT-e",
        "TIPO DO SERVIÇO",
        "INDICADOR DO CT-E GLOBALIZADO",
        "INF. DO CT-E GLOBALIZADO",
        "MODELO",
        "SÉRIE",
        "NÚMERO",
        "DATA E HORA DE EMISSÃO",
        "INSC. SUFRAMA DESTINATÁRIO",
        "MODAL",
        "FL",
        "CHAVE DE ACESSO",
        "PROTOCOLO DE AUTORIZAÇÃO DE USO",
        "INÍCIO DA PRESTAÇÃO",
        "TÉRMINO DA PRESTAÇÃO",
        "REMETENTE:",
        "DESTINATÁRIO:",
        "EXPEDIDOR:",
        "RECEBEDOR:",
        "TOMADOR DO SERVIÇO:",
        "ENDEREÇO:",
        "MUNICÍPIO:",
        "CEP:",
        "CNPJ/CPF:",
        "IE:",
        "UF:",
        "PAÍS:",
        "FONE:",
        "PRODUTO PREDOMINANTE",
        "OUTRAS CARACTERÍSTICAS DA CARGA",
        "VALOR TOTAL DA CARGA",
        "QTD CARGA",
        "PESO BRUTO (KG)",
        "PESO BASE CÁLCULO (KG)",
        "PESO AFERIDO (KG)",
        "CUBAGEM (M³)",
        "QUANTIDADE DE VOLUMES (UND)",
        "COMPONENTES DO VALOR DA PRESTAÇÃO DE SERVIÇO",
        "VALOR TOTAL DA PRESTAÇÃO DO SERVIÇO",
        "VALOR A RECEBER",
        "INFORMAÇÕES RELATIVAS AO IMPOSTO",
        "CLASSIFICAÇÃO TRIBUTÁRIA DO SERVIÇO",
        "BASE DE CÁLCULO",
        "ALÍQUOTA DO ICMS",
        "VALOR DO ICMS",
        "% RED. BC. CALC.",
        "DOCUMENTOS ORIGINÁRIOS",
        "TP DOC.",
        "CNPJ/CPF EMITENTE",
        "SÉRIE/Nº DOCUMENTO",
        "PREVISÃO DO FLUXO DA CARGA",
        "OBSERVAÇÕES GERAIS",
        "INFORMAÇÕES ESPECÍFICAS DO MODAL RODOVIÁRIO",
        "RNTRC DA EMPRESA",
        "USO EXCLUSIVO DO EMISSOR DO CT-E",
        "RESERVADO AO FISCO",
        "DECLARO QUE RECEBI OS VOLUMES DESTE CONHECIMENTO EM PERFEITO ESTADO PELO QUE DOU POR "
        "CUMPRIDO O PRESENTE CONTRATO DE TRANSPORTE",
        "NOME",
        "RG",
        "ASSINATURA/CARIMBO",
        "TÉRMINO DA PRESTAÇÃO - DATA / HORA",
        "INÍCIO DA PRESTAÇÃO - DATA / HORA",
        "CT-E",
        "Nº DOCUMENTO"})
    EXPECT_NE(texto.find(titulo), std::string::npos) << titulo << "\n" << texto;
  // Earlier wordings of captions must be absent, so that a reverted caption is caught even when
  // its new form is also present somewhere.
  for (const char* antigo : {"CFOP - NATUREZA DA OPERAÇÃO", "QTDE VOLUMES", "ALÍQ. ICMS",
                             "PRESTAÇÃO DO SERVIÇO NOME", "ASSINATURA / CARIMBO"})
    EXPECT_EQ(texto.find(antigo), std::string::npos) << antigo;
}

// The environment and the cancellation notices are two lines of their own: printed alone, each
// takes pixels at least 3 mm away from every pixel of the other.
TEST_F(Dacte, MarcasDeHomologacaoECancelamentoSeparadas) {
  cte_->Ide.tpAmb = zv::taHomologacao;
  // Each notice is rendered alone into its own image. The print with both is checked only through
  // its text.
  const MarcaDAgua ambiente = LerMarcaDAgua(Imprimir(), pasta_.Arquivo("ambiente"));
  cte_->Ide.tpAmb = zv::taProducao;
  modulo_.ProtocoloCancelamento = "135240000099999";
  const MarcaDAgua cancelamento = LerMarcaDAgua(Imprimir(), pasta_.Arquivo("cancelamento"));
  cte_->Ide.tpAmb = zv::taHomologacao;
  const std::string ambos = zvtest::TextoCorridoDoPdf(Imprimir());
  EXPECT_NE(ambos.find("CT-E EMITIDO EM AMBIENTE DE HOMOLOGAÇÃO!"), std::string::npos) << ambos;
  EXPECT_NE(ambos.find("CT-E CANCELADO!"), std::string::npos) << ambos;
  // The two pixel grids are compared coordinate by coordinate, so both renders must have the same
  // size.
  ASSERT_EQ(ambiente.largura, cancelamento.largura);
  // 3 mm at 60 dpi truncates to 7 pixels. Each cancellation pixel is then checked against a 15 by
  // 15 square of the environment image.
  const int distancia = static_cast<int>(3 / 25.4 * MarcaDAgua::kDpi);
  int pixelsAmbiente = 0, pixelsCancelamento = 0, proximos = 0;
  for (int y = 0; y < cancelamento.altura; ++y)
    for (int x = 0; x < cancelamento.largura; ++x) {
      pixelsAmbiente += ambiente(x, y);
      if (!cancelamento(x, y)) continue;
      ++pixelsCancelamento;
      bool perto = false;
      for (int dy = -distancia; dy <= distancia && !perto; ++dy)
        for (int dx = -distancia; dx <= distancia && !perto; ++dx) perto = ambiente(x + dx, y + dy);
      proximos += perto;
    }
  EXPECT_GT(pixelsAmbiente, 100);
  EXPECT_GT(pixelsCancelamento, 100);
  EXPECT_EQ(proximos, 0) << "the two notices run into each other";
}

// An additional sheet draws only the continuation boxes its rows reach.
TEST_F(Dacte, FolhaAdicionalSemCaixaDeContinuacaoVazia) {
  cte_->infCTeNorm->infDoc.infNFe.Clear();
  // Forty notes overflow into a documents continuation while the short observation stays on sheet
  // 1. The second print reverses this: two notes and a long observation.
  zvtest::AdicionarNotasEletronicas(*cte_, 40);
  std::string texto = zvtest::TextoCorridoDoPdf(Imprimir());
  std::string segunda = texto.substr(texto.find('\f'));
  EXPECT_NE(segunda.find("DOCUMENTOS ORIGINÁRIOS (CONTINUAÇÃO)"), std::string::npos);
  EXPECT_EQ(segunda.find("OBSERVAÇÕES GERAIS (CONTINUAÇÃO)"), std::string::npos);

  cte_->infCTeNorm->infDoc.infNFe.Clear();
  zvtest::AdicionarNotasEletronicas(*cte_, 2);
  std::string xObs;
  for (int i = 1; i <= 150; ++i) xObs += "PALAVRA" + std::to_string(1000 + i) + " ";
  zv::Criar(cte_->Compl).xObs = xObs;
  texto = zvtest::TextoCorridoDoPdf(Imprimir());
  segunda = texto.substr(texto.find('\f'));
  EXPECT_EQ(segunda.find("DOCUMENTOS ORIGINÁRIOS (CONTINUAÇÃO)"), std::string::npos);
  EXPECT_NE(segunda.find("OBSERVAÇÕES GERAIS (CONTINUAÇÃO)"), std::string::npos);
}

// Every caption of the DACTE (a text without fields) is printed at 5 points or more and fits its
// box at that size, so the engine never shrinks it below.
TEST(ProjetoDACTe, LegendasLegiveisDe5PontosQueCabemNaCaixa) {
  const zv::TProjetoRelatorio projeto = zv::TProjetoRelatorio::Carregar(
      zvtest::PastaFonte() + "/report/ConhecimentoTransporteEletronico.rav");
  zv::TDocumentoPdf pdf;
  pdf.NovaPagina(210, 297);
  // Millimetres per point, about 0.3528, used to turn font sizes in points into millimetres of box
  // height.
  constexpr double kMm = 25.4 / 72;
  int legendas = 0;
  for (const zv::TElemento& e : projeto.Relatorio("rDACTe").elementos) {
    if (e.tipo != zv::TElemento::Tipo::Texto || e.rotacao != 0) continue;
    std::string texto;
    bool soLiteral = true;
    for (const auto& s : e.texto) {
      // A caption is text made only of literal segments. Any field segment makes it data, and it
      // is skipped along with blank texts.
      soLiteral = soLiteral && s.tipo == zv::TSegmentoTexto::Tipo::Literal;
      texto += s.texto;
    }
    if (!soLiteral || zv::Trim(texto).empty()) continue;
    ++legendas;
    SCOPED_TRACE(texto);
    EXPECT_GE(e.tamanho, 5.0);
    // The text is converted to CP1252 before measuring, and wrapping and measuring both use this
    // converted form.
    const std::string cp1252 = zv::Utf8ParaCp1252(texto);
    const double largura = e.largura - 1.0;  // the engine's margin on each side
    auto medir = [&](std::string_view s) {
      return pdf.LarguraTexto(s, e.fonte, e.negrito, e.tamanho);
    };
    // Wrapping elements are broken to the box width; the others are split only at their own line
    // breaks. Every resulting line must then fit.
    const auto linhas =
        e.quebrar ? zv::QuebrarTexto(cp1252, largura, medir) : zv::SepararLinhas(cp1252);
    for (const auto& l : linhas) EXPECT_LE(medir(l), largura);
    // Needed height is lines × size × 1.15 in millimetres; e.g. two lines at 5 points need 2 × 5 ×
    // 1.15 × 0.3528 ≈ 4.06 mm. The 1e-6 absorbs rounding.
    EXPECT_LE(static_cast<double>(linhas.size()) * e.tamanho * 1.15 * kMm, e.altura + 1e-6);
  }
  // Requiring more than 80 captions guards against the filter skipping nearly every element and
  // passing with nothing checked.
  EXPECT_GT(legendas, 80);
}

// The printed correction letter (DACCe): the check of its three files, the two connections of
// the letter (the event's answer, the corrections with the schema's descriptions) and its run
// from the default report project.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/erro.h"
#include "printing/cte_dacce.h"
#include "printing/cte_impressao.h"
#include "printing/cte_report.h"
#include "printing/leitura_pdf.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

const char* kDados =
    "<evCCeCTe><infCorrecao><grupoAlterado>ide</grupoAlterado><campoAlterado>natOp"
    "</campoAlterado><valorAlterado>PRIMEIRA</valorAlterado></infCorrecao><infCorrecao>"
    "<grupoAlterado>naoExiste</grupoAlterado><campoAlterado>campo</campoAlterado>"
    "<valorAlterado>SEGUNDA</valorAlterado><nroItemAlterado>3</nroItemAlterado></infCorrecao>"
    "<infCorrecao><grupoAlterado>rem</grupoAlterado><campoAlterado>xNome</campoAlterado>"
    "<valorAlterado>TERCEIRA</valorAlterado></infCorrecao></evCCeCTe>";

std::string Retorno(int cStat, int sequencia, const std::string& protocolo) {
  return "<retEventoCTe xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"4.00\"><infEvento>"
         "<tpAmb>2</tpAmb><cStat>" +
         std::to_string(cStat) + "</cStat><xMotivo>Motivo</xMotivo><nSeqEvento>" +
         std::to_string(sequencia) + "</nSeqEvento><nProt>" + protocolo +
         "</nProt></infEvento></retEventoCTe>";
}

class CartaCorrecao : public ::testing::Test {
 protected:
  void SetUp() override {
    zvtest::GravarTexto(dados_, kDados);
    zvtest::GravarTexto(cteArquivo_, "<CTe/>");
    zvtest::GravarTexto(retorno_, Retorno(135, 2, "135250000000777"));
    cte_ = zvtest::CriarCTeImpressao();
    modulo_.DocumentoDACCe = cte_.get();
  }

  // The letter read as the print command reads it, handed to the module.
  void Preparar() {
    dacce_.Correcao = std::make_unique<zv::TDetEventoCartaCorrecao>(dados_);
    dacce_.LerRetorno();
    modulo_.DACCe = &dacce_;
  }

  zvtest::PastaTemporaria pasta_;
  std::string dados_ = pasta_.Arquivo("DADOS_CC.XML");
  std::string cteArquivo_ = pasta_.Arquivo("CTE.XML");
  std::string retorno_ = pasta_.Arquivo("DIST_CC.XML");
  zv::TCTeDACCe dacce_{dados_, cteArquivo_, retorno_};
  std::unique_ptr<zv::TCTe> cte_;
  zv::TdmCTeReport modulo_;
};

TEST_F(CartaCorrecao, ArquivosQueNaoSaoXml) {
  std::string mensagem = "anterior";
  EXPECT_TRUE(dacce_.ValidarArquivos(mensagem));
  EXPECT_EQ(mensagem, "");

  for (const std::string* arquivo : {&dados_, &cteArquivo_}) {
    SetUp();
    zvtest::GravarTexto(*arquivo, "<evCCeCTe>");
    EXPECT_FALSE(dacce_.ValidarArquivos(mensagem));
    EXPECT_EQ(mensagem, "XML " + *arquivo + " eh invalido!");
  }
  SetUp();
  zvtest::GravarTexto(retorno_, "Servico indisponivel");
  EXPECT_FALSE(dacce_.ValidarArquivos(mensagem));
  const std::string prefixo = "XML " + retorno_ + " eh invalido. Erro: ";
  EXPECT_EQ(mensagem.substr(0, prefixo.size()), prefixo);
  EXPECT_GT(mensagem.size(), prefixo.size()) << "the parser's reason follows";
}

TEST_F(CartaCorrecao, ConexaoDoEvento) {
  const std::string condicoes =
      "A Carta de Correcao e disciplinada pelo Art. 58-B do CONVENIO/SINIEF 06/89: Fica permitida "
      "a utilizacao de carta de\r\ncorrecao,  para regularizacao de erro ocorrido na emissao de "
      "documentos fiscais relativos a prestacao de servico de\r\ntransporte, desde que o erro nao "
      "esteja relacionado com:\r\n    I - as variaveis que determinam o valor do imposto tais "
      "como: base de calculo, aliquota, diferenca de preco,\r\n        quantidade, valor da "
      "prestacao;\r\n   II - a correcao de dados cadastrais que implique mudanca do emitente, "
      "tomador, remetente ou do destinatario;\r\n  III - a data de emissao ou de saida.";
  auto sem = zvtest::Ler(modulo_, "rvccCTe_evento");
  ASSERT_EQ(sem.linhas, 1);
  ASSERT_EQ(sem.colunas.size(), 3u);
  const std::pair<const char*, int> colunas[] = {
      {"nSeqEvento", 2}, {"nProt", 20}, {"xCondUso", 999}};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(sem.colunas[i].nome, colunas[i].first);
    EXPECT_EQ(sem.colunas[i].largura, colunas[i].second);
    EXPECT_EQ(sem.Texto(0, colunas[i].first), "");
  }

  Preparar();
  auto com = zvtest::Ler(modulo_, "rvccCTe_evento");
  EXPECT_EQ(com.Texto(0, "nSeqEvento"), "2");
  EXPECT_EQ(com.Texto(0, "nProt"), "135250000000777");
  EXPECT_EQ(com.Texto(0, "xCondUso"), condicoes);

  // An answer whose event was not registered carries no protocol.
  const std::string recusado = pasta_.Arquivo("RECUSADO.XML");
  zvtest::GravarTexto(recusado, Retorno(573, 2, "135250000000777"));
  zv::TCTeDACCe outra(dados_, cteArquivo_, recusado);
  outra.LerRetorno();
  modulo_.DACCe = &outra;
  EXPECT_EQ(zvtest::Ler(modulo_, "rvccCTe_evento").Texto(0, "nProt"), "");
}

TEST_F(CartaCorrecao, CorrecoesLidasDeNovoComADescricaoDoSchema) {
  EXPECT_EQ(zvtest::Ler(modulo_, "rvccCTe_det").linhas, 0) << "no letter, no rows";
  Preparar();
  const auto det = zvtest::Ler(modulo_, "rvccCTe_det");
  ASSERT_EQ(det.linhas, 3);
  std::vector<std::string> nomes;
  for (const auto& c : det.colunas) nomes.push_back(c.nome);
  EXPECT_EQ(nomes, (std::vector<std::string>{"grupoAlterado", "descGrupo", "campoAlterado",
                                             "descCampo", "valorAlterado", "nroItemAlterado"}));
  EXPECT_EQ(det.Texto(0, "valorAlterado"), "PRIMEIRA");
  EXPECT_EQ(det.Texto(1, "valorAlterado"), "SEGUNDA");
  EXPECT_EQ(det.Texto(2, "valorAlterado"), "TERCEIRA");
  EXPECT_EQ(det.Texto(0, "descCampo"), "Natureza da Operação");
  EXPECT_FALSE(det.Texto(0, "descGrupo").empty());
  EXPECT_EQ(det.Texto(2, "grupoAlterado"), "rem");
  EXPECT_EQ(det.Texto(2, "descCampo"), "Razão social ou nome do remetente");
  // What the schemas do not document stays blank.
  EXPECT_EQ(det.Texto(1, "descGrupo"), "");
  EXPECT_EQ(det.Texto(1, "descCampo"), "");
  EXPECT_EQ(det.Texto(1, "nroItemAlterado"), "3");

  // The rows printed are those of the file as it is when the report opens the connection.
  zvtest::GravarTexto(dados_,
                      "<evento><evCCeCTe><infCorrecao><grupoAlterado>ide</grupoAlterado>"
                      "<valorAlterado>UNICA</valorAlterado></infCorrecao></evCCeCTe></evento>");
  const auto relido = zvtest::Ler(modulo_, "rvccCTe_det");
  ASSERT_EQ(relido.linhas, 1);
  EXPECT_EQ(relido.Texto(0, "valorAlterado"), "UNICA");
}

TEST_F(CartaCorrecao, ExecutarDACCeUmPdfPorSequencia) {
  const std::string projetos = pasta_.Arquivo("Report");
  const std::string pdfs = pasta_.Arquivo("PDF/");
  fs::create_directories(projetos);
  fs::create_directories(pdfs);
  const std::string projeto = projetos + "/ConhecimentoTransporteEletronico.rav";
  fs::copy_file(zvtest::PastaFonte() + "/report/ConhecimentoTransporteEletronico.rav", projeto);
  cte_->infProt.nProt = "135240000011111";

  EXPECT_THROW(modulo_.ExecutarDACCe(projeto, pdfs, ""), zv::Erro) << "no letter given";
  Preparar();
  ASSERT_TRUE(modulo_.ExecutarDACCe(projeto, pdfs, ""));
  const std::string chave = cte_->infCTe.ID.substr(3);
  EXPECT_EQ(modulo_.ArquivoPDF, pdfs + chave + "_CC2.pdf");
  EXPECT_EQ(cte_->infProt.nProt, "135240000011111") << "the CT-e's own protocol is printed";
  const std::string texto = zvtest::TextoCorridoDoPdf(modulo_.ArquivoPDF);
  for (const std::string esperado :
       {"DACCe", "CARTA DE CORREÇÃO Nº 2", "135250000000777", "135240000011111", "PRIMEIRA",
        "TERCEIRA", "Natureza da Operação", "III - a data de emissao ou de saida.",
        "CARTA DE CORREÇÃO EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO!"})
    EXPECT_NE(texto.find(esperado), std::string::npos) << esperado << "\n" << texto;

  // Another project without the letter's report: a clear error and the private copy removed.
  zvtest::GravarTexto(projeto, "<projeto><relatorio nome=\"rDACTe\"/></projeto>");
  try {
    modulo_.ExecutarDACCe(projeto, pdfs, "");
    ADD_FAILURE() << "no error";
  } catch (const zv::Erro& e) {
    EXPECT_NE(std::string(e.what()).find("rDACCe"), std::string::npos) << e.what();
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(projetos), fs::directory_iterator()), 1);
}

}  // namespace

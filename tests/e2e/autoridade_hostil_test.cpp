// The program against a hostile or broken authority (a real HTTPS server inside the test): an
// answer that is not the authorisation of the very CT-e sent never becomes an authorised file
// nor a "100" result, whether it comes from the reception or from the situation query after a
// duplicate; an event answer of another key registers nothing.
#include "support/autoridade_hostil.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <regex>
#include <vector>

#include "e2e/instancia_sefaz.h"
#include "platform/texto.h"

using zvtest::AutoridadeHostil;
using zvtest::InstanciaSefaz;
using zvtest::LerTexto;
using zvtest::TxtExemplo;

namespace fs = std::filesystem;

namespace {

const std::string kNsCTe = "http://www.portalfiscal.inf.br/cte";
const std::string kOutraChave = "35261211222333000181570010000099991102543670";

std::string ProtCTe(const std::string& chave, const std::string& digVal, const std::string& cStat,
                    const std::string& nProt,
                    const std::string& xMotivo = "Autorizado o uso do CT-e") {
  return "<protCTe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>HOSTIL</verAplic><chCTe>" +
         chave + "</chCTe><dhRecbto>2026-12-10T10:00:00-03:00</dhRecbto>" +
         (nProt.empty() ? "" : "<nProt>" + nProt + "</nProt>") + "<digVal>" + digVal +
         "</digVal><cStat>" + cStat + "</cStat><xMotivo>" + xMotivo +
         "</xMotivo></infProt></protCTe>";
}

const std::string kGenuino = ProtCTe("{chave}", "{digVal}", "100", "135260000000042");

std::string Recepcao(const std::string& cStat, const std::string& miolo,
                     const std::string& verAplic = "HOSTIL", const std::string& ns = kNsCTe,
                     const std::string& xMotivo = "Autorizado o uso do CT-e") {
  return AutoridadeHostil::Envelope(
      AutoridadeHostil::kRecepcao, "cteRecepcaoResult",
      "<retCTe xmlns=\"" + ns + "\" versao=\"4.00\"><tpAmb>2</tpAmb><cUF>35</cUF><verAplic>" +
          verAplic + "</verAplic><cStat>" + cStat + "</cStat><xMotivo>" + xMotivo + "</xMotivo>" +
          miolo + "</retCTe>");
}

std::string Situacao(const std::string& miolo, const std::string& ns = kNsCTe) {
  return AutoridadeHostil::Envelope(
      AutoridadeHostil::kConsulta, "cteConsultaCTResult",
      "<retConsSitCTe xmlns=\"" + ns +
          "\" versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>HOSTIL</verAplic><cStat>100</cStat>"
          "<xMotivo>Autorizado o uso do CT-e</xMotivo><cUF>35</cUF>" +
          miolo + "</retConsSitCTe>");
}

const std::string kDuplicidade =
    Recepcao("204", "", "HOSTIL", kNsCTe, "Rejeição: Duplicidade de CT-e");

std::string SemBrancos(const std::string& texto) {
  return std::regex_replace(texto, std::regex("\\s+"), "");
}

std::vector<std::string> Arquivos(const std::string& pasta) {
  std::vector<std::string> nomes;
  if (fs::exists(pasta))
    for (const auto& e : fs::directory_iterator(pasta))
      nomes.push_back(e.path().filename().string());
  return nomes;
}

struct Caso {
  std::string nome;
  std::string recepcao;
  std::string situacao;  // empty: no situation query expected
  std::string motivo;    // in the result, blanks aside
};

}  // namespace

// Every answer that is not the authorisation of the CT-e sent, one test each (they run apart).
std::vector<Caso> RespostasAlheias() {
  const std::string malFormada = Recepcao("100", kGenuino).substr(0, 400);
  return {
      {"protocolo de outra chave", Recepcao("100", ProtCTe(kOutraChave, "{digVal}", "100", "1")),
       "", "protocolo da chave " + kOutraChave},
      {"digVal de outro documento",
       Recepcao("100", ProtCTe("{chave}", "b3V0cm8gZG9jdW1lbnRv", "100", "135260000000042")), "",
       "deoutroconteúdo:digValb3V0cm8gZG9jdW1lbnRvdiferedoDigestValue"},
      {"539 sem nProt", Recepcao("100", ProtCTe("{chave}", "{digVal}", "539", "", "Rejeição")), "",
       "protocolocomcStat539-Rejeição"},
      {"sem protCTe", Recepcao("100", ""), "", "respostasemprotocolodeautorização"},
      {"namespace estranho", Recepcao("100", kGenuino, "HOSTIL", "urn:estranho"), "",
       "RespostasemmotivodoWebServicederecepção(cStat0)"},
      {"mal formada", malFormada, "", "RespostasemmotivodoWebServicederecepção(cStat0)"},
      {"cStat 100 escapado em verAplic",
       Recepcao("539", ProtCTe("{chave}", "{digVal}", "539", "", "Rejeição"),
                "&lt;cStat&gt;100&lt;/cStat&gt;&lt;nProt&gt;1&lt;/nProt&gt;", kNsCTe,
                "Rejeição: Rejeitado"),
       "", "Rejeição:Rejeitado"},
      // The same after a duplicate, from the situation query.
      {"204: protocolo de outra chave", kDuplicidade,
       Situacao(ProtCTe(kOutraChave, "{digVal}", "100", "1")), "protocolo da chave " + kOutraChave},
      {"204: outro conteúdo", kDuplicidade,
       Situacao(ProtCTe("{chave}", "b3V0cm8=", "100", "135260000000042")),
       "204-Chavejáautorizadacomoutroconteúdo(protocolo135260000000042)"},
      {"204: 539 sem nProt", kDuplicidade,
       Situacao(ProtCTe("{chave}", "{digVal}", "539", "", "Rejeição")), "Rejeição"},
      {"204: sem protCTe", kDuplicidade, Situacao(""), "respostasemprotocolodeautorização"},
      {"204: namespace estranho", kDuplicidade, Situacao(kGenuino, "urn:estranho"),
       "RespostasemmotivodoWebServicedeconsulta(cStat0)"},
      {"204: mal formada", kDuplicidade, Situacao(kGenuino).substr(0, 300),
       "RespostasemmotivodoWebServicedeconsulta(cStat0)"},
  };
}

// Letters and digits of a case's name, the rest as underscores: a test name.
std::string NomeDeTeste(const std::string& nome) {
  std::string r;
  for (const char c : nome) r += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return r;
}

class RespostaAlheia : public ::testing::TestWithParam<Caso> {};

TEST_P(RespostaAlheia, NaoViraCTeAutorizado) {
  const Caso& c = GetParam();
  AutoridadeHostil autoridade;
  autoridade.Responder(AutoridadeHostil::kRecepcao, {c.recepcao});
  if (!c.situacao.empty()) autoridade.Responder(AutoridadeHostil::kConsulta, {c.situacao});
  InstanciaSefaz inst(autoridade.Url());
  inst.Rodar({"/EMITIRCT", TxtExemplo()});
  const std::string linha = inst.Resultado();
  EXPECT_EQ(InstanciaSefaz::Mensagem(linha).rfind("ERRO: ", 0), 0u) << linha;
  EXPECT_EQ(InstanciaSefaz::Protocolo(linha), "") << linha;
  EXPECT_EQ(InstanciaSefaz::Chave(linha).size(), 44u) << linha;
  const std::string resultado = SemBrancos(LerTexto(inst.Arquivo("saida.txt")));
  EXPECT_NE(resultado.find(SemBrancos(c.motivo)), std::string::npos) << resultado;
  EXPECT_TRUE(Arquivos(inst.Arquivo("autorizados")).empty());
  EXPECT_FALSE(fs::exists(inst.Arquivo("pdf/" + InstanciaSefaz::Chave(linha) + ".pdf")));
  EXPECT_EQ(autoridade.Pedidos(AutoridadeHostil::kConsulta).size(), c.situacao.empty() ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(AutoridadeHostil, RespostaAlheia, ::testing::ValuesIn(RespostasAlheias()),
                         [](const auto& info) { return NomeDeTeste(info.param.nome); });

TEST(AutoridadeHostil, RespostaGenuinaComPrefixosOuEmIso88591EhAceita) {
  AutoridadeHostil autoridade;
  const std::string prefixada =
      "<s:Envelope xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\"><s:Body>"
      "<ns1:cteRecepcaoResult xmlns:ns1=\"http://www.portalfiscal.inf.br/cte/wsdl/"
      "CTeRecepcaoSincV4\"><c:retCTe xmlns:c=\"" +
      kNsCTe +
      "\" versao=\"4.00\"><c:tpAmb>2</c:tpAmb><c:cUF>35</c:cUF><c:verAplic>P</c:verAplic>"
      "<c:cStat>100</c:cStat><c:xMotivo>Autorizado o uso do CT-e</c:xMotivo><c:protCTe "
      "versao=\"4.00\"><c:infProt><c:tpAmb>2</c:tpAmb><c:verAplic>P</c:verAplic><c:chCTe>{chave}"
      "</c:chCTe><c:dhRecbto>2026-12-10T10:00:00-03:00</c:dhRecbto><c:nProt>135260000000043"
      "</c:nProt><c:digVal>{digVal}</c:digVal><c:cStat>100</c:cStat><c:xMotivo>Autorizado o uso "
      "do CT-e</c:xMotivo></c:infProt></c:protCTe></c:retCTe></ns1:cteRecepcaoResult></s:Body>"
      "</s:Envelope>";
  const std::string latin1 = zv::Utf8ParaCp1252(zv::SubstituirTodos(
      Recepcao(
          "100",
          ProtCTe("{chave}", "{digVal}", "100", "135260000000044", "Autorização de uso concedida"),
          "HOSTIL", kNsCTe, "Autorização de uso concedida"),
      "encoding=\"utf-8\"", "encoding=\"ISO-8859-1\""));
  const struct {
    std::string nome, resposta, mensagem, protocolo;
  } casos[] = {
      {"prefixos", prefixada, "100-Autorizado o uso do CT-e", "135260000000043"},
      {"ISO-8859-1", latin1, "100-Autorização de uso concedida", "135260000000044"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    autoridade.Limpar();
    autoridade.Responder(AutoridadeHostil::kRecepcao, {c.resposta});
    InstanciaSefaz inst(autoridade.Url());
    inst.Rodar({"/EMITIRCT", TxtExemplo()});
    const std::string linha = inst.Resultado();
    EXPECT_EQ(InstanciaSefaz::Mensagem(linha), c.mensagem) << linha;
    // Columns count characters: the accented message takes more bytes.
    EXPECT_EQ(zv::Trim(zv::Utf8Meio(linha, 203, 18)), c.protocolo) << linha;
    const std::string chave = InstanciaSefaz::Chave(linha);
    const std::string proc = LerTexto(inst.Arquivo("autorizados/" + chave + "-cte.xml"));
    EXPECT_NE(proc.find("<protCTe versao=\"4.00\"><infProt><tpAmb>2</tpAmb>"), std::string::npos);
    EXPECT_NE(
        proc.find("<nProt>" + c.protocolo + "</nProt><digVal>" +
                  autoridade.Pedidos(AutoridadeHostil::kRecepcao).back().digVal + "</digVal>"),
        std::string::npos)
        << proc;
  }
}

TEST(AutoridadeHostil, CancelamentoDeOutraChaveNaoEhGuardado) {
  AutoridadeHostil autoridade;
  const std::string chave = "35261211222333000181570010000015201102543678";
  autoridade.Responder(
      AutoridadeHostil::kEvento,
      {AutoridadeHostil::Envelope(
          AutoridadeHostil::kEvento, "cteRecepcaoEventoResult",
          "<retEventoCTe xmlns=\"" + kNsCTe +
              "\" versao=\"4.00\"><infEvento Id=\"ID135260000000050\"><tpAmb>2</tpAmb>"
              "<verAplic>HOSTIL</verAplic><cOrgao>35</cOrgao><cStat>135</cStat>"
              "<xMotivo>Evento registrado e vinculado a CT-e</xMotivo><chCTe>" +
              kOutraChave +
              "</chCTe><tpEvento>110111</tpEvento><xEvento>Cancelamento</xEvento>"
              "<nSeqEvento>{nSeqEvento}</nSeqEvento><dhRegEvento>2026-12-10T11:00:00-03:00"
              "</dhRegEvento><nProt>135260000000050</nProt></infEvento></retEventoCTe>")});
  InstanciaSefaz inst(autoridade.Url());
  inst.Rodar({"/CANCELARCT", chave, "135260000000001", "Cancelamento por erro de digitacao"});
  const std::string linha = inst.Resultado();
  EXPECT_EQ(
      InstanciaSefaz::Mensagem(linha).rfind("ERR-Retorno do evento nao confere com o pedido", 0),
      0u)
      << linha;
  const std::string resultado = SemBrancos(LerTexto(inst.Arquivo("saida.txt")));
  // The message runs on over the continuation lines, after the other columns.
  EXPECT_NE(resultado.find(",nãodaenviada" + chave), std::string::npos) << resultado;
  EXPECT_NE(InstanciaSefaz::Protocolo(linha), "135260000000050");
  EXPECT_FALSE(fs::exists(inst.Arquivo("autorizados/" + chave + "-can.xml")));
  EXPECT_FALSE(fs::exists(inst.Arquivo("autorizados/" + kOutraChave + "-can.xml")));
  // No situation query: the answer itself settles that nothing was registered here.
  EXPECT_TRUE(autoridade.Pedidos(AutoridadeHostil::kConsulta).empty());
}

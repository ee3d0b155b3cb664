// The program against a hostile or broken authority (a real HTTPS server inside the test): an
// answer that is not the authorisation of the very CT-e sent never becomes an authorised file
// nor a "100" result, whether it comes from the reception or from the situation query after a
// duplicate; an event answer of another key registers nothing.
#include "support/autoridade_hostil.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <functional>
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

// Default namespace of every retCTe and retConsSitCTe built here; the "namespace estranho" cases
// pass another one to show that an answer outside this namespace is not read at all.
const std::string kNsCTe = "http://www.portalfiscal.inf.br/cte";
// A 44-character key that differs from the CT-e being issued, used wherever an answer must name
// another document's key.
const std::string kOutraChave = "35261211222333000181570010000099991102543670";

// Builds a bare protCTe with tpAmb 2 and a fixed receipt time. An empty nProt drops the element
// entirely, so the "sem nProt" cases test an absent tag, not an empty one.
std::string ProtCTe(const std::string& chave, const std::string& digVal, const std::string& cStat,
                    const std::string& nProt,
                    const std::string& xMotivo = "Autorizado o uso do CT-e") {
  // Child order is chCTe, dhRecbto, optional nProt, digVal, cStat, xMotivo; the prefixed test
  // below expects the stored protocol to contain nProt immediately followed by digVal.
  return "<protCTe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>HOSTIL</verAplic><chCTe>" +
         chave + "</chCTe><dhRecbto>2026-12-10T10:00:00-03:00</dhRecbto>" +
         (nProt.empty() ? "" : "<nProt>" + nProt + "</nProt>") + "<digVal>" + digVal +
         "</digVal><cStat>" + cStat + "</cStat><xMotivo>" + xMotivo +
         "</xMotivo></infProt></protCTe>";
}

// The answer that would be accepted: braced placeholders for key and digest, cStat 100 and a
// 15-digit protocol. Hostile cases use it only inside a wrapper that spoils it (foreign namespace,
// truncation).
const std::string kGenuino = ProtCTe("{chave}", "{digVal}", "100", "135260000000042");

// The outer cStat of retCTe is set apart from the cStat inside protCTe, so a case can claim 100
// outside and carry a rejection inside. verAplic and xMotivo are pasted in unescaped, which lets a
// case smuggle escaped markup into verAplic.
std::string Recepcao(const std::string& cStat, const std::string& miolo,
                     const std::string& verAplic = "HOSTIL", const std::string& ns = kNsCTe,
                     const std::string& xMotivo = "Autorizado o uso do CT-e") {
  return AutoridadeHostil::Envelope(
      AutoridadeHostil::kRecepcao, "cteRecepcaoResult",
      "<retCTe xmlns=\"" + ns + "\" versao=\"4.00\"><tpAmb>2</tpAmb><cUF>35</cUF><verAplic>" +
          verAplic + "</verAplic><cStat>" + cStat + "</cStat><xMotivo>" + xMotivo + "</xMotivo>" +
          miolo + "</retCTe>");
}

// The situation answer always states cStat 100 and the authorisation reason at its top level. Only
// the inner part differs, so each outcome must come from the protCTe it carries, not from that
// header.
std::string Situacao(const std::string& miolo, const std::string& ns = kNsCTe) {
  return AutoridadeHostil::Envelope(
      AutoridadeHostil::kConsulta, "cteConsultaCTResult",
      "<retConsSitCTe xmlns=\"" + ns +
          "\" versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>HOSTIL</verAplic><cStat>100</cStat>"
          "<xMotivo>Autorizado o uso do CT-e</xMotivo><cUF>35</cUF>" +
          miolo + "</retConsSitCTe>");
}

// A reception answer with cStat 204 and no protCTe. The "204:" cases use it to push the program
// into a situation query, whose answer is then the hostile one.
const std::string kDuplicidade =
    Recepcao("204", "", "HOSTIL", kNsCTe, "Rejeição: Duplicidade de CT-e");

// Removes every whitespace run, including any carriage return at line ends. Expected reasons are
// compared after this, so padding and line breaks in the result file do not matter.
std::string SemBrancos(const std::string& texto) {
  return std::regex_replace(texto, std::regex("\\s+"), "");
}

// Lists only direct entries of the folder, without recursing. A folder that was never created
// yields an empty list instead of letting directory_iterator throw.
std::vector<std::string> Arquivos(const std::string& pasta) {
  std::vector<std::string> nomes;
  if (fs::exists(pasta))
    for (const auto& e : fs::directory_iterator(pasta))
      nomes.push_back(e.path().filename().string());
  return nomes;
}

struct Caso {
  // Becomes the gtest name through NomeDeTeste, so two names differing only in punctuation would
  // map to the same test name.
  std::string nome;
  // Body served to the first reception request of the run.
  std::string recepcao;
  std::string situacao;  // empty: no situation query expected
  std::string motivo;    // in the result, blanks aside
};

}  // namespace

// Every answer that is not the authorisation of the CT-e sent, one test each (they run apart).
std::vector<Caso> RespostasAlheias() {
  // Cut to 400 characters so the XML never closes. The expected reason matches the
  // foreign-namespace case: no cStat could be read, reported as cStat 0.
  const std::string malFormada = Recepcao("100", kGenuino).substr(0, 400);
  // Each entry lists its name, the reception answer, the situation answer (empty when none) and
  // the reason text expected in saida.txt.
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
  // Builds a gtest-legal name by keeping letters and digits. For example, "204: sem protCTe"
  // becomes "204__sem_protCTe".
  std::string r;
  // The cast to unsigned char keeps std::isalnum defined for bytes above 127.
  for (const char c : nome) r += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return r;
}

// Holds no state; each parameter runs in its own test with a fresh authority and instance.
class RespostaAlheia : public ::testing::TestWithParam<Caso> {};

// Each hostile case must end as an error line with no protocol, no authorised file and no PDF,
// while the key column still shows the CT-e sent.
TEST_P(RespostaAlheia, NaoViraCTeAutorizado) {
  const Caso& c = GetParam();
  AutoridadeHostil autoridade;
  // The reception service gets this single answer whatever the program sends.
  autoridade.Responder(AutoridadeHostil::kRecepcao, {c.recepcao});
  // A situation answer is registered only for the "204:" cases, so the final check can demand
  // exactly zero or one query.
  if (!c.situacao.empty()) autoridade.Responder(AutoridadeHostil::kConsulta, {c.situacao});
  InstanciaSefaz inst(autoridade.Url());
  // Issues the example TXT against the hostile server, as a calling system would.
  inst.Rodar({"/EMITIRCT", TxtExemplo()});
  const std::string linha = inst.Resultado();
  // rfind with position 0 is a starts-with test on the message column.
  EXPECT_EQ(InstanciaSefaz::Mensagem(linha).rfind("ERRO: ", 0), 0u) << linha;
  EXPECT_EQ(InstanciaSefaz::Protocolo(linha), "") << linha;
  // The key column still carries a 44-character key, which ties the error to the CT-e that was
  // sent.
  EXPECT_EQ(InstanciaSefaz::Chave(linha).size(), 44u) << linha;
  const std::string resultado = SemBrancos(LerTexto(inst.Arquivo("saida.txt")));
  // Both sides lose their blanks, so a reason split across continuation lines still matches.
  EXPECT_NE(resultado.find(SemBrancos(c.motivo)), std::string::npos) << resultado;
  EXPECT_TRUE(Arquivos(inst.Arquivo("autorizados")).empty());
  EXPECT_FALSE(fs::exists(inst.Arquivo("pdf/" + InstanciaSefaz::Chave(linha) + ".pdf")));
  // A reception failure must not trigger a query; a duplicate must trigger exactly one.
  EXPECT_EQ(autoridade.Pedidos(AutoridadeHostil::kConsulta).size(), c.situacao.empty() ? 0u : 1u);
}

// RespostasAlheias runs once at registration, and each case's name is turned into its test suffix.
INSTANTIATE_TEST_SUITE_P(AutoridadeHostil, RespostaAlheia, ::testing::ValuesIn(RespostasAlheias()),
                         [](const auto& info) { return NomeDeTeste(info.param.nome); });

TEST(AutoridadeHostil, RespostaGenuinaComPrefixosOuEmIso88591EhAceita) {
  AutoridadeHostil autoridade;
  // Every element carries a prefix (s:, ns1:, c:) bound to the expected namespaces. Acceptance
  // shows that parsing follows namespaces, not literal prefixes.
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
  // Relabels the declaration as ISO-8859-1 and transcodes the bytes. For the ç and ã used here,
  // the two encodings share byte values. The expected message is UTF-8, so the program must decode
  // the answer's declared encoding.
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
  // Both cases share one authority, so each run starts from cleared answers and recorded requests.
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    // Clearing also makes Pedidos(kRecepcao).back() below refer to this case's request.
    autoridade.Limpar();
    autoridade.Responder(AutoridadeHostil::kRecepcao, {c.resposta});
    InstanciaSefaz inst(autoridade.Url());
    inst.Rodar({"/EMITIRCT", TxtExemplo()});
    const std::string linha = inst.Resultado();
    EXPECT_EQ(InstanciaSefaz::Mensagem(linha), c.mensagem) << linha;
    // Columns count characters: the accented message takes more bytes.
    EXPECT_EQ(zv::Trim(zv::Utf8Meio(linha, 203, 18)), c.protocolo) << linha;
    const std::string chave = InstanciaSefaz::Chave(linha);
    // An accepted answer must leave the processed CT-e under "<key>-cte.xml" in autorizados.
    const std::string proc = LerTexto(inst.Arquivo("autorizados/" + chave + "-cte.xml"));
    // The unprefixed protCTe opening shows the stored protocol is written in the program's own
    // form, not copied from the prefixed answer.
    EXPECT_NE(proc.find("<protCTe versao=\"4.00\"><infProt><tpAmb>2</tpAmb>"), std::string::npos);
    // nProt must be followed by the exact digVal the program sent in its request, as recorded by
    // the authority.
    EXPECT_NE(
        proc.find("<nProt>" + c.protocolo + "</nProt><digVal>" +
                  autoridade.Pedidos(AutoridadeHostil::kRecepcao).back().digVal + "</digVal>"),
        std::string::npos)
        << proc;
  }
}

TEST(AutoridadeHostil, CancelamentoDeOutraChaveNaoEhGuardado) {
  AutoridadeHostil autoridade;
  // The key being cancelled; the answer below registers the event for kOutraChave instead.
  const std::string chave = "35261211222333000181570010000015201102543678";
  // A registered-event answer (cStat 135) that is well formed and carries a protocol, but names
  // another key in chCTe.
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
  // Arguments are the key, the CT-e protocol and the justification.
  inst.Rodar({"/CANCELARCT", chave, "135260000000001", "Cancelamento por erro de digitacao"});
  const std::string linha = inst.Resultado();
  // The message must open with the mismatch text, whatever detail follows.
  EXPECT_EQ(
      InstanciaSefaz::Mensagem(linha).rfind("ERR-Retorno do evento nao confere com o pedido", 0),
      0u)
      << linha;
  const std::string resultado = SemBrancos(LerTexto(inst.Arquivo("saida.txt")));
  // The message runs on over the continuation lines, after the other columns.
  EXPECT_NE(resultado.find(",nãodaenviada" + chave), std::string::npos) << resultado;
  // The protocol from the foreign answer must not surface in the protocol column.
  EXPECT_NE(InstanciaSefaz::Protocolo(linha), "135260000000050");
  // No cancellation file is kept, either under the key sent or under the key the answer named.
  EXPECT_FALSE(fs::exists(inst.Arquivo("autorizados/" + chave + "-can.xml")));
  EXPECT_FALSE(fs::exists(inst.Arquivo("autorizados/" + kOutraChave + "-can.xml")));
  // No situation query: the answer itself settles that nothing was registered here.
  EXPECT_TRUE(autoridade.Pedidos(AutoridadeHostil::kConsulta).empty());
}

namespace {

// Same key as the cancellation test; every event command below acts on it.
const std::string kChaveHostil = "35261211222333000181570010000015201102543678";

// Key and sequence are placeholders, so by default the answer matches the request; only
// environment, namespace, cStat and nProt vary. An empty nProt omits the element.
std::string RetEvento(const std::string& tpEvento, const std::string& cStat,
                      const std::string& nProt, const std::string& tpAmb = "2",
                      const std::string& ns = kNsCTe) {
  return AutoridadeHostil::Envelope(
      AutoridadeHostil::kEvento, "cteRecepcaoEventoResult",
      "<retEventoCTe xmlns=\"" + ns + "\" versao=\"4.00\"><infEvento><tpAmb>" + tpAmb +
          "</tpAmb><verAplic>HOSTIL</verAplic><cOrgao>35</cOrgao><cStat>" + cStat +
          "</cStat><xMotivo>Evento registrado e vinculado a CT-e</xMotivo><chCTe>{chave}</chCTe>"
          "<tpEvento>" +
          tpEvento + "</tpEvento><xEvento>Evento</xEvento><nSeqEvento>{nSeqEvento}</nSeqEvento>" +
          "<dhRegEvento>2026-12-10T11:00:00-03:00</dhRegEvento>" +
          (nProt.empty() ? "" : "<nProt>" + nProt + "</nProt>") + "</infEvento></retEventoCTe>");
}

// The whole message of the result file: its column on the first line and the continuation lines,
// found by characters (accents take more bytes), blanks aside.
std::string MensagemInteira(const std::string& texto) {
  std::string mensagem;
  // Walks the text line by line; the last line may have no trailing newline.
  for (std::size_t de = 0; de < texto.size();) {
    std::size_t ate = texto.find('\n', de);
    if (ate == std::string::npos) ate = texto.size();
    const std::string linha = texto.substr(de, ate - de);
    // The first line always counts; later lines count only when they open with 83 blanks, the
    // indent continuation lines use to reach the message column.
    if (de == 0 || linha.rfind(std::string(83, ' '), 0) == 0)
      mensagem += zv::Utf8Meio(linha, 83, 100);
    // Skipping the newline moves past the end on the last line, which ends the loop.
    de = ate + 1;
  }
  return SemBrancos(mensagem);
}

// Every file the run left beside the authorised CT-e.
std::vector<std::string> Guardados(const InstanciaSefaz& inst) {
  return Arquivos(inst.Arquivo("autorizados"));
}

}  // namespace

// One rule for every event command: a 135 without a protocol of the layout's form, or of another
// environment, or an answer that cannot be read, registers nothing: the line gives the reason, the
// protocol column stays empty (the given one for /CANCELARCT) and no processed event is kept.
TEST(AutoridadeHostil, RespostaDeEventoForaDaRegraNaoRegistraNada) {
  AutoridadeHostil autoridade;
  // Served by the situation query and passed to /CANCELARCT; only that command is expected to echo
  // it in the protocol column.
  const std::string protocoloCTe = "135260000000042";
  const std::string dados = zvtest::PastaFonte() + "/docs/exemplos/carta-correcao.xml";
  // tpEvento is the event type the fake answer is built with for that command, so type never
  // differs from the request.
  struct Comando {
    std::string tpEvento;
    std::vector<std::string> argumentos;
    std::string protocoloNaLinha;
  };
  // Four commands, each with the arguments its own command line takes.
  const Comando comandos[] = {
      {"110190", {"/INSUCESSO", kChaveHostil, "1", "", "1", "", "2026-12-10T10:00:00"}, ""},
      {"110111",
       {"/CANCELARCT", kChaveHostil, protocoloCTe, "Cancelamento por erro de digitacao"},
       protocoloCTe},
      {"110110", {"/EMITIRCC", kChaveHostil, dados, "1"}, ""},
      {"610110", {"/DESACORDO", kChaveHostil, "1", "Servico prestado fora do prazo"}, ""},
  };
  struct Resposta {
    std::string nome;
    std::function<std::string(const std::string& tpEvento)> corpo;
    std::string motivo;  // in the result, blanks aside
  };
  // Five malformed answers; each command meets each one, 20 runs in all.
  const Resposta respostas[] = {
      {"135 sem nProt", [](const std::string& t) { return RetEvento(t, "135", ""); },
       "retornodoeventosemnúmerodeprotocolo(nProt)"},
      {"135 com nProt nao numerico",
       [](const std::string& t) { return RetEvento(t, "135", "13526000000A042"); },
       "retornodoeventocomprotocoloinválido:13526000000A042"},
      {"135 de outro ambiente",
       [](const std::string& t) { return RetEvento(t, "135", "135260000000050", "1"); },
       "retornodoeventodoambiente1,nãodoenviado2"},
      {"mal formada",
       [](const std::string& t) { return RetEvento(t, "135", "135260000000050").substr(0, 300); },
       "retornodoeventonãopôdeserlido:respostavazia"},
      {"namespace estranho",
       [](const std::string& t) {
         return RetEvento(t, "135", "135260000000050", "2", "urn:estranho");
       },
       "retornodoeventonãopôdeserlido:respostasemogrupoesperado"},
  };
  // One authority serves all 20 runs, hence the Limpar call in each.
  for (const Comando& c : comandos) {
    for (const Resposta& r : respostas) {
      SCOPED_TRACE(c.argumentos[0] + ": " + r.nome);
      // Without clearing, the event request count checked below would add up across runs.
      autoridade.Limpar();
      autoridade.Responder(AutoridadeHostil::kEvento, {r.corpo(c.tpEvento)});
      // The situation: the CT-e authorised, no event.
      autoridade.Responder(AutoridadeHostil::kConsulta,
                           {Situacao(ProtCTe("{chave}", "", "100", protocoloCTe))});
      InstanciaSefaz inst(autoridade.Url());
      inst.Rodar(c.argumentos);
      const std::string linha = inst.Resultado();
      EXPECT_EQ(InstanciaSefaz::Mensagem(linha).rfind("ERR-", 0), 0u) << linha;
      // The protocol column is read by characters (18 from position 203) and trimmed before
      // comparing.
      EXPECT_EQ(zv::Trim(zv::Utf8Meio(linha, 203, 18)), c.protocoloNaLinha) << linha;
      // Reasons can be longer than the 100-character column, so the whole message, continuation
      // lines included, is searched.
      const std::string resultado = MensagemInteira(LerTexto(inst.Arquivo("saida.txt")));
      EXPECT_NE(resultado.find(r.motivo), std::string::npos) << resultado;
      EXPECT_TRUE(Guardados(inst).empty());
      // Exactly one event request is expected: none of these answers leads to a resend.
      EXPECT_EQ(autoridade.Pedidos(AutoridadeHostil::kEvento).size(), 1u);
    }
  }
}

// The proof of delivery signs the CT-e's protocol into the event: only a protCTe of this very key
// with cStat 100 gives it; anything else ends the command before an event is signed or sent.
TEST(AutoridadeHostil, EntregaSoLevaOProtocoloDoCTeAutorizadoDaChave) {
  AutoridadeHostil autoridade;
  const std::string imagem = zvtest::PastaFonte() + "/docs/exemplos/canhoto-assinado.png";
  const struct {
    std::string nome, situacao, motivo;
  } casos[] = {
      {"protCTe de outra chave", Situacao(ProtCTe(kOutraChave, "", "100", "135260000000042")),
       "ERR-Protocolo de autorizacao do CT-e nao confere na consulta: protCTe da chave " +
           kOutraChave},
      {"protCTe sem nProt", Situacao(ProtCTe("{chave}", "", "100", "")),
       "ERR-Protocolo de autorizacao do CT-e nao confere na consulta: protCTe sem nProt valido"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    autoridade.Limpar();
    autoridade.Responder(AutoridadeHostil::kConsulta, {c.situacao});
    // A valid registration is waiting on the event service. The empty request list below therefore
    // proves the command stopped before sending, not that sending failed.
    autoridade.Responder(AutoridadeHostil::kEvento,
                         {RetEvento("110180", "135", "135260000000050")});
    InstanciaSefaz inst(autoridade.Url());
    inst.Rodar({"/ENTREGA", kChaveHostil, "1", "2026-12-10T10:00:00", "12345678900", "MARIA", "",
                "", imagem, ""});
    const std::string linha = inst.Resultado();
    // The message column holds 100 characters, so the expected text is cut to 100 and trailing
    // padding is dropped on both sides.
    EXPECT_EQ(zv::TrimDireita(zv::Utf8Meio(linha, 83, 100)),
              zv::TrimDireita(zv::Utf8Esquerda(c.motivo, 100)))
        << linha;
    EXPECT_EQ(InstanciaSefaz::Protocolo(linha), "");
    EXPECT_TRUE(autoridade.Pedidos(AutoridadeHostil::kEvento).empty());
    EXPECT_TRUE(Guardados(inst).empty());
  }
}

// A duplicate is settled only by an event the situation shows for this key, type and sequence,
// registered with a protocol; anything else leaves the authority's duplicate as the outcome.
TEST(AutoridadeHostil, DuplicidadeSoEhResolvidaPeloEventoDaChave) {
  AutoridadeHostil autoridade;
  // Builds a stored event for the situation answer. Its Id is "ID" + type + key + "00" + sequence,
  // so type 610110 with sequence 1 gives "ID610110<key>001". Its registration always has nProt
  // 135260000000077 and the given cStat.
  const auto proc = [](const std::string& chave, const std::string& tpEvento,
                       const std::string& nSeq, const std::string& cStat) {
    return "<procEventoCTe versao=\"4.00\"><eventoCTe versao=\"4.00\"><infEvento Id=\"ID" +
           tpEvento + chave + "00" + nSeq + "\"><cOrgao>35</cOrgao><tpAmb>2</tpAmb><CNPJ>" +
           zvtest::kCnpjEmpresa + "</CNPJ><chCTe>" + chave +
           "</chCTe><dhEvento>2026-12-10T10:00:00-03:00</dhEvento><tpEvento>" + tpEvento +
           "</tpEvento><nSeqEvento>" + nSeq +
           "</nSeqEvento><detEvento versaoEvento=\"4.00\"><evPrestDesacordo><descEvento>Prestacao "
           "do Servico em Desacordo</descEvento><indDesacordoOper>1</indDesacordoOper><xObs>Fora "
           "do prazo</xObs></evPrestDesacordo></detEvento></infEvento></eventoCTe><retEventoCTe "
           "versao=\"4.00\"><infEvento><tpAmb>2</tpAmb><verAplic>H</verAplic><cOrgao>35</cOrgao>"
           "<cStat>" +
           cStat + "</cStat><xMotivo>Evento registrado</xMotivo><chCTe>" + chave +
           "</chCTe><tpEvento>" + tpEvento + "</tpEvento><nSeqEvento>" + nSeq +
           "</nSeqEvento><dhRegEvento>2026-12-10T10:00:01-03:00</dhRegEvento><nProt>"
           "135260000000077</nProt></infEvento></retEventoCTe></procEventoCTe>";
  };
  // The situation first shows the CT-e as authorised, so only the appended event decides the case.
  const std::string autorizado = ProtCTe("{chave}", "", "100", "135260000000042");
  // Only "evento da chave" resolves. Each other case differs from it in a single field: key,
  // sequence, type or cStat.
  const struct {
    std::string nome, situacao;
    bool resolvida;
  } casos[] = {
      {"evento da chave", Situacao(autorizado + proc("{chave}", "610110", "1", "135")), true},
      {"evento de outra chave", Situacao(autorizado + proc(kOutraChave, "610110", "1", "135")),
       false},
      {"outra sequencia", Situacao(autorizado + proc("{chave}", "610110", "2", "135")), false},
      {"outro tipo", Situacao(autorizado + proc("{chave}", "610111", "1", "135")), false},
      {"rejeitado", Situacao(autorizado + proc("{chave}", "610110", "1", "631")), false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    autoridade.Limpar();
    // The event service answers 631 with a duplicate reason and no nProt, which forces the program
    // to look at the situation.
    autoridade.Responder(
        AutoridadeHostil::kEvento,
        {zv::SubstituirTodos(RetEvento("610110", "631", ""), "Evento registrado e vinculado a CT-e",
                             "Rejeicao: Duplicidade de evento")});
    autoridade.Responder(AutoridadeHostil::kConsulta, {c.situacao});
    InstanciaSefaz inst(autoridade.Url());
    // Sends sequence 1, the value the resolving event must carry.
    inst.Rodar({"/DESACORDO", kChaveHostil, "1", "Fora do prazo"});
    const std::string linha = inst.Resultado();
    // The one file a resolved duplicate may leave behind.
    const std::string nome = kChaveHostil + "-1-desacordo-procEventoCTe.xml";
    if (c.resolvida) {
      // A resolved duplicate reports 135 with the sequence and takes its protocol from the event
      // found in the situation.
      EXPECT_EQ(InstanciaSefaz::Mensagem(linha),
                "135-Evento jah encontrava-se registrado (nSeqEvento 1)")
          << linha;
      EXPECT_EQ(InstanciaSefaz::Protocolo(linha), "135260000000077");
      EXPECT_EQ(Guardados(inst), std::vector<std::string>{nome});
      const std::string guardado = LerTexto(inst.Arquivo("autorizados/" + nome));
      EXPECT_NE(guardado.find("<nProt>135260000000077</nProt>"), std::string::npos) << guardado;
    } else {
      // When the situation does not match, the line keeps the authority's own 631 answer verbatim.
      EXPECT_EQ(InstanciaSefaz::Mensagem(linha), "631-Rejeicao: Duplicidade de evento") << linha;
      EXPECT_EQ(InstanciaSefaz::Protocolo(linha), "");
      EXPECT_TRUE(Guardados(inst).empty());
    }
    // Every case, resolved or not, makes exactly one situation query.
    EXPECT_EQ(autoridade.Pedidos(AutoridadeHostil::kConsulta).size(), 1u);
  }
}

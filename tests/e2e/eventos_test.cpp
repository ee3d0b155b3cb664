// The commands that act on an authorised CT-e (cancellation, correction letter, disagreement)
// and the voiding of numbers, run as a calling system runs them against the simulator; the
// signed events they leave behind are checked against the official schemas and by xmlsec1.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "e2e/apoio_eventos.h"
#include "platform/texto.h"
#include "security/validacao_schema.h"
#include "security/verificacao_assinatura.h"

using zvtest::Autorizado;
using zvtest::ConferirEventoAssinado;
using zvtest::EmailIni;
using zvtest::Emitir;
using zvtest::Entre;
using zvtest::InstanciaSefaz;
using zvtest::LerTexto;
using zvtest::MensagemDe;
using zvtest::PastaTemporaria;
using zvtest::Schema;
using zvtest::SimuladorSefaz;

namespace fs = std::filesystem;

namespace {

// One justification serves every cancellation here, so the signed event's xJust and the
// cancellation's arguments can be compared with this one string.
const std::string kJustificativa = "Erro na digitacao do tomador do servico";

// Lists the names directly in a folder (no subfolders) that begin with the prefix, sorted so
// counts and lookups do not depend on directory order. rfind(prefix, 0) only tries position 0, so
// it is a starts-with test. An empty prefix matches every name. A missing folder makes
// directory_iterator throw.
std::vector<std::string> ComecandoCom(const std::string& pasta, const std::string& prefixo) {
  std::vector<std::string> nomes;
  for (const auto& e : fs::directory_iterator(pasta)) {
    const std::string nome = e.path().filename().string();
    if (nome.rfind(prefixo, 0) == 0) nomes.push_back(nome);
  }
  std::sort(nomes.begin(), nomes.end());
  return nomes;
}

// Columns after a message with accents are found by characters, not bytes.
std::string ProtocoloDe(const std::string& linha) {
  // Takes 18 characters from character 203 and trims them. An accented letter is two bytes in
  // UTF-8, so each one before the column would make a byte offset of 203 land one byte early.
  return zv::Trim(zv::Utf8Meio(linha, 203, 18));
}
// What the message column shows of a longer message.
std::string Inicio(const std::string& mensagem) {
  // Keeps the first 100 characters, right-trimmed, so a long expected message can be compared with
  // the part the line's message column holds.
  return zv::TrimDireita(zv::Utf8Esquerda(mensagem, 100));
}

}  // namespace

TEST(Cancelamento, RegistradoGuardadoAvisadoEVistoNaConsulta) {
  PastaTemporaria dados, correio;
  SimuladorSefaz sefaz(dados.Caminho());
  // The SMTP server stores what it receives in its own temporary folder. EmailIni(port) points the
  // instance at it, so the notice can be read back below.
  zvtest::ServidorSmtp smtp("starttls", correio.Caminho());
  InstanciaSefaz inst(sefaz, EmailIni(smtp.Porta()));
  const Autorizado cte = Emitir(inst);
  // Later checks depend on this length. The key plus "-can.xml" is 44 + 8 = 52 characters, and the
  // key plus ".pdf" is 48; those are the prefixes the attachment names are cut to.
  ASSERT_EQ(cte.chave.size(), 44u);

  // The DACTE is printed again, now as a cancelled CT-e.
  fs::remove(inst.Arquivo("pdf/" + cte.chave + ".pdf"));
  // The fifth argument is the notice's recipient, checked in msg.para below.
  inst.Rodar({"/CANCELARCT", cte.chave, cte.protocolo, kJustificativa, "fiscal@cliente.test"});
  const std::string linha = inst.Resultado();
  // On a registered cancellation the command column reads "CANCELAR". The argument refusal further
  // down shows "CANCELARCT".
  EXPECT_EQ(InstanciaSefaz::Coluna(linha, 22, 15), "CANCELAR");
  EXPECT_EQ(InstanciaSefaz::Chave(linha), cte.chave);
  EXPECT_EQ(InstanciaSefaz::Mensagem(linha), "135-Evento registrado e vinculado a CT-e") << linha;
  const std::string protocolo = InstanciaSefaz::Protocolo(linha);
  EXPECT_EQ(protocolo.size(), 15u) << linha;
  // The cancellation's own protocol, which must differ from the authorisation's and must also
  // appear in the log.
  EXPECT_NE(protocolo, cte.protocolo);
  EXPECT_NE(inst.Log().find(protocolo), std::string::npos);

  // The signed event is named by sequence: key-1-Can.xml for sequence 1.
  ConferirEventoAssinado(inst.Arquivo("xml/" + cte.chave + "-1-Can.xml"), "evCancCTe");
  const std::string evento = LerTexto(inst.Arquivo("xml/" + cte.chave + "-1-Can.xml"));
  EXPECT_EQ(Entre(evento, "xJust"), kJustificativa);
  EXPECT_EQ(Entre(evento, "nProt"), cte.protocolo);
  // dhEvento is "YYYY-MM-DDThh:mm:ss" (19 characters) followed by the offset, so what remains is
  // the offset alone.
  EXPECT_EQ(Entre(evento, "dhEvento").substr(19), "-03:00");

  // The processed event: the signed event and the authority's answer, valid as a whole.
  const std::string proc = LerTexto(inst.Arquivo("autorizados/" + cte.chave + "-can.xml"));
  std::string motivo;
  EXPECT_TRUE(zv::ValidarContraArquivoSchema(proc, Schema("procEventoCTe_v4.00.xsd"), motivo))
      << motivo;
  // Searches for the signed event's text up to its first '\r' inside the processed event. If there
  // is no '\r', substr keeps the whole text.
  EXPECT_NE(proc.find(evento.substr(0, evento.find('\r'))), std::string::npos);
  EXPECT_NE(proc.find("<nProt>" + protocolo + "</nProt>"), std::string::npos);
  // The answer is kept in the general folder, declared as what it is.
  const std::string resposta = LerTexto(inst.Arquivo("xml/" + cte.chave + "-1-eventoCTe.xml"));
  // rfind at position 0 checks that the file starts with the declaration.
  EXPECT_EQ(resposta.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u) << resposta;
  EXPECT_NE(resposta.find("<cStat>135</cStat>"), std::string::npos);

  const std::string pdf = inst.Arquivo("pdf/" + cte.chave + ".pdf");
  // pdftotext writes the PDF's text as UTF-8 to standard output ("-"), so the test needs
  // /usr/bin/pdftotext.
  const std::string texto =
      zvtest::Executar({"/usr/bin/pdftotext", "-enc", "UTF-8", "-raw", pdf, "-"}).saida;
  EXPECT_NE(texto.find("PROTOCOLO DE CANCELAMENTO DO CT-E: " + protocolo), std::string::npos)
      << texto;

  // The notice carries the processed event and the cancelled DACTE.
  const auto mensagens = smtp.Mensagens();
  // Exactly one mail: the cancellation notice.
  ASSERT_EQ(mensagens.size(), 1u);
  const auto msg = zvtest::ServidorSmtp::Ler(mensagens[0]);
  EXPECT_NE(msg.para.find("fiscal@cliente.test"), std::string::npos);
  EXPECT_NE(msg.assunto.find("Cancelamento de CT-e nro 1520"), std::string::npos) << msg.assunto;
  EXPECT_NE(msg.corpo.find("Chave CT-e:    \t" + cte.chave), std::string::npos) << msg.corpo;
  EXPECT_NE(msg.corpo.find("Nro Protocolo: \t" + protocolo), std::string::npos);
  ASSERT_EQ(msg.anexos.size(), 2u);
  // Only the first 52 characters of the attachment name are compared (key + "-can.xml"), so any
  // suffix after it is not checked.
  EXPECT_EQ(msg.anexos[0].substr(0, 52), cte.chave + "-can.xml");
  EXPECT_EQ(msg.conteudos[0], proc);
  EXPECT_EQ(msg.anexos[1].substr(0, 48), cte.chave + ".pdf");

  // The consultation reports the cancellation event in its own wording.
  inst.Rodar({"/CONSULTARCT", cte.chave});
  EXPECT_EQ(InstanciaSefaz::Mensagem(inst.Resultado()),
            "135-Evento [de cancelamento] registrado e vinculado a CT-e");
}

TEST(Cancelamento, RepetidoRelataOCancelamentoJaRegistrado) {
  PastaTemporaria dados;
  SimuladorSefaz sefaz(dados.Caminho());
  InstanciaSefaz inst(sefaz);
  const Autorizado cte = Emitir(inst);
  // No recipient argument and no mail setup, so this run sends no notice.
  inst.Rodar({"/CANCELARCT", cte.chave, cte.protocolo, kJustificativa});
  const std::string primeiro = InstanciaSefaz::Protocolo(inst.Resultado());
  const std::string arquivoProc = inst.Arquivo("autorizados/" + cte.chave + "-can.xml");
  const std::string procOriginal = LerTexto(arquivoProc);

  // Sequence 1 is a duplicate; sequence 2 is refused, and the situation shows the cancellation.
  inst.Rodar({"/CANCELARCT", cte.chave, cte.protocolo, kJustificativa});
  const std::string linha = inst.Resultado();
  EXPECT_EQ(InstanciaSefaz::Mensagem(linha), "135-CT-e jah encontrava-se cancelado") << linha;
  EXPECT_EQ(InstanciaSefaz::Protocolo(linha), primeiro);
  const std::string log = inst.Log();
  // The last "CONSULTAR " entry in the log must come before the last "CANCELAR " entry.
  const std::size_t consulta = log.rfind("CONSULTAR ");
  ASSERT_NE(consulta, std::string::npos) << log;
  EXPECT_LT(consulta, log.rfind("CANCELAR "));

  // The registered cancellation stays the processed event, not the refused attempt.
  EXPECT_EQ(LerTexto(arquivoProc), procOriginal);
  // A single file begins with key-can.xml, so the refused attempt left no second processed event
  // beside it.
  EXPECT_EQ(ComecandoCom(inst.Arquivo("autorizados"), cte.chave + "-can.xml").size(), 1u);
  // Each attempt signed its own event; the first one of this run moved the earlier one aside.
  EXPECT_EQ(ComecandoCom(inst.Arquivo("xml"), cte.chave + "-1-Can").size(), 2u);
  // The refused sequence-2 attempt still left a signed event, and it must pass the same checks.
  ConferirEventoAssinado(inst.Arquivo("xml/" + cte.chave + "-2-Can.xml"), "evCancCTe");
}

TEST(Cancelamento, RecusasEArgumentos) {
  PastaTemporaria dados;
  SimuladorSefaz sefaz(dados.Caminho());
  InstanciaSefaz inst(sefaz);
  const Autorizado cte = Emitir(inst);
  // A well-formed 15-digit protocol that is not the authorisation's.
  const std::string outro = "135260000009999";

  // Another protocol than the authorisation's: the authority's refusal, the given protocol.
  inst.Rodar({"/CANCELARCT", cte.chave, outro, kJustificativa});
  std::string linha = inst.Resultado();
  // Only the four-character code prefix of the refusal is checked.
  EXPECT_EQ(InstanciaSefaz::Mensagem(linha).substr(0, 4), "222-") << linha;
  // ProtocoloDe counts characters, so it works even when the refusal's text has accents. The line
  // shows the protocol that was given.
  EXPECT_EQ(ProtocoloDe(linha), outro);
  EXPECT_FALSE(fs::exists(inst.Arquivo("autorizados/" + cte.chave + "-can.xml")));

  // "12A" is rejected locally. Here the command column shows the full "CANCELARCT".
  inst.Rodar({"/CANCELARCT", cte.chave, "12A", kJustificativa});
  linha = inst.Resultado();
  EXPECT_EQ(InstanciaSefaz::Coluna(linha, 22, 15), "CANCELARCT");
  EXPECT_EQ(InstanciaSefaz::Mensagem(linha), "Protocolo informado incorretamente: 12A");

  // A key is part of file names: one that leads out of the folder is refused before sending.
  const std::string fora = cte.chave.substr(0, 37) + "/../..";
  inst.Rodar({"/CANCELARCT", fora, cte.protocolo, kJustificativa});
  linha = inst.Resultado();
  // The message has accents and exceeds the column, so it is compared through MensagemDe and
  // Inicio.
  EXPECT_EQ(MensagemDe(linha),
            Inicio("A chave \"" + fora +
                   "\" não pode compor um nome de arquivo: contém separador de pasta ou \"..\""))
      << linha;
}

TEST(CartaCorrecao, RegistradaComOsDadosDoArquivo) {
  PastaTemporaria dados;
  SimuladorSefaz sefaz(dados.Caminho());
  InstanciaSefaz inst(sefaz);
  const Autorizado cte = Emitir(inst);
  // As a calling system writes it: indented, LF line ends, accents, no fixed texts.
  const std::string arquivo = inst.Arquivo("DADOS_CC.XML");
  // The data file deliberately has indentation, LF line ends, accents and an escaped ampersand.
  // The signed event below must come out compact.
  zvtest::GravarTexto(arquivo,
                      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<evCCeCTe>\n"
                      "  <infCorrecao>\n    <grupoAlterado>ide</grupoAlterado>\n"
                      "    <campoAlterado>natOp</campoAlterado>\n"
                      "    <valorAlterado>PRESTAÇÃO DE SERVIÇO &amp; TRANSPORTE</valorAlterado>\n"
                      "  </infCorrecao>\n  <infCorrecao>\n"
                      "    <grupoAlterado>compl</grupoAlterado>\n"
                      "    <campoAlterado>xObs</campoAlterado>\n"
                      "    <valorAlterado>Entrega no galpao 2</valorAlterado>\n"
                      "    <nroItemAlterado>1</nroItemAlterado>\n  </infCorrecao>\n</evCCeCTe>\n");

  // The fifth argument is the authorised CT-e, used to print the DACCe.
  inst.Rodar({"/EMITIRCC", cte.chave, arquivo, "1",
              inst.Arquivo("autorizados/" + cte.chave + "-cte.xml")});
  std::string linha = inst.Resultado();
  EXPECT_EQ(InstanciaSefaz::Coluna(linha, 22, 15), "EMITIRCC");
  EXPECT_EQ(InstanciaSefaz::Chave(linha), cte.chave);
  EXPECT_EQ(InstanciaSefaz::Mensagem(linha), "135-Evento registrado e vinculado a CT-e") << linha;
  EXPECT_NE(inst.Log().find("135-Evento registrado"), std::string::npos);
  // The registered letter is printed, without a line of the print's own.
  const std::string protocolo = InstanciaSefaz::Protocolo(linha);
  EXPECT_EQ(protocolo.size(), 15u) << linha;
  EXPECT_TRUE(fs::exists(inst.Arquivo("pdf/" + cte.chave + "_CC1.pdf")));
  // The print needs no separate GERARDACCE entry in the log.
  EXPECT_EQ(inst.Log().find("GERARDACCE"), std::string::npos);

  const std::string assinado = inst.Arquivo("xml/" + cte.chave + "-1-CC.xml");
  ConferirEventoAssinado(assinado, "evCCeCTe");
  const std::string evento = LerTexto(assinado);
  // The Id is "ID" + event type 110110 + key + the sequence padded to three digits: sequence 1
  // gives "001".
  EXPECT_NE(evento.find("<infEvento Id=\"ID110110" + cte.chave + "001\">"), std::string::npos);
  // Indentation and line ends from the data file are gone, and descEvento is placed before the
  // first correction.
  EXPECT_NE(evento.find("<evCCeCTe><descEvento>Carta de Correcao</descEvento><infCorrecao>"),
            std::string::npos)
      << evento;
  // Accents are kept and the ampersand stays escaped once, not as &amp;amp;.
  EXPECT_NE(evento.find("<valorAlterado>PRESTAÇÃO DE SERVIÇO &amp; TRANSPORTE</valorAlterado>"),
            std::string::npos);
  // xCondUso is added right after the last correction.
  EXPECT_NE(evento.find("</infCorrecao><xCondUso>A Carta de Correcao e disciplinada"),
            std::string::npos);
  // The answer of a registered letter goes beside the authorised CT-e, named by its type.
  const std::string resposta =
      LerTexto(inst.Arquivo("autorizados/" + cte.chave + "-1-CC-eventoCTe.xml"));
  EXPECT_EQ(Entre(resposta, "tpEvento"), "110110");
  EXPECT_EQ(Entre(resposta, "nProt"), protocolo);

  // The processed letter is kept beside the CT-e, valid and signed.
  const std::string arquivoProc =
      inst.Arquivo("autorizados/" + cte.chave + "-1-CC-procEventoCTe.xml");
  const std::string proc = LerTexto(arquivoProc);
  std::string motivo;
  EXPECT_TRUE(zv::ValidarContraArquivoSchema(proc, Schema("procEventoCTe_v4.00.xsd"), motivo))
      << motivo;
  // nProt is searched from "<retEventoCTe" on, so the value found is the one in the authority's
  // answer.
  EXPECT_EQ(Entre(proc.substr(proc.find("<retEventoCTe")), "nProt"), protocolo);
  // The signature in the processed event is checked against the test PKI's CA bundle.
  EXPECT_TRUE(zv::VerificarAssinatura(proc, LerTexto(zvtest::Pki().caBundle)).valida);

  // The same sequence again (a sequence that is not a number means 1): the authority's
  // duplicate is settled by the situation: the letter registered, with its protocol.
  inst.Rodar({"/EMITIRCC", cte.chave, arquivo, "primeira"});
  linha = inst.Resultado();
  EXPECT_EQ(InstanciaSefaz::Mensagem(linha),
            "135-Evento jah encontrava-se registrado (nSeqEvento 1)")
      << linha;
  // The duplicate's line carries the protocol of the letter already registered.
  EXPECT_EQ(ProtocoloDe(linha), protocolo);
  // The processed letter on file is left byte for byte as it was.
  EXPECT_EQ(LerTexto(arquivoProc), proc);
  // Two signed letters of sequence 1 (the earlier one moved aside), and the refusal's answer.
  EXPECT_EQ(ComecandoCom(inst.Arquivo("xml"), cte.chave + "-1-CC").size(), 3u);
  // Only one answer file for sequence 1, even after the refused rerun.
  EXPECT_EQ(ComecandoCom(inst.Arquivo("xml"), cte.chave + "-1-CC-eventoCTe.xml").size(), 1u);

  // The rerun of sequence 1 prints nothing new.
  EXPECT_FALSE(fs::exists(inst.Arquivo("pdf/" + cte.chave + "_CC2.pdf")));

  // Sequence 2 is new, and with the CT-e path given, its DACCe is _CC2.pdf.
  inst.Rodar({"/EMITIRCC", cte.chave, arquivo, "2",
              inst.Arquivo("autorizados/" + cte.chave + "-cte.xml")});
  EXPECT_EQ(InstanciaSefaz::Mensagem(inst.Resultado()).substr(0, 4), "135-");
  EXPECT_TRUE(fs::exists(inst.Arquivo("pdf/" + cte.chave + "_CC2.pdf")));
  ConferirEventoAssinado(inst.Arquivo("xml/" + cte.chave + "-2-CC.xml"), "evCCeCTe");
}

TEST(CartaCorrecao, ChaveOuArquivoInvalidos) {
  PastaTemporaria dados;
  SimuladorSefaz sefaz(dados.Caminho());
  InstanciaSefaz inst(sefaz);
  const std::string chave = std::string(43, '3') + "6";  // its right check digit
  // Each case pairs a key and a data file with the message the line must show.
  struct Caso {
    std::string chave, arquivo, mensagem;
  } casos[] = {
      {"3526", inst.Ini(), "ERR-A chave do CT-e nao possui 44 digitos"},
      {chave, inst.Arquivo("nao_existe.xml"),
       "ERR-O arquivo da Carta de Correcao nao existe ou esta indisponivel: " +
           inst.Arquivo("nao_existe.xml")},
  };
  // The key column echoes the given key even when it is invalid, as "3526" is.
  for (const auto& c : casos) {
    inst.Rodar({"/EMITIRCC", c.chave, c.arquivo, "1"});
    const std::string linha = inst.Resultado();
    EXPECT_EQ(InstanciaSefaz::Coluna(linha, 22, 15), "EMITIRCC");
    EXPECT_EQ(InstanciaSefaz::Chave(linha), c.chave);
    // Inicio is needed because the missing-file message includes a full path and may exceed the
    // column.
    EXPECT_EQ(MensagemDe(linha), Inicio(c.mensagem));
  }

  // A data file that is not XML: one line, the command's, with the reason; nothing sent.
  zvtest::GravarTexto(inst.Arquivo("quebrado.xml"), "<evCCeCTe><infCorrecao>");
  // Only the log text written by this run is examined below.
  const std::size_t antes = inst.Log().size();
  inst.Rodar({"/EMITIRCC", chave, inst.Arquivo("quebrado.xml"), "1"});
  const std::string linha = inst.Resultado();
  EXPECT_EQ(InstanciaSefaz::Coluna(linha, 22, 15), "EMITIRCC");
  // Only the "ERR-XML " prefix is fixed; the parser's reason follows it.
  EXPECT_EQ(InstanciaSefaz::Mensagem(linha).substr(0, 8), "ERR-XML ") << linha;
  const std::string novo = inst.Log().substr(antes);
  // rfind('[') == 0 means the only '[' in the new log text is at its start: a single entry, so
  // nothing was sent.
  EXPECT_EQ(novo.rfind('['), 0u) << novo;
}

TEST(Desacordo, RegistradoEAvisado) {
  PastaTemporaria dados, correio;
  SimuladorSefaz sefaz(dados.Caminho());
  zvtest::ServidorSmtp smtp("starttls", correio.Caminho());
  InstanciaSefaz inst(sefaz, EmailIni(smtp.Porta()));
  const Autorizado cte = Emitir(inst);
  // Text the calling system types freely: markup characters stay text of the observation.
  const std::string observacao = "Carga recusada: avaria & atraso <3 dias> \"tomador\"";
  // "-EMAIL" is followed by the notice's recipient.
  inst.Rodar({"/DESACORDO", cte.chave, "1", observacao, "-EMAIL", "tomador@cliente.test"});
  const std::string linha = inst.Resultado();
  EXPECT_EQ(InstanciaSefaz::Coluna(linha, 22, 15), "DESACORDO");
  EXPECT_EQ(InstanciaSefaz::Chave(linha), cte.chave);
  EXPECT_EQ(InstanciaSefaz::Mensagem(linha), "135-Evento registrado e vinculado a CT-e") << linha;

  const std::string assinado = inst.Arquivo("xml/" + cte.chave + "-1-desacordo.xml");
  ConferirEventoAssinado(assinado, "evPrestDesacordo");
  const std::string evento = LerTexto(assinado);
  // In xObs, '&', '<' and '>' are escaped; the double quotes stay as typed.
  EXPECT_NE(evento.find("<xObs>Carga recusada: avaria &amp; atraso &lt;3 dias&gt; "
                        "\"tomador\"</xObs>"),
            std::string::npos)
      << evento;
  EXPECT_EQ(evento.find("<indDesacordoOper>1</indDesacordoOper>") != std::string::npos, true);

  const auto mensagens = smtp.Mensagens();
  ASSERT_EQ(mensagens.size(), 1u);
  const auto msg = zvtest::ServidorSmtp::Ler(mensagens[0]);
  EXPECT_NE(msg.para.find("tomador@cliente.test"), std::string::npos);
  EXPECT_NE(msg.assunto.find("Desacordo de Serviço de Transporte CTe nro 1520"), std::string::npos)
      << msg.assunto;
  // The mail body quotes the observation as typed, unescaped.
  EXPECT_NE(msg.corpo.find("\"" + observacao + "\""), std::string::npos) << msg.corpo;
  EXPECT_NE(msg.corpo.find("Chave do CTe: " + cte.chave), std::string::npos);
  // Unlike the cancellation notice, this one carries no attachments.
  EXPECT_TRUE(msg.anexos.empty());
}

TEST(Desacordo, ArgumentosERecusaSemAviso) {
  PastaTemporaria dados, correio;
  SimuladorSefaz sefaz(dados.Caminho());
  zvtest::ServidorSmtp smtp("starttls", correio.Caminho());
  // The extra ini text adds a fixed recipient. Even so, the refusal below must send nothing.
  InstanciaSefaz inst(sefaz, EmailIni(smtp.Porta(), "Destinatarios=fixo@cliente.test\n"));
  // Forty-four '3' characters are enough for the argument checks, which run before sending.
  const std::string chave(44, '3');
  struct Caso {
    std::vector<std::string> argumentos;
    std::string chave, mensagem;
  } casos[] = {
      {{"/DESACORDO", chave, "1"}, "", "ERR-Informar parametros chaveCTe SeqEvento ObsTomador"},
      {{"/DESACORDO", chave, "um", "Observacao do tomador"},
       chave,
       "ERR-Parametro SeqEvento um invalido"},
  };
  // A missing observation leaves the key column empty. A non-numeric sequence ("um") is refused
  // here, while /EMITIRCC reads a non-number as 1.
  for (const auto& c : casos) {
    inst.Rodar(c.argumentos);
    const std::string linha = inst.Resultado();
    EXPECT_EQ(InstanciaSefaz::Coluna(linha, 22, 15), "DESACORDO");
    EXPECT_EQ(InstanciaSefaz::Chave(linha), c.chave);
    EXPECT_EQ(InstanciaSefaz::Mensagem(linha), c.mensagem);
  }
  // A CT-e the authority does not know: its refusal, and no notice.
  std::string desconhecida = "3526121122233300018157001000000077100000077";
  // 43 digits plus "0" makes a 44-digit key.
  desconhecida += "0";
  inst.Rodar({"/DESACORDO", desconhecida, "1", "Observacao do tomador"});
  // Only that the message does not start with 135 is required; the exact refusal is not.
  EXPECT_NE(InstanciaSefaz::Mensagem(inst.Resultado()).substr(0, 3), "135") << inst.Resultado();
  // No notice goes out, not even to the fixed recipient.
  EXPECT_TRUE(smtp.Mensagens().empty());
}

TEST(Inutilizacao, LeiauteSemServicoDeInutilizacao) {
  PastaTemporaria dados;
  SimuladorSefaz sefaz(dados.Caminho());
  InstanciaSefaz inst(sefaz);
  // The arguments, in order, are CNPJ, year, model, series, first number, last number and
  // justification.
  inst.Rodar({"/INUTILIZARCT", "11222333000181", "2026", "57", "1", "10", "20",
              "Numeracao pulada por falha no sistema"});
  const std::string linha = inst.Resultado();
  EXPECT_EQ(InstanciaSefaz::Coluna(linha, 22, 15), "INUTILIZARCT");
  const std::string mensagem =
      "O CT-e versão 4.00 não tem serviço de inutilização de numeração: nenhuma SEFAZ recebe "
      "este pedido (o pedido assinado fica na pasta PathSalvar)";
  EXPECT_EQ(MensagemDe(linha), Inicio(mensagem)) << linha;
  EXPECT_NE(inst.Log().find("O CT-e versão 4.00 não tem serviço de inutilização"),
            std::string::npos);
  // The signed request was kept before the post.
  const auto pedidos = ComecandoCom(inst.Arquivo("xml"), "");
  const auto pedido = std::find_if(pedidos.begin(), pedidos.end(), [](const std::string& n) {
    return n.find("ID-ped-inu.xml") != std::string::npos;
  });
  ASSERT_NE(pedido, pedidos.end());
  const std::string xml = LerTexto(inst.Arquivo("xml/" + *pedido));
  // Series 1 is padded to "001", and the numbers 10 and 20 to nine digits each.
  EXPECT_NE(xml.find("<infInut Id=\"ID35"
                     "11222333000181"
                     "57"
                     "001"
                     "000000010"
                     "000000020\">"),
            std::string::npos)
      << xml;
  // Only the presence of a signature is checked here.
  EXPECT_NE(xml.find("<Signature"), std::string::npos);
}

TEST(Inutilizacao, ArgumentosVerificadosNaOrdem) {
  PastaTemporaria dados;
  SimuladorSefaz sefaz(dados.Caminho());
  InstanciaSefaz inst(sefaz);
  struct Caso {
    std::vector<std::string> argumentos;
    std::string mensagem;
  } casos[] = {
      {{"x", "26", "x", "x", "1", "2"}, "Modelo nao e numerico"},
      {{"x", "26", "57", "x", "x", "2"}, "Serie nao e numerica"},
      {{"x", "x", "57", "1", "x", "2"}, "Ano nao e numerico"},
      {{"x", "26", "57", "1", "x", "2"}, "Numero inicial nao e numerico"},
      {{"x", "26", "57", "1", "1", "x"}, "Numero final nao e numerico"},
      {{"11222333000181", "26", "57", "1", "1", "2", "  curta  demais "},
       "A Justificativa para Inutilização de numeração da Nota Fiscal Eletronica deve ter no "
       "minimo 15 caracteres"},
      {{"11222333000181", "26", "57", "1", "1", "2", "   "},
       "Informar uma Justificativa para Inutilização de numeração da Nota Fiscal Eletronica"},
  };
  // Where two fields are wrong, the message names the one checked first. Model comes before
  // series, series before the first number, and year before the first number. "  curta  demais "
  // is 13 characters once trimmed, so it fails the 15-character minimum. "   " trims to nothing.
  for (const auto& c : casos) {
    std::vector<std::string> argumentos{"/INUTILIZARCT"};
    argumentos.insert(argumentos.end(), c.argumentos.begin(), c.argumentos.end());
    inst.Rodar(argumentos);
    EXPECT_EQ(MensagemDe(inst.Resultado()), Inicio(c.mensagem));
  }
}

TEST(Inutilizacao, ServicoForaDeOperacao) {
  PastaTemporaria dados;
  // The simulator's status service is started with that option.
  SimuladorSefaz sefaz(dados.Caminho(), {"status:rejeitar=108"});
  InstanciaSefaz inst(sefaz);
  inst.Rodar({"/INUTILIZARCT", "11222333000181", "26", "57", "1", "1", "2",
              "Numeracao pulada por falha no sistema"});
  // Only the first four characters are compared. The message no longer begins with the layout text
  // of the test above.
  EXPECT_EQ(InstanciaSefaz::Mensagem(inst.Resultado()).substr(0, 4), "Serv") << inst.Resultado();
}

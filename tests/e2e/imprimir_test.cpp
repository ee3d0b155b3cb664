// The print commands as a calling system runs them: "/GERARDACTE" on a CT-e file (with the
// situation asked of the simulator) and "/GERARDACCE" on a correction letter's three files; the
// PDFs are read back with pdftotext.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <thread>

#include "app/servidor_smtp.h"
#include "e2e/instancia_sefaz.h"
#include "platform/texto.h"
#include "security/validacao_schema.h"

using zvtest::InstanciaSefaz;
using zvtest::LerTexto;
using zvtest::PastaTemporaria;
using zvtest::SimuladorSefaz;
using zvtest::TxtExemplo;

namespace fs = std::filesystem;

namespace {

std::string RealWorld(const std::string& nome) {
  return zvtest::PastaShared() + "/fixtures/real-world/" + nome;
}

struct Autorizado {
  std::string chave, protocolo;
};

// Runs /EMITIRCT on the sample TXT and reads the result line; it uses EXPECT rather than ASSERT,
// so on a refusal it still returns whatever key and protocol the line's columns hold, and the
// caller's later checks fail on their own.
Autorizado Emitir(const InstanciaSefaz& inst) {
  inst.Rodar({"/EMITIRCT", TxtExemplo()});
  const std::string linha = inst.Resultado();
  EXPECT_EQ(InstanciaSefaz::Mensagem(linha), "100-Autorizado o uso do CT-e") << linha;
  return {InstanciaSefaz::Chave(linha), InstanciaSefaz::Protocolo(linha)};
}

// The key of the sample CT-e authorised by an authority of its own (data in `dados`), and the
// content of the file it left in `pasta` (of the instance) as key + `sufixo`.
std::pair<std::string, std::string> EmitidoEmOutraAutoridade(const std::string& dados,
                                                             const std::string& pasta,
                                                             const std::string& sufixo) {
  // A simulator of its own over `dados`, so the authorisation is recorded only there; a simulator
  // started later over other data does not know this key.
  SimuladorSefaz sefaz(dados);
  InstanciaSefaz inst(sefaz);
  const std::string chave = Emitir(inst).chave;
  // The file is read before `sefaz` and `inst` go out of scope. For example, pasta "xml/" with
  // sufixo "-ass.xml" gives the signed file without a protocol, and "autorizados/" with "-cte.xml"
  // gives the processed one.
  return {chave, LerTexto(inst.Arquivo(pasta + chave + sufixo))};
}

// The PDF's text in drawing order, every run of blanks made one space.
std::string TextoDoPdf(const std::string& pdf) {
  // -raw keeps the content stream's order instead of the page layout, -enc UTF-8 lets accented
  // phrases such as "AUTORIZAÇÃO" match byte for byte, and "-" sends the text to standard output,
  // captured in `saida`.
  const std::string bruto =
      zvtest::Executar({"/usr/bin/pdftotext", "-enc", "UTF-8", "-raw", pdf, "-"}).saida;
  // Collapsing blanks lets a phrase that pdftotext split over lines still match with single
  // spaces, e.g. "natOp\nNatureza" becomes "natOp Natureza".
  return std::regex_replace(bruto, std::regex("\\s+"), " ");
}

// Removes every blank, so a message wrapped over indented continuation lines of the result file
// can be compared with the expected text stripped the same way.
std::string SemBrancos(const std::string& texto) {
  return std::regex_replace(texto, std::regex("\\s+"), "");
}

std::string Operacao(const std::string& linha) {
  // The fixed-width command column of the result line, taken by InstanciaSefaz::Coluna with 22 and
  // 15; it is compared with names such as "GERARDACTE".
  return InstanciaSefaz::Coluna(linha, 22, 15);
}

// Counted in characters: a message with accents takes more bytes than characters.
std::string Validade(const std::string& linha) {
  // After Trim, DataIso needs exactly the yyyy-mm-dd shape, so this field may hold only a date
  // with padding around it.
  return zv::Trim(zv::Utf8Meio(linha, 222, 19));
}

// The text of the first element `tag`.
std::string Entre(const std::string& texto, const std::string& tag) {
  // Only an opening tag with no attributes matches; the closing tag is searched from `de`, so an
  // earlier stray closing tag is skipped.
  const std::size_t de = texto.find("<" + tag + ">");
  const std::size_t ate = texto.find("</" + tag + ">", de);
  if (de == std::string::npos || ate == std::string::npos) return "";
  // Worked example: in "<a><chCTe>123</chCTe>" with tag "chCTe", de is 3 and ate is 13, so the
  // text starts at 3+5+2 = 10 and runs 13-3-5-2 = 3 characters, giving "123".
  return texto.substr(de + tag.size() + 2, ate - de - tag.size() - 2);
}

bool DataIso(const std::string& texto) {
  // A whole-string shape check only: year 20xx, month starting 0 or 1, day starting 0 to 3; it
  // does not check that the date exists in the calendar.
  return std::regex_match(texto, std::regex("20[0-9]{2}-[01][0-9]-[0-3][0-9]"));
}

// A viewer that records the files it is asked to open.
std::string GravarAbridor(const InstanciaSefaz& inst, const std::string& registro) {
  const std::string abridor = inst.Arquivo("abridor.sh");
  // The script appends its first argument as one line to `registro`, so each opening adds one line
  // and the tests can count openings.
  zvtest::GravarTexto(abridor, "#!/bin/sh\necho \"$1\" >> " + registro + "\n");
  // owner_all includes execute, which the script needs to be run by path.
  fs::permissions(abridor, fs::perms::owner_all);
  return abridor;
}

std::string EsperarArquivo(const std::string& arquivo) {
  // Polls up to 200 times at 25 ms, about five seconds, so a viewer still running when Rodar
  // returns has time to write; it returns "" if the file never appears.
  for (int i = 0; i < 200 && !fs::exists(arquivo); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  return fs::exists(arquivo) ? LerTexto(arquivo) : "";
}

// Three corrections in a set order, the third with an item number. The document holds no CT-e, so
// the error tests also use it as well-formed XML that is not a CT-e.
const std::string kDadosTresCorrecoes =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<evCCeCTe>\n"
    "  <infCorrecao><grupoAlterado>ide</grupoAlterado><campoAlterado>natOp</campoAlterado>"
    "<valorAlterado>PRIMEIRA CORRECAO</valorAlterado></infCorrecao>\n"
    "  <infCorrecao><grupoAlterado>rem</grupoAlterado><campoAlterado>xNome</campoAlterado>"
    "<valorAlterado>SEGUNDA CORRECAO</valorAlterado></infCorrecao>\n"
    "  <infCorrecao><grupoAlterado>infQ</grupoAlterado><campoAlterado>qCarga</campoAlterado>"
    "<valorAlterado>TERCEIRA CORRECAO</valorAlterado><nroItemAlterado>2</nroItemAlterado>"
    "</infCorrecao>\n</evCCeCTe>\n";

// The authority's answer to a registered correction letter.
std::string RetornoEvento(const std::string& chave, int sequencia, const std::string& protocolo) {
  // The answer carries cStat 135 and event type 110110 for the given key, sequence and protocol.
  // Tests edit it with regex_replace to change the type, the cStat or the namespace. The sequence
  // picks the PDF's name: 1 gives _CC1.pdf and 2 gives _CC2.pdf.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><retEventoCTe "
         "xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"4.00\"><infEvento>"
         "<tpAmb>2</tpAmb><verAplic>SIM</verAplic><cOrgao>35</cOrgao><cStat>135</cStat>"
         "<xMotivo>Evento registrado e vinculado a CT-e</xMotivo><chCTe>" +
         chave +
         "</chCTe><tpEvento>110110</tpEvento><xEvento>Carta de Correcao</xEvento>"
         "<nSeqEvento>" +
         std::to_string(sequencia) +
         "</nSeqEvento><dhRegEvento>2025-01-16T09:00:00-03:00</dhRegEvento><nProt>" + protocolo +
         "</nProt></infEvento></retEventoCTe>";
}

}  // namespace

// Reprints from a copy of the authorised file while the situation is asked of the simulator. It
// checks the result line, the PDF text, the authorised file that is written again with its
// signature, and the e-mail.
TEST(GerarDACTE, AutorizadoImpressoRegravadoEEnviado) {
  PastaTemporaria dados, correio;
  SimuladorSefaz sefaz(dados.Caminho());
  // The server offers STARTTLS, matching TLS=S in the INI, and stores the messages it receives
  // under `correio`.
  zvtest::ServidorSmtp smtp("starttls", correio.Caminho());
  // ":nct" in Assunto is expected to become the CT-e's number; the subject check below looks for
  // "CT-e 1520" from the sample TXT.
  InstanciaSefaz inst(sefaz, "[Email]\nHost=127.0.0.1\nPort=" + std::to_string(smtp.Porta()) +
                                 "\nSSL=N\nTLS=S\nUser=" + zvtest::kUsuarioSmtp +
                                 "\nPass=" + zvtest::kSenhaSmtp +
                                 "\nEmail=cte@transportes.test\nAssunto=CT-e :nct\n");
  const Autorizado cte = Emitir(inst);
  // Asserted first, because later checks take substrings of the key and compare fixed-length
  // attachment names.
  ASSERT_EQ(cte.chave.size(), 44u);
  // The carrier lost its authorised file and prints from a copy kept elsewhere.
  const std::string autorizado = inst.Arquivo("autorizados/" + cte.chave + "-cte.xml");
  // Kept so the CT-e element of the rewritten file can be compared with it byte for byte.
  const std::string original = LerTexto(autorizado);
  const std::string copia = inst.Arquivo("copia-cte.xml");
  // After the rename nothing exists at the authorised path, so its presence after the command
  // proves the command wrote it.
  fs::rename(autorizado, copia);
  // Removed so that the PDF's existence afterwards proves the command made it.
  fs::remove(inst.Arquivo("pdf/" + cte.chave + ".pdf"));
  // Snapshot of the log; a successful print is expected to leave the log unchanged.
  const std::string logAntes = inst.Log();

  inst.Rodar({"/GERARDACTE", copia, "-EMAIL", "destino@cliente.test"});
  const std::string linha = inst.Resultado();
  EXPECT_EQ(Operacao(linha), "GERARDACTE");
  // On GERARDACTE the key and protocol columns of the result line stay empty, although the PDF and
  // the authorised file carry both.
  EXPECT_EQ(InstanciaSefaz::Chave(linha), "");
  EXPECT_EQ(InstanciaSefaz::Mensagem(linha), "OK-DACTe gerada com sucesso") << linha;
  EXPECT_EQ(InstanciaSefaz::Protocolo(linha), "");
  EXPECT_TRUE(DataIso(Validade(linha))) << linha;
  EXPECT_EQ(inst.Log(), logAntes);  // the result file only

  const std::string pdf = inst.Arquivo("pdf/" + cte.chave + ".pdf");
  ASSERT_TRUE(fs::exists(pdf));
  const std::string texto = TextoDoPdf(pdf);
  EXPECT_NE(texto.find(cte.protocolo), std::string::npos) << texto;
  // The key is printed in groups of four digits, so the first two groups appear separated by one
  // space.
  EXPECT_NE(texto.find(cte.chave.substr(0, 4) + " " + cte.chave.substr(4, 4)), std::string::npos);
  EXPECT_EQ(texto.find("CANCELAMENTO"), std::string::npos);
  EXPECT_EQ(texto.find("SEM AUTORIZAÇÃO DE USO"), std::string::npos);

  // The authorised file is written again from the situation answer: still a processed CT-e with
  // the CT-e's own signature and the same protocol.
  ASSERT_TRUE(fs::exists(autorizado));
  const std::string refeito = LerTexto(autorizado);
  std::string motivo;
  // The rewritten file must validate against the procCTe 4.00 schema; `motivo` receives the
  // validator's reason when it fails.
  EXPECT_TRUE(zv::ValidarContraArquivoSchema(
      refeito, zvtest::PastaBin() + "/Schemas/procCTe_v4.00.xsd", motivo))
      << motivo;
  EXPECT_NE(refeito.find("<nProt>" + cte.protocolo + "</nProt>"), std::string::npos);
  const std::string inicioCTe = original.substr(original.find("<CTe "));
  // Takes the original from "<CTe " up to "</CTe>" and the same length from "<CTe " in the
  // rewritten file, so the signed CT-e element must be identical and only the protocol part around
  // it may differ.
  EXPECT_EQ(refeito.substr(refeito.find("<CTe "), inicioCTe.find("</CTe>")),
            inicioCTe.substr(0, inicioCTe.find("</CTe>")));
  // xmlsec1 checks the signature against the root CA as trusted and the intermediate CA as
  // untrusted; --id-attr maps the Id attribute of infCte in the cte namespace so that the
  // signature's reference can be resolved.
  const auto verificacao =
      zvtest::Executar({"xmlsec1", "--verify", "--trusted-pem", zvtest::Pki().caRaiz,
                        "--untrusted-pem", zvtest::Pki().caIntermediaria, "--id-attr:Id",
                        "http://www.portalfiscal.inf.br/cte:infCte", autorizado});
  EXPECT_EQ(verificacao.codigo, 0) << verificacao.saida;

  // Only the -EMAIL request sends mail, so exactly one message is expected.
  const auto mensagens = smtp.Mensagens();
  ASSERT_EQ(mensagens.size(), 1u);
  const auto msg = zvtest::ServidorSmtp::Ler(mensagens[0]);
  EXPECT_NE(msg.para.find("destino@cliente.test"), std::string::npos);
  EXPECT_NE(msg.assunto.find("CT-e 1520"), std::string::npos) << msg.assunto;
  ASSERT_EQ(msg.anexos.size(), 2u);
  // 48 is the 44-digit key plus ".pdf"; the prefix is compared because the entry may carry more
  // after the name.
  EXPECT_EQ(msg.anexos[0].substr(0, 48), cte.chave + ".pdf");
  // 52 is the 44-digit key plus "-cte.xml".
  EXPECT_EQ(msg.anexos[1].substr(0, 52), cte.chave + "-cte.xml");
}

// The cancellation is recorded at the simulator, and the reprint must learn it from the situation
// answer, since the authorised file itself is passed unchanged.
TEST(GerarDACTE, CanceladoImpressoComoCancelado) {
  PastaTemporaria dados;
  SimuladorSefaz sefaz(dados.Caminho());
  InstanciaSefaz inst(sefaz);
  const Autorizado cte = Emitir(inst);
  inst.Rodar({"/CANCELARCT", cte.chave, cte.protocolo, "Erro na digitacao do tomador do servico"});
  const std::string cancelamento = InstanciaSefaz::Protocolo(inst.Resultado());
  // A cancellation protocol of 15 characters shows that /CANCELARCT succeeded before the reprint
  // is tested.
  ASSERT_EQ(cancelamento.size(), 15u) << inst.Resultado();
  fs::remove(inst.Arquivo("pdf/" + cte.chave + ".pdf"));

  inst.Rodar({"/GERARDACTE", inst.Arquivo("autorizados/" + cte.chave + "-cte.xml")});
  EXPECT_EQ(InstanciaSefaz::Mensagem(inst.Resultado()), "OK-DACTe gerada com sucesso");
  const std::string texto = TextoDoPdf(inst.Arquivo("pdf/" + cte.chave + ".pdf"));
  // The cancellation protocol is printed under its label, and the authorisation protocol is still
  // printed.
  EXPECT_NE(texto.find("PROTOCOLO DE CANCELAMENTO DO CT-E: " + cancelamento), std::string::npos)
      << texto;
  EXPECT_NE(texto.find(cte.protocolo), std::string::npos);
}

TEST(GerarDACTE, AutoridadeInalcancavelSemPdf) {
  PastaTemporaria dados;
  SimuladorSefaz sefaz(dados.Caminho());
  InstanciaSefaz inst(sefaz);
  const Autorizado cte = Emitir(inst);
  fs::remove(inst.Arquivo("pdf/" + cte.chave + ".pdf"));
  // With the simulator stopped, the situation query cannot be answered.
  sefaz.Parar();

  inst.Rodar({"/GERARDACTE", inst.Arquivo("autorizados/" + cte.chave + "-cte.xml")});
  const std::string linha = inst.Resultado();
  EXPECT_EQ(Operacao(linha), "GERARDACTE");
  // Checked as non-empty first, so the two-character prefix below compares real text.
  EXPECT_FALSE(InstanciaSefaz::Mensagem(linha).empty());
  EXPECT_NE(InstanciaSefaz::Mensagem(linha).substr(0, 2), "OK") << linha;
  // Even on failure the result line carries a date in its validity column.
  EXPECT_TRUE(DataIso(Validade(linha))) << linha;
  EXPECT_FALSE(fs::exists(inst.Arquivo("pdf/" + cte.chave + ".pdf")));
}

// A PDF cut off by the system must not appear under its final name, and the authorised file must
// stay as it was.
TEST(GerarDACTE, GravacaoInterrompidaNaoDeixaPdfParcial) {
  PastaTemporaria dados;
  SimuladorSefaz sefaz(dados.Caminho());
  InstanciaSefaz inst(sefaz);
  const Autorizado cte = Emitir(inst);
  const std::string pdf = inst.Arquivo("pdf/" + cte.chave + ".pdf");
  const std::string autorizado = inst.Arquivo("autorizados/" + cte.chave + "-cte.xml");
  // The size of the PDF made at emission; half of it, e.g. 40000 bytes for an 80000-byte file,
  // stops the next write before the PDF is complete.
  const auto tamanho = fs::file_size(pdf);
  const std::string proc = LerTexto(autorizado);
  fs::remove(pdf);

  // The process is stopped by the system (SIGXFSZ) half-way through the PDF, as a crash or a full
  // disk would stop it.
  zvtest::Executar({"/usr/bin/prlimit", "--fsize=" + std::to_string(tamanho / 2), inst.Programa(),
                    "/GERARDACTE", autorizado},
                   {"ZEVUVAR_CERT_SENHA=" + zvtest::Pki().senha}, inst.Pasta());
  EXPECT_FALSE(fs::exists(pdf)) << "no PDF under its final name";
  for (const auto& e : fs::directory_iterator(inst.Arquivo("pdf")))
    EXPECT_EQ(e.path().filename().string()[0], '.') << "only a hidden temporary may remain";
  EXPECT_EQ(LerTexto(autorizado), proc);

  // The same command without the limit must then finish normally.
  inst.Rodar({"/GERARDACTE", autorizado});
  EXPECT_EQ(InstanciaSefaz::Mensagem(inst.Resultado()), "OK-DACTe gerada com sucesso");
  const std::string novo = LerTexto(pdf);
  EXPECT_EQ(novo.substr(0, 5), "%PDF-");
  // The search starts eight bytes before the end, so only a trailer in the file's tail counts as
  // complete.
  EXPECT_NE(novo.find("%%EOF", novo.size() - 8), std::string::npos) << "complete this time";
}

TEST(GerarDACTE, SemProtocoloNaoGravaAutorizado) {
  // A CT-e the authority does not know (another authority's data), and a CT-e of another
  // issuer: both are printed, neither becomes an authorised file here.
  PastaTemporaria dadosA, dadosB;
  // The CT-e is authorised at simulator A, while `inst` below runs against simulator B, which has
  // no record of the key.
  const auto [chave, assinado] =
      EmitidoEmOutraAutoridade(dadosA.Caminho(), "autorizados/", "-cte.xml");
  SimuladorSefaz sefaz(dadosB.Caminho());
  InstanciaSefaz inst(sefaz);
  const struct Caso {
    std::string nome, arquivo, chave;
  } casos[] = {
      {"desconhecido", inst.Arquivo("desconhecido.xml"), chave},
      {"outro emitente", RealWorld("12_cteProc_v400_anon_SC_toma4.xml"),
       "42240302484555000343570020003396861082134657"},
  };
  // The processed file from A, written under a new name inside the instance.
  zvtest::GravarTexto(casos[0].arquivo, assinado);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    inst.Rodar({"/GERARDACTE", c.arquivo});
    EXPECT_EQ(InstanciaSefaz::Mensagem(inst.Resultado()), "OK-DACTe gerada com sucesso");
    EXPECT_TRUE(fs::exists(inst.Arquivo("pdf/" + c.chave + ".pdf")));
    // Checked after each case: neither print may add a file to autorizados.
    EXPECT_TRUE(fs::is_empty(inst.Arquivo("autorizados")));
  }
}

// A CT-e the authority never authorised prints as no fiscal document: in the protocol's place
// and across the sheet, and the line says so after its outcome.
TEST(GerarDACTE, SemAutorizacaoSemValorFiscal) {
  PastaTemporaria dadosA, dadosB;
  // The signed file without a protocol, taken from A's xml folder.
  const auto [chave, assinado] = EmitidoEmOutraAutoridade(dadosA.Caminho(), "xml/", "-ass.xml");
  SimuladorSefaz sefaz(dadosB.Caminho());
  InstanciaSefaz inst(sefaz);
  zvtest::GravarTexto(inst.Arquivo("assinado.xml"), assinado);
  inst.Rodar({"/GERARDACTE", inst.Arquivo("assinado.xml")});
  const std::string resultado = LerTexto(inst.Arquivo("saida.txt"));
  // Linha gives the first line of the result file, so the rest can be compared exactly: a CRLF,
  // then a continuation line starting with a space, then a CRLF.
  const std::string linha = InstanciaSefaz::Linha(resultado);
  EXPECT_EQ(InstanciaSefaz::Mensagem(linha), "OK-DACTe gerada com sucesso");
  EXPECT_EQ(resultado.substr(linha.size()),
            "\r\n CT-e sem protocolo de autorização de uso: DACTE sem valor fiscal\r\n");
  const std::string texto = TextoDoPdf(inst.Arquivo("pdf/" + chave + ".pdf"));
  EXPECT_NE(texto.find("CT-e SEM AUTORIZAÇÃO DE USO – SEM VALOR FISCAL"), std::string::npos)
      << texto;
  // Across the sheet as well: once the texts that also carry the words are taken out (the
  // homologation notice, the parties' names, the protocol's place), they remain once.
  std::string resto = texto;
  // Both the accented form with an en dash and the plain form with a hyphen are removed.
  for (const char* frase : {"HOMOLOGAÇÃO – SEM VALOR FISCAL", "HOMOLOGACAO - SEM VALOR FISCAL",
                            "DE USO – SEM VALOR FISCAL"})
    resto = zv::SubstituirTodos(resto, frase, "");
  const std::size_t primeira = resto.find("SEM VALOR FISCAL");
  EXPECT_NE(primeira, std::string::npos) << texto;
  // The search resumes one character after the first hit, so failing here means the phrase remains
  // exactly once.
  EXPECT_EQ(resto.find("SEM VALOR FISCAL", primeira + 1), std::string::npos) << texto;
}

// Each failure must be named both on the result line and in the log, including a folder passed as
// the file.
TEST(GerarDACTE, ArquivoAusenteOuSemCTe) {
  PastaTemporaria dados;
  SimuladorSefaz sefaz(dados.Caminho());
  InstanciaSefaz inst(sefaz);
  const struct Caso {
    std::vector<std::string> argumentos;
    std::string mensagem;
  } casos[] = {
      {{"/GERARDACTE"}, "Obrigatorio informar o arquivo XML"},
      {{"/GERARDACTE", inst.Arquivo("nao_existe.xml")},
       "Arquivo " + inst.Arquivo("nao_existe.xml") + " nao encontrado"},
      {{"/GERARDACTE", inst.Arquivo("pdf")}, "Arquivo " + inst.Arquivo("pdf") + " nao encontrado"},
  };
  for (const Caso& c : casos) {
    inst.Rodar(c.argumentos);
    const std::string linha = inst.Resultado();
    EXPECT_EQ(Operacao(linha), "GERARDACTE");
    EXPECT_EQ(InstanciaSefaz::Mensagem(linha), c.mensagem);
    // rfind finds the message that was logged last.
    EXPECT_NE(inst.Log().rfind(c.mensagem), std::string::npos);
  }

  // An XML file that holds no CT-e is reported on the result line, with nothing printed.
  const std::string evento = inst.Arquivo("evento.xml");
  zvtest::GravarTexto(evento, kDadosTresCorrecoes);
  inst.Rodar({"/GERARDACTE", evento});
  EXPECT_EQ(InstanciaSefaz::Mensagem(inst.Resultado()),
            "O arquivo " + evento + " nao contem um CT-e valido");
  // The pdf folder stays empty because no earlier case printed anything.
  EXPECT_TRUE(fs::is_empty(inst.Arquivo("pdf")));
}

TEST(GerarDACCE, CorrecoesNaOrdemUmPdfPorCarta) {
  PastaTemporaria dados;
  SimuladorSefaz sefaz(dados.Caminho());
  InstanciaSefaz inst(sefaz);
  const Autorizado cte = Emitir(inst);
  const std::string arquivoCTe = inst.Arquivo("autorizados/" + cte.chave + "-cte.xml");
  const std::string arquivoDados = inst.Arquivo("DADOS_CC.XML");
  zvtest::GravarTexto(arquivoDados, kDadosTresCorrecoes);

  // The first letter, registered and printed by its own command.
  inst.Rodar({"/EMITIRCC", cte.chave, arquivoDados, "1", arquivoCTe});
  // The prefix "135-" shows the letter was registered before the printout is checked.
  ASSERT_EQ(InstanciaSefaz::Mensagem(inst.Resultado()).substr(0, 4), "135-") << inst.Resultado();
  const std::string primeira = inst.Arquivo("pdf/" + cte.chave + "_CC1.pdf");
  ASSERT_TRUE(fs::exists(primeira));
  EXPECT_NE(TextoDoPdf(primeira).find(InstanciaSefaz::Protocolo(inst.Resultado())),
            std::string::npos);

  // A second letter printed from the files the calling system kept.
  const std::string retorno = inst.Arquivo("DIST_CC.XML");
  // Sequence 2 with its own protocol, so the printout must be named _CC2 and show this protocol.
  zvtest::GravarTexto(retorno, RetornoEvento(cte.chave, 2, "135250000000777"));
  const std::string logAntes = inst.Log();
  // Argument order: correction data, CT-e, the authority's answer.
  inst.Rodar({"/GERARDACCE", arquivoDados, arquivoCTe, retorno});
  const std::string linha = inst.Resultado();
  EXPECT_EQ(Operacao(linha), "GERARDACCE");
  EXPECT_EQ(InstanciaSefaz::Chave(linha), "");
  EXPECT_EQ(InstanciaSefaz::Mensagem(linha), "OK-DACCe gerada com sucesso") << linha;
  EXPECT_TRUE(DataIso(Validade(linha))) << linha;
  EXPECT_EQ(inst.Log(), logAntes);

  const std::string segunda = inst.Arquivo("pdf/" + cte.chave + "_CC2.pdf");
  ASSERT_TRUE(fs::exists(segunda));
  // Printing the second letter leaves the first letter's PDF in place.
  EXPECT_TRUE(fs::exists(primeira));
  const std::string texto = TextoDoPdf(segunda);
  const std::size_t p1 = texto.find("PRIMEIRA CORRECAO");
  const std::size_t p2 = texto.find("SEGUNDA CORRECAO");
  const std::size_t p3 = texto.find("TERCEIRA CORRECAO");
  // Only the third is asserted; if the first or second is missing, the comparisons fail, because
  // npos is greater than any position.
  ASSERT_NE(p3, std::string::npos) << texto;
  EXPECT_LT(p1, p2);
  EXPECT_LT(p2, p3);
  // Each group and field with the schema's description of it.
  EXPECT_NE(texto.find("natOp Natureza da Operação"), std::string::npos) << texto;
  EXPECT_NE(texto.find("xNome Razão social ou nome do remetente"), std::string::npos);
  EXPECT_NE(texto.find("135250000000777"), std::string::npos);
  EXPECT_NE(texto.find(cte.protocolo), std::string::npos);
  EXPECT_NE(texto.find("Art. 58-B do CONVENIO/SINIEF 06/89"), std::string::npos);
  // The homologation notice, printed because the sample CT-e is a homologation document.
  EXPECT_NE(texto.find("CTE EMITIDO EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL"),
            std::string::npos);
}

// A plain-text answer stops the print. The message gives a fixed prefix followed by the parser's
// own error text.
TEST(GerarDACCE, RetornoQueNaoEhXml) {
  PastaTemporaria dados;
  SimuladorSefaz sefaz(dados.Caminho());
  InstanciaSefaz inst(sefaz);
  const std::string arquivoDados = inst.Arquivo("DADOS_CC.XML");
  const std::string retorno = inst.Arquivo("DIST_CC.XML");
  zvtest::GravarTexto(arquivoDados, kDadosTresCorrecoes);
  zvtest::GravarTexto(retorno, "Servico indisponivel");

  inst.Rodar(
      {"/GERARDACCE", arquivoDados, RealWorld("12_cteProc_v400_anon_SC_toma4.xml"), retorno});
  const std::string linha = inst.Resultado();
  EXPECT_EQ(Operacao(linha), "GERARDACCE");
  const std::string prefixo = "XML " + retorno + " eh invalido. Erro: ";
  EXPECT_EQ(InstanciaSefaz::Mensagem(linha).substr(0, prefixo.size()), prefixo) << linha;
  // The message must run past the prefix, so the parser's detail is not empty.
  EXPECT_GT(InstanciaSefaz::Mensagem(linha).size(), prefixo.size());
  EXPECT_NE(inst.Log().find(prefixo), std::string::npos);
  EXPECT_TRUE(fs::is_empty(inst.Arquivo("pdf")));
}

// Each case is a well-formed answer that does not register a correction letter for this key, and
// each is refused with its own reason.
TEST(GerarDACCE, RetornoQueNaoEhDaCartaDesteCTeEhRecusado) {
  PastaTemporaria dados;
  SimuladorSefaz sefaz(dados.Caminho());
  InstanciaSefaz inst(sefaz);
  const std::string arquivoCTe = RealWorld("12_cteProc_v400_anon_SC_toma4.xml");
  const std::string chave = "42240302484555000343570020003396861082134657";
  const std::string arquivoDados = inst.Arquivo("DADOS_CC.XML");
  zvtest::GravarTexto(arquivoDados, kDadosTresCorrecoes);
  const std::string retorno = inst.Arquivo("DIST_CC.XML");
  // Only the event type is changed, to 110111.
  const std::string cancelamento =
      std::regex_replace(RetornoEvento(chave, 1, "135250000000777"),
                         std::regex("<tpEvento>110110</tpEvento>"), "<tpEvento>110111</tpEvento>");
  // Only the cStat is changed, to 573; the expected reason shows it after "cStat 573-".
  const std::string recusa =
      std::regex_replace(RetornoEvento(chave, 1, "135250000000777"),
                         std::regex("<cStat>135</cStat>"), "<cStat>573</cStat>");
  const struct Caso {
    std::string nome, conteudo, motivo;
  } casos[] = {
      {"outra chave", LerTexto(RealWorld("20_retEventoCTe_v200_hom_SP_110110.xml")),
       "retorno do evento da chave 35131111319532000102570010000019501011529288, não da "
       "enviada " +
           chave},
      {"cancelamento", cancelamento, "retorno de evento do tipo 110111, não do enviado 110110"},
      {"recusa", recusa, "o retorno nao registra um evento (cStat 573-"},
      {"sem namespace",
       std::regex_replace(RetornoEvento(chave, 1, "135250000000777"),
                          std::regex(" xmlns=\"[^\"]*\""), ""),
       "o retorno nao registra um evento (sem cStat)"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // The same DIST_CC.XML path is overwritten in each case, so only its content differs.
    zvtest::GravarTexto(retorno, c.conteudo);
    inst.Rodar({"/GERARDACCE", arquivoDados, arquivoCTe, retorno});
    const std::string linha = inst.Resultado();
    EXPECT_EQ(Operacao(linha), "GERARDACCE");
    const std::string esperado = "O arquivo DIST_CC.XML \"" + retorno +
                                 "\" nao e o retorno de uma Carta de Correcao registrada para o "
                                 "CT-e " +
                                 chave + ": " + c.motivo;
    // The message runs on over the result file's continuation lines.
    EXPECT_NE(SemBrancos(LerTexto(inst.Arquivo("saida.txt"))).find(SemBrancos(esperado)),
              std::string::npos)
        << LerTexto(inst.Arquivo("saida.txt"));
    // No case may leave a PDF behind.
    EXPECT_TRUE(fs::is_empty(inst.Arquivo("pdf"))) << linha;
  }
}

// All three arguments are checked first, then the files' existence in the order DADOS_CC, CTE,
// DIST_CC, and then their content.
TEST(GerarDACCE, ArquivosVerificadosNaOrdem) {
  PastaTemporaria dados;
  SimuladorSefaz sefaz(dados.Caminho());
  InstanciaSefaz inst(sefaz);
  // The instance's INI exists but is not XML, so it passes the existence checks and fails at
  // parsing.
  const std::string ok = inst.Ini();
  const std::string falta = inst.Arquivo("falta.xml");
  // Well-formed, but no CT-e.
  const std::string xml = inst.Arquivo("DADOS_CC.XML");
  zvtest::GravarTexto(xml, kDadosTresCorrecoes);
  const struct Caso {
    std::vector<std::string> argumentos;
    std::string mensagem;
  } casos[] = {
      {{"/GERARDACCE"}, "ERR: Obrigatorio informar o arquivo DADOS_CC.XML"},
      {{"/GERARDACCE", falta}, "ERR: Obrigatorio informar o arquivo CTE.XML"},
      {{"/GERARDACCE", falta, falta}, "ERR: Obrigatorio informar o arquivo DIST_CC.XML"},
      {{"/GERARDACCE", falta, falta, falta},
       "Arquivo DADOS_CC.XML \"" + falta + "\" nao encontrado"},
      {{"/GERARDACCE", ok, falta, falta}, "Arquivo CTE.XML \"" + falta + "\" nao encontrado"},
      {{"/GERARDACCE", ok, ok, falta}, "Arquivo DIST_CC.XML \"" + falta + "\" nao encontrado"},
      {{"/GERARDACCE", ok, ok, ok}, "XML " + ok + " eh invalido!"},
      {{"/GERARDACCE", xml, xml, xml}, "O arquivo " + xml + " nao contem um CT-e valido"},
  };
  for (const Caso& c : casos) {
    inst.Rodar(c.argumentos);
    const std::string linha = inst.Resultado();
    EXPECT_EQ(Operacao(linha), "GERARDACCE");
    EXPECT_EQ(InstanciaSefaz::Mensagem(linha), c.mensagem);
  }
  EXPECT_TRUE(fs::is_empty(inst.Arquivo("pdf")));
}

// With AbrirPDFAuto=s, the viewer set in ZEVUVAR_ABRIR_PDF is expected to open only the letter
// sent by e-mail, not the DACTE printed before it.
TEST(Impressao, AbrirMinusculoAbreSoACartaQueEhEnviada) {
  PastaTemporaria dados, correio;
  SimuladorSefaz sefaz(dados.Caminho());
  zvtest::ServidorSmtp smtp("starttls", correio.Caminho());
  InstanciaSefaz inst(sefaz, "[Geral]\nAbrirPDFAuto=s\n[Email]\nHost=127.0.0.1\nPort=" +
                                 std::to_string(smtp.Porta()) +
                                 "\nSSL=N\nTLS=S\nUser=" + zvtest::kUsuarioSmtp +
                                 "\nPass=" + zvtest::kSenhaSmtp + "\nEmail=cte@transportes.test\n");
  const std::string registro = inst.Arquivo("aberto.txt");
  // Passed to both runs, so any opening by either command would append a line to the log file.
  const std::vector<std::string> abrir{"ZEVUVAR_ABRIR_PDF=" + GravarAbridor(inst, registro)};
  const std::string arquivoCTe = RealWorld("12_cteProc_v400_anon_SC_toma4.xml");
  const std::string chave = "42240302484555000343570020003396861082134657";

  inst.Rodar({"/GERARDACTE", arquivoCTe}, abrir);
  ASSERT_EQ(InstanciaSefaz::Mensagem(inst.Resultado()), "OK-DACTe gerada com sucesso");

  const std::string arquivoDados = inst.Arquivo("DADOS_CC.XML");
  zvtest::GravarTexto(arquivoDados, kDadosTresCorrecoes);
  const std::string retorno = inst.Arquivo("DIST_CC.XML");
  zvtest::GravarTexto(retorno, RetornoEvento(chave, 1, "135250000000777"));
  inst.Rodar({"/GERARDACCE", arquivoDados, arquivoCTe, retorno, "-EMAIL", "fiscal@cliente.test"},
             abrir);
  ASSERT_EQ(InstanciaSefaz::Mensagem(inst.Resultado()), "OK-DACCe gerada com sucesso");
  // Exactly one line, the _CC1 path: the DACTE print added nothing.
  EXPECT_EQ(EsperarArquivo(registro), inst.Arquivo("pdf/") + chave + "_CC1.pdf\n");

  const auto mensagens = smtp.Mensagens();
  ASSERT_EQ(mensagens.size(), 1u);
  const auto msg = zvtest::ServidorSmtp::Ler(mensagens[0]);
  EXPECT_NE(msg.para.find("fiscal@cliente.test"), std::string::npos);
  EXPECT_NE(msg.assunto.find("Carta de Correção"), std::string::npos) << msg.assunto;
  EXPECT_NE(msg.corpo.find("Seguem anexados arquivos referente a Carta de Correção"),
            std::string::npos)
      << msg.corpo;
  // The first attachment's 52 characters are the 44-digit key plus "_CC1.pdf".
  ASSERT_EQ(msg.anexos.size(), 2u);
  EXPECT_EQ(msg.anexos[0].substr(0, 52), chave + "_CC1.pdf");
  // The second attachment is the answer file exactly as the calling system wrote it.
  EXPECT_EQ(msg.conteudos[1], LerTexto(retorno));
}

// A stored CT-e keeps its protocol on any machine: a production processed CT-e reprinted where
// the INI says homologation prints as authorised, while a protocol of another environment than
// its document's is refused.
TEST(GerarDACTE, ProtocoloConferidoPeloAmbienteDoDocumento) {
  PastaTemporaria dados;
  SimuladorSefaz sefaz(dados.Caminho());
  InstanciaSefaz inst(sefaz);
  const std::string producao =
      LerTexto(RealWorld("01_cteProc_v300_prod_SP_icms00_toma3-rem_1nfe.xml"));
  // Both values come from the fixture itself, so the checks do not depend on fixed numbers.
  const std::string chave = Entre(producao, "chCTe");
  const std::string protocolo = Entre(producao, "nProt");
  ASSERT_EQ(chave.size(), 44u);
  ASSERT_FALSE(protocolo.empty());
  // The same file with its protocol turned to homologation: no longer the document's own.
  std::string trocado = producao;
  const std::size_t prot = trocado.find("<protCTe");
  const std::size_t amb = trocado.find("<tpAmb>1</tpAmb>", prot);
  ASSERT_NE(amb, std::string::npos);
  // 16 is the length of "<tpAmb>1</tpAmb>"; the search starts at "<protCTe", so only the
  // protocol's environment changes and the CT-e's own is kept.
  trocado.replace(amb, 16, "<tpAmb>2</tpAmb>");
  const struct {
    std::string nome, conteudo;
    bool autorizado;
  } casos[] = {{"producao", producao, true}, {"ambiente trocado", trocado, false}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    zvtest::GravarTexto(inst.Arquivo("reimpressao.xml"), c.conteudo);
    // Removed in each round, so the text read below belongs to this case's PDF.
    fs::remove(inst.Arquivo("pdf/" + chave + ".pdf"));
    inst.Rodar({"/GERARDACTE", inst.Arquivo("reimpressao.xml")});
    const std::string resultado = LerTexto(inst.Arquivo("saida.txt"));
    const std::string linha = InstanciaSefaz::Linha(resultado);
    EXPECT_EQ(Operacao(linha), "GERARDACTE");
    EXPECT_EQ(InstanciaSefaz::Mensagem(linha), "OK-DACTe gerada com sucesso") << linha;
    const std::string semValor =
        "\r\n CT-e sem protocolo de autorização de uso: DACTE sem valor fiscal\r\n";
    // An authorised print leaves only the CRLF after the line; a refused protocol adds the
    // no-fiscal-value continuation line.
    EXPECT_EQ(resultado.substr(linha.size()), c.autorizado ? "\r\n" : semValor);
    const std::string texto = TextoDoPdf(inst.Arquivo("pdf/" + chave + ".pdf"));
    EXPECT_EQ(texto.find(protocolo) != std::string::npos, c.autorizado) << texto;
    // The protocol and the no-authorisation notice exclude each other: one is printed exactly when
    // the other is not.
    EXPECT_EQ(texto.find("SEM AUTORIZAÇÃO DE USO") == std::string::npos, c.autorizado) << texto;
  }
}

// The payment links of the split payment (events 110300 and 110301) run as a calling system runs
// them against the simulator: the link registered with the CT-e's protocol and the payment of
// the data file, kept as a valid, signed processed event, noted on the DACTE while it stands,
// withdrawn by its protocol; the authority's refusals; bad data refused before anything is signed.
#include <gtest/gtest.h>

#include <filesystem>

#include "e2e/apoio_eventos.h"

using zvtest::Autorizado;
using zvtest::ConferirEventoAssinado;
using zvtest::ConferirProcEvento;
using zvtest::Emitir;
using zvtest::Entre;
using zvtest::InstanciaSefaz;
using zvtest::LerTexto;
using zvtest::MensagemDe;
using zvtest::PastaTemporaria;
using zvtest::SimuladorSefaz;

namespace fs = std::filesystem;

namespace {

// One payment line: after the PGTOVINC.PGTO keyword come nPag, idTransacao, tpMeioPgto, CNPJReceb
// and CNPJBasePSP, in the order the signed pgto element in the first test shows them. The refusal
// cases of the last test vary one field of this line at a time.
const std::string kPagamento = "PGTOVINC.PGTO|1|E2E1234567890ABCDEF|17|11222333000181|60701190|\n";
// The same payment as an editor on Windows may write it: byte-order mark, CRLF, lower-case
// keyword and an alphanumeric receiver in lower case with its mask.
const std::string kPagamentoWindows =
    "\xEF\xBB\xBF\r\npgtovinc.pgto|1|E2E1234567890ABCDEF|17|12.abc.345/01de-35|60701190|\r\n";

// Runs pdftotext with "-" as its output so the text comes back on standard output; -raw keeps the
// text in content-stream order instead of laying it out in columns.
std::string TextoPdf(const std::string& pdf) {
  return zvtest::Executar({"/usr/bin/pdftotext", "-enc", "UTF-8", "-raw", pdf, "-"}).saida;
}

}  // namespace

TEST(VinculoPagamento, RegistradoNaDACTeERetirado) {
  // dados holds the simulator's state; correio receives what the SMTP server takes in.
  PastaTemporaria dados, correio;
  SimuladorSefaz sefaz(dados.Caminho());
  zvtest::ServidorSmtp smtp("starttls", correio.Caminho());
  // The instance's email settings point at the local server's port, so the -EMAIL option below
  // delivers there.
  InstanciaSefaz inst(sefaz, zvtest::EmailIni(smtp.Porta()));
  const Autorizado cte = Emitir(inst);
  const std::string arquivo = inst.Arquivo("pagamento.txt");
  // The link is made from the Windows spelling, yet the signed event must carry the receiver
  // normalized: "12.abc.345/01de-35" becomes 12ABC34501DE35, with the mask dropped and the letters
  // upper-cased.
  zvtest::GravarTexto(arquivo, kPagamentoWindows);

  const std::string saida = inst.Arquivo("resultado-vinculo.txt");
  // -AS sends the result line to the named file, and -EMAIL names who gets the notice.
  inst.Rodar({"/VINCULARPGTO", cte.chave, "1", arquivo, "-AS", saida, "-EMAIL",
              "financeiro@tomador.test"});
  std::string linha = LerTexto(saida);
  // Keeps only the first line; with no CRLF, find gives npos and substr keeps the whole text.
  linha = linha.substr(0, linha.find("\r\n"));
  // The 15 characters from column 22 name the command, without its slash.
  EXPECT_EQ(InstanciaSefaz::Coluna(linha, 22, 15), "VINCULARPGTO");
  EXPECT_EQ(InstanciaSefaz::Chave(linha), cte.chave);
  EXPECT_EQ(InstanciaSefaz::Mensagem(linha), "135-Evento registrado e vinculado a CT-e") << linha;
  const std::string vinculo = InstanciaSefaz::Protocolo(linha);
  // A registered link's protocol has 15 characters, and every later step depends on it, so this is
  // an ASSERT.
  ASSERT_EQ(vinculo.size(), 15u) << linha;
  const std::string assinado = inst.Arquivo("xml/" + cte.chave + "-1-vinc-pgto.xml");
  ConferirEventoAssinado(assinado, "evVincPgto");
  const std::string evento = LerTexto(assinado);
  // The Id joins "ID", the event type 110300, the key and the sequence padded to three digits, so
  // sequence 1 gives ...001.
  EXPECT_NE(evento.find("<infEvento Id=\"ID110300" + cte.chave + "001\">"), std::string::npos);
  // The event refers to the CT-e by the protocol of its authorization.
  EXPECT_EQ(Entre(evento, "nProt"), cte.protocolo);
  EXPECT_NE(evento.find("<pgto nPag=\"1\" idTransacao=\"E2E1234567890ABCDEF\"><tpMeioPgto>17"
                        "</tpMeioPgto><CNPJReceb>12ABC34501DE35</CNPJReceb><CNPJBasePSP>60701190"
                        "</CNPJBasePSP></pgto>"),
            std::string::npos)
      << evento;
  // Returns the processed event's text after checking it against the link protocol; the e-mail
  // attachment is compared with it byte for byte below.
  const std::string proc =
      ConferirProcEvento(inst, cte.chave + "-1-vinc-pgto-procEventoCTe.xml", "evVincPgto", vinculo);
  EXPECT_NE(inst.Log().find(vinculo), std::string::npos);

  // The notice carries the processed event.
  const auto mensagens = smtp.Mensagens();
  ASSERT_EQ(mensagens.size(), 1u);
  const auto msg = zvtest::ServidorSmtp::Ler(mensagens[0]);
  EXPECT_NE(msg.para.find("financeiro@tomador.test"), std::string::npos);
  EXPECT_NE(msg.assunto.find("Vinculacao do Pagamento - CT-e nro 1520"), std::string::npos)
      << msg.assunto;
  // The body separates the label and the number with a tab.
  EXPECT_NE(msg.corpo.find("Nro Protocolo: \t" + vinculo), std::string::npos) << msg.corpo;
  ASSERT_EQ(msg.anexos.size(), 1u);
  EXPECT_EQ(msg.conteudos[0], proc);

  // While it stands the DACTE notes it among the observations.
  inst.Rodar({"/GERARDACTE", inst.Arquivo("autorizados/" + cte.chave + "-cte.xml")});
  ASSERT_EQ(InstanciaSefaz::Mensagem(inst.Resultado()), "OK-DACTe gerada com sucesso");
  const std::string pdf = inst.Arquivo("pdf/" + cte.chave + ".pdf");
  EXPECT_NE(TextoPdf(pdf).find("Pagamento vinculado ao CT-e: protocolo " + vinculo +
                               ", transacao E2E1234567890ABCDEF"),
            std::string::npos)
      << TextoPdf(pdf);

  // A withdrawal naming another protocol is refused (866); the link's own is registered.
  inst.Rodar({"/CANCVINCULOPGTO", cte.chave, "1", "135260000009999"});
  EXPECT_EQ(InstanciaSefaz::Mensagem(inst.Resultado()).substr(0, 4), "866-") << inst.Resultado();
  inst.Rodar({"/CANCVINCULOPGTO", cte.chave, "2", vinculo});
  linha = inst.Resultado();
  EXPECT_EQ(InstanciaSefaz::Coluna(linha, 22, 15), "CANCVINCULOPGTO");
  EXPECT_EQ(InstanciaSefaz::Mensagem(linha), "135-Evento registrado e vinculado a CT-e") << linha;
  const std::string retirada = InstanciaSefaz::Protocolo(linha);
  // The withdrawal has its own file names, ending in -canc-vinc-pgto, and its own root element,
  // evCancVincPgto.
  ConferirEventoAssinado(inst.Arquivo("xml/" + cte.chave + "-2-canc-vinc-pgto.xml"),
                         "evCancVincPgto");
  const std::string canc = ConferirProcEvento(
      inst, cte.chave + "-2-canc-vinc-pgto-procEventoCTe.xml", "evCancVincPgto", retirada);
  // The processed withdrawal names the link it ends in nProtVincPgto.
  EXPECT_EQ(Entre(canc, "nProtVincPgto"), vinculo);

  // Withdrawn, the DACTE no longer notes it.
  inst.Rodar({"/GERARDACTE", inst.Arquivo("autorizados/" + cte.chave + "-cte.xml")});
  // The same pdf path is written again, so this search runs on the new DACTE.
  EXPECT_EQ(TextoPdf(pdf).find("Pagamento vinculado"), std::string::npos);
}

TEST(VinculoPagamento, RecusasDaAutoridade) {
  PastaTemporaria dados;
  SimuladorSefaz sefaz(dados.Caminho());
  InstanciaSefaz inst(sefaz);
  const Autorizado cte = Emitir(inst);
  const std::string arquivo = inst.Arquivo("pagamento.txt");
  zvtest::GravarTexto(arquivo, kPagamento);

  // Only the CT-e's issuer links a payment to it.
  InstanciaSefaz filial(sefaz);
  // A second instance on the same simulator is made a branch by TornarFilial and tries to link a
  // payment to a CT-e it did not issue; the simulator answers 632.
  zvtest::TornarFilial(filial);
  zvtest::GravarTexto(filial.Arquivo("pagamento.txt"), kPagamento);
  filial.Rodar({"/VINCULARPGTO", cte.chave, "1", filial.Arquivo("pagamento.txt")});
  EXPECT_EQ(InstanciaSefaz::Mensagem(filial.Resultado()).substr(0, 4), "632-")
      << filial.Resultado();

  // A link withdrawn once stands no more; a withdrawal must name a link, not another event.
  inst.Rodar({"/VINCULARPGTO", cte.chave, "1", arquivo});
  const std::string vinculo = InstanciaSefaz::Protocolo(inst.Resultado());
  ASSERT_EQ(vinculo.size(), 15u) << inst.Resultado();
  inst.Rodar({"/CANCVINCULOPGTO", cte.chave, "1", vinculo});
  ASSERT_EQ(InstanciaSefaz::Mensagem(inst.Resultado()).substr(0, 4), "135-") << inst.Resultado();
  // Withdrawing the same link again is refused with 866, and so is naming the CT-e's authorization
  // protocol, which belongs to no link.
  inst.Rodar({"/CANCVINCULOPGTO", cte.chave, "2", vinculo});
  EXPECT_EQ(InstanciaSefaz::Mensagem(inst.Resultado()).substr(0, 4), "866-") << inst.Resultado();
  inst.Rodar({"/CANCVINCULOPGTO", cte.chave, "3", cte.protocolo});
  EXPECT_EQ(InstanciaSefaz::Mensagem(inst.Resultado()).substr(0, 4), "866-") << inst.Resultado();
  // A refused withdrawal leaves no processed event behind.
  EXPECT_FALSE(
      fs::exists(inst.Arquivo("autorizados/" + cte.chave + "-2-canc-vinc-pgto-procEventoCTe.xml")));

  // A cancelled CT-e takes no link.
  inst.Rodar({"/CANCELARCT", cte.chave, cte.protocolo, "Erro na digitacao do tomador do servico"});
  ASSERT_EQ(InstanciaSefaz::Mensagem(inst.Resultado()).substr(0, 4), "135-");
  // Once the CT-e is cancelled, a new link (sequence 2, since 1 is taken) is refused with 218.
  inst.Rodar({"/VINCULARPGTO", cte.chave, "2", arquivo});
  EXPECT_EQ(InstanciaSefaz::Mensagem(inst.Resultado()).substr(0, 4), "218-") << inst.Resultado();
}

TEST(VinculoPagamento, ExemplosDaDocumentacao) {
  PastaTemporaria dados;
  SimuladorSefaz sefaz(dados.Caminho());
  InstanciaSefaz inst(sefaz);
  const Autorizado cte = Emitir(inst);
  // The examples on the page vinculo-pagamento.md are run with this CT-e's key, limited to
  // /VINCULARPGTO commands, and the helper's count must reach four.
  EXPECT_GE(
      zvtest::RodarExemplosDaPagina(inst, "vinculo-pagamento.md", cte.chave, {"/VINCULARPGTO"}),
      4u);
}

TEST(VinculoPagamento, DadosRecusadosAntesDeAssinar) {
  PastaTemporaria dados;
  SimuladorSefaz sefaz(dados.Caminho());
  InstanciaSefaz inst(sefaz);
  // No CT-e is issued here, so every case must be stopped by the program itself, before signing or
  // sending.
  const std::string chave = "35261211222333000181570010000015201102543678";
  // Writes the text into the instance folder and returns its path, so each case's file exists once
  // the table is built.
  const auto arquivo = [&](const std::string& nome, const std::string& texto) {
    zvtest::GravarTexto(inst.Arquivo(nome), texto);
    return inst.Arquivo(nome);
  };
  const struct {
    std::vector<std::string> argumentos;
    std::string mensagem;
  } casos[] = {
      {{"/VINCULARPGTO", chave, "1"},
       "ERR-Informar parametros chaveCTe SeqEvento ArquivoPagamento"},
      {{"/VINCULARPGTO", chave.substr(0, 43) + "9", "1", arquivo("a.txt", kPagamento)},
       "ERR-Chave do CT-e invalida: "},
      {{"/VINCULARPGTO", chave, "1", inst.Arquivo("nao.txt")},
       "ERR-O arquivo do pagamento nao existe, esta vazio ou indisponivel: " +
           inst.Arquivo("nao.txt")},
      {{"/VINCULARPGTO", chave, "1", arquivo("vazio.txt", "\n")},
       "ERR-O arquivo do pagamento nao existe, esta vazio ou indisponivel: " +
           inst.Arquivo("vazio.txt")},
      {{"/VINCULARPGTO", chave, "1",
        arquivo("cnpj.txt", "PGTOVINC.PGTO|1|E2E123|17|11222333000182|60701190|")},
       "ERR-pgtoVinc.pgto.CNPJReceb conteudo invalido: \"11222333000182\" (linha 1)"},
      {{"/VINCULARPGTO", chave, "1",
        arquivo("forma.txt", "PGTOVINC.PGTO|1|E2E123|17|1122233300018|60701190|")},
       "ERR-pgtoVinc.pgto.CNPJReceb conteudo invalido: \"1122233300018\" (linha 1)"},
      {{"/VINCULARPGTO", chave, "1", arquivo("falta.txt", "\nPGTOVINC.PGTO|1|E2E123|17\n")},
       "ERR-pgtoVinc.pgto.CNPJReceb conteudo invalido (linha 2)"},
      {{"/VINCULARPGTO", chave, "1",
        arquivo("curto.txt", "PGTOVINC.PGTO|1|E|17|11222333000181|60701190|")},
       "ERR-pgtoVinc.pgto.idTransacao conteudo invalido: \"E\" (linha 1)"},
      {{"/VINCULARPGTO", chave, "1",
        arquivo("longo.txt",
                "PGTOVINC.PGTO|1|" + std::string(36, 'X') + "|17|11222333000181|60701190|")},
       "ERR-pgtoVinc.pgto.idTransacao conteudo invalido: \"" + std::string(36, 'X') +
           "\" (linha 1)"},
      {{"/VINCULARPGTO", chave, "1",
        arquivo("meio.txt", "PGTOVINC.PGTO|1|E2E123|X7|11222333000181|60701190|")},
       "ERR-pgtoVinc.pgto.tpMeioPgto conteudo invalido: \"X7\" (linha 1)"},
      {{"/VINCULARPGTO", chave, "1",
        arquivo("npag.txt", "PGTOVINC.PGTO|991|E2E123|17|11222333000181|60701190|")},
       "ERR-pgtoVinc.pgto.nPag conteudo invalido: \"991\" (linha 1)"},
      {{"/VINCULARPGTO", chave, "1",
        arquivo("psp.txt", "PGTOVINC.PGTO|1|E2E123|17|11222333000181|6070119|")},
       "ERR-pgtoVinc.pgto.CNPJBasePSP conteudo invalido: \"6070119\" (linha 1)"},
      {{"/VINCULARPGTO", chave, "1", arquivo("outra.txt", "PGTOVINC|1|\n")},
       "ERR-Linha 1 do arquivo do pagamento nao e PGTOVINC.PGTO: PGTOVINC"},
      {{"/VINCULARPGTO", chave, "1", arquivo("dois.txt", kPagamento + kPagamento)},
       "ERR-O evento de vinculacao leva um pagamento (evVincPgto): o arquivo tem 2 linhas"},
      {{"/CANCVINCULOPGTO", chave, "1", "13526000000123"},
       "ERR-Protocolo informado incorretamente: 13526000000123"},
  };
  for (const auto& c : casos) {
    // Each failure is reported together with the case's expected message.
    SCOPED_TRACE(c.mensagem);
    inst.Rodar(c.argumentos);
    const std::string linha = inst.Resultado();
    // Even a refused command fills the command column.
    EXPECT_EQ(InstanciaSefaz::Coluna(linha, 22, 15), c.argumentos[0].substr(1));
    // Only the expected text's first 100 characters, cut on character boundaries by Utf8Esquerda,
    // are compared with the start of the actual message, so each expectation works as a prefix:
    // the invalid-key case matches whatever follows "invalida: ".
    EXPECT_EQ(MensagemDe(linha).substr(0, zv::Utf8Esquerda(c.mensagem, 100).size()),
              zv::Utf8Esquerda(c.mensagem, 100))
        << linha;
  }
  // Nothing was signed.
  EXPECT_FALSE(fs::exists(inst.Arquivo("xml/" + chave + "-1-vinc-pgto.xml")));
  // Nothing reached the simulator either: its cte folder stays empty.
  EXPECT_TRUE(fs::is_empty(fs::path(dados.Caminho()) / "cte"));
}

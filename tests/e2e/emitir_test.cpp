// "/EMITIRCT" as a calling system runs it: the built program, the simulator on loopback, a real
// SMTP server, and the files it leaves behind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <thread>

#include "app/servidor_smtp.h"
#include "e2e/instancia_sefaz.h"
#include "security/validacao_schema.h"

using zvtest::InstanciaSefaz;
using zvtest::LerTexto;
using zvtest::PastaTemporaria;
using zvtest::SimuladorSefaz;
using zvtest::TxtExemplo;

namespace fs = std::filesystem;

namespace {

std::vector<std::string> Arquivos(const std::string& pasta) {
  std::vector<std::string> nomes;
  if (fs::exists(pasta))
    for (const auto& e : fs::directory_iterator(pasta))
      nomes.push_back(e.path().filename().string());
  std::sort(nomes.begin(), nomes.end());
  return nomes;
}

bool Contem(const std::vector<std::string>& nomes, const std::string& nome) {
  return std::find(nomes.begin(), nomes.end(), nome) != nomes.end();
}

// STARTTLS by default; "SSL=S\nTLS=N\n" as `seguranca` gives TLS from the first byte.
std::string EmailIni(int porta, const std::string& extra = "",
                     const std::string& seguranca = "SSL=N\nTLS=S\n") {
  return "[Email]\nHost=127.0.0.1\nPort=" + std::to_string(porta) + "\n" + seguranca +
         "User=" + zvtest::kUsuarioSmtp + "\nPass=" + zvtest::kSenhaSmtp +
         "\nEmail=cte@transportes.test\nNome=Transportes Teste\nAssunto=CT-e :nct\n"
         "Mensagem=Segue o CT-e :nct.\\eObrigado.\n" +
         extra;
}

}  // namespace

TEST(Emitir, TxtAutorizadoArmazenadoImpressoEEnviado) {
  PastaTemporaria dados, correio;
  SimuladorSefaz sefaz(dados.Caminho());
  zvtest::ServidorSmtp smtp("starttls", correio.Caminho());
  InstanciaSefaz inst(sefaz, EmailIni(smtp.Porta()));
  // What an earlier mail left no longer holds once a mail goes out.
  zvtest::GravarTexto(inst.Arquivo("saida.err"), "falha antiga\r\n");
  inst.Rodar({"/EMITIRCT", TxtExemplo(), "-EMAIL", "destino@cliente.test"});

  const std::string linha = inst.Resultado();
  EXPECT_EQ(LerTexto(inst.Arquivo("saida.txt")), linha + "\r\n" + zvtest::kAlertaExemplo + "\r\n");
  const std::string chave = InstanciaSefaz::Chave(linha);
  ASSERT_EQ(InstanciaSefaz::Mensagem(linha), "100-Autorizado o uso do CT-e") << linha;
  EXPECT_EQ(chave.size(), 44u);
  EXPECT_EQ(InstanciaSefaz::Coluna(linha, 184, 18), "0");
  EXPECT_EQ(InstanciaSefaz::Protocolo(linha).size(), 15u) << linha;
  EXPECT_EQ(InstanciaSefaz::Coluna(linha, 222, 19).size(), 19u) << linha;  // dd/mm/yyyy hh:nn:ss
  EXPECT_NE(inst.Log().find(InstanciaSefaz::Protocolo(linha)), std::string::npos);

  const auto enviados = Arquivos(inst.Arquivo("xml"));
  ASSERT_TRUE(Contem(enviados, chave + "-cte.xml"));
  ASSERT_TRUE(Contem(enviados, chave + "-ass.xml"));
  EXPECT_EQ(LerTexto(inst.Arquivo("xml/" + chave + "-cte.xml")),
            LerTexto(inst.Arquivo("xml/" + chave + "-ass.xml")));

  const std::string proc = LerTexto(inst.Arquivo("autorizados/" + chave + "-cte.xml"));
  std::string motivo;
  EXPECT_TRUE(zv::ValidarContraArquivoSchema(
      proc, zvtest::PastaBin() + "/Schemas/procCTe_v4.00.xsd", motivo))
      << motivo;
  EXPECT_NE(proc.find("<nProt>" + InstanciaSefaz::Protocolo(linha) + "</nProt>"),
            std::string::npos);

  EXPECT_TRUE(fs::exists(inst.Arquivo("pdf/" + chave + ".pdf")));

  const auto mensagens = smtp.Mensagens();
  ASSERT_EQ(mensagens.size(), 1u);
  const auto msg = zvtest::ServidorSmtp::Ler(mensagens[0]);
  EXPECT_NE(msg.para.find("destino@cliente.test"), std::string::npos);
  EXPECT_NE(msg.assunto.find("CT-e 1520"), std::string::npos) << msg.assunto;
  ASSERT_EQ(msg.anexos.size(), 2u);
  EXPECT_EQ(msg.anexos[0].substr(0, 48), chave + ".pdf");
  EXPECT_EQ(msg.anexos[1].substr(0, 52), chave + "-cte.xml");
  EXPECT_EQ(msg.conteudos[1], proc);
  EXPECT_EQ(msg.bruto.find(zvtest::kSenhaSmtp), std::string::npos);
  EXPECT_FALSE(fs::exists(inst.Arquivo("saida.err")));
}

TEST(Emitir, EmailComTlsImplicito) {
  PastaTemporaria dados, correio;
  SimuladorSefaz sefaz(dados.Caminho());
  zvtest::ServidorSmtp smtp("implicito", correio.Caminho());
  InstanciaSefaz inst(
      sefaz, EmailIni(smtp.Porta(), "Destinatarios=fixo@cliente.test\n", "SSL=S\nTLS=N\n"));
  inst.Rodar({"/EMITIRCT", TxtExemplo()});
  ASSERT_EQ(InstanciaSefaz::Mensagem(inst.Resultado()), "100-Autorizado o uso do CT-e");
  const auto mensagens = smtp.Mensagens();
  ASSERT_EQ(mensagens.size(), 1u) << (fs::exists(inst.Arquivo("saida.err"))
                                          ? LerTexto(inst.Arquivo("saida.err"))
                                          : std::string());
  const auto msg = zvtest::ServidorSmtp::Ler(mensagens[0]);
  EXPECT_NE(msg.para.find("fixo@cliente.test"), std::string::npos);
  EXPECT_EQ(msg.anexos.size(), 2u);
}

TEST(Emitir, XmlAssinadoDeOutraEmissao) {
  PastaTemporaria dadosA, dadosB;
  std::string assinado;
  {
    SimuladorSefaz sefaz(dadosA.Caminho());
    InstanciaSefaz inst(sefaz);
    inst.Rodar({"/EMITIRCT", TxtExemplo()});
    const std::string chave = InstanciaSefaz::Chave(inst.Resultado());
    ASSERT_EQ(chave.size(), 44u) << inst.Resultado();
    assinado = LerTexto(inst.Arquivo("xml/" + chave + "-ass.xml"));
  }
  SimuladorSefaz sefaz(dadosB.Caminho());
  InstanciaSefaz inst(sefaz);
  zvtest::GravarTexto(inst.Arquivo("entrada.XmL"), assinado);
  inst.Rodar({"/emitirct", inst.Arquivo("entrada.XmL")});
  const std::string linha = inst.Resultado();
  EXPECT_EQ(InstanciaSefaz::Mensagem(linha), "100-Autorizado o uso do CT-e") << linha;
  EXPECT_TRUE(fs::exists(inst.Arquivo("autorizados/" + InstanciaSefaz::Chave(linha) + "-cte.xml")));
}

TEST(Emitir, RejeicaoComCodigoNoResultadoENoLog) {
  PastaTemporaria dados;
  SimuladorSefaz sefaz(dados.Caminho(), {"recepcao:rejeitar=215"});
  InstanciaSefaz inst(sefaz);
  inst.Rodar({"/EMITIRCT", TxtExemplo()});
  const std::string linha = inst.Resultado();
  EXPECT_EQ(InstanciaSefaz::Mensagem(linha), "ERRO: 215-Rejeição: Falha no schema XML") << linha;
  EXPECT_EQ(InstanciaSefaz::Chave(linha).size(), 44u);
  EXPECT_TRUE(InstanciaSefaz::Protocolo(linha).empty());
  // The log is the audit trail: the refusal is in it, as in the result file.
  EXPECT_EQ(InstanciaSefaz::Linha(inst.Log()), linha);
  EXPECT_TRUE(Arquivos(inst.Arquivo("autorizados")).empty());
}

// Once authorised, the line tells it, with key and protocol, in the result file and the log,
// whatever fails afterwards; the failure follows on the next line.
TEST(Emitir, ImpressaoQueFalhaDepoisDaAutorizacao) {
  PastaTemporaria dados;
  SimuladorSefaz sefaz(dados.Caminho());
  InstanciaSefaz inst(sefaz, "[Geral]\nRAV_DACTE=/nao/existe/DACTE.rav\n");
  inst.Rodar({"/EMITIRCT", TxtExemplo()});
  const std::string resultado = LerTexto(inst.Arquivo("saida.txt"));
  const std::string linha = InstanciaSefaz::Linha(resultado);
  ASSERT_EQ(InstanciaSefaz::Mensagem(linha), "100-Autorizado o uso do CT-e") << resultado;
  const std::string chave = InstanciaSefaz::Chave(linha);
  const std::string protocolo = InstanciaSefaz::Protocolo(linha);
  EXPECT_EQ(chave.size(), 44u);
  EXPECT_EQ(protocolo.size(), 15u);
  const std::string aviso = "\r\n" + zvtest::kAlertaExemplo +
                            " | DACTE não gerada: Não foi possível ler o projeto de relatório "
                            "/nao/existe/DACTE.rav\r\n";
  EXPECT_EQ(resultado.substr(linha.size()), aviso);
  // The log has the authorisation as soon as it was known, then the line with the failure.
  const std::string log = inst.Log();
  EXPECT_EQ(log.substr(0, log.find("\r\n")).substr(21), linha.substr(21));
  EXPECT_NE(log.find(linha.substr(21) + aviso), std::string::npos) << log;
  EXPECT_TRUE(fs::exists(inst.Arquivo("autorizados/" + chave + "-cte.xml")));
  EXPECT_FALSE(fs::exists(inst.Arquivo("pdf/" + chave + ".pdf")));
}

// A carrier's service account may read the program's folder and write only where the results
// go: the print runs from a temporary folder of its own, removed afterwards.
TEST(Emitir, PastaDoProgramaSomenteParaLeitura) {
  PastaTemporaria dados, temporaria;
  SimuladorSefaz sefaz(dados.Caminho());
  InstanciaSefaz inst(sefaz);
  for (const char* pasta : {"xml", "pdf", "autorizados"}) {
    fs::create_directory(inst.Arquivo(pasta));
    fs::permissions(inst.Arquivo(pasta), fs::perms::all);
  }
  for (const char* arquivo : {"saida.txt", "zevuvar.log"})
    zvtest::GravarTexto(inst.Arquivo(arquivo), "");
  fs::remove(inst.Arquivo("Report"));
  fs::copy(zvtest::PastaBin() + "/Report", inst.Arquivo("Report"), fs::copy_options::recursive);
  const auto somenteLeitura = fs::perms::owner_read | fs::perms::owner_exec |
                              fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec;
  fs::permissions(inst.Arquivo("Report"), somenteLeitura);
  fs::permissions(inst.Pasta(), somenteLeitura);

  // Root writes anywhere: the program runs without the capabilities that allow it.
  std::vector<std::string> linha;
  if (geteuid() == 0)
    linha = {"/usr/bin/setpriv",
             "--bounding-set",
             "-dac_override,-dac_read_search",
             "--inh-caps",
             "-dac_override,-dac_read_search",
             "--"};
  linha.insert(linha.end(), {inst.Programa(), "/EMITIRCT", TxtExemplo()});
  const auto r = zvtest::Executar(
      linha, {"ZEVUVAR_CERT_SENHA=" + zvtest::Pki().senha, "TMPDIR=" + temporaria.Caminho()},
      inst.Pasta());
  fs::permissions(inst.Pasta(), fs::perms::owner_all, fs::perm_options::add);
  fs::permissions(inst.Arquivo("Report"), fs::perms::owner_all, fs::perm_options::add);

  const std::string resultado = LerTexto(inst.Arquivo("saida.txt"));
  ASSERT_EQ(InstanciaSefaz::Mensagem(resultado), "100-Autorizado o uso do CT-e")
      << resultado << r.saida;
  EXPECT_EQ(InstanciaSefaz::Linha(resultado) + "\r\n" + zvtest::kAlertaExemplo + "\r\n", resultado);
  const std::string chave = InstanciaSefaz::Chave(resultado);
  EXPECT_TRUE(fs::exists(inst.Arquivo("pdf/" + chave + ".pdf")));
  EXPECT_EQ(Arquivos(inst.Arquivo("Report")), Arquivos(zvtest::PastaBin() + "/Report"));
  EXPECT_TRUE(fs::is_empty(temporaria.Caminho()));
}

// A result file that cannot be written does not hide the outcome: the whole line goes to
// standard output, and the log has it.
TEST(Emitir, ResultadoSemArquivoNaSaidaPadraoENoLog) {
  PastaTemporaria dados;
  SimuladorSefaz sefaz(dados.Caminho());
  InstanciaSefaz inst(sefaz);
  const std::string saida = inst.Arquivo("nao/existe/saida.txt");
  const auto r = inst.Rodar({"/EMITIRCT", TxtExemplo(), "-AS", saida});
  EXPECT_FALSE(fs::exists(saida));
  const std::size_t inicio = r.saida.find("\n[");
  ASSERT_NE(inicio, std::string::npos) << r.saida;
  const std::string linha = r.saida.substr(inicio + 1, r.saida.find('\n', inicio + 1) - inicio - 1);
  EXPECT_EQ(InstanciaSefaz::Mensagem(linha), "100-Autorizado o uso do CT-e") << r.saida;
  EXPECT_EQ(InstanciaSefaz::Protocolo(linha).size(), 15u);
  EXPECT_EQ(InstanciaSefaz::Linha(inst.Log()), linha);
  EXPECT_NE(r.saida.find("Erro ao criar o arquivo: " + saida), std::string::npos);
}

TEST(Emitir, DuplicidadeResolvidaPelaConsultaSoComOMesmoConteudo) {
  PastaTemporaria dados;
  SimuladorSefaz sefaz(dados.Caminho());
  InstanciaSefaz inst(sefaz);
  inst.Rodar({"/EMITIRCT", TxtExemplo()});
  const std::string primeira = inst.Resultado();
  ASSERT_EQ(InstanciaSefaz::Mensagem(primeira), "100-Autorizado o uso do CT-e") << primeira;
  inst.Rodar({"/EMITIRCT", TxtExemplo()});
  const std::string segunda = inst.Resultado();
  EXPECT_EQ(InstanciaSefaz::Mensagem(segunda).substr(0, 4), "100-") << segunda;
  EXPECT_EQ(InstanciaSefaz::Protocolo(segunda), InstanciaSefaz::Protocolo(primeira));
  // The second processed file is the same as the first: one file is kept, never two copies.
  const auto autorizados = Arquivos(inst.Arquivo("autorizados"));
  EXPECT_EQ(autorizados.size(), 1u);
  const std::string chave = InstanciaSefaz::Chave(segunda);
  const std::string proc = LerTexto(inst.Arquivo("autorizados/" + chave + "-cte.xml"));
  EXPECT_NE(proc.find("<nProt>" + InstanciaSefaz::Protocolo(primeira) + "</nProt>"),
            std::string::npos);
  std::string motivo;
  EXPECT_TRUE(zv::ValidarContraArquivoSchema(
      proc, zvtest::PastaBin() + "/Schemas/procCTe_v4.00.xsd", motivo))
      << motivo;

  // The same CT-e number with a corrected observation: same key, other signed content. The
  // authority's protocol is not this document's: nothing joins them, the files stay as they are.
  const std::string txt = inst.Arquivo("corrigido.txt");
  zvtest::GravarTexto(txt,
                      std::regex_replace(LerTexto(TxtExemplo()), std::regex("\nCOMPL\\|[^\r\n]*"),
                                         "\nCOMPL|Entrega corrigida: agendar com o recebedor."));
  std::vector<std::string> antes;
  for (const std::string& nome : autorizados)
    antes.push_back(LerTexto(inst.Arquivo("autorizados/" + nome)));
  inst.Rodar({"/EMITIRCT", txt});
  const std::string terceira = inst.Resultado();
  EXPECT_EQ(InstanciaSefaz::Chave(terceira), chave) << terceira;
  EXPECT_EQ(InstanciaSefaz::Mensagem(terceira).rfind(
                "ERRO: 204-Chave já autorizada com outro conteúdo (protocolo " +
                    InstanciaSefaz::Protocolo(primeira) + ")",
                0),
            0u)
      << terceira;
  EXPECT_EQ(InstanciaSefaz::Protocolo(terceira), "");
  // The rest of the message runs on over the result file's continuation lines.
  const std::string resultado =
      std::regex_replace(LerTexto(inst.Arquivo("saida.txt")), std::regex("\\s+"), "");
  EXPECT_NE(resultado.find("diferedoDigestValue"), std::string::npos) << resultado;
  EXPECT_NE(resultado.find("nadafoigravado"), std::string::npos) << resultado;
  EXPECT_EQ(Arquivos(inst.Arquivo("autorizados")), autorizados);
  for (std::size_t i = 0; i < autorizados.size(); ++i)
    EXPECT_EQ(LerTexto(inst.Arquivo("autorizados/" + autorizados[i])), antes[i]) << autorizados[i];
}

TEST(Emitir, EmailInalcancavelVaiParaArquivoErr) {
  PastaTemporaria dados;
  SimuladorSefaz sefaz(dados.Caminho());
  // A port where nothing listens.
  InstanciaSefaz inst(sefaz, EmailIni(1, "Destinatarios=destino@cliente.test\n"));
  inst.Rodar({"/EMITIRCT", TxtExemplo()});
  const std::string resultado = LerTexto(inst.Arquivo("saida.txt"));
  const std::string linha = InstanciaSefaz::Linha(resultado);
  EXPECT_EQ(InstanciaSefaz::Mensagem(linha), "100-Autorizado o uso do CT-e");
  EXPECT_EQ(InstanciaSefaz::Protocolo(linha).size(), 15u);
  ASSERT_TRUE(fs::exists(inst.Arquivo("saida.err")));
  const std::string erro = LerTexto(inst.Arquivo("saida.err"));
  EXPECT_FALSE(erro.empty());
  EXPECT_EQ(erro.find(zvtest::kSenhaSmtp), std::string::npos);
  // The failure is on the line after the outcome, in the result file and in the log.
  const std::string aviso =
      zvtest::kAlertaExemplo + " | E-mail não enviado: " + erro.substr(0, erro.find("\r\n"));
  EXPECT_EQ(resultado.substr(linha.size()), "\r\n" + aviso + "\r\n");
  EXPECT_NE(inst.Log().find(linha.substr(21) + "\r\n" + aviso), std::string::npos);
}

TEST(Emitir, AbrirPdfPelaOpcao) {
  PastaTemporaria dados;
  SimuladorSefaz sefaz(dados.Caminho());
  InstanciaSefaz inst(sefaz);
  const std::string registro = inst.Arquivo("aberto.txt");
  const std::string ambiente = inst.Arquivo("ambiente.txt");
  const std::string abridor = inst.Arquivo("abridor.sh");
  // The viewer records its environment, then its argument (the file the test waits for).
  zvtest::GravarTexto(abridor, "#!/bin/sh\nenv > " + ambiente + "\necho \"$1\" > " + registro +
                                   ".tmp && mv " + registro + ".tmp " + registro + "\n");
  fs::permissions(abridor, fs::perms::owner_all);
  inst.Rodar({"/EMITIRCT", TxtExemplo(), "-abrirpdf=s"},
             {"ZEVUVAR_ABRIR_PDF=" + abridor, "SMTP_PASSWORD=segredo-do-chamador"});
  const std::string chave = InstanciaSefaz::Chave(inst.Resultado());
  for (int i = 0; i < 100 && !fs::exists(registro); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_TRUE(fs::exists(registro)) << inst.Resultado();
  EXPECT_EQ(LerTexto(registro), inst.Arquivo("pdf/") + chave + ".pdf\n");
  // The certificate password (and any other secret) stays with the program.
  const std::string visto = LerTexto(ambiente);
  EXPECT_NE(visto.find("ZEVUVAR_ABRIR_PDF="), std::string::npos) << visto;
  EXPECT_EQ(visto.find("ZEVUVAR_CERT_SENHA"), std::string::npos) << visto;
  EXPECT_EQ(visto.find(zvtest::Pki().senha + "\n"), std::string::npos) << visto;
  EXPECT_EQ(visto.find("segredo-do-chamador"), std::string::npos) << visto;
}

TEST(Emitir, ArquivoInexistente) {
  PastaTemporaria dados;
  SimuladorSefaz sefaz(dados.Caminho());
  InstanciaSefaz inst(sefaz);
  inst.Rodar({"/EMITIRCT", "/nao/existe/o'arquivo.txt"});
  EXPECT_EQ(InstanciaSefaz::Mensagem(inst.Resultado()),
            "Arquivo '/nao/existe/o''arquivo.txt' informado nao existe");
  EXPECT_NE(inst.Log().find("informado nao existe"), std::string::npos);
}

// A file that holds no CT-e, or that fails to load part-way, ends the command with the reader's
// message before anything is generated, signed or sent: no file in any folder, no log line.
TEST(Emitir, ArquivoQueNaoCarregaNadaEnvia) {
  PastaTemporaria dados;
  SimuladorSefaz sefaz(dados.Caminho());
  InstanciaSefaz inst(sefaz);
  const std::string cte =
      LerTexto(zvtest::PastaFonte() + "/tests/fixtures/xml/cte_rodoviario_esperado.xml");
  const std::string real = zvtest::PastaShared() + "/fixtures/real-world/";
  std::string vDupRuim = cte;
  const std::size_t ultimo = vDupRuim.rfind("<vDup>750.00</vDup>");
  ASSERT_NE(ultimo, std::string::npos);
  vDupRuim.replace(ultimo, 19, "<vDup>75O.00</vDup>");
  std::string misturado = cte;
  misturado.replace(misturado.find("FRETE PESO"), 10, "FRETE \xC3\x89 \xC9");
  const struct Caso {
    std::string nome, conteudo, mensagem;
  } casos[] = {
      {"evento.xml", LerTexto(real + "16_procEventoCTe_v200_hom_SP_110110_cce.xml"),
       "nao contem um CT-e valido"},
      {"resposta.xml", LerTexto(real + "20_retEventoCTe_v200_hom_SP_110110.xml"),
       "nao contem um CT-e valido"},
      {"texto.xml", "IDE|35|1|6353\n", "Falha ao carregar o arquivo"},
      {"vazio.xml", "", "Falha ao carregar o arquivo"},
      {"cortado.xml", cte.substr(0, cte.size() / 2), "Falha ao carregar o arquivo"},
      {"vdup.xml", vDupRuim, "Falha ao carregar o arquivo"},
      {"misto.xml", misturado, "Falha ao carregar o arquivo"},
      {"grande.xml", std::string(700 * 1024, ' ') + cte, "Falha ao carregar o arquivo"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    zvtest::GravarTexto(inst.Arquivo(c.nome), c.conteudo);
    inst.Rodar({"/EMITIRCT", inst.Arquivo(c.nome)});
    const std::string linha = inst.Resultado();
    const std::string mensagem = InstanciaSefaz::Mensagem(linha);
    EXPECT_EQ(mensagem.substr(0, 6), "ERRO: ") << linha;
    EXPECT_NE(mensagem.find(c.mensagem), std::string::npos) << linha;
    EXPECT_EQ(InstanciaSefaz::Chave(linha), "") << linha;
  }
  EXPECT_TRUE(Arquivos(inst.Arquivo("xml")).empty());
  EXPECT_TRUE(Arquivos(inst.Arquivo("autorizados")).empty());
  EXPECT_TRUE(Arquivos(inst.Arquivo("pdf")).empty());
}

// One element with tens of thousands of attributes (under the input size cap) costs the XML
// parser seconds per parse: emission and print refuse it before parsing, naming the element and
// its line. How fast is the benchmark's business (bench/atributos_bench.cpp).
TEST(Emitir, ElementoComMilharesDeAtributosRecusadoAntesDaAnalise) {
  PastaTemporaria dados;
  SimuladorSefaz sefaz(dados.Caminho());
  InstanciaSefaz inst(sefaz);
  std::string atributos;
  for (int i = 0; i < 56000; ++i) atributos += " a" + std::to_string(i) + "=\"\"";
  const auto comAtributos = [&](std::string xml) {
    const std::size_t ide = xml.find("<ide>");
    EXPECT_NE(ide, std::string::npos);
    const auto linha = 1 + std::count(xml.begin(), xml.begin() + static_cast<long>(ide), '\n');
    xml.insert(ide + 4, atributos);
    EXPECT_LT(xml.size(), 600u * 1024);  // under the input size cap: the bound is what refuses
    return std::pair{xml, "o elemento <ide> da linha " + std::to_string(linha) +
                              " tem 56000 atributos (o máximo aceito é 64 por elemento)"};
  };
  const auto [cte, motivoCte] = comAtributos(
      LerTexto(zvtest::PastaFonte() + "/tests/fixtures/xml/cte_rodoviario_esperado.xml"));
  const auto [proc, motivoProc] = comAtributos(
      LerTexto(zvtest::PastaShared() +
               "/fixtures/real-world/01_cteProc_v300_prod_SP_icms00_toma3-rem_1nfe.xml"));
  zvtest::GravarTexto(inst.Arquivo("atributos-cte.xml"), cte);
  zvtest::GravarTexto(inst.Arquivo("atributos-proc.xml"), proc);
  const struct Caso {
    std::string comando, arquivo, motivo;
  } casos[] = {
      {"/EMITIRCT", inst.Arquivo("atributos-cte.xml"), motivoCte},
      {"/GERARDACTE", inst.Arquivo("atributos-proc.xml"), motivoProc},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.comando);
    inst.Rodar({c.comando, c.arquivo});
    const std::string linha = inst.Resultado();
    EXPECT_EQ(InstanciaSefaz::Coluna(linha, 22, 15), c.comando.substr(1)) << linha;
    // The log continues a long message on indented lines of 100 characters, cut wherever the
    // 100th falls (inside a word too, as the temporary folder's name moves it): compare without
    // blanks.
    const auto dobrar = [](const std::string& texto) {
      std::string dobrado;
      for (char ch : texto)
        if (ch != ' ' && ch != '\r' && ch != '\n') dobrado += ch;
      return dobrado;
    };
    EXPECT_NE(dobrar(inst.Log()).find(dobrar(c.motivo)), std::string::npos) << inst.Log();
  }
  EXPECT_TRUE(Arquivos(inst.Arquivo("xml")).empty());
  EXPECT_TRUE(Arquivos(inst.Arquivo("autorizados")).empty());
  EXPECT_TRUE(Arquivos(inst.Arquivo("pdf")).empty());
}

// The compact grammar beside the program is read only while Schemas holds the package it came
// from: a newer official file dropped into Schemas is what the CT-e is checked against, at once.
TEST(Emitir, SchemaOficialNovoValeSemRegerarAGramaticaCompacta) {
  const std::string kSemAutoridade = "https://127.0.0.1:9";
  for (const bool mudado : {false, true}) {
    SCOPED_TRACE(mudado ? "changed package" : "package of the build");
    InstanciaSefaz inst(kSemAutoridade);
    ASSERT_TRUE(fs::exists(inst.Arquivo("GramaticaCompacta/manifesto.sha256")));
    fs::remove(inst.Arquivo("Schemas"));
    fs::copy(zvtest::PastaBin() + "/Schemas", inst.Arquivo("Schemas"));
    if (mudado) {
      // The root element renamed: only the official file can refuse the CT-e for it.
      const std::string cte = inst.Arquivo("Schemas/cte_v4.00.xsd");
      std::string texto = LerTexto(cte);
      const std::size_t p = texto.find("<xs:element name=\"CTe\"");
      ASSERT_NE(p, std::string::npos);
      texto.replace(p, 22, "<xs:element name=\"CTeNovo\"");
      zvtest::GravarTexto(cte, texto);
    }
    inst.Rodar({"/EMITIRCT", TxtExemplo()});
    const std::string linha = inst.Resultado();
    const bool recusado = inst.Log().find("No matching global declaration") != std::string::npos;
    EXPECT_EQ(recusado, mudado) << linha << "\n" << inst.Log();
    if (mudado) {
      EXPECT_NE(inst.Log().find("cte_v4.00.xsd"), std::string::npos) << inst.Log();
    } else {
      // Past the schema check, as far as the unreachable authority.
      EXPECT_EQ(inst.Log().find("schema"), std::string::npos) << inst.Log();
    }
  }
}

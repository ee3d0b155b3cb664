// What a user setting the tool up sees when something is off, run as a calling system runs the
// program: dates in the right instant whatever the host zone, the check-digit switch, Portuguese
// messages naming the setting or file with the library's text after them, the proxy, and
// progress on standard error.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>

#include "document/auxiliar.h"
#include "e2e/instancia_sefaz.h"
#include "platform/base64.h"
#include "platform/formatacao.h"
#include "platform/texto.h"
#include "webservices/proxy_connect.h"

using zvtest::InstanciaSefaz;
using zvtest::LerTexto;
using zvtest::PastaTemporaria;
using zvtest::SimuladorSefaz;

namespace fs = std::filesystem;

namespace {

// The whole message of a result line in `texto`: the message column of the line and of its
// continuation lines, blanks left out (the pieces are trimmed where they are cut).
std::string MensagemCompleta(const std::string& saida) {
  // Starts at the first '[', where the result line begins; output with no '[' makes this substr
  // throw std::out_of_range.
  std::string texto = saida.substr(saida.find('[')), mensagem;
  bool primeira = true;
  for (std::size_t inicio = 0; inicio < texto.size();) {
    std::size_t fim = texto.find('\n', inicio);
    if (fim == std::string::npos) fim = texto.size();
    std::string linha = texto.substr(inicio, fim - inicio);
    // Result files may end lines in CRLF, so the '\r' is dropped before the blank-prefix test and
    // the slice.
    if (!linha.empty() && linha.back() == '\r') linha.pop_back();
    inicio = fim + 1;
    // A continuation line opens with 83 blanks, the offset where the message column starts; the
    // first line without them ends the message.
    if (!primeira && linha.rfind(std::string(83, ' '), 0) != 0) break;
    mensagem += zv::Utf8Meio(linha, 83, 100);
    primeira = false;
  }
  // Wrapping trims each piece where it is cut, so blanks can't be compared reliably; callers pass
  // expected text through SemBrancos to match.
  return zv::SubstituirTodos(mensagem, " ", "");
}

std::string MensagemCompleta(const InstanciaSefaz& inst) {
  return MensagemCompleta(LerTexto(inst.Arquivo("saida.txt")));
}

std::string SemBrancos(const std::string& s) {
  return zv::SubstituirTodos(s, " ", "");
}

// The sample TXT with field `n` of its IDE line replaced.
std::string TxtComCampoDoIde(const PastaTemporaria& pasta, int n, const std::string& valor) {
  std::string txt = LerTexto(zvtest::TxtExemplo());
  const std::size_t fimIde = txt.find('\n');
  // The character just before the first newline is kept out of the fields and written back with
  // the rest of the file, so the IDE line keeps its original ending.
  std::vector<std::string> campos = zv::DividirTexto(txt.substr(0, fimIde - 1), '|');
  // at() throws if the IDE line has fewer than n+1 fields.
  campos.at(static_cast<std::size_t>(n)) = valor;
  std::string ide;
  for (std::size_t i = 0; i < campos.size(); ++i) ide += (i ? "|" : "") + campos[i];
  const std::string arquivo = pasta.Arquivo("cte.txt");
  zvtest::GravarTexto(arquivo, ide + txt.substr(fimIde - 1));
  return arquivo;
}

}  // namespace

TEST(Diagnostico, CDVEmBrancoAceitoComNRecusadoComS) {
  PastaTemporaria dados, pasta;
  SimuladorSefaz sefaz(dados.Caminho());
  // With field 12 emptied, the tool reads the check digit as 0 against a computed 8, as the first
  // expectation shows.
  const std::string txt = TxtComCampoDoIde(pasta, 12, "");
  {
    InstanciaSefaz inst(sefaz);
    inst.Rodar({"/EMITIRCT", txt});
    EXPECT_EQ(InstanciaSefaz::Mensagem(inst.Resultado()),
              "ERRO: cDV informado diferente do calculado. Informado: 0, calculado: 8");
  }
  {
    // With GerarErroSeDVErrado=N the same TXT is authorised, and the key ends in the computed
    // digit 8, not the blank.
    InstanciaSefaz inst(sefaz, "[Geral]\nGerarErroSeDVErrado=N\n");
    inst.Rodar({"/EMITIRCT", txt});
    const std::string linha = inst.Resultado();
    EXPECT_EQ(InstanciaSefaz::Mensagem(linha), "100-Autorizado o uso do CT-e") << linha;
    EXPECT_EQ(InstanciaSefaz::Chave(linha), "35261211222333000181570010000015201102543678");
  }
}

// On this UTC host the tool must date its events in Brasilia's offset at the real instant; with
// no offset configured it uses the host's, and the CT-e passes the schema.
TEST(Diagnostico, EventosDatadosNoInstanteRealEFusoDoHostSemTZD) {
  PastaTemporaria dados;
  SimuladorSefaz sefaz(dados.Caminho());
  InstanciaSefaz inst(sefaz);
  // Removing TZD makes the emission fall back to the host zone, which TZ=UTC0 sets to UTC.
  zvtest::GravarTexto(inst.Ini(), zv::SubstituirTodos(LerTexto(inst.Ini()), "TZD=-03:00\n", ""));
  inst.Rodar({"/EMITIRCT", zvtest::TxtExemplo()}, {"TZ=UTC0"});
  std::string linha = inst.Resultado();
  ASSERT_EQ(InstanciaSefaz::Mensagem(linha), "100-Autorizado o uso do CT-e") << linha;
  const std::string chave = InstanciaSefaz::Chave(linha),
                    protocolo = InstanciaSefaz::Protocolo(linha);

  // A second [Geral] section is appended rather than edited, so the cancellation runs with
  // Brasilia's offset while the host stays UTC.
  zvtest::GravarTexto(inst.Ini(), LerTexto(inst.Ini()) + "[Geral]\nTZD=-03:00\n");
  // Taken before the run, so the event's instant should fall within the tolerance below.
  const std::time_t antes = std::time(nullptr);
  inst.Rodar({"/CANCELARCT", chave, protocolo, "Erro na digitacao do tomador do servico"},
             {"TZ=UTC0"});
  linha = inst.Resultado();
  EXPECT_EQ(InstanciaSefaz::Mensagem(linha), "135-Evento registrado e vinculado a CT-e") << linha;
  std::string evento;
  // The last cancellation event (tpEvento 110111) found in the xml folder is the one checked;
  // directory order is unspecified.
  for (const auto& e : fs::directory_iterator(inst.Arquivo("xml"))) {
    const std::string texto = LerTexto(e.path().string());
    if (texto.find("<eventoCTe") != std::string::npos &&
        texto.find("<tpEvento>110111</tpEvento>") != std::string::npos)
      evento = texto;
  }
  const std::string dhEvento = zv::TextoEntre(evento, "<dhEvento>", "</dhEvento>");
  // "YYYY-MM-DDTHH:MM:SS" is 19 characters and "-03:00" is 6, so 25 in all.
  ASSERT_EQ(dhEvento.size(), 25u) << evento;
  EXPECT_EQ(dhEvento.substr(19), "-03:00");
  std::tm partes{};
  strptime(dhEvento.substr(0, 19).c_str(), "%Y-%m-%dT%H:%M:%S", &partes);
  // timegm reads the local clock as if it were UTC; adding three hours gives the real instant,
  // e.g. 09:00-03:00 becomes 12:00 UTC.
  const std::time_t instante = timegm(&partes) + 3 * 3600;
  // Two minutes of slack cover the run's duration and clock granularity.
  EXPECT_LE(std::abs(instante - antes), 120) << dhEvento;
}

TEST(Diagnostico, ErrosDeBibliotecaEmPortuguesNomeandoAChave) {
  PastaTemporaria dados, pasta;
  SimuladorSefaz sefaz(dados.Caminho());
  const std::string arquivo = pasta.Arquivo("um-arquivo");
  zvtest::GravarTexto(arquivo, "x");
  {
    // The path runs through a regular file, so creating the folder fails with "Not a directory".
    InstanciaSefaz inst(sefaz, "[Geral]\nPathSalvarXML=" + arquivo + "/xml/\n");
    // The template's own PathSalvarXML is renamed so the only key left with that name is the
    // failing one.
    zvtest::GravarTexto(
        inst.Ini(),
        zv::SubstituirTodos(LerTexto(inst.Ini()), "PathSalvarXML=" + inst.Arquivo("autorizados"),
                            "PathSalvarX=" + inst.Arquivo("autorizados")));
    // The result file was read before the failure: the line goes there.
    inst.Rodar({"/STATUS"});
    EXPECT_EQ(MensagemCompleta(inst),
              SemBrancos("Não foi possível criar a pasta \"" + arquivo +
                         "/xml/\" (chave PathSalvarXML): Unable to create directory (Not a "
                         "directory)"));
  }
  {
    InstanciaSefaz inst(sefaz);
    // Nothing listens on loopback port 1, so every service URL fails to connect.
    zvtest::GravarTexto(inst.Arquivo("webservices.ini"), "[Geral]\nTodos=https://127.0.0.1:1\n");
    inst.Rodar({"/STATUS"});
    const std::string m = MensagemCompleta(inst);
    EXPECT_NE(m.find(SemBrancos("Não foi possível conectar a https://127.0.0.1:1/")),
              std::string::npos)
        << m;
    // The library's text after the Portuguese part, with its blanks removed as MensagemCompleta
    // removes them.
    EXPECT_NE(m.find("(Failedtoconnect"), std::string::npos) << m;
  }
  {
    InstanciaSefaz inst(sefaz);
    // Renaming the ArquivoCA key leaves no CA file, so the authorizer's certificate can't be
    // verified.
    zvtest::GravarTexto(inst.Ini(), zv::SubstituirTodos(LerTexto(inst.Ini()), "ArquivoCA=", "X="));
    inst.Rodar({"/STATUS"});
    const std::string m = MensagemCompleta(inst);
    EXPECT_NE(m.find(SemBrancos(
                  "não é confiável; a conexão foi recusada (confira a cadeia ICP-Brasil da chave "
                  "ArquivoCA da seção WebService: SSL certificate problem: unable to get local "
                  "issuer certificate)")),
              std::string::npos)
        << m;
  }
  {
    // An IE the schema's pattern refuses: the field and the schema file, no namespace.
    InstanciaSefaz inst(sefaz);
    std::string txt = LerTexto(zvtest::TxtExemplo());
    // Only the first occurrence, the emitter's IE, is replaced with a value the schema pattern
    // refuses.
    txt = zv::SubstituirPrimeiro(txt, "|244120564013|EMPRESA TESTE LTDA|",
                                 "|IE-ABC|EMPRESA TESTE LTDA|");
    zvtest::GravarTexto(pasta.Arquivo("ie.txt"), txt);
    inst.Rodar({"/EMITIRCT", pasta.Arquivo("ie.txt")});
    const std::string m = MensagemCompleta(inst);
    EXPECT_NE(m.find(SemBrancos("Campo IE recusado pelo schema cte_v4.00.xsd: [facet 'pattern'] "
                                "The value 'IE-ABC' is not accepted by the pattern '")),
              std::string::npos)
        << m;
    // Element names must appear bare, not in the {namespace}name form.
    EXPECT_EQ(m.find("{http"), std::string::npos) << m;
  }
}

TEST(Diagnostico, WebServicesPeloProxyComCredenciaisNuncaGravadas) {
  PastaTemporaria dados;
  SimuladorSefaz sefaz(dados.Caminho());
  zvtest::ProxyTeste proxy;
  const std::string senha = "s3nha-do-Proxy";
  // The credentials go only in the configuration; the checks below look for them on the wire and
  // nowhere else.
  InstanciaSefaz inst(sefaz, "[Proxy]\nHost=127.0.0.1\nPorta=" + std::to_string(proxy.Porta()) +
                                 "\nUser=transportadora\nPass=" + senha + "\n");
  const auto r = inst.Rodar({"/STATUS"});
  EXPECT_EQ(InstanciaSefaz::Mensagem(inst.Resultado()), "107-Serviço em Operação");
  EXPECT_GE(proxy.Tuneis(), 1);
  const std::string pedido = proxy.Pedido();
  // rfind at position 0 tests that the request starts with the CONNECT line to the simulator's
  // port.
  EXPECT_EQ(pedido.rfind("CONNECT 127.0.0.1:" + std::to_string(sefaz.Porta()) + " HTTP/1.1", 0), 0u)
      << pedido;
  // Basic authentication is the base64 of "user:password".
  EXPECT_NE(
      pedido.find("Proxy-Authorization: Basic " + zv::CodificarBase64("transportadora:" + senha)),
      std::string::npos)
      << pedido;
  // The password is nowhere the tool writes.
  EXPECT_EQ(r.saida.find(senha), std::string::npos);
  // The configuration is skipped because it holds the password by design, and the program file
  // because it isn't output.
  for (const auto& e : fs::recursive_directory_iterator(inst.Pasta())) {
    if (!e.is_regular_file() || e.path().filename() == "zevuvar.ini" ||
        e.path().filename() == "zevuvar")
      continue;
    EXPECT_EQ(LerTexto(e.path().string()).find(senha), std::string::npos) << e.path();
  }

  // The proxy down: the message names it and its section.
  zvtest::GravarTexto(inst.Ini(),
                      zv::SubstituirTodos(LerTexto(inst.Ini()),
                                          "Porta=" + std::to_string(proxy.Porta()), "Porta=1"));
  // Port 1 on loopback refuses the proxy connection.
  inst.Rodar({"/STATUS"});
  const std::string m = MensagemCompleta(inst);
  EXPECT_NE(m.find(SemBrancos("Não foi possível conectar ao proxy 127.0.0.1:1 (seção Proxy) para "
                              "chegar a https://127.0.0.1:")),
            std::string::npos)
      << m;
}

TEST(Diagnostico, ProgressoNaSaidaDeErroELinhaDeResultadoIntacta) {
  PastaTemporaria dados;
  // The 1500 ms delay on the status service keeps the call waiting long enough for the waiting
  // message to appear.
  SimuladorSefaz sefaz(dados.Caminho(), {"status:atrasar=1500"});
  InstanciaSefaz inst(sefaz);
  const auto r = inst.Rodar({"/STATUS"});
  // r.saida is where the progress lines are read; the result line is read from saida.txt.
  EXPECT_NE(r.saida.find("enviando ao autorizador " + sefaz.Url() +
                         "/CTeWS/WS/CTeStatusServicoV4.asmx ...\n"),
            std::string::npos)
      << r.saida;
  EXPECT_NE(r.saida.find("aguardando retorno do autorizador ...\n"), std::string::npos) << r.saida;
  const std::string resultado = LerTexto(inst.Arquivo("saida.txt"));
  EXPECT_EQ(InstanciaSefaz::Mensagem(InstanciaSefaz::Linha(resultado)), "107-Serviço em Operação");
  // Progress text must stay out of both the result file and the log, so parsers of the result line
  // see only that line.
  EXPECT_EQ(resultado.find("aguardando"), std::string::npos);
  EXPECT_EQ(inst.Log().find("aguardando"), std::string::npos);
}

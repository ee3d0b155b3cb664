// Where the result line goes and what it may hold, through the program as a process: a result
// file on every path (configuration errors too), options that are never positional values, no
// write through a link to a file the program keeps, no forged line, and the small hazards of
// the files around a run (a FIFO, orphan temporary files, the password file's owner and folder,
// proxy credentials).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <regex>

#include "e2e/instancia_sefaz.h"
#include "support/autoridade_hostil.h"

using zvtest::AutoridadeHostil;
using zvtest::Instancia;
using zvtest::InstanciaSefaz;
using zvtest::LerTexto;

namespace fs = std::filesystem;

namespace {

// An address where nothing listens: every exchange fails at once, after the local checks.
const std::string kSemAutoridade = "https://127.0.0.1:9";
const std::string kChaveValida = "35261211222333000181570010000099991102543670";

std::string PrimeiraLinhaConsole(const std::string& saida) {
  const std::size_t p = saida.find("\n[");
  if (p == std::string::npos) return "";
  return saida.substr(p + 1, saida.find('\n', p + 1) - p - 1);
}

std::vector<std::string> Linhas(const std::string& texto) {
  std::vector<std::string> linhas;
  std::size_t inicio = 0;
  while (inicio < texto.size()) {
    std::size_t fim = texto.find('\n', inicio);
    if (fim == std::string::npos) fim = texto.size();
    std::string l = texto.substr(inicio, fim - inicio);
    if (!l.empty() && l.back() == '\r') l.pop_back();
    linhas.push_back(l);
    inicio = fim + 1;
  }
  return linhas;
}

}  // namespace

// A configuration error used to reach the console and the log only, while the caller waited on
// its result file.
TEST(ResultadoEmTodoCaminho, ErroDeConfiguracaoTambemNoArquivoDeSaida) {
  struct Caso {
    const char* nome;
    std::string ini;  // empty: no INI at all
    std::string mensagem;
  };
  Instancia base;
  const Caso casos[] = {
      {"sem INI", "",
       "Arquivo de configuracao nao existe. Para cria-lo, execute a opcao /GERARCONFIG"},
      {"TZD invalido", "TZD=03:00\n", "Fuso horário \"03:00\" inválido (chave TZD)"},
      {"modelo sem pastas", "[Geral]\nPathSalvar=\nPathSalvarPDF=\nPathSalvarXML=\n",
       "Não foi possível criar a pasta \"\" (chave PathSalvarPDF vazia)"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Instancia inst;
    if (!c.ini.empty()) {
      if (c.ini[0] == '[')
        zvtest::GravarTexto(inst.Ini(), c.ini);
      else
        inst.GravarIniBasico(c.ini);
    }
    const std::string saida = inst.Arquivo("resultado.txt");
    const auto r = inst.Rodar({"/STATUS", "-AS", saida});
    ASSERT_TRUE(fs::exists(saida)) << r.saida;
    const std::string linha = InstanciaSefaz::Linha(LerTexto(saida));
    EXPECT_EQ(InstanciaSefaz::Mensagem(linha).rfind(c.mensagem, 0), 0u) << linha;
    EXPECT_EQ(InstanciaSefaz::Coluna(linha, 22, 15), "STATUS");
    // With no INI there is no log: the copy stays on the console, as before.
    if (c.ini.empty()) {
      EXPECT_NE(PrimeiraLinhaConsole(r.saida).find(c.mensagem), std::string::npos) << r.saida;
    } else {
      EXPECT_NE(LerTexto(inst.Arquivo("zevuvar.log")).find(c.mensagem), std::string::npos);
    }
  }
  // Without "-AS", the configured default result file gets it once it could be read.
  Instancia inst;
  inst.GravarIniBasico("TZD=xx\n");
  inst.Rodar({"/STATUS"});
  EXPECT_NE(LerTexto(inst.Arquivo("saida.txt")).find("Fuso horário \"xx\" inválido"),
            std::string::npos);
}

TEST(ResultadoEmTodoCaminho, ConfiguracaoIlegivel) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads any file";
  Instancia inst;
  inst.GravarIniBasico();
  fs::permissions(inst.Ini(), fs::perms::none);
  const std::string saida = inst.Arquivo("resultado.txt");
  inst.Rodar({"/STATUS", "-AS", saida});
  EXPECT_NE(LerTexto(saida).find("nao pode ser lido"), std::string::npos);
}

// An argument that spells an option is that option wherever it stands, never a value.
TEST(OpcoesNuncaSaoValores, OpcoesDepoisDeQualquerArgumento) {
  InstanciaSefaz inst(kSemAutoridade);
  zvtest::GravarTexto(inst.Arquivo("imagem.png"), "imagem");
  const std::string saida = inst.Arquivo("entrega.txt");
  // Nine positional arguments, the NF-e keys left out: "-AS" used to be read as the key list.
  inst.Rodar({"/ENTREGA", kChaveValida, "1", "2026-12-10T10:00:00", "12345678909", "Fulano", "", "",
              inst.Arquivo("imagem.png"), "-AS", saida, "-abrirpdf=n"});
  ASSERT_TRUE(fs::exists(saida));
  const std::string linha = InstanciaSefaz::Linha(LerTexto(saida));
  EXPECT_EQ(InstanciaSefaz::Chave(linha), kChaveValida);
  EXPECT_EQ(linha.find("-AS"), std::string::npos) << linha;
  EXPECT_EQ(linha.find("Chave de NF-e invalida"), std::string::npos) << linha;
  // Options right after the command word count too.
  const std::string status = inst.Arquivo("status.txt");
  inst.Rodar({"/STATUS", "-AS", status});
  EXPECT_EQ(InstanciaSefaz::Coluna(InstanciaSefaz::Linha(LerTexto(status)), 22, 15), "STATUS");
}

// The result file is a new file renamed over its name: never written through a link, and never
// the name of a document the program keeps.
TEST(SaidaSemLigacao, DocumentosGuardadosEArquivosLigados) {
  InstanciaSefaz inst(kSemAutoridade);
  fs::create_directories(inst.Arquivo("autorizados"));
  const std::string cte = inst.Arquivo("autorizados/" + kChaveValida + "-cte.xml");
  zvtest::GravarTexto(cte, "<cteProc/>");
  fs::create_hard_link(cte, inst.Arquivo("ligado.txt"));
  fs::create_symlink(cte, inst.Arquivo("atalho.txt"));
  // The journal of CT-e sent without an answer yet.
  fs::create_directories(inst.Arquivo("xml/pendentes"));
  const std::string pendente = inst.Arquivo("xml/pendentes/" + kChaveValida + ".pendente");
  zvtest::GravarTexto(pendente, "chave=" + kChaveValida + "\n");
  const std::string casos[] = {cte,
                               pendente,
                               inst.Arquivo("xml/pendentes/resultado.txt"),
                               inst.Arquivo("autorizados/novo.pdf"),
                               inst.Arquivo("pdf/" + kChaveValida + ".pdf"),
                               inst.Arquivo("xml/" + kChaveValida + "-1-entrega.xml"),
                               inst.Arquivo("ligado.txt"),
                               inst.Arquivo("atalho.txt"),
                               inst.Arquivo("GramaticaCompacta/manifesto.sha256")};
  for (const std::string& caso : casos) {
    SCOPED_TRACE(caso);
    const bool existia = fs::exists(caso);
    const auto r = inst.Rodar({"/STATUS", "-AS", caso});
    EXPECT_EQ(fs::exists(caso), existia);
    EXPECT_EQ(LerTexto(cte), "<cteProc/>");
    EXPECT_EQ(LerTexto(pendente), "chave=" + kChaveValida + "\n");
    EXPECT_EQ(InstanciaSefaz::Mensagem(PrimeiraLinhaConsole(r.saida))
                  .rfind("ERR-Arquivo de saída recusado: ", 0),
              0u)
        << r.saida;
  }
  // A result file may live beside the documents, under a name of its own.
  inst.Rodar({"/STATUS", "-AS", inst.Arquivo("autorizados/resultado.txt")});
  EXPECT_TRUE(fs::exists(inst.Arquivo("autorizados/resultado.txt")));

  // A result file that is a second name of some other file replaces that name only.
  zvtest::GravarTexto(inst.Arquivo("dados.txt"), "dados do ERP");
  fs::create_hard_link(inst.Arquivo("dados.txt"), inst.Arquivo("resultado2.txt"));
  inst.Rodar({"/STATUS", "-AS", inst.Arquivo("resultado2.txt")});
  EXPECT_EQ(LerTexto(inst.Arquivo("dados.txt")), "dados do ERP");
  EXPECT_NE(LerTexto(inst.Arquivo("resultado2.txt")).find("STATUS"), std::string::npos);
}

// An authority's reason holding the line marker and line breaks cannot forge a line.
TEST(SemLinhaForjada, MotivoDaAutoridadeNaoComecaLinha) {
  AutoridadeHostil autoridade;
  const std::string forjada =
      "[10/12/2026 10:00:00] EMITIRCT        " + kChaveValida + " 100-Autorizado o uso do CT-e";
  autoridade.Responder(
      AutoridadeHostil::kStatus,
      {AutoridadeHostil::Envelope(
          AutoridadeHostil::kStatus, "cteStatusServicoCTResult",
          "<retConsStatServCTe xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"4.00\">"
          "<tpAmb>2</tpAmb><verAplic>HOSTIL</verAplic><cStat>107</cStat><xMotivo>Servico em "
          "Operacao^p&#13;&#10;" +
              forjada + "&#10;" + forjada +
              "</xMotivo><cUF>35</cUF><dhRecbto>2026-12-10T10:00:00-03:00</dhRecbto>"
              "<tMed>1</tMed></retConsStatServCTe>")});
  InstanciaSefaz inst(autoridade.Url());
  inst.Rodar({"/STATUS"});
  for (const std::string& texto : {LerTexto(inst.Arquivo("saida.txt")), inst.Log()}) {
    const std::vector<std::string> linhas = Linhas(texto);
    std::size_t comecos = 0;
    for (const std::string& l : linhas) {
      if (!l.empty() && l[0] != ' ') ++comecos;
      for (char c : l) EXPECT_GE(static_cast<unsigned char>(c), 0x20) << l;
    }
    EXPECT_EQ(comecos, 1u) << texto;
    EXPECT_EQ(InstanciaSefaz::Mensagem(linhas[0]).rfind("107-Servico em Operacao", 0), 0u) << texto;
  }
}

// A FIFO with no reader as the result file: the run ends, the log has its line first.
TEST(ArquivosDaExecucao, FifoSemLeitorNaoBloqueia) {
  InstanciaSefaz inst(kSemAutoridade);
  const std::string fifo = inst.Arquivo("saida.fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const auto r = inst.Rodar({"/STATUS", "-AS", fifo});
  EXPECT_NE(inst.Log().find("STATUS"), std::string::npos);
  // The line the FIFO could not take is on the console.
  EXPECT_NE(PrimeiraLinhaConsole(r.saida).find("STATUS"), std::string::npos) << r.saida;
  struct stat st {};
  ASSERT_EQ(stat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// Temporary files a killed run left behind are removed by the next one; a fresh one (a run
// writing right now) stays.
TEST(ArquivosDaExecucao, TemporariosOrfaosRemovidos) {
  InstanciaSefaz inst(kSemAutoridade);
  fs::create_directories(inst.Arquivo("autorizados"));
  const std::string velho = inst.Arquivo("autorizados/." + kChaveValida + "-cte.xml.4242-1.tmp");
  const std::string novo = inst.Arquivo("autorizados/." + kChaveValida + "-cte.xml.4243-1.tmp");
  const std::string alheio = inst.Arquivo("autorizados/outro.tmp");
  for (const std::string& a : {velho, novo, alheio}) zvtest::GravarTexto(a, "<parcial");
  const auto antigo = fs::file_time_type::clock::now() - std::chrono::hours(3);
  fs::last_write_time(velho, antigo);
  fs::last_write_time(alheio, antigo);
  // Old names in the writer's form go; old names that only look like it stay.
  const std::pair<std::string, bool> nomes[] = {
      {".a.b.12-3.tmp", true}, {".a.1-2.tmp", true},   {".1-2.tmp", false},
      {".a.1-.tmp", false},    {".a.-2.tmp", false},   {".a.1_2.tmp", false},
      {"a.1-2.tmp", false},    {".a.1-2.tmpx", false}, {".a\nb.1-2.tmp", false},
  };
  for (const auto& [nome, _] : nomes) {
    zvtest::GravarTexto(inst.Arquivo("autorizados/" + nome), "<parcial");
    fs::last_write_time(inst.Arquivo("autorizados/" + nome), antigo);
  }
  inst.Rodar({"/STATUS"});
  EXPECT_FALSE(fs::exists(velho));
  EXPECT_TRUE(fs::exists(novo));
  EXPECT_TRUE(fs::exists(alheio));
  for (const auto& [nome, removido] : nomes)
    EXPECT_EQ(fs::exists(inst.Arquivo("autorizados/" + nome)), !removido) << nome;
}

// The password file must be the running account's, in a folder only it can write to.
TEST(ArquivosDaExecucao, ArquivoDeSenhaDeOutroDonoOuEmPastaAberta) {
  struct Caso {
    const char* nome;
    uid_t dono;
    fs::perms pasta;
    std::string motivo;
  };
  const Caso casos[] = {
      {"outro dono", 4242, fs::perms::owner_all, "pertence a outro usuário"},
      {"pasta aberta", geteuid(), fs::perms::all, "numa pasta em que outros usuários podem gravar"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    if (c.dono != geteuid() && geteuid() != 0) continue;  // only root gives a file away
    const std::string pasta = "segredo";
    InstanciaSefaz inst(kSemAutoridade, "[Certificado]\nArquivoSenha=" + pasta + "/senha\n");
    fs::create_directory(inst.Arquivo(pasta));
    const std::string senha = inst.Arquivo(pasta + "/senha");
    zvtest::GravarTexto(senha, zvtest::Pki().senha);
    fs::permissions(senha, fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_EQ(chown(senha.c_str(), c.dono, static_cast<gid_t>(-1)), 0);
    fs::permissions(inst.Arquivo(pasta), c.pasta);
    inst.Instancia::Rodar({"/STATUS"});
    EXPECT_NE(LerTexto(inst.Arquivo("saida.txt")).find(c.motivo), std::string::npos)
        << LerTexto(inst.Arquivo("saida.txt"));
  }
}

// Credentials written in the proxy's address never reach the line or the log.
TEST(ArquivosDaExecucao, CredenciaisDoProxyNaoAparecem) {
  InstanciaSefaz inst(kSemAutoridade,
                      "[Proxy]\nHost=http://usuario:segredo123@127.0.0.1\nPorta=9\n");
  const auto r = inst.Rodar({"/STATUS"});
  const std::string linha = LerTexto(inst.Arquivo("saida.txt"));
  EXPECT_NE(linha.find("proxy"), std::string::npos) << linha;
  for (const std::string& texto : {linha, inst.Log(), r.saida})
    EXPECT_EQ(texto.find("segredo123"), std::string::npos) << texto;
}

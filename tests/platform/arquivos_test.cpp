// Writing the files the program keeps: a name only ever holds a whole file.
#include "platform/arquivos.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <set>

#include "platform/erro.h"
#include "platform/processo_filho.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using zvtest::LerTexto;
using zvtest::PastaTemporaria;

std::set<std::string> NomesEm(const std::string& pasta) {
  std::set<std::string> nomes;
  for (const auto& e : fs::directory_iterator(pasta)) nomes.insert(e.path().filename());
  return nomes;
}

// Runs GravarArquivo in a child process whose files may not grow past `limite` bytes, as a full
// disk would stop it; the child's exit code tells what it saw (0: the write raised).
int GravarComLimite(const std::string& caminho, const std::string& conteudo, rlim_t limite) {
  const pid_t pid = fork();
  if (pid == 0) {
    signal(SIGXFSZ, SIG_IGN);  // the write then fails with EFBIG instead of killing
    const rlimit r{limite, limite};
    setrlimit(RLIMIT_FSIZE, &r);
    try {
      zv::GravarArquivo(caminho, conteudo);
    } catch (const zv::Erro&) {
      _exit(0);
    }
    _exit(1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(GravarArquivo, SubstituiPorInteiroSemDeixarTemporarios) {
  PastaTemporaria pasta;
  const std::string arquivo = pasta.Arquivo("CHAVE-cte.xml");
  zv::GravarArquivo(arquivo, "primeiro");
  zv::GravarArquivo(arquivo, "segundo, mais longo");
  EXPECT_EQ(LerTexto(arquivo), "segundo, mais longo");
  EXPECT_EQ(NomesEm(pasta.Caminho()), std::set<std::string>{"CHAVE-cte.xml"});
  const std::string temporario = zv::NomeTemporarioDeGravacao(arquivo);
  EXPECT_EQ(zv::PastaDoCaminho(temporario), pasta.Caminho() + "/");
  EXPECT_TRUE(zv::NomeDoArquivo(temporario).starts_with(".CHAVE-cte.xml."));
  EXPECT_TRUE(temporario.ends_with(".tmp")) << "never taken for a final XML or PDF";
  EXPECT_NE(temporario, zv::NomeTemporarioDeGravacao(arquivo));
}

TEST(GravarArquivo, FalhaNoMeioNaoDeixaArquivoFinalNemParcial) {
  PastaTemporaria pasta;
  const std::string grande(64 * 1024, 'x');
  // No earlier file: nothing at all under the name afterwards.
  const std::string novo = pasta.Arquivo("novo.pdf");
  EXPECT_EQ(GravarComLimite(novo, grande, 4096), 0) << "the failed write raises";
  EXPECT_TRUE(NomesEm(pasta.Caminho()).empty());
  // An earlier file stays as it was.
  const std::string existente = pasta.Arquivo("CHAVE-cte.xml");
  zv::GravarArquivo(existente, "autorizado");
  EXPECT_EQ(GravarComLimite(existente, grande, 4096), 0);
  EXPECT_EQ(LerTexto(existente), "autorizado");
  EXPECT_EQ(NomesEm(pasta.Caminho()), std::set<std::string>{"CHAVE-cte.xml"});
  // Within the limit the same write succeeds.
  EXPECT_EQ(GravarComLimite(novo, "pequeno", 4096), 1);
  EXPECT_EQ(LerTexto(novo), "pequeno");
}

TEST(GravarArquivo, PastaInexistenteFalhaComOCaminho) {
  PastaTemporaria pasta;
  const std::string arquivo = pasta.Arquivo("nao/existe.xml");
  try {
    zv::GravarArquivo(arquivo, "x");
    FAIL();
  } catch (const zv::Erro& e) {
    // The system's reason follows the path.
    EXPECT_EQ(std::string(e.what()),
              "Cannot create file \"" + arquivo + "\" (No such file or directory)");
  }
}

TEST(CarimboUnico, TempoProcessoESequencia) {
  const std::string a = zv::CarimboUnico();
  const std::string b = zv::CarimboUnico();
  EXPECT_NE(a, b);
  const std::string meio = "-" + std::to_string(getpid()) + "-";
  EXPECT_EQ(a.substr(14, meio.size()), meio);
  EXPECT_EQ(a.find_first_not_of("0123456789"), 14u);
}

TEST(ProcessoFilho, NaoHerdaSenhasNemSegredos) {
  PastaTemporaria pasta;
  setenv("ZEVUVAR_CERT_SENHA", "senha-do-certificado", 1);
  setenv("PROXY_PASSWORD", "senha-do-proxy", 1);
  setenv("ZV_VISIVEL", "fica", 1);
  const std::string saida = pasta.Arquivo("ambiente.txt");
  const pid_t pid = zv::IniciarProcesso({"sh", "-c", "env > \"$0\"", saida});
  ASSERT_GT(pid, 0);
  int status = 0;
  waitpid(pid, &status, 0);
  unsetenv("ZEVUVAR_CERT_SENHA");
  unsetenv("PROXY_PASSWORD");
  unsetenv("ZV_VISIVEL");
  const std::string ambiente = LerTexto(saida);
  EXPECT_NE(ambiente.find("ZV_VISIVEL=fica"), std::string::npos);
  EXPECT_EQ(ambiente.find("senha-do-"), std::string::npos) << ambiente;
  EXPECT_EQ(ambiente.find("ZEVUVAR_CERT_SENHA"), std::string::npos);
  for (const char* nome : {"ZEVUVAR_CERT_SENHA", "smtp_password", "API_TOKEN", "X_SECRET"})
    EXPECT_TRUE(zv::VariavelSecreta(nome)) << nome;
  for (const char* nome : {"PATH", "HOME", "DISPLAY", "XAUTHORITY", "ZEVUVAR_ABRIR_PDF"})
    EXPECT_FALSE(zv::VariavelSecreta(nome)) << nome;
  EXPECT_EQ(zv::IniciarProcesso({"/nao/existe"}), 0);
}

}  // namespace

// The result file is a new file under its name: a second name of another file (a hard link) is
// replaced, the other file keeps its content.
TEST(GravarArquivoDeSaida, LigacaoSubstituidaNuncaEscritaPorDentro) {
  zvtest::PastaTemporaria tmp;
  zvtest::GravarTexto(tmp.Arquivo("dados.txt"), "dados");
  std::filesystem::create_hard_link(tmp.Arquivo("dados.txt"), tmp.Arquivo("saida.txt"));
  zv::GravarArquivoDeSaida(tmp.Arquivo("saida.txt"), "linha");
  EXPECT_EQ(zvtest::LerTexto(tmp.Arquivo("dados.txt")), "dados");
  EXPECT_EQ(zvtest::LerTexto(tmp.Arquivo("saida.txt")), "linha");
}

// A stored document written again with the same bytes stays one file; other bytes move the
// earlier one aside with its extension at the end.
TEST(GravarGuardandoAnterior, IguaisFicamUmDiferentesAfastados) {
  zvtest::PastaTemporaria tmp;
  const std::string caminho = tmp.Arquivo("CHAVE-cte.xml");
  zv::GravarGuardandoAnterior(caminho, "<a/>", ".xml");
  zv::GravarGuardandoAnterior(caminho, "<a/>", ".xml");
  std::size_t arquivos = 0;
  for (const auto& e : std::filesystem::directory_iterator(tmp.Caminho())) {
    (void)e;
    ++arquivos;
  }
  EXPECT_EQ(arquivos, 1u);
  zv::GravarGuardandoAnterior(caminho, "<b/>", ".xml");
  std::vector<std::string> nomes;
  for (const auto& e : std::filesystem::directory_iterator(tmp.Caminho()))
    nomes.push_back(e.path().filename().string());
  ASSERT_EQ(nomes.size(), 2u);
  EXPECT_EQ(zvtest::LerTexto(caminho), "<b/>");
  for (const std::string& n : nomes)
    EXPECT_TRUE(n == "CHAVE-cte.xml" ||
                std::regex_match(n, std::regex(R"(CHAVE-cte\d{8}-\d{6}\.xml)")))
        << n;
}

// Reading a whole file: every byte of a regular file, and a clear "no" for anything else, at once
// (a pipe with no writer must not hold the read up).
TEST(TentarLerArquivo, ArquivoInteiroOuNada) {
  PastaTemporaria pasta;
  const std::string binario = pasta.Arquivo("binario");
  std::string bytes(200000, 'x');
  bytes[5] = '\0';
  bytes.back() = '\xff';
  zvtest::GravarTexto(binario, bytes);
  zvtest::GravarTexto(pasta.Arquivo("vazio"), "");
  ASSERT_EQ(mkfifo(pasta.Arquivo("fifo").c_str(), 0600), 0);
  std::string lido = "anterior";
  EXPECT_TRUE(zv::TentarLerArquivo(binario, lido));
  EXPECT_EQ(lido, bytes);
  EXPECT_TRUE(zv::TentarLerArquivo(pasta.Arquivo("vazio"), lido));
  EXPECT_EQ(lido, "");
  for (const std::string& caminho :
       {pasta.Arquivo("fifo"), pasta.Arquivo("nao-existe"), pasta.Caminho(), std::string()}) {
    lido = "anterior";
    EXPECT_FALSE(zv::TentarLerArquivo(caminho, lido)) << caminho;
    EXPECT_EQ(lido, "anterior") << caminho;
  }
}

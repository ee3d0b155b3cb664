// "/CIOT" as a calling system runs it: the built program loads a plug-in library built by the
// tests, hands it the settings and the rest of the command line, and writes its answer as the
// result line.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/linha_log.h"
#include "e2e/instancia_sefaz.h"
#include "platform/texto.h"
#include "support/test_support.h"

using zvtest::Instancia;
using zvtest::InstanciaSefaz;
using zvtest::LerTexto;
using zvtest::PastaTemporaria;

namespace fs = std::filesystem;

namespace {

std::string Plugin(const std::string& variante) {
  return std::string(ZV_PLUGINS_CIOT) + "/libciot_" + variante + ".so";
}

// An instance whose [CIOT] section names `arqDLL`, with the issuer `cnpj`.
class InstanciaCIOT : public Instancia {
 public:
  explicit InstanciaCIOT(const std::string& arqDLL, const std::string& cnpj = "11222333000181",
                         const std::string& ciotExtra = "") {
    GravarIniBasico("[Certificado]\nNumSerie=0a 1b 2c\n[Emitente]\nCNPJ=" + cnpj +
                    "\n[CIOT]\nArqDLL=" + arqDLL + "\n" + ciotExtra);
  }
  std::string Resultado() const { return LerTexto(Arquivo("saida.txt")); }
  std::string Linha() const { return InstanciaSefaz::Linha(Resultado()); }
  std::string Log() const { return LerTexto(Arquivo("zevuvar.log")); }
  // What the plug-in's Executar received, "" when it was not called.
  std::string Recebido() const {
    const std::string arquivo = Arquivo("xml/ciot_executar.txt");
    return fs::exists(arquivo) ? LerTexto(arquivo) : "";
  }
};

std::string Operacao(const std::string& linha) {
  return InstanciaSefaz::Coluna(linha, 22, 15);
}

// The result file a line of this operation and message makes, without its date column.
std::string ResultadoEsperado(const std::string& operacao, const std::string& mensagem) {
  return zv::SubstituirTodos(zv::MontarLinhaLog({operacao, "", mensagem, "", "", "", "", ""}, 0),
                             "\n", "\r\n")
      .substr(21);
}

}  // namespace

TEST(CIOT, PedidoEParametrosChegamAoPlugin) {
  InstanciaCIOT inst(Plugin("teste"), "11222333000181",
                     "PathSalvarPDF=" + std::string("/pdf/do/ciot/") + "\n");
  inst.Rodar({"/CIOT", "emitir", "Descrição com acento", "7", "-AS", inst.Arquivo("saida.txt")});

  const std::string linha = inst.Linha();
  EXPECT_EQ(Operacao(linha), "CIOT EMITIR");
  // The options are the program's own: the plug-in gets the positional arguments only.
  const std::string pedido = "emitir \"Descrição com acento\" 7";
  EXPECT_NE(linha.find("OK-CIOT emitir \"Descrição com acento\" 7"), std::string::npos) << linha;
  // Serial number normalised, homologation, the issuer as written, the general save folder as
  // the plug-in's default, its own PDF folder.
  EXPECT_EQ(inst.Recebido(),
            "0A1B2C|2|11222333000181|" + inst.Arquivo("xml") + "/|/pdf/do/ciot/\n" + pedido + "\n");
  EXPECT_NE(inst.Log().find("CIOT EMITIR"), std::string::npos);
}

TEST(CIOT, SemArgumentoPedidoVazio) {
  InstanciaCIOT inst(Plugin("teste"));
  inst.Rodar({"/ciot"});
  const std::string linha = inst.Linha();
  EXPECT_EQ(Operacao(linha), "CIOT");
  EXPECT_EQ(InstanciaSefaz::Mensagem(linha), "OK-CIOT") << linha;
  EXPECT_EQ(inst.Recebido().substr(inst.Recebido().find('\n')), "\n\n");
}

TEST(CIOT, ParametrosRecusadosNaoExecutam) {
  InstanciaCIOT inst(Plugin("teste"), "00000000000000");
  inst.Rodar({"/CIOT", "ENCERRAROPERACAO", "123"});
  const std::string linha = inst.Linha();
  EXPECT_EQ(Operacao(linha), "CIOT ENCERRAROP");
  EXPECT_EQ(InstanciaSefaz::Mensagem(linha), "[ERRO] Emitente sem cadastro no CIOT");
  EXPECT_EQ(inst.Recebido(), "");
}

TEST(CIOT, RespostaLongaCortada) {
  InstanciaCIOT inst(Plugin("teste"));
  inst.Rodar({"/CIOT", "LONGO"});
  const std::string resultado = inst.Resultado();
  // The line shows 100 characters and ten continuation lines of 100: 1100 of the answer.
  EXPECT_EQ(std::count(resultado.begin(), resultado.end(), 'x'), 1100);
  EXPECT_EQ(std::count(resultado.begin(), resultado.end(), '\n'), 11);
}

TEST(CIOT, BibliotecasQueNaoServem) {
  PastaTemporaria pasta;
  const std::string falso = pasta.Arquivo("libfalso.so");
  zvtest::GravarTexto(falso, "isto nao e uma biblioteca\n");
  const std::string semSetParametros =
      "[ERRO] Nao foi possível executar a rotina setParametros da DLL. Verifique se o arquivo nao "
      "esta´ corrompido!";
  const struct Caso {
    std::string nome, arqDLL, mensagem;
  } casos[] = {
      {"inexistente", pasta.Arquivo("nao_existe.so"),
       "[ERRO] DLL nao encontrada: " + pasta.Arquivo("nao_existe.so")},
      {"vazio", "", "[ERRO] DLL nao encontrada: "},
      {"pasta", pasta.Caminho(), "[ERRO] DLL nao encontrada: " + pasta.Caminho()},
      {"nao e biblioteca", falso, semSetParametros},
      {"sem setParametros", Plugin("sem_parametros"), semSetParametros},
      {"sem Executar", Plugin("sem_executar"),
       "[ERRO] Nao foi possível executar a rotina Executar da DLL. Verifique se o arquivo nao "
       "esta´ corrompido!"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    InstanciaCIOT inst(c.arqDLL);
    inst.Rodar({"/CIOT", "CONSULTAR"});
    EXPECT_EQ(inst.Resultado().substr(21), ResultadoEsperado("CIOT CONSULTAR", c.mensagem));
    EXPECT_EQ(inst.Recebido(), "");
  }
}

TEST(CIOT, CaminhoRelativoDaPastaDoPrograma) {
  // Found beside the program, whatever the working folder.
  InstanciaCIOT inst("plugins/libciot.so");
  fs::create_directory(inst.Arquivo("plugins"));
  fs::copy_file(Plugin("teste"), inst.Arquivo("plugins/libciot.so"));
  PastaTemporaria trabalho;
  zvtest::Executar({inst.Programa(), "/CIOT", "CONSULTAR"}, {}, trabalho.Caminho());
  EXPECT_EQ(InstanciaSefaz::Mensagem(inst.Linha()), "OK-CIOT CONSULTAR");

  // Never taken from the working folder.
  fs::remove(inst.Arquivo("plugins/libciot.so"));
  fs::create_directory(trabalho.Arquivo("plugins"));
  fs::copy_file(Plugin("teste"), trabalho.Arquivo("plugins/libciot.so"));
  zvtest::Executar({inst.Programa(), "/CIOT", "CONSULTAR"}, {}, trabalho.Caminho());
  EXPECT_EQ(InstanciaSefaz::Mensagem(inst.Linha()),
            "[ERRO] DLL nao encontrada: " + inst.Arquivo("plugins/libciot.so"));
}

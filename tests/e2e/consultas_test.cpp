// The query commands run as a calling system runs them, against the simulator.
#include <gtest/gtest.h>

#include "document/chave_acesso.h"
#include "e2e/instancia_sefaz.h"

using zvtest::InstanciaSefaz;
using zvtest::PastaTemporaria;
using zvtest::SimuladorSefaz;

TEST(Consultas, StatusEmOperacaoEArquivosDeTroca) {
  PastaTemporaria dados;
  SimuladorSefaz sefaz(dados.Caminho());
  InstanciaSefaz inst(sefaz);
  inst.Rodar({"/status"});
  EXPECT_EQ(InstanciaSefaz::Mensagem(inst.Resultado()), "107-Serviço em Operação");
  EXPECT_NE(inst.Log().find("107-Serviço em Operação"), std::string::npos);
  bool pedido = false;
  for (const auto& e : std::filesystem::directory_iterator(inst.Arquivo("xml")))
    if (e.path().filename().string().find("-ped-sta.xml") != std::string::npos) pedido = true;
  EXPECT_TRUE(pedido);
}

TEST(Consultas, ExecucoesSimultaneasGuardamCadaTroca) {
  PastaTemporaria dados;
  SimuladorSefaz sefaz(dados.Caminho());
  InstanciaSefaz inst(sefaz);
  // Eight runs started together, within the same second: each keeps its own request and answer.
  constexpr int kExecucoes = 8;
  zvtest::Executar({"/bin/sh", "-c", "for i in 1 2 3 4 5 6 7 8; do ./zevuvar /STATUS & done; wait"},
                   {"ZEVUVAR_CERT_SENHA=" + zvtest::Pki().senha}, inst.Pasta());
  int pedidos = 0, respostas = 0;
  for (const auto& e : std::filesystem::directory_iterator(inst.Arquivo("xml"))) {
    const std::string nome = e.path().filename().string();
    if (nome.ends_with("-ped-sta.xml")) {
      ++pedidos;
    } else if (nome.ends_with("-sta.xml")) {
      ++respostas;
    }
  }
  const std::string log = inst.Log();
  int respondidas = 0;
  for (std::size_t p = log.find("107-Serviço em Operação"); p != std::string::npos;
       p = log.find("107-Serviço em Operação", p + 1))
    ++respondidas;
  EXPECT_EQ(respondidas, kExecucoes) << log;
  EXPECT_EQ(pedidos, kExecucoes);
  EXPECT_EQ(respostas, kExecucoes);
}

TEST(Consultas, StatusForaDeOperacaoEFalhaDoServico) {
  struct Caso {
    std::string falha, mensagem;
  } casos[] = {
      {"status:rejeitar=108", "Nao foi possivel fazer a consulta do servico"},
      {"status:http500", ""},
  };
  for (const auto& c : casos) {
    PastaTemporaria dados;
    SimuladorSefaz sefaz(dados.Caminho(), {c.falha});
    InstanciaSefaz inst(sefaz);
    inst.Rodar({"/STATUS"});
    const std::string msg = InstanciaSefaz::Mensagem(inst.Resultado());
    if (!c.mensagem.empty()) {
      EXPECT_EQ(msg, c.mensagem) << c.falha;
    }
    EXPECT_NE(msg.substr(0, 3), "107") << c.falha;
    // Errors go to both the result file and the log.
    EXPECT_NE(inst.Log().find(msg.substr(0, 40)), std::string::npos) << c.falha;
  }
}

TEST(Consultas, CadastroPorTamanhoDoDocumento) {
  PastaTemporaria dados;
  SimuladorSefaz sefaz(dados.Caminho());
  InstanciaSefaz inst(sefaz);
  inst.Rodar({"/CONSULTARCADASTRO", "SP", "1122233300018"});
  EXPECT_EQ(InstanciaSefaz::Mensagem(inst.Resultado()),
            "Numero de digitos do documento incorreto!");
  inst.Rodar({"/CONSULTARCADASTRO", "SP", "11.222.333/0001-81"});
  EXPECT_EQ(InstanciaSefaz::Mensagem(inst.Resultado()),
            "Numero de digitos do documento incorreto!");
  // The registry lives at the queried state's authority, whatever state the INI names: a
  // program configured for SP (whose authority keeps no registry) asks RS's registry of RS.
  inst.Rodar({"/CONSULTARCADASTRO", "RS", "11222333000181"});
  std::string linha = inst.Resultado();
  EXPECT_EQ(InstanciaSefaz::Coluna(linha, 22, 15), "CONSULTARCADAST");
  EXPECT_EQ(InstanciaSefaz::Mensagem(linha).substr(0, 4), "259-") << linha;
  inst.Rodar({"/CONSULTARCADASTRO", "rs", "52998224725"});
  EXPECT_EQ(InstanciaSefaz::Mensagem(inst.Resultado()).substr(0, 4), "264-") << inst.Resultado();
  // A state whose authority has no registry service is named, on any configured state.
  InstanciaSefaz rs(sefaz, "", "RS");
  const struct {
    std::string uf, mensagem;
  } semServico[] = {
      {"SP",
       "A SEFAZ da UF SP nao oferece a consulta cadastro (CadConsultaCadastro) em homologacao"},
      {"PR",
       "A SEFAZ da UF PR nao oferece a consulta cadastro (CadConsultaCadastro) em homologacao"},
      {"XX", "UF invalida para a consulta cadastro: \"XX\""},
  };
  for (const auto& c : semServico) {
    rs.Rodar({"/CONSULTARCADASTRO", c.uf, "11222333000181"});
    linha = rs.Resultado();
    EXPECT_EQ(InstanciaSefaz::Mensagem(linha), c.mensagem) << linha;
  }
  // MS keeps its registry on its homologation host: the query reaches it from an RS program.
  rs.Rodar({"/CONSULTARCADASTRO", "MS", "11222333000181"});
  EXPECT_EQ(InstanciaSefaz::Mensagem(rs.Resultado()).substr(0, 4), "259-") << rs.Resultado();
}

TEST(Consultas, SituacaoDeChaveDesconhecidaECurta) {
  PastaTemporaria dados;
  SimuladorSefaz sefaz(dados.Caminho());
  InstanciaSefaz inst(sefaz);
  std::string chave = "3526121122233300018157001000000001100000001";
  int dv = 0;
  ASSERT_TRUE(zv::CalcularDVChave(dv, chave));
  chave += std::to_string(dv);
  inst.Rodar({"/CONSULTARCT", chave});
  std::string linha = inst.Resultado();
  EXPECT_EQ(InstanciaSefaz::Chave(linha), chave);
  EXPECT_EQ(InstanciaSefaz::Mensagem(linha).substr(0, 4), "217-") << linha;
  // A short key is refused before anything is asked.
  inst.Rodar({"/CONSULTARCT", "3526"});
  linha = inst.Resultado();
  EXPECT_EQ(InstanciaSefaz::Chave(linha), "3526");
  EXPECT_EQ(InstanciaSefaz::Mensagem(linha),
            "ERR-Chave do CT-e invalida: deve ter 44 caracteres e tem 4")
      << linha;
  // An over-long key is cut to its column: the message and the protocol stay where they are read.
  inst.Rodar({"/CONSULTARCT", chave + "999"});
  linha = inst.Resultado();
  EXPECT_EQ(InstanciaSefaz::Chave(linha), chave);
  EXPECT_EQ(linha.substr(82, 1), " ");
  EXPECT_NE(InstanciaSefaz::Mensagem(linha).substr(0, 3), "999") << linha;
  EXPECT_EQ(InstanciaSefaz::Coluna(linha, 82, 1), "");
  // A key can never place the exchange files outside their folder.
  inst.Rodar({"/CONSULTARCT", "../../x"});
  EXPECT_FALSE(std::filesystem::exists(inst.Arquivo("x-ped-sit.xml")));
}

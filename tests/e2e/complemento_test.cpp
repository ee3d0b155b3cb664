// A complement CT-e (tpCTe 1) as a calling system emits it: the complemented key is checked
// before anything is signed, and the authority refuses a complement of a CT-e it does not know,
// of a cancelled one and of one that is itself a complement.
#include <gtest/gtest.h>

#include <string>

#include "document/chave_acesso.h"
#include "e2e/apoio_eventos.h"
#include "platform/texto.h"

using zvtest::InstanciaSefaz;
using zvtest::LerTexto;
using zvtest::PastaTemporaria;
using zvtest::SimuladorSefaz;

namespace {

std::vector<std::string> Partes(const std::string& texto, char separador) {
  std::vector<std::string> partes(1);
  for (char c : texto) {
    if (c == separador)
      partes.emplace_back();
    else if (c != '\r')
      partes.back() += c;
  }
  return partes;
}

// The sample CT-e as a complement of `complementado`, numbered `numero`: its identification,
// issuer, parties, values and taxes, and no normal-CT-e groups.
std::string TxtComplemento(const std::string& complementado, int numero) {
  std::string txt;
  for (const std::string& linha : Partes(LerTexto(zvtest::TxtExemplo()), '\n')) {
    if (linha.empty() || zv::ComecaCom(linha, "INFCTENORM") || zv::ComecaCom(linha, "REM.INFNFE"))
      continue;
    if (!zv::ComecaCom(linha, "IDE|")) {
      txt += linha + "\n";
      continue;
    }
    std::vector<std::string> campos = Partes(linha, '|');
    campos[8] = std::to_string(numero);
    // The new number makes another key, with its own check digit.
    const std::string chave =
        "352612112223330001815700100000" + std::to_string(numero) + "1" + campos[2];
    int dv = 0;
    EXPECT_TRUE(zv::CalcularDVChave(dv, chave));
    campos[12] = std::to_string(dv);
    campos[14] = "1";  // tpCTe: complement
    for (std::size_t i = 0; i < campos.size(); ++i) txt += (i ? "|" : "") + campos[i];
    txt += "\n";
  }
  return txt + "INFCTECOMP|" + complementado + "\n";
}

std::string ComDV(const std::string& chave43) {
  int dv = 0;
  EXPECT_TRUE(zv::CalcularDVChave(dv, chave43));
  return chave43 + std::to_string(dv);
}

}  // namespace

TEST(Complemento, ChaveComplementadaConferidaAntesDeAssinar) {
  PastaTemporaria dados;
  SimuladorSefaz sefaz(dados.Caminho());
  InstanciaSefaz inst(sefaz);
  const std::string valida = ComDV("3526121122233300018157001000000152110254367");
  std::string digitoErrado = valida;
  digitoErrado.back() = digitoErrado.back() == '9' ? '0' : digitoErrado.back() + 1;
  const struct {
    std::string chave, mensagem;
  } casos[] = {
      {digitoErrado, "ERRO: infCteComp.chCTe: dígito verificador inválido"},
      {"3526121122233300018157001", "ERRO: infCteComp.chCTe: deve ter 44 caracteres e tem 25"},
  };
  for (const auto& c : casos) {
    zvtest::GravarTexto(inst.Arquivo("comp.txt"), TxtComplemento(c.chave, 1601));
    inst.Rodar({"/EMITIRCT", inst.Arquivo("comp.txt")});
    const std::string linha = inst.Resultado();
    EXPECT_TRUE(zv::ComecaCom(zvtest::MensagemDe(linha), c.mensagem)) << linha;
    EXPECT_TRUE(InstanciaSefaz::Protocolo(linha).empty()) << linha;
  }
  // Nothing was signed: the authority never saw it.
  EXPECT_FALSE(std::filesystem::exists(inst.Arquivo("autorizados")) &&
               !std::filesystem::is_empty(inst.Arquivo("autorizados")));
}

TEST(Complemento, AutoridadeRecusaComplementadoDesconhecidoCanceladoOuComplemento) {
  PastaTemporaria dados;
  SimuladorSefaz sefaz(dados.Caminho());
  InstanciaSefaz inst(sefaz);
  const zvtest::Autorizado normal = zvtest::Emitir(inst);

  // A complement of the authorised normal CT-e is authorised.
  zvtest::GravarTexto(inst.Arquivo("comp.txt"), TxtComplemento(normal.chave, 1601));
  inst.Rodar({"/EMITIRCT", inst.Arquivo("comp.txt")});
  std::string linha = inst.Resultado();
  ASSERT_EQ(InstanciaSefaz::Mensagem(linha), "100-Autorizado o uso do CT-e") << linha;
  const std::string complemento = InstanciaSefaz::Chave(linha);

  // A valid key of this issuer that the authority never authorised.
  const std::string desconhecida = ComDV("3526121122233300018157001000009999110254367");
  const struct {
    std::string nome, complementado, codigo;
  } casos[] = {
      {"desconhecido", desconhecida, "ERRO: 267-Rejeição: CTe Complementar referência um CTe"},
      {"complemento", complemento, "ERRO: 491-Rejeição: CTe complementado é diferente de Normal"},
  };
  int numero = 1602;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    zvtest::GravarTexto(inst.Arquivo("comp.txt"), TxtComplemento(c.complementado, numero++));
    inst.Rodar({"/EMITIRCT", inst.Arquivo("comp.txt")});
    linha = inst.Resultado();
    EXPECT_TRUE(zv::ComecaCom(zvtest::MensagemDe(linha), c.codigo)) << linha;
    // The reason names the complemented key (on the message's continuation line).
    std::string resultado;
    for (const std::string& l : Partes(LerTexto(inst.Arquivo("saida.txt")), '\n'))
      resultado += zvtest::MensagemDe(l);
    EXPECT_NE(resultado.find("[chCTe: " + c.complementado + "]"), std::string::npos) << resultado;
    EXPECT_TRUE(InstanciaSefaz::Protocolo(linha).empty()) << linha;
  }

  // Once the normal CT-e is cancelled, it can no longer be complemented.
  inst.Rodar({"/CANCELARCT", normal.chave, normal.protocolo,
              "Cancelamento de teste por erro de digitacao no valor"});
  ASSERT_EQ(InstanciaSefaz::Mensagem(inst.Resultado()).substr(0, 4), "135-") << inst.Resultado();
  zvtest::GravarTexto(inst.Arquivo("comp.txt"), TxtComplemento(normal.chave, numero));
  inst.Rodar({"/EMITIRCT", inst.Arquivo("comp.txt")});
  linha = inst.Resultado();
  const std::string cancelado = "ERRO: 655-Rejeição: CTe complementado deve estar com a situação";
  EXPECT_TRUE(zv::ComecaCom(zvtest::MensagemDe(linha), cancelado)) << linha;
}

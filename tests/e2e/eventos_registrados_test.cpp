// Every event registered about a CT-e leaves the same traces, whatever the command: the event's
// protocol in the result line, its processed event (procEventoCTe) beside the authorised CT-e,
// and, when the print that follows it cannot be made, a line after the result that says so. A
// rerun of an event the authority already has (its answer lost, say) is settled by the CT-e's
// situation: the standing event's protocol and its processed event.
#include <gtest/gtest.h>

#include <filesystem>

#include "e2e/apoio_eventos.h"

using zvtest::Autorizado;
using zvtest::ConferirProcEvento;
using zvtest::Emitir;
using zvtest::Entre;
using zvtest::InstanciaSefaz;
using zvtest::LerTexto;
using zvtest::PastaTemporaria;
using zvtest::SimuladorSefaz;

namespace fs = std::filesystem;

namespace {

const std::string kRegistrado = "135-Evento registrado e vinculado a CT-e";

// The lines of the result file.
std::vector<std::string> Linhas(const InstanciaSefaz& inst) {
  std::vector<std::string> linhas;
  const std::string texto = LerTexto(inst.Arquivo("saida.txt"));
  for (std::size_t de = 0; de < texto.size();) {
    const std::size_t ate = texto.find("\r\n", de);
    linhas.push_back(texto.substr(de, ate == std::string::npos ? std::string::npos : ate - de));
    if (ate == std::string::npos) break;
    de = ate + 2;
  }
  return linhas;
}

}  // namespace

TEST(EventoRegistrado, ProtocoloNaLinhaEProcessadoGuardadoParaCadaComando) {
  PastaTemporaria dados;
  SimuladorSefaz sefaz(dados.Caminho());
  InstanciaSefaz inst(sefaz);
  const Autorizado cte = Emitir(inst);

  // The disagreement and its withdrawal, by the protocol the first line gave.
  inst.Rodar({"/DESACORDO", cte.chave, "1", "Servico prestado fora do prazo combinado"});
  std::string linha = inst.Resultado();
  EXPECT_EQ(InstanciaSefaz::Mensagem(linha), kRegistrado) << linha;
  const std::string desacordo = InstanciaSefaz::Protocolo(linha);
  ASSERT_EQ(desacordo.size(), 15u) << linha;
  EXPECT_NE(inst.Log().find(desacordo), std::string::npos);
  ConferirProcEvento(inst, cte.chave + "-1-desacordo-procEventoCTe.xml", "evPrestDesacordo",
                     desacordo);

  // Run again as after a kill that lost the answer: the authority's duplicate is settled.
  fs::remove(inst.Arquivo("autorizados/" + cte.chave + "-1-desacordo-procEventoCTe.xml"));
  inst.Rodar({"/DESACORDO", cte.chave, "1", "Servico prestado fora do prazo combinado"});
  linha = inst.Resultado();
  EXPECT_EQ(InstanciaSefaz::Mensagem(linha),
            "135-Evento jah encontrava-se registrado (nSeqEvento 1)")
      << linha;
  EXPECT_EQ(InstanciaSefaz::Protocolo(linha), desacordo);
  ConferirProcEvento(inst, cte.chave + "-1-desacordo-procEventoCTe.xml", "evPrestDesacordo",
                     desacordo);

  inst.Rodar({"/CANCDESACORDO", cte.chave, "1", desacordo});
  linha = inst.Resultado();
  EXPECT_EQ(InstanciaSefaz::Mensagem(linha), kRegistrado) << linha;
  const std::string retirada = InstanciaSefaz::Protocolo(linha);
  ASSERT_EQ(retirada.size(), 15u) << linha;
  const std::string canc = ConferirProcEvento(
      inst, cte.chave + "-1-canc-desacordo-procEventoCTe.xml", "evCancPrestDesacordo", retirada);
  EXPECT_EQ(Entre(canc, "nProtEvPrestDes"), desacordo);

  // The correction letter without the CT-e argument: the authorised CT-e kept in PathSalvarXML
  // is printed; the line is the only one.
  const std::string carta = zvtest::PastaFonte() + "/docs/exemplos/carta-correcao.xml";
  inst.Rodar({"/EMITIRCC", cte.chave, carta, "1"});
  EXPECT_EQ(Linhas(inst).size(), 1u) << LerTexto(inst.Arquivo("saida.txt"));
  linha = inst.Resultado();
  EXPECT_EQ(InstanciaSefaz::Mensagem(linha), kRegistrado) << linha;
  const std::string primeira = InstanciaSefaz::Protocolo(linha);
  ASSERT_EQ(primeira.size(), 15u);
  ConferirProcEvento(inst, cte.chave + "-1-CC-procEventoCTe.xml", "evCCeCTe", primeira);
  EXPECT_TRUE(fs::exists(inst.Arquivo("pdf/" + cte.chave + "_CC1.pdf")));

  // Without any CT-e file the letter is still registered, with its protocol, and the next line
  // says why there is no DACCe.
  const std::string guardado = inst.Arquivo("autorizados/" + cte.chave + "-cte.xml");
  fs::rename(guardado, inst.Arquivo("cte-fora.xml"));
  inst.Rodar({"/EMITIRCC", cte.chave, carta, "2"});
  std::vector<std::string> linhas = Linhas(inst);
  ASSERT_GE(linhas.size(), 2u);
  EXPECT_EQ(InstanciaSefaz::Mensagem(linhas[0]), kRegistrado) << linhas[0];
  const std::string segunda = InstanciaSefaz::Protocolo(linhas[0]);
  ASSERT_EQ(segunda.size(), 15u) << linhas[0];
  EXPECT_NE(segunda, primeira);
  EXPECT_EQ(linhas[1].rfind(" DACCe nao gerada: ", 0), 0u) << linhas[1];
  EXPECT_FALSE(fs::exists(inst.Arquivo("pdf/" + cte.chave + "_CC2.pdf")));
  ConferirProcEvento(inst, cte.chave + "-2-CC-procEventoCTe.xml", "evCCeCTe", segunda);

  // A proof of delivery whose DACTE cannot be printed again says so the same way.
  const std::string imagem = inst.Arquivo("assinatura.png");
  zvtest::GravarTexto(imagem, "imagem da assinatura");
  inst.Rodar({"/ENTREGA", cte.chave, "1", zvtest::AgoraEmBrasilia().iso, "12345678900",
              "MARIA DA SILVA", "", "", imagem, ""});
  linhas = Linhas(inst);
  ASSERT_GE(linhas.size(), 2u);
  EXPECT_EQ(InstanciaSefaz::Mensagem(linhas[0]), kRegistrado) << linhas[0];
  EXPECT_EQ(InstanciaSefaz::Protocolo(linhas[0]).size(), 15u);
  EXPECT_EQ(linhas[1].rfind(" DACTE nao reimpressa: CT-e autorizado nao encontrado em ", 0), 0u)
      << linhas[1];
}

// The tax reform on the command line: the regime-normal sample with its IBS/CBS group and the
// Simples Nacional sample without it are both authorised, the DACTE shows the IBS/CBS figures,
// the simulator refuses a regime-normal CT-e without the group, and an inconsistent figure stops
// the emission before anything is signed or sent.
#include <gtest/gtest.h>

#include <filesystem>

#include "e2e/instancia_sefaz.h"
#include "platform/texto.h"

using zvtest::InstanciaSefaz;
using zvtest::LerTexto;
using zvtest::PastaTemporaria;
using zvtest::SimuladorSefaz;

namespace fs = std::filesystem;

namespace {

std::string Amostra(const std::string& nome) {
  return zvtest::PastaFonte() + "/tests/fixtures/txt/" + nome;
}

// The regime-normal sample without its IBS/CBS lines, or with its GIBSCBS line replaced by
// `trocaGIBSCBS`.
std::string SemLinhasIBSCBS(const PastaTemporaria& pasta, const std::string& trocaGIBSCBS = "") {
  std::string saida;
  const std::string texto = LerTexto(zvtest::TxtExemplo());
  for (std::size_t inicio = 0, fim; inicio < texto.size(); inicio = fim + 1) {
    fim = texto.find('\n', inicio);
    if (fim == std::string::npos) fim = texto.size();
    const std::string linha = texto.substr(inicio, fim - inicio);
    if (zv::ComecaCom(linha, "IMP.IBSCBS.GIBSCBS|")) {
      if (!trocaGIBSCBS.empty()) saida += trocaGIBSCBS + "\r\n";
      continue;
    }
    if (zv::ComecaCom(linha, "IMP.IBSCBS|") && trocaGIBSCBS.empty()) continue;
    saida += linha + "\n";
  }
  const std::string arquivo = pasta.Arquivo("cte.txt");
  zvtest::GravarTexto(arquivo, saida);
  return arquivo;
}

std::string TextoDoPdf(const std::string& pdf) {
  return zvtest::Executar({"/usr/bin/pdftotext", "-enc", "UTF-8", "-raw", pdf, "-"}).saida;
}

}  // namespace

TEST(Reforma, AmostrasDoRegimeNormalEDoSimplesAutorizadas) {
  PastaTemporaria dados;
  SimuladorSefaz sefaz(dados.Caminho());
  InstanciaSefaz inst(sefaz);

  inst.Rodar({"/EMITIRCT", Amostra("cte_rodoviario.txt")});
  const std::string normal = inst.Resultado();
  ASSERT_EQ(InstanciaSefaz::Mensagem(normal), "100-Autorizado o uso do CT-e") << normal;
  const std::string chave = InstanciaSefaz::Chave(normal);
  const std::string proc = LerTexto(inst.Arquivo("autorizados/" + chave + "-cte.xml"));
  EXPECT_NE(proc.find("<CRT>3</CRT>"), std::string::npos);
  EXPECT_NE(proc.find("<IBSCBS><CST>000</CST><cClassTrib>000001</cClassTrib><gIBSCBS>"
                      "<vBC>1850.00</vBC><gIBSUF><pIBSUF>0.10</pIBSUF><vIBSUF>1.85</vIBSUF>"),
            std::string::npos)
      << proc;
  EXPECT_NE(proc.find("</IBSCBS><vTotDFe>1868.50</vTotDFe></imp>"), std::string::npos);
  const std::string dacte = TextoDoPdf(inst.Arquivo("pdf/" + chave + ".pdf"));
  for (const char* esperado :
       {"VALOR TOTAL DO DOCUMENTO", "000 / 000001", "1.868,50", "16,65", "1,85", "0,90"})
    EXPECT_NE(dacte.find(esperado), std::string::npos) << esperado << "\n" << dacte;

  inst.Rodar({"/EMITIRCT", Amostra("cte_simples_nacional.txt")});
  const std::string simples = inst.Resultado();
  ASSERT_EQ(InstanciaSefaz::Mensagem(simples), "100-Autorizado o uso do CT-e") << simples;
  const std::string procSimples =
      LerTexto(inst.Arquivo("autorizados/" + InstanciaSefaz::Chave(simples) + "-cte.xml"));
  EXPECT_NE(procSimples.find("<CRT>1</CRT>"), std::string::npos);
  EXPECT_EQ(procSimples.find("IBSCBS"), std::string::npos);
}

TEST(Reforma, RegimeNormalSemOGrupoRecusadoPeloAutorizador) {
  PastaTemporaria dados, pasta;
  SimuladorSefaz sefaz(dados.Caminho());
  InstanciaSefaz inst(sefaz);
  inst.Rodar({"/EMITIRCT", SemLinhasIBSCBS(pasta)});
  const std::string linha = inst.Resultado();
  EXPECT_NE(
      linha.find("Rejeição: Grupo IBSCBS não informado para emitente do Regime Normal (CRT=3)"),
      std::string::npos)
      << linha;
  EXPECT_TRUE(InstanciaSefaz::Protocolo(linha).empty()) << linha;
}

TEST(Reforma, ValorIncoerenteParaAntesDeAssinar) {
  PastaTemporaria dados, pasta;
  SimuladorSefaz sefaz(dados.Caminho());
  InstanciaSefaz inst(sefaz);
  inst.Rodar(
      {"/EMITIRCT", SemLinhasIBSCBS(pasta,
                                    "IMP.IBSCBS.GIBSCBS|1850.00|0.10|1.85|0.00|0.00|1.85|0.90|"
                                    "16.70")});
  const std::string linha = inst.Resultado();
  EXPECT_NE(linha.find("imp.IBSCBS.gIBSCBS.gCBS.vCBS informado 16,70 difere do calculado 16,65"),
            std::string::npos)
      << linha;
  // Nothing signed, nothing stored.
  if (fs::exists(inst.Arquivo("xml")))
    for (const auto& e : fs::directory_iterator(inst.Arquivo("xml"))) ADD_FAILURE() << e.path();
}

// The tax reform on the command line: the regime-normal sample with its IBS/CBS group and the
// Simples Nacional sample without it are both authorised, the DACTE shows the IBS/CBS figures,
// the simulator refuses a regime-normal CT-e without the group, and an inconsistent figure stops
// the emission before anything is signed or sent.
#include <gtest/gtest.h>

#include <filesystem>

#include "document/chave_acesso.h"
#include "document/cte_escritor.h"
#include "e2e/instancia_sefaz.h"
#include "platform/data_hora.h"
#include "platform/texto.h"
#include "support/casos_reforma.h"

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
  EXPECT_NE(proc.find("</IBSCBS><vTotDFe>1850.00</vTotDFe></imp>"), std::string::npos);
  const std::string dacte = TextoDoPdf(inst.Arquivo("pdf/" + chave + ".pdf"));
  for (const char* esperado :
       {"VALOR TOTAL DO DOCUMENTO", "000 / 000001", "1.850,00", "16,65", "1,85", "0,90"})
    EXPECT_NE(dacte.find(esperado), std::string::npos) << esperado << "\n" << dacte;

  inst.Rodar({"/EMITIRCT", Amostra("cte_simples_nacional.txt")});
  const std::string simples = inst.Resultado();
  ASSERT_EQ(InstanciaSefaz::Mensagem(simples), "100-Autorizado o uso do CT-e") << simples;
  const std::string procSimples =
      LerTexto(inst.Arquivo("autorizados/" + InstanciaSefaz::Chave(simples) + "-cte.xml"));
  EXPECT_NE(procSimples.find("<CRT>1</CRT>"), std::string::npos);
  EXPECT_EQ(procSimples.find("IBSCBS"), std::string::npos);
}

TEST(Reforma, RegimeNormalSemOGrupoRecusadoAntesDeAssinar) {
  PastaTemporaria dados, pasta;
  SimuladorSefaz sefaz(dados.Caminho());
  InstanciaSefaz inst(sefaz);
  inst.Rodar({"/EMITIRCT", SemLinhasIBSCBS(pasta)});
  const std::string linha = inst.Resultado();
  // The authority would answer 310: the rule is applied before anything is signed.
  EXPECT_NE(linha.find("ERRO: Regra 310: imp.IBSCBS: grupo obrigatório"), std::string::npos)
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

// --- Every reform rule through "/EMITIRCT", from TXT and from XML ------------------------------

namespace {

// The regime-normal sample with its IBS/CBS lines replaced by `linhas`.
std::string TxtDoCaso(const PastaTemporaria& pasta, const std::string& linhas) {
  std::string saida;
  const std::string texto = LerTexto(zvtest::TxtExemplo());
  for (std::size_t inicio = 0, fim; inicio < texto.size(); inicio = fim + 1) {
    fim = texto.find('\n', inicio);
    if (fim == std::string::npos) fim = texto.size();
    const std::string linha = texto.substr(inicio, fim - inicio);
    if (zv::ComecaCom(linha, "IMP.IBSCBS.GIBSCBS|")) continue;
    if (zv::ComecaCom(linha, "IMP.IBSCBS|")) {
      saida += linhas;
      continue;
    }
    saida += linha + "\n";
  }
  const std::string arquivo = pasta.Arquivo("cte.txt");
  zvtest::GravarTexto(arquivo, saida);
  return arquivo;
}

// The model's CT-e of the case, unsigned, as an XML file another system would hand over.
std::string XmlDoCaso(const PastaTemporaria& pasta, const zvtest::CasoReforma& caso) {
  auto cte = zvtest::CriarCTeRodoviario();
  zvtest::AdicionarIBSCBSSimples(*cte);
  cte->Ide.nCT = 4321;
  cte->Ide.dhEmi = zv::CodificarData(2026, 12, 10) + zv::CodificarHora(9, 0, 0);
  caso.ajustar(*cte);
  zv::TCTeW escritor(*cte);
  escritor.GerarXml();
  const std::string arquivo = pasta.Arquivo("cte.xml");
  zvtest::GravarTexto(arquivo, escritor.Gerador.ArquivoFormatoXML);
  return arquivo;
}

}  // namespace

TEST(Reforma, CadaRegraPeloEmitirCTDeTxtEDeXml) {
  for (const zvtest::CasoReforma& caso : zvtest::CasosReforma()) {
    for (const bool xml : {false, true}) {
      if (!xml && !caso.txt) continue;
      PastaTemporaria dados, pasta;
      SimuladorSefaz sefaz(dados.Caminho());
      InstanciaSefaz inst(sefaz);
      inst.Rodar({"/EMITIRCT", xml ? XmlDoCaso(pasta, caso) : TxtDoCaso(pasta, caso.txt)});
      const std::string linha = inst.Resultado();
      const std::string onde = std::string(caso.nome) + (xml ? " (XML)" : " (TXT)") + "\n" + linha;
      if (caso.codigo == 100) {
        EXPECT_EQ(InstanciaSefaz::Mensagem(linha), "100-Autorizado o uso do CT-e") << onde;
        continue;
      }
      EXPECT_TRUE(InstanciaSefaz::Protocolo(linha).empty()) << onde;
      EXPECT_NE(linha.find("ERRO: "), std::string::npos) << onde;
      // Refused before signing: the rule is named, and the authority never saw the document.
      if (caso.codigo != 999) {
        EXPECT_NE(linha.find("ERRO: Regra " + std::to_string(caso.codigo) + ": "),
                  std::string::npos)
            << onde;
      }
      if (fs::exists(inst.Arquivo("xml")))
        for (const auto& e : fs::directory_iterator(inst.Arquivo("xml")))
          ADD_FAILURE() << onde << "\n" << e.path();
    }
  }
}

// A newer classification table dropped beside the program is read by the next command, and the
// refusal names its version.
TEST(Reforma, TabelaNovaAoLadoDoProgramaUsadaSemRecompilar) {
  PastaTemporaria dados;
  SimuladorSefaz sefaz(dados.Caminho());
  InstanciaSefaz inst(sefaz);
  const std::string arquivo = inst.Arquivo("Tabelas/cclasstrib.csv");
  std::string texto = LerTexto(arquivo);
  const std::string cabecalho = texto.substr(0, texto.find('\n'));
  // A later edition that withdraws 000001 from the CT-e.
  std::string linha;
  for (std::size_t inicio = 0, fim = 0; fim != std::string::npos; inicio = fim + 1) {
    fim = cabecalho.find(',', inicio);
    const std::string coluna =
        cabecalho.substr(inicio, fim == std::string::npos ? fim : fim - inicio);
    const std::string valor = coluna == "CST-IBS/CBS"  ? "000"
                              : coluna == "cClassTrib" ? "000001"
                              : coluna == "pRedIBS" || coluna == "pRedCBS" || coluna == "indCTe"
                                  ? "0"
                              : coluna == "DataAtualização" ? "2027-01-15"
                                                            : "";
    linha += (linha.empty() && inicio == 0 ? "" : ",") + valor;
  }
  zvtest::GravarTexto(arquivo, texto + (texto.back() == '\n' ? "" : "\n") + linha + "\n");
  inst.Rodar({"/EMITIRCT", Amostra("cte_rodoviario.txt")});
  const std::string resultado = inst.Resultado();
  EXPECT_NE(resultado.find("ERRO: Regra 312: imp.IBSCBS.cClassTrib 000001 não pode ser usado em "
                           "CT-e (indCTe 0 na tabela de clas"),
            std::string::npos)
      << resultado;
  // The whole message, with the version read, is in the log (wrapped at its column).
  EXPECT_NE(inst.Log().find("de 2027-01-15 (173 cClassTrib)"), std::string::npos) << inst.Log();
  EXPECT_TRUE(InstanciaSefaz::Protocolo(resultado).empty()) << resultado;
}

// From NT 2025.001 v1.11a an authority's status code may have four digits. A caller reads the
// result line by columns (counted in characters): the longer code stays inside the message
// column, and every column keeps its place and width, as with a code of three digits.
TEST(Reforma, CodigoDeQuatroDigitosMantemAsColunas) {
  struct Caso {
    std::vector<std::string> comando;
    std::string servico, mensagem, operacao;
  } casos[] = {
      {{"/EMITIRCT", zvtest::TxtExemplo()}, "recepcao", "ERRO: ", "EMITIRCT"},
      {{"/CONSULTARCADASTRO", "RS", "11222333000181"}, "cadastro", "", "CONSULTARCADAST"},
  };
  const std::pair<std::string, std::string> respostas[] = {
      {"215", "215-Rejeição: Falha no schema XML"},
      {"1234", "1234-Rejeição: Erro não catalogado"},
  };
  // Separators between the columns, and the columns as callers cut them.
  const std::size_t brancos[] = {21, 37, 82, 183, 202, 221, 232, 252};
  const auto colunas = [](const std::string& linha) {
    const std::vector<std::string> c = zv::Utf8Caracteres(linha);
    const auto corte = [&](std::size_t inicio, std::size_t largura) {
      std::string s;
      for (std::size_t i = inicio; i < inicio + largura && i < c.size(); ++i) s += c[i];
      return zv::TrimDireita(s);
    };
    return std::vector<std::string>{corte(22, 15),  corte(38, 44),  corte(83, 100),
                                    corte(184, 18), corte(203, 18), corte(222, 10)};
  };
  for (const auto& c : casos) {
    std::vector<std::size_t> larguras;
    for (const auto& [codigo, retorno] : respostas) {
      PastaTemporaria dados;
      SimuladorSefaz sefaz(dados.Caminho(), {c.servico + ":rejeitar=" + codigo});
      InstanciaSefaz inst(sefaz);
      inst.Rodar(c.comando);
      const std::string linha = inst.Resultado();
      const std::vector<std::string> caracteres = zv::Utf8Caracteres(linha);
      larguras.push_back(caracteres.size());
      for (std::size_t b : brancos) {
        ASSERT_LT(b, caracteres.size()) << linha;
        EXPECT_EQ(caracteres[b], " ") << codigo << " column separator " << b << "\n" << linha;
      }
      const auto col = colunas(linha);
      EXPECT_EQ(col[0], c.operacao) << linha;
      EXPECT_EQ(col[2], c.mensagem + retorno) << linha;
      EXPECT_TRUE(col[3].empty() && col[4].empty() && col[5].empty()) << linha;
      if (c.servico == "recepcao") {
        EXPECT_EQ(col[1].size(), 44u) << linha;
        const std::string autorizados = inst.Arquivo("autorizados");
        EXPECT_TRUE(!fs::exists(autorizados) || fs::is_empty(autorizados));
      }
      // The log has the same line.
      EXPECT_EQ(InstanciaSefaz::Linha(inst.Log()).substr(21), linha.substr(21));
    }
    EXPECT_EQ(larguras[0], larguras[1]) << c.operacao;
  }
}

// A CT-e issued in 2027 takes the sum rule at both ends: the program fills a blank vTotDFe with
// vTPrest + vIBS + vCBS and the authority (the simulator with its clock in February 2027)
// authorises it, while vTotDFe = vTPrest (the 2026 rule) stops before anything is signed.
TEST(Reforma, EmissaoDe2027SomaIBSECBSNoTotal) {
  PastaTemporaria dados;
  SimuladorSefaz sefaz(dados.Caminho(), {}, {"--agora", "2027-02-01T10:00:00-03:00"});
  InstanciaSefaz inst(sefaz);
  const std::string autorizado = "100-Autorizado o uso do CT-e";
  const struct {
    const char *nCT, *vTotDFe;
    std::string mensagem;
  } casos[] = {
      {"1601", "", autorizado},
      {"1602", "1868.50", autorizado},
      {"1603", "1850.00",
       "ERRO: Regra 365: imp.vTotDFe informado 1850,00 difere do calculado 1868,50 (vTPrest + "
       "vIBS + vCBS: CT-e emitido em 2027)"},
  };
  for (const auto& c : casos) {
    PastaTemporaria pasta;
    std::string txt = LerTexto(
        TxtDoCaso(pasta, std::string("IMP.IBSCBS|000|000001||") + c.vTotDFe +
                             "\nIMP.IBSCBS.GIBSCBS|1850.00|0.10|1.85|0.00|0.00|1.85|0.90|16.65\n"));
    // Number and date of the case, and the key's check digit that follows from them.
    const std::string numero = zv::PreencherEsquerda(c.nCT, 9, '0');
    int dv = 0;
    zv::CalcularDVChave(dv, "3527021122233300018157001" + numero + "110254367");
    txt = zv::SubstituirTodos(
        txt, "|57|1|1520|2026-12-10T09:45:00|1|1|8|",
        std::string("|57|1|") + c.nCT + "|2027-02-01T09:45:00|1|1|" + std::to_string(dv) + "|");
    zvtest::GravarTexto(pasta.Arquivo("cte.txt"), txt);
    inst.Rodar({"/EMITIRCT", pasta.Arquivo("cte.txt")});
    const std::string linha = inst.Resultado();
    if (c.mensagem != autorizado) {
      // The reason goes on, past the column's 100 characters, on the lines that follow it.
      EXPECT_EQ(InstanciaSefaz::Mensagem(linha), zv::Utf8Esquerda(c.mensagem, 100)) << linha;
      EXPECT_NE(LerTexto(inst.Arquivo("saida.txt")).find("T-e emitido em 2027)"),
                std::string::npos);
      EXPECT_TRUE(InstanciaSefaz::Protocolo(linha).empty()) << linha;
      if (fs::exists(inst.Arquivo("xml"))) {
        for (const auto& e : fs::directory_iterator(inst.Arquivo("xml"))) {
          EXPECT_EQ(e.path().filename().string().find(numero), std::string::npos) << e.path();
        }
      }
      continue;
    }
    ASSERT_EQ(InstanciaSefaz::Mensagem(linha), c.mensagem) << linha;
    const std::string chave = InstanciaSefaz::Chave(linha);
    EXPECT_EQ(chave.substr(2, 4), "2702") << linha;
    EXPECT_EQ(InstanciaSefaz::Protocolo(linha).substr(3, 2), "27") << linha;
    const std::string xml = LerTexto(inst.Arquivo("autorizados/" + chave + "-cte.xml"));
    EXPECT_NE(xml.find("<dhEmi>2027-02-01T09:45:00-03:00</dhEmi>"), std::string::npos);
    EXPECT_NE(xml.find("<vTotDFe>1868.50</vTotDFe>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<dhRecbto>2027-02-01T10:"), std::string::npos) << xml;
  }
}

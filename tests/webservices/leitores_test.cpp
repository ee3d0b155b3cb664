// The answer readers of the queries and the reception.
#include <gtest/gtest.h>

#include "platform/data_hora.h"
#include "webservices/ret_cons_cad.h"
#include "webservices/ret_cons_reci_cte.h"
#include "webservices/ret_cons_sit_cte.h"
#include "webservices/ret_cons_stat_serv.h"
#include "webservices/ret_env_cte.h"

namespace {

// An authorization protocol with nProt 135240000000001, status 100 and verAplic SIM-1. It is
// reused as the only protocol or as a repeated one in the answers below.
const char* const kProtCTe =
    "<protCTe versao=\"4.00\"><infProt Id=\"CTe135240000000001\"><tpAmb>2</tpAmb>"
    "<verAplic>SIM-1</verAplic><chCTe>35240111222333000181570010000000011000000015</chCTe>"
    "<dhRecbto>2024-01-10T10:20:30-03:00</dhRecbto><nProt>135240000000001</nProt>"
    "<digVal>abc=</digVal><cStat>100</cStat><xMotivo>Autorizado o uso do CT-e</xMotivo>"
    "</infProt></protCTe>";

// A processed event whose answer part carries the given type, status and nProt. The request part
// holds only the key and the type.
std::string ProcEvento(const std::string& tpEvento, int cStat, const std::string& nProt) {
  return "<procEventoCTe versao=\"4.00\"><eventoCTe><infEvento><chCTe>"
         "35240111222333000181570010000000011000000015</chCTe><tpEvento>" +
         tpEvento +
         "</tpEvento></infEvento></eventoCTe><retEventoCTe versao=\"4.00\"><infEvento>"
         "<tpAmb>2</tpAmb><verAplic>EV-1</verAplic><cStat>" +
         std::to_string(cStat) +
         "</cStat><xMotivo>Evento registrado e vinculado a CT-e"
         "</xMotivo><chCTe>35240111222333000181570010000000011000000015</chCTe><tpEvento>" +
         tpEvento + "</tpEvento><nProt>" + nProt +
         "</nProt></infEvento></retEventoCTe></procEventoCTe>";
}

// A situation answer inside its SOAP result element, with root status 100 and verAplic RAIZ-1,
// followed by the given groups.
std::string RespostaSituacao(const std::string& miolo) {
  return "<cteConsultaCTResult xmlns=\"http://www.portalfiscal.inf.br/cte/wsdl/CTeConsultaV4\">"
         "<retConsSitCTe versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/cte\">"
         "<tpAmb>2</tpAmb><verAplic>RAIZ-1</verAplic><cStat>100</cStat>"
         "<xMotivo>Autorizado o uso do CT-e</xMotivo><cUF>35</cUF>" +
         miolo + "</retConsSitCTe></cteConsultaCTResult>";
}

// Expected values per case. verAplic shows which group was read: RAIZ-1 never survives when a
// protocol is present, because that group's fields replace the root's.
struct CasoSituacao {
  const char* nome;
  std::string resposta;
  int cStat;
  const char* xMotivo;
  const char* protCTe;
  const char* retCancCTe;
  const char* tpEvento;
  const char* verAplic;
};

class RetConsSitCTe : public ::testing::TestWithParam<CasoSituacao> {};

TEST_P(RetConsSitCTe, EscolheOGrupoLido) {
  const CasoSituacao& c = GetParam();
  zv::TRetConsSitCTe r;
  const std::string textoR = c.resposta;
  // The reader picks a group, either the protocol or a cancellation event's answer, and copies its
  // cStat, xMotivo and verAplic over the root's.
  ASSERT_TRUE(r.InterpretarXml(textoR));
  EXPECT_EQ(r.cStat, c.cStat);
  EXPECT_EQ(r.xMotivo, c.xMotivo);
  EXPECT_EQ(r.protCTe, c.protCTe);
  // In the Autorizado case retCancCTe holds the authorization protocol 135240000000001 as well.
  // Only a 110111 event replaces it, with 135240000000077 in the Cancelado case, while a 110110
  // event is skipped.
  EXPECT_EQ(r.retCancCTe, c.retCancCTe);
  EXPECT_EQ(r.tpEvento, c.tpEvento);
  EXPECT_EQ(r.verAplic, c.verAplic);
  // tpAmb is read as homologation in every case, including the one that has only the root.
  EXPECT_EQ(r.tpAmb, zv::taHomologacao);
}

// Each case is named after nome, so a failure shows which answer broke.
INSTANTIATE_TEST_SUITE_P(
    Casos, RetConsSitCTe,
    ::testing::Values(
        CasoSituacao{"Autorizado", RespostaSituacao(kProtCTe), 100, "Autorizado o uso do CT-e",
                     "135240000000001", "135240000000001", "", "SIM-1"},
        // A correction letter is skipped: the protocol's status stands.
        CasoSituacao{"ComCartaDeCorrecao",
                     RespostaSituacao(kProtCTe + ProcEvento("110110", 135, "999")), 100,
                     "Autorizado o uso do CT-e", "135240000000001", "135240000000001", "", "SIM-1"},
        // The cancellation event's answer is read, also after another event.
        CasoSituacao{"Cancelado",
                     RespostaSituacao(kProtCTe + ProcEvento("110110", 135, "999") +
                                      ProcEvento("110111", 135, "135240000000077")),
                     135, "Evento registrado e vinculado a CT-e", "135240000000001",
                     "135240000000077", "110111", "EV-1"},
        // Without protocol the root answers (unknown key).
        CasoSituacao{"Desconhecido",
                     "<retConsSitCTe xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"4.00\">"
                     "<tpAmb>2</tpAmb><verAplic>R</verAplic>"
                     "<cStat>217</cStat><xMotivo>Rejeicao: CT-e nao consta na base de dados "
                     "da SEFAZ</xMotivo></retConsSitCTe>",
                     217, "Rejeicao: CT-e nao consta na base de dados da SEFAZ", "", "", "", "R"}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST(RetConsSitCTeSemGrupo, RespostaSemGrupoEhFalsa) {
  zv::TRetConsSitCTe r;
  const std::string textoR = "<soap:Fault>erro</soap:Fault>";
  // Without a retConsSitCTe the reading fails and cStat stays 0.
  EXPECT_FALSE(r.InterpretarXml(textoR));
  EXPECT_EQ(r.cStat, 0);
}

TEST(RetConsStatServ, LeOsCamposENuncaLevanta) {
  zv::TRetConsStatServ r;
  const std::string textoR =
      "<cteStatusServicoCTResult><retConsStatServCTe versao=\"4.00\" "
      "xmlns=\"http://www.portalfiscal.inf.br/cte\"><tpAmb>2</tpAmb><verAplic>SP-4</verAplic>"
      "<cStat>107</cStat><xMotivo>Servico em Operacao</xMotivo><cUF>35</cUF>"
      "<dhRecbto>2024-03-05T08:09:10-03:00</dhRecbto><tMed>1</tMed>"
      "</retConsStatServCTe></cteStatusServicoCTResult>";
  // The fields are read from inside the SOAP wrapper element.
  ASSERT_TRUE(r.InterpretarXml(textoR));
  EXPECT_EQ(r.cStat, 107);
  EXPECT_EQ(r.xMotivo, "Servico em Operacao");
  EXPECT_EQ(r.cUF, 35);
  EXPECT_EQ(r.tMed, 1);
  EXPECT_EQ(r.verAplic, "SP-4");
  // dhRecbto formats back to the clock time as written in the answer.
  EXPECT_EQ(zv::FormatarDataHora("yyyy-mm-dd hh:nn:ss", r.dhRecbto), "2024-03-05 08:09:10");
  // dhRetorno and xObs are absent, so they stay 0 and empty.
  EXPECT_EQ(r.dhRetorno, 0);
  EXPECT_EQ(r.xObs, "");

  zv::TRetConsStatServ ruim;
  const std::string textoRuim =
      "<retConsStatServCTe "
      "xmlns=\"http://www.portalfiscal.inf.br/cte\"><cStat>107</"
      "cStat><dhRecbto>2024-99-99T08:09:10</dhRecbto>"
      "</retConsStatServCTe>";
  // Month 99 makes the whole reading return false instead of raising.
  EXPECT_FALSE(ruim.InterpretarXml(textoRuim))
      << "a malformed date is a failed reading, not a raise";
}

TEST(RetConsCad, SemInfCadTemUmItemVazioECadaInfCadUmItem) {
  zv::TRetConsCad sem;
  const std::string textoSem =
      "<retConsCad xmlns=\"http://www.portalfiscal.inf.br/nfe\" "
      "versao=\"2.00\"><infCons><verAplic>C1</verAplic><cStat>259</cStat>"
      "<xMotivo>Rejeicao: CNPJ da consulta nao cadastrado como contribuinte na UF</xMotivo>"
      "<UF>SP</UF><CNPJ>11222333000181</CNPJ><dhCons>2024-01-02T03:04:05-03:00</dhCons>"
      "<cUF>35</cUF></infCons></retConsCad>";
  ASSERT_TRUE(sem.InterpretarXml(textoSem));
  EXPECT_EQ(sem.cStat, 259);
  EXPECT_EQ(sem.CNPJ, "11222333000181");
  // With no infCad, InfCad still holds one empty item.
  ASSERT_EQ(sem.InfCad.size(), 1u);
  EXPECT_EQ(sem.InfCad[0].xNome, "");

  zv::TRetConsCad com;
  const std::string textoCom =
      "<retConsCad xmlns=\"http://www.portalfiscal.inf.br/nfe\" "
      "versao=\"2.00\"><infCons><verAplic>C1</verAplic><cStat>111</cStat>"
      "<xMotivo>Consulta cadastro com uma ocorrencia</xMotivo><UF>SP</UF>"
      "<CNPJ>11222333000181</CNPJ><cUF>35</cUF>"
      "<infCad><IE>111</IE><CNPJ>11222333000181</CNPJ><UF>SP</UF><cSit>1</cSit>"
      "<xNome>EMPRESA &amp; CIA</xNome></infCad>"
      "<infCad><IE>222</IE><CPF>12345678909</CPF><UF>SP</UF><cSit>0</cSit>"
      "<xNome>OUTRA</xNome></infCad></infCons></retConsCad>";
  ASSERT_TRUE(com.InterpretarXml(textoCom));
  // Each infCad element becomes one item, in document order.
  ASSERT_EQ(com.InfCad.size(), 2u);
  EXPECT_EQ(com.InfCad[0].IE, "111");
  // Entity references are decoded, so &amp; becomes &.
  EXPECT_EQ(com.InfCad[0].xNome, "EMPRESA & CIA");
  EXPECT_EQ(com.InfCad[0].cSit, 1);
  EXPECT_EQ(com.InfCad[1].CPF, "12345678909");
  // A field missing from an item stays empty rather than taking the CNPJ of the surrounding
  // infCons.
  EXPECT_EQ(com.InfCad[1].CNPJ, "");
  EXPECT_EQ(com.InfCad[1].xNome, "OUTRA");
}

TEST(RetEnvCTe, LeARespostaDaRecepcao) {
  zv::TretEnvCTe r;
  const std::string textoR =
      std::string(
          "<cteRecepcaoResult><retCTe xmlns=\"http://www.portalfiscal.inf.br/cte\" "
          "versao=\"4.00\"><tpAmb>2</tpAmb><cUF>35</cUF>"
          "<verAplic>R-1</verAplic><cStat>100</cStat>"
          "<xMotivo>Autorizado o uso do CT-e</xMotivo>") +
      kProtCTe + "</retCTe></cteRecepcaoResult>";
  ASSERT_TRUE(r.InterpretarXml(textoR));
  EXPECT_EQ(r.cStat, 100);
  EXPECT_EQ(r.cUF, 35);
  // nProt and the infRec receipt time come from the embedded protCTe, while cStat, cUF and
  // verAplic come from retCTe.
  EXPECT_EQ(r.nProt, "135240000000001");
  EXPECT_EQ(r.verAplic, "R-1");
  EXPECT_EQ(zv::FormatarDataHora("yyyy-mm-dd hh:nn:ss", r.infRec.dhRecbto), "2024-01-10 10:20:30");
}

TEST(RetConsReciCTe, RespostaDeSituacaoDaUmItemVazioEDeRecibo104UmItemPorProtocolo) {
  zv::TRetConsReciCTe sit;
  const std::string textoSit = RespostaSituacao(kProtCTe);
  // A situation answer read as a receipt reading still succeeds. versao and cStat are taken from
  // the retConsSitCTe.
  ASSERT_TRUE(sit.InterpretarXml(textoSit));
  EXPECT_EQ(sit.versao, "4.00");
  EXPECT_EQ(sit.cStat, 100);
  ASSERT_EQ(sit.ProtCTe.size(), 1u);
  // The one item does not take the protCTe of a situation answer, so its nProt stays empty.
  EXPECT_EQ(sit.ProtCTe[0].nProt, "");
  // Read again: the items do not pile up.
  ASSERT_TRUE(sit.InterpretarXml(textoSit));
  // Reading again clears the earlier items first.
  EXPECT_EQ(sit.ProtCTe.size(), 1u);

  zv::TRetConsReciCTe reci;
  const std::string textoReci = std::string(
                                    "<retConsReciCTe xmlns=\"http://www.portalfiscal.inf.br/cte\" "
                                    "versao=\"4.00\"><tpAmb>2</tpAmb>"
                                    "<nRec>351000000000001</nRec><cStat>104</cStat>"
                                    "<xMotivo>Lote processado</xMotivo><cUF>35</cUF>") +
                                kProtCTe + kProtCTe + "</retConsReciCTe>";
  ASSERT_TRUE(reci.InterpretarXml(textoReci));
  EXPECT_EQ(reci.nRec, "351000000000001");
  // Status 104 with two protCTe gives two items, each filled from its own protCTe.
  ASSERT_EQ(reci.ProtCTe.size(), 2u);
  EXPECT_EQ(reci.ProtCTe[1].chCTe, "35240111222333000181570010000000011000000015");
  EXPECT_EQ(reci.ProtCTe[1].digVal, "abc=");
  EXPECT_EQ(reci.ProtCTe[1].cStat, 100);

  zv::TRetConsReciCTe nada;
  const std::string textoNada = "<outra/>";
  // An unrelated root is a failed reading.
  EXPECT_FALSE(nada.InterpretarXml(textoNada));
}

}  // namespace

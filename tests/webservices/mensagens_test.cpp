// The request messages of the queries, as the authorities receive them.
#include <gtest/gtest.h>

#include "webservices/cabecalho.h"
#include "webservices/cons_cad.h"
#include "webservices/cons_sit_cte.h"
#include "webservices/cons_stat_serv.h"

namespace {

// cUF and tpAmb are written as numbers, with homologation appearing as 2; unlike ConsCad, this
// message has no XML declaration.
TEST(MensagensConsulta, StatusDoServico) {
  zv::TConsStatServ m;
  m.tpAmb = zv::taHomologacao;
  m.cUF = 35;
  EXPECT_TRUE(m.MontarXml());
  EXPECT_EQ(m.Gerador.ArquivoFormatoXML,
            "<consStatServCTe xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"4.00\">"
            "<tpAmb>2</tpAmb><cUF>35</cUF><xServ>STATUS</xServ></consStatServCTe>");
}

// A 44-digit key makes MontarXml return true; a 4-digit one makes it return false, yet the key is
// still written into the message.
TEST(MensagensConsulta, SituacaoComChaveInvalidaRegistraAlerta) {
  zv::TConsSitCTe m;
  m.tpAmb = zv::taProducao;
  m.chCTe = "35240112345678000195570010000000011000000015";
  EXPECT_TRUE(m.MontarXml());
  EXPECT_EQ(m.Gerador.ArquivoFormatoXML,
            "<consSitCTe xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"4.00\">"
            "<tpAmb>1</tpAmb><xServ>CONSULTAR</xServ>"
            "<chCTe>35240112345678000195570010000000011000000015</chCTe></consSitCTe>");

  // curta leaves tpAmb at its default, so only the chCTe element is checked.
  zv::TConsSitCTe curta;
  curta.chCTe = "3524";
  EXPECT_FALSE(curta.MontarXml());
  EXPECT_NE(curta.Gerador.ArquivoFormatoXML.find("<chCTe>3524</chCTe>"), std::string::npos)
      << "a short key is still sent: the authority answers it";
}

// With both IE and CNPJ set, only IE is written; the return value of MontarXml is not checked
// here.
TEST(MensagensConsulta, CadastroEnviaSoUmIdentificadorNaOrdemIeCnpjCpf) {
  zv::TConsCad m;
  m.UF = "SP";
  m.IE = "123456789012";
  m.CNPJ = "11222333000181";
  m.MontarXml();
  EXPECT_EQ(m.Gerador.ArquivoFormatoXML,
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
            "<ConsCad xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"2.00\"><infCons>"
            "<xServ>CONS-CAD</xServ><UF>SP</UF><IE>123456789012</IE></infCons></ConsCad>");

  // A CNPJ given with punctuation is written as digits only, and it is sent in place of the CPF
  // that is also set.
  zv::TConsCad porCnpj;
  porCnpj.UF = "RS";
  porCnpj.CNPJ = "11.222.333/0001-81";
  porCnpj.CPF = "12345678909";
  EXPECT_TRUE(porCnpj.MontarXml());
  EXPECT_NE(porCnpj.Gerador.ArquivoFormatoXML.find("<UF>RS</UF><CNPJ>11222333000181</CNPJ>"
                                                   "</infCons>"),
            std::string::npos)
      << porCnpj.Gerador.ArquivoFormatoXML;

  // Without IE or CNPJ the CPF is sent, again stripped to digits.
  zv::TConsCad porCpf;
  porCpf.UF = "MG";
  porCpf.CPF = "123.456.789-09";
  EXPECT_TRUE(porCpf.MontarXml());
  EXPECT_NE(porCpf.Gerador.ArquivoFormatoXML.find("<CPF>12345678909</CPF></infCons>"),
            std::string::npos);

  // This CNPJ differs from the accepted one only in its last digit, and MontarXml returns false.
  zv::TConsCad cnpjErrado;
  cnpjErrado.UF = "MG";
  cnpjErrado.CNPJ = "11222333000182";
  EXPECT_FALSE(cnpjErrado.MontarXml());
}

// The Versao set to 1.02 does not appear in the output, which carries versao 3.00; only
// VersaoDados is written, as versaoDados.
TEST(MensagensConsulta, CabecalhoDoCadastro) {
  zv::TCabecalho c;
  c.Versao = "1.02";
  c.VersaoDados = "1.01";
  EXPECT_TRUE(c.MontarXml());
  EXPECT_EQ(c.Gerador.ArquivoFormatoXML,
            "<cabecMsg xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"3.00\">"
            "<versaoDados>1.01</versaoDados></cabecMsg>");
}

}  // namespace

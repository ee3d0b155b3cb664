/*
 * Checks the three SOAP envelope builders by comparing their whole output with expected strings.
 * The cases cover the SOAP 1.2 form with only a body, the SOAP 1.2 form with a cteCabecMsg header,
 * and the SOAP 1.1 cadastro form. Each builder puts the given namespace on its wrapper elements
 * and inserts the message as passed.
 */
#include "webservices/envelope_soap.h"

#include <gtest/gtest.h>

namespace {

TEST(EnvelopeSoap, Soap12SemCabecalhoLevaAMensagemComoXml) {
  // The first argument picks the XML declaration. The message goes verbatim inside cteDadosMsg,
  // whose default namespace is the service namespace.
  EXPECT_EQ(zv::EnvelopeSoap12(zv::kDeclaracaoUTF8,
                               "http://www.portalfiscal.inf.br/cte/wsdl/CTeStatusServicoV4",
                               "<consStatServCTe><a>1</a></consStatServCTe>"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
            "<soap12:Envelope xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
            "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
            "xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\">"
            "<soap12:Body><cteDadosMsg "
            "xmlns=\"http://www.portalfiscal.inf.br/cte/wsdl/CTeStatusServicoV4\">"
            "<consStatServCTe><a>1</a></consStatServCTe></cteDadosMsg></soap12:Body>"
            "</soap12:Envelope>");
  // Only the first 38 characters are compared, which is exactly the declaration's length. This
  // checks that the lowercase constant writes encoding="utf-8", and that an empty message is
  // accepted.
  EXPECT_EQ(zv::EnvelopeSoap12(zv::kDeclaracaoUtf8Minusculas, "ns", "").substr(0, 38),
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>");
}

TEST(EnvelopeSoap, Soap12ComCabecalhoDoEstado) {
  // The state code given as an integer is printed into cUF, and versaoDados comes out as 3.00. No
  // declaration argument is taken here; the lowercase utf-8 one is written. The namespace goes on
  // both the header wrapper and the body wrapper.
  EXPECT_EQ(zv::EnvelopeSoap12ComCabecalho(
                "http://www.portalfiscal.inf.br/cte/wsdl/CteInutilizacao", 43, "<inutCTe/>"),
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
            "<soap12:Envelope xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
            "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
            "xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\">"
            "<soap12:Header><cteCabecMsg "
            "xmlns=\"http://www.portalfiscal.inf.br/cte/wsdl/CteInutilizacao\">"
            "<cUF>43</cUF><versaoDados>3.00</versaoDados></cteCabecMsg></soap12:Header>"
            "<soap12:Body><cteDadosMsg "
            "xmlns=\"http://www.portalfiscal.inf.br/cte/wsdl/CteInutilizacao\">"
            "<inutCTe/></cteDadosMsg></soap12:Body></soap12:Envelope>");
}

TEST(EnvelopeSoap, Soap11DoCadastroComEspacosDeCadaPeca) {
  // The SOAP 1.1 form keeps fixed runs of spaces inside the elements. The already escaped
  // arguments are copied without being escaped again, so &lt; stays single-escaped.
  EXPECT_EQ(
      zv::EnvelopeSoap11Cadastro("http://www.portalfiscal.inf.br/nfe/wsdl/CadConsultaCadastro",
                                 "&lt;c/&gt;", "&lt;d/&gt;"),
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
      "<soap:Envelope xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
      "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
      "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">"
      "  <soap:Body>"
      "    <consultaCadastro "
      "xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/CadConsultaCadastro\">"
      "      <nfeCabecMsg>&lt;c/&gt;      </nfeCabecMsg>"
      "      <nfeDadosMsg>&lt;d/&gt;      </nfeDadosMsg>"
      "    </consultaCadastro>"
      "  </soap:Body>"
      "</soap:Envelope>");
}

}  // namespace

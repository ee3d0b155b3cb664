/*
 * Writes the registry query message into Gerador: an XML declaration, the ConsCad root with the
 * NFe namespace and schema version, and infCons with the fixed service text, the UF and at most
 * one identifier. IE takes priority over CNPJ, and CNPJ over CPF. When all three are blank, no
 * identifier is written.
 */
#include "webservices/cons_cad.h"

#include "platform/texto.h"
#include "webservices/envelope_soap.h"

namespace zv {

namespace {
// Passed as the country argument of GravarCNPJCPF for the CNPJ and CPF fields.
constexpr int kBrasil = 1058;
}

bool TConsCad::MontarXml() {
  // The buffer is cleared first so that a second call does not append a second message.
  Gerador.ArquivoFormatoXML.clear();
  Gerador.AcrescentarXml(kDeclaracaoUTF8);
  Gerador.GravarGrupo("ConsCad xmlns=\"" + std::string(kNamespaceNFe) + "\" versao=\"" +
                      VersaoDoSchema(schema) + "\"");
  Gerador.GravarGrupo("infCons");
  Gerador.GravarCampo(tcTexto, "GP04", "xServ", 8, 8, 1, "CONS-CAD", "Descrição do serviço");
  Gerador.GravarCampo(tcTexto, "GP05", "UF", 2, 2, 1, UF, "Sigla da UF");
  // Blankness is judged after Trim, but the untrimmed value is the one written.
  if (!Trim(IE).empty())
    Gerador.GravarCampo(tcTexto, "GP06", "IE", 2, 14, 1, IE, "Inscrição Estadual");
  else if (!Trim(CNPJ).empty())
    Gerador.GravarCNPJCPF("GP07", "GP07", kBrasil, CNPJ);
  else if (!Trim(CPF).empty())
    Gerador.GravarCNPJCPF("GP08", "GP08", kBrasil, CPF);
  Gerador.GravarGrupo("/infCons");
  Gerador.GravarGrupo("/ConsCad");
  return Gerador.ListaDeAlertas.empty();
}

}  // namespace zv

/*
 * Walks infCte in a fixed order (issuer, rem, dest, exped, receb, the toma4 taker, the ide
 * municipalities, each autXML and each infNFe key) and throws through Rejeitar at the first
 * failure. The Parte table gives each party group its own status codes. A missing group or address
 * is skipped.
 */
#include "regras_partes.h"

#include "documento_xml.h"
#include "identificacao.h"
#include "platform/texto.h"
#include "rejeicao.h"

namespace zv::sim {

namespace {

struct Parte {
  const char* grupo;
  const char* endereco;
  CodigoStatus cnpjInvalido;
  CodigoStatus cpfInvalido;
  CodigoStatus municipioDiverge;
};

// A foreign party carries an empty CNPJ: there is nothing to check then.
void ConferirDocumento(xmlNodePtr grupo, CodigoStatus cnpjInvalido, CodigoStatus cpfInvalido) {
  // The CNPJ is checked only when non-empty after trimming, but a CPF element is checked whenever
  // present, even when empty.
  const std::string cnpj = Trim(TextoDoFilho(grupo, "CNPJ"));
  if (!cnpj.empty() && !CNPJValido(cnpj)) Rejeitar(cnpjInvalido, "[CNPJ: " + cnpj + "]");
  if (xmlNodePtr cpf = Filho(grupo, "CPF"); cpf && !CPFValido(Trim(TextoDe(cpf))))
    Rejeitar(cpfInvalido, "[CPF: " + Trim(TextoDe(cpf)) + "]");
}

// Both codes are trimmed and checked as a pair; the detail reads "[cMun/UF]".
void ConferirMunicipio(xmlNodePtr grupo, const char* codigo, const char* uf, CodigoStatus diverge) {
  if (!grupo) return;
  const std::string cMun = Trim(TextoDoFilho(grupo, codigo));
  const std::string sigla = Trim(TextoDoFilho(grupo, uf));
  if (!MunicipioDaSigla(cMun, sigla)) Rejeitar(diverge, "[" + cMun + "/" + sigla + "]");
}

// Returns the first problem found (length, then characters, then the check digit in the last
// position), or an empty string for a valid key.
std::string ProblemaDaChaveNFe(const std::string& chave) {
  if (chave.size() != 44) return "deve ter 44 caracteres e tem " + std::to_string(chave.size());
  if (!CaracteresDaChave(chave)) return "caractere inválido";
  if (DigitoDaChave(chave) != chave.back() - '0') return "dígito verificador inválido";
  return {};
}

}  // namespace

void ConferirPartesEDocumentos(xmlNodePtr infCte) {
  xmlNodePtr ide = Filho(infCte, "ide");
  xmlNodePtr emit = Filho(infCte, "emit");
  if (emit) {
    const std::string cnpj = Trim(TextoDoFilho(emit, "CNPJ"));
    // The issuer's CNPJ is checked whenever the element exists, even when empty, unlike the other
    // parties.
    if (Filho(emit, "CNPJ") && !CNPJValido(cnpj)) Rejeitar(csCnpjEmitenteInvalido);
    ConferirMunicipio(Filho(emit, "enderEmit"), "cMun", "UF", csMunicipioEmitenteDiverge);
  }
  // The row order fixes which party's rejection comes first.
  static const Parte kPartes[] = {
      {"rem", "enderReme", csCnpjRemetenteInvalido, csCpfRemetenteInvalido,
       csMunicipioRemetenteDiverge},
      {"dest", "enderDest", csCnpjDestinatarioInvalido, csCpfDestinatarioInvalido,
       csMunicipioDestinatarioDiverge},
      {"exped", "enderExped", csCnpjExpedidorInvalido, csCpfExpedidorInvalido,
       csMunicipioExpedidorDiverge},
      {"receb", "enderReceb", csCnpjRecebedorInvalido, csCpfRecebedorInvalido,
       csMunicipioRecebedorDiverge},
  };
  for (const Parte& p : kPartes) {
    xmlNodePtr grupo = Filho(infCte, p.grupo);
    if (!grupo) continue;
    ConferirDocumento(grupo, p.cnpjInvalido, p.cpfInvalido);
    ConferirMunicipio(Filho(grupo, p.endereco), "cMun", "UF", p.municipioDiverge);
  }
  if (xmlNodePtr toma = Filho(ide, "toma4")) {
    ConferirDocumento(toma, csCnpjTomadorInvalido, csCpfTomadorInvalido);
    ConferirMunicipio(Filho(toma, "enderToma"), "cMun", "UF", csMunicipioTomadorDiverge);
  }
  ConferirMunicipio(ide, "cMunEnv", "UFEnv", csMunicipioEnvioDiverge);
  ConferirMunicipio(ide, "cMunIni", "UFIni", csMunicipioInicioDiverge);
  ConferirMunicipio(ide, "cMunFim", "UFFim", csMunicipioFimDiverge);

  // Only direct children of infCte named autXML are checked.
  for (xmlNodePtr no = infCte ? infCte->children : nullptr; no; no = no->next) {
    if (NomeDoElemento(no, "autXML"))
      ConferirDocumento(no, csCnpjAutorizadoInvalido, csCpfAutorizadoInvalido);
  }
  xmlNodePtr infDoc = Filho(Filho(infCte, "infCTeNorm"), "infDoc");
  // Only infNFe entries of infDoc have their keys checked; other document kinds pass.
  for (xmlNodePtr no = infDoc ? infDoc->children : nullptr; no; no = no->next) {
    if (!NomeDoElemento(no, "infNFe")) continue;
    const std::string chave = Trim(TextoDoFilho(no, "chave"));
    if (const std::string motivo = ProblemaDaChaveNFe(chave); !motivo.empty())
      Rejeitar(csChaveNFeInvalida, "[chNFe: " + chave + "][Motivo: " + motivo + "]");
  }
}

}  // namespace zv::sim

/*
 * Checks a CT-e before signing: the parties' CNPJ/CPF check digits, each municipality against its
 * state, and the access keys the document refers to, then calls ConferirReformaAntesDeAssinar.
 * Each check throws zv::Erro naming the field at the first failure, so the order of the calls
 * decides which message the caller sees.
 */
#include "document/conferencia_documento.h"

#include <string>
#include <string_view>

#include "document/auxiliar.h"
#include "document/chave_acesso.h"
#include "document/conferencia_reforma.h"
#include "document/cte.h"
#include "platform/erro.h"
#include "platform/texto.h"

namespace zv {

namespace {

constexpr int kBrasil = 1058;

// A CNPJ (14 characters, letters allowed in the first 12) or a CPF (11 digits) with right check
// digits; a blank field is left to the layout's own presence rules.
void ConferirDocumento(std::string_view campo, std::string_view valor) {
  // Mask characters are dropped before counting, but letters are kept, so an 11-character value
  // containing letters still goes to ValidarCPF.
  const std::string numero = NormalizarCNPJ(valor);
  if (numero.empty()) return;
  if (numero.size() == 14) {
    if (!ConferirCNPJ(numero))
      throw Erro(std::string(campo) + ": CNPJ " + numero + " com dígito verificador inválido");
  } else if (numero.size() == 11) {
    if (!ValidarCPF(numero))
      throw Erro(std::string(campo) + ": CPF " + numero + " com dígito verificador inválido");
  } else {
    // The message quotes the value as it was given, mask included.
    throw Erro(std::string(campo) + ": CNPJ/CPF " + std::string(valor) +
               " deve ter 14 (CNPJ) ou 11 (CPF) caracteres");
  }
}

void ConferirMunicipio(std::string_view campo, int codigo, std::string_view uf) {
  const std::string sigla = Maiusculas(Trim(uf));
  // A trimmed, upper-cased "EX" passes with any municipality code.
  if (MunicipioDaUF(std::to_string(codigo), sigla)) return;
  // CodigoDaUF returns 0 for an unknown state, which selects the "(UF inválida)" wording.
  const int estado = CodigoDaUF(sigla);
  throw Erro(std::string(campo) + ": o município " + std::to_string(codigo) +
             " não pertence à UF " + sigla +
             (estado ? " (código IBGE da UF " + std::to_string(estado) + ")" : " (UF inválida)"));
}

template <class Endereco>
void ConferirParte(std::string_view campoDocumento, std::string_view campoMunicipio,
                   std::string_view documento, const Endereco& endereco) {
  // The document is checked before the municipality, so a party with both wrong reports its
  // document.
  ConferirDocumento(campoDocumento, documento);
  ConferirMunicipio(campoMunicipio, endereco.cMun, endereco.UF);
}

// A key the document refers to: the same check as a key received from outside.
void ConferirChaveDoCampo(std::string_view campo, const std::string& chave) {
  if (const std::string motivo = ChaveInvalida(chave); !motivo.empty())
    throw Erro(std::string(campo) + ": " + motivo + " [" + chave + "]");
}

}  // namespace

void ConferirAntesDeAssinar(const TCTe& cte) {
  const TIde& ide = cte.Ide;
  ConferirParte("emit.CNPJ", "emit.EnderEmit.cMun", cte.Emit.CNPJ, cte.Emit.EnderEmit);
  // Sender, receiver and recipient are checked only when a document or a name is filled in, while
  // an expeditor group is checked whenever it exists.
  if (!Trim(cte.Rem.CNPJCPF).empty() || !Trim(cte.Rem.xNome).empty())
    ConferirParte("rem.CNPJCPF", "rem.EnderReme.cMun", cte.Rem.CNPJCPF, cte.Rem.EnderReme);
  if (cte.Exped)
    ConferirParte("Exped.CNPJCPF", "exped.enderExped.cMun", cte.Exped->CNPJCPF,
                  cte.Exped->EnderExped);
  if (cte.Receb && (!Trim(cte.Receb->CNPJCPF).empty() || !Trim(cte.Receb->xNome).empty()))
    ConferirParte("Receb.CNPJCPF", "receb.enderReceb.cMun", cte.Receb->CNPJCPF,
                  cte.Receb->EnderReceb);
  if (!Trim(cte.Dest.CNPJCPF).empty() || !Trim(cte.Dest.xNome).empty())
    ConferirParte("Dest.CNPJCPF", "dest.EnderDest.cMun", cte.Dest.CNPJCPF, cte.Dest.EnderDest);
  if (ide.Toma4.toma == tmOutros) {
    // A taker whose cPais is 0 is treated like kBrasil and has its document checked.
    const TEnderToma& ender = ide.Toma4.EnderToma;
    // A taker abroad has no CNPJ to check.
    if (ender.cPais == 0 || ender.cPais == kBrasil)
      ConferirDocumento("ide.toma4.CNPJCPF", ide.Toma4.CNPJCPF);
    // The municipality is checked for a taker abroad too; MunicipioDaUF accepts any code when the
    // state is "EX".
    ConferirMunicipio("Ide.Toma4.EnderToma.cMun", ender.cMun, ender.UF);
  }
  ConferirMunicipio("ide.cMunEnv", ide.cMunEnv, ide.UFEnv);
  ConferirMunicipio("ide.cMunIni", ide.cMunIni, ide.UFIni);
  ConferirMunicipio("ide.cMunFim", ide.cMunFim, ide.UFFim);
  for (int i = 0; i < cte.autXML.Count(); ++i)
    ConferirDocumento("autXML.CNPJCPF", cte.autXML[i].CNPJCPF);
  // NF-e keys are read only from the infCTeNorm group, when it is present.
  if (cte.infCTeNorm) {
    const TInfNFECollection& notas = cte.infCTeNorm->infDoc.infNFe;
    for (int i = 0; i < notas.Count(); ++i)
      ConferirChaveDoCampo("Rem.InfNFE.chave", notas[i].chave);
  }
  if (ide.tpCTe == tcComplemento) {
    // The main and additional keys of a complement get the same check as a key received from
    // outside.
    ConferirChaveDoCampo("infCteComp.chCTe", cte.infCteComp.Chave);
    for (const std::string& chave : cte.infCteComp.outrasChaves)
      ConferirChaveDoCampo("infCteComp.ADICIONAL.chCTe", chave);
  }
  // Called last, so every check above runs before the reform checks.
  ConferirReformaAntesDeAssinar(cte);
}

}  // namespace zv

// Taxpayer registry query over SOAP 1.1 (ConsCad inside nfeDadosMsg -> retConsCad).
#include <ctime>

#include "autorizador.h"
#include "datas.h"
#include "documento_xml.h"
#include "identificacao.h"
#include "platform/texto.h"
#include "rejeicao.h"
#include "respostas.h"

namespace zv::sim {

// Every exit returns a retConsCad: a rejection thrown anywhere in the try turns into its cStat and
// xMotivo with an empty infCad, and the answer echoes whatever query fields were read before the
// throw.
std::string Autorizador::Cadastro(const Requisicao& r, xmlNodePtr dados) {
  RetornoCadastro ret;
  ret.dhCons = DataHoraSefaz(AgoraDaAutoridade());
  ret.cUF = r.destino.cUF;
  try {
    std::string erro;
    const DocumentoXml consulta = LerXml(TextoDe(Filho(dados, "nfeDadosMsg")), false, &erro);
    if (!consulta) Rejeitar(csXmlMalFormado, "[" + erro + "]");
    xmlNodePtr infCons = Filho(Raiz(consulta), "infCons");
    ret.UF = Maiusculas(Trim(TextoDoFilho(infCons, "UF")));
    ret.IE = Trim(TextoDoFilho(infCons, "IE"));
    ret.CNPJ = Trim(TextoDoFilho(infCons, "CNPJ"));
    ret.CPF = Trim(TextoDoFilho(infCons, "CPF"));
    // cUF follows the queried state when its code is known, else it stays the destination's; it is
    // set before the forced rejection so that forced answers still name the queried state.
    if (CodigoDaSigla(ret.UF) != 0) ret.cUF = std::to_string(CodigoDaSigla(ret.UF));
    if (r.rejeicaoForcada) Rejeitar(r.rejeicaoForcada);
    if (TextoDoFilho(infCons, "xServ") != "CONS-CAD" || CodigoDaSigla(ret.UF) == 0 ||
        (ret.IE.empty() && ret.CNPJ.empty() && ret.CPF.empty())) {
      Rejeitar(csFalhaSchema);
    }
    // The CNPJ check digits count only when no IE is given, and the CPF's only when neither IE nor
    // CNPJ is given.
    if (ret.IE.empty() && !ret.CNPJ.empty() && !CNPJValido(ret.CNPJ)) {
      Rejeitar(csCnpjConsultaInvalido);
    }
    if (ret.IE.empty() && ret.CNPJ.empty() && !CPFValido(ret.CPF)) {
      Rejeitar(csCpfConsultaInvalido);
    }
    {
      // The lock is held only for the search, inside this block.
      const auto trava = base_.Travar();
      ret.infCad = base_.ProcurarContribuintes(ret.UF, ret.IE, ret.CNPJ, ret.CPF);
    }
    if (ret.infCad.empty()) {
      // Same precedence as the checks above: IE first, then CPF when there is no CNPJ, else CNPJ.
      Rejeitar(!ret.IE.empty()    ? csIENaoCadastrada
               : ret.CNPJ.empty() ? csCpfConsultaNaoCadastrado
                                  : csCnpjConsultaNaoCadastrado);
    }
    ret.cStat = ret.infCad.size() == 1 ? csConsultaCadastroUmaOcorrencia
                                       : csConsultaCadastroMaisDeUmaOcorrencia;
    ret.xMotivo = MotivoDoCodigo(ret.cStat);
  } catch (const Rejeicao& j) {
    ret.cStat = j.cStat;
    ret.xMotivo = j.xMotivo;
    ret.infCad.clear();
  }
  // Applied after a rejection too, so the answer always carries an identifier and a known state
  // even when the query gave none usable.
  if (ret.IE.empty() && ret.CNPJ.empty() && ret.CPF.empty()) ret.CNPJ = "00000000000000";
  if (CodigoDaSigla(ret.UF) == 0) ret.UF = "RS";
  return XmlRetConsCad(ret);
}

}  // namespace zv::sim
